#!/usr/bin/env bash
# Installs the pinned browser driver when missing or out of date, then runs the browser test.
# Runs in the build folder that holds the copies of package.json, the lock file and the script.
set -euo pipefail
cd "$(dirname "$0")"

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "browser test: node and npm are needed (scripts/install-deps.sh installs them)" >&2
    exit 1
fi
if ! cmp -s package-lock.json node_modules/.installed-package-lock.json; then
    npm ci --no-audit --no-fund
    cp package-lock.json node_modules/.installed-package-lock.json
fi
exec node post_page_browser_test.mjs "$@"
