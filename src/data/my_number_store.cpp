/*
 * Keeps a data set's My Number settings in ACCREG rows and guards them with a PBKDF2 password
 * hash. Each public method opens its own Session, a fresh attachment with a read-committed
 * transaction, does its reads or writes and commits. A Session left by an exception rolls back,
 * because its Transaction member rolls back an active transaction when destroyed. AskSave leads to
 * CheckManagementPassword, which reads the stored hash and checks the typed entry through
 * verifyPassword. The UI, failure log and system definition all come from the borrowed data
 * module.
 */
#include "data/my_number_store.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "data/data_module.h"
#include "data/db_error.h"
#include "data/failure_log.h"
#include "data/fb_statement.h"
#include "data/fb_transaction.h"
#include "data/registry_tables.h"
#include "data/system_def.h"
#include "platform/cp932.h"
#include "platform/date_time.h"
#include "platform/environment.h"
#include "platform/file_bytes.h"
#include "platform/ini_file.h"
#include "platform/ui_port.h"

namespace zr {

namespace {

constexpr const char* kMsgIncludeQuestion = "保存データにマイナンバー情報を含めますか？";
constexpr const char* kMsgNotIncluded = "保存データにマイナンバー情報は含まれません。";
constexpr const char* kPasswordTitle = "マイナンバー管理パスワード";
constexpr const char* kPasswordPrompt = "マイナンバー管理パスワードを入力して下さい。";
constexpr const char* kMsgPasswordWrong = "マイナンバー管理パスワードが一致しませんでした。";
constexpr const char* kMsgPasswordMissing = "マイナンバー管理パスワードが設定されていません。";
constexpr const char* kMsgReadFailed = "マイナンバー情報の取得に失敗しました。";
constexpr const char* kIncluded = "マイナンバー情報を含む";
constexpr const char* kExcluded = "マイナンバー情報を含まない";

// All three texts address ACCREG rows by AGROUP plus ACODE; the put statement inserts or
// overwrites the row with that key, so writing a value twice leaves one row.
constexpr const char* kSqlGet = "SELECT ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE";
constexpr const char* kSqlPut =
    "UPDATE OR INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT) MATCHING(AGROUP,ACODE)";
constexpr const char* kSqlClear = "DELETE FROM ACCREG WHERE AGROUP=:AGROUP";

// The hash has the form of the operators' password hashes:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
constexpr const char* kHashScheme = "pbkdf2-sha256";
// New hashes use this count and write it into the stored text; verification takes the count from
// the stored text, so changing this value leaves existing hashes valid.
constexpr int kHashIterations = 600000;
// A stored value names its own count; more than this is refused rather than computed.
constexpr long long kMaxHashIterations = 2'000'000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// EVP_EncodeBlock writes 4 characters per started group of 3 bytes plus a terminating NUL, hence
// the extra byte; 16 salt bytes give 24 characters and 32 hash bytes give 44, and the resize drops
// the NUL.
std::string base64(const unsigned char* data, int length) {
  std::string out(static_cast<std::size_t>(4 * ((length + 2) / 3)) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, length);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// EVP_DecodeBlock counts padding as zero bytes, so each trailing '=' is taken off its result: a
// single 4-character group ending in "==" decodes to 3 bytes and keeps 1. Empty text, a length not
// a multiple of 4 or a decode error gives nullopt.
std::optional<std::vector<unsigned char>> unbase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> out(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  std::size_t length = static_cast<std::size_t>(n);
  if (text.back() == '=') --length;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --length;
  out.resize(length);
  return out;
}

// The output length is out.size(), so the caller sizes the vector to the hash length it wants;
// false when OpenSSL reports a failure.
bool derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out) {
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                           static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
                           out.data()) == 1;
}

// The result looks like "pbkdf2-sha256$600000$<24 characters>$<44 characters>". A fresh random
// salt is drawn on each call, so the same password hashed twice gives different texts.
std::string hashPassword(std::string_view password) {
  std::vector<unsigned char> salt(kSaltBytes);
  std::vector<unsigned char> hash(kHashBytes);
  if (RAND_bytes(salt.data(), kSaltBytes) != 1 || !derive(password, salt, kHashIterations, hash))
    throw std::runtime_error("password hash failed");
  return std::string(kHashScheme) + "$" + std::to_string(kHashIterations) + "$" + base64(salt.data(), kSaltBytes) +
         "$" + base64(hash.data(), kHashBytes);
}

// Splitting on every '$' keeps empty fields, so exactly four fields with the scheme first are
// required, and the count must be 1 to kMaxHashIterations. The entry is derived again with the
// stored salt and count and compared with CRYPTO_memcmp, whose time does not depend on where the
// bytes differ. Any malformed field gives false, not an exception.
bool verifyPassword(std::string_view password, std::string_view stored) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t sep = stored.find('$', start);
    parts.push_back(stored.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  if (parts.size() != 4 || parts[0] != kHashScheme) return false;
  long long iterations = 0;
  if (!parseIntegerText(std::string(parts[1]), iterations) || iterations < 1 || iterations > kMaxHashIterations)
    return false;
  const auto salt = unbase64(parts[2]);
  const auto expected = unbase64(parts[3]);
  // Only a hash of the full length: a shorter one would be matched by fewer bytes.
  if (!salt || !expected || expected->size() != static_cast<std::size_t>(kHashBytes)) return false;
  std::vector<unsigned char> actual(expected->size());
  if (!derive(password, *salt, static_cast<int>(iterations), actual)) return false;
  return CRYPTO_memcmp(actual.data(), expected->data(), actual.size()) == 0;
}

// A short attachment of the store's own, in a read-committed transaction.
class Session final {
 public:
  // The attachment is built first and the transaction started on it; destruction runs in reverse,
  // so an uncommitted transaction is rolled back before the attachment is destroyed.
  Session(TDM& dm, const std::string& databaseName)
      : m_att(fb::Attachment::connect(databaseName, dm.ConnectParameters())),
        m_tra(m_att, fb::TransactionKind::ReadCommitted) {
    m_tra.start();
  }

  std::optional<std::string> get(const std::string& group, const std::string& key) {
    fb::Statement st(m_tra, kSqlGet);
    st.setString("AGROUP", group);
    st.setString("ACODE", key);
    st.open();
    std::optional<std::string> text;
    // Only the first row is read; a missing row gives nullopt, which callers tell apart from an
    // empty text.
    if (st.next()) text = st.getString("ATEXT");
    st.close();
    return text;
  }

  void put(const std::string& group, const std::string& key, const std::string& type, const std::string& text) {
    fb::Statement st(m_tra, kSqlPut);
    st.setString("AGROUP", group);
    st.setString("ACODE", key);
    st.setString("ATYPE", type);
    st.setString("ATEXT", text);
    st.execute();
  }

  void clearGroup(const std::string& group) {
    fb::Statement st(m_tra, kSqlClear);
    st.setString("AGROUP", group);
    st.execute();
  }

  // If the commit throws, detach is skipped and the transaction stays active for the destructors
  // to roll back.
  void commit() {
    m_tra.commit();
    m_att.detach();
  }

 private:
  fb::Attachment m_att;
  fb::Transaction m_tra;
};

}  // namespace

MyNumberStore::MyNumberStore(TDM& dm, const Clock& clock, bool featureOn)
    : m_dm(dm), m_clock(clock), m_featureOn(featureOn) {}

MyNumberSaveChoice MyNumberStore::AskSave(const std::string& databaseName) {
  TMessage2InfoRec rec;
  if (!m_featureOn) {
    FillMessage2InfoRec(2, rec);
    rec.Lines[0].Text = kMsgNotIncluded;
    m_dm.ui().showMessage2(rec);
    return MyNumberSaveChoice::Exclude;
  }
  FillMessage2InfoRec(3, rec);
  rec.Buttons = msg2Bit(Msg2Button::Yes) | msg2Bit(Msg2Button::No);
  rec.Lines[0].Text = kMsgIncludeQuestion;
  switch (m_dm.ui().showMessage2(rec)) {
    case ModalResult::Yes:
      // Yes alone is not enough: a wrong, missing or cancelled password stops the save instead of
      // excluding the information.
      return CheckManagementPassword(databaseName) ? MyNumberSaveChoice::Include : MyNumberSaveChoice::Stop;
    case ModalResult::No:
      return MyNumberSaveChoice::Exclude;
    default:
      // The box closed without an answer: nothing is saved.
      return MyNumberSaveChoice::Stop;
  }
}

bool MyNumberStore::CheckManagementPassword(const std::string& databaseName) {
  std::optional<std::string> stored;
  try {
    // The read is committed and the session closed before the input box opens, so no connection
    // stays open while the user types.
    Session session(m_dm, databaseName);
    stored = session.get(kMyNumberSettingsGroup, kMyNumberPasswordKey);
    session.commit();
  } catch (const DbError& e) {
    m_dm.failureLog().ReportDbError(e, "TMyNumberStore.CheckManagementPassword", kMsgReadFailed);
    return false;
  }
  // An empty stored value counts as no password, and the input box is not shown.
  if (!stored || stored->empty()) {
    m_dm.ui().warning(kMsgPasswordMissing);
    return false;
  }
  InputRequest request;
  request.kind = InputKind::Secret;
  request.title = kPasswordTitle;
  request.message = kPasswordPrompt;
  request.required = true;
  if (m_dm.ui().inputBox(request) != ModalResult::Ok) return false;
  if (verifyPassword(request.value, *stored)) return true;
  m_dm.ui().warning(kMsgPasswordWrong);
  return false;
}

// Any value other than the integer 1, including unparsable text or a missing row, reads as 0; only
// a DbError while connecting, reading or committing gives nullopt.
std::optional<int> MyNumberStore::UseFlag(const std::string& databaseName) {
  try {
    Session session(m_dm, databaseName);
    const std::optional<std::string> text = session.get(kMyNumberSettingsGroup, kMyNumberUseKey);
    session.commit();
    long long value = 0;
    if (text && parseIntegerText(*text, value)) return value == 1 ? 1 : 0;
    return 0;
  } catch (const DbError&) {
    return std::nullopt;
  }
}

void MyNumberStore::ClearInformation(const std::string& databaseName) {
  // The delete and the update share one transaction: if the put throws, the Session is destroyed
  // uncommitted and the delete is rolled back too.
  Session session(m_dm, databaseName);
  session.clearGroup(kMyNumberGroup);
  session.put(kMyNumberSettingsGroup, kMyNumberUseKey, kRegInteger, "0");
  session.commit();
}

void MyNumberStore::SetManagementPassword(const std::string& databaseName, const std::string& password) {
  // The hash is made before connecting, so a hash failure leaves the database untouched; the
  // password and the use flag are then written in one transaction.
  const std::string hash = hashPassword(password);
  Session session(m_dm, databaseName);
  session.put(kMyNumberSettingsGroup, kMyNumberPasswordKey, kRegText, hash);
  session.put(kMyNumberSettingsGroup, kMyNumberUseKey, kRegInteger, "1");
  session.commit();
}

void MyNumberStore::Log(const std::string& action, const std::string& databaseFile, bool included) {
  const TSystemDef& sys = m_dm.state().sys;
  if (sys.LogDir.empty()) return;  // never fall back to the root folder
  // Tab-separated fields ending in CRLF, built in UTF-8 and converted to CP932, losing characters
  // it cannot hold; the append's result is ignored, so a failed write loses only this line.
  const std::string line = formatDateTime("yyyy/mm/dd hh:nn:ss", m_clock.now()) + "\t" + std::to_string(sys.OpCode) +
                           "\t" + sys.OpName + "\t" + sys.PcName + "\t" + action + "\t" + databaseFile + "\t" +
                           (included ? kIncluded : kExcluded) + "\r\n";
  // The log folder is shared by every user of the product: the line is appended without
  // following a link or waiting on anything but a regular file.
  (void)AppendFileBytes(sys.LogDir + "/" + kMyNumberLogFile, utf8ToCp932Lossy(line));
}

}  // namespace zr
