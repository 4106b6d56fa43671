# The two commands of the README, and the benchmarks. Each one installs what it needs first
# (a no-op when it is there), then configures and builds incrementally.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run test bench build-release build-test clean

# The game's build alone: no test libraries, no JDK. Its output goes to a log, shown when
# the build fails, so that `make run` prints what the game prints.
build-release:
	@scripts/install-deps
	@cmake --preset release >/dev/null
	@echo "Building the game (build/release/build.log)"
	@cmake --build --preset release -j $(JOBS) >build/release/build.log 2>&1 || \
		{ cat build/release/build.log; echo "The build failed; its log is build/release/build.log" >&2; exit 1; }

run: build-release
	@./build/release/app/nimbrel $(ARGS)

build-test:
	@scripts/install-deps --test
	cmake --preset test >/dev/null
	cmake --build --preset test -j $(JOBS)

test: build-test
	ctest --preset test -j $(JOBS)

# The window's benchmarks need a display: they run under xvfb-run, on Mesa's software GL
# held to one thread, and are skipped with one line when xvfb-run is not installed.
# ARGS (say --benchmark_filter=BM_LevelFrame) go to both runs.
WINDOW_BENCH := BM_LevelFrame/|BM_LevelFrameGpu|BM_RenderFrame/[12]/|BM_StartupWindow

bench:
	@scripts/install-deps --bench
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/nimbrel_bench --benchmark_filter='-$(WINDOW_BENCH)' $(ARGS)
	@if command -v xvfb-run >/dev/null 2>&1; then \
	  LP_NUM_THREADS=1 SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x1024x24' \
	    ./build/bench/bench/nimbrel_bench --benchmark_filter='$(WINDOW_BENCH)' $(ARGS); \
	else echo "bench: xvfb-run is not installed; the window benchmarks ($(WINDOW_BENCH)) are skipped"; fi

clean:
	rm -rf build
