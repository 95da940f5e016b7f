"""The phone's HTTP/2 side of the service-discovery stream, on python3-h2, with a raw frame log of everything
the client sends so that the exact frame sequence can be checked."""
import struct

import h2.config
import h2.connection
import h2.events
import h2.exceptions
from hyperframe.frame import DataFrame, Frame, GoAwayFrame, HeadersFrame, PingFrame, RstStreamFrame, WindowUpdateFrame

from .wire import PeerClosed

PREFACE = b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n"
TYPE_NAMES = {0: "DATA", 1: "HEADERS", 2: "PRIORITY", 3: "RST_STREAM", 4: "SETTINGS", 5: "PUSH_PROMISE",
              6: "PING", 7: "GOAWAY", 8: "WINDOW_UPDATE", 9: "CONTINUATION"}


class RawFrameLog:
    """Splits the client's byte stream into frames independently of h2."""

    def __init__(self, recorder):
        self.rec = recorder
        self.buffer = b""
        self.preface_seen = False
        self.frames = []  # (type name, flags, stream, payload)

    def feed(self, data):
        self.buffer += data
        if not self.preface_seen:
            if len(self.buffer) < len(PREFACE):
                return
            self.rec.expect(self.buffer[:len(PREFACE)] == PREFACE, "client connection preface is wrong")
            self.buffer = self.buffer[len(PREFACE):]
            self.preface_seen = True
        while len(self.buffer) >= 9:
            length = int.from_bytes(self.buffer[:3], "big")
            if len(self.buffer) < 9 + length:
                return
            ftype, flags, stream = self.buffer[3], self.buffer[4], struct.unpack(">I", self.buffer[5:9])[0] & 0x7FFFFFFF
            payload = self.buffer[9:9 + length]
            self.buffer = self.buffer[9 + length:]
            self.frames.append((TYPE_NAMES.get(ftype, f"0x{ftype:x}"), flags, stream, payload))


class H2Peer:
    def __init__(self, sock, recorder, faults):
        self.sock = sock
        self.rec = recorder
        self.faults = faults
        self.raw = RawFrameLog(recorder)
        config = h2.config.H2Configuration(client_side=False, validate_inbound_headers=False,
                                           normalize_inbound_headers=False, validate_outbound_headers=False,
                                           normalize_outbound_headers=False)
        self.conn = h2.connection.H2Connection(config=config)
        self.buffers = {1: b"", 3: b""}
        self.opened = set()
        self.replied = set()
        self.settings_acked = 0

    def start(self):
        if self.faults.get("first_frame") == "ping":
            self.sock.sendall(PingFrame(0, opaque_data=b"12345678").serialize())
        self.conn.initiate_connection()
        self._flush()

    def _flush(self):
        data = self.conn.data_to_send()
        if data:
            self.sock.sendall(data)

    def pump(self):
        data = self.sock.recv(65536)
        if not data:
            raise PeerClosed()
        self.raw.feed(data)
        try:
            events = self.conn.receive_data(data)
        except h2.exceptions.ProtocolError as exc:
            self.rec.deviation(f"HTTP/2 protocol error from the client: {exc!r}")
            raise PeerClosed() from exc
        for event in events:
            if isinstance(event, h2.events.RequestReceived):
                self.opened.add(event.stream_id)
            elif isinstance(event, h2.events.DataReceived):
                if event.stream_id not in self.buffers:
                    self.rec.deviation(f"DATA on unexpected stream {event.stream_id}")
                    self.buffers[event.stream_id] = b""
                self.buffers[event.stream_id] += event.data
                self.conn.acknowledge_received_data(event.flow_controlled_length, event.stream_id)
            elif isinstance(event, h2.events.SettingsAcknowledged):
                self.settings_acked += 1
            elif isinstance(event, h2.events.StreamEnded):
                self.rec.deviation(f"client ended stream {event.stream_id}")
            elif isinstance(event, h2.events.StreamReset):
                self.rec.deviation(f"client reset stream {event.stream_id}")
            elif isinstance(event, h2.events.ConnectionTerminated):
                self.rec.deviation("client sent GOAWAY")
        self._flush()

    def read_exact(self, stream_id, n):
        while len(self.buffers.get(stream_id, b"")) < n:
            self.pump()
        out, self.buffers[stream_id] = self.buffers[stream_id][:n], self.buffers[stream_id][n:]
        return out

    def send(self, stream_id, data, chunks=None):
        """Sends DATA on a stream the client opened, after one response HEADERS frame with an empty block.
        Written as raw frames: the phone answers without HTTP semantics, which h2 would not let us send."""
        if stream_id not in self.replied:
            headers = HeadersFrame(stream_id)
            headers.flags.add("END_HEADERS")
            self.send_raw(headers)
            self.replied.add(stream_id)
        pieces = list(chunks or [])
        if sum(pieces) < len(data):
            pieces.append(len(data) - sum(pieces))
        offset = 0
        for size in pieces:
            frame = DataFrame(stream_id, data=data[offset:offset + size])
            offset += size
            self.send_raw(frame)
            if self.faults.get("interleave"):
                self.sock.sendall(PingFrame(0, opaque_data=b"abcdefgh").serialize())
                wu = WindowUpdateFrame(0)
                wu.window_increment = 1
                self.sock.sendall(wu.serialize())
                self.sock.sendall(b"\x00\x00\x02\xfa\x00\x00\x00\x00\x00zz")  # an undefined frame type

    def send_raw(self, frame: Frame):
        self._flush()
        self.sock.sendall(frame.serialize())

    def goaway(self):
        frame = GoAwayFrame(0)
        frame.last_stream_id = 3
        frame.error_code = 0
        self.send_raw(frame)

    def reset(self, stream_id, code):
        frame = RstStreamFrame(stream_id)
        frame.error_code = code
        self.send_raw(frame)

    def check_client_frames(self):
        """The frame sequence the carrier must produce; called once the conversation is over."""
        rec = self.rec
        frames = self.raw.frames
        if not rec.expect(len(frames) >= 2, f"client sent {len(frames)} frames"):
            return
        name, flags, stream, payload = frames[0]
        rec.expect(name == "SETTINGS" and flags == 0 and stream == 0, f"first client frame {name} flags {flags}")
        want = struct.pack(">HIHI", 3, 100, 4, 1048576)
        rec.expect(payload == want, f"client SETTINGS payload {payload.hex()}, want {want.hex()}")
        name, flags, stream, payload = frames[1]
        rec.expect(name == "WINDOW_UPDATE" and stream == 0 and payload == struct.pack(">I", 983041),
                   f"second client frame {name} stream {stream} payload {payload.hex()}")
        seen_headers = set()
        acks = 0
        for name, flags, stream, payload in frames[2:]:
            if name == "SETTINGS":
                rec.expect(flags == 1 and not payload, f"client SETTINGS after set-up with flags {flags}")
                acks += 1
            elif name == "HEADERS":
                rec.expect(stream not in seen_headers, f"second HEADERS on stream {stream}")
                rec.expect(flags == 0x4 and payload == b"", f"HEADERS on {stream} flags {flags} block {payload.hex()}")
                seen_headers.add(stream)
            elif name == "DATA":
                rec.expect(stream in seen_headers, f"DATA on stream {stream} before its HEADERS")
                rec.expect(flags == 0, f"DATA on stream {stream} with flags {flags}")
            else:
                rec.deviation(f"unexpected client frame {name} on stream {stream}")
        rec.expect(acks >= 1, "client never acknowledged the phone's SETTINGS")

    def data_frames(self):
        return [(stream, len(payload)) for name, _, stream, payload in self.raw.frames if name == "DATA"]
