"""A fake iPhone for tests: usbmuxd socket, lockdown with TLS, userspace tunnel, HTTP/2 + RemoteXPC discovery.

Written independently of the C++ stack: it checks every byte the client sends and records deviations.
"""
