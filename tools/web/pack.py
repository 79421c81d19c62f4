#!/usr/bin/env python3
"""Puts the browser build together after emscripten: the site (the game's page, the driver's
page, the module and the content pack) in build-web/site/, and the playable ad, one HTML file
with everything inside, as build-web/playable.html."""
import base64
import gzip
import json
import os
import shutil
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PAGES = os.path.join(ROOT, "app", "web")


def content_pack(content_dir, keep=None):
    """The content folder as one file (see aisleUnpackContent in app/web/aisle-page.js)."""
    files = []
    for folder, dirs, names in os.walk(content_dir):
        dirs.sort()
        for name in sorted(names):
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, content_dir).replace(os.sep, "/")
            if keep is None or keep(rel):
                files.append((rel, full))
    index, blobs = [], []
    for rel, full in files:
        with open(full, "rb") as f:
            data = f.read()
        index.append([rel, len(data)])
        blobs.append(data)
    header = json.dumps(index, separators=(",", ":")).encode()
    raw = struct.pack("<I", len(header)) + header + b"".join(blobs)
    return gzip.compress(raw, 9, mtime=0), len(files)


def main():
    out = sys.argv[1]
    module_dir = os.path.join(out, "cmake", "app")
    site = os.path.join(out, "site")
    os.makedirs(site, exist_ok=True)
    for name in ("aisle-dash.js", "aisle-dash.wasm"):
        shutil.copyfile(os.path.join(module_dir, name), os.path.join(site, name))
    for name in os.listdir(PAGES):
        if name.endswith((".html", ".js", ".css")) and not name.startswith("playable"):
            shutil.copyfile(os.path.join(PAGES, name), os.path.join(site, name))
    pack, count = content_pack(os.path.join(ROOT, "content"))
    with open(os.path.join(site, "content.pack.gz"), "wb") as f:
        f.write(pack)
    print("web: site in %s (%d content files, pack %.2f MB)" % (site, count, len(pack) / 1e6))
    if os.path.exists(os.path.join(PAGES, "playable.html")):
        import playable
        playable.build(out, site, pack)


if __name__ == "__main__":
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    main()
