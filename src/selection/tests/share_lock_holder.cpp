// One computer taking the lock of a shared area, for the tests that play two computers on one
// share: share_lock_holder FOLDER CLOCK_OFFSET_S WAIT_MS HOLD_MS STALE_MS RENEW_MS. It writes
// "held" or "not held"; a holder then keeps the lock for HOLD_MS, checks that it still owns it
// as a holder does before it writes ("still held" or "lost"), releases it and writes
// "released". Its clock runs CLOCK_OFFSET_S seconds off this computer's.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/environment.h"
#include "selection/shared_area_files.h"

namespace {

class OffsetClock final : public zr::Clock {
 public:
  explicit OffsetClock(long long seconds) : m_offsetMs(seconds * 1000) {}
  zr::DateTime now() const override {
    return zr::DateTime::fromMilliseconds(zr::SystemClock().now().milliseconds() + m_offsetMs);
  }

 private:
  long long m_offsetMs;
};

void say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s FOLDER CLOCK_OFFSET_S WAIT_MS HOLD_MS STALE_MS RENEW_MS\n", argv[0]);
    return 2;
  }
  const OffsetClock clock(std::atoll(argv[2]));
  zr::ShareAreaLock::Options options;
  options.wait = std::chrono::milliseconds(std::atoll(argv[3]));
  options.staleAfter = std::chrono::milliseconds(std::atoll(argv[5]));
  options.renewEvery = std::chrono::milliseconds(std::atoll(argv[6]));
  options.clock = &clock;
  zr::ShareAreaLock lock(argv[1], options);
  if (!lock.held()) {
    say("not held");
    return 0;
  }
  say("held");
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atoll(argv[4])));
  say(lock.stillHeld() ? "still held" : "lost");
  lock.release();
  say("released");
  return 0;
}
