#!/usr/bin/python3
"""A stand-in for `adb` in tests.

Run as: FAKE_ADB_DIR=<dir> fake_adb.py <adb arguments...>

<dir>/scenario.json holds {"rules": [...]}; each rule may have
  "match":  text that must occur in the arguments joined by single spaces (empty matches everything),
  "output": text written to standard output (default empty),
  "stderr": text written to standard error (default empty),
  "exit":   exit status (default 0),
  "delay":  seconds to wait after writing the output (default 0),
  "once":   true to use the rule for one call only,
  "ignore_term": true to ignore SIGTERM while waiting,
  "hold":   a name: after writing the output, wait until the file <dir>/release-<name> exists.
The first rule that matches answers. With none, "version" and "devices" answer as adb does with no phone
attached, and every other call prints nothing and exits 0.
Every call is appended to <dir>/calls.jsonl as a "start", a "ready" (output written, SIGTERM handling in place)
and an "end" event with its arguments and the system's monotonic clock.
"""
import fcntl
import json
import os
import signal
import sys
import time


def locked(path):
    handle = open(path, "a+")
    fcntl.flock(handle, fcntl.LOCK_EX)
    return handle


def record(directory, event, args):
    with locked(os.path.join(directory, "calls.jsonl")) as log:
        log.write(json.dumps({"event": event, "args": args, "t": time.monotonic(), "pid": os.getpid()}) + "\n")


DEFAULTS = {
    "version": {"output": "Android Debug Bridge version 1.0.41\nVersion 34.0.4-debian\n"},
    "devices": {"output": "List of devices attached\n\n"},
}


def choose_rule(directory, joined):
    with locked(os.path.join(directory, "consumed.json")) as consumed_file:
        consumed_file.seek(0)
        text = consumed_file.read().strip()
        consumed = set(json.loads(text)) if text else set()
        with open(os.path.join(directory, "scenario.json")) as scenario_file:
            rules = json.load(scenario_file).get("rules", [])
        for index, rule in enumerate(rules):
            if index in consumed or rule.get("match", "") not in joined:
                continue
            if rule.get("once"):
                consumed.add(index)
                consumed_file.seek(0)
                consumed_file.truncate()
                consumed_file.write(json.dumps(sorted(consumed)))
            return rule
    return DEFAULTS.get(joined.split(" ")[0], {})


def main():
    directory = os.environ["FAKE_ADB_DIR"]
    args = sys.argv[1:]
    record(directory, "start", args)
    rule = choose_rule(directory, " ".join(args))
    if rule.get("ignore_term"):
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
    sys.stdout.write(rule.get("output", ""))
    sys.stdout.flush()
    sys.stderr.write(rule.get("stderr", ""))
    sys.stderr.flush()
    record(directory, "ready", args)
    if rule.get("hold"):
        release = os.path.join(directory, "release-" + rule["hold"])
        while not os.path.exists(release):
            time.sleep(0.01)
    delay = float(rule.get("delay", 0))
    if delay > 0:
        time.sleep(delay)
    record(directory, "end", args)
    sys.exit(int(rule.get("exit", 0)))


if __name__ == "__main__":
    main()
