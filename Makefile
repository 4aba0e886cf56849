# Thin wrapper over CMake: `make run` and `make test` are all a newcomer needs.
.PHONY: all build run test test-sanitize package fuzz bench clean windows windows-test windows-package

# Warnings are errors for the tests in CI only, never for the program alone or its package.
# The value is passed on every configure so that a CI run leaves nothing behind in the cache
# for the next plain `make`.
WERROR := $(if $(filter-out 0 false,$(CI)),ON,OFF)
configure = cmake --preset $(1) -DQEVXML_WERROR=$(2)

all: build

# The program alone: no test package needed.
build:
	@scripts/install-deps.sh run
	$(call configure,default,OFF) -DBUILD_TESTING=OFF
	cmake --build --preset default --target qevxml-request

run: build
	build/bin/qevxml-request

test:
	@scripts/install-deps.sh test
	$(call configure,default,$(WERROR)) -DBUILD_TESTING=ON
	cmake --build --preset default
	ctest --preset default
	$(MAKE) test-sanitize

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (clang).
test-sanitize:
	@scripts/install-deps.sh test
	$(call configure,sanitize,$(WERROR))
	cmake --build --preset sanitize
	ctest --preset sanitize

# A Debian package of a hardened release build, the same bytes for the same commit:
# build-package/qevxml-request_<version>_<arch>.deb.
package:
	@scripts/install-deps.sh package
	scripts/build-package.sh

# Every libFuzzer target for FUZZ_SECONDS each, in parallel; findings go to fuzz/artifacts/.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh test
	$(call configure,fuzz,OFF)
	cmake --build --preset fuzz --target qevxml_fuzzers
	scripts/run-fuzzers.sh $(FUZZ_SECONDS)

# Benchmarks and their table of ratios (bench/README.md), medians of five repetitions, on the
# session's X server or a private Xvfb as well as offscreen;
# `make bench BENCH_ARGS="--benchmark_repetitions=9 --start-runs=60 --window-runs=9"` for more.
BENCH_ARGS ?= --benchmark_repetitions=5
bench:
	@scripts/install-deps.sh test
	$(call configure,default,OFF) -DBUILD_TESTING=ON
	cmake --build --preset default
	bench/run-bench.sh build/bin/qevxml-bench $(BENCH_ARGS)

# 64-bit Windows, cross-built with mingw-w64 against a Qt for Windows that install-deps builds
# once into ~/.cache/qevxml-request/ (scripts/build-windows-qt.sh): build-windows/bin/.
windows_configure = $(call configure,windows) \
	-DQEVXML_WINDOWS_QT="$$(scripts/build-windows-qt.sh --prefix)" -DQT_HOST_PATH=/usr \
	-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake

windows:
	@scripts/install-deps.sh windows
	$(windows_configure) -DBUILD_TESTING=OFF
	cmake --build --preset windows --target qevxml-request

# Every test that applies to Windows, cross-built and run under Wine on a private X server.
# Send's tests there post to the native test service, built in build/.
windows-test:
	@scripts/install-deps.sh windows
	$(call configure,default,$(WERROR)) -DBUILD_TESTING=ON
	cmake --build --preset default --target qevxml-test-service
	$(windows_configure) -DBUILD_TESTING=ON
	cmake --build --preset windows
	scripts/windows-test.sh

# build-windows/qevxml-request-<version>-windows-x64.zip and .exe (the installer), each then
# tested under Wine.
windows-package:
	@scripts/install-deps.sh windows
	$(windows_configure) -DBUILD_TESTING=OFF
	cmake --build --preset windows
	cd build-windows && cpack
	scripts/windows-package-test.sh

clean:
	rm -rf build build-sanitize build-fuzz build-package build-windows
