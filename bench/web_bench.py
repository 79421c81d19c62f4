#!/usr/bin/env python3
"""The browser build's figures beside the native build's (tools/web.sh bench): start to first
frame, the cost of a frame of level 1 (update and drawing at 540x960), and the sizes of what is
shipped. The browser is headless Chromium with WebGL2 on SwiftShader, a software rasteriser on
this machine's processor, as the native offscreen runs draw on Mesa's."""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))
import check  # noqa: E402
import drive  # noqa: E402


def native_first_frame(build, runs=5):
    out = subprocess.run([os.path.join(ROOT, "tools", "measure-startup.sh"), build, str(runs)],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout.decode()
    m = re.search(r"median ([0-9.]+) ms", out)
    return float(m.group(1)) if m else -1.0


def native_frame_cost(binary):
    """Level 1 played as the playable's player plays it, every frame drawn offscreen at 540x960."""
    data = tempfile.mkdtemp(prefix="aisle-bench-")
    script = check.lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, {"press": [0.5, 0.6]},
                         *[{"drag": [0.05, 0], "seconds": 0.1}] * 20, {"release": True}, {"wait": 20})
    path = os.path.join(data, "script.txt")
    open(path, "w").write(script)
    started = time.time()
    out = subprocess.run([binary, "--headless", "--data-dir", data, "--script", path, "--trace", "-", "--screen", "540x960",
                          "--screenshot", os.path.join(data, "last.png")], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    wall = time.time() - started
    frames = max((json.loads(l).get("frame", 0) for l in out.stdout.decode().splitlines() if l.startswith("{")), default=1)
    return wall * 1000.0 / max(1, frames), frames


def main():
    out, native = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    build = os.path.dirname(os.path.dirname(native))
    site = os.path.join(out, "site")
    size = lambda p: os.path.getsize(p) / 1e6
    wasm, js, pack = (size(os.path.join(site, n)) for n in ("aisle-dash.wasm", "aisle-dash.js", "content.pack.gz"))
    playable = size(os.path.join(out, "playable.html"))
    result, _ = drive.run_playable(out, timeout=240)
    frames = result.get("frames") or {}
    web_frame = frames.get("totalMs", 0) / max(1, frames.get("count", 0))
    native_ms, native_frames = native_frame_cost(native)
    native_start = native_first_frame(build)
    rows = [
        ("start to first frame", "%.0f ms (the playable: page start, unpacking, wasm start-up)" % result.get("firstFrameMs", -1),
         "%.0f ms (launch to first offscreen frame)" % native_start),
        ("frame of level 1 (update + draw)", "%.1f ms mean, %.1f ms worst, %d frames" % (
            web_frame, frames.get("maxMs", 0), frames.get("count", 0)), "%.1f ms mean, %d frames" % (native_ms, native_frames)),
        ("program", "wasm %.2f MB + glue %.2f MB" % (wasm, js), "%.2f MB" % size(native)),
        ("content", "pack %.2f MB (gzip)" % pack, "folder of %d files" % sum(len(f) for _, _, f in os.walk(os.path.join(ROOT, "content")))),
        ("page", "playable ad %.2f MB, one file; site %.2f MB" % (playable, sum(size(os.path.join(site, n)) for n in os.listdir(site))), "-"),
    ]
    print("%-34s %-66s %s" % ("figure", "browser (headless Chromium, SwiftShader)", "native (Mesa offscreen)"))
    for r in rows:
        print("%-34s %-66s %s" % r)
    return 0


if __name__ == "__main__":
    sys.exit(main())
