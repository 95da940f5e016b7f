"""Small socket helpers shared by the peers."""
import select
import threading
import time


class PeerClosed(Exception):
    """The client closed the stream."""


def recv_exact(sock, n):
    chunks = []
    while n > 0:
        data = sock.recv(n)
        if not data:
            raise PeerClosed()
        chunks.append(data)
        n -= len(data)
    return b"".join(chunks)


# Each listener with the lock its accept loop holds while it hands a connection to its thread.
_listeners = []


def serve_in_threads(listener, handler, name):
    """Accepts connections on a background thread and runs handler(conn) on a thread per connection."""
    handoff = threading.Lock()
    _listeners.append((listener, handoff))

    def accept():
        while True:
            try:
                select.select([listener], [], [])
                with handoff:
                    conn, _ = listener.accept()
                    threading.Thread(target=handler, args=(conn,), daemon=True).start()
            except (OSError, ValueError):  # the listener was closed
                return

    threading.Thread(target=accept, daemon=True, name="accept-" + name).start()


def wait_for_accepts():
    """Returns once every connection a client has made so far has its handler thread: none is left in an accept
    queue, and none is between its accept and its thread."""
    for listener, handoff in _listeners:
        while True:
            with handoff:
                waiting, _, _ = select.select([listener], [], [], 0)
            if not waiting:
                break
            time.sleep(0.001)  # the accept loop takes it as soon as the lock is free
