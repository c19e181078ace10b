#!/usr/bin/env bash
# Builds the web page into build/web/ (the core as WebAssembly, the page's
# files and the pictures) and serves it on http://127.0.0.1:8080 with a plain
# static server. The page is static files: any static server will do.
#
#   bash scripts/web.sh            build and serve (PORT=8080 by default)
#   bash scripts/web.sh --build    build only
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset wasm >/dev/null
cmake --build --preset wasm

out=build/web
rm -rf "$out.new"
mkdir -p "$out.new/images"
cp build/wasm/src/web/index.html web/style.css web/app.js web/grid.js web/chart.js web/service-worker.js \
   web/manifest.webmanifest build/wasm/src/web/drivolan.js build/wasm/src/web/drivolan.wasm "$out.new/"
cp src/ui/images/*.svg "$out.new/images/"
rm -rf "$out"
mv "$out.new" "$out"
echo "The page is in $out/"

if [[ "${1:-}" == "--build" ]]; then
  exit 0
fi
port="${PORT:-8080}"
echo "Serving http://127.0.0.1:${port}/ (Ctrl+C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
