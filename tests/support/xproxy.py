"""An X server that fails as a real one may: a proxy in front of a real
X server that forwards the connection's setup and then stalls after so
many bytes, or sends garbage in place of the server's replies."""

import os
import random
import select
import socket
import struct
import threading


def _server_socket(display):
    """A connection to the local X server that display (":N") names."""
    number = display.split(":", 1)[1].split(".", 1)[0]
    connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        connection.connect("\0/tmp/.X11-unix/X" + number)
    except OSError:
        connection.connect("/tmp/.X11-unix/X" + number)
    return connection


def _read_exactly(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


class XProxy:
    """Listens on a display of its own (DISPLAY=self.display, over TCP on
    the loopback address) and, for every client, connects to upstream.

    stall_after: after the setup, forward this many bytes of the server's
    stream, then stop forwarding either way and leave both connections
    open. garbage: then send this many random bytes in place of the
    server's before stalling."""

    def __init__(self, upstream, stall_after=None, garbage=None, seed=1):
        self.upstream = upstream
        self.stall_after = stall_after or 0 if garbage else stall_after
        self.garbage = garbage
        self.random = random.Random(seed)
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        for number in range(40, 100):
            try:
                self.listener.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise OSError("no free display number for the proxy")
        self.listener.listen(4)
        self.display = "127.0.0.1:%d" % number
        self.stalled = threading.Event()
        self.sockets = [self.listener]
        self.closing = False
        threading.Thread(target=self._accept, daemon=True).start()

    def close(self):
        self.closing = True
        for sock in self.sockets:
            try:
                sock.close()
            except OSError:
                pass

    def _accept(self):
        while not self.closing:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = _server_socket(self.upstream)
            self.sockets += [client, server]
            threading.Thread(target=self._serve, args=(client, server),
                             daemon=True).start()

    def _serve(self, client, server):
        try:
            self._forward_setup(client, server)
            self._forward(client, server)
            if self.garbage is not None:
                client.sendall(bytes(self.random.randrange(256)
                                     for _ in range(self.garbage)))
            self.stalled.set()
        except (OSError, EOFError):
            pass

    def _forward_setup(self, client, server):
        request = _read_exactly(client, 12)
        order = "<" if request[0:1] == b"l" else ">"
        name_length, data_length = struct.unpack(order + "HH", request[6:10])
        pad = lambda n: (n + 3) & ~3
        request += _read_exactly(client, pad(name_length) + pad(data_length))
        server.sendall(request)
        header = _read_exactly(server, 8)
        (length,) = struct.unpack(order + "H", header[6:8])
        client.sendall(header + _read_exactly(server, 4 * length))

    def _forward(self, client, server):
        left = self.stall_after
        while left is None or left > 0:
            readable, _, _ = select.select([client, server], [], [])
            if client in readable:
                data = client.recv(65536)
                if not data:
                    return
                server.sendall(data)
            if server in readable:
                data = server.recv(65536 if left is None else min(left, 65536))
                if not data:
                    return
                client.sendall(data)
                if left is not None:
                    left -= len(data)
