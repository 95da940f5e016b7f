"""Thread-safe record of what the client did and of every way it deviated from the protocol."""
import json
import threading


class Recorder:
    def __init__(self, live_kinds=(), live_out=None):
        """Events of the kinds in `live_kinds` are also written to `live_out` as they happen ("LIVE <json>"), so a
        test can wait for the phone to reach a point instead of sleeping."""
        self._lock = threading.Lock()
        self.events = []
        self.deviations = []
        self._live_kinds = set(live_kinds)
        self._live_out = live_out

    def event(self, kind, **fields):
        with self._lock:
            event = dict(kind=kind, **fields)
            self.events.append(event)
            if kind in self._live_kinds:
                self._live_out.write("LIVE " + json.dumps(event, sort_keys=True, default=repr) + "\n")
                self._live_out.flush()

    def count(self, kind):
        """How many events of this kind were recorded so far."""
        with self._lock:
            return sum(1 for e in self.events if e["kind"] == kind)

    def deviation(self, text):
        with self._lock:
            self.deviations.append(text)

    def expect(self, condition, text):
        """Records `text` as a deviation when condition is false; returns condition."""
        if not condition:
            self.deviation(text)
        return condition

    def lines(self):
        """The final report: one line per deviation and event, then END."""
        with self._lock:
            out = ["DEVIATION " + d.replace("\n", "\\n") for d in self.deviations]
            out += ["EVENT " + json.dumps(e, sort_keys=True, default=repr) for e in self.events]
        out.append("END")
        return out
