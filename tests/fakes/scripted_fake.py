"""What the scriptable helper fakes (device tool, mover) share: their JSON configuration, named by an
environment variable, and the log they record every run and event into, one JSON line each."""
import json
import os
import signal


class ScriptedFake:
    def __init__(self, config_variable):
        path = os.environ.get(config_variable, "")
        self.config = {}
        if path:
            with open(path, encoding="utf-8") as handle:
                self.config = json.load(handle)
        self.log = self.config.get("log") or (path + ".log" if path else "")

    def record(self, entry):
        if not self.log:
            return
        entry["pid"] = os.getpid()
        with open(self.log, "a", encoding="utf-8") as handle:
            handle.write(json.dumps(entry) + "\n")

    def earlier(self, event, **fields):
        """How many other processes recorded this event with these field values: the runs before this one."""
        if not self.log or not os.path.exists(self.log):
            return 0
        count = 0
        with open(self.log, encoding="utf-8") as handle:
            for line in handle:
                entry = json.loads(line)
                if (entry.get("event") == event and entry["pid"] != os.getpid()
                        and all(entry.get(key) == value for key, value in fields.items())):
                    count += 1
        return count

    def handle_signals(self, ignored, end):
        """SIGINT and SIGTERM are recorded; one whose name is not in `ignored` then ends the fake: end(number)."""
        def handler(number, _frame):
            name = signal.Signals(number).name
            self.record({"event": "signal", "signal": name})
            if name not in ignored:
                end(number)

        for sig in (signal.SIGINT, signal.SIGTERM):
            signal.signal(sig, handler)
