"""The instruments service hub over DTX, written from the wire format alone: 32-byte message header, 16-byte
payload header, optional auxiliary part (primitive dictionary) and a keyed-archive payload read and written with
plistlib. It answers the channel request and the location calls, records every applied position and the stop,
checks every byte the client sends, and can inject faults (config "dtx"):

  no_answer: true             never answer location calls (the client times out)
  answer_first: n             answer only the first n location calls
  no_channel_answer: true     leave the channel request unanswered
  error_reply: {code, domain, description, after}   answer location calls with an NSError (after `after` applied)
  fragment_replies: n         send every reply in n fragments (the first one asks to be acknowledged)
  drop_after: n               close the stream after n applied positions
  drop_delay: seconds         with drop_after: hold the position that long first, reading nothing
  drop_connections: n         with drop_after: only the first n hub connections are dropped (default all)
  delay: seconds              answer each call on the location channel (a position or the stop) that much later,
                              reading on meanwhile (a slow phone still takes in what the client sends)
  capabilities: true|false    send "_notifyOfPublishedCapabilities:" at start, asking for an ack (default true)
  stop_error: {code, domain, description}   refuse the stop with an NSError
  no_stop_answer: true        never answer the stop (the client times out)
"""
import plistlib
import socket
import struct
import threading
import time

from . import services
from .bplist import check_layout
from .wire import PeerClosed, recv_exact

HUB = "com.apple.instruments.dtservicehub"
LOCATION = "com.apple.instruments.server.services.LocationSimulation"
MAGIC = 0x1F3D5B79
REQUEST_CHANNEL = "_requestChannelWithCode:identifier:"


def archive(value):
    """A keyed archive of a text, real or None (no payload)."""
    return plistlib.dumps({"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {"root": plistlib.UID(1)},
                           "$objects": ["$null", value]}, fmt=plistlib.FMT_BINARY)


def ns_error_archive(code, domain, description):
    objects = ["$null",
               {"$class": plistlib.UID(5), "NSCode": code, "NSDomain": plistlib.UID(2), "NSUserInfo": plistlib.UID(3)},
               domain,
               {"$class": plistlib.UID(6), "NS.keys": [plistlib.UID(4)], "NS.objects": [plistlib.UID(7)]},
               "NSLocalizedDescription",
               {"$classname": "NSError", "$classes": ["NSError", "NSObject"]},
               {"$classname": "NSDictionary", "$classes": ["NSDictionary", "NSObject"]},
               description]
    return plistlib.dumps({"$version": 100000, "$archiver": "NSKeyedArchiver", "$top": {"root": plistlib.UID(1)},
                           "$objects": objects}, fmt=plistlib.FMT_BINARY)


def unarchive(data):
    """The root object of an archive when it is a plain value; raises ValueError for anything else, a binary
    property list whose parts do not fill the data exactly included, as the phone refuses those."""
    try:
        check_layout(data)
    except ValueError as exc:
        raise ValueError(f"malformed binary property list: {exc}") from None
    plist = plistlib.loads(data)
    if plist.get("$archiver") != "NSKeyedArchiver" or plist.get("$version") != 100000:
        raise ValueError("not a keyed archive")
    objects = plist["$objects"]
    if objects[0] != "$null":
        raise ValueError("object 0 is not $null")
    root = objects[plist["$top"]["root"].data]
    if isinstance(root, (dict, list)):
        raise ValueError("root is not a plain value")
    return root


def encode(identifier, conversation, channel, expects_reply, msg_type, payload=b"", aux=b""):
    aux_len = len(aux) + 16 if aux else 0
    body = struct.pack("<IIII", msg_type, aux_len, aux_len + len(payload), 0)
    if aux:
        body += struct.pack("<IIII", 0x1F0, 0, len(aux), 0) + aux
    body += payload
    header = struct.pack("<IIHHIIIII", MAGIC, 32, 0, 1, len(body), identifier, conversation, channel,
                         1 if expects_reply else 0)
    return header + body


class Message:
    pass


class HubPeer:
    def __init__(self, sock, ctx):
        self.sock = sock
        self.rec = ctx.recorder
        self.faults = ctx.config.get("dtx", {})
        self.send_lock = threading.Lock()
        self.channels = {}
        self.next_ids = {0: 5}
        self.location_calls = 0
        self.applied = 0
        self.capability_ack = None

    # ---- reading and checking what the client sends

    def read_message(self):
        header = recv_exact(self.sock, 32)
        magic, hlen, index, count, length, ident, conv, channel, reply = struct.unpack("<IIHHIIIII", header)
        rec = self.rec
        rec.expect(magic == MAGIC, f"DTX magic 0x{magic:08x}")
        rec.expect(hlen == 32, f"DTX header length {hlen}, want 32")
        rec.expect(index == 0 and count == 1, f"DTX client message fragmented ({index}/{count})")
        rec.expect(reply in (0, 1), f"DTX expects-reply field {reply}, want 0 or 1")
        body = recv_exact(self.sock, length)
        m = Message()
        m.received = time.perf_counter()
        m.raw = header + body
        m.ident, m.conv, m.channel, m.reply = ident, conv, channel, reply == 1
        m.type, aux_len, total, flags = struct.unpack("<IIII", body[:16])
        rec.expect(flags == 0, f"DTX payload flags {flags}, want 0")
        rec.expect(total + 16 == length, f"DTX message length {length} but payload header says {total} + 16")
        m.aux = []
        if aux_len:
            bufsize, r1, aux_size, r2 = struct.unpack("<IIII", body[16:32])
            rec.expect(bufsize == 0x1F0 and r1 == 0 and r2 == 0, f"DTX auxiliary header {bufsize:#x} {r1} {r2}")
            rec.expect(aux_size + 16 == aux_len, f"DTX auxiliary size {aux_size} vs length {aux_len}")
            m.aux = self.parse_aux(body[32:32 + aux_size])
        payload = body[16 + aux_len:]
        m.payload = payload
        m.selector = None
        if m.type == 2 and payload:
            try:
                m.selector = unarchive(payload)
            except Exception as exc:  # noqa: BLE001 - report any undecodable payload
                rec.deviation(f"DTX payload is not a keyed archive: {exc}")
        return m

    def parse_aux(self, data):
        values, pos = [], 0
        while pos < len(data):
            key_type = struct.unpack_from("<I", data, pos)[0]
            self.rec.expect(key_type == 10, f"DTX auxiliary key type {key_type}, want 10 (null)")
            pos += 4
            value_type = struct.unpack_from("<I", data, pos)[0]
            pos += 4
            if value_type == 2:
                n = struct.unpack_from("<I", data, pos)[0]
                values.append((2, data[pos + 4:pos + 4 + n]))
                pos += 4 + n
            elif value_type == 3:
                values.append((3, struct.unpack_from("<I", data, pos)[0]))
                pos += 4
            elif value_type == 10:
                values.append((10, None))
            else:
                self.rec.deviation(f"DTX auxiliary value type {value_type}")
                break
        return values

    def check_numbering(self, m):
        want = self.next_ids.get(m.channel)
        self.rec.expect(want is None or m.ident == want,
                        f"DTX message identifier {m.ident} on channel {m.channel}, want {want}")
        self.next_ids[m.channel] = m.ident + 1
        self.rec.expect(m.conv == 0, f"DTX call with conversation index {m.conv}, want 0")

    # ---- writing

    def send(self, data):
        with self.send_lock:
            self.sock.sendall(data)

    def reply(self, m, msg_type=3, payload=b""):
        data = encode(m.ident, m.conv + 1, m.channel, False, msg_type, payload)
        parts = self.faults.get("fragment_replies", 0)
        if parts and parts > 1:
            body = data[32:]
            first = struct.pack("<IIHHIIIII", MAGIC, 32, 0, parts + 1, len(body), m.ident, m.conv + 1, m.channel, 1)
            self.send(first)
            step = max(1, -(-len(body) // parts))
            for index in range(1, parts + 1):
                chunk = body[(index - 1) * step:index * step]
                self.send(struct.pack("<IIHHIIIII", MAGIC, 32, index, parts + 1, len(chunk), m.ident, m.conv + 1,
                                      m.channel, 0) + chunk)
            self.rec.event("dtx_fragmented_reply", identifier=m.ident, fragments=parts + 1)
            return
        self.send(data)

    # ---- the service

    def run(self):
        self.rec.event("dtx_connected")
        if self.faults.get("capabilities", True):
            self.capability_ack = False
            self.send(encode(1, 0, 0, True, 2, archive("_notifyOfPublishedCapabilities:")))
        try:
            while True:
                m = self.read_message()
                if m.type == 0:
                    self.on_ack(m)
                    continue
                self.rec.expect(m.type == 2, f"DTX client message type {m.type}, want 2")
                self.check_numbering(m)
                if m.channel == 0:
                    self.on_global(m)
                else:
                    self.on_channel(m)
                    if self.faults.get("drop_after") and self.applied >= self.faults["drop_after"] and self.may_drop():
                        time.sleep(self.faults.get("drop_delay", 0))
                        self.rec.event("dtx_fault", fault="drop", applied=self.applied)
                        self.sock.shutdown(socket.SHUT_RDWR)
                        return
        except PeerClosed:
            pass
        except OSError as exc:
            self.rec.event("dtx_socket_error", reason=str(exc))
        finally:
            if self.capability_ack is False:
                self.rec.deviation("DTX capabilities message was never acknowledged")
            self.rec.event("dtx_closed")
            try:
                self.sock.close()
            except OSError:
                pass

    def may_drop(self):
        limit = self.faults.get("drop_connections")
        return limit is None or self.rec.count("dtx_fault") < limit

    def on_ack(self, m):
        ok = (len(m.raw) == 48 and m.raw[32:] == bytes(16) and not m.reply)
        self.rec.expect(ok, f"DTX acknowledgement malformed: {m.raw.hex()}")
        if m.channel == 0 and m.ident == 1 and m.conv == 1:
            self.capability_ack = True
        self.rec.event("dtx_ack", identifier=m.ident, conversation=m.conv, channel=m.channel)

    def on_global(self, m):
        if m.selector != REQUEST_CHANNEL:
            self.rec.deviation(f"DTX unexpected selector on the global channel: {m.selector!r}")
            return
        ok = (len(m.aux) == 2 and m.aux[0][0] == 3 and m.aux[1][0] == 2)
        if not self.rec.expect(ok, f"DTX channel request arguments {m.aux!r}"):
            return
        code = m.aux[0][1]
        try:
            identifier = unarchive(m.aux[1][1])
        except Exception as exc:  # noqa: BLE001 - the phone refuses the request and never answers it
            self.rec.deviation(f"DTX channel identifier is not a keyed archive: {exc}")
            return
        self.rec.expect(m.reply, "DTX channel request does not ask for a reply")
        self.channels[code] = identifier
        self.next_ids[code] = 1
        self.rec.event("dtx_channel", code=code, identifier=identifier, message_id=m.ident)
        if not self.faults.get("no_channel_answer"):
            self.reply(m)

    def on_channel(self, m):
        identifier = self.channels.get(m.channel)
        if not self.rec.expect(identifier == LOCATION, f"DTX call on unknown channel {m.channel}"):
            return
        self.rec.expect(m.reply, f"DTX call {m.selector} does not ask for a reply")
        if m.selector == "simulateLocationWithLatitude:longitude:":
            args = []
            for kind, value in m.aux:
                self.rec.expect(kind == 2, f"DTX location argument of type {kind}")
                if kind == 2:
                    try:
                        number = unarchive(value)
                    except Exception as exc:  # noqa: BLE001 - the call is refused and never answered
                        self.rec.deviation(f"DTX location argument is not a keyed archive: {exc}")
                        return
                    self.rec.expect(isinstance(number, float), f"DTX location argument {number!r} is not a real")
                    args.append(number)
            if not self.rec.expect(len(args) == 2, f"DTX location call with {len(args)} arguments"):
                return
            self.location_calls += 1
            self.rec.event("dtx_location_call", latitude=args[0], longitude=args[1], message_id=m.ident)
            self.answer_location(m, args)
        elif m.selector == "stopLocationSimulation":
            self.rec.expect(not m.aux, "DTX stop call carries arguments")
            self.rec.event("dtx_stop", message_id=m.ident)
            self.answer_stop(m)
        else:
            self.rec.deviation(f"DTX unexpected selector {m.selector!r}")

    def later(self, answer):
        """Answers at once, or "delay" seconds later from a timer while the hub goes on reading."""
        delay = self.faults.get("delay")
        if not delay:
            answer()
            return

        def late():
            try:
                answer()
            except OSError:
                self.rec.event("dtx_late_answer_dropped")  # the client has gone meanwhile

        timer = threading.Timer(delay, late)
        timer.daemon = True
        timer.start()

    def answer_stop(self, m):
        if self.faults.get("no_stop_answer"):
            self.rec.event("dtx_stop_unanswered", message_id=m.ident)
            return
        self.later(lambda: self.finish_stop(m))

    def finish_stop(self, m):
        error = self.faults.get("stop_error")
        if error:
            self.rec.event("dtx_stop_refused", message_id=m.ident)
            self.reply(m, 4, ns_error_archive(error.get("code", 5), error.get("domain", "X"),
                                              error.get("description", "Device locked")))
            return
        self.reply(m)
        self.rec.event("dtx_stop_answered", message_id=m.ident)

    def answer_location(self, m, args):
        f = self.faults
        if f.get("no_answer") or (f.get("answer_first") is not None and self.location_calls > f["answer_first"]):
            self.rec.event("dtx_unanswered", latitude=args[0], longitude=args[1])
            return
        self.later(lambda: self.finish_location(m, args))

    def finish_location(self, m, args):
        f = self.faults
        error = f.get("error_reply")
        if error and self.applied >= error.get("after", 0):
            self.rec.event("dtx_error_reply", latitude=args[0], longitude=args[1])
            self.reply(m, 4, ns_error_archive(error.get("code", 5), error.get("domain", "X"),
                                              error.get("description", "Device locked")))
            return
        self.applied += 1
        self.reply(m)
        handled_us = round((time.perf_counter() - m.received) * 1e6, 1)
        self.rec.event("dtx_position", latitude=args[0], longitude=args[1], message_id=m.ident, handled_us=handled_us)


def serve(sock, ctx):
    HubPeer(sock, ctx).run()


services.register(HUB, serve)
