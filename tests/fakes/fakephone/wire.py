"""Small socket helpers shared by the peers."""
import threading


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


def serve_in_threads(listener, handler, name):
    """Accepts connections on a background thread and runs handler(conn) on a thread per connection."""
    def accept():
        while True:
            try:
                conn, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=handler, args=(conn,), daemon=True).start()

    threading.Thread(target=accept, daemon=True, name="accept-" + name).start()
