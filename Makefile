# Thin wrapper over CMake: `make run` and `make test` are all a newcomer needs.
.PHONY: all build deps run test clean test-sanitize fuzz

CMAKE_FLAGS :=
ifneq ($(CI),)
CMAKE_FLAGS += -DQEVXML_WERROR=ON
endif

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset default $(CMAKE_FLAGS)
	cmake --build --preset default

run: build
	build/bin/qevxml-request

test: build
	ctest --preset default
	$(MAKE) test-sanitize

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (clang).
test-sanitize: deps
	cmake --preset sanitize $(CMAKE_FLAGS)
	cmake --build --preset sanitize
	ctest --preset sanitize

# Every libFuzzer target for FUZZ_SECONDS each, in parallel; findings go to fuzz/artifacts/.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz $(CMAKE_FLAGS)
	cmake --build --preset fuzz --target qevxml_fuzzers
	scripts/run-fuzzers.sh $(FUZZ_SECONDS)

# Benchmarks and their table of ratios, from the median of five repetitions of each benchmark;
# `make bench BENCH_ARGS="--benchmark_repetitions=9 --start-runs=60"` for more runs.
BENCH_ARGS ?= --benchmark_repetitions=5
.PHONY: bench
bench: build
	QT_QPA_PLATFORM=offscreen build/bin/qevxml-bench $(BENCH_ARGS)

clean:
	rm -rf build build-sanitize build-fuzz
