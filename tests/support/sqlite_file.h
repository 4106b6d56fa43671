#pragma once

// A store file opened with plain SQLite, the way another program would use it: to lay out
// what a test needs before the game opens it, and to read what the game left behind.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace nimbrel::testing {

class SqliteFile {
 public:
  explicit SqliteFile(const std::filesystem::path& file, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
    sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  }
  ~SqliteFile() { sqlite3_close_v2(db_); }
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  bool Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  // The first column of the first row, or nullopt.
  std::optional<int64_t> Int(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::optional<int64_t> v;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
  }
  sqlite3* get() const { return db_; }

  // The table the game keeps its values in.
  static constexpr const char* kPrefsTable =
      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace nimbrel::testing
