/*
 * Hands steps from a worker thread to the polling thread and waits for them. WorkerThreadScope
 * puts a queue in the thread-local t_queue, and RunOnUiThread then goes through call. call parks
 * an Item on the worker's stack until poll runs it through runQueued. One mutex and one condition
 * variable serve both sides.
 */
#include "platform/ui_thread.h"

namespace zr {

namespace {

thread_local UiCallQueue* t_queue = nullptr;

}  // namespace

void UiCallQueue::call(const std::function<void()>& step) {
  Item item;
  // The Item and the step stay on this stack; the wait below keeps them alive until the polling
  // thread marks the Item done.
  item.step = &step;
  std::unique_lock<std::mutex> lock(m_mutex);
  m_items.push_back(&item);
  m_changed.notify_all();
  m_changed.wait(lock, [&item] { return item.done; });
  if (item.error) std::rethrow_exception(item.error);
}

void UiCallQueue::runQueued(std::unique_lock<std::mutex>& lock) {
  while (!m_items.empty()) {
    Item* item = m_items.front();
    m_items.pop_front();
    // The lock is dropped while the step runs, so workers can queue steps and call finish
    // meanwhile.
    lock.unlock();
    std::exception_ptr error;
    try {
      (*item->step)();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    item->error = error;
    item->done = true;
    m_changed.notify_all();
  }
}

bool UiCallQueue::poll(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_mutex);
  runQueued(lock);
  if (m_finished) return true;
  m_changed.wait_for(lock, timeout, [this] { return m_finished || !m_items.empty(); });
  runQueued(lock);
  return m_finished;
}

void UiCallQueue::finish() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_finished = true;
  m_changed.notify_all();
}

bool UiCallQueue::finished() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_finished;
}

// Saving the previous queue lets scopes nest, and the destructor puts it back.
WorkerThreadScope::WorkerThreadScope(UiCallQueue& queue) : m_previous(t_queue) { t_queue = &queue; }

WorkerThreadScope::~WorkerThreadScope() { t_queue = m_previous; }

bool OnWorkerThread() { return t_queue != nullptr; }

void RunOnUiThread(const std::function<void()>& step) {
  if (t_queue == nullptr) {
    step();
    return;
  }
  t_queue->call(step);
}

}  // namespace zr
