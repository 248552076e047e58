// BatchQueue: hands batches from one producing thread to one consuming thread through a fixed
// pool, so that memory stays bounded: the producer takes an empty batch (waiting while all are
// in use), fills it and sends it; the consumer receives batches in order and gives each back
// when done. close() ends the stream after the batches sent; abandon() ends it at once (the
// consumer receives nothing more, the producer's acquire gives null).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace zr {

template <typename Batch>
class BatchQueue final {
 public:
  explicit BatchQueue(std::size_t batches) {
    m_pool.reserve(batches);
    for (std::size_t i = 0; i < batches; ++i) {
      m_pool.push_back(std::make_unique<Batch>());
      m_free.push_back(m_pool.back().get());
    }
  }
  BatchQueue(const BatchQueue&) = delete;
  BatchQueue& operator=(const BatchQueue&) = delete;

  /// An empty batch for the producer (as the consumer left it); null after abandon().
  Batch* acquire() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_abandoned || !m_free.empty(); });
    if (m_abandoned) return nullptr;
    Batch* b = m_free.back();
    m_free.pop_back();
    return b;
  }

  /// Gives a filled batch to the consumer.
  void send(Batch* batch) {
    {
      const std::lock_guard lock(m_mutex);
      if (m_abandoned) {
        m_free.push_back(batch);
        return;
      }
      m_sent.push_back(batch);
    }
    m_changed.notify_all();
  }

  /// The next batch sent; null once the stream was closed and every batch received, or
  /// abandoned.
  Batch* receive() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_abandoned || m_closed || !m_sent.empty(); });
    if (m_abandoned || m_sent.empty()) return nullptr;
    Batch* b = m_sent.front();
    m_sent.pop_front();
    return b;
  }

  /// The consumer is done with a batch.
  void release(Batch* batch) {
    {
      const std::lock_guard lock(m_mutex);
      m_free.push_back(batch);
    }
    m_changed.notify_all();
  }

  /// No more batches: the consumer receives the ones sent, then null.
  void close() {
    {
      const std::lock_guard lock(m_mutex);
      m_closed = true;
    }
    m_changed.notify_all();
  }

  /// Stops both sides; batches sent but not received are dropped.
  void abandon() {
    {
      const std::lock_guard lock(m_mutex);
      m_abandoned = true;
      for (Batch* b : m_sent) m_free.push_back(b);
      m_sent.clear();
    }
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::unique_ptr<Batch>> m_pool;
  std::vector<Batch*> m_free;
  std::deque<Batch*> m_sent;
  bool m_closed = false;
  bool m_abandoned = false;
};

}  // namespace zr
