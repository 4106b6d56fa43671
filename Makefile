# The two commands of the README, and the benchmarks. Each one installs what the build needs
# first (a no-op when it is there), then configures and builds incrementally.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run test bench deps build-release build-test clean

deps:
	@scripts/install-deps

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build-release
	./build/release/app/nimbrel $(ARGS)

build-test: deps
	cmake --preset test >/dev/null
	cmake --build --preset test -j $(JOBS)

test: build-test
	ctest --preset test -j $(JOBS)

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/nimbrel_bench $(ARGS)

clean:
	rm -rf build
