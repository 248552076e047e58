// SP_FILETOBLOB and SP_BLOBTOFILE through the table FILETRANS, with the statements the backup
// worker runs against the file-manager database.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "data/db_error.h"
#include "data/fb_statement.h"
#include "udr_fixture.h"

namespace fs = std::filesystem;

namespace zr::testing {
namespace {

constexpr const char* kInsertFromFile =
    "INSERT INTO FILETRANS(CONTENT_ID,CONTENT) VALUES(:CONTENT_ID,SP_FILETOBLOB(:FILEPATH))";
constexpr const char* kInsertBytes =
    "INSERT INTO FILETRANS(CONTENT_ID,CONTENT) VALUES(:CONTENT_ID,:CONTENT)";
// SP_BLOBTOFILE returns the number of bytes it wrote, which comes back in the CONTENT column.
constexpr const char* kSelectToFile =
    "SELECT CONTENT_ID,SP_BLOBTOFILE(:FILEPATH, CONTENT) AS CONTENT FROM FILETRANS "
    "WHERE CONTENT_ID=:CONTENT_ID";
constexpr const char* kSelectContent =
    "SELECT CONTENT_ID,CONTENT FROM FILETRANS WHERE CONTENT_ID=:CONTENT_ID";

// Every byte value, in an order that repeats only after 2^32 bytes.
std::string binaryBytes(std::size_t size) {
  // The seed is fixed, so each run produces the same bytes.
  std::string out(size, '\0');
  std::uint32_t x = 2463534242u;
  for (std::size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out[i] = static_cast<char>(x & 0xFF);
  }
  return out;
}

// Lists only the top level of the folder. The tests use it to prove that no temporary file stays
// beside a target.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class FileTransferTest : public UdrTest {
 protected:
  void insertFromFile(const std::string& id, const std::string& path) {
    fb::Statement st(transaction(), kInsertFromFile);
    st.setString("CONTENT_ID", id);
    st.setString("FILEPATH", path);
    st.execute();
  }

  void insertBytes(const std::string& id, const std::string& bytes) {
    fb::Statement st(transaction(), kInsertBytes);
    st.setString("CONTENT_ID", id);
    st.setBlob("CONTENT", bytes);
    st.execute();
  }

  std::string storedContent(const std::string& id) {
    fb::Statement st(transaction(), kSelectContent);
    st.setString("CONTENT_ID", id);
    st.open();
    // EXPECT rather than ASSERT, so a missing row is reported and the blob read still runs.
    EXPECT_TRUE(st.next());
    return st.getBlob("CONTENT");
  }

  /// Runs the SP_BLOBTOFILE select and returns the byte count of its one row.
  std::int64_t writeToFile(const std::string& id, const std::string& path) {
    fb::Statement st(transaction(), kSelectToFile);
    st.setString("FILEPATH", path);
    st.setString("CONTENT_ID", id);
    st.open();
    EXPECT_TRUE(st.next());
    EXPECT_EQ(st.getString("CONTENT_ID"), id);
    // The count comes back as an integer in the CONTENT column. The next check requires that there
    // is exactly one row.
    const std::int64_t written = st.getInt("CONTENT");
    EXPECT_FALSE(st.next());
    return written;
  }

  // Only DbError is caught. An empty result means the action raised no database error.
  std::string errorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const DbError& e) {
      return e.message;
    }
    return {};
  }
};

struct RoundTripRow {
  const char* name;
  std::size_t size;
};

// The sizes cover a multi-segment blob, one byte past a segment boundary and an empty blob. Each
// row uses its own work folder, so namesIn sees only that row's two files.
TEST_F(FileTransferTest, FileTravelsThroughTheTableAndBackUnchanged) {
  const RoundTripRow rows[] = {
      {"a binary file of 300 KiB", 300 * 1024},
      {"one byte past two blob segments", 64 * 1024 + 1},
      {"an empty file", 0},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string id = "RQH_" + std::to_string(++n);
    const std::string bytes = binaryBytes(row.size);
    const std::string work = "work" + std::to_string(n);
    const std::string source = dir().write("root/" + work + "/qxacc." + std::to_string(n), bytes);

    insertFromFile(id, source);
    EXPECT_EQ(storedContent(id), bytes);
    // The returned count must equal the file size, which is 0 for the empty row.
    EXPECT_EQ(writeToFile(id, inRoot(work + "/back.fbk")), static_cast<std::int64_t>(row.size));
    EXPECT_EQ(dir().read("root/" + work + "/back.fbk"), bytes);
    EXPECT_EQ(namesIn(inRoot(work)),
              (std::set<std::string>{"qxacc." + std::to_string(n), "back.fbk"}));
  }
}

// A 400000-byte file replaced by 5 bytes must keep no stale tail. The folder must also end up
// holding only the one file.
TEST_F(FileTransferTest, BlobToFileReplacesALongerFileCompletely) {
  dir().write("root/work/back.fbk", std::string(400000, 'z'));
  insertBytes("RQH_7", "short");
  EXPECT_EQ(writeToFile("RQH_7", inRoot("work/back.fbk")), 5);
  EXPECT_EQ(dir().read("root/work/back.fbk"), "short");
  EXPECT_EQ(namesIn(inRoot("work")), std::set<std::string>{"back.fbk"});
}

// A NULL blob still replaces the file. It returns 0 and leaves an empty file rather than removing
// it.
TEST_F(FileTransferTest, NullContentLeavesAnEmptyFile) {
  dir().write("root/work/back.fbk", "stale");
  fb::Statement st(transaction(), "SELECT SP_BLOBTOFILE(:FILEPATH, NULL) AS C FROM RDB$DATABASE");
  st.setString("FILEPATH", inRoot("work/back.fbk"));
  st.open();
  ASSERT_TRUE(st.next());
  EXPECT_EQ(st.getInt("C"), 0);
  EXPECT_TRUE(fs::exists(inRoot("work/back.fbk")));
  EXPECT_EQ(dir().read("root/work/back.fbk"), "");
}

struct FailureRow {
  const char* name;
  bool toBlob;       // SP_FILETOBLOB, else SP_BLOBTOFILE
  const char* path;  // below the root
  const char* message;
};

// Each expected message carries the routine name, the step that failed and the system error text.
// RQH_2 is never inserted, because every SP_FILETOBLOB row fails.
TEST_F(FileTransferTest, FileSystemFailuresRaiseErrors) {
  fs::create_directories(inRoot("folder"));
  insertBytes("RQH_1", "abc");
  const FailureRow rows[] = {
      {"a missing file cannot be read", true, "none.fbk",
       "SP_FILETOBLOB: cannot open the file: No such file or directory"},
      {"a directory is not a file to read", true, "folder",
       "SP_FILETOBLOB: not a regular file: Invalid argument"},
      {"a missing target folder", false, "none/back.fbk",
       "SP_BLOBTOFILE: cannot open the folder: No such file or directory"},
      {"a directory cannot be replaced by a file", false, "folder",
       "SP_BLOBTOFILE: cannot replace the file: Is a directory"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = inRoot(row.path);
    const std::string error = errorOf([&] {
      if (row.toBlob) {
        insertFromFile("RQH_2", path);
      } else {
        writeToFile("RQH_1", path);
      }
    });
    EXPECT_NE(error.find(row.message), std::string::npos) << error;
  }
  // After all failures, folder is still an empty directory and the root holds only folder and the
  // database udr.fdb, so no failed write left a file behind.
  EXPECT_TRUE(fs::is_directory(inRoot("folder")));
  EXPECT_EQ(namesIn(inRoot("folder")), std::set<std::string>{});
  EXPECT_EQ(namesIn(dir().file("root")), (std::set<std::string>{"folder", "udr.fdb"}));
}

}  // namespace
}  // namespace zr::testing
