"""The terminal stand-in where there is no X display: a failure reaches
the desktop's notification service (on a session bus of the test's own,
answered by a recording service), and under a headless sway, run as an
ordinary user, foot opens the window with its title."""

import json
import os
import pwd
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from harness import (SUPPORT_DIR, UNPRIVILEGED, program_path,
                     sanitizer_options, wait_for)
from terminals import TerminalBox, session_bus

RECORD_NOTIFICATIONS = os.path.join(SUPPORT_DIR, "record-notifications")
TITLE = "Haul <b>&amp; 'port\""


class NotificationTest(unittest.TestCase):
    def setUp(self):
        self.box = TerminalBox(None)
        self.addCleanup(self.box.close)
        bus_pid, self.bus = session_bus(self.box)
        self.addCleanup(os.kill, bus_pid, signal.SIGTERM)
        self.record = os.path.join(self.box.root, "notifications")
        service = subprocess.Popen(
            [RECORD_NOTIFICATIONS, self.record],
            env={"DBUS_SESSION_BUS_ADDRESS": self.bus, "PATH": "/usr/bin:/bin"},
            stdout=subprocess.PIPE, text=True)
        self.addCleanup(service.stdout.close)
        self.addCleanup(service.wait)
        self.addCleanup(service.terminate)
        self.assertEqual(service.stdout.readline().strip(), "ready")

    def run_wayland_only(self, tools):
        """The stand-in with only the named tools on PATH, WAYLAND_DISPLAY
        set and no DISPLAY; returns the result."""
        folder = self.box.folder("tools-" + "-".join(tools) or "none", {
            tool: shutil.which(tool) for tool in tools})
        env = {"PATH": folder, "HOME": self.box.root,
               "WAYLAND_DISPLAY": "wayland-nothing-here",
               "XDG_RUNTIME_DIR": self.box.runtime,
               "DBUS_SESSION_BUS_ADDRESS": self.bus, "LANG": "C.UTF-8"}
        env.update(sanitizer_options())
        script, _ = self.box.script("wayland")
        result, seconds = self.box.stand_in(TITLE, script, env)
        self.assertEqual(result.returncode, 1)
        self.assertLess(seconds, 10)
        self.assertIn("no terminal emulator is installed", result.stderr)
        return result

    def notifications(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record) as f:
            return [json.loads(line) for line in f]

    def test_a_failure_is_a_notification(self):
        for tools in (["notify-send", "gdbus"], ["gdbus"]):
            with self.subTest(tools=tools):
                if os.path.exists(self.record):
                    os.unlink(self.record)
                result = self.run_wayland_only(tools)
                sent = wait_for(self.notifications, 10)
                self.assertEqual(len(sent), 1, sent)
                app, summary, body = sent[0]
                self.assertEqual(app, "mossgate-terminal")
                self.assertEqual(summary, TITLE + ": no terminal window")
                # The body is markup to the server: the title's own
                # markup arrives as text.
                text = result.stderr.split("mossgate-terminal: ", 1)[1]
                self.assertEqual(body, text.rstrip("\n").replace(
                    "&", "&amp;").replace("<", "&lt;").replace(">", "&gt;"))

    def test_without_the_tools_there_is_standard_error(self):
        self.run_wayland_only([])
        time.sleep(0.5)
        self.assertEqual(self.notifications(), [])


class SwayTest(unittest.TestCase):
    """foot under a headless sway, as a user who is not root."""

    def setUp(self):
        for tool in ("sway", "swaymsg", "foot"):
            if shutil.which(tool) is None:
                self.skipTest("%s is not installed (apt-get install sway"
                              " foot)" % tool)
        self.command = []
        self.owner = None
        if os.geteuid() == 0:
            try:
                self.owner = pwd.getpwnam(UNPRIVILEGED)
            except KeyError:
                self.skipTest("no user %s to run sway as" % UNPRIVILEGED)
            self.command = ["setpriv", "--reuid", str(self.owner.pw_uid),
                            "--regid", str(self.owner.pw_gid),
                            "--clear-groups", "--"]
        self.root = tempfile.mkdtemp(prefix="mossgate-sway-")
        self.addCleanup(shutil.rmtree, self.root, True)
        os.chmod(self.root, 0o755)
        for name in ("runtime", "home", "tmp", "scripts"):
            os.mkdir(os.path.join(self.root, name), 0o700)
        self.runtime = os.path.join(self.root, "runtime")
        self.stand_in = os.path.join(self.root, "mossgate-terminal")
        shutil.copy2(program_path("mossgate-terminal"), self.stand_in)
        if self.owner is not None:
            for name in ("runtime", "home", "tmp", "scripts"):
                os.chown(os.path.join(self.root, name), self.owner.pw_uid,
                         self.owner.pw_gid)
        self.box = TerminalBox(None)
        self.addCleanup(self.box.close)

    def env(self, **extra):
        env = {"PATH": "/usr/bin:/bin", "HOME": os.path.join(self.root, "home"),
               "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        env.update(sanitizer_options())
        env.update(extra)
        return env

    def start_sway(self):
        config = os.path.join(self.root, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\n")
        os.chmod(config, 0o644)
        log = open(os.path.join(self.root, "sway.log"), "w")
        self.addCleanup(log.close)
        sway = subprocess.Popen(
            self.command + ["sway", "-c", config],
            env=self.env(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                         WLR_RENDERER="pixman"),
            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.addCleanup(sway.wait)
        self.addCleanup(sway.terminate)

        def sockets():
            names = os.listdir(self.runtime)
            display = [n for n in names if n.startswith("wayland-")
                       and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (display[0], os.path.join(self.runtime, ipc[0])) \
                if display and ipc else None
        found = wait_for(sockets, 20)
        if found is None:
            with open(os.path.join(self.root, "sway.log")) as f:
                self.fail("sway did not start: " + f.read()[-2000:])
        return found

    def view_names(self, ipc):
        tree = subprocess.run(self.command + ["swaymsg", "-t", "get_tree"],
                              env=self.env(SWAYSOCK=ipc),
                              capture_output=True, text=True, timeout=20)
        names = []

        def walk(node):
            if node.get("type") in ("con", "floating_con") and \
                    node.get("app_id") is not None:
                names.append(node.get("name"))
            for child in node.get("nodes", []) + node.get(
                    "floating_nodes", []):
                walk(child)
        if tree.returncode == 0:
            walk(json.loads(tree.stdout))
        return names

    def test_foot_opens_the_window_with_its_title(self):
        display, ipc = self.start_sway()
        scripts = os.path.join(self.root, "scripts")
        script = os.path.join(scripts, "1")
        canary = os.path.join(scripts, "ran")
        with open(script, "w") as f:
            f.write("#!/bin/sh\necho ran > '%s'\nsleep 8\n" % canary)
        if self.owner is not None:
            os.chown(script, self.owner.pw_uid, self.owner.pw_gid)
        foot = self.box.folder("foot-bin", {"foot": shutil.which("foot")})
        title = "Haulport;Env=x $(id) \u00e9"
        with tempfile.TemporaryFile() as err:
            result = subprocess.run(
                self.command + [self.stand_in, "-t", title, script],
                env=self.env(WAYLAND_DISPLAY=display,
                             TMPDIR=os.path.join(self.root, "tmp"),
                             PATH=foot + ":" + self.box.plain),
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=err, timeout=60,
                # The emulator starts in the folder it is started from,
                # which the user must be able to enter: the tree may be
                # in a folder only its owner may.
                cwd=self.root)
            err.seek(0)
            said = err.read().decode(errors="replace")
        self.assertEqual(result.returncode, 0, said)
        self.assertTrue(wait_for(lambda: os.path.exists(canary), 20),
                        "the script did not run")
        self.assertIn(title, wait_for(lambda: [
            name for name in self.view_names(ipc) if name == title], 20)
            or self.view_names(ipc))
        self.assertEqual(os.listdir(os.path.join(self.root, "tmp")), [])


if __name__ == "__main__":
    unittest.main()
