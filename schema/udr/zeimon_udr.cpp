// libzeimon_udr.so: the external routines of the system and file-manager databases that PSQL
// cannot do. Loaded by Firebird's UDR engine from its plugin folder
// (/usr/lib/x86_64-linux-gnu/firebird/3.0/plugins/udr/, installed by scripts/setup) and
// declared in the schema as EXTERNAL NAME 'zeimon_udr!<entry>' ENGINE UDR:
//
//   procedure fileoperation(MODE, FILEPATH1, FILEPATH2) -> WBOOL    FEXIST, FCOPY, FDEL
//   procedure directorytest(MODE, FILEPATH1) -> WBOOL               DEXIST, MKDIR, RMDIR, RMEMPTY
//   procedure longtoshortfilename(LONGNAME) -> SHORTNAME            canonical path, or empty
//   function  password_hash(PASSWORD) -> VARCHAR                    PBKDF2 hash, NULL for NULL
//   function  password_verify(PASSWORD, STORED) -> INTEGER          1 match, else 0
//   function  password_needs_rehash(STORED) -> INTEGER               1 when made with fewer iterations
//   function  filetoblob(FILEPATH) -> BLOB SUB_TYPE 0               the bytes of the file
//   function  blobtofile(FILEPATH, CONTENT) -> BIGINT               bytes written
//
// Roots: the routines work only inside the folders configured for the engine's process, read
// at every call: ZEIMON_UDR_ROOTS (paths separated by ":"), else the file named by
// ZEIMON_UDR_ROOTS_FILE, else /etc/zeimon/udr-roots.conf (one absolute path per line, "#"
// comments). Each path argument must be absolute and free of ".."; as written ("." and
// repeated separators dropped) it must lie below a root, compared by whole components. A root
// itself is accepted only by DEXIST and MKDIR; RMDIR and RMEMPTY refuse a folder that holds a root, and
// "/" is never a root. The routines then open the path beneath the root's folder one name at
// a time without following any symbolic link (beneath.h) and act on descriptors, so a link
// inside a root, or a folder swapped for one while a routine runs, never leads outside: a
// path through a link is refused, a link under a name that is removed or replaced goes
// itself. They serve only a database that itself lies inside a root: any database can
// declare them, and one elsewhere gets the same refusal. No roots configured: everything is
// refused. A refused path gives WBOOL 0 or an empty SHORTNAME (procedures) or an error
// (filetoblob, blobtofile), and the file system is never touched for it.
// FCOPY and blobtofile write a temporary file beside the target and rename it over the
// target, so a failed copy never leaves half a file under the target's name; new files are
// 0640 and new folders 0750.
//
// The engine runs the routines inside the server (or, for the embedded engine, inside the
// client program), as the server's user: keep this module free of the program's libraries.

#include <firebird/Interface.h>
#include <ibase.h>

#include <array>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "beneath.h"
#include "file_io.h"
#include "file_operations.h"
#include "password_hash.h"
#include "udr_roots.h"
#include "udr_routine.h"

using Firebird::IExternalContext;
using Firebird::IMetadataBuilder;

namespace zr::udr {

namespace {

// Byte lengths of the UTF8 text parameters: four bytes per declared character.
constexpr unsigned kModeBytes = 10 * 4;
constexpr unsigned kPathBytes = 1024 * 4;
constexpr unsigned kPasswordBytes = 64 * 4;
constexpr unsigned kStoredHashBytes = 160 * 4;
// Blob segments are at most 64 KiB - 1.
constexpr std::size_t kSegmentBytes = 32 * 1024;

template <class T>
std::vector<std::pair<const char*, T*>>& registry() {
  static std::vector<std::pair<const char*, T*>> entries;
  return entries;
}

// Interfaces handed out by the engine with a reference for the caller.
template <class T>
class Released final {
 public:
  explicit Released(T* ptr) : m_ptr(ptr) {}
  ~Released() {
    if (m_ptr != nullptr) m_ptr->release();
  }
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  T* operator->() const { return m_ptr; }
  T* get() const { return m_ptr; }
  /// After a successful close() the engine has already let go of the interface.
  void closed() { m_ptr = nullptr; }

 private:
  T* m_ptr;
};

// A path through a symbolic link is refused by the walk below the root with ELOOP (or
// ENOTDIR when a link stands where a folder should be); say so in the system's terms.
std::string linkAwareText(const std::system_error& e) {
  if (e.code() == std::errc::too_many_symbolic_link_levels) return "the path leads through a symbolic link";
  return e.what();
}

// The calling database must lie inside a root itself (see the top of this file).
bool servesCaller(IExternalContext* context, const UdrRoots& roots) {
  const char* database = context != nullptr ? context->getDatabaseName() : nullptr;
  return database != nullptr && roots.resolve(database, RootUse::BelowOnly).has_value();
}

std::string_view textOf(const auto& field, ISC_SHORT null) {
  return null != 0 ? std::string_view{} : field.view();
}

struct FileOperation {
  struct In {
    VarChar<kModeBytes> mode;
    ISC_SHORT modeNull;
    VarChar<kPathBytes> path1;
    ISC_SHORT path1Null;
    VarChar<kPathBytes> path2;
    ISC_SHORT path2Null;
  };
  struct Out {
    ISC_LONG wbool;
    ISC_SHORT wboolNull;
  };
  static void describe(Status* status, IMetadataBuilder* in, IMetadataBuilder* out) {
    describeVarChar(status, in, 0, kModeBytes);
    describeVarChar(status, in, 1, kPathBytes);
    describeVarChar(status, in, 2, kPathBytes);
    describeInteger(status, out, 0);
  }
  static void execute(Status*, IExternalContext* context, const In* in, Out* out) {
    const UdrRoots roots = UdrRoots::fromEnvironment();
    const bool ok = servesCaller(context, roots) &&
                    fileOperation(roots, textOf(in->mode, in->modeNull), textOf(in->path1, in->path1Null),
                                  textOf(in->path2, in->path2Null));
    out->wbool = ok ? 1 : 0;
    out->wboolNull = 0;
  }
};

struct DirectoryTest {
  struct In {
    VarChar<kModeBytes> mode;
    ISC_SHORT modeNull;
    VarChar<kPathBytes> path1;
    ISC_SHORT path1Null;
  };
  using Out = FileOperation::Out;
  static void describe(Status* status, IMetadataBuilder* in, IMetadataBuilder* out) {
    describeVarChar(status, in, 0, kModeBytes);
    describeVarChar(status, in, 1, kPathBytes);
    describeInteger(status, out, 0);
  }
  static void execute(Status*, IExternalContext* context, const In* in, Out* out) {
    const UdrRoots roots = UdrRoots::fromEnvironment();
    const bool ok = servesCaller(context, roots) &&
                    directoryTest(roots, textOf(in->mode, in->modeNull), textOf(in->path1, in->path1Null));
    out->wbool = ok ? 1 : 0;
    out->wboolNull = 0;
  }
};

struct LongToShortFileName {
  struct In {
    VarChar<kPathBytes> longName;
    ISC_SHORT longNameNull;
  };
  struct Out {
    VarChar<kPathBytes> shortName;
    ISC_SHORT shortNameNull;
  };
  static void describe(Status* status, IMetadataBuilder* in, IMetadataBuilder* out) {
    describeVarChar(status, in, 0, kPathBytes);
    describeVarChar(status, out, 0, kPathBytes);
  }
  static void execute(Status*, IExternalContext*, const In* in, Out* out) {
    out->shortName.assign(
        longToShortFileName(UdrRoots::fromEnvironment(), textOf(in->longName, in->longNameNull)));
    out->shortNameNull = 0;
  }
};

struct PasswordHash {
  struct In {
    VarChar<kPasswordBytes> password;
    ISC_SHORT passwordNull;
  };
  struct Out {
    VarChar<kStoredHashBytes> hash;
    ISC_SHORT hashNull;
  };
  static void describe(Status* status, IMetadataBuilder* in, IMetadataBuilder* out) {
    describeVarChar(status, in, 0, kPasswordBytes);
    describeVarChar(status, out, 0, kStoredHashBytes);
  }
  static void execute(Status* status, IExternalContext*, const In* in, Out* out) {
    out->hash.length = 0;
    out->hashNull = 1;
    if (in->passwordNull != 0) return;
    try {
      out->hash.assign(hashPassword(in->password.view()));
      out->hashNull = 0;
    } catch (const std::exception& e) {
      raise(status, std::string("ZR_PASSWORD_HASH: ") + e.what());
    }
  }
};

struct PasswordVerify {
  struct In {
    VarChar<kPasswordBytes> password;
    ISC_SHORT passwordNull;
    VarChar<kStoredHashBytes> stored;
    ISC_SHORT storedNull;
  };
  using Out = FileOperation::Out;
  static void describe(Status* status, IMetadataBuilder* in, IMetadataBuilder* out) {
    describeVarChar(status, in, 0, kPasswordBytes);
    describeVarChar(status, in, 1, kStoredHashBytes);
    describeInteger(status, out, 0);
  }
  static void execute(Status*, IExternalContext*, const In* in, Out* out) {
    // Every call costs a current hash, also without a stored value: the logon's time of a
    // refusal does not tell whether the operator exists.
    const PasswordCheck check = checkPassword(in->passwordNull == 0 ? in->password.view() : std::string_view(),
                                              in->storedNull == 0 ? in->stored.view() : std::string_view());
    out->wbool = check.matched && in->passwordNull == 0 && in->storedNull == 0 ? 1 : 0;
    out->wboolNull = 0;
  }
};

struct PasswordNeedsRehash {
  struct In {
    VarChar<kStoredHashBytes> stored;
    ISC_SHORT storedNull;
  };
  using Out = FileOperation::Out;
  static void describe(Status* status, IMetadataBuilder* in, IMetadataBuilder* out) {
    describeVarChar(status, in, 0, kStoredHashBytes);
    describeInteger(status, out, 0);
  }
  static void execute(Status*, IExternalContext*, const In* in, Out* out) {
    out->wbool = in->storedNull == 0 && needsRehash(in->stored.view()) ? 1 : 0;
    out->wboolNull = 0;
  }
};

struct FileToBlob {
  struct In {
    VarChar<kPathBytes> path;
    ISC_SHORT pathNull;
  };
  struct Out {
    ISC_QUAD content;
    ISC_SHORT contentNull;
  };
  static void describe(Status* status, IMetadataBuilder* in, IMetadataBuilder* out) {
    describeVarChar(status, in, 0, kPathBytes);
    describeBlob(status, out, 0);
  }
  static void execute(Status* status, IExternalContext* context, const In* in, Out* out) {
    out->contentNull = 1;
    if (in->pathNull != 0) return;
    const UdrRoots roots = UdrRoots::fromEnvironment();
    const auto path = roots.locate(in->path.view(), RootUse::BelowOnly);
    if (!path) raise(status, "SP_FILETOBLOB: the path lies outside the configured roots");
    if (!servesCaller(context, roots)) raise(status, "SP_FILETOBLOB: the database lies outside the configured roots");
    try {
      const Place place = openPlace(*path, false);
      FileReader file(place.folder.get(), place.name);
      Released<Firebird::IAttachment> att(context->getAttachment(status));
      Released<Firebird::ITransaction> tra(context->getTransaction(status));
      Released<Firebird::IBlob> blob(att->createBlob(status, tra.get(), &out->content, 0, nullptr));
      std::array<char, kSegmentBytes> buffer{};
      for (;;) {
        const std::size_t n = file.read(buffer.data(), buffer.size());
        if (n == 0) break;
        blob->putSegment(status, static_cast<unsigned>(n), buffer.data());
      }
      blob->close(status);
      blob.closed();
      out->contentNull = 0;
    } catch (const std::system_error& e) {
      raise(status, std::string("SP_FILETOBLOB: ") + linkAwareText(e));
    }
  }
};

struct BlobToFile {
  struct In {
    VarChar<kPathBytes> path;
    ISC_SHORT pathNull;
    ISC_QUAD content;
    ISC_SHORT contentNull;
  };
  // 64 bits: a backup file can pass 2 GiB. A declaration of INTEGER works too; the engine
  // then reports a count past 2 GiB as an overflow rather than a wrong number.
  struct Out {
    ISC_INT64 written;
    ISC_SHORT writtenNull;
  };
  static void describe(Status* status, IMetadataBuilder* in, IMetadataBuilder* out) {
    describeVarChar(status, in, 0, kPathBytes);
    describeBlob(status, in, 1);
    describeBigint(status, out, 0);
  }
  static void execute(Status* status, IExternalContext* context, const In* in, Out* out) {
    out->written = 0;
    out->writtenNull = 1;
    if (in->pathNull != 0) return;
    const UdrRoots roots = UdrRoots::fromEnvironment();
    const auto path = roots.locate(in->path.view(), RootUse::BelowOnly);
    if (!path) raise(status, "SP_BLOBTOFILE: the path lies outside the configured roots");
    if (!servesCaller(context, roots)) raise(status, "SP_BLOBTOFILE: the database lies outside the configured roots");
    try {
      ISC_INT64 total = 0;
      replaceFileBeneath(roots, in->path.view(), [&](ReplacingFile& file) {
        // A NULL content leaves an empty file: a stale file of an earlier transfer must not
        // survive under the name the caller is about to use.
        if (in->contentNull != 0) return;
        Released<Firebird::IAttachment> att(context->getAttachment(status));
        Released<Firebird::ITransaction> tra(context->getTransaction(status));
        ISC_QUAD id = in->content;
        Released<Firebird::IBlob> blob(att->openBlob(status, tra.get(), &id, 0, nullptr));
        std::array<char, kSegmentBytes> buffer{};
        for (;;) {
          unsigned n = 0;
          const int result = blob->getSegment(status, static_cast<unsigned>(buffer.size()),
                                              buffer.data(), &n);
          if (result != Firebird::IStatus::RESULT_OK &&
              result != Firebird::IStatus::RESULT_SEGMENT) {
            break;
          }
          file.write(buffer.data(), n);
          total += n;
        }
        blob->close(status);
        blob.closed();
      });
      out->written = total;
      out->writtenNull = 0;
    } catch (const std::system_error& e) {
      raise(status, std::string("SP_BLOBTOFILE: ") + linkAwareText(e));
    }
  }
};

FunctionFactory<PasswordHash> gPasswordHash("password_hash");
FunctionFactory<PasswordVerify> gPasswordVerify("password_verify");
FunctionFactory<PasswordNeedsRehash> gPasswordNeedsRehash("password_needs_rehash");
FunctionFactory<FileToBlob> gFileToBlob("filetoblob");
FunctionFactory<BlobToFile> gBlobToFile("blobtofile");
ProcedureFactory<FileOperation> gFileOperation("fileoperation");
ProcedureFactory<DirectoryTest> gDirectoryTest("directorytest");
ProcedureFactory<LongToShortFileName> gLongToShortFileName("longtoshortfilename");

// The engine and this module each hold a flag the other sets when it goes away first, so
// that neither touches the other after an unload.
class UnloadDetector final {
 public:
  explicit UnloadDetector(FB_BOOLEAN* theirs) : m_theirs(theirs) {}
  ~UnloadDetector() {
    if (!m_engineGone) *m_theirs = FB_TRUE;
  }
  UnloadDetector(const UnloadDetector&) = delete;
  UnloadDetector& operator=(const UnloadDetector&) = delete;
  FB_BOOLEAN* engineFlag() { return &m_engineGone; }

 private:
  FB_BOOLEAN m_engineGone = FB_FALSE;
  FB_BOOLEAN* m_theirs;
};

}  // namespace

void raise(Status* status, std::string_view message) {
  const std::string text(message);
  const ISC_STATUS vector[] = {isc_arg_gds, isc_random, isc_arg_string,
                               reinterpret_cast<ISC_STATUS>(text.c_str()), isc_arg_end};
  throw Firebird::FbException(status, vector);
}

void scheduleFunction(const char* name, Firebird::IUdrFunctionFactory* factory) {
  registry<Firebird::IUdrFunctionFactory>().emplace_back(name, factory);
}

void scheduleProcedure(const char* name, Firebird::IUdrProcedureFactory* factory) {
  registry<Firebird::IUdrProcedureFactory>().emplace_back(name, factory);
}

}  // namespace zr::udr

extern "C" FB_DLL_EXPORT FB_BOOLEAN* FB_UDR_PLUGIN_ENTRY_POINT(Firebird::IStatus* status,
                                                               FB_BOOLEAN* theirUnloadFlag,
                                                               Firebird::IUdrPlugin* udrPlugin) {
  using namespace zr::udr;
  Firebird::CheckStatusWrapper wrapper(status);
  for (const auto& [name, factory] : registry<Firebird::IUdrFunctionFactory>()) {
    udrPlugin->registerFunction(&wrapper, name, factory);
    if ((wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0) break;
  }
  if ((wrapper.getState() & Firebird::IStatus::STATE_ERRORS) == 0) {
    for (const auto& [name, factory] : registry<Firebird::IUdrProcedureFactory>()) {
      udrPlugin->registerProcedure(&wrapper, name, factory);
      if ((wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0) break;
    }
  }
  static UnloadDetector detector(theirUnloadFlag);
  return detector.engineFlag();
}
