"""The playable ad: app/web/playable.html with the page script, the module, the module's wasm
and the content pack put inside (the wasm and the pack gzip-compressed, then base64), so the
file needs nothing else. The ad networks' limit is 5 MB; the build fails above it."""
import base64
import gzip
import os

LIMIT = 5 * 1024 * 1024
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def inline_script(text):
    # Nothing in a script may end the script element early.
    return text.replace("</script", "<\\/script")


def build(out, site, content_pack_gz):
    pages = os.path.join(ROOT, "app", "web")
    page = open(os.path.join(pages, "playable.html"), encoding="utf-8").read()
    wasm = open(os.path.join(site, "aisle-dash.wasm"), "rb").read()
    parts = {
        "%%PAGE_JS%%": inline_script(open(os.path.join(pages, "aisle-page.js"), encoding="utf-8").read()),
        "%%MODULE_JS%%": inline_script(open(os.path.join(site, "aisle-dash.js"), encoding="utf-8").read()),
        "%%WASM_GZ_B64%%": base64.b64encode(gzip.compress(wasm, 9, mtime=0)).decode(),
        "%%CONTENT_GZ_B64%%": base64.b64encode(content_pack_gz).decode(),
    }
    for key, value in parts.items():
        assert page.count(key) == 1, key
        page = page.replace(key, value)
    path = os.path.join(out, "playable.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
    size = os.path.getsize(path)
    print("web: playable ad %s: %.2f MB (limit 5 MB; wasm %.2f MB, %.2f MB compressed)"
          % (path, size / 1e6, len(wasm) / 1e6, len(gzip.compress(wasm, 9, mtime=0)) / 1e6))
    if size > LIMIT:
        raise SystemExit("web: the playable ad is over 5 MB")
