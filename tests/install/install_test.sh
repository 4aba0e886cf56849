#!/usr/bin/env bash
# An install into a temporary DESTDIR puts exactly the expected files in their standard places,
# and the desktop entry and the AppStream metainfo pass their validators:
#   install_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

DESTDIR="$dest" cmake --install "$build" --prefix /usr >"$dest.log" 2>&1 || {
    cat "$dest.log"
    fail "cmake --install"
}
rm -f "$dest.log"

sizes=(16 24 32 48 64 128 256)
expected=(
    usr/bin/qevxml-request
    usr/share/applications/$id.desktop
    usr/share/doc/qevxml-request/LICENSE
    usr/share/doc/qevxml-request/copyright
    usr/share/icons/hicolor/scalable/apps/$id.svg
    usr/share/man/man1/qevxml-request.1
    usr/share/metainfo/$id.metainfo.xml
)
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
diff -u <(printf '%s\n' "${expected[@]}" | sort) <(cd "$dest" && find . -type f -printf '%P\n' | sort) ||
    fail "the installed files differ from the expected ones (- expected, + installed)"

[[ -x $dest/usr/bin/qevxml-request ]] || fail "the program is not executable"
for size in "${sizes[@]}"; do
    png=$dest/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    [[ $(file -b "$png") == "PNG image data, $size x $size,"* ]] || fail "$png: $(file -b "$png")"
done
[[ $(file -b "$dest/usr/share/icons/hicolor/scalable/apps/$id.svg") == "SVG Scalable Vector Graphics image"* ]] ||
    fail "the scalable icon is not an SVG image"

# The files name each other: the entry its program and icon, the metainfo its entry.
desktop=$dest/usr/share/applications/$id.desktop
exec=$(sed -n 's/^Exec=//p' "$desktop")
[[ -x $dest/usr/bin/${exec%% *} ]] || fail "the desktop entry starts '$exec', which is not installed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f $dest/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
    fail "the desktop entry's icon '$icon' is not installed"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "$dest/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not launch $id.desktop"

desktop-file-validate "$dest/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
status=0
report=$(appstreamcli validate --no-net "$dest/usr/share/metainfo/$id.metainfo.xml" 2>&1) || status=$?
echo "$report"
# The program has no home page to name, which newer validators warn of; any other warning or
# error fails.
if grep -E '^ *[EW]: ' <<<"$report" | grep -qv url-homepage-missing ||
    { ((status != 0)) && ! grep -q url-homepage-missing <<<"$report"; }; then
    fail "appstreamcli validate"
fi
echo "installed and valid: ${#expected[@]} files"
