#!/usr/bin/python3
"""A scriptable stand-in for the location mover `quillo-move`, for the engine's tests.

Configuration: the JSON file named by FAKE_MOVE_CONFIG; one behaviour, or "attempts": [behaviour, ...] used
one per start in turn (the last repeats). Everything it is given (arguments, input lines, end of input,
signals) is recorded in "log" (default: the config path + ".log"), one JSON line each.

A behaviour:
  "startLines": [...]        printed at start, before any input is read
  "confirm": true            print "Channel open LocationSimulation" after the first input line (default)
  "confirmText": "..."       the confirmation line to print instead
  "confirmDelay": s          pause before confirming
  "failure": "..."           print this line after the first input line instead of confirming
  "failureExit": n           then exit with n (absent: keep running and reading)
  "applied": true            print "applied %.7f %.7f" for every line (default)
  "exitAfterLines": n        after n input lines, exit with "exitCode" (default 0) without a word
  "dropAfterLines": n        after n input lines, the phone ends the DTX connection: print the failure line
                             {"level":"ERROR","msg":"location simulation connection lost: EOF"} and exit 1, as
                             quillo-move does
  "sayAfterLines": {"n": [...]}  lines to print after the n-th input line
  "exitImmediately": n       exit with n at once, printing nothing
  "ignore": ["SIGINT"]       signals to ignore (recorded all the same)
  "hangOnEof": true          keep running after the input has ended
  "stop": "confirm"          how the phone takes the stop that follows the end of input, SIGINT or SIGTERM:
                             "confirm" (default) exits 0; "refuse" prints quillo-move's failure line for a stop
                             the phone answered with an error and exits 1; "ignore" prints, after "stopWait"
                             seconds (default 5, the mover's wait for the answer), the failure line for the
                             unanswered stop and exits 1. Signals that come during the stop are only recorded;
                             the stop's own end is recorded as "exit" with its status.
  "stopAfterSignals": n      with "stop": "ignore": the stop goes on until this process has received n signals,
                             and only then waits "stopWait" seconds (a mover still stopping when the app's waits
                             for it have run out)
"""
import json
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from scripted_fake import ScriptedFake  # noqa: E402

FAKE = ScriptedFake("FAKE_MOVE_CONFIG")
CONFIG = FAKE.config
record = FAKE.record


STOP_FAILED = '{"level":"ERROR","msg":"StopSimulateLocation: failed to stop the simulated location: %s"}'
STOP_REFUSED = "failed invoking method 'stopLocationSimulation' with error: Device locked (Error code: 5, Domain: X)"
STOP_UNANSWERED = "Timed out waiting for response for message:2 channel:1"
stopping = False


def say(text):
    try:
        os.write(1, (text + "\n").encode())
    except BrokenPipeError:
        pass  # the app has stopped reading; like quillo-move, carry on with the stop


def own_signals():
    """How many signals this process has recorded so far."""
    count = 0
    with open(FAKE.log, encoding="utf-8") as handle:
        for line in handle:
            entry = json.loads(line)
            count += entry.get("event") == "signal" and entry.get("pid") == os.getpid()
    return count


def leave(status):
    record({"event": "exit", "status": status})
    os._exit(status)


def stop(plan, cause):
    """The stop at the end, as quillo-move makes it; runs once, whatever asks for it first. Its end is recorded
    ("exit"), so a test sees that the stop ran to its end rather than being cut short by a kill."""
    global stopping
    if stopping:
        return
    stopping = True
    outcome = plan.get("stop", "confirm")
    record({"event": "stop", "cause": cause, "outcome": outcome})
    if outcome == "refuse":
        say(STOP_FAILED % STOP_REFUSED)
        leave(1)
    if outcome == "ignore":
        while own_signals() < plan.get("stopAfterSignals", 0):
            time.sleep(0.02)
        time.sleep(plan.get("stopWait", 5))
        say(STOP_FAILED % STOP_UNANSWERED)
        leave(1)
    leave(0)


def behaviour():
    attempts = CONFIG.get("attempts")
    if not attempts:
        return CONFIG
    return attempts[min(FAKE.earlier("start"), len(attempts) - 1)]


def main():
    record({"event": "start", "argv": sys.argv[1:], "cwd": os.getcwd()})
    plan = behaviour()
    FAKE.handle_signals(set(plan.get("ignore", [])), lambda number: stop(plan, signal.Signals(number).name))

    if "exitImmediately" in plan:
        sys.exit(plan["exitImmediately"])
    for line in plan.get("startLines", []):
        say(line)

    count = 0
    for raw in sys.stdin:
        line = raw.rstrip("\n")
        record({"event": "line", "text": line})
        count += 1
        if count == 1:
            time.sleep(plan.get("confirmDelay", 0))
            if "failure" in plan:
                say(plan["failure"])
                if "failureExit" in plan:
                    sys.exit(plan["failureExit"])
            elif plan.get("confirm", True):
                say(plan.get("confirmText", "Channel open LocationSimulation"))
        if plan.get("applied", True):
            parts = line.split()
            if len(parts) == 2:
                say("applied %s %s" % (parts[0], parts[1]))
        for extra in plan.get("sayAfterLines", {}).get(str(count), []):
            say(extra)
        if plan.get("dropAfterLines") == count:
            say('{"level":"ERROR","msg":"location simulation connection lost: EOF"}')
            sys.exit(1)
        if plan.get("exitAfterLines") == count:
            sys.exit(plan.get("exitCode", 0))
    record({"event": "eof"})
    if plan.get("hangOnEof"):
        while True:
            time.sleep(3600)
    stop(plan, "eof")


if __name__ == "__main__":
    main()
