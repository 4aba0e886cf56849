#!/usr/bin/env bash
# Builds the Debian package of this checkout: scripts/build-package.sh [BUILD_DIR [OUT_DIR]]
# (default build-package/, the package in it). A release build with the hardening flags that
# Debian builds its own packages with, and every time in the package taken from the last commit
# (SOURCE_DATE_EPOCH, unless already set), so that two builds of one commit are byte-identical.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build-package}
out=${2:-$build}

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) || {
        echo "build-package: not a git checkout: set SOURCE_DATE_EPOCH to the release's time" >&2
        exit 1
    }
fi
export SOURCE_DATE_EPOCH

# fortify, stack protector, relro and bind-now (hardening=+all), with the source folder's name
# kept out of the binary; the build type's -O3 comes after these flags and wins.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cd "$source_dir"
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)

# Warnings are never errors here: a newer compiler's new warning must not stop a release.
cmake --preset package -B "$build" -DQEVXML_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out"
