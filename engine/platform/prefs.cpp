#include "engine/platform/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/game_thread.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/ui/toast.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

struct Value {
  int type = kInt;
  int64_t i = 0;  // kInt, always within the int range
  double f = 0;   // kFloat
  std::string s;  // kString
};

// How long a call may wait for another process's lock. The store is opened once; a write
// that finds the file busy is kept in memory, and while the file cannot take changes they
// wait for the retries at the end of a frame, which do not wait at all.
constexpr int kOpenWaitMs = 100;
constexpr int kWriteWaitMs = 5;
constexpr int kRetryWaitMs = 0;
constexpr int kCloseWaitMs = 200;
constexpr auto kRetryInterval = std::chrono::milliseconds(250);

// Only what SQLite itself calls damage moves a file aside. A lock, a read-only file or
// folder, a full disk or a schema that is not ours leave the file as it is.
bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct Failure {
  int rc = SQLITE_OK;
  std::string message;
  explicit operator bool() const { return rc != SQLITE_OK; }
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  int rc() const { return rc_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Resets a statement and its bindings when a call is done with it.
struct Use {
  sqlite3_stmt* s;
  ~Use() {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

// A URI for opening the file without locks; '%', '?' and '#' would end or escape the path.
std::string ImmutableUri(const std::filesystem::path& path) {
  std::string uri = "file:";
  for (char c : path.string()) {
    if (c == '%' || c == '?' || c == '#') uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else uri += c;
  }
  return uri + "?immutable=1";
}

class Store {
 public:
  explicit Store(std::filesystem::path path);
  ~Store();

  const std::filesystem::path& path() const { return path_; }

  const Value* Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }

  void Set(std::string_view key, Value value) {
    std::string k(key);
    values_[k] = value;
    unsaved_[std::move(k)] = std::move(value);
    Changed();
  }

  void Delete(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    unsaved_[std::string(key)] = std::nullopt;
    Changed();
  }

  void DeleteAll() {
    values_.clear();
    unsaved_.clear();
    clearAll_ = true;
    Changed();
  }

  void BeginBatch() { ++batchDepth_; }
  void EndBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0) Changed();
  }

  bool hasUnsaved() const { return clearAll_ || !unsaved_.empty(); }

  // Once a frame while the engine runs: the toast, and another try at unsaved changes.
  void OnFrame();

 private:
  enum class Access { Write, Read, Snapshot };

  Failure Connect(Access access, int waitMs);
  Failure LoadAll();
  Failure WriteUnsaved();
  bool Flush(int waitMs);
  void Changed() {
    if (batchDepth_ == 0 && !troubled_) Flush(kWriteWaitMs);
  }
  void Trouble(const Failure& f);
  void ScheduleRetries();
  bool MoveAside();
  void CloseDb(bool keepWal = false);
  Failure Fail(int rc) const { return {rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)}; }
  Failure Exec(const char* sql);
  Failure QuickCheck();
  Failure Prepare(std::unique_ptr<Statement>& slot, const char* sql);
  Failure PrepareWrites();

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;  // a connection that can write, or none
  std::unique_ptr<Statement> selectAll_, upsert_, delete_, deleteAll_, begin_, commit_, rollback_;

  // Every stored value as this run knows it, and the changes the file has not taken yet
  // (nullopt: the key was deleted).
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, std::optional<Value>, std::less<>> unsaved_;
  bool clearAll_ = false;
  int batchDepth_ = 0;

  // False when nothing could be read from a file that holds something, or the file is not
  // ours: writing this run's values over it would lose the player's.
  bool mayWrite_ = true;
  bool troubled_ = false;
  bool warned_ = false;
  bool toastDue_ = false;
  std::string reason_;
  std::chrono::steady_clock::time_point nextRetry_{};
};

std::unique_ptr<Store>& Current() {
  static std::unique_ptr<Store> store;
  return store;
}

class PrefsRetry : public EngineSystem {
 public:
  void OnFrameEnd() override {
    if (auto& store = Current()) store->OnFrame();
  }
};

Store::Store(std::filesystem::path path) : path_(std::move(path)) {
  Failure f = Connect(Access::Write, kOpenWaitMs);
  if (!f) f = LoadAll();
  if (!f) return;
  CloseDb(IsDamage(f.rc));
  values_.clear();

  if (IsDamage(f.rc)) {
    Debug::LogError("Damaged preferences {}: {}", path_.string(), f.message);
    if (!MoveAside()) {
      mayWrite_ = false;
      Trouble({f.rc, "damaged, and it could not be moved aside"});
      return;
    }
    f = Connect(Access::Write, kOpenWaitMs);
    if (!f) f = LoadAll();
    if (!f) return;
    CloseDb();
    values_.clear();
    Trouble(f);
    return;
  }

  // Busy, read-only or not ours: the file stays where it is; read what can be read. A
  // read-only connection to a file we may not write would leave SQLite's shared-memory file
  // behind with the file's permissions, and that would stop every write after the
  // permission is mended. Without a -wal file the main file holds everything: read it as is.
  std::vector<Access> readers = {Access::Read, Access::Snapshot};
  fs::path wal = path_;
  wal += "-wal";
  std::error_code ec;
  if (access(path_.c_str(), W_OK) != 0 && !fs::exists(wal, ec)) readers = {Access::Snapshot};
  bool loaded = false;
  for (Access reader : readers) {
    Failure r = Connect(reader, kOpenWaitMs);
    if (!r) r = LoadAll();
    CloseDb();
    if (!r) {
      loaded = true;
      break;
    }
    values_.clear();
  }
  const bool holdsSomething = std::filesystem::file_size(path_, ec) > 0 && !ec;
  // A schema of another program (or of a later version of ours) is never written into.
  if ((f.rc & 0xff) == SQLITE_ERROR || (!loaded && holdsSomething)) mayWrite_ = false;
  if (!loaded && holdsSomething) f.message += "; nothing could be read from it";
  Trouble(f);
}

Store::~Store() {
  if (hasUnsaved() && !Flush(kCloseWaitMs))
    Debug::LogError("{} preference change(s) were not saved to {}: {}", unsaved_.size() + (clearAll_ ? 1 : 0),
                    path_.string(), reason_);
  CloseDb();
}

Failure Store::Exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Failure{} : Fail(rc);
}

Failure Store::Prepare(std::unique_ptr<Statement>& slot, const char* sql) {
  slot = std::make_unique<Statement>(db_, sql);
  return slot->rc() == SQLITE_OK ? Failure{} : Fail(slot->rc());
}

Failure Store::QuickCheck() {
  Statement check(db_, "PRAGMA quick_check");
  if (check.rc() != SQLITE_OK) return Fail(check.rc());
  const int rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return Fail(rc);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  std::string_view result = text ? text : "";
  if (result == "ok") return {};
  // The report can run to a line per page; its first lines say enough.
  std::string report(result.substr(0, 200));
  std::replace(report.begin(), report.end(), '\n', ' ');
  return {SQLITE_CORRUPT, "quick_check: " + report};
}

Failure Store::Connect(Access access, int waitMs) {
  const std::string name = access == Access::Snapshot ? ImmutableUri(path_) : path_.string();
  const int flags = access == Access::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                    : access == Access::Read ? SQLITE_OPEN_READONLY
                                             : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  if (int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr); rc != SQLITE_OK) return Fail(rc);
  sqlite3_busy_timeout(db_, waitMs);
  if (access == Access::Write) {
    // SQLite quietly opens a file it may not write read-only.
    if (sqlite3_db_readonly(db_, "main") == 1) return {SQLITE_READONLY, "the file is read-only"};
    if (Failure f = QuickCheck()) return f;
    // Whatever holds the table's name already is tried before the first write, so that a
    // schema not ours fails to prepare and is left exactly as it was found.
    Statement named(db_, "SELECT 1 FROM sqlite_master WHERE name = 'prefs'");
    if (named.rc() != SQLITE_OK) return Fail(named.rc());
    const int found = sqlite3_step(named.get());
    sqlite3_reset(named.get());  // ends its read, so the journal mode can change
    if (found != SQLITE_ROW && found != SQLITE_DONE) return Fail(found);
    if (found == SQLITE_ROW)
      if (Failure f = PrepareWrites()) return f;
    if (Failure f = Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL")) return f;
    if (found == SQLITE_DONE) {
      if (Failure f = Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")) return f;
      if (Failure f = PrepareWrites()) return f;
    }
  }
  return Prepare(selectAll_, "SELECT key, type, value FROM prefs");
}

Failure Store::PrepareWrites() {
  if (Failure f = Prepare(upsert_, "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                                   "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"))
    return f;
  if (Failure f = Prepare(delete_, "DELETE FROM prefs WHERE key = ?1")) return f;
  if (Failure f = Prepare(deleteAll_, "DELETE FROM prefs")) return f;
  if (Failure f = Prepare(begin_, "BEGIN IMMEDIATE")) return f;
  if (Failure f = Prepare(commit_, "COMMIT")) return f;
  return Prepare(rollback_, "ROLLBACK");
}

Failure Store::LoadAll() {
  Use u{selectAll_->get()};
  int rc;
  while ((rc = sqlite3_step(u.s)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(u.s, 0));
    if (!k) continue;
    std::string key(k, sqlite3_column_bytes(u.s, 0));
    Value v;
    v.type = sqlite3_column_int(u.s, 1);
    if (v.type == kInt) {
      // SQLite saturates a real at the int64 range; the rest is ours to bound. The column's
      // type is asked first: a conversion would change what it says.
      const bool real = sqlite3_column_type(u.s, 2) == SQLITE_FLOAT;
      const int64_t wide = sqlite3_column_int64(u.s, 2);
      v.i = std::clamp<int64_t>(wide, INT_MIN, INT_MAX);
      if (v.i != wide) {
        Debug::LogWarning("Preference {} holds {}, outside the int range; read as {}", key,
                          real ? fmt::format("{}", sqlite3_column_double(u.s, 2)) : fmt::format("{}", wide), v.i);
      }
    } else if (v.type == kFloat) {
      v.f = sqlite3_column_double(u.s, 2);
      if (v.f > FLT_MAX || v.f < -FLT_MAX) {
        const double clamped = std::clamp<double>(v.f, -FLT_MAX, FLT_MAX);
        Debug::LogWarning("Preference {} holds {}, outside the float range; read as {}", key, v.f, clamped);
        v.f = clamped;
      }
    } else if (v.type == kString) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(u.s, 2));
      if (t) v.s.assign(t, sqlite3_column_bytes(u.s, 2));
    }
    values_[std::move(key)] = std::move(v);
  }
  return rc == SQLITE_DONE ? Failure{} : Fail(rc);
}

Failure Store::WriteUnsaved() {
  auto step = [&](sqlite3_stmt* s) {
    Use u{s};
    const int rc = sqlite3_step(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? Failure{} : Fail(rc);
  };
  Failure f = step(begin_->get());
  if (!f && clearAll_) f = step(deleteAll_->get());
  for (auto it = unsaved_.begin(); !f && it != unsaved_.end(); ++it) {
    const std::string& key = it->first;
    sqlite3_stmt* s = it->second ? upsert_->get() : delete_->get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const std::optional<Value>& v = it->second) {
      sqlite3_bind_int(s, 2, v->type);
      if (v->type == kInt) sqlite3_bind_int64(s, 3, v->i);
      else if (v->type == kFloat) sqlite3_bind_double(s, 3, v->f);
      else sqlite3_bind_text(s, 3, v->s.data(), static_cast<int>(v->s.size()), SQLITE_STATIC);
    }
    f = step(s);
  }
  if (!f) f = step(commit_->get());
  if (f && !sqlite3_get_autocommit(db_)) step(rollback_->get());
  return f;
}

bool Store::Flush(int waitMs) {
  if (!hasUnsaved()) return true;
  if (!mayWrite_) return false;
  if (!db_) {
    if (Failure f = Connect(Access::Write, waitMs)) {
      CloseDb();
      Trouble(f);
      return false;
    }
  }
  sqlite3_busy_timeout(db_, waitMs);
  if (Failure f = WriteUnsaved()) {
    Trouble(f);
    return false;
  }
  unsaved_.clear();
  clearAll_ = false;
  if (troubled_) {
    troubled_ = false;
    Debug::Log("Preferences are saved again to {}", path_.string());
  }
  return true;
}

void Store::Trouble(const Failure& f) {
  troubled_ = true;
  reason_ = f.message;
  nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
  if (!warned_) {
    warned_ = true;
    toastDue_ = true;
    Debug::LogError("{}: {}: {}{}", Prefs::kCannotSaveMessage, path_.string(), f.message,
                    mayWrite_ ? "; changes are kept and tried again" : "; the file is left as it is");
  }
  ScheduleRetries();
}

// The retries run at the end of each frame. The engine's list of subsystems may be in use
// right now (a write from a contact callback), so the retrier joins it through Post.
void Store::ScheduleRetries() {
  Engine* e = Engine::Current();
  if (!e || e->GetSystem<PrefsRetry>()) return;
  Engine::Post([] {
    if (Engine* now = Engine::Current(); now && !now->GetSystem<PrefsRetry>())
      now->AddSystem(std::make_unique<PrefsRetry>());
  });
}

void Store::OnFrame() {
  if (toastDue_) {
    toastDue_ = false;
    Toast::ShowMessage(Prefs::kCannotSaveMessage);
  }
  if (!hasUnsaved() || !mayWrite_ || batchDepth_ > 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextRetry_) return;
  nextRetry_ = now + kRetryInterval;
  Flush(kRetryWaitMs);
}

void Store::CloseDb(bool keepWal) {
  for (auto* s : {&selectAll_, &upsert_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_}) s->reset();
  if (!db_) return;
  // A damaged file is kept as it was found, its write-ahead log beside it.
  if (keepWal) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Keeps the damaged file for inspection: prefs.db becomes prefs.db.damaged-<time>, and its
// -wal and -shm files follow under the names SQLite looks for, so it still opens on its own.
// The log goes first: a crash half-way leaves the main file in place, to be found again.
bool Store::MoveAside() {
  namespace fs = std::filesystem;
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
  auto named = [&](const std::string& base, const char* suffix) {
    fs::path p = path_;
    p += base + suffix;
    return p;
  };
  std::string base = ".damaged-" + std::to_string(stamp);
  std::error_code ec;
  for (int n = 2; fs::exists(named(base, ""), ec) || fs::exists(named(base, "-wal"), ec); ++n)
    base = ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
  for (const char* suffix : {"-wal", "-shm", ""}) {
    fs::path from = path_;
    from += suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, named(base, suffix), ec);
    if (ec) {
      Debug::LogError("Cannot move damaged preferences {} aside: {}", from.string(), ec.message());
      return false;
    }
  }
  Debug::LogError("Damaged preferences moved aside to {}", named(base, "").string());
  return true;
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

}  // namespace

void Prefs::SetInt(std::string_view key, int value) { Open().Set(key, Value{kInt, value, 0, {}}); }
int Prefs::GetInt(std::string_view key, int defaultValue) {
  const Value* v = Open().Find(key);
  return v && v->type == kInt ? static_cast<int>(v->i) : defaultValue;
}
void Prefs::SetFloat(std::string_view key, float value) { Open().Set(key, Value{kFloat, 0, value, {}}); }
float Prefs::GetFloat(std::string_view key, float defaultValue) {
  const Value* v = Open().Find(key);
  return v && v->type == kFloat ? static_cast<float>(v->f) : defaultValue;
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  Open().Set(key, Value{kString, 0, 0, std::string(value)});
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const Value* v = Open().Find(key);
  return v && v->type == kString ? v->s : std::string(defaultValue);
}
bool Prefs::HasKey(std::string_view key) { return Open().Find(key) != nullptr; }
void Prefs::DeleteKey(std::string_view key) { Open().Delete(key); }
void Prefs::DeleteAll() { Open().DeleteAll(); }
bool Prefs::HasUnsavedChanges() { return Current() && Current()->hasUnsaved(); }
void Prefs::Close() { Current().reset(); }

Prefs::Batch::Batch() { Open().BeginBatch(); }
Prefs::Batch::~Batch() { Open().EndBatch(); }

}  // namespace engine
