"""Small socket helpers shared by the peers."""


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
