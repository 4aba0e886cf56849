#!/usr/bin/env bash
# Installs, on Debian or Ubuntu, exactly the packages that the build and the tests need and that
# are missing. Does nothing when everything is present.
set -euo pipefail

packages=(
    g++
    cmake
    ninja-build
    qt6-base-dev
    libgl-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    fonts-liberation
    chromium
    nodejs
    # the sanitizer build and the fuzz targets
    clang
    libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done

# Debian's own nodejs comes without npm; other builds of nodejs bring their own.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi

if ((${#missing[@]} == 0)); then
    exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
    echo "install-deps: these packages are missing and apt-get is not available: ${missing[*]}" >&2
    exit 1
fi

sudo=()
if ((EUID != 0)); then
    sudo=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
