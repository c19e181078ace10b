#!/usr/bin/env bash
# The web page's tests, after the normal build: builds the core as
# WebAssembly and the page (scripts/web.sh --build), then runs under Node the
# record (every script of tests/record performed by the WebAssembly window,
# its output lines digested and compared with the record), the sameness test
# against drivolan-cli (refusals, statuses, the replay scripts and seeds) and
# the page's tests in headless Chromium (Debian's, driven by puppeteer-core;
# nothing downloads a browser): the catalogue page, and the Find, Compare and
# Performance pages. Screenshots of the page go to build/web-shots/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/web.sh --build
cmake --preset default >/dev/null
cmake --build --preset default --target drivolan-cli drivolan-record
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node --test tests/web/grid-paint.test.mjs tests/web/record.test.mjs tests/web/sameness.test.mjs tests/web/page.test.mjs tests/web/pages.test.mjs
