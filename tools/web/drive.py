#!/usr/bin/env python3
"""tools/web.sh drive: the browser build's headless driver with the native driver's command line.

The job's files (the script, the data directory's files: prefs.sqlite3, settings.json, ...) go
into the page's file system before the run; the trace, the screenshot and the data directory
come back after it. Standard output and the exit status are the driver's own. Runs in headless
Chromium (WebGL2 on SwiftShader) by default; --node runs the same module under node (no
screenshots there)."""
import base64
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))


def chromium_flags(user_dir, extra=()):
    """Headless Chromium that reaches nothing but this machine's loopback."""
    return ["--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--user-data-dir=" + user_dir,
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
            "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--disable-default-apps", "--disable-extensions",
            "--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication,NetworkTimeServiceQuerying",
            "--metrics-recording-only", "--mute-audio", "--autoplay-policy=user-gesture-required",
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
            "--window-size=540,960"] + list(extra)


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("aisle-dash (web): no chromium; run tools/web.sh setup")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def serve(site, job, done, extra_pages=None):
    """A page server on 127.0.0.1 with the job and a place to post the result."""
    extra_pages = extra_pages or {}

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm", ".js": "text/javascript"})

        def __init__(self, *a, **k):
            super().__init__(*a, directory=site, **k)

        def log_message(self, *a):
            pass

        def do_GET(self):
            done.setdefault("requests", []).append(self.path)
            if self.path.split("?")[0] in extra_pages:
                body = extra_pages[self.path.split("?")[0]].encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            if self.path.split("?")[0] == "/job":
                body = json.dumps(job).encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            super().do_GET()

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            data = self.rfile.read(length)
            self.send_response(204)
            self.end_headers()
            if self.path == "/result":
                done["result"] = json.loads(data)
                done["event"].set()

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def run_chromium(site, job, timeout, net_log=None, page="driver.html", extra_pages=None):
    done = {"event": threading.Event()}
    server = serve(site, job, done, extra_pages)
    user_dir = tempfile.mkdtemp(prefix="aisle-chromium-")
    extra = ["--log-net-log=" + net_log, "--net-log-capture-mode=Default"] if net_log else []
    url = "http://127.0.0.1:%d/%s" % (server.server_address[1], page)
    proc = subprocess.Popen([find_chromium()] + chromium_flags(user_dir, extra) + [url],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        if not done["event"].wait(timeout):
            return {"status": 1, "stdout": "", "stderr": "aisle-dash (web): no answer from Chromium within %d s\n" % timeout, "files": {}}
        return done["result"]
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        server.shutdown()
        shutil.rmtree(user_dir, ignore_errors=True)


def run_chromium_many(site, jobs, timeout):
    """Several runs in one page, one after another, each in a fresh module: one browser start."""
    result = run_chromium(site, {"runs": jobs}, timeout)
    runs = result.get("runs")
    if runs is None:
        return [result] * len(jobs)
    return runs


# The playable ad in a frame of a page of our own that plays it as a player would: a press that
# starts the run, a few drags, then a wait for the end card. What the ad requests is in
# Chromium's network log.
PLAYABLE_CHECK = """<!doctype html><html><body style="margin:0">
<iframe id="ad" src="playable.html" style="width:540px;height:960px;border:0"></iframe>
<script>
const frame = document.getElementById("ad");
const started = performance.now();
const post = (r) => fetch("result", {method: "POST", body: JSON.stringify(r)});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
frame.addEventListener("load", async () => {
  const w = frame.contentWindow, d = frame.contentDocument;
  const state = () => w.aislePlayable || {};
  for (let i = 0; i < 200 && !(state().firstFrameMs > 0); ++i) await sleep(50);
  const canvas = d.getElementById("canvas");
  const at = (x, y) => ({clientX: x * 540, clientY: y * 960, bubbles: true, button: 0});
  const send = (type, x, y, target) => (target || canvas).dispatchEvent(new w.MouseEvent(type, at(x, y)));
  await sleep(4500);  // the loading bar
  send("mousedown", 0.5, 0.6);
  let x = 0.5;
  for (let k = 0; k < 40; ++k) { x = 0.5 + 0.12 * Math.sin(k / 4); send("mousemove", x, 0.6, w); await sleep(50); }
  send("mouseup", x, 0.6, w);
  for (let i = 0; i < 1200 && !state().endCard; ++i) await sleep(50);
  const s = state();
  post({firstFrameMs: s.firstFrameMs, endCard: !!s.endCard, storeUrl: s.storeUrl, seconds: (performance.now() - started) / 1000,
        endCardVisible: d.getElementById("endcard").classList.contains("shown"), frames: s.frames || null});
});
</script></body></html>"""


def run_playable(out, timeout):
    """Plays build-web/playable.html in Chromium; returns its report and every URL requested."""
    log = tempfile.NamedTemporaryFile(suffix=".json", delete=False).name
    result = run_chromium(os.path.abspath(out), {}, timeout, net_log=log, page="check-playable.html",
                          extra_pages={"/check-playable.html": PLAYABLE_CHECK})
    urls = []  # what pages asked for (the browser's own background requests have no initiator)
    try:
        text = open(log, encoding="utf-8", errors="replace").read()
        try:
            data = json.loads(text)
        except ValueError:  # a log cut short: close it
            data = json.loads(text.rstrip().rstrip(",") + "]}")
        names = {v: k for k, v in data.get("constants", {}).get("logEventTypes", {}).items()}
        for event in data.get("events", []):
            params = event.get("params", {})
            if names.get(event.get("type")) != "URL_REQUEST_START_JOB" or "url" not in params:
                continue
            if params.get("initiator", "not an origin") == "not an origin" and not params["url"].endswith("/check-playable.html"):
                continue
            if params["url"] not in urls:
                urls.append(params["url"])
    except (OSError, ValueError):
        urls = ["(no network log)"]
    if os.environ.get("AISLE_KEEP_NET_LOG"):
        shutil.copyfile(log, os.environ["AISLE_KEEP_NET_LOG"])
    os.unlink(log)
    return result, urls


def run_node(site, job):
    proc = subprocess.run(["node", os.path.join(HERE, "drive-node.js"), site], input=json.dumps(job).encode(),
                          stdout=subprocess.PIPE)
    return json.loads(proc.stdout)


def main(argv):
    out = argv[0]
    args = argv[1:]
    use_node = False
    net_log = None
    timeout = 600
    if args and args[0] == "--node":
        use_node, args = True, args[1:]
    if args and args[0] == "--net-log":
        net_log, args = os.path.abspath(args[1]), args[2:]
    site = os.path.abspath(os.path.join(out, "site"))
    if not os.path.exists(os.path.join(site, "aisle-dash.wasm")):
        sys.exit("aisle-dash (web): no browser build in %s; run tools/web.sh build" % out)

    files, collect, back = {}, ["/job"], []
    page_args = ["--content", "/content"]
    data_dir = None
    i = 0
    while i < len(args):
        a = args[i]
        value = args[i + 1] if i + 1 < len(args) else None
        if a == "--content" and value is not None:  # the page's content is the build's own
            i += 2
            continue
        if a == "--script" and value is not None:
            data = sys.stdin.buffer.read() if value == "-" else open(value, "rb").read()
            files["/job/script"] = base64.b64encode(data).decode()
            page_args += [a, "/job/script"]
        elif a in ("--trace", "--screenshot") and value is not None:
            if value == "-":
                page_args += [a, "-"]
            else:
                inside = "/job/" + ("trace" if a == "--trace" else "shot.png")
                page_args += [a, inside]
                back.append((inside, value))
        elif a == "--data-dir" and value is not None:
            data_dir = value
            collect.append("/data-dir")
            if os.path.isdir(value):
                for name in sorted(os.listdir(value)):
                    full = os.path.join(value, name)
                    if os.path.isfile(full):
                        files["/data-dir/" + name] = base64.b64encode(open(full, "rb").read()).decode()
            page_args += [a, "/data-dir"]
        else:
            page_args.append(a)
            i += 1
            continue
        i += 2
    job = {"args": page_args, "files": files, "collect": collect}
    result = run_node(site, job) if use_node else run_chromium(site, job, timeout, net_log)

    got = result.get("files", {})
    for inside, host in back:
        if inside in got:
            with open(host, "wb") as f:
                f.write(base64.b64decode(got[inside]))
    if data_dir is not None:
        os.makedirs(data_dir, exist_ok=True)
        for inside, data in got.items():
            if inside.startswith("/data-dir/") and "/" not in inside[len("/data-dir/"):]:
                with open(os.path.join(data_dir, inside[len("/data-dir/"):]), "wb") as f:
                    f.write(base64.b64decode(data))
    sys.stdout.write(result.get("stdout", ""))
    sys.stderr.write(result.get("stderr", ""))
    return int(result.get("status", 1))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
