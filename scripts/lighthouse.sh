#!/usr/bin/env bash
# Lighthouse (mobile: a mid-range phone on a slow 4G network, simulated) on
# the built page, served as scripts/web.sh serves it (compressed), with
# Debian's Chromium. Three runs; prints the median of each of the four
# scores. Takes about a minute a run, so the tests do not run it.
#
#   bash scripts/web.sh --build && bash scripts/lighthouse.sh
set -euo pipefail
cd "$(dirname "$0")/.."

[[ -f build/web/index.html ]] || bash scripts/web.sh --build
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
port="${PORT:-8097}"
python3 scripts/web-serve.py "$port" build/web >/dev/null 2>&1 &
server=$!
out=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$out"' EXIT
sleep 1
export CHROME_PATH="${CHROMIUM:-/usr/bin/chromium}"
for run in 1 2 3; do
  node tests/web/node_modules/lighthouse/cli/index.js "http://127.0.0.1:${port}/" --quiet \
    --only-categories=performance,accessibility,best-practices,seo --output=json \
    --output-path="$out/run-$run.json" \
    --chrome-flags="--headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking"
done
node -e '
const fs = require("fs");
const runs = process.argv.slice(1).map((f) => JSON.parse(fs.readFileSync(f, "utf8")));
const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const id of ["performance", "accessibility", "best-practices", "seo"]) {
  const scores = runs.map((r) => Math.round(r.categories[id].score * 100));
  console.log(`${id}: ${median([...scores])} (runs: ${scores.join(", ")})`);
}
const last = runs.at(-1);
for (const [id, audit] of Object.entries(last.audits))
  if (audit.score !== null && audit.score < 0.9 && audit.scoreDisplayMode !== "informative" &&
      audit.scoreDisplayMode !== "notApplicable" && audit.scoreDisplayMode !== "manual")
    console.log(`  below 90: ${id} (${audit.displayValue ?? audit.score})`);
' "$out"/run-*.json
