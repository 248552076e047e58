// Work handed between a worker thread and the user-interface thread. A worker thread runs
// long database work (a backup or a restore over its own service attachment) while the
// user-interface thread polls it; whatever the worker needs from the user-interface thread
// (a message box, the failure log, the shared connections of the data module) it hands over
// with RunOnUiThread, which waits until the polling thread ran it. Called on any other thread
// RunOnUiThread simply runs the step, so code that may run in both places needs no branch.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace zr {

/// The hand-over point of one worker thread and the thread that polls it.
class UiCallQueue final {
 public:
  /// Worker side: queues `step`, waits until the polling thread ran it and throws again what
  /// it threw.
  void call(const std::function<void()>& step);
  /// Polling side: runs every queued step, then waits up to `timeout` until a step is queued
  /// or finish() was called; runs the steps queued meanwhile. True once finished.
  bool poll(std::chrono::milliseconds timeout);
  /// Worker side: the work has ended (the polling thread wakes at once).
  void finish();
  bool finished() const;

 private:
  struct Item {
    const std::function<void()>* step = nullptr;
    std::exception_ptr error;
    bool done = false;
  };
  void runQueued(std::unique_lock<std::mutex>& lock);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Item*> m_items;
  bool m_finished = false;
};

/// Makes RunOnUiThread on the current thread go through `queue` for the life of the scope.
class WorkerThreadScope final {
 public:
  explicit WorkerThreadScope(UiCallQueue& queue);
  ~WorkerThreadScope();
  WorkerThreadScope(const WorkerThreadScope&) = delete;
  WorkerThreadScope& operator=(const WorkerThreadScope&) = delete;

 private:
  UiCallQueue* m_previous;
};

/// True on a worker thread inside a WorkerThreadScope.
bool OnWorkerThread();

/// Runs `step` on the user-interface thread: at once when called there, else through the
/// worker's queue.
void RunOnUiThread(const std::function<void()>& step);

}  // namespace zr
