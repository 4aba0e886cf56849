#!/usr/bin/env bash
# What the program prints and returns for its options, a wrong option, a stray argument and a
# missing display, all run with no display at all: command_line_test.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# expect STATUS STDOUT STDERR -- ARGS...: STDOUT and STDERR are glob patterns, "" for nothing.
expect() {
    local status=$1 stdout=$2 stderr=$3
    shift 4
    # A UTF-8 locale, or Qt says that it picked one.
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 timeout 20 "$program" "$@" >"$out" 2>"$err"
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
# One line, not Qt's abort.
expect 1 "" "qevxml-request: no display to open the window on (*)" --
if [[ $(wc -l <"$err") != 1 ]]; then
    echo "FAIL: without a display the program says more than one line:"
    cat "$err"
    failed=1
fi
exit $failed
