#!/usr/bin/env python3
"""Serves the built page (build/web) on the loopback address, as a plain
static server does, but with the compressed copies that the build writes
beside each file: file.br when the browser takes Brotli, file.gz when it
takes gzip, else the file itself.

    python3 scripts/web-serve.py [PORT] [FOLDER]
"""
import http.server
import os
import sys
from functools import partial

TYPES = {
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.svg': 'image/svg+xml',
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
            if not self.path.split('?', 1)[0].endswith('/'):
                return super().send_head()
        accepted = {part.split(';')[0].strip() for part in self.headers.get('Accept-Encoding', '').split(',')}
        for encoding, suffix in (('br', '.br'), ('gzip', '.gz')):
            if encoding in accepted and os.path.isfile(path + suffix):
                try:
                    body = open(path + suffix, 'rb')
                except OSError:
                    break
                self.send_response(200)
                self.send_header('Content-Type', self.guess_type(path))
                self.send_header('Content-Encoding', encoding)
                self.send_header('Content-Length', str(os.fstat(body.fileno()).st_size))
                self.send_header('Vary', 'Accept-Encoding')
                self.send_header('Cache-Control', 'no-cache')
                self.end_headers()
                return body
        return super().send_head()

    def end_headers(self):
        if not any(line.startswith(b'Cache-Control') for line in getattr(self, '_headers_buffer', [])):
            self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8080
    folder = sys.argv[2] if len(sys.argv) > 2 else 'build/web'
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), partial(Handler, directory=folder))
    print(f'Serving http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops it)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
