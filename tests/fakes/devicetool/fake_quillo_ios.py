#!/usr/bin/python3
"""A scriptable stand-in for the device tool `quillo-ios`, for the engine's tests.

Configuration: the JSON file named by FAKE_IOS_CONFIG.

  {
    "log": "/path/calls.jsonl",          # every run, output and signal is recorded here, one JSON line each
    "state": "/path/dir",                # where running fake tunnels register themselves (default: beside log)
    "commands": {
      "<command>": <response> | [<response>, ...]
    }
  }

<command> is the tool's command words: "version", "list", "pair", "devicename", "devmode get",
"devmode reveal", "devmode enable", "tunnel ls", "tunnel start", "setlocation". A list of responses is used
in turn, one per run of that command (the last one repeats). A response may carry "when": "<text>" to apply
only when one argument equals that text; the first response that fits is used.

A response:
  "lines": ["...", ...]    printed one per line (a "{port}" in them becomes the information port asked for)
  "output": "..."          printed as it stands, after the lines
  "lineDelay": s           pause between lines
  "delay": s               pause before any output
  "exit": n                exit status (default 0)
  "signal": "SIGKILL"      end by this signal instead of exiting
  "hang": true             stay running after the output until a signal ends it (recorded as "hanging")
  "ignore": ["SIGTERM"]    signals to ignore (recorded all the same)
  "exitOnSignal": n        exit with this status on SIGINT/SIGTERM (default: the signal's own end)
  "afterSignalDelay": s    pause after a signal before exiting with exitOnSignal

"tunnel start" prints the given lines, registers the endpoint of "tunnel": {"address", "rsdPort",
"userspaceTunPort"} for the udid under the information port (or "reportPort" when given), prints
"userspace tunnel negotiated" unless "negotiated": false (before registering, once "registerAfterLookups" lookups
have run, with "negotiatedFirst"), exits with "exit" after "exitAfter" seconds when given, and otherwise stays until a
signal ends it; its registration goes with it.
With "relay": true, "tunnel start" carries the traffic as a real tunnel does: it listens on a port of its own,
registers that port as "userspaceTunPort", and relays every connection made to it to the configured
"userspaceTunPort" on 127.0.0.1, each piece of data "relayLatency" seconds late (default 0.05, as a USB link
takes its time); the connections end with it, and what it still held is lost.
"tunnel ls" without a configured response lists the tunnels registered under the asked port, or fails.
"""
import json
import os
import signal
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from scripted_fake import ScriptedFake  # noqa: E402

FAKE = ScriptedFake("FAKE_IOS_CONFIG")
CONFIG = FAKE.config
STATE = CONFIG.get("state") or (os.path.dirname(FAKE.log) if FAKE.log else "")
record = FAKE.record


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def command_of(argv):
    words = [a for a in argv if not a.startswith("-")]
    if words[:1] in (["devmode"], ["tunnel"]):
        return " ".join(words[:2])
    return words[0] if words else ""


def option(argv, name):
    prefix = "--" + name + "="
    for arg in argv:
        if arg.startswith(prefix):
            return arg[len(prefix):]
    return ""


def choose(command, argv):
    configured = CONFIG.get("commands", {}).get(command)
    if configured is None:
        return None
    if isinstance(configured, dict):
        configured = [configured]
    specific = [r for r in configured if "when" in r and r["when"] in argv]
    if specific:
        return specific[0]
    general = [r for r in configured if "when" not in r]
    if not general:
        return None
    return general[min(FAKE.earlier("run", command=command), len(general) - 1)]


def install_signals(response, cleanup):
    def end(number):
        cleanup()
        if "exitOnSignal" in response:
            time.sleep(response.get("afterSignalDelay", 0))
            os._exit(response["exitOnSignal"])
        signal.signal(number, signal.SIG_DFL)
        os.kill(os.getpid(), number)

    FAKE.handle_signals(set(response.get("ignore", [])), end)


def tunnel_file(port):
    return os.path.join(STATE, "tunnel-%s.json" % port)


def finish(response):
    if response.get("hang"):
        record({"event": "hanging"})  # output written, signals handled
        while True:
            time.sleep(3600)
    if response.get("signal"):
        sys.stdout.flush()
        if response["signal"] != "SIGKILL":
            signal.signal(getattr(signal, response["signal"]), signal.SIG_DFL)
        os.kill(os.getpid(), getattr(signal, response["signal"]))
        time.sleep(5)
    sys.exit(response.get("exit", 0))


def speak(response, port):
    time.sleep(response.get("delay", 0))
    for index, line in enumerate(response.get("lines", [])):
        if index:
            time.sleep(response.get("lineDelay", 0))
        say(line.replace("{port}", port))
    if "output" in response:
        sys.stdout.write(response["output"])
        sys.stdout.flush()


def pump(source, target, latency):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            time.sleep(latency)
            target.sendall(data)
    except OSError:
        pass
    for end in (source, target):
        try:
            end.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def start_relay(target_port, latency):
    """Listens on a free loopback port and relays each connection to target_port; returns the port."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)

    def accept():
        while True:
            client, _ = listener.accept()
            upstream = socket.create_connection(("127.0.0.1", target_port))
            record({"event": "relayed"})
            for source, target in ((client, upstream), (upstream, client)):
                threading.Thread(target=pump, args=(source, target, latency), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


def tunnel_start(argv, response):
    port = option(argv, "tunnel-info-port")
    registered = []

    def cleanup():
        for path in registered:
            try:
                os.remove(path)
            except OSError:
                pass

    install_signals(response, cleanup)
    record({"event": "listening"})  # signals are handled from here on
    speak(response, port)
    negotiated = response.get("negotiated", True)
    if negotiated and response.get("negotiatedFirst"):
        say('{"level":"INFO","msg":"userspace tunnel negotiated"}')
        # Registers only once the app has looked this many times, however slowly the machine runs.
        while FAKE.earlier("run", command="tunnel ls") < response.get("registerAfterLookups", 0):
            time.sleep(0.02)
    if "tunnel" in response:
        endpoint = dict(response["tunnel"])
        endpoint.setdefault("udid", option(argv, "udid"))
        if response.get("relay"):
            endpoint["userspaceTunPort"] = start_relay(int(endpoint["userspaceTunPort"]),
                                                      response.get("relayLatency", 0.05))
        path = tunnel_file(response.get("reportPort", port))
        with open(path + ".tmp", "w", encoding="utf-8") as handle:
            json.dump([endpoint], handle)
        os.replace(path + ".tmp", path)
        registered.append(path)
    if negotiated and not response.get("negotiatedFirst"):
        say('{"level":"INFO","msg":"userspace tunnel negotiated"}')
    if response.get("exitAfter") is not None:
        time.sleep(response["exitAfter"])
        cleanup()
        sys.exit(response.get("exit", 1))
    while True:
        time.sleep(3600)


def tunnel_ls(argv):
    path = tunnel_file(option(argv, "tunnel-info-port"))
    if os.path.exists(path):
        with open(path, encoding="utf-8") as handle:
            say(handle.read().strip())
        return 0
    say('{"level":"ERROR","msg":"failed to get tunnel info","err":"connection refused"}')
    return 1


def main():
    argv = sys.argv[1:]
    command = command_of(argv)
    record({"event": "run", "command": command, "argv": argv, "cwd": os.getcwd()})
    response = choose(command, argv)
    if command == "tunnel start":
        tunnel_start(argv, response or {})
        return
    if response is None:
        if command == "tunnel ls":
            sys.exit(tunnel_ls(argv))
        say(json.dumps({"level": "ERROR", "msg": "fake device tool has no answer for " + command}))
        sys.exit(1)
    install_signals(response, lambda: None)
    speak(response, option(argv, "tunnel-info-port"))
    finish(response)


if __name__ == "__main__":
    main()
