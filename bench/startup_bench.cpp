// Start-up as the player meets it: the game's own program launched as a whole process on
// level 7, timed from just before the launch to the line it prints when its first frame
// is done (the Time column, a mean; first_frame_median_ms), and to its exit
// (whole_median_ms). BM_StartupHeadless runs it headless; BM_StartupWindow in a window with
// the renderer the game picks (BM_StartupWindowGpu forces the GPU one, which on a software
// OpenGL is the slower start), the frame done once it is presented, which needs a display (`make bench` runs it under
// xvfb-run; without one it skips).
// NIMBREL_STARTUP_PROGRAM=path times that build of the program instead, to compare two.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void Startup(benchmark::State& state, bool window, const char* renderer = "auto") {
  if (window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  const std::filesystem::path data = std::filesystem::temp_directory_path() / ("nimbrel_startup_" + std::to_string(getpid()));
  const char* other = std::getenv("NIMBREL_STARTUP_PROGRAM");
  std::vector<std::string> args = {other && *other ? other : NIMBREL_APP_PATH, "--level", "7", "--frames", "1", "--verbose",
                                   "--data-dir", data.string()};
  if (!window) args.emplace_back("--headless");
  else args.insert(args.end(), {"--renderer", renderer});
  std::vector<double> firsts, wholes;
  for (auto _ : state) {
    const Launch l = Run(args);
    if (l.firstFrameMs < 0 || !WIFEXITED(l.status) || WEXITSTATUS(l.status) != 0) {
      state.SkipWithError("the program did not show its first frame");
      break;
    }
    state.SetIterationTime(l.firstFrameMs / 1000.0);
    firsts.push_back(l.firstFrameMs);
    wholes.push_back(l.wholeMs);
  }
  // A shared machine's launches vary widely: the medians are the figures to quote.
  if (!firsts.empty()) {
    state.counters["first_frame_median_ms"] = Median(firsts);
    state.counters["whole_median_ms"] = Median(wholes);
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}

void BM_StartupHeadless(benchmark::State& state) { Startup(state, false); }
void BM_StartupWindow(benchmark::State& state) { Startup(state, true); }
void BM_StartupWindowGpu(benchmark::State& state) { Startup(state, true, "gpu"); }

}  // namespace

BENCHMARK(BM_StartupHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartupWindowGpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
