#!/usr/bin/env bash
# What the program prints and returns for its options, Qt's own options, a wrong option, a stray
# argument and a display that is missing or does not answer: command_line_test.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
out=$(mktemp)
err=$(mktemp)
failed=0

# No display at all unless a test names one in `with` (NAME=VALUE ...); a runtime folder of its
# own, so that no compositor of the machine's answers.
runtime=$(mktemp -d)
trap 'rm -f "$out" "$err"; rm -rf "$runtime"' EXIT
with=()
limit=20

# expect STATUS STDOUT STDERR -- ARGS...: STDOUT and STDERR are glob patterns, "" for nothing.
expect() {
    local status=$1 stdout=$2 stderr=$3
    shift 4
    # A UTF-8 locale, or Qt says that it picked one.
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE LC_ALL=C.UTF-8 \
        XDG_RUNTIME_DIR="$runtime" "${with[@]}" timeout "$limit" "$program" "$@" >"$out" 2>"$err"
    local got=$?
    local got_out got_err
    got_out=$(<"$out")
    got_err=$(<"$err")
    # shellcheck disable=SC2053 # the expected texts are patterns
    if [[ $got != "$status" || $got_out != $stdout || $got_err != $stderr ]]; then
        echo "FAIL: qevxml-request $*: status $got (wanted $status)"
        echo "  stdout: $got_out"
        echo "  stderr: $got_err"
        failed=1
    fi
}

usage="Usage: *qevxml-request \[options\]*-h, --help*-v, --version*"
expect 0 "qevxml-request $version" "" -- --version
expect 0 "qevxml-request $version" "" -- -v
expect 0 "$usage" "" -- --help
expect 0 "$usage" "" -- -h
expect 2 "" "qevxml-request: Unknown option 'bogus'.*$usage" -- --bogus
expect 2 "" "qevxml-request: Unknown option 'x'.*$usage" -- -x
expect 2 "" "qevxml-request: Unexpected argument 'file.xml'.*$usage" -- file.xml
expect 2 "" "qevxml-request: Unknown option 'stylish'.*$usage" -- -stylish Fusion

# Qt's own options, with one dash or two and with a value of their own, are Qt's to take.
expect 0 "qevxml-request $version" "" -- -style Fusion --version
expect 0 "qevxml-request $version" "" -- -reverse -platform offscreen -v
expect 0 "$usage" "" -- --display :5 -style=Fusion -qwindowtitle "a title" --help
expect 2 "" "qevxml-request: Unexpected argument 'file.xml'.*$usage" -- -style Fusion file.xml

# A display that is missing or does not answer, or a platform that cannot start: one line that
# names what was tried and status 1, never Qt's abort.
one_line() {
    if [[ $(wc -l <"$err") != 1 ]]; then
        echo "FAIL: $1: more than one line:"
        cat "$err"
        failed=1
    fi
}
nothing="qevxml-request: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)"
expect 1 "" "$nothing" --
one_line "no display"
expect 1 "" "$nothing" -- -style Fusion -reverse
# A display number that no X server of this machine holds: no lock file, no socket file and no
# socket in the abstract namespace, which programs in other file systems' roots share too.
silent=99
while [[ -e /tmp/.X$silent-lock || -e /tmp/.X11-unix/X$silent ]] ||
    grep -q "@/tmp/.X11-unix/X$silent\$" /proc/net/unix 2>/dev/null; do
    silent=$((silent + 1))
done
x11=":$silent: no X server answered"
with=("DISPLAY=:$silent")
expect 1 "" "qevxml-request: no display to open the window on (tried X11 at DISPLAY=$x11)" --
one_line "DISPLAY=:$silent"
with=()
expect 1 "" "qevxml-request: no display to open the window on (tried X11 at DISPLAY=$x11)" -- --display :$silent
with=(WAYLAND_DISPLAY=wayland-qevxml-none)
expect 1 "" "qevxml-request: no display to open the window on (tried Wayland at WAYLAND_DISPLAY=wayland-qevxml-none: *; X11 (DISPLAY is not set): no X server answered)" --
one_line "WAYLAND_DISPLAY alone"
with=("DISPLAY=:$silent" QT_QPA_PLATFORM=no-such-platform)
expect 1 "" "qevxml-request: no display to open the window on (tried the Qt platform \"no-such-platform\": no such plugin)" --
one_line "an unknown platform"
# A platform named by Qt's option starts the window, which runs until it is stopped.
with=()
limit=3
expect 124 "" "*" -- -platform offscreen -style Fusion

# An answer that cannot be written is an error, said on stderr.
for redirect in '>/dev/full' '>&-'; do
    for option in --version --help; do
        status=0
        said=$(eval "env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 timeout 20 \"\$program\" $option $redirect" 2>&1) || status=$?
        # shellcheck disable=SC2053 # the expected text is a pattern
        if [[ $status != 1 || $said != "qevxml-request: could not write to standard output ("*")" ]]; then
            echo "FAIL: qevxml-request $option $redirect: status $status (wanted 1), said: $said"
            failed=1
        fi
    done
done
exit $failed
