"""Registry of services reachable through the tunnel, by name. A service module registers a handler
`serve(sock, ctx)` that owns the socket; ctx has .config (the whole config), .recorder and .name."""

HANDLERS = {}


def register(name, handler):
    HANDLERS[name] = handler
