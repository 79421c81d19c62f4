#!/usr/bin/env python3
"""The browser tests (tools/web.sh test): the browser build against the native one.

  - scripted runs give byte-identical traces and the same --state-hash natively and in headless
    Chromium: levels 1-10 with four steering patterns each, and twenty runs of their own (menus,
    the shop, ads, rewarded videos refused, the background, seeds);
  - pictures of the menu, a running level, the complete screen and the menu with a cached
    catalogue tile (its icon decoded by the page's own PNG decoder) at 540x960 in Chromium (WebGL2
    on SwiftShader) match the native offscreen ones closely;
  - the playable ad is one file of at most 5 MB that makes no request (Chromium's network log),
    shows its first frame, and plays level 1 to its end card.
Prints one line a check and 'N passed, N failed' at the end; exits 1 on any failure."""
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import drive  # noqa: E402

passed, failed = [], []


def check(name, ok, detail=""):
    (passed if ok else failed).append(name)
    print("%s %s%s" % ("ok  " if ok else "FAIL", name, (": " + detail) if detail else ""), flush=True)


def lines(*items):
    return "".join(json.dumps(i) + "\n" for i in items)


def pattern(kind):
    s = [{"wait": 4}]
    if kind == "straight":
        s += [{"press": [0.5, 0.6]}, {"release": True}]
    elif kind == "right":
        s += [{"press": [0.05, 0.6]}, {"drag": [0.9, 0], "seconds": 1}, {"release": True}]
    elif kind == "left":
        s += [{"press": [0.95, 0.6]}, {"drag": [-0.9, 0], "seconds": 1}, {"release": True}]
    else:
        s += [{"press": [0.5, 0.6]}]
        for _ in range(6):
            s += [{"drag": [0.3, 0], "seconds": 0.7}, {"drag": [-0.3, 0], "seconds": 0.7}]
        s += [{"release": True}]
    return lines(*(s + [{"wait": 40}]))


ACCEPT = lines({"wait": 1}, {"tap": "Accept"}, {"wait": 4})
ADVANCE = lines({"wait": 4}, {"press": [0.5, 0.6]}, {"release": True},
                *([{"wait": 0.5}, {"tap": "Skip"}, {"tap": "Next"}, {"tap": "ForceKiss"}] * 120))


def own_runs():
    """Twenty runs of their own: (name, seed, script, extra arguments), each from a fresh install."""
    runs = []
    steer = [{"press": [0.5, 0.6]}, {"drag": [0.25, 0], "seconds": 0.6}, {"drag": [-0.4, 0], "seconds": 0.9},
             {"drag": [0.15, 0], "seconds": 0.4}, {"release": True}]
    for seed in (1, 2, 3, 5, 8, 13):
        runs.append(("first launch, seed %d" % seed, seed, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, *steer, {"wait": 35}), []))
    runs.append(("the notice left unanswered", 4, lines({"wait": 6}), []))
    runs.append(("privacy policy tapped", 4, lines({"wait": 0.5}, {"tap": "PrivacyPolicy"}, {"tap": "Accept"}, {"wait": 5}), []))
    runs.append(("settings popup", 6, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, {"tap": "SettingsPopup"}, {"wait": 1},
                                          {"tap": "SettingsPopup.2"}, {"wait": 1}), []))
    runs.append(("escape closes settings", 6, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, {"tap": "SettingsPopup"},
                                                  {"key": "Escape"}, {"wait": 1}), []))
    runs.append(("fail then restart", 7, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, {"press": [0.5, 0.6]},
                                             {"release": True}, {"wait": 40}, {"tap": "Restart_Btn"}, {"wait": 6}), []))
    runs.append(("fail, rewarded refused", 7, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, {"press": [0.5, 0.6]},
                                                  {"release": True}, {"wait": 40}, {"tap": "ForceKiss"}, {"tap": "Skip"},
                                                  {"wait": 10}), ["--rewarded-video", "refuse"]))
    runs.append(("fail, kiss anyway", 9, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, {"press": [0.5, 0.6]},
                                             {"release": True}, {"wait": 40}, {"tap": "ForceKiss"}, {"wait": 12},
                                             {"tap": "CloseAd.2"}, {"wait": 5}, {"tap": "Next"}, {"wait": 5}), []))
    runs.append(("background and back", 10, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, {"press": [0.5, 0.6]},
                                               {"drag": [0.2, 0], "seconds": 0.5}, {"background": True}, {"wait": 3},
                                               {"background": False}, {"drag": [-0.2, 0], "seconds": 0.5},
                                               {"release": True}, {"wait": 30}), []))
    runs.append(("low memory notice", 10, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 2}, {"lowmemory": True}, {"wait": 3}), []))
    runs.append(("offline", 12, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, *steer, {"wait": 35}), ["--offline"]))
    runs.append(("small memory tier", 12, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, *steer, {"wait": 35}),
                 ["--memory-mb", "1024"]))
    runs.append(("keys steer", 14, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, {"press": [0.5, 0.6]}, {"release": True},
                                       *([{"key": "Left"}, {"wait": 0.3}, {"key": "D"}, {"wait": 0.3}] * 10), {"wait": 30}), []))
    runs.append(("a long run, seed 21", 21, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, *steer, {"wait": 2},
                                                 *steer, {"wait": 40}, {"tap": "Next"}, {"wait": 6}, *steer, {"wait": 20}), []))
    runs.append(("quick taps", 15, lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4},
                                       *([{"press": [0.3, 0.6]}, {"release": True}, {"press": [0.7, 0.6]}, {"release": True}] * 8),
                                       {"wait": 30}), []))
    return runs


def icon_png():
    """A 64x48 picture of our own (rows filtered three ways), for the cached catalogue."""
    w, h = 64, 48
    raw = b""
    prev = bytes(w * 4)
    for y in range(h):
        row = bytes(v for x in range(w) for v in ((x * 4) & 255, (y * 5) & 255, (x * y) & 255, 255 if (x + y) % 7 else 128))
        kind = y % 3  # none, sub, up
        if kind == 1:
            row_f = bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 255 for i in range(len(row)))
        elif kind == 2:
            row_f = bytes((row[i] - prev[i]) & 255 for i in range(len(row)))
        else:
            row_f = row
        raw += bytes([kind]) + row_f
        prev = row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def cached_catalogue(folder):
    """A data folder whose cache holds a catalogue of one app and its icon, shown offline."""
    os.makedirs(folder)
    with open(os.path.join(folder, "settings.json"), "w") as f:
        json.dump({"cross_promo_url": "http://127.0.0.1:9/promo.json", "remote_settings": "/nonexistent-aisle/remote.json"}, f)
    with open(os.path.join(folder, "remote-settings.json"), "w") as f:
        json.dump({"showAds": True}, f)
    with open(os.path.join(folder, "Quorvel_SelfCrossPromo.json"), "w") as f:
        json.dump({"Version": 1, "AppsList-Android": [{"AppTitle": "Cake Tower", "IconUrl": "http://127.0.0.1:9/icon.png",
                                                       "Id": "com.example.caketower"}]}, f)
    with open(os.path.join(folder, "SelfCrossPromo_0.png"), "wb") as f:
        f.write(icon_png())


def native(binary, data, script, seed, extra):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as s:
        s.write(script)
    trace = s.name + ".trace"
    proc = subprocess.run([binary, "--headless", "--seed", str(seed), "--data-dir", data, "--script", s.name,
                           "--trace", trace, "--state-hash"] + extra, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = proc.stdout.decode().strip().splitlines()
    text = open(trace, "rb").read() if os.path.exists(trace) else b""
    os.unlink(s.name)
    if os.path.exists(trace):
        os.unlink(trace)
    return proc.returncode, (out[-1] if out else ""), text


def complete_screen_script(binary, start):
    """A script that wins level 1 and stops a second after its complete screen shows."""
    for kind in ("zigzag", "straight", "right", "left"):
        script = pattern(kind)
        data = tempfile.mkdtemp(prefix="aisle-web-complete-")
        shutil.rmtree(data)
        shutil.copytree(start, data)
        _, _, trace = native(binary, data, script, 11, [])
        shutil.rmtree(data, ignore_errors=True)
        for line in trace.decode().splitlines():
            event = json.loads(line)
            if event.get("ev") == "screen" and event.get("name") == "CompleteScreen" and event.get("active"):
                steps = [json.loads(l) for l in script.splitlines()][:-1]  # all but the last wait
                before = sum(float(c.get("wait", 0)) + float(c.get("seconds", 0)) for c in steps)
                return lines(*(steps + [{"wait": round(event["t"] + 1.0 - before, 2)}]))
    return pattern("straight")


def browser_job(data, script, seed, extra, screenshot=None):
    files = {"/job/script": base64.b64encode(script.encode()).decode()}
    if data and os.path.isdir(data):
        for name in sorted(os.listdir(data)):
            full = os.path.join(data, name)
            if os.path.isfile(full):
                files["/data-dir/" + name] = base64.b64encode(open(full, "rb").read()).decode()
    args = ["--content", "/content", "--headless", "--seed", str(seed), "--data-dir", "/data-dir", "--script",
            "/job/script", "--trace", "/job/trace", "--state-hash"] + extra
    if screenshot:
        args += ["--screen", "540x960", "--screenshot", "/job/shot.png"]
    return {"args": args, "files": files, "collect": ["/job", "/data-dir"]}


def read_png(path_or_bytes):
    data = open(path_or_bytes, "rb").read() if isinstance(path_or_bytes, str) else path_or_bytes
    at, idat, w, h = 8, b"", 0, 0
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "8-bit RGB(A) only"
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        at += 12 + n
    raw = zlib.decompress(idat)
    stride = w * channels
    rows, prev = [], bytearray(stride)
    pos = 0
    for _ in range(h):
        f = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, channels, rows


def picture_difference(a, b):
    """Mean difference per colour channel (0-255) and the share of pixels off by more than 48."""
    wa, ha, ca, ra = a
    wb, hb, cb, rb = b
    if (wa, ha) != (wb, hb):
        return 255.0, 1.0
    total, far, n = 0, 0, 0
    for y in range(0, ha, 2):
        for x in range(0, wa, 2):
            pa, pb = ra[y][x * ca:x * ca + 3], rb[y][x * cb:x * cb + 3]
            d = [abs(pa[k] - pb[k]) for k in range(3)]
            total += sum(d)
            far += max(d) > 48
            n += 1
    return total / (3.0 * n), far / float(n)


def main():
    out = os.path.abspath(sys.argv[1])
    native_binary = os.path.abspath(sys.argv[2])
    site = os.path.join(out, "site")
    work = tempfile.mkdtemp(prefix="aisle-web-check-")
    shots = os.environ.get("AISLE_WEB_SHOTS", os.path.join(out, "shots"))
    os.makedirs(shots, exist_ok=True)
    started = time.time()
    try:
        # Level starts made once by the native build, as tools/compare-arm64.sh does.
        start = os.path.join(work, "start-1")
        os.makedirs(start)
        native(native_binary, start, ACCEPT, 11, [])
        runs = []
        for level in range(1, 11):
            begin = os.path.join(work, "start-%d" % level)
            for kind in ("straight", "right", "left", "zigzag"):
                runs.append(("level %d %s" % (level, kind), begin, pattern(kind), 11, []))
            nxt = os.path.join(work, "start-%d" % (level + 1))
            shutil.copytree(begin, nxt)
            native(native_binary, nxt, ADVANCE, 11, [])
        for name, seed, script, extra in own_runs():
            runs.append((name, None, script, seed, extra))
        promo = os.path.join(work, "promo")
        cached_catalogue(promo)
        menu = lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4.5})
        runs.append(("cached catalogue, offline", promo, menu, 16, ["--offline"]))

        pictures = [("menu", lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4.5})),
                    ("running", lines({"wait": 0.5}, {"tap": "Accept"}, {"wait": 4}, {"press": [0.5, 0.6]},
                                      {"drag": [0.1, 0], "seconds": 0.5}, {"wait": 2.5})),
                    ("complete", None), ("catalogue tile", menu)]
        # The complete screen: level 1 steered the way that wins it (found among the runs).
        jobs, expected = [], []
        for name, begin, script, seed, extra in runs:
            data = os.path.join(work, "n-%d" % len(jobs))
            if begin:
                shutil.copytree(begin, data)
            rc, hash_, trace = native(native_binary, data, script, seed, extra)
            trace = trace.replace(data.encode(), b"/data-dir")  # the page's data folder has that name
            jobs.append(browser_job(begin, script, seed, extra))
            expected.append((name, rc, hash_, trace, data))
        t_native = time.time() - started
        complete = complete_screen_script(native_binary, os.path.join(work, "start-1"))
        picture_jobs = []
        for name, script in pictures:
            extra = []
            if script is None:
                script = complete
                begin = os.path.join(work, "start-1")
            elif name == "catalogue tile":
                begin, extra = promo, ["--offline"]
            else:
                begin = None
            data = os.path.join(work, "p-" + name)
            if begin:
                shutil.copytree(begin, data)
            shot = os.path.join(shots, "native-%s.png" % name)
            with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as s:
                s.write(script)
            subprocess.run([native_binary, "--headless", "--seed", "11", "--data-dir", data, "--script", s.name,
                            "--screen", "540x960", "--screenshot", shot] + extra,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.unlink(s.name)
            picture_jobs.append((name, shot, browser_job(begin, script, 11, extra, screenshot=True)))

        t0 = time.time()
        results = drive.run_chromium_many(site, jobs + [j for _, _, j in picture_jobs], timeout=900)
        t_browser = time.time() - t0
        same = 0
        for (name, rc, hash_, trace, _), result in zip(expected, results):
            files = result.get("files", {})
            btrace = base64.b64decode(files.get("/job/trace", ""))
            bhash = result.get("stdout", "").strip().splitlines()[-1:] or [""]
            ok = result.get("status") == rc and bhash[0] == hash_ and btrace == trace and hash_ != ""
            same += ok
            check("same run: " + name, ok, "" if ok else "native %s %s, browser %s %s, traces %s" % (
                rc, hash_, result.get("status"), bhash[0], "equal" if btrace == trace else "differ"))
        print("runs: %d of %d with the same trace and state hash (native %.0f s, browser %.0f s)"
              % (same, len(expected), t_native, t_browser))
        for (name, shot, _), result in zip(picture_jobs, results[len(jobs):]):
            data = base64.b64decode(result.get("files", {}).get("/job/shot.png", ""))
            web_shot = os.path.join(shots, "browser-%s.png" % name)
            if data:
                open(web_shot, "wb").write(data)
            if not data or not os.path.exists(shot):
                check("picture: " + name, False, "no picture (%s)" % result.get("stderr", "").strip()[-300:])
                continue
            mean, far = picture_difference(read_png(shot), read_png(data))
            check("picture: " + name, mean < 6.0 and far < 0.03,
                  "mean difference %.2f of 255, %.2f%% of pixels far off (%s)" % (mean, far * 100, web_shot))
        check_game_page(out)
        check_playable(out)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("browser tests took %.0f s" % (time.time() - started))
    print("browser: %d passed, %d failed" % (len(passed), len(failed)))
    return 1 if failed else 0


def check_game_page(out):
    report = drive.run_game_page(out, timeout=180)
    first, second = report.get("first", {}), report.get("second", {})
    check("game page: first frame", first.get("firstFrameMs", -1) > 0, "%.0f ms" % first.get("firstFrameMs", -1))
    check("game page: saves survive a reload", second.get("storeKept") and "prefs.sqlite3" in second.get("savedAtStart", []),
          "after the reload the page's store held %s" % second.get("savedAtStart"))


def check_playable(out):
    path = os.path.join(out, "playable.html")
    size = os.path.getsize(path) if os.path.exists(path) else -1
    check("playable: one file of at most 5 MB", 0 < size <= 5 * 1024 * 1024, "%.2f MB" % (size / 1e6))
    if size <= 0:
        return
    result, requests = drive.run_playable(out, timeout=240)
    # The page that plays it loads it, posts its report and gets a favicon; the ad asks for nothing.
    others = [u for u in requests if not u.endswith(("/playable.html", "/check-playable.html", "/favicon.ico", "/result"))]
    check("playable: no network request of its own", not others and any(u.endswith("/playable.html") for u in requests),
          "requests: %s" % (others or requests)[:5])
    check("playable: first frame", result.get("firstFrameMs", -1) > 0, "%.0f ms after the page started" % result.get("firstFrameMs", -1))
    check("playable: level 1 plays to its end card", bool(result.get("endCard")),
          "store page %s after %.1f s" % (result.get("storeUrl"), result.get("seconds", -1)))


if __name__ == "__main__":
    sys.exit(main())
