#!/usr/bin/env bash
# The Windows packages under Wine, in a Wine prefix that holds nothing else (no Qt, no MinGW on
# the path): package_test.sh ZIP INSTALLER VERSION
#   - the zip's program starts from a folder whose name has a blank and a non-ASCII letter: it
#     answers --version, shows its window, and Display writes the sample file next to it and
#     opens it in Notepad;
#   - the installer runs silently into Program Files, registers its uninstaller and a Start-menu
#     shortcut; the installed program starts and displays the same way (Wine lets everyone
#     write under Program Files, so the file goes next to the program there too);
#   - the uninstaller leaves no file, shortcut or registry key of the program behind.
# Runs inside the Wine session that scripts/wine-session.sh started (WINEPREFIX, DISPLAY).
set -euo pipefail
# shellcheck source=scripts/wine-session.sh
source "$(dirname "$0")/../../scripts/wine-session.sh"
zip=$1
installer=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
pass() { echo "ok: $*"; }

drive_c=$WINEPREFIX/drive_c

# What the program prints, its Windows line ends taken off.
version_of() { wine "$1" --version 2>/dev/null | tr -d '\r'; }

# Starts the program and waits for its window to be mapped on the X server; prints the window's
# id and leaves the program running (ended by the caller through wineserver -k).
show_window() {
    local program=$1 id
    wine "$program" >"$work/window.log" 2>&1 &
    for _ in $(seq 200); do
        for id in $(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) .*("qevxml-request.exe" .*/\1/p'); do
            if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    cat "$work/window.log" >&2
    return 1
}


# Display with Notepad, driven through the window: a DUNS number and Basic Info (the account's
# defaults do for the rest), then Output to Notepad and Display QEVXMLRequest, clicked at their
# places in the form's fixed layout, below the menu bar (whatever of the window's height the
# 815-pixel form leaves). The sample file must appear in the program's folder and Notepad must
# be started on it.
display_in_notepad() {
    local id=$1 folder=$2 sample height
    height=$(xdotool getwindowgeometry "$id" | sed -n 's/^ *Geometry: [0-9]*x\([0-9]*\)$/\1/p')
    local top=$((height - 815))
    click() {
        xdotool mousemove --window "$id" "$1" $(($2 + top)) click 1
        sleep 0.3
    }
    click 155 350
    xdotool type --delay 20 123456789
    click 358 96
    click 246 11
    click 160 11
    sample="$folder/QEVXMLRequest_SAMPLE.xml"
    # Windows processes show their command line; this folder's name tells ours from others'.
    started() {
        # shellcheck disable=SC2009
        ps -eo args | grep -F notepad.exe | grep -F "$(basename "$folder")\QEVXMLRequest_SAMPLE.xml"
    }
    for _ in $(seq 100); do
        [[ -f "$sample" ]] && started >/dev/null && break
        sleep 0.1
    done
    [[ -f "$sample" ]] || return 1
    grep -q '<DUNSValue>123456789</DUNSValue>' "$sample" || return 1
    started | head -n 1
}

# Everything of the prefix that an install could leave: files and registry lines.
prefix_state() {
    (cd "$drive_c" && find . -path './users/*/Temp' -prune -o -path ./windows -prune -o -print | sort)
    grep -ih 'qevxml' "$WINEPREFIX"/*.reg | sort || true
}

# The portable zip.
folder="$drive_c/Portable é folder"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
programs=("$folder"/*/qevxml-request.exe)
((${#programs[@]} == 1)) && [[ -f "${programs[0]}" ]] || fail "the zip holds no qevxml-request.exe in a folder of its own"
portable=${programs[0]}
for file in LICENSE.txt licences/Qt.txt licences/LGPL-3.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    libstdc++-6.dll libwinpthread-1.dll libgcc_s_seh-1.dll; do
    [[ -f "$(dirname "$portable")/$file" ]] || fail "the zip lacks $file"
done
# The Vista style's plugin, by its name before Qt 6.7 or after.
[[ -f "$(dirname "$portable")/styles/qwindowsvistastyle.dll" ||
    -f "$(dirname "$portable")/styles/qmodernwindowsstyle.dll" ]] || fail "the zip lacks the Vista style"
[[ $(version_of "$portable") == "qevxml-request $version" ]] ||
    fail "--version of the zip's program: $(version_of "$portable")"
id=$(show_window "$portable") || fail "the zip's program showed no window"
xwininfo -id "$id" | sed -n 's/^xwininfo: //p'
display_in_notepad "$id" "$(dirname "$portable")" ||
    fail "Display did not write the sample file next to the zip's program and open it in Notepad"
wine_session_restart
pass "the zip's program starts from $(basename "$(dirname "$portable")") in '${folder#"$drive_c/"}' and displays there"
rm -rf "$folder"

# The installer, silently.
before=$(prefix_state)
wine "$installer" /S
install_dir="$drive_c/Program Files/QEVXML request tool"
installed="$install_dir/qevxml-request.exe"
[[ -f "$installed" ]] || fail "the installer put no program into $install_dir"
[[ -f "$install_dir/Uninstall.exe" ]] || fail "no uninstaller in $install_dir"
shortcut=$(find "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" -iname 'QEVXML request tool.lnk' | head -n 1)
[[ -n "$shortcut" ]] || fail "no Start-menu shortcut"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\qevxml-request' \
    >"$work/uninstall-key.txt" 2>/dev/null || fail "no uninstaller registered"
grep -q 'UninstallString' "$work/uninstall-key.txt" || fail "the registered uninstaller names no program"
grep -q 'DisplayIcon' "$work/uninstall-key.txt" || fail "the registered uninstaller has no icon"
[[ $(version_of "$installed") == "qevxml-request $version" ]] || fail "--version of the installed program"
id=$(show_window "$installed") || fail "the installed program showed no window"
display_in_notepad "$id" "$install_dir" ||
    fail "Display did not write the sample file next to the installed program and open it in Notepad"
wine_session_restart
pass "installed into ${install_dir#"$drive_c/"} with its shortcut and registered uninstaller; the installed program displays there"

# The uninstaller copies itself away and runs from there, so its own end says nothing: the prefix
# is watched until it is as before, for a minute at most.
wine "$install_dir/Uninstall.exe" /S
for _ in $(seq 120); do
    after=$(prefix_state)
    [[ "$before" == "$after" ]] && break
    sleep 0.5
done
if [[ "$before" != "$after" ]]; then
    diff <(echo "$before") <(echo "$after") || true
    fail "the uninstaller left the above behind"
fi
pass "the uninstaller left nothing behind"
