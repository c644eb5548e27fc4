"""Keyway against the real OpenSSH client. Each URL of a table of good and
hostile ones goes through Keyway; the script it writes is run by bash
twice, with ssh asked first what it would do (ssh -G) and then run for
real under a config whose commands take the user and host names
unquoted, as the configs of CVE-2023-51385 did: nothing but the URL's
user, host and port may come of it. Then one login into an sshd of the
test's own, through the terminal stand-in and an emulator."""

import os
import pwd
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

from harness import SandboxTest, SUPPORT_DIR, exit_status, program_path
from test_end_to_end import Window, EMULATOR

SSH = shutil.which("ssh", path="/usr/bin:/bin")
SSHD = "/usr/sbin/sshd"
ME = pwd.getpwuid(os.getuid()).pw_name
KEY_NOTICE = "The link names the host key %s; compare it with the one ssh shows"
# Runs the script's ssh with a config of the test's own: ssh reads the
# config of the home the password file names, never $HOME.
WRAPPER = "#!/bin/sh\nexec %s %s \"$@\"\n"

# url; then the hostname, port and user ssh would use, or None when Keyway
# refuses the URL; then the host key the window shows first.
CASES = [
    ("ssh://127.0.0.1", ("127.0.0.1", "22", ME), None),
    ("ssh://guest@host.example:2222/home/x?y#z",
     ("host.example", "2222", "guest"), None),
    ("SSH://guest:secret@h", ("h", "22", "guest"), None),
    ("ssh://a.b_c+d-e@h_1.example-x:00022",
     ("h_1.example-x", "22", "a.b_c+d-e"), None),
    ("ssh://u@[::1]:2022", ("::1", "2022", "u"), None),
    ("ssh://[fe80::1%lo]", ("fe80::1%lo", "22", ME), None),
    ("ssh://@h", ("h", "22", ME), None),
    ("ssh://guest;fingerprint=ssh-ed25519-c1-b1-30@h:22",
     ("h", "22", "guest"), "ssh-ed25519-c1-b1-30"),
    ("ssh://u;fingerprint=$(touch${IFS}pwned)`touch${IFS}pwned`'\x1b[2J@h",
     ("h", "22", "u"),
     "$(touch${IFS}pwned)`touch${IFS}pwned`'\\x1b[2J"),
    ("ssh://u;x=1,fingerprint=k;touch${IFS}pwned@h", ("h", "22", "u"), "k"),
    # What ssh would read as an option.
    ("ssh://-oProxyCommand=touch${IFS}pwned", None, None),
    ("ssh://-oProxyCommand=touch${IFS}pwned@h", None, None),
    ("ssh://u@-oProxyCommand=touch${IFS}pwned", None, None),
    ("ssh://u@h:-oProxyCommand=touch${IFS}pwned", None, None),
    ("ssh://-l@h", None, None),
    # What it would run on the host.
    ("ssh://h:22:touch${IFS}pwned", None, None),
    ("ssh://h 22 touch pwned", None, None),
    # What a config's commands would run here.
    ("ssh://$(touch${IFS}pwned)@h", None, None),
    ("ssh://`touch${IFS}pwned`@h", None, None),
    ("ssh://u'$(touch${IFS}pwned)'@h", None, None),
    ("ssh://u;touch${IFS}pwned:x@h", ("h", "22", "u"), None),
    ("ssh://u%r@h", None, None),
    ("ssh://u\ntouch pwned@h", None, None),
    ("ssh://u@h;touch${IFS}pwned", None, None),
    ("ssh://u@$(touch${IFS}pwned)", None, None),
    ("ssh://u@h|touch${IFS}pwned", None, None),
    ("ssh://[h;touch${IFS}pwned]", None, None),
    ("ssh://h%h", None, None),
    ("ssh://h:ssh", None, None),
    ("ssh://h:0", None, None),
    ("ssh://h:65536", None, None),
    ("ftp://h", None, None),
    ("telnet://h", None, None),
]


def ssh_config(records):
    """Every command a config can run with the names in it: a Match exec
    and a ProxyCommand that record the words the shell made of %h, %p and
    %r, and then fail, so that nothing connects."""
    return ("Match exec \"printf '[%%%%s]' %%h %%r > %s/match\"\n"
            "Host *\n"
            "    ProxyCommand sh -c 'printf \"[%%%%s]\" \"$@\" > %s/proxy' sh"
            " %%h %%p %%r\n"
            "    PermitLocalCommand yes\n"
            "    LocalCommand printf '[%%%%s]' %%h %%r > %s/local\n"
            "    BatchMode yes\n"
            "    UserKnownHostsFile /dev/null\n" % (records, records, records))


@unittest.skipUnless(SSH, "the OpenSSH client is not installed (openssh-client)")
class SshUrlTest(SandboxTest):
    def run_script(self, script, wrapper_args):
        wrapper = os.path.join(self.box.bin, "ssh")
        with open(wrapper, "w") as f:
            f.write(WRAPPER % (SSH, wrapper_args))
        os.chmod(wrapper, 0o755)
        # A session of its own, without a terminal: ssh asks nobody for
        # anything, and the prompt at the end gets its Enter.
        return subprocess.run(
            ["/bin/bash", script], input=b"\n", capture_output=True,
            timeout=30, cwd=self.box.home, start_new_session=True,
            env=self.box.env(PATH=self.box.bin + ":/usr/bin:/bin"))

    def test_urls_reach_ssh_as_user_host_and_port_only(self):
        program = self.box.install("Keyway")
        folder = self.box.script_folder("Keyway")
        records = self.box.records
        canary = os.path.join(self.box.home, "pwned")
        config = os.path.join(self.box.root, "ssh_config")
        with open(config, "w") as f:
            f.write(ssh_config(records))
        for url, expected, key in CASES:
            with self.subTest(url=url):
                before = set(os.listdir(folder)) if os.path.isdir(folder) \
                    else set()
                result = self.box.run(program, url)
                written = set(os.listdir(folder)) - before
                if expected is None:
                    self.assertEqual(exit_status(result), 1, result.stderr)
                    self.assertTrue(result.stderr.decode().startswith(
                        "Keyway: refused \""), result.stderr)
                    self.assertEqual(written, set())
                    continue
                self.assertEqual(exit_status(result), 0, result.stderr)
                self.assertEqual(len(written), 1)
                script = os.path.join(folder, written.pop())

                asked = self.run_script(script, "-G -F /dev/null")
                settings = {}
                for line in asked.stdout.decode().splitlines():
                    name, _, value = line.partition(" ")
                    settings[name] = value
                self.assertEqual((settings.get("hostname"),
                                  settings.get("port"),
                                  settings.get("user")), expected,
                                 asked.stderr)
                self.assertNotIn("proxycommand", settings)
                self.assertNotIn("localcommand", settings)
                shown = asked.stderr.decode() + asked.stdout.decode()
                if key is not None:
                    self.assertTrue(asked.stdout.decode().startswith(
                        KEY_NOTICE % key + "\n"), asked.stdout)
                else:
                    self.assertNotIn("host key", shown)

                for name in ("match", "proxy", "local"):
                    if os.path.exists(os.path.join(records, name)):
                        os.unlink(os.path.join(records, name))
                ran = self.run_script(script, "-F '%s'" % config)
                self.assertEqual(ran.returncode, 0, ran.stderr)
                host, port, user = expected
                with open(os.path.join(records, "match")) as f:
                    self.assertEqual(f.read(), "[%s][%s]" % (host, user))
                with open(os.path.join(records, "proxy")) as f:
                    self.assertEqual(f.read(), "[%s][%s][%s]"
                                     % (host, port, user))
                # ssh gave up before it would run the LocalCommand.
                self.assertFalse(os.path.exists(os.path.join(records,
                                                             "local")))
                self.assertFalse(os.path.exists(canary))
        self.assertFalse(os.path.exists(canary))


class SshServer:
    """An sshd of the test's own on 127.0.0.1, with a host key and one
    authorized key made for it, that lets the test's own user in."""

    def __init__(self, root):
        self.root = root
        for name in ("host_key", "user_key"):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "",
                            "-C", "mossgate-test", "-f",
                            os.path.join(root, name)], check=True)
        shutil.copy(os.path.join(root, "user_key.pub"),
                    os.path.join(root, "authorized_keys"))
        self.port = self._free_port()
        config = os.path.join(root, "sshd_config")
        with open(config, "w") as f:
            f.write("Port %d\nListenAddress 127.0.0.1\nHostKey %s/host_key\n"
                    "AuthorizedKeysFile %s/authorized_keys\n"
                    "PasswordAuthentication no\n"
                    "KbdInteractiveAuthentication no\nUsePAM no\n"
                    "PermitRootLogin prohibit-password\nStrictModes no\n"
                    "PrintLastLog no\nPidFile none\n"
                    # The session's shell keeps no history in the home.
                    "SetEnv HISTFILE=/dev/null\n" % (self.port, root, root))
        with open(os.path.join(root, "host_key.pub")) as f:
            algorithm, key = f.read().split()[:2]
        with open(os.path.join(root, "known_hosts"), "w") as f:
            f.write("[127.0.0.1]:%d %s %s\n" % (self.port, algorithm, key))
        self.log = open(os.path.join(root, "sshd.log"), "wb")
        self.process = subprocess.Popen([SSHD, "-D", "-e", "-f", config],
                                        stdout=self.log, stderr=self.log)
        if not self._listening():
            self.close()
            with open(os.path.join(root, "sshd.log")) as f:
                raise AssertionError("sshd did not start: " + f.read())

    def client_options(self):
        return ("-o UserKnownHostsFile=%s/known_hosts "
                "-o StrictHostKeyChecking=yes -o IdentityFile=%s/user_key "
                "-o IdentitiesOnly=yes -o BatchMode=yes"
                % (self.root, self.root))

    @staticmethod
    def _free_port():
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            return s.getsockname()[1]

    def _listening(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and self.process.poll() is None:
            try:
                socket.create_connection(("127.0.0.1", self.port), 1).close()
                return True
            except OSError:
                time.sleep(0.05)
        return False

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.log.close()


def sshd_missing():
    if not SSH or not os.path.exists(SSHD):
        return "the OpenSSH server is not installed (openssh-server)"
    # Run as root, sshd wants its privilege separation folder, which the
    # package's service makes at boot.
    if os.getuid() == 0 and not os.path.isdir("/run/sshd"):
        try:
            os.mkdir("/run/sshd", 0o755)
        except OSError as error:
            return "sshd cannot run as root without /run/sshd: %s" % error
    return None


class SshLoginTest(SandboxTest):
    def test_logs_in_runs_a_command_and_waits_for_enter(self):
        missing = sshd_missing()
        if missing:
            self.skipTest(missing)
        root = tempfile.mkdtemp(prefix="mossgate-sshd-")
        self.addCleanup(shutil.rmtree, root, ignore_errors=True)
        server = SshServer(root)
        self.addCleanup(server.close)
        wrapper = os.path.join(self.box.bin, "ssh")
        with open(wrapper, "w") as f:
            f.write(WRAPPER % (SSH, "-F /dev/null " + server.client_options()))
        os.chmod(wrapper, 0o755)

        path = self.box.install("Keyway")
        env = self.box.env(MOSSGATE_TERMINAL=program_path("mossgate-terminal"),
                           TERMINAL=EMULATOR, DISPLAY=":77",
                           PATH=self.box.bin + ":/usr/bin:/bin")
        url = "ssh://%s;fingerprint=ssh-ed25519-test:secret@127.0.0.1:%d/x" % (
            ME, server.port)
        result = self.box.run(path, url, env=env)
        self.assertEqual(exit_status(result), 0, result.stderr)
        window = Window(self.box.records)
        script = os.path.join(self.box.script_folder("Keyway"), "1")
        self.assertEqual(window.args[:3], ["-T", "Keyway", "-e"])
        self.assertEqual(window.args[-2:], ["/bin/bash", script])
        self.assertTrue(window.wait_shown(KEY_NOTICE % "ssh-ed25519-test"),
                        window.shown())
        window.type("echo logged-in-as-$(id -un)-$((6*7))\n")
        self.assertTrue(window.wait_shown("logged-in-as-%s-42" % ME, 20),
                        window.shown())
        window.type("exit\n")
        self.assertTrue(window.wait_shown("(Press Enter to close)"),
                        window.shown())
        time.sleep(0.5)
        self.assertFalse(window.closed(), "the window did not wait for Enter")
        window.type("\n")
        self.assertTrue(window.wait_closed())
        self.assertNotIn("secret", window.shown())


if __name__ == "__main__":
    unittest.main()
