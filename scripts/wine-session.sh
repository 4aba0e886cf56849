# shellcheck shell=bash
# Sourced by the scripts that run the Windows build under Wine: a private X server, a private Wine
# prefix, and Wine's background server started persistent first (left to start by itself it
# inherits the output pipes of the first program and keeps ctest or a caller waiting for minutes)
# and ended on exit, with the X server.
#   wine_session_start PREFIX
wine_session_start() {
    export WINEPREFIX=$1
    export WINEDEBUG=${WINEDEBUG:--all}
    # No desktop menu entries in the build machine's home; no prompts for Mono or Gecko.
    export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
    # Wine opens non-ASCII paths only in a UTF-8 locale.
    export LANG=C.UTF-8
    unset LC_ALL

    wine_session_dir=$(mktemp -d)
    trap wine_session_end EXIT
    mkfifo "$wine_session_dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$wine_session_dir/display" \
        >"$wine_session_dir/xvfb.log" 2>&1 &
    wine_session_xvfb=$!
    local display
    if ! read -r -t 20 display <"$wine_session_dir/display"; then
        cat "$wine_session_dir/xvfb.log" >&2
        echo "wine-session: Xvfb did not start" >&2
        exit 1
    fi
    export DISPLAY=":$display"

    mkdir -p "$WINEPREFIX"
    [[ -f "$WINEPREFIX/system.reg" ]] || echo "wine-session: making the Wine prefix $WINEPREFIX" >&2
    wine_session_boot
}

# Wine's own services start with the first program and inherit its output, which would then
# stay open after it ends: they are started here, writing nowhere that anyone waits on. The
# server is persistent, so `wineserver -w` would wait for ever: wait for a program itself.
wine_session_boot() {
    wineserver -p </dev/null >/dev/null 2>&1
    local log
    log=$(mktemp)
    wine wineboot </dev/null >"$log" 2>&1 || {
        cat "$log" >&2
        rm -f "$log"
        exit 1
    }
    rm -f "$log"
}

# Ends every Windows program of the session (and Wine's services), then starts the services
# again.
wine_session_restart() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wine_session_boot
}

wine_session_end() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [[ -n "${wine_session_xvfb:-}" ]]; then
        kill "$wine_session_xvfb" 2>/dev/null || true
        wait "$wine_session_xvfb" 2>/dev/null || true
    fi
    rm -rf "$wine_session_dir"
}
