"""Service discovery (RSD): HTTP/2 + RemoteXPC initialisation, then the Handshake message listing services."""
import socket
import uuid

from . import xpc
from .h2peer import H2Peer
from .wire import PeerClosed

# What the client must send during the XPC initialisation: (stream, flags, body).
INIT_STEPS = [(1, 0x1, {}), (3, 0x400001, None), (1, 0x201, None)]


def handshake_body(config):
    rsd = config.get("rsd", {})
    services = {name: {"Port": str(port), "Entitlement": "com.apple.private.test", "Properties": {}}
                for name, port in config.get("services", {}).items()}
    body = {
        "MessageType": "Handshake",
        "MessagingProtocolVersion": xpc.Uint64(5),
        "Properties": {"UniqueDeviceID": config.get("udid", ""), "ProductVersion": "17.4.1"},
        "Services": services,
        "UUID": uuid.UUID("12345678-1234-5678-1234-567812345678"),
    }
    for key, value in rsd.get("handshake_override", {}).items():
        if value is None:
            body.pop(key, None)
        else:
            body[key] = value
    for name, port in rsd.get("raw_ports", {}).items():
        body["Services"][name] = {"Port": port}
    return body


def serve(sock, ctx):
    """ctx: .config, .recorder."""
    rec = ctx.recorder
    faults = ctx.config.get("rsd", {})
    peer = H2Peer(sock, rec, faults)
    rec.event("rsd_connected")
    try:
        peer.start()
        for step, (stream, flags, body) in enumerate(INIT_STEPS, start=1):
            got_flags, got_body, msg_id, raw = xpc.read_message(lambda n, s=stream: peer.read_exact(s, n))
            rec.event("xpc_received", step=step, stream=stream, flags=got_flags, body=repr(got_body), size=len(raw))
            rec.expect(got_flags == flags, f"XPC init {step} flags 0x{got_flags:x}, want 0x{flags:x}")
            rec.expect(got_body == body, f"XPC init {step} body {got_body!r}, want {body!r}")
            rec.expect(msg_id == 0, f"XPC init {step} id {msg_id}, want 0")
            if faults.get("close_at_step") == step:
                # End of stream instead of an answer: the client must fail this step and close.
                rec.event("rsd_fault", fault="close", step=step)
                sock.shutdown(socket.SHUT_WR)
                return _drain(peer)
            if faults.get("goaway_at_step") == step:
                rec.event("rsd_fault", fault="goaway", step=step)
                peer.goaway()
                return _drain(peer)
            if faults.get("rst_at_step") == step:
                peer.reset(stream, faults.get("rst_code", 1))
                return _drain(peer)
            peer.send(stream, xpc.encode_message(flags, {} if body is not None else None))
        message = xpc.encode_message(0x101, handshake_body(ctx.config))
        if faults.get("handshake_raw") is not None:
            message = bytes.fromhex(faults["handshake_raw"])
        chunks = faults.get("handshake_chunks")
        peer.send(1, message, chunks=chunks)
        rec.event("rsd_handshake_sent", size=len(message))
        _drain(peer)
    except xpc.DecodeError as exc:
        rec.deviation(f"client XPC message does not decode: {exc}")
    except PeerClosed:
        pass
    except OSError as exc:
        rec.event("rsd_socket_error", reason=str(exc))
    finally:
        peer.check_client_frames()
        rec.event("rsd_frames", data=peer.data_frames())
        rec.event("rsd_closed")
        try:
            sock.close()
        except OSError:
            pass


def _drain(peer):
    """Keeps reading until the client closes, so late frames are checked too."""
    try:
        while True:
            peer.pump()
    except (PeerClosed, OSError):
        return
