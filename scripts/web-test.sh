#!/usr/bin/env bash
# The web page's tests, after the normal build: builds the core as
# WebAssembly and the page (scripts/web.sh --build), then runs under Node the
# sameness test against drivolan-cli and the page's tests in headless
# Chromium (Debian's, driven by puppeteer-core; nothing downloads a browser).
# Screenshots of the page go to build/web-shots/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/web.sh --build
cmake --build --preset default --target drivolan-cli
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node --test tests/web/sameness.test.mjs tests/web/page.test.mjs
