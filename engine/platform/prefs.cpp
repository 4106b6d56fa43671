#include "engine/platform/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/game_thread.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace engine {

namespace {

enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement and its bindings when a call is done with it.
struct Use {
  sqlite3_stmt* s;
  ~Use() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

class Store {
 public:
  explicit Store(std::filesystem::path path) : path_(std::move(path)) {
    if (!Open()) {
      MoveAside();
      if (!Open()) Debug::LogError("Preferences unavailable: cannot open a fresh store at {}", path_.string());
    }
  }
  ~Store() { CloseDb(); }

  const std::filesystem::path& path() const { return path_; }

  void Set(std::string_view key, ValueType type, auto bindValue) {
    if (!upsert_) return;
    Use u{upsert_->get()};
    sqlite3_bind_text(u.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(u.s, 2, type);
    bindValue(u.s, 3);
    if (sqlite3_step(u.s) != SQLITE_DONE)
      Debug::LogError("Cannot store preference {}: {}", key, sqlite3_errmsg(db_));
  }

  // Calls `read` with the row's value column when the key holds a value of `type`.
  template <typename R> std::optional<R> Get(std::string_view key, ValueType type, R (*read)(sqlite3_stmt*, int)) {
    if (!select_) return std::nullopt;
    Use u{select_->get()};
    sqlite3_bind_text(u.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(u.s) != SQLITE_ROW) return std::nullopt;
    if (sqlite3_column_int(u.s, 0) != type) return std::nullopt;
    return read(u.s, 1);
  }

  bool Has(std::string_view key) {
    if (!select_) return false;
    Use u{select_->get()};
    sqlite3_bind_text(u.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(u.s) == SQLITE_ROW;
  }

  void Delete(std::string_view key) {
    if (!delete_) return;
    Use u{delete_->get()};
    sqlite3_bind_text(u.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(u.s) != SQLITE_DONE)
      Debug::LogError("Cannot delete preference {}: {}", key, sqlite3_errmsg(db_));
  }

  void DeleteAll() {
    if (db_) sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr);
  }

 private:
  bool Open() {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      Debug::LogError("Cannot open preferences {}: {}", path_.string(), db_ ? sqlite3_errmsg(db_) : "out of memory");
      CloseDb();
      return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
    char* err = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK || !QuickCheck()) {
      Debug::LogError("Damaged preferences {}: {}", path_.string(), err ? err : "integrity check failed");
      sqlite3_free(err);
      CloseDb();
      return false;
    }
    upsert_ = std::make_unique<Statement>(
        db_, "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    select_ = std::make_unique<Statement>(db_, "SELECT type, value FROM prefs WHERE key = ?1");
    delete_ = std::make_unique<Statement>(db_, "DELETE FROM prefs WHERE key = ?1");
    return *upsert_ && *select_ && *delete_;
  }

  bool QuickCheck() {
    Statement check(db_, "PRAGMA quick_check");
    if (!check) return false;
    return sqlite3_step(check.get()) == SQLITE_ROW &&
           std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))) == "ok";
  }

  void CloseDb() {
    upsert_.reset();
    select_.reset();
    delete_.reset();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  // Keeps the damaged file for inspection: prefs.db becomes prefs.db.damaged-<time>.
  void MoveAside() {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::path from = path_;
      from += suffix;
      std::error_code ec;
      if (!std::filesystem::exists(from, ec)) continue;
      std::filesystem::path to = path_;
      to += ".damaged-" + std::to_string(stamp) + suffix;
      std::filesystem::rename(from, to, ec);
      if (ec) Debug::LogError("Cannot move damaged preferences {} aside: {}", from.string(), ec.message());
      else Debug::LogError("Damaged preferences moved aside to {}", to.string());
    }
  }

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Statement> upsert_, select_, delete_;
};

std::unique_ptr<Store>& Current() {
  static std::unique_ptr<Store> store;
  return store;
}

Store& Open() {
  ENGINE_ASSERT_GAME_THREAD();
  auto path = Application::persistentDataPath() / Prefs::kFileName;
  auto& s = Current();
  if (!s || s->path() != path) {
    s.reset();
    s = std::make_unique<Store>(path);
  }
  return *s;
}

int ReadInt(sqlite3_stmt* s, int col) { return sqlite3_column_int(s, col); }
float ReadFloat(sqlite3_stmt* s, int col) { return static_cast<float>(sqlite3_column_double(s, col)); }
std::string ReadString(sqlite3_stmt* s, int col) {
  const unsigned char* t = sqlite3_column_text(s, col);
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s, col)) : std::string();
}

}  // namespace

void Prefs::SetInt(std::string_view key, int value) {
  Open().Set(key, kInt, [&](sqlite3_stmt* s, int i) { sqlite3_bind_int(s, i, value); });
}
int Prefs::GetInt(std::string_view key, int defaultValue) {
  return Open().Get<int>(key, kInt, ReadInt).value_or(defaultValue);
}
void Prefs::SetFloat(std::string_view key, float value) {
  Open().Set(key, kFloat, [&](sqlite3_stmt* s, int i) { sqlite3_bind_double(s, i, value); });
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
  return Open().Get<float>(key, kFloat, ReadFloat).value_or(defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  Open().Set(key, kString, [&](sqlite3_stmt* s, int i) {
    sqlite3_bind_text(s, i, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Open().Get<std::string>(key, kString, ReadString).value_or(std::string(defaultValue));
}
bool Prefs::HasKey(std::string_view key) { return Open().Has(key); }
void Prefs::DeleteKey(std::string_view key) { Open().Delete(key); }
void Prefs::DeleteAll() { Open().DeleteAll(); }
void Prefs::Close() { Current().reset(); }

}  // namespace engine
