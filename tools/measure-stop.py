#!/usr/bin/env python3
"""How long the game takes to end after SIGTERM while every address it talks to hangs (loopback only):
a probe whose connection never completes (with a 30 s time-out), a collector and remote settings that
take the connection and never answer. The window runs on SDL's offscreen driver.

    tools/measure-stop.py build/app/aisle-dash window|driver [SECONDS_BEFORE_THE_SIGNAL]
"""
import json, os, signal, socket, subprocess, sys, tempfile, time
binary = sys.argv[1]; mode = sys.argv[2]  # window or driver
delay = float(sys.argv[3]) if len(sys.argv) > 3 else 2.0
black = socket.socket(); black.bind(("127.0.0.1", 0)); black.listen(0)
fill = []
for _ in range(3):
    c = socket.socket(); c.setblocking(False)
    try: c.connect(black.getsockname())
    except BlockingIOError: pass
    fill.append(c)
silent = socket.socket(); silent.bind(("127.0.0.1", 0)); silent.listen(16)
d = tempfile.mkdtemp(prefix="aisle-stop-")
os.makedirs(d + "/data")
sp = silent.getsockname()[1]
json.dump({"probe_address": "127.0.0.1:%d" % black.getsockname()[1], "probe_timeout_ms": 30000,
           "analytics_collector": "http://127.0.0.1:%d/events" % sp,
           "remote_settings": "http://127.0.0.1:%d/settings.json" % sp}, open(d + "/data/settings.json", "w"))
open(d + "/s.txt", "w").write('{"wait": 0.5}\n{"tap": "Accept"}\n{"wait": 1000000}\n')
env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", DISPLAY=":99")
args = [binary, "--data-dir", d + "/data"] + (["--headless", "--script", d + "/s.txt"] if mode == "driver" else [])
p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(delay)
t = time.monotonic(); p.send_signal(signal.SIGTERM)
try: rc = p.wait(60)
except subprocess.TimeoutExpired: p.kill(); rc = "killed"
print("%s after %.1f s: ended %.3f s after SIGTERM (status %s)" % (mode, delay, time.monotonic() - t, rc))
