#!/usr/bin/env bash
# The zip and the installer that cpack made in build-windows/, tested under Wine in a fresh Wine
# prefix of their own, so that nothing but the package can supply a DLL.
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-windows"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
zip=$build/qevxml-request-$version-windows-x64.zip
installer=$build/qevxml-request-$version-windows-x64.exe
for package in "$zip" "$installer"; do
    [[ -f "$package" ]] || {
        echo "windows-package-test: $package is missing (make windows-package makes it)" >&2
        exit 1
    }
    echo "$(basename "$package"): $(du -k "$package" | cut -f 1) KiB"
done
prefix=$PWD/$build/wine/package-prefix
rm -rf "$prefix"
# shellcheck source=scripts/wine-session.sh
source scripts/wine-session.sh
wine_session_start "$prefix"
tests/windows/package_test.sh "$PWD/$zip" "$PWD/$installer" "$version"
