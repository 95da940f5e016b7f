"""The layout rules a phone's binary property-list reader enforces, which Python's plistlib does not: the header
"bplist00", the objects one after the other, the offset table right after them and the 32-byte trailer right after
the table, with nothing between the parts and nothing after the trailer. Every offset names the start of an object
and every reference names an object of the table.

    check_layout(data)   # raises ValueError with what is wrong
"""
import struct

HEADER = b"bplist00"
TRAILER = struct.Struct(">5xBBBQQQ")
WIDTHS = (1, 2, 4, 8)


def _int_at(data, pos, width):
    if pos + width > len(data):
        raise ValueError(f"integer of {width} bytes at {pos} runs past the objects")
    return int.from_bytes(data[pos:pos + width], "big")


def _count(data, pos, low):
    """The object's element count and the position right after the marker (and its extended count)."""
    if low != 0x0F:
        return low, pos + 1
    if pos + 1 >= len(data):
        raise ValueError(f"object at {pos}: extended count missing")
    marker = data[pos + 1]
    if marker >> 4 != 0x1 or (marker & 0x0F) > 3:
        raise ValueError(f"object at {pos}: extended count marker 0x{marker:02x}")
    width = 1 << (marker & 0x0F)
    return _int_at(data, pos + 2, width), pos + 2 + width


def _object_end(data, pos, ref_size, count):
    """Where the object that starts at pos ends; checks the references it holds."""
    marker = data[pos]
    kind, low = marker >> 4, marker & 0x0F
    if kind == 0x0:
        if marker not in (0x00, 0x08, 0x09, 0x0F):
            raise ValueError(f"object at {pos}: marker 0x{marker:02x}")
        return pos + 1
    if kind in (0x1, 0x2):
        if low > 4 or (kind == 0x2 and low not in (2, 3)):
            raise ValueError(f"object at {pos}: marker 0x{marker:02x}")
        return pos + 1 + (1 << low)
    if kind == 0x3:
        if marker != 0x33:
            raise ValueError(f"object at {pos}: marker 0x{marker:02x}")
        return pos + 9
    if kind == 0x8:
        return pos + 1 + low + 1
    if kind not in (0x4, 0x5, 0x6, 0xA, 0xC, 0xD):
        raise ValueError(f"object at {pos}: marker 0x{marker:02x}")
    n, start = _count(data, pos, low)
    if kind in (0x4, 0x5):
        return start + n
    if kind == 0x6:
        return start + 2 * n
    refs = n * (2 if kind == 0xD else 1)
    for i in range(refs):
        ref = _int_at(data, start + i * ref_size, ref_size)
        if ref >= count:
            raise ValueError(f"object at {pos}: reference {ref} beyond {count} objects")
    return start + refs * ref_size


def check_layout(data):
    if len(data) < len(HEADER) + TRAILER.size or data[:len(HEADER)] != HEADER:
        raise ValueError("not a binary property list (header)")
    offset_size, ref_size, count, top, table = TRAILER.unpack(data[-TRAILER.size:])[1:]
    if offset_size not in WIDTHS or ref_size not in WIDTHS:
        raise ValueError(f"trailer widths: offsets {offset_size}, references {ref_size}")
    if count == 0 or top >= count:
        raise ValueError(f"trailer: top object {top} of {count}")
    if table < len(HEADER) or table + count * offset_size + TRAILER.size != len(data):
        raise ValueError(f"parts do not fill the data: table at {table}, {count} offsets of {offset_size} bytes, "
                         f"{TRAILER.size}-byte trailer, {len(data)} bytes in all")
    objects = data[:table]
    offsets = [_int_at(data, table + i * offset_size, offset_size) for i in range(count)]
    # The objects, in the order they lie, must fill the space between the header and the table exactly.
    pos = len(HEADER)
    for offset in sorted(set(offsets)):
        if offset != pos:
            raise ValueError(f"object at {offset}, expected the next one at {pos}")
        pos = _object_end(objects, offset, ref_size, count)
        if pos > table:
            raise ValueError(f"object at {offset} runs into the offset table")
    if pos != table:
        raise ValueError(f"{table - pos} bytes between the last object and the offset table")
