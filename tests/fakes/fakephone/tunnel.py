"""The userspace tunnel's local TCP listener: every stream starts with a 20-byte preamble naming the phone
address (16 bytes, network order) and port (u32 little-endian) it is meant for."""
import ipaddress
import socket
import struct
import types

from . import services
from .wire import PeerClosed, recv_exact, serve_in_threads


class TunnelListener:
    def __init__(self, config, recorder):
        self.config = config
        self.rec = recorder
        self.address = ipaddress.ip_address(config.get("address", "fd00::1"))
        self.rsd_port = config.get("rsd_port", 58783)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]

    def serve_forever(self):
        serve_in_threads(self.sock, self._stream, "tunnel")

    def _stream(self, conn):
        try:
            preamble = recv_exact(conn, 20)
        except PeerClosed:
            self.rec.deviation("tunnel stream closed before its 20-byte preamble")
            conn.close()
            return
        raw_addr, port = preamble[:16], struct.unpack("<I", preamble[16:])[0]
        addr = ipaddress.IPv6Address(raw_addr)
        shown = str(addr.ipv4_mapped) if addr.ipv4_mapped else str(addr)
        self.rec.event("tunnel_stream", address=shown, port=port, preamble=preamble.hex())
        wanted = self.address if self.address.version == 6 else ipaddress.IPv6Address("::ffff:" + str(self.address))
        self.rec.expect(addr == wanted, f"tunnel preamble address {shown}, want {self.address}")
        name = None
        if port == self.rsd_port:
            from . import rsd  # loads the HTTP/2 library, which only service discovery needs
            handler, name = rsd.serve, "rsd"
        else:
            name = next((n for n, p in self.config.get("services", {}).items() if p == port), None)
            handler = services.HANDLERS.get(name)
        if handler is None:
            self.rec.event("tunnel_refused", port=port, service=name)
            conn.close()
            return
        ctx = types.SimpleNamespace(config=self.config, recorder=self.rec, name=name)
        handler(conn, ctx)
