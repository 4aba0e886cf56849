#!/usr/bin/env bash
# Installs, on Debian or Ubuntu, the packages that are missing for one purpose and nothing else:
#   scripts/install-deps.sh run       build and run the program
#   scripts/install-deps.sh package   the above, plus what `make package` needs
#   scripts/install-deps.sh test      the above, plus every test tool
#   scripts/install-deps.sh windows   the Windows build, its tests under Wine and its packages;
#                                     then builds Qt for Windows once (scripts/build-windows-qt.sh)
# Does nothing when everything is present. apt's output goes to build/install-deps.log.
set -euo pipefail

# Building and running the program. qt6-base-dev brings the X11 platform plugin; qt6-wayland
# the Wayland one, without which a Wayland-only session has no display for the window.
run_packages=(
    g++
    cmake
    ninja-build
    qt6-base-dev
    qt6-wayland
    fonts-liberation
    # the system certificate store that Send checks the service against
    ca-certificates
)

# Building the Debian package: dpkg-shlibdeps computes its dependencies, file finds its binaries.
package_packages=(
    dpkg-dev
    file
)

# The tests. The sanitizer runtime is added below, for the version of clang this release installs.
test_packages=(
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    clang
    # llvm-symbolizer, so that the sanitizers' reports (and their suppressions) name functions
    llvm
    chromium
    nodejs
    npm
    desktop-file-utils
    appstream
    # the test certificate authority of the send tests, made at build time
    openssl
    # the yardstick of the send benchmark
    curl
    lintian
    # the window on an X server and on a Wayland compositor of its own, and its icons
    xvfb
    xauth
    x11-utils
    weston
    imagemagick
    # the window read over the accessibility bus: a private session bus, AT-SPI, a reader
    dbus-daemon
    at-spi2-core
    python3-pyatspi
)

# The Windows build: mingw-w64 (posix threads), the host's Qt tools and the source tools that
# build Qt for Windows from Debian's qt6-base source, GoogleTest's source for the tests, Wine
# and a private X server to run them, NSIS and zip for the packages, and the X tools that find
# and drive the packaged program's window.
windows_packages=(
    cmake
    ninja-build
    g++-mingw-w64-x86-64-posix
    binutils-mingw-w64-x86-64
    qt6-base-dev
    qt6-base-dev-tools
    dpkg-dev
    xz-utils
    googletest
    wine
    wine64
    xvfb
    xauth
    fonts-liberation
    nsis
    zip
    unzip
    x11-utils
    xdotool
    # the native test service that Send's tests under Wine post to
    g++
    libgtest-dev
    openssl
)

purpose=${1:-run}
case "$purpose" in
    run) wanted=("${run_packages[@]}") ;;
    package) wanted=("${run_packages[@]}" "${package_packages[@]}") ;;
    test) wanted=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
    windows) wanted=("${windows_packages[@]}") ;;
    *)
        echo "usage: $0 run|package|test|windows" >&2
        exit 2
        ;;
esac

why_run="to build and run the program"
why_package="to build and run the program and to build its Debian package"
why_test="to build the program and its tests and to run every test"
why_windows="to build the program for Windows, test it under Wine and make its packages"
why_var="why_$purpose"

log_dir="$(cd "$(dirname "$0")/.." && pwd)/build"
log="$log_dir/install-deps.log"

say() { echo "install-deps: $*"; }

is_installed() {
    # Builds of nodejs from outside Debian bring their own npm.
    if [[ "$1" == npm ]] && command -v npm >/dev/null 2>&1; then
        return 0
    fi
    [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" == "install ok installed" ]]
}

# The clang that the release's `clang` package depends on (clang-14, clang-19, ...), from the
# installed package or else from the package lists; empty when neither knows.
clang_major() {
    local depends
    if is_installed clang; then
        depends=$(dpkg-query -W -f='${Depends}' clang)
    else
        depends=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: //p')
    fi
    grep -o 'clang-[0-9][0-9]*' <<<"$depends" | head -n 1 | cut -d- -f2
}

sanitizer_runtime() {
    local major
    major=$(clang_major)
    if [[ -n "$major" ]]; then
        echo "libclang-rt-$major-dev"
    fi
}

missing_packages() {
    local package
    for package in "${wanted[@]}"; do
        is_installed "$package" || echo "$package"
    done
    if [[ "$purpose" == test ]]; then
        local runtime
        runtime=$(sanitizer_runtime)
        if [[ -z "$runtime" ]] || ! is_installed "$runtime"; then
            echo "${runtime:-clang-sanitizer-runtime}"
        fi
    fi
}

# Qt for Windows, built once into the cache, after the packages it needs.
windows_qt() {
    if [[ "$purpose" == windows ]]; then
        "$(dirname "$0")/build-windows-qt.sh" >/dev/null
    fi
}

mapfile -t missing < <(missing_packages)
if ((${#missing[@]} == 0)); then
    windows_qt
    exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
    echo "install-deps: missing, and apt-get is not available: ${missing[*]}" >&2
    exit 1
fi

sudo=()
if ((EUID != 0)); then
    sudo=(sudo)
fi

say "installing ${missing[*]}"
say "(${!why_var}; with apt-get${sudo:+ through sudo}, details in $log)"
mkdir -p "$log_dir"
: >"$log"

# sudo asks for a password only where the commands it runs need one, and only on a terminal:
# without one (a script, a CI job) it would fail half-way through.
has_terminal() { { : </dev/tty; } 2>/dev/null; }
if ((${#sudo[@]})) && ! sudo -n true 2>/dev/null; then
    if ! has_terminal; then
        echo "install-deps: sudo needs your password to install packages, and there is no" \
            "terminal to ask for it on. Run this from a terminal, or install them first:" \
            "sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    say "sudo asks for your password to run apt-get"
    sudo true || {
        echo "install-deps: sudo did not accept the password; nothing was installed" >&2
        exit 1
    }
fi

fail() {
    grep '^E: ' "$log" | tail -n 3 >&2 || true
    echo "install-deps: $1 failed; apt's output is in $log" >&2
    exit 1
}

apt_install() {
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "$@" >>"$log" 2>&1
}

say "updating the package lists"
"${sudo[@]}" apt-get update >>"$log" 2>&1 || fail "apt-get update"

# Only now do the lists surely know which clang this release installs.
packages=()
for package in "${missing[@]}"; do
    [[ "$package" == "clang-sanitizer-runtime" ]] || packages+=("$package")
done
if [[ "$purpose" == test ]]; then
    runtime=$(sanitizer_runtime)
    [[ -n "$runtime" ]] || fail "finding the version of clang"
    is_installed "$runtime" || packages+=("$runtime")
fi
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

say "installing them and what they depend on"
apt_install "${packages[@]}" || fail "apt-get install"
say "done"
windows_qt
