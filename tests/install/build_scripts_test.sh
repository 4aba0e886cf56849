#!/usr/bin/env bash
# The Makefile and scripts/install-deps.sh as a newcomer and CI meet them: warnings are errors
# for the tests' builds only, and sudo asks for a password only where one is needed and a
# terminal is there to type it on: build_scripts_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# CI=1: -Werror for `make test` and its sanitizer run, never for `make package` or `make run`.
commands() { make -n -C "$source_dir" "$@" 2>/dev/null; }
grep -q 'QEVXML_WERROR=ON' <<<"$(commands test CI=1)" || fail "CI=1 make test does not turn warnings into errors"
for target in package build; do
    plan=$(commands "$target" CI=1)
    [[ -n $plan ]] || fail "make -n $target printed nothing"
    grep -q 'QEVXML_WERROR=ON' <<<"$plan" && fail "CI=1 make $target turns warnings into errors"
done
grep -q 'QEVXML_WERROR=OFF' "$source_dir/scripts/build-package.sh" ||
    fail "build-package.sh leaves warnings as errors to the cache"

# install-deps.sh as an ordinary user, with fakes of dpkg-query (nothing is installed), apt-get,
# apt-cache and sudo (which records how it is called; `sudo -n true` answers $SUDO_N_STATUS).
mkdir -p "$work/checkout/scripts" "$work/checkout/build" "$work/bin"
cp "$source_dir/scripts/install-deps.sh" "$work/checkout/scripts/"
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
exit 1
FAKE
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$RECORD"
FAKE
cat >"$work/bin/apt-cache" <<'FAKE'
#!/bin/sh
echo "  Depends: clang-14"
FAKE
cat >"$work/bin/sudo" <<'FAKE'
#!/bin/sh
echo "sudo $*" >>"$RECORD"
if [ "$1" = -n ] && [ "$2" = true ]; then exit "$SUDO_N_STATUS"; fi
if [ "$1" = -v ] || [ "$1" = true ]; then exit 0; fi
exec "$@"
FAKE
chmod 755 "$work/bin"/* "$work" && chmod -R a+rwX "$work/checkout"
as_user=()
if ((EUID == 0)); then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

# run NAME SUDO_N_STATUS TERMINAL(yes|no): status in $status, sudo's calls in $work/NAME.record.
run() {
    local record=$work/$1.record
    : >"$record" && chmod 666 "$record"
    local command=("${as_user[@]}" env PATH="$work/bin:/usr/bin:/bin" RECORD="$record"
        SUDO_N_STATUS="$2" bash "$work/checkout/scripts/install-deps.sh" run)
    status=0
    if [[ $3 == yes ]]; then
        # A terminal of its own (a pseudo-terminal from script).
        script -qec "$(printf '%q ' "${command[@]}")" /dev/null >"$work/$1.out" 2>&1 </dev/null || status=$?
    else
        setsid -w "${command[@]}" >"$work/$1.out" 2>&1 </dev/null || status=$?
    fi
}

# No password needed: apt-get runs through sudo, and sudo is never asked to prompt.
run nopasswd 0 no
((status == 0)) || fail "install-deps with a password-free sudo ended with status $status: $(cat "$work/nopasswd.out")"
grep -qE '^sudo (-v|true)$' "$work/nopasswd.record" && fail "install-deps asked sudo to prompt when it needed no password"
grep -q '^apt-get install' "$work/nopasswd.record" || fail "install-deps did not run apt-get install"

# A password needed and no terminal: nothing run, and a message that says what to do.
run noterminal 1 no
((status == 1)) || fail "install-deps with no terminal to ask on ended with status $status"
grep -q 'no terminal' "$work/noterminal.out" && grep -q 'sudo apt-get install' "$work/noterminal.out" ||
    fail "without a terminal the message does not say what to do: $(cat "$work/noterminal.out")"
[[ $(cat "$work/noterminal.record") == "sudo -n true" ]] ||
    fail "without a terminal sudo was called as: $(tr '\n' ';' <"$work/noterminal.record")"

# A password needed and a terminal: sudo prompts once, then apt-get runs.
run terminal 1 yes
((status == 0)) || fail "install-deps on a terminal ended with status $status: $(cat "$work/terminal.out")"
grep -qx 'sudo true' "$work/terminal.record" || fail "on a terminal sudo was not asked to prompt"
grep -q '^apt-get install' "$work/terminal.record" || fail "on a terminal apt-get install did not run"
grep -qx 'sudo -v' "$work/"*.record && fail "install-deps calls sudo -v"

exit $failed
