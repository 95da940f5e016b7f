"""The phone's lockdown service: big-endian framed XML property lists, session TLS with the pair record's
certificates (the phone asks for the host's certificate and presents the device certificate)."""
import plistlib
import ssl
import struct
import uuid

from .wire import PeerClosed, recv_exact

LABEL = "tether.kit.control"


class LockdownPeer:
    """config keys (under "lockdown"): product_version, enable_ssl, impostor, start_session_error,
    getvalue ("error" | "integer")."""

    def __init__(self, sock, config, recorder, material, server_files):
        self.sock = sock
        self.config = config
        self.rec = recorder
        self.material = material
        self.server_files = server_files
        self.session_id = str(uuid.uuid4()).upper()
        self.tls = False

    def run(self):
        try:
            while True:
                request = self._read()
                if request is None:
                    return
                name = request.get("Request")
                self.rec.event("lockdown", request=name, tls=self.tls, fields=sorted(request))
                self.rec.expect(request.get("Label") == LABEL, f"lockdown {name} Label {request.get('Label')!r}")
                handler = getattr(self, "_" + str(name), None)
                if handler is None:
                    self.rec.deviation(f"unexpected lockdown request {name!r}")
                    return
                if handler(request) is False:
                    return
        except (PeerClosed, ssl.SSLError, OSError) as exc:
            self.rec.event("lockdown_closed", reason=type(exc).__name__)
        finally:
            try:
                self.sock.close()
            except OSError:
                pass

    def _read(self):
        length = struct.unpack(">I", recv_exact(self.sock, 4))[0]
        payload = recv_exact(self.sock, length)
        if not self.rec.expect(payload.startswith(b"<?xml"), "lockdown payload is not XML"):
            return None
        try:
            return plistlib.loads(payload, fmt=plistlib.FMT_XML)
        except Exception as exc:  # noqa: BLE001
            self.rec.deviation(f"lockdown payload does not parse: {exc}")
            return None

    def _send(self, obj):
        payload = plistlib.dumps(obj, fmt=plistlib.FMT_XML)
        self.sock.sendall(struct.pack(">I", len(payload)) + payload)

    def _StartSession(self, request):
        want = {"Label": LABEL, "ProtocolVersion": "2", "Request": "StartSession",
                "HostID": self.material.host_id, "SystemBUID": self.material.system_buid}
        self.rec.expect(request == want, f"StartSession request {request!r}, want {want!r}")
        error = self.config.get("start_session_error")
        if error:
            self._send({"Request": "StartSession", "Error": error})
            return None
        enable_ssl = self.config.get("enable_ssl", True)
        self._send({"Request": "StartSession", "SessionID": self.session_id, "EnableSessionSSL": enable_ssl})
        if enable_ssl:
            return self._start_tls()
        return None

    def _start_tls(self):
        certfile, keyfile, cafile = self.server_files
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certfile, keyfile)
        context.verify_mode = ssl.CERT_REQUIRED  # the host must present its pair-record certificate
        context.load_verify_locations(cafile)
        try:
            self.sock = context.wrap_socket(self.sock, server_side=True)
        except (ssl.SSLError, OSError) as exc:
            self.rec.event("tls_failed", reason=str(exc))
            return False
        peer = self.sock.getpeercert(binary_form=True)
        from cryptography.hazmat.primitives import serialization
        host_der = self.material.host_cert.public_bytes(serialization.Encoding.DER)
        self.rec.expect(peer == host_der, "TLS client certificate is not the pair record's host certificate")
        self.tls = True
        self.rec.event("tls_established", version=self.sock.version())
        return None

    def _GetValue(self, request):
        key = request.get("Key")
        want = {"Label": LABEL, "Request": "GetValue"}
        if key is not None:
            want["Key"] = key
        self.rec.expect(request == want, f"GetValue request {request!r}, want {want!r}")
        mode = self.config.get("getvalue")
        if mode == "error":
            self._send({"Key": key, "Request": "GetValue", "Error": "MissingValue"})
        elif mode == "integer":
            self._send({"Key": key, "Request": "GetValue", "Value": 17})
        elif key == "ProductVersion":
            self._send({"Key": key, "Request": "GetValue", "Value": self.config.get("product_version", "17.4.1")})
        else:
            self._send({"Key": key, "Request": "GetValue", "Error": "MissingValue"})

    def _StopSession(self, request):
        want = {"Label": LABEL, "Request": "StopSession", "SessionID": self.session_id}
        self.rec.expect(request == want, f"StopSession request {request!r}, want {want!r}")
        self._send({"Request": "StopSession"})

    def _StartService(self, request):
        service = request.get("Service")
        self._send({"Request": "StartService", "Service": service, "Port": 0, "Error": "InvalidService"})
