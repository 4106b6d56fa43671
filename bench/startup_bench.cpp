// Start-up as the player meets it: the game's own program launched as a whole process on
// level 7, timed from just before the launch to the line it prints when its first frame
// is done (the Time column), and to its exit (whole_ms). BM_StartupHeadless runs it
// headless; BM_StartupWindow in a window, the frame done once it is presented, which needs
// a display (`make bench` runs it under xvfb-run; without one it skips).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kFirstFrameLine = "First frame done";

struct Launch {
  double firstFrameMs = -1;
  double wholeMs = -1;
  int status = -1;
};

// Runs the program with `args`, its stderr read for the first-frame line.
Launch Run(const std::vector<std::string>& args) {
  Launch out;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return out;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return out;
  }
  std::string seen;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    seen.append(buffer, static_cast<size_t>(n));
    if (out.firstFrameMs < 0 && seen.find(kFirstFrameLine) != std::string::npos)
      out.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  close(pipeFds[0]);
  waitpid(pid, &out.status, 0);
  out.wholeMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return out;
}

void Startup(benchmark::State& state, bool window) {
  if (window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("nimbrel_startup_" + std::to_string(getpid()));
  std::vector<std::string> args = {NIMBREL_APP_PATH, "--level", "7", "--frames", "1", "--verbose",
                                   "--data-dir", data.string()};
  if (!window) args.emplace_back("--headless");
  double whole = 0;
  for (auto _ : state) {
    const Launch l = Run(args);
    if (l.firstFrameMs < 0 || !WIFEXITED(l.status) || WEXITSTATUS(l.status) != 0) {
      state.SkipWithError("the program did not show its first frame");
      break;
    }
    state.SetIterationTime(l.firstFrameMs / 1000.0);
    whole += l.wholeMs;
  }
  if (state.iterations() > 0) state.counters["whole_ms"] = whole / static_cast<double>(state.iterations());
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}

void BM_StartupHeadless(benchmark::State& state) { Startup(state, false); }
void BM_StartupWindow(benchmark::State& state) { Startup(state, true); }

}  // namespace

BENCHMARK(BM_StartupHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
