#!/usr/bin/env bash
# The window as a desktop meets it, on an X server (Xvfb) and on a Wayland compositor (weston,
# headless): it is mapped, names its desktop entry (WM_CLASS as the entry's StartupWMClass, the
# Wayland app id as the desktop id) and carries an icon, the theme's where one is installed and
# the drawn one otherwise. A picture of the window under Wayland is left as window-wayland.png in
# PICTURE_DIR: window_test.sh PROGRAM DESKTOP_ENTRY APP_ID [PICTURE_DIR]
set -euo pipefail
program=$1
entry=$2
id=$3
pictures=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# A theme of one 32-pixel icon, plain red, that the drawn one can never be mistaken for.
theme=$work/theme/icons/hicolor
mkdir -p "$theme/32x32/apps"
printf '[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n' \
    >"$theme/index.theme"
convert -size 32x32 xc:'#ff0000' "$theme/32x32/apps/$id.png"

# Prints the properties of the program's mapped window, found by its WM_CLASS instance.
cat >"$work/x11.sh" <<'SCRIPT'
"$1" & pid=$!
trap 'kill $pid 2>/dev/null' EXIT
for _ in $(seq 150); do
    for window in $(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) .*("qevxml-request" .*/\1/p'); do
        if xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then
            xprop -id "$window" -notype WM_CLASS
            xprop -id "$window" -notype 32c _NET_WM_ICON
            exit 0
        fi
    done
    sleep 0.1
done
exit 1
SCRIPT

wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ -n $wm_class ]] || fail "$entry has no StartupWMClass"
x11() {
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" xvfb-run -a bash "$work/x11.sh" "$program" \
        >"$work/x11.log" 2>&1 || {
        cat "$work/x11.log"
        fail "no window was mapped on the X server"
    }
    grep -qxF "WM_CLASS = \"qevxml-request\", \"$wm_class\"" "$work/x11.log" || {
        cat "$work/x11.log"
        fail "WM_CLASS does not name the entry's StartupWMClass $wm_class"
    }
    icon=$(sed -n 's/^_NET_WM_ICON = //p' "$work/x11.log")
    [[ -n $icon ]] || fail "the window has no _NET_WM_ICON"
}

# No theme icon: the drawn one, transparent in its corner and outlined in the page's blue.
x11 XDG_DATA_DIRS="$work/none" XDG_DATA_HOME="$work/none"
[[ $icon == "16, 16, 0, "* ]] || fail "the drawn icon does not start with a 16-pixel transparent corner: ${icon:0:80}"
grep -qE '(^|, )4281555327(,|$)' <<<"$icon" || fail "the drawn icon has none of the page's outline (#33597f)"
# The theme's icon where one is installed.
x11 XDG_DATA_DIRS="$work/theme" XDG_DATA_HOME="$work/none"
[[ $icon == "32, 32, 4294901760, 4294901760, "* ]] || fail "the theme's icon is not the window's: ${icon:0:80}"
echo "X11: mapped, WM_CLASS $wm_class, theme and drawn icons"

# Wayland: a headless weston of the test's own, on a socket in a runtime folder of its own.
runtime=$work/runtime
mkdir -m 700 "$runtime"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket=wayland-test \
    --use-pixman --width=1100 --height=1000 --idle-time=0 ${pictures:+--debug} \
    >"$work/weston.log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null; wait; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [[ -S $runtime/wayland-test ]] && break
    sleep 0.1
done
[[ -S $runtime/wayland-test ]] || {
    cat "$work/weston.log"
    fail "weston did not start"
}
status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=client timeout 4 "$program" >"$work/wayland.log" 2>&1 || status=$?
((status == 124)) || {
    tail -n 20 "$work/wayland.log"
    fail "on Wayland the program ended with status $status before it was stopped"
}
grep -qE 'xdg_toplevel[@#][0-9]+' "$work/wayland.log" || fail "no toplevel window on Wayland"
grep -qF ".set_app_id(\"$id\")" "$work/wayland.log" || fail "the Wayland app id is not $id"
grep -qE 'wl_surface[@#][0-9]+\.attach\(wl_buffer[@#]' "$work/wayland.log" || fail "nothing drawn on Wayland"
if [[ -n $pictures ]]; then
    env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland \
        "$program" >/dev/null 2>&1 &
    shown=$!
    sleep 3
    rm -f "$work"/wayland-screenshot-*.png
    (cd "$work" && XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-test timeout 10 weston-screenshooter) ||
        fail "weston-screenshooter"
    kill $shown
    mv "$work"/wayland-screenshot-*.png "$pictures/window-wayland.png"
fi
echo "Wayland: a toplevel with app id $id, drawn"
