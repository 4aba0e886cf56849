#!/usr/bin/env bash
# Builds Qt for 64-bit Windows, once, from Debian's own qt6-base source package of the host Qt's
# version, with mingw-w64 and the host's Qt tools, into
#   ${XDG_CACHE_HOME:-~/.cache}/qevxml-request/qt6-windows-<key>/
# where the key follows the qt6-base version, the compiler and the configure options. A build is
# taken as done only when the marker file .complete is there; a cut-off build is started again.
#   scripts/build-windows-qt.sh            builds it when needed, then prints its folder
#   scripts/build-windows-qt.sh --prefix   prints the folder only (it may not be built yet)
# The system's apt files are left as they are: the source comes through a private sources list.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
triple=x86_64-w64-mingw32
compiler="$triple-g++-posix"

say() { echo "build-windows-qt: $*" >&2; }
die() {
    say "$*"
    exit 1
}

# The host's tools build Qt's generated sources, so the Windows Qt must be of the same version.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) ||
    die "qt6-base-dev-tools is not installed (scripts/install-deps.sh windows installs it)"
upstream=${qt_version#*:}
upstream=${upstream%%+*}
upstream=${upstream%%-*}
command -v "$compiler" >/dev/null || die "$compiler is missing (scripts/install-deps.sh windows)"
compiler_version="$("$compiler" --version | head -n 1) $(dpkg-query -W -f='${Version}' \
    g++-mingw-w64-x86-64-posix 2>/dev/null || true)"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)

# What the program needs and nothing more: Core, Gui, Widgets, Network (Schannel, Windows' own
# TLS, so no OpenSSL DLLs to ship), Test; the windows and offscreen platform plugins and the
# Windows (Vista) style come with Gui and Widgets. Debian's source lacks src/3rdparty/wintab,
# hence no tablet events; INPUT_opengl=no, since FEATURE_opengl=OFF alone keeps dynamic OpenGL.
# The DirectWrite 3 font database (not Qt's default engine) does not link with mingw-w64 in 6.4.
# From 6.8 the font database needs DirectWrite (it does not compile without) and defines its
# DirectWrite font loader only with Direct2D as well; the font engine stays GDI without
# DirectWrite 3, as in 6.4.
direct2d=OFF
if dpkg --compare-versions "$qt_version" ge 6.8~; then
    direct2d=ON
fi
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_gui=ON
    -DFEATURE_widgets=ON
    -DFEATURE_network=ON
    -DFEATURE_testlib=ON
    -DFEATURE_style_windowsvista=ON
    -DFEATURE_schannel=ON
    -DFEATURE_openssl=OFF
    -DINPUT_openssl=no
    -DFEATURE_opengl=OFF
    -DINPUT_opengl=no
    -DFEATURE_vulkan=OFF
    "-DFEATURE_direct2d=$direct2d"
    -DFEATURE_directwrite3=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF
)

key_text=$(printf '%s\n' "$qt_version" "$compiler_version" "${options[@]}" && cat "$toolchain")
key="$upstream-$(sha256sum <<<"$key_text" | cut -c 1-12)"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/qevxml-request"
prefix="$cache_root/qt6-windows-$key"

if [[ "${1:-}" == --prefix ]]; then
    echo "$prefix"
    exit 0
fi
[[ -f "$prefix/.complete" ]] && {
    echo "$prefix"
    exit 0
}

mkdir -p "$cache_root"
# Two builds at once (two worktrees, two make runs) would spoil each other: the second waits.
exec 9>"$prefix.lock"
if ! flock -n 9; then
    say "another build of $prefix is running; waiting for it"
    flock 9
fi
[[ -f "$prefix/.complete" ]] && {
    echo "$prefix"
    exit 0
}

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
log="$work/build.log"
say "building Qt $qt_version for Windows into $prefix (once; details in $log)"
started=$(date +%s)

# deb-src lines made from the system's own sources, in both of apt's formats.
apt_dir="$work/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$list" ]] || continue
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$list" >>"$apt_dir/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$sources" ]] || continue
    sed 's/^\(Types:.*[[:space:]]\)deb\([[:space:]]\|$\)/\1deb-src\2/' "$sources" |
        sed 's/^Types:[[:space:]]*deb\([[:space:]]\|$\)/Types: deb-src\1/' \
            >"$apt_dir/sources.list.d/$(basename "$sources")"
done
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
)
# A third-party source without deb-src lines fails its part of the update; what matters is
# whether Debian's qt6-base is found next.
apt-get "${apt_options[@]}" update >>"$log" 2>&1 || say "apt-get update reported errors (see $log)"
(cd "$work" && apt-get "${apt_options[@]}" source --download-only "qt6-base=$qt_version") \
    >>"$log" 2>&1 || die "qt6-base $qt_version's source was not found (see $log)"
(cd "$work" && dpkg-source -x ./qt6-base_*.dsc src) >>"$log" 2>&1 ||
    die "unpacking the qt6-base source failed (see $log)"

# Qt records the toolchain file's path; a copy in the cache outlives this worktree.
cp "$toolchain" "$prefix/mingw-w64-x86_64.cmake"
jobs=${QEVXML_JOBS:-$(nproc)}
{
    nice -n 10 cmake -G Ninja -S "$work/src" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
        "${options[@]}" &&
        nice -n 10 cmake --build "$work/build" --parallel "$jobs" &&
        nice -n 10 cmake --install "$work/build"
} >>"$log" 2>&1 || {
    tail -n 30 "$log" >&2
    die "the Qt build failed (see $log)"
}

rm -rf "$work/src" "$work/build" "$work/apt" "$work"/qt6-base_*
mv "$log" "$prefix/build.log"
rmdir "$work" 2>/dev/null || true
echo "$qt_version $compiler_version" >"$prefix/.complete"
say "Qt for Windows built in $(($(date +%s) - started)) s"
echo "$prefix"
