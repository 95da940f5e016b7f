"""The usbmuxd daemon side: a Unix socket speaking 16-byte headers and XML property lists."""
import os
import plistlib
import socket
import struct

from .wire import PeerClosed, recv_exact, serve_in_threads

LOCKDOWN_PORT = 62078
CLIENT_FIELDS = {
    "BundleID": "tether.kit.control",
    "ClientVersionString": "tetherkit-client-0.0.1",
    "ProgName": "tetherkit-client",
    "kLibUSBMuxVersion": 3,
}


def swap16(port):
    return ((port << 8) | (port >> 8)) & 0xFFFF


class UsbmuxServer:
    """config keys: devices [{serial, device_id}], faults {...} (see README)."""

    def __init__(self, path, config, recorder, pair_records, lockdown_factory):
        self.path = path
        self.devices = config.get("devices", [])
        self.faults = config.get("usbmux_faults", {})
        self.recorder = recorder
        self.pair_records = pair_records  # serial -> bytes
        self.lockdown_factory = lockdown_factory
        if os.path.exists(path):
            os.unlink(path)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.bind(path)
        self.sock.listen(16)

    def serve_forever(self):
        serve_in_threads(self.sock, self._session, "usbmux")

    def _session(self, conn):
        rec = self.recorder
        expected_tag = 1
        try:
            while True:
                header = recv_exact(conn, 16)
                length, version, request, tag = struct.unpack("<IIII", header)
                payload = recv_exact(conn, length - 16) if length > 16 else b""
                rec.expect(version == 1, f"usbmux header version {version}, want 1")
                rec.expect(request == 8, f"usbmux header request {request}, want 8")
                rec.expect(tag == expected_tag, f"usbmux tag {tag}, want {expected_tag}")
                expected_tag = tag + 1
                message = self._parse(payload)
                if message is None:
                    return
                kind = message.get("MessageType")
                rec.event("usbmux", message=kind, tag=tag, fields=sorted(message))
                if kind == "ListDevices":
                    self._list(conn, tag, message)
                elif kind == "ReadPairRecord":
                    self._read_pair(conn, tag, message)
                elif kind == "Connect":
                    if self._connect(conn, tag, message):
                        return  # the socket now belongs to the device service
                else:
                    rec.deviation(f"unknown usbmux message type {kind!r}")
                    return
        except PeerClosed:
            rec.event("usbmux_closed")
        finally:
            try:
                conn.close()
            except OSError:
                pass

    def _parse(self, payload):
        rec = self.recorder
        if not rec.expect(payload.startswith(b"<?xml"), "usbmux payload is not an XML property list"):
            return None
        body = payload.split(b"<plist", 1)[-1]
        rec.expect(b"\n" not in body and b"\t" not in body, "usbmux XML property list is indented")
        try:
            message = plistlib.loads(payload, fmt=plistlib.FMT_XML)
        except Exception as exc:  # noqa: BLE001 - any parse failure is the client's fault
            rec.deviation(f"usbmux payload does not parse: {exc}")
            return None
        if not rec.expect(isinstance(message, dict), "usbmux payload is not a dictionary"):
            return None
        return message

    def _check_fields(self, message, extra):
        want = dict(CLIENT_FIELDS, **extra)
        rec = self.recorder
        rec.expect(set(message) == set(want), f"{message.get('MessageType')} keys {sorted(message)}, want {sorted(want)}")
        for key, value in want.items():
            got = message.get(key)
            if value is None:
                continue
            rec.expect(got == value and type(got) is type(value),
                       f"{message.get('MessageType')} {key}={got!r}, want {value!r}")

    def _reply(self, conn, tag, obj=None, raw=None, length=None):
        payload = raw if raw is not None else plistlib.dumps(obj, fmt=plistlib.FMT_XML)
        total = 16 + len(payload) if length is None else length
        conn.sendall(struct.pack("<IIII", total, 1, 8, tag) + payload)

    def _list(self, conn, tag, message):
        rec = self.recorder
        want = {"MessageType": "ListDevices", "ProgName": "tetherkit-client",
                "ClientVersionString": "tetherkit-client-0.0.1"}
        rec.expect(message == want, f"ListDevices request {message!r}, want {want!r}")
        fault = self.faults.get("list")
        if fault == "not_plist":
            return self._reply(conn, tag, raw=b"this is not a property list")
        if fault == "header_15":
            return self._reply(conn, tag, raw=b"", length=15)
        if fault == "header_too_long":
            return self._reply(conn, tag, raw=b"", length=16 * 1024 * 1024 + 17)
        if fault == "short_payload":
            conn.sendall(struct.pack("<IIII", 16 + 100, 1, 8, tag) + b"<?xml")
            conn.shutdown(socket.SHUT_WR)
            return None
        entries = []
        for d in self.devices:
            entries.append({
                "DeviceID": d["device_id"],
                "MessageType": "Attached",
                "Properties": {
                    "ConnectionSpeed": 480000000, "ConnectionType": "USB", "DeviceID": d["device_id"],
                    "LocationID": 0, "ProductID": 4776, "SerialNumber": d["serial"],
                },
            })
        return self._reply(conn, tag, {"DeviceList": entries})

    def _read_pair(self, conn, tag, message):
        serial = message.get("PairRecordID")
        self._check_fields(message, {"MessageType": "ReadPairRecord", "PairRecordID": None})
        fault = self.faults.get("pair")
        if fault == "not_plist":
            return self._reply(conn, tag, raw=b"garbage, not a plist")
        if fault == "damaged":
            return self._reply(conn, tag, {"PairRecordData": b"damaged inner record"})
        record = self.pair_records.get(serial)
        if record is None:
            return self._reply(conn, tag, {"MessageType": "Result", "Number": 2})
        return self._reply(conn, tag, {"PairRecordData": record})

    def _connect(self, conn, tag, message):
        rec = self.recorder
        self._check_fields(message, {"MessageType": "Connect", "DeviceID": None, "PortNumber": None})
        device_id = message.get("DeviceID")
        port = swap16(message.get("PortNumber", 0))
        rec.event("usbmux_connect", device_id=device_id, port=port, port_number=message.get("PortNumber"))
        forced = self.faults.get("connect_number")
        if forced is not None:
            self._reply(conn, tag, {"MessageType": "Result", "Number": forced})
            return False
        device = next((d for d in self.devices if d["device_id"] == device_id), None)
        if device is None:
            self._reply(conn, tag, {"MessageType": "Result", "Number": 2})
            return False
        if port != LOCKDOWN_PORT:
            self._reply(conn, tag, {"MessageType": "Result", "Number": 3})
            return False
        self._reply(conn, tag, {"MessageType": "Result", "Number": 0})
        self.lockdown_factory(conn, device)
        return True
