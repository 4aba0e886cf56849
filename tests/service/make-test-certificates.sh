#!/usr/bin/env bash
# A certificate authority of the tests' own and two server certificates it signs: one for
# 127.0.0.1 (and localhost), one for another name, which a client must refuse on 127.0.0.1.
#   make-test-certificates.sh FOLDER
set -euo pipefail
folder=$1
mkdir -p "$folder"
cd "$folder"
openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=QEVXML test CA" \
    -keyout ca.key -out ca.pem -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
sign() {
    local name=$1 subject=$2 names=$3
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$subject" -keyout "$name.key" \
        -out "$name.csr" 2>/dev/null
    printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
        "$names" >"$name.ext"
    openssl x509 -req -in "$name.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 3650 \
        -extfile "$name.ext" -out "$name.pem" 2>/dev/null
    rm -f "$name.csr" "$name.ext"
}
sign server 127.0.0.1 "IP:127.0.0.1,DNS:localhost"
sign other other.invalid "DNS:other.invalid"
