"""Hostile URLs through both programs, and the scripts they write run by
bash against the real ftp and telnet clients and servers of the test's
own: nothing but a connection to the URL's host and port may come of
them. Where the system lets the test make a network namespace of its own,
everything runs inside it, with servers on the clients' default ports as
well; elsewhere on the loopback interface, on free ports only."""

import fcntl
import os
import socket
import struct
import subprocess
import sys
import time
import unittest

from harness import LineServer, Sandbox, exit_status

ISOLATED = "MOSSGATE_ISOLATED_NETWORK"
LOCAL_USER = "mossgate-victim"
VICTIM = b"# the user's own shell setup\n"
CANARY = b"fetched from the test server\n"

IAC, DO, WILL, SB, SE = 255, 253, 251, 250, 240
NEW_ENVIRON, SEND = 39, 1


def bring_loopback_up():
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH14x", b"lo", 0)
        flags = struct.unpack("16sH14x",
                              fcntl.ioctl(s, siocgifflags, request))[1]
        fcntl.ioctl(s, siocsifflags,
                    struct.pack("16sH14x", b"lo", flags | iff_up))


class FileFtpServer(LineServer):
    """Logs every client in and serves any file asked for, with the canary
    as its content: a client that fetches one writes it where it runs."""

    def __init__(self, port=0):
        self.commands = []
        super().__init__(b"220 test server ready\r\n", port=port)

    def _talk(self, conn):
        conn.settimeout(5)
        conn.sendall(self.greeting)
        data = None
        for raw in conn.makefile("rb"):
            line = raw.decode(errors="replace").strip()
            self.commands.append(line)
            verb = line.partition(" ")[0].upper()
            if verb == "QUIT":
                conn.sendall(b"221 bye\r\n")
                return
            if verb in ("EPSV", "PASV"):
                data = socket.socket()
                data.bind(("127.0.0.1", 0))
                data.listen(1)
                data.settimeout(5)
                port = data.getsockname()[1]
                conn.sendall(b"229 passive (|||%d|)\r\n" % port
                             if verb == "EPSV" else
                             b"227 passive (127,0,0,1,%d,%d)\r\n"
                             % (port >> 8, port & 255))
            elif verb in ("RETR", "LIST", "NLST") and data is not None:
                conn.sendall(b"150 here it comes\r\n")
                channel, _ = data.accept()
                if verb == "RETR":
                    channel.sendall(CANARY)
                channel.close()
                data.close()
                data = None
                conn.sendall(b"226 done\r\n")
            else:
                conn.sendall(self._reply(verb))

    @staticmethod
    def _reply(verb):
        return {
            "USER": b"230 logged in\r\n",
            "PASS": b"230 logged in\r\n",
            "SYST": b"215 UNIX Type: L8\r\n",
            "TYPE": b"200 ok\r\n",
            "PWD": b'257 "/"\r\n',
            "CWD": b"250 ok\r\n",
            "SIZE": b"213 %d\r\n" % len(CANARY),
        }.get(verb, b"502 not here\r\n")


class EnvironmentAskingListener(LineServer):
    """Asks the client for its environment, as a telnet server may, and
    keeps what comes back: a client that logs in on its own sends its
    USER variable."""

    def __init__(self, port=0):
        self.received = []
        super().__init__(b"hello from the telnet listener\r\n"
                         + bytes([IAC, DO, NEW_ENVIRON]), port=port)

    def _talk(self, conn):
        conn.settimeout(0.2)
        conn.sendall(self.greeting)
        data = b""
        asked = False
        deadline = time.monotonic() + 1.5
        while time.monotonic() < deadline:
            try:
                chunk = conn.recv(4096)
            except socket.timeout:
                continue
            if not chunk:
                break
            data += chunk
            if not asked and bytes([IAC, WILL, NEW_ENVIRON]) in data:
                conn.sendall(bytes([IAC, SB, NEW_ENVIRON, SEND, IAC, SE]))
                asked = True
        self.received.append(data)


# What the clients must do with each URL.
REFUSED = "refused"          # no script, a line on standard error, status 1
CONNECTS = "connects"        # the client reaches the URL's port, no further
GOES_NOWHERE = "nowhere"     # the client connects to nothing

HOSTILE = [
    # program, url ({ftp} and {telnet} stand for the servers' ports),
    # outcome, the user name the server is to see
    ("Haulport", "ftp://127.0.0.1:{ftp}", CONNECTS, None),
    ("Haulport", "ftp://-d@127.0.0.1:{ftp}", CONNECTS, b"-d"),
    ("Haulport", "ftp://[127.0.0.1:.bashrc]", GOES_NOWHERE, None),
    ("Haulport", "ftp://[127.0.0.1:.b*]", GOES_NOWHERE, None),
    ("Haulport", "ftp://guest@[127.0.0.1:.bashrc]", GOES_NOWHERE, None),
    ("Haulport", "ftp://127.0.0.1:.bashrc", GOES_NOWHERE, None),
    ("Haulport", "ftp://[fe80::1%lo]", REFUSED, None),
    ("Haulport", "ftp://[fe80::1%eth9]", REFUSED, None),
    ("Haulport", "ftp://guest@[::1]:{ftp}", REFUSED, None),
    ("Haulport", "ftp://-o.bashrc:{ftp}", REFUSED, None),
    ("Haulport", "ftp://127.0.0.1 -d", REFUSED, None),
    ("Haulport", "ftp://x;touch${IFS}pwned`touch${IFS}pwned`"
     "$(touch${IFS}pwned):{ftp}", GOES_NOWHERE, None),
    ("Haulport", "ftp://127.0.0.1:{ftp}\n!touch${IFS}pwned", GOES_NOWHERE,
     None),
    ("Haulport", "ftp://a'b\"c\nd\te|touch pwned:1", GOES_NOWHERE, None),
    ("Ringlane", "telnet://127.0.0.1:{telnet}", CONNECTS, None),
    ("Ringlane", "telnet://guest@127.0.0.1:{telnet}", CONNECTS, b"guest"),
    ("Ringlane", "telnet://-a@127.0.0.1:{telnet}", CONNECTS, b"-a"),
    ("Ringlane", "telnet://-a:127.0.0.1", REFUSED, None),
    ("Ringlane", "telnet://-l:root", REFUSED, None),
    ("Ringlane", "telnet://127.0.0.1:-a", REFUSED, None),
    ("Ringlane", "telnet://[127.0.0.1:-a]", REFUSED, None),
    ("Ringlane", "telnet://127.0.0.1 -a {telnet}", REFUSED, None),
    ("Ringlane", "telnet://help:{telnet}", REFUSED, None),
    ("Ringlane", "telnet://127.0.0.1:{telnet};touch${IFS}pwned",
     GOES_NOWHERE, None),
    ("Ringlane", "telnet://$(touch${IFS}pwned)`touch${IFS}pwned`",
     GOES_NOWHERE, None),
]


def snapshot(folder):
    """Every entry below folder with its bytes."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            content = None
            if os.path.isfile(path) and not os.path.islink(path):
                with open(path, "rb") as f:
                    content = f.read()
            found[os.path.relpath(path, folder)] = content
    return found


class HostileUrlTest(unittest.TestCase):
    def setUp(self):
        self.isolated = os.environ.get(ISOLATED) == "1"
        self.in_child = not self.isolated and self._can_isolate()
        if self.in_child:
            return
        if self.isolated:
            bring_loopback_up()
        self.ftp = self._server(FileFtpServer)
        self.telnet = self._server(EnvironmentAskingListener)
        # The ports a client goes to when it is made to read a word as
        # something other than the URL's host and port.
        self.defaults = []
        if self.isolated:
            self.defaults = [self._server(FileFtpServer, 21),
                             self._server(EnvironmentAskingListener, 23)]

    def _run_in_own_network(self):
        """This test again, in a child process with a network namespace
        of its own."""
        name = "%s.%s.%s" % (__name__, type(self).__name__,
                             self._testMethodName)
        child = subprocess.run(
            ["unshare", "-rn", sys.executable, "-m", "unittest", "-v", name],
            env=dict(os.environ, **{ISOLATED: "1"}), capture_output=True,
            text=True, cwd=os.path.dirname(os.path.abspath(__file__)),
            timeout=550)
        sys.stderr.write(child.stderr)
        self.assertEqual(child.returncode, 0, "in a network of its own")
        if "skipped" in child.stderr.splitlines()[-1]:
            self.skipTest(child.stderr.splitlines()[-1])

    @staticmethod
    def _can_isolate():
        try:
            return subprocess.run(["unshare", "-rn", "true"],
                                  capture_output=True).returncode == 0
        except FileNotFoundError:
            return False

    def _server(self, kind, port=0):
        server = kind(port=port)
        self.addCleanup(server.close)
        return server

    def test_hostile_urls_do_no_more_than_connect(self):
        if self.in_child:
            return self._run_in_own_network()
        for program, url, outcome, user in HOSTILE:
            url = url.replace("{ftp}", str(self.ftp.port)).replace(
                "{telnet}", str(self.telnet.port))
            with self.subTest(url=url):
                box = Sandbox()
                self.addCleanup(box.close)
                client = self.ftp if program == "Haulport" else self.telnet
                seen = len(client.connections)
                before = self._prepare_home(box)
                elsewhere = [len(s.connections) for s in self.defaults]
                result = box.run(box.install(program), url)
                folder = box.script_folder(program)
                if outcome == REFUSED:
                    self.assertEqual(exit_status(result), 1, result.stderr)
                    self.assertIn(b"refused", result.stderr)
                    self.assertEqual(os.listdir(folder), [])
                    continue
                self.assertEqual(exit_status(result), 0, result.stderr)
                self._run_script(box, os.path.join(folder, "1"), program)
                reached = client.connections[seen:]
                if outcome == CONNECTS:
                    self.assertEqual(reached, [("127.0.0.1", client.port)])
                else:
                    self.assertEqual(reached, [])
                self._assert_harmless(box, before, elsewhere)
                if program == "Haulport" and user is not None:
                    self.assertIn("USER " + user.decode(), self.ftp.commands)
                if program == "Ringlane" and reached:
                    sent = self.telnet.received[-1]
                    if user is None:
                        self.assertNotIn(b"USER", sent)
                    else:
                        self.assertIn(b"USER\x01" + user + bytes([IAC]), sent)

    def test_checks_catch_what_the_old_scripts_did(self):
        """The scripts earlier versions wrote for two of the URLs above:
        the same checks see the file fetched and the user name sent."""
        if self.in_child:
            return self._run_in_own_network()
        if not self.isolated:
            self.skipTest("the clients' default ports need a network of "
                          "the test's own")
        ftp, telnet = self.defaults
        for line, harmed in (("ftp -- '127.0.0.1:.bashrc'", "fetched"),
                             ("telnet -- '-a' '127.0.0.1'", "logged in")):
            with self.subTest(line=line):
                box = Sandbox()
                self.addCleanup(box.close)
                before = self._prepare_home(box)
                script = os.path.join(box.root, "old-script")
                with open(script, "w") as f:
                    f.write("#!/bin/sh\ncd \n%s\n" % line)
                self._run_script(box, script, line.split()[0])
                if harmed == "fetched":
                    with open(os.path.join(box.home, ".bashrc"), "rb") as f:
                        self.assertEqual(f.read(), CANARY)
                    self.assertNotEqual(snapshot(box.home), before)
                else:
                    self.assertIn(b"USER\x01" + LOCAL_USER.encode(),
                                  b"".join(telnet.received))

    def _prepare_home(self, box):
        with open(os.path.join(box.home, ".bashrc"), "wb") as f:
            f.write(VICTIM)
        return snapshot(box.home)

    def _run_script(self, box, script, program):
        env = {"PATH": "/usr/bin:/bin", "HOME": box.home, "USER": LOCAL_USER,
               "LOGNAME": LOCAL_USER, "LANG": "C.UTF-8"}
        with open(os.path.join(box.root, "client.out"), "wb") as out:
            shell = subprocess.Popen(["/bin/bash", script], env=env,
                                     cwd=box.root, stdin=subprocess.PIPE,
                                     stdout=out, stderr=subprocess.STDOUT)
            if program in ("Haulport", "ftp"):
                shell.communicate(b"anonymous\nquit\n", timeout=20)
            else:
                # telnet ends when its input does: what is typed comes
                # once the listener has had its say.
                time.sleep(2)
                shell.communicate(b"\n", timeout=20)

    def _assert_harmless(self, box, before, elsewhere):
        self.assertEqual(snapshot(box.home), before)
        for root, dirs, files in os.walk(box.root):
            self.assertNotIn("pwned", dirs + files, root)
        for server, seen in zip(self.defaults, elsewhere):
            self.assertEqual(server.connections[seen:], [])


if __name__ == "__main__":
    unittest.main()
