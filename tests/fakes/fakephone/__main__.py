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
from .lockdown import LockdownPeer
from .report import Recorder
from .tunnel import TunnelListener
from .usbmux import UsbmuxServer
from .wire import wait_for_accepts

# Service modules that register themselves when present (added as the fake grows).
OPTIONAL_SERVICE_MODULES = ["fakephone.dtx"]


class LazyPairing:
    """The pairing material (certificates, pair records, the phone's TLS files), made on first use: making it and
    loading the cryptography library cost most of the start-up, and many runs never read a pair record or open a
    lockdown session. Stands in for the usbmux server's serial -> pair record mapping."""

    def __init__(self, workdir, lockdown_config, paired):
        self._workdir = workdir
        self._config = lockdown_config
        self._paired = paired
        self._lock = threading.Lock()
        self._made = None

    def made(self):
        """(material, server files, pair records by serial)"""
        with self._lock:
            if self._made is None:
                from .certs import PairingMaterial
                material = PairingMaterial()
                server_files = material.write_server_files(self._workdir, impostor=self._config.get("impostor", False))
                records = {serial: material.pair_record(self._config.get("pair_record_format", "binary"),
                                                        self._config.get("mismatched_key", False))
                           for serial in self._paired}
                self._made = (material, server_files, records)
            return self._made

    def get(self, serial):
        if serial not in self._paired:
            return None
        return self.made()[2].get(serial)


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
    lockdown_config = config.get("lockdown", {})
    paired = config.get("paired", [d["serial"] for d in config["devices"]])
    pairing = LazyPairing(workdir, lockdown_config, paired)

    def lockdown_factory(sock, device):
        material, server_files, _ = pairing.made()
        LockdownPeer(sock, lockdown_config, recorder, material, server_files).run()

    mux_path = os.path.join(workdir, "usbmuxd")
    mux = UsbmuxServer(mux_path, config, recorder, pairing, lockdown_factory)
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
    # just before closing standard input may still wait in an accept queue: its thread must exist before the joins.
    wait_for_accepts()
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
