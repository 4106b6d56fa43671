// The preference store on the game thread: a write to a free store (one transaction, to
// disk), a write and a frame while another process's lock keeps the file from taking
// changes (neither may wait the lock out), and a read (from memory).

#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"

namespace {

namespace fs = std::filesystem;

// A data folder of its own for one benchmark.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("nimbrel-prefs-bench-" + std::to_string(getpid()));
  Folder() {
    fs::create_directories(path);
    engine::Application::SetDataFolder(path);
  }
  ~Folder() {
    engine::Prefs::Close();
    fs::remove_all(path);
  }
};

// Another connection holding the store's write lock, as another process would.
struct Lock {
  sqlite3* db = nullptr;
  explicit Lock(const fs::path& file) {
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~Lock() { sqlite3_close_v2(db); }
};

void BM_PrefsSetInt(benchmark::State& state) {
  Folder folder;
  int i = 0;
  for (auto _ : state) engine::Prefs::SetInt("Coins", ++i);
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsSetIntWhileLocked(benchmark::State& state) {
  Folder folder;
  engine::Prefs::SetInt("Coins", 1);
  Lock lock(folder.path / engine::Prefs::kFileName);
  int i = 0;
  for (auto _ : state) engine::Prefs::SetInt("Coins", ++i);
  state.counters["unsaved"] = engine::Prefs::HasUnsavedChanges();
}
BENCHMARK(BM_PrefsSetIntWhileLocked);

// A frame of an empty engine with a change waiting: every quarter of a second one frame
// tries the store again, and finds it still locked.
void BM_FrameWithAChangeWaitingForALockedStore(benchmark::State& state) {
  Folder folder;
  engine::Prefs::SetInt("Coins", 1);
  Lock lock(folder.path / engine::Prefs::kFileName);
  engine::Engine e;
  engine::Prefs::SetInt("Coins", 2);
  for (auto _ : state) e.RunFrame(1.0f / 60.0f);
  state.counters["unsaved"] = engine::Prefs::HasUnsavedChanges();
}
BENCHMARK(BM_FrameWithAChangeWaitingForALockedStore)->MinTime(1.0);

void BM_PrefsGetInt(benchmark::State& state) {
  Folder folder;
  engine::Prefs::SetInt("Coins", 250);
  for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::GetInt("Coins"));
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
