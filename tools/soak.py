#!/usr/bin/env python3
"""Soak: one headless run that plays level after level for hours of game time, and the memory it holds.

A bot accepts the notice, then loops: starts the run, steers between the lanes at random (seeded), picks
the first answer at a staircase, and takes whatever screen follows (Next, Skip, ForceKiss), so it
completes some levels, fails others and moves through the catalogue. The driver plays the script at
60 frames a second of game time, as fast as the machine allows. The resident memory of the driver
process is read from /proc as the trace passes each mark of game time; the run passes when the memory
at the end is within the tolerance of the memory after the first hour.

    tools/soak.py build/app/aisle-dash [--hours 10] [--seed 1] [--every-minutes 30] [--tolerance-mb 0.1]
                  [--collector-down]

It also prints every file of the data folder with its size at the start (once the notice is accepted) and
at the end, to show the folder bounded. --collector-down sets an analytics collector on a loopback port
where nothing listens, so the upload queue grows (and is held to its limit) as on a device long offline.

Exit status 0 when the memory stayed flat and the levels moved on, 1 otherwise.
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time

LANES = (-0.75, 0.0, 0.75)
DRAG_PER_METRE = 1 / 0.83  # a drag of one screen width moves her about 0.83 m


def cycle(rng):
    """One level attempt and the screens after it; about a minute of game time."""
    lines = [{"press": [0.5, 0.6]}]
    x, steered = 0.0, 0.0
    while steered < 40.0:
        target = rng.choice(LANES)
        lines.append({"drag": [round((target - x) * DRAG_PER_METRE, 4), 0], "seconds": 0.3})
        x = target
        hold = rng.uniform(0.8, 3.5)
        lines.append({"wait": round(hold, 3)})
        steered += 0.3 + hold
    lines.append({"release": True})
    lines += [{"tap": "EndingByChoice"}, {"wait": 1}] * 8
    # A fail first shows the revive popup for 5 s; then the fail screen (Skip or ForceKiss).
    lines += [{"wait": 6}, {"tap": "Next"}, {"tap": "Skip"}, {"tap": "ForceKiss"}, {"wait": 4},
              {"tap": "Next"}, {"wait": 5}, MARK]
    return lines


# A tap on a button that is never there: an `error` event in the trace at that moment of game time,
# so the memory is read at known times whatever the game is doing.
MARK = {"tap": "SoakMark"}


def seconds_of(lines):
    return sum(l.get("wait", 0) + l.get("seconds", 0) for l in lines)


def script(hours, seed):
    rng = random.Random(seed)
    lines = [{"wait": 0.5}, {"tap": "Accept"}, {"wait": 4.5}]
    total = seconds_of(lines)
    while total < hours * 3600:
        c = cycle(rng)
        lines += c
        total += seconds_of(c)
    # The last mark is read while the process still runs: it waits on after it.
    lines += [MARK, {"wait": 600}]
    return "\n".join(json.dumps(l) for l in lines) + "\n"


def folder_sizes(folder):
    sizes = {}
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            sizes[name] = os.path.getsize(path)
    return sizes


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("--hours", type=float, default=10.0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--every-minutes", type=float, default=30.0)
    ap.add_argument("--tolerance-mb", type=float, default=0.1)
    ap.add_argument("--collector-down", action="store_true")
    args = ap.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "soak.txt")
        with open(path, "w") as f:
            f.write(script(args.hours, args.seed))
        data = os.path.join(tmp, "data")
        if args.collector_down:
            os.makedirs(data)
            with open(os.path.join(data, "settings.json"), "w") as f:
                json.dump({"analytics_collector": f"http://127.0.0.1:{free_port()}/events"}, f)
        sizes_at_start = None
        cmd = [args.binary, "--headless", "--data-dir", os.path.join(tmp, "data"), "--script", path,
               "--trace", "-", "--seed", str(args.seed)]
        began = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True, bufsize=1 << 16)
        step = args.every_minutes * 60
        next_mark, marks = step, []
        counts = {"complete": 0, "fail": 0, "level starts": 0}
        last_t = 0.0
        for line in proc.stdout:
            if not line.startswith("{"):
                continue
            e = json.loads(line)
            last_t = e["t"]
            if sizes_at_start is None and last_t >= 5.0:
                sizes_at_start = folder_sizes(data)
            if e["ev"] == "screen" and e.get("active") and e["name"] == "CompleteScreen":
                counts["complete"] += 1
            elif e["ev"] == "fail":
                counts["fail"] += 1
            elif e["ev"] == "analytics" and str(e.get("name", "")).endswith(":Start"):
                counts["level starts"] += 1
            while last_t >= next_mark and next_mark <= args.hours * 3600 + 1e-6:
                marks.append((next_mark, rss_kb(proc.pid), time.monotonic() - began))
                print(f"{next_mark / 3600:6.2f} h game time  RSS {marks[-1][1] / 1024:8.2f} MB  "
                      f"({marks[-1][2]:.0f} s real)", flush=True)
                next_mark += step
            if marks and marks[-1][0] >= args.hours * 3600 - 1e-6 and "end" not in counts:
                counts_end = folder_sizes(data)
                counts["end"] = 0
        code = proc.wait()
        counts.pop("end", None)
        sizes_at_end = locals().get("counts_end") or folder_sizes(data)

    print(f"\nexit {code}; {last_t / 3600:.2f} h of game time in {time.monotonic() - began:.0f} s; "
          + ", ".join(f"{k} {v}" for k, v in counts.items()))
    names = sorted(set(sizes_at_start or {}) | set(sizes_at_end))
    print("data folder (bytes):  " + "  ".join(
        f"{n} {(sizes_at_start or {}).get(n, '-')} -> {sizes_at_end.get(n, '-')}" for n in names))
    hour = next((m for m in marks if m[0] >= 3600), None)
    end = marks[-1] if marks else None
    if code != 0 or hour is None or end is None or end[0] < args.hours * 3600 - 1e-6:
        print("soak did not reach its end")
        return 1
    grew = (end[1] - hour[1]) / 1024
    ok = grew <= args.tolerance_mb and counts["level starts"] > 1
    print(f"RSS after 1 h {hour[1] / 1024:.2f} MB, at {end[0] / 3600:.1f} h {end[1] / 1024:.2f} MB: "
          f"{grew:+.3f} MB ({'flat' if ok else 'NOT flat'} within {args.tolerance_mb} MB)")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
