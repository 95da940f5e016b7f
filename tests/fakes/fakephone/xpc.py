"""RemoteXPC messages, written from the wire format alone (little-endian, 4-byte aligned objects)."""
import struct
import uuid as uuidlib

WRAPPER_MAGIC = 0x29B00B92
BODY_MAGIC = 0x42133742


class Uint64(int):
    """Marks an integer to be sent as uint64 (plain ints go as int64)."""


def _pad4(n):
    return (4 - n % 4) % 4


def encode_object(value):
    if value is None:
        return struct.pack("<I", 0x1000)
    if isinstance(value, bool):
        return struct.pack("<IB3x", 0x2000, 1 if value else 0)
    if isinstance(value, Uint64):
        return struct.pack("<IQ", 0x4000, value)
    if isinstance(value, int):
        return struct.pack("<Iq", 0x3000, value)
    if isinstance(value, float):
        return struct.pack("<Id", 0x5000, value)
    if isinstance(value, (bytes, bytearray)):
        return struct.pack("<II", 0x8000, len(value)) + bytes(value) + b"\0" * _pad4(len(value))
    if isinstance(value, str):
        raw = value.encode() + b"\0"
        return struct.pack("<II", 0x9000, len(raw)) + raw + b"\0" * _pad4(len(raw))
    if isinstance(value, uuidlib.UUID):
        return struct.pack("<I", 0xA000) + value.bytes
    if isinstance(value, list):
        payload = b"".join(encode_object(v) for v in value)
        return struct.pack("<III", 0xE000, len(payload), len(value)) + payload
    if isinstance(value, dict):
        payload = struct.pack("<I", len(value))
        for key, item in value.items():
            raw = key.encode() + b"\0"
            payload += raw + b"\0" * _pad4(len(raw)) + encode_object(item)
        return struct.pack("<II", 0xF000, len(payload)) + payload
    raise TypeError(f"cannot encode {type(value)}")


def encode_message(flags, body, msg_id=0):
    if body is None:
        return struct.pack("<IIQQ", WRAPPER_MAGIC, flags, 0, msg_id)
    obj = encode_object(body)
    return struct.pack("<IIQQII", WRAPPER_MAGIC, flags, len(obj) + 8, msg_id, BODY_MAGIC, 5) + obj


class DecodeError(Exception):
    pass


class _Cursor:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise DecodeError("truncated")
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]


def decode_object(cur):
    code = cur.u32()
    if code == 0x1000:
        return None
    if code == 0x2000:
        value = cur.take(4)[0] != 0
        return value
    if code == 0x3000:
        return struct.unpack("<q", cur.take(8))[0]
    if code == 0x4000:
        return Uint64(struct.unpack("<Q", cur.take(8))[0])
    if code == 0x5000:
        return struct.unpack("<d", cur.take(8))[0]
    if code == 0x7000:
        return ("date", struct.unpack("<q", cur.take(8))[0])
    if code == 0x8000:
        n = cur.u32()
        value = cur.take(n)
        cur.take(_pad4(n))
        return bytes(value)
    if code == 0x9000:
        n = cur.u32()
        raw = cur.take(n)
        cur.take(_pad4(n))
        if not raw.endswith(b"\0"):
            raise DecodeError("string without terminator")
        return raw[:-1].decode()
    if code == 0xA000:
        return uuidlib.UUID(bytes=bytes(cur.take(16)))
    if code == 0xE000:
        length = cur.u32()
        count = cur.u32()
        start = cur.pos
        items = [decode_object(cur) for _ in range(count)]
        if cur.pos - start != length:
            raise DecodeError(f"array payload length {length}, elements take {cur.pos - start}")
        return items
    if code == 0xF000:
        length = cur.u32()
        start = cur.pos
        count = cur.u32()
        out = {}
        for _ in range(count):
            end = cur.data.index(b"\0", cur.pos)
            key = cur.data[cur.pos:end].decode()
            cur.pos = end + 1
            cur.take(_pad4(len(key) + 1))
            out[key] = decode_object(cur)
        if cur.pos - start != length:
            raise DecodeError(f"dictionary payload length {length}, entries take {cur.pos - start}")
        return out
    raise DecodeError(f"unknown type 0x{code:x}")


def read_message(read_exact):
    """Reads one message with read_exact(n) -> bytes; returns (flags, body or None, msg_id, raw bytes)."""
    wrapper = read_exact(24)
    magic, flags, body_len, msg_id = struct.unpack("<IIQQ", wrapper)
    if magic != WRAPPER_MAGIC:
        raise DecodeError(f"wrong magic 0x{magic:x}")
    if body_len == 0:
        return flags, None, msg_id, wrapper
    raw_body = read_exact(body_len)
    cur = _Cursor(raw_body)
    body_magic, version = cur.u32(), cur.u32()
    if body_magic != BODY_MAGIC or version != 5:
        raise DecodeError(f"body header 0x{body_magic:x} v{version}")
    body = decode_object(cur)
    if cur.pos != len(raw_body):
        raise DecodeError(f"{len(raw_body) - cur.pos} bytes after the body object")
    return flags, body, msg_id, wrapper + raw_body
