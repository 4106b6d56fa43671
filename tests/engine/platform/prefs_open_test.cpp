// Opening the store as the player's machine may hand it over: locked by another process,
// in a read-only folder, read-only itself, with a schema that is not ours, or damaged. Each
// case runs in a child process (as an unprivileged user when the tests run as root, so that
// permissions hold) against a real file, with real locks held by a third process.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/headless.h"
#include "engine/platform/prefs.h"
#include "engine/ui/toast.h"
#include "tests/support/child_process.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/sqlite_file.h"

using namespace engine;
using nimbrel::testing::Child;
using nimbrel::testing::TempDir;
namespace fs = std::filesystem;

namespace {

using Raw = nimbrel::testing::SqliteFile;

constexpr const char* kOurTable = Raw::kPrefsTable;
constexpr const char* kStoredCoins = "SELECT value FROM prefs WHERE key = 'Coins'";

// A store of ours holding 250 coins, as the game leaves it (or in the older rollback mode).
void OurStore(const fs::path& file, bool wal) {
  Raw db(file);
  db.Exec(wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE");
  db.Exec(std::string(kOurTable) + "; INSERT INTO prefs VALUES ('Coins', 0, 250), ('LevelsSolved', 2, '1;2;3')");
}

// A store whose checkpointed pages are damaged (quick_check fails) and whose last change,
// 255 coins, is still only in its write-ahead log.
void DamagedStoreWithLog(const fs::path& file) {
  int junkRoot = 0, pageSize = 0;
  {
    Raw db(file);
    db.Exec("PRAGMA journal_mode=WAL");
    db.Exec(std::string(kOurTable) + "; INSERT INTO prefs VALUES ('Coins', 0, 250)");
    db.Exec("CREATE TABLE junk (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
            "INSERT INTO junk SELECT randomblob(500) FROM n");
    junkRoot = static_cast<int>(db.Int("SELECT rootpage FROM sqlite_master WHERE name = 'junk'").value_or(0));
    pageSize = static_cast<int>(db.Int("PRAGMA page_size").value_or(4096));
    db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(junkRoot - 1) * pageSize);
    f.put('\x7f');  // not a page type
  }
  Raw db(file);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  db.Exec("UPDATE prefs SET value = 255 WHERE key = 'Coins'");
}

// Another process that takes the file with `sql` and keeps it until released.
Child HoldFile(const fs::path& file, std::string sql) {
  Child c = Child::Start([&](int fd) {
    Raw db(file);
    if (!db.Exec(sql)) return 1;
    nimbrel::testing::Report(fd, 1);
    Child::AwaitRelease();
    return 0;
  });
  c.Read();
  return c;
}

std::vector<fs::path> MovedAside(const fs::path& folder) {
  std::vector<fs::path> found;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with("prefs.db.damaged-") &&
        !e.path().filename().string().ends_with("-wal") && !e.path().filename().string().ends_with("-shm"))
      found.push_back(e.path());
  return found;
}

struct Case {
  const char* name;
  std::function<void(const fs::path& file)> make;
  std::string holdWith;  // SQL another process keeps running with, or empty
  bool readOnlyFolder = false, readOnlyFile = false;
  bool damaged = false;  // moved aside, a fresh store used
  int coinsRead = 0;     // what the game reads first
  // Once the lock or the permission is gone, the game's change reaches the file.
  bool savedLater = false;
  std::string checkSql = kStoredCoins;  // what another program then reads from the file...
  int checkValue = 0;                   // ...and should find
};

std::string RunCase(const Case& c, const fs::path& folder) {
  std::string problems;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) problems += std::string(c.name) + ": " + what + "\n";
  };
  const fs::path file = folder / Prefs::kFileName;
  c.make(file);
  auto bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string found = bytes();
  std::optional<Child> holder;
  if (!c.holdWith.empty()) holder.emplace(HoldFile(file, c.holdWith));
  if (c.readOnlyFolder) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
  if (c.readOnlyFile) fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
  {
    Application::SetDataFolder(folder);
    Engine engine;
    HeadlessDriver driver(engine);
    LogCapture log;
    expect(Prefs::GetInt("Coins", -1) == c.coinsRead, "read " + std::to_string(Prefs::GetInt("Coins", -1)));
    Prefs::SetInt("Coins", 260);
    Prefs::SetInt("Coins", 261);
    expect(Prefs::GetInt("Coins", -1) == 261, "its own change reads back");
    driver.RunFrames(2);
    int said = 0;
    for (auto& line : log.lines())
      said += line.level == LogLevel::Error && line.text.find(Prefs::kCannotSaveMessage) != std::string::npos;
    if (c.damaged) {
      expect(said == 0, "a fresh store saves");
      expect(!Prefs::HasUnsavedChanges(), "the change is in the fresh store");
      expect(MovedAside(folder).size() == 1, "one file moved aside");
    } else {
      expect(said == 1, "told once in the log, not " + std::to_string(said) + " times");
      Toast* toast = Toast::instance();
      expect(toast && toast->currentMessage() == Prefs::kCannotSaveMessage, "told in a toast");
      expect(Prefs::HasUnsavedChanges(), "the change waits");
      expect(fs::exists(file) && MovedAside(folder).empty(), "the file stays where it is");
    }
    if (holder) {
      holder->Release();
      holder->Wait();
    }
    if (c.readOnlyFolder) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    if (c.readOnlyFile) fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    // Retries come every quarter of a second: a store that cannot take the change is given
    // a few of them.
    const bool saves = c.savedLater || c.damaged;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(saves ? 3000 : 800);
    while ((!saves || Prefs::HasUnsavedChanges()) && std::chrono::steady_clock::now() < until) {
      driver.RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    expect(Prefs::HasUnsavedChanges() == !saves, "saved later as expected");
    Prefs::Close();
  }
  {
    Raw db(file, SQLITE_OPEN_READONLY);
    const auto found = db.Int(c.checkSql);
    expect(found == c.checkValue, "the file holds " + (found ? std::to_string(*found) : std::string("nothing")));
  }
  if (!c.savedLater && !c.damaged) expect(bytes() == found, "a file the game cannot write into is left as it was");
  if (c.damaged) {
    auto aside = MovedAside(folder);
    if (!aside.empty()) {
      // On its own, with the log that followed it: the last change is there.
      Raw db(aside[0], SQLITE_OPEN_READONLY);
      expect(db.Int(kStoredCoins) == 255, "the moved-aside file opens on its own with its log");
    }
  }
  expect(nimbrel::testing::NoLeaks(), "no leaks");
  return problems;
}

TEST(PrefsOpenTest, BusyReadOnlyOrForeignStoresStayInPlaceAndOnlyDamageIsMovedAside) {
  const Case cases[] = {
      {"locked rollback", [](auto& f) { OurStore(f, false); }, "BEGIN EXCLUSIVE", false, false, false, 250, true,
       kStoredCoins, 261},
      {"locked WAL-exclusive", [](auto& f) { OurStore(f, true); },
       "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('Other', 0, 7); COMMIT", false, false,
       false, 250, true, kStoredCoins, 261},
      {"read-only folder", [](auto& f) { OurStore(f, true); }, "", true, false, false, 250, true, kStoredCoins, 261},
      {"read-only file", [](auto& f) { OurStore(f, true); }, "", false, true, false, 250, true, kStoredCoins, 261},
      {"foreign schema",
       [](auto& f) { Raw(f).Exec("CREATE TABLE prefs (name TEXT PRIMARY KEY, data BLOB); INSERT INTO prefs VALUES ('Coins', 250)"); },
       "", false, false, false, -1, false, "SELECT data FROM prefs WHERE name = 'Coins'", 250},
      {"a view",
       [](auto& f) {
         Raw(f).Exec("CREATE TABLE store (key TEXT PRIMARY KEY, type INTEGER, value); "
                     "INSERT INTO store VALUES ('Coins', 0, 250); CREATE VIEW prefs AS SELECT * FROM store");
       },
       "", false, false, false, 250, false, "SELECT value FROM store WHERE key = 'Coins'", 250},
      {"a corrupt file", DamagedStoreWithLog, "", false, false, true, -1, true, kStoredCoins, 261},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path folder = dir.path() / "data";
    fs::create_directory(folder);
    EXPECT_EQ(nimbrel::testing::RunUnprivileged(folder.string(), [&] { return RunCase(c, folder); }), "");
  }
}

}  // namespace
