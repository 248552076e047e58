// Internal to the Firebird wrapper of the data layer: the libfbclient entry points (master,
// utility and dispatcher interfaces) and a status object that throws Firebird::FbException.
// Only the wrapper's .cpp files include this header; nothing outside src/data sees
// <firebird/Interface.h>. The master and utility interfaces live as long as the process.
#pragma once

#include <firebird/Interface.h>

namespace zr::fb::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

// Character set ids of the message metadata (RDB$CHARACTER_SETS).
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;

constexpr unsigned kDialect = 3;

/// A status for one series of calls: every failing call throws Firebird::FbException.
class Status final {
 public:
  Status() : m_wrapper(master()->getStatus()) {}
  ~Status() { m_wrapper.dispose(); }
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;

  Firebird::ThrowStatusWrapper* get() { return &m_wrapper; }

 private:
  Firebird::ThrowStatusWrapper m_wrapper;
};

/// The y-valve dispatcher: a plain path goes to the embedded engine, "host:path" over TCP.
/// Released when the holder goes away.
class Dispatcher final {
 public:
  Dispatcher() : m_provider(master()->getDispatcher()) {}
  ~Dispatcher() { m_provider->release(); }
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  Firebird::IProvider* operator->() const { return m_provider; }

 private:
  Firebird::IProvider* m_provider;
};

/// An XPB (DPB, SPB, TPB) builder that is disposed with its holder.
class Xpb final {
 public:
  Xpb(Status& status, unsigned kind);
  ~Xpb() { m_builder->dispose(); }
  Xpb(const Xpb&) = delete;
  Xpb& operator=(const Xpb&) = delete;

  Firebird::IXpbBuilder* operator->() const { return m_builder; }
  unsigned length(Status& status) const { return m_builder->getBufferLength(status.get()); }
  const unsigned char* buffer(Status& status) const { return m_builder->getBuffer(status.get()); }

 private:
  Firebird::IXpbBuilder* m_builder;
};

}  // namespace zr::fb::detail
