#!/usr/bin/env bash
# docs/window-windows.png: the window of the Windows build at start, under Wine on a private X
# server (its client area: there is no window manager to frame it). After make windows:
#   scripts/windows-picture.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-windows"
# shellcheck source=/dev/null
source "$build/wine/environment"
export WINEPATH
# shellcheck source=scripts/wine-session.sh
source scripts/wine-session.sh
wine_session_start "$WINEPREFIX"

wine "$build/bin/qevxml-request.exe" >/dev/null 2>&1 &
for _ in $(seq 300); do
    id=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) .*("qevxml-request.exe" .*/\1/p' |
        head -n 1)
    if [[ -n "$id" ]] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
        break
    fi
    id=
    sleep 0.1
done
[[ -n "$id" ]] || {
    echo "windows-picture: no window appeared" >&2
    exit 1
}
# Let the first frame settle.
sleep 2
mkdir -p docs
import -window "$id" docs/window-windows.png
echo "wrote docs/window-windows.png ($(identify -format '%wx%h' docs/window-windows.png))"
