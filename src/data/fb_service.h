// fb::Service: the services API of a Firebird server (or of the embedded engine for the local
// protocol): the list of attached databases, full validation, backup and restore. Move-only;
// the destructor detaches. Failures are thrown as DbError.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Firebird {
class IService;
}

namespace zr::fb {

using LineSink = std::function<void(const std::string& line)>;

class Service final {
 public:
  /// Attaches the service manager of `host` over TCP ("host" or "host/port"), or of the
  /// embedded engine when `host` is empty (the local protocol).
  static Service attach(const std::string& host, const std::string& user, const std::string& password);
  Service() = default;
  ~Service();
  Service(Service&& other) noexcept;
  Service& operator=(Service&& other) noexcept;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  void detach();
  /// File names of the databases that have attachments on this server. Needs the SYSDBA user
  /// (335544790 otherwise). The embedded engine knows only the attachments of this process.
  std::vector<std::string> attachedDatabases();
  /// Full validation (validate_db, full, ignore_checksum) of `database`; its output lines.
  /// Damage ends the service with DbError 335740952 ("Summary of validation errors"); a
  /// database with attachments of the same engine gives 335544325.
  std::vector<std::string> validate(const std::string& database);
  /// A plain full backup with verbose output; each output line goes to `sink`.
  void backup(const std::string& database, const std::string& backupFile, const LineSink& sink);
  /// A restore; with `replace` an existing database is replaced, else created.
  void restore(const std::string& backupFile, const std::string& database, bool replace, int pageSize,
               int pageBuffers, const LineSink& sink);

 private:
  explicit Service(Firebird::IService* svc) : m_svc(svc) {}
  Firebird::IService* m_svc = nullptr;
};

}  // namespace zr::fb
