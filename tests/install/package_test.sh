#!/usr/bin/env bash
# The Debian package: its dependencies come from the binary, and its program, unpacked with
# dpkg-deb -x, answers --version, runs on the offscreen platform and shows its window on an X
# server: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    fail "cpack"
}
debs=("$work"/out/*.deb)
((${#debs[@]} == 1)) || fail "cpack made ${#debs[@]} packages"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# From dpkg-shlibdeps, which reads the binary: the package names no library by hand. A release
# may have renamed a library for its 64-bit time_t (libqt6core6t64).
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    grep -qxF -e "$package" -e "${package}t64" <<<"$names" || fail "Depends lacks $package"
done

dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/qevxml-request
[[ $("$program" --version) == "qevxml-request $version" ]] || fail "--version of the unpacked program"

# Still running after a few seconds, with its window built and its event loop turning.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 "$program" >"$work/offscreen.log" 2>&1 || status=$?
((status == 124)) || {
    cat "$work/offscreen.log"
    fail "on the offscreen platform the program ended with status $status before it was stopped"
}

# The window itself, mapped on an X server: found by the class the program gives it.
cat >"$work/window.sh" <<'SCRIPT'
"$1" & pid=$!
for _ in $(seq 100); do
    for id in $(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) .*("qevxml-request" .*/\1/p'); do
        if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
            xwininfo -id "$id" | sed -n 's/^xwininfo: //p'
            kill "$pid"
            exit 0
        fi
    done
    sleep 0.1
done
kill "$pid"
exit 1
SCRIPT
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM xvfb-run -a bash "$work/window.sh" "$program" ||
    fail "the unpacked program showed no window on the X server"
echo "unpacked program: version, offscreen run and window all as expected"
