"""Thread-safe record of what the client did and of every way it deviated from the protocol."""
import json
import threading


class Recorder:
    def __init__(self):
        self._lock = threading.Lock()
        self.events = []
        self.deviations = []

    def event(self, kind, **fields):
        with self._lock:
            self.events.append(dict(kind=kind, **fields))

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
