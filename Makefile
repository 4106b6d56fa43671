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

bench:
	@scripts/install-deps --bench
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/nimbrel_bench $(ARGS)

clean:
	rm -rf build
