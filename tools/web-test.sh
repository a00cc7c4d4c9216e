#!/usr/bin/env bash
# Builds the web page and drives it in headless Chromium, Firefox ESR and WebKitGTK
# (tests/web; a browser that cannot be had is skipped with a message). Without emscripten,
# rsvg-convert, Chromium or npm (and when they cannot be installed) it says so and stops with success,
# so that a machine without them still runs the rest of CI; a failing test fails.
set -uo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh web >/dev/null 2>&1 || true
for tool in emcc rsvg-convert chromium node npm; do
    if ! command -v "$tool" >/dev/null; then
        echo "web: SKIPPED: '$tool' is missing and could not be installed" \
            "(apt-get install -y emscripten librsvg2-bin chromium nodejs npm)"
        exit 0
    fi
done
# selenium-webdriver drives WebKitGTK; without it only that browser's test skips.
if [[ ! -d tests/web/node_modules/puppeteer-core || ! -d tests/web/node_modules/selenium-webdriver ]] &&
    ! npm install --prefix tests/web --no-package-lock --no-audit --no-fund >/dev/null 2>&1 &&
    [[ ! -d tests/web/node_modules/puppeteer-core ]]; then
    echo "web: SKIPPED: npm could not install puppeteer-core"
    exit 0
fi
set -e
make --no-print-directory web
# The page's sim trace is compared with the native runner's.
if [[ ! -x build/debug/weaponsim ]]; then
    cmake --preset debug >/dev/null
    cmake --build --preset debug --target weaponsim -j "${JOBS:-4}"
fi
cd tests/web
node --test page.test.mjs
