#!/usr/bin/env bash
# The Debian package as `make package` builds it, under a umask of 077: lintian finds no error
# and no warning, the binary is hardened, a second build gives the same bytes, its dependencies
# come from the binary, and its program, unpacked with dpkg-deb -x, answers --version, runs on
# the offscreen platform and shows its window on an X server:
#   package_test.sh SOURCE_DIR PACKAGE_BUILD_DIR VERSION
set -euo pipefail
source_dir=$1
package_build=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

umask 077
build() {
    "$source_dir/scripts/build-package.sh" "$package_build" "$work/$1" >"$work/$1.log" 2>&1 || {
        tail -n 40 "$work/$1.log"
        fail "scripts/build-package.sh"
    }
    debs=("$work/$1"/*.deb)
    ((${#debs[@]} == 1)) || fail "the build made ${#debs[@]} packages"
}
build first
deb=${debs[0]}
# Warnings by the compile that printed them.
warned=$(awk '/^\[[0-9]+\/[0-9]+\] /{step=$0} /warning:/{print step}' "$work/first.log" | sort -u)
[[ -z $warned ]] || fail "the release build warns in: $warned"
# Every time in the package is the last commit's, so a later build gives the same bytes.
sleep 1.1
build second
cmp "$deb" "${debs[0]}" || fail "two builds of the same commit differ"

# Tags that lintian reports and this package keeps (none fails the test):
#   extra-license-file, duplicate-files: the licence is also installed under its own name, as
#     every install has it (share/doc/qevxml-request/LICENSE) beside Debian's copyright;
#   binary-has-unneeded-section: the .comment section of the compiler's name, from cpack's strip.
status=0
# Newer lintian runs appstreamcli itself, which fails on url-homepage-missing alone (the program
# has no home page; install_test allows exactly that warning). Older lintian has no such tag.
suppress=()
if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
    suppress=(--suppress-tags appstream-metadata-validation-failed)
fi
lintian --fail-on error,warning --display-info --pedantic "${suppress[@]}" "$deb" \
    >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
((status == 0)) || fail "lintian"
grep -q 'hardening-' "$work/lintian.log" && fail "lintian finds hardening missing"

# Hardening as Debian builds its own packages: fortify, stack protector, relro, bind-now.
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/qevxml-request
grep -q 'FLAGS.*BIND_NOW' <<<"$(readelf -d "$program")" || fail "not linked with -z now"
grep -q 'GNU_RELRO' <<<"$(readelf -lW "$program")" || fail "not linked with -z relro"
symbols=$(nm -D "$program")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
grep -qE ' U __[a-z]+_chk' <<<"$symbols" || fail "no fortified functions"
[[ $(dpkg-deb -f "$deb" Section) == utils ]] || fail "Section is not utils"
grep -qw qt6-wayland <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "qt6-wayland is not recommended"
[[ -z $(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"') ]] || fail "a folder is not 0755"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# From dpkg-shlibdeps, which reads the binary: the package names no library by hand. A release
# may have renamed a library for its 64-bit time_t (libqt6core6t64).
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    grep -qxF -e "$package" -e "${package}t64" <<<"$names" || fail "Depends lacks $package"
done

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
