#!/usr/bin/env python3
"""tools/web.sh serve: the browser build's site on 127.0.0.1 (this machine only), with the
types a browser wants for wasm. Ctrl-C stops it."""
import functools
import http.server
import os
import sys


def main():
    out, port = sys.argv[1], int(sys.argv[2])
    site = os.path.join(out, "site")
    if not os.path.exists(os.path.join(site, "index.html")):
        sys.exit("aisle-dash (web): no browser build in %s; run tools/web.sh build" % out)
    # The playable ad beside the game, at /playable.html.
    playable = os.path.join(out, "playable.html")

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                              **{".wasm": "application/wasm", ".js": "text/javascript", ".gz": "application/octet-stream"})

        def translate_path(self, path):
            if path.split("?")[0] == "/playable.html":
                return playable
            return super().translate_path(path)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))
    print("aisle-dash: the game at http://127.0.0.1:%d/ and the playable ad at http://127.0.0.1:%d/playable.html" % (port, port))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
