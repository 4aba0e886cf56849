#!/usr/bin/env bash
# The README's install command, run into a temporary DESTDIR under a umask of 077, puts exactly
# the expected files in their standard places, in folders that everyone can read, with the
# program stripped; the desktop entry and the AppStream metainfo pass their validators:
#   install_test.sh SOURCE_DIR BUILD_DIR APP_ID
set -euo pipefail
source_dir=$1
build=$2
id=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# "sudo cmake --install build --strip   # comment" without sudo and the comment, on this build.
install_line=$(grep -m 1 '^sudo cmake --install build' "$source_dir/README.md") ||
    fail "the README shows no install command"
read -r -a install <<<"${install_line%%#*}"
install=("${install[@]:1}")
install=("${install[@]/#build/$build}")
(umask 077 && DESTDIR="$dest" "${install[@]}" --prefix /usr) >"$dest.log" 2>&1 || {
    cat "$dest.log"
    fail "${install[*]}"
}
rm -f "$dest.log"

sizes=(16 24 32 48 64 128 256)
expected=(
    usr/bin/qevxml-request
    usr/share/applications/$id.desktop
    usr/share/doc/qevxml-request/LICENSE
    usr/share/doc/qevxml-request/copyright
    usr/share/icons/hicolor/scalable/apps/$id.svg
    usr/share/doc/qevxml-request/changelog.gz
    usr/share/man/man1/qevxml-request.1.gz
    usr/share/metainfo/$id.metainfo.xml
)
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
diff -u <(printf '%s\n' "${expected[@]}" | sort) <(cd "$dest" && find . -type f -printf '%P\n' | sort) ||
    fail "the installed files differ from the expected ones (- expected, + installed)"

[[ -x $dest/usr/bin/qevxml-request ]] || fail "the program is not executable"
[[ $(file -b "$dest/usr/bin/qevxml-request") == *", stripped"* ]] ||
    fail "the installed program is not stripped: $(file -b "$dest/usr/bin/qevxml-request")"
[[ -z $(find "$dest" -mindepth 1 -type d ! -perm 0755) ]] ||
    fail "folders that are not 0755: $(find "$dest" -mindepth 1 -type d ! -perm 0755 -printf '%m %P ')"
for gzipped in usr/share/man/man1/qevxml-request.1.gz usr/share/doc/qevxml-request/changelog.gz; do
    gzip -t "$dest/$gzipped" || fail "$gzipped is not gzipped"
done
zcat "$dest/usr/share/man/man1/qevxml-request.1.gz" | grep -q '^\.TH QEVXML-REQUEST 1' ||
    fail "the manual page is not the program's"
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

# AppStream before 1.0 shows <developer_name>, not <developer>.
grep -q '<developer_name>[^<]' "$dest/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo has no <developer_name>"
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
