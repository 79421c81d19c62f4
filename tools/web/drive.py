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
            "--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication",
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


def serve(site, job, done):
    """A page server on 127.0.0.1 with the job and a place to post the result."""

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm", ".js": "text/javascript"})

        def __init__(self, *a, **k):
            super().__init__(*a, directory=site, **k)

        def log_message(self, *a):
            pass

        def do_GET(self):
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


def run_chromium(site, job, timeout, net_log=None):
    done = {"event": threading.Event()}
    server = serve(site, job, done)
    user_dir = tempfile.mkdtemp(prefix="aisle-chromium-")
    extra = ["--log-net-log=" + net_log, "--net-log-capture-mode=Default"] if net_log else []
    url = "http://127.0.0.1:%d/driver.html" % server.server_address[1]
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
