"""Runs the fake phone: `python3 -m fakephone --config '<json>'` (or --config-file path).

Prints one JSON line with its endpoints, then serves until standard input closes; then prints the report
(DEVIATION / EVENT lines, then END) and exits. Events of the kinds listed in the config's "live_events" are also
printed as they happen, as LIVE lines before the report."""
import argparse
import importlib
import json
import os
import shutil
import sys
import tempfile
import threading
import time

from . import services
from .certs import PairingMaterial
from .lockdown import LockdownPeer
from .report import Recorder
from .tunnel import TunnelListener
from .usbmux import UsbmuxServer

# Service modules that register themselves when present (added as the fake grows).
OPTIONAL_SERVICE_MODULES = ["fakephone.dtx"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--config", default="{}")
    parser.add_argument("--config-file")
    args = parser.parse_args()
    config = json.loads(open(args.config_file).read() if args.config_file else args.config)
    for name in OPTIONAL_SERVICE_MODULES:
        try:
            importlib.import_module(name)
        except ModuleNotFoundError as exc:
            if exc.name != name:
                raise
    config.setdefault("udid", "00008030-001A2B3C4D5E6F70")
    config.setdefault("devices", [{"serial": config["udid"], "device_id": 7}])
    recorder = Recorder(config.get("live_events", ()), sys.stdout)
    workdir = tempfile.mkdtemp(prefix="fakephone-")
    material = PairingMaterial()
    lockdown_config = config.get("lockdown", {})
    server_files = material.write_server_files(workdir, impostor=lockdown_config.get("impostor", False))
    paired = config.get("paired", [d["serial"] for d in config["devices"]])
    records = {serial: material.pair_record(lockdown_config.get("pair_record_format", "binary"),
                                            lockdown_config.get("mismatched_key", False)) for serial in paired}

    def lockdown_factory(sock, device):
        LockdownPeer(sock, lockdown_config, recorder, material, server_files).run()

    mux_path = os.path.join(workdir, "usbmuxd")
    mux = UsbmuxServer(mux_path, config, recorder, records, lockdown_factory)
    mux.serve_forever()
    tunnel = TunnelListener(config, recorder)
    tunnel.serve_forever()
    ready = {
        "usbmux_address": "unix://" + mux_path,
        "tunnel_host": "127.0.0.1",
        "tunnel_port": tunnel.port,
        "address": config.get("address", "fd00::1"),
        "rsd_port": tunnel.rsd_port,
        "udid": config["udid"],
        "workdir": workdir,
        "services": sorted(services.HANDLERS),
    }
    print(json.dumps(ready), flush=True)
    sys.stdin.read()
    # Connection threads finish their checks once the client has closed its side. A connection the client made
    # just before closing standard input may still wait in an accept queue, so let the accept loops run first.
    time.sleep(0.15)
    deadline = time.monotonic() + 3.0
    for thread in threading.enumerate():
        if thread is threading.current_thread() or thread.name.startswith("accept"):
            continue
        try:
            thread.join(timeout=max(0.0, deadline - time.monotonic()))
        except RuntimeError:
            pass  # still starting up: it has nothing to report yet
    for line in recorder.lines():
        print(line, flush=True)
    shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
