/*
 * Drives the Firebird service manager: attach opens it by host, and each action starts a service
 * with an SPB and then reads its reply buffers. Replies are walked tag by tag with readLength and
 * readString, which throw DbError instead of reading past the buffer. backup, restore and validate
 * pass their output lines through readLines, which queries until the service reports an empty
 * line; attachedDatabases instead grows its buffer until one reply fits.
 */
#include "data/fb_service.h"

#include <cstdint>
#include <utility>

#include "data/fb_api.h"
#include "data/fb_error.h"

namespace zr::fb {

using detail::Dispatcher;
using detail::Status;
using detail::Xpb;

namespace {

// attachedDatabases starts at 16 KiB and multiplies by four up to 4 MiB: 16K, 64K, 256K, 1M, 4M,
// so five queries at most; readLines keeps the first size.
constexpr unsigned kFirstBufferSize = 16 * 1024;
constexpr unsigned kLargestBufferSize = 4 * 1024 * 1024;

// Little-endian: bytes 0x34 0x12 read with bytes = 2 give 0x1234 = 4660, and p moves past them.
unsigned readLength(const unsigned char*& p, const unsigned char* end, unsigned bytes) {
  if (static_cast<std::size_t>(end - p) < bytes) throw dbErrorFromCode(isc_random, "truncated service reply");
  unsigned value = 0;
  for (unsigned i = 0; i < bytes; ++i) value |= static_cast<unsigned>(p[i]) << (8 * i);
  p += bytes;
  return value;
}

// A two-byte length followed by that many bytes; the bytes are copied as they are, with no
// character conversion.
std::string readString(const unsigned char*& p, const unsigned char* end) {
  const unsigned length = readLength(p, end, 2);
  if (static_cast<std::size_t>(end - p) < length) throw dbErrorFromCode(isc_random, "truncated service reply");
  std::string s(reinterpret_cast<const char*>(p), length);
  p += length;
  return s;
}

// Runs a started service to its end, handing each line of its output to `sink`. A service that
// fails reports its error through the query that finds it finished.
void readLines(Status& status, Firebird::IService* svc, const LineSink& sink) {
  // Each query hands over what the service has ready; an empty line is its end mark, so the loop
  // has no other exit than that or an exception.
  const unsigned char items[] = {isc_info_svc_line};
  std::vector<unsigned char> buffer(kFirstBufferSize);
  while (true) {
    svc->query(status.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buffer.size()), buffer.data());
    const unsigned char* p = buffer.data();
    const unsigned char* end = p + buffer.size();
    bool finished = false;
    while (p < end && *p != isc_info_end) {
      const unsigned char tag = *p++;
      if (tag == isc_info_svc_line) {
        const std::string line = readString(p, end);
        if (line.empty()) {
          finished = true;
          break;
        }
        if (sink) sink(line);
      } else if (tag == isc_info_data_not_ready || tag == isc_info_truncated) {
        break;  // ask again
      } else {
        throw dbErrorFromCode(isc_random, "unexpected service reply");
      }
    }
    if (finished) return;
  }
}

}  // namespace

Service Service::attach(const std::string& host, const std::string& user, const std::string& password) {
  // An empty host means the local service manager; host "srv" gives "srv:service_mgr".
  const std::string name = host.empty() ? "service_mgr" : host + ":service_mgr";
  try {
    Status status;
    Xpb spb(status, Firebird::IXpbBuilder::SPB_ATTACH);
    spb->insertString(status.get(), isc_spb_user_name, user.c_str());
    spb->insertString(status.get(), isc_spb_password, password.c_str());
    Dispatcher dispatcher;
    return Service(dispatcher->attachServiceManager(status.get(), name.c_str(), spb.length(status), spb.buffer(status)));
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

Service::~Service() {
  if (m_svc == nullptr) return;
  try {
    detach();
  } catch (...) {
    // The service connection is gone for this program either way.
  }
}

Service::Service(Service&& other) noexcept : m_svc(std::exchange(other.m_svc, nullptr)) {}

Service& Service::operator=(Service&& other) noexcept {
  if (this != &other) {
    if (m_svc != nullptr) {
      try {
        detach();
      } catch (...) {
        // As in the destructor.
      }
    }
    m_svc = std::exchange(other.m_svc, nullptr);
  }
  return *this;
}

void Service::detach() {
  if (m_svc == nullptr) return;
  // Cleared before the call, as in Attachment::detach, so a failed detach still leaves the object
  // empty, with the interface released here.
  Firebird::IService* svc = std::exchange(m_svc, nullptr);
  try {
    Status status;
    svc->detach(status.get());  // releases the interface
  } catch (const Firebird::FbException& e) {
    svc->release();
    throwDbError(e);
  }
}

std::vector<std::string> Service::attachedDatabases() {
  if (m_svc == nullptr) throw dbErrorFromCode(isc_bad_svc_handle);
  try {
    Status status;
    const unsigned char items[] = {isc_info_svc_svr_db_info};
    for (unsigned size = kFirstBufferSize; size <= kLargestBufferSize; size *= 4) {
      std::vector<unsigned char> buffer(size);
      m_svc->query(status.get(), 0, nullptr, sizeof items, items, size, buffer.data());
      const unsigned char* p = buffer.data();
      const unsigned char* end = p + buffer.size();
      // A reply that starts with isc_info_truncated did not fit; the next pass retries with four
      // times the buffer.
      if (*p == isc_info_truncated) continue;
      if (*p != isc_info_svc_svr_db_info) throw dbErrorFromCode(isc_random, "unexpected service reply");
      ++p;
      std::vector<std::string> names;
      bool truncated = false;
      while (p < end && *p != isc_info_flag_end) {
        const unsigned char tag = *p++;
        // The counts of attachments and databases are four-byte values that are read only to skip
        // them.
        if (tag == isc_spb_num_att || tag == isc_spb_num_db) {
          readLength(p, end, 4);
        } else if (tag == isc_spb_dbname) {
          names.push_back(readString(p, end));
        } else if (tag == isc_info_truncated) {
          truncated = true;
          break;
        } else {
          throw dbErrorFromCode(isc_random, "unexpected service reply");
        }
      }
      // Names are returned only when the list ended on isc_info_flag_end inside the buffer; a list
      // that runs to the buffer's end or is cut short retries larger.
      if (!truncated && p < end) return names;
    }
    // Reached when even the 4 MiB pass did not hold the whole list.
    throw dbErrorFromCode(isc_random, "service reply too large");
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

std::vector<std::string> Service::validate(const std::string& database) {
  if (m_svc == nullptr) throw dbErrorFromCode(isc_bad_svc_handle);
  std::vector<std::string> lines;
  try {
    Status status;
    Xpb spb(status, Firebird::IXpbBuilder::SPB_START);
    spb->insertTag(status.get(), isc_action_svc_repair);
    spb->insertString(status.get(), isc_spb_dbname, database.c_str());
    // Full validation that ignores page checksum errors; the service's output lines are what this
    // returns.
    spb->insertInt(status.get(), isc_spb_options,
                   isc_spb_rpr_validate_db | isc_spb_rpr_full | isc_spb_rpr_ignore_checksum);
    m_svc->start(status.get(), spb.length(status), spb.buffer(status));
    // The lines are gathered into the local vector, which is returned only when the service ran to
    // its end.
    readLines(status, m_svc, [&lines](const std::string& line) { lines.push_back(line); });
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
  return lines;
}

void Service::backup(const std::string& database, const std::string& backupFile, const LineSink& sink) {
  if (m_svc == nullptr) throw dbErrorFromCode(isc_bad_svc_handle);
  try {
    Status status;
    Xpb spb(status, Firebird::IXpbBuilder::SPB_START);
    spb->insertTag(status.get(), isc_action_svc_backup);
    spb->insertString(status.get(), isc_spb_dbname, database.c_str());
    spb->insertString(status.get(), isc_spb_bkp_file, backupFile.c_str());
    spb->insertTag(status.get(), isc_spb_verbose);
    m_svc->start(status.get(), spb.length(status), spb.buffer(status));
    // An empty sink still runs the backup to its end; the lines are then dropped.
    readLines(status, m_svc, sink);
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

void Service::restore(const std::string& backupFile, const std::string& database, bool replace, int pageSize,
                      int pageBuffers, const LineSink& sink) {
  if (m_svc == nullptr) throw dbErrorFromCode(isc_bad_svc_handle);
  try {
    Status status;
    Xpb spb(status, Firebird::IXpbBuilder::SPB_START);
    spb->insertTag(status.get(), isc_action_svc_restore);
    spb->insertString(status.get(), isc_spb_bkp_file, backupFile.c_str());
    spb->insertString(status.get(), isc_spb_dbname, database.c_str());
    // replace overwrites an existing database file; otherwise the restore only creates a new one.
    spb->insertInt(status.get(), isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    spb->insertInt(status.get(), isc_spb_res_page_size, pageSize);
    spb->insertInt(status.get(), isc_spb_res_buffers, pageBuffers);
    spb->insertTag(status.get(), isc_spb_verbose);
    m_svc->start(status.get(), spb.length(status), spb.buffer(status));
    readLines(status, m_svc, sink);
  } catch (const Firebird::FbException& e) {
    throwDbError(e);
  }
}

}  // namespace zr::fb
