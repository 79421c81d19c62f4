#!/bin/bash
# Replays hostile data folders against the driver (FIFOs and devices in place of the store, its log and the
# analytics files, a 1-byte store, a file size limit, another store's log, out-of-range settings) and prints
# what the game says of each and its exit status:  tools/replay-hostile-files.sh [build/app/aisle-dash]
B=$(realpath "${1:-build/app/aisle-dash}")
R=$(mktemp -d /tmp/replay20.XXXX)
S=$R/s.txt; printf '%s\n' '{"wait": 0.5}' '{"tap": "Accept"}' '{"wait": 2}' > $S
run() { timeout 20 "$B" --headless --data-dir "$1" --script $S --trace - 2>/dev/null | grep -E '"ev":"(log|error)"' | grep -Ei 'prefer|analytics|settings|level index' | python3 -c 'import sys,json; [print("    "+json.loads(l)["text"]) for l in sys.stdin]' | head -4; echo "    exit ${PIPESTATUS[0]}"; }
for f in prefs.sqlite3 prefs.sqlite3-wal analytics.jsonl; do
  d=$R/fifo-$f; mkdir -p $d; mkfifo $d/$f; echo "FIFO as $f:"; run $d; done
d=$R/queue; mkdir -p $d; echo '{"analytics_collector": "http://127.0.0.1:9/e"}' > $d/settings.json; ln -s /dev/zero $d/analytics-queue.jsonl; mkfifo $d/analytics-queue.offset; echo "queue /dev/zero, offset FIFO:"; run $d
d=$R/onebyte; mkdir -p $d; printf 'S' > $d/prefs.sqlite3; echo "1-byte store:"; run $d
d=$R/ulimit; mkdir -p $d; "$B" --headless --data-dir $d --script $S >/dev/null 2>&1; echo "ulimit -f 1 (no trap):"; (ulimit -f 1; run $d) | cat
# Foreign log: another data folder's store killed with its log full, the log put beside ours.
a=$R/ours; b=$R/theirs; mkdir -p $a $b; "$B" --headless --data-dir $a --script $S >/dev/null 2>&1
printf '%s\n' '{"wait": 0.5}' '{"tap": "Accept"}' '{"wait": 1000000}' > $R/long.txt; timeout -s KILL 3 "$B" --headless --data-dir $b --script $R/long.txt >/dev/null 2>&1
cp $b/prefs.sqlite3-wal $a/prefs.sqlite3-wal 2>/dev/null; rm -f $a/prefs.sqlite3-shm; echo "foreign log ($(stat -c %s $a/prefs.sqlite3-wal 2>/dev/null) bytes):"; run $a
d=$R/settings; mkdir -p $d; echo '{"probe_timeout_ms": 2147483648, "reachability_every_ms": 1e10, "ads": 5}' > $d/settings.json; echo "settings out of range:"; run $d
rm -rf $R
