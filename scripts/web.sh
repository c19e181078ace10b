#!/usr/bin/env bash
# Builds the web page into build/web/ (the core as WebAssembly, the page's
# files, the pictures and the icons, each text file also compressed beside
# itself as .br and .gz) and serves it on http://127.0.0.1:8080 with
# scripts/web-serve.py, which sends the compressed copies. The page is static
# files: any static server will do.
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
mkdir -p "$out.new/images" "$out.new/icons"
cp build/wasm/src/web/index.html web/*.js web/style.css web/pages.css web/manifest.webmanifest \
   build/wasm/src/web/drivolan.js build/wasm/src/web/drivolan.wasm "$out.new/"
cp src/ui/images/*.svg "$out.new/images/"
# The icons: the drawing, and PNGs of it for the manifest, the home screen and
# the tab (full-bleed, so that one picture serves as the maskable icon too).
cp web/icon.svg "$out.new/icons/icon.svg"
for size in 180 192 512; do
  rsvg-convert -w "$size" -h "$size" web/icon.svg -o "$out.new/icons/icon-$size.png"
done
# Compressed copies beside every text file and the module, at the highest levels.
find "$out.new" -type f \( -name '*.html' -o -name '*.js' -o -name '*.css' -o -name '*.wasm' -o -name '*.svg' \
     -o -name '*.webmanifest' \) -print0 |
  while IFS= read -r -d '' file; do
    brotli -f -q 11 -o "$file.br" "$file"
    gzip -9 -n -k -f "$file"
  done
rm -rf "$out"
mv "$out.new" "$out"
echo "The page is in $out/"

if [[ "${1:-}" == "--build" ]]; then
  exit 0
fi
port="${PORT:-8080}"
exec python3 scripts/web-serve.py "$port" "$out"
