"""Both programs for real: the terminal stand-in, an emulator that runs the
script on a pseudo-terminal, and the real ftp and telnet clients talking
to servers on the loopback interface."""

import glob
import json
import os
import socket
import time
import unittest

from harness import (SandboxTest, LineServer, Sandbox, SUPPORT_DIR,
                     exit_status, program_path, wait_for)

EMULATOR = os.path.join(SUPPORT_DIR, "record-emulator")


class FtpServer(LineServer):
    """Greets, records the first command the client sends, and closes."""

    def __init__(self, host="127.0.0.1", family=socket.AF_INET):
        self.commands = []
        super().__init__(b"220 test server ready\r\n", host, family)

    def _talk(self, conn):
        conn.settimeout(5)
        conn.sendall(self.greeting)
        line = conn.makefile("rb").readline()
        self.commands.append(line.decode(errors="replace").strip())
        conn.sendall(b"421 closing\r\n")


class Window:
    """One emulator window, found by its record files."""

    def __init__(self, records):
        found = wait_for(lambda: glob.glob(os.path.join(records,
                                                        "emulator.*.json")))
        if not found:
            raise AssertionError("no terminal window was opened")
        self.base = found[0][:-len(".json")]
        with open(found[0]) as f:
            self.args = json.load(f)

    def shown(self):
        try:
            with open(self.base + ".out", "rb") as f:
                return f.read().decode(errors="replace")
        except FileNotFoundError:
            return ""

    def wait_shown(self, text, timeout=15):
        return wait_for(lambda: text in self.shown(), timeout)

    def type(self, text):
        with open(self.base + ".in", "w") as f:
            f.write(text)

    def closed(self):
        return os.path.exists(self.base + ".exit")

    def wait_closed(self, timeout=15):
        return wait_for(self.closed, timeout)


class EndToEndTest(SandboxTest):
    def launch(self, program, url, **env):
        path = self.box.install(program)
        env = self.box.env(MOSSGATE_TERMINAL=program_path("mossgate-terminal"),
                           TERMINAL=EMULATOR, DISPLAY=":77", **env)
        result = self.box.run(path, url, env=env)
        self.assertEqual(exit_status(result), 0, result.stderr)
        return path, Window(self.box.records)

    def test_ringlane_reaches_the_port_and_waits_for_enter(self):
        server = LineServer(b"hello from the test server\r\n")
        self.addCleanup(server.close)
        _, window = self.launch("Ringlane",
                                "telnet://127.0.0.1:%d/" % server.port)
        script = os.path.join(self.box.script_folder("Ringlane"), "1")
        self.assertEqual(window.args[:3], ["-T", "Ringlane", "-e"])
        self.assertEqual(window.args[-2:], ["/bin/bash", script])
        self.assertTrue(wait_for(lambda: server.connections))
        self.assertEqual(server.connections, [("127.0.0.1", server.port)])
        self.assertTrue(window.wait_shown("hello from the test server"))
        self.assertTrue(window.wait_shown("(Press Enter to close)"))
        time.sleep(0.5)
        self.assertFalse(window.closed(), "the window did not wait for Enter")
        window.type("\n")
        self.assertTrue(window.wait_closed())

    def test_haulport_reaches_the_port_in_the_local_dir(self):
        server = FtpServer()
        self.addCleanup(server.close)
        # The local dir names a folder, whatever its characters.
        local_dir = os.path.join(self.box.home, "it's downloads here")
        os.mkdir(local_dir)
        path = self.box.install("Haulport")
        os.setxattr(path, "user.haulport:dir", local_dir.encode() + b"\0")
        env = self.box.env(MOSSGATE_TERMINAL=program_path("mossgate-terminal"),
                           TERMINAL=EMULATOR, DISPLAY=":77")
        url = "ftp://guest:secret@127.0.0.1:%d/pub/" % server.port
        self.assertEqual(exit_status(self.box.run(path, url, env=env)), 0)
        window = Window(self.box.records)
        self.assertEqual(window.args[:2], ["-T", "Haulport"])
        self.assertTrue(wait_for(lambda: server.commands, 15))
        self.assertEqual(server.connections, [("127.0.0.1", server.port)])
        self.assertEqual(server.commands, ["USER guest"])
        self.assertTrue(window.wait_shown("421"))
        window.type("!pwd\n")
        self.assertTrue(window.wait_shown("\n" + local_dir + "\r\n"),
                        window.shown())
        self.assertNotIn("cd:", window.shown())
        self.assertFalse(window.closed())
        window.type("quit\n")
        self.assertTrue(window.wait_closed())
        self.assertNotIn("secret", window.shown())

    def test_haulport_ipv6_literal(self):
        try:
            server = FtpServer("::1", socket.AF_INET6)
        except OSError:
            self.skipTest("no IPv6 loopback here")
        self.addCleanup(server.close)
        _, window = self.launch("Haulport", "ftp://[::1]:%d" % server.port)
        self.assertTrue(wait_for(lambda: server.connections, 15))
        self.assertEqual(server.connections, [("::1", server.port)])
        self.assertTrue(window.wait_shown("Name"))
        window.type("anonymous\n")
        self.assertTrue(window.wait_shown("421"))
        window.type("quit\n")
        self.assertTrue(window.wait_closed())

    def test_stand_in_without_display_says_so(self):
        import subprocess
        result = subprocess.run([program_path("mossgate-terminal"), "-t", "T",
                                 "/dev/null"], env={"PATH": "/usr/bin:/bin"},
                                capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no display", result.stderr)


if __name__ == "__main__":
    unittest.main()
