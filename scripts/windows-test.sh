#!/usr/bin/env bash
# make windows-test: the cross-built tests in build-windows/ under Wine, on a private X server and
# in a private Wine prefix (build-windows/wine/prefix).
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-windows"
# shellcheck source=/dev/null
source "$build/wine/environment"
# shellcheck source=scripts/wine-session.sh
source scripts/wine-session.sh
wine_session_start "$WINEPREFIX"

# Send's tests post to the native test service: under Wine a service's TLS side (Schannel over
# GnuTLS) cannot complete a handshake, and what they test is the client's. The service ends when
# this script does and its standard input with it.
service=build/bin/qevxml-test-service
if [[ ! -x "$service" ]]; then
    echo "windows-test: $service is missing; run make windows-test" >&2
    exit 1
fi
coproc test_service { exec "$service" --hub 2>"$build/wine/test-service.log"; }
if ! read -r -t 20 address folder <&"${test_service[0]}"; then
    cat "$build/wine/test-service.log" >&2
    echo "windows-test: the test service did not start" >&2
    exit 1
fi
export QEVXML_TEST_SERVICE_HUB=$address QEVXML_TEST_SERVICE_CERTIFICATES=$folder
# The service's CA, trusted in this private prefix's system store (see trust_test_ca.cpp).
wine "$build/bin/qevxml-trust-test-ca.exe" "$folder/ca.pem" </dev/null
ctest --preset windows --parallel "${QEVXML_TEST_JOBS:-4}" "$@"
