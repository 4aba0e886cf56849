#!/usr/bin/env bash
# The window, its report, Send and the response window as a screen reader reads and uses them
# over the accessibility bus (AT-SPI): the program on a private X server, with a private session
# bus that starts its own accessibility bus and registry, sending to the local test service.
# Skipped, with the reason, where a tool is missing.
#   accessibility_bus_test.sh PROGRAM SERVICE
set -euo pipefail

program=$1
service=$2
here=$(cd "$(dirname "$0")" && pwd)
skipped=77

# Debian's Python, which holds pyatspi whatever python3 comes first on PATH.
python=/usr/bin/python3
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [[ -x "$candidate" ]] && launcher=$candidate
done
missing=""
command -v Xvfb >/dev/null || missing="Xvfb (Debian package xvfb)"
command -v dbus-run-session >/dev/null || missing="dbus-run-session (Debian package dbus-daemon)"
[[ -n "$launcher" ]] || missing="at-spi-bus-launcher (Debian package at-spi2-core)"
if [[ -z "$missing" ]] && ! "$python" -c 'import pyatspi' 2>/dev/null; then
    missing="pyatspi for $python (Debian package python3-pyatspi)"
fi
if [[ -n "$missing" ]]; then
    echo "Skipped: $missing is not installed"
    exit $skipped
fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the given descriptor.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" &
xvfb_pid=$!
exec {display_fd}>&-
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
done
if [[ ! -s "$work/display" ]]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

# A home of its own: no settings, data or bus of the user's are read.
mkdir -m 700 "$work/home" "$work/runtime"
# Only the program gets the display: the accessibility bus needs none.
export QEVXML_TEST_DISPLAY=":$(head -n 1 "$work/display")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
unset DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
# The system proxy is used by Send: none stands between the program and the loopback service.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The bus, the accessibility bus it starts on demand and the registry end with this session.
dbus-run-session -- "$python" "$here/accessibility_bus_test.py" "$program" "$service"
