"""Where the programs find their companions (the terminal stand-in, the
display module), what a copy of a program does, and what a run says when
there is no terminal or no display; signals and a display that goes away
end a run as its Quit item does."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from harness import (BUILD_DIR, MODULE, SOURCE_DIR, SUPPORT_DIR, Sandbox,
                     SandboxTest, UNPRIVILEGED, exit_status, is_private,
                     program_path, read_frame, start_window, wait_for)

from terminals import start_display
from xdesktop import Desktop, xdotool
from xproxy import XProxy

# These tests end their X server: each has one of its own. Under the
# test preset a missing Xvfb fails them rather than skipping them.
HAVE_DISPLAY = (bool(shutil.which("Xvfb")) and os.path.exists(MODULE)) \
    or bool(os.environ.get("MOSSGATE_REQUIRE_DISPLAY"))
RECORD_EMULATOR = os.path.join(SUPPORT_DIR, "record-emulator-args")
SYSTEM_PATH = "/usr/bin:/bin"
STRANGER = 54321
IS_ROOT = os.geteuid() == 0
# A display number with no server behind it.
NO_SERVER = ":4242"


def configured_prefix():
    with open(os.path.join(BUILD_DIR, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith("CMAKE_INSTALL_PREFIX:"):
                return line.split("=", 1)[1].strip()
    return None


PREFIX = configured_prefix()
# The build's own installation, which a run that finds nothing nearer
# rightly uses.
INSTALLED = PREFIX is not None and any(os.path.exists(os.path.join(
    PREFIX, leaf)) for leaf in ("bin/mossgate-terminal",
                                "lib/mossgate/libmossgate-x11.so"))


def private_display():
    """An Xvfb of the test's own; DISPLAY names it until end_display."""
    server, name = start_display(1280, 800)
    server.previous_display = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = name
    return server


def end_display(server):
    if server.poll() is None:
        server.kill()
    server.wait()
    if server.previous_display is None:
        os.environ.pop("DISPLAY", None)
    else:
        os.environ["DISPLAY"] = server.previous_display


def no_display_text(program, scheme, reason):
    return ("%s: no display to show the settings window on (%s).\n"
            "Give it a URL to open, such as %shost, or start it on a "
            "desktop.\n" % (program, reason, scheme))


def plant(folder, canary):
    """A terminal stand-in and a display module that each create canary
    when they are run or loaded."""
    terminal = os.path.join(folder, "mossgate-terminal")
    with open(terminal, "w") as f:
        f.write("#!/bin/sh\necho terminal >> '%s'\n" % canary)
    os.chmod(terminal, 0o755)
    source = os.path.join(folder, "planted.c")
    with open(source, "w") as f:
        f.write('#include <stdio.h>\n'
                '__attribute__((constructor)) static void planted(void)\n'
                '{ FILE* f = fopen("%s", "a"); if (f) { fputs("module\\n", f);'
                ' fclose(f); } }\n' % canary)
    subprocess.run(["cc", "-shared", "-fPIC", "-o",
                    os.path.join(folder, "libmossgate-x11.so"), source],
                   check=True)
    os.unlink(source)
    os.chmod(os.path.join(folder, "libmossgate-x11.so"), 0o755)
    return [terminal, os.path.join(folder, "libmossgate-x11.so")]


@unittest.skipIf(INSTALLED, "the build is installed in %s" % PREFIX)
class PlantedCompanionTest(unittest.TestCase):
    """A copy of a program beside a planted stand-in and module: whatever
    another user could have put there is never run or loaded."""

    def run_copy(self, box, folder, *args, display=NO_SERVER):
        env = box.env(MOSSGATE_TERMINAL=None, MOSSGATE_DISPLAY_MODULE=None,
                      PATH=SYSTEM_PATH, DISPLAY=display)
        return box.run(os.path.join(folder, "Haulport"), *args, env=env)

    def expose(self, name, owner):
        """A copy of Haulport beside planted companions, exposed as name
        says; returns the sandbox, the copy's folder, the canary and why
        each companion is skipped ("%s" for its file name)."""
        box = Sandbox(owner)
        self.addCleanup(box.close)
        folder = os.path.join(box.root, "copy")
        os.mkdir(folder)
        canary = os.path.join(box.records, "canary")
        shutil.copy2(program_path("Haulport"), folder)
        planted = plant(folder, canary)
        os.chmod(folder, 0o755)
        real = os.path.realpath(folder)
        others = "%s is writable by others; chmod go-w %s" % (real, real)
        stranger = " is owned by user %d; use a copy that is yours or " \
            "root's" % STRANGER
        why = others
        if name == "world-writable folder":
            os.chmod(folder, 0o777)
        elif name == "sticky folder like /tmp":
            # Others may add to a sticky folder of root's: what they put
            # there is theirs.
            os.chmod(folder, 0o1777)
            if IS_ROOT:
                for path in planted:
                    os.chown(path, STRANGER, STRANGER)
                why = real + "/%s" + stranger
        elif name == "folder of another user":
            os.chown(folder, STRANGER, STRANGER)
            why = real + stranger
        elif name == "companions of another user":
            os.chown(folder, os.stat(box.home).st_uid, -1)
            for path in planted:
                os.chown(path, STRANGER, STRANGER)
            why = real + "/%s" + stranger
        elif name == "companions others can write":
            for path in planted:
                os.chmod(path, 0o777)
            why = "%s/%%s is writable by others; chmod go-w %s/%%s" \
                % (real, real)
        return box, folder, canary, why

    def test_planted_companions_are_never_used(self):
        cases = [
            # (exposure, run as)
            ("world-writable folder", None),
            ("sticky folder like /tmp", None),
            ("companions others can write", None),
            ("folder of another user", UNPRIVILEGED),
            ("companions of another user", UNPRIVILEGED),
        ]
        for name, owner in cases:
            with self.subTest(exposure=name):
                if owner is not None and not IS_ROOT:
                    self.skipTest("needs root to act as another user")
                box, folder, canary, why = self.expose(name, owner)
                url_run = self.run_copy(box, folder, "ftp://127.0.0.1:2121")
                self.assertEqual(exit_status(url_run), -1, url_run.stderr)
                self.assertIn(b"cannot open a terminal window",
                              url_run.stderr)
                self.assertIn("%s/mossgate-terminal (skipped: %s)" % (
                    folder, why.replace("%s", "mossgate-terminal")),
                    url_run.stderr.decode())
                window_run = self.run_copy(box, folder)
                self.assertEqual(exit_status(window_run), 1,
                                 window_run.stderr)
                self.assertIn(b"libmossgate-x11.so is not in any of",
                              window_run.stderr)
                self.assertIn("%s/libmossgate-x11.so (skipped: %s)" % (
                    folder, why.replace("%s", "libmossgate-x11.so")),
                    window_run.stderr.decode())
                self.assertFalse(os.path.exists(canary),
                                 open(canary).read()
                                 if os.path.exists(canary) else "")

    def test_the_canaries_work_where_the_folder_is_private(self):
        # The control: the same plants in a private folder, below /tmp
        # or in the build tree, are used.
        for base in ("/tmp", BUILD_DIR):
            with self.subTest(base=base):
                if not is_private(base):
                    self.skipTest("%s is not private here" % base)
                box = Sandbox(base=base)
                self.addCleanup(box.close)
                folder = os.path.join(box.root, "copy")
                os.mkdir(folder, 0o755)
                shutil.copy2(program_path("Haulport"), folder)
                canary = os.path.join(box.records, "canary")
                plant(folder, canary)
                self.run_copy(box, folder, "ftp://127.0.0.1:2121")
                window_run = self.run_copy(box, folder)
                self.assertEqual(exit_status(window_run), 1)
                self.assertIn(b"is not a display module", window_run.stderr)
                with open(canary) as f:
                    self.assertEqual(f.read().split(), ["terminal", "module"])


@unittest.skipIf(INSTALLED, "the build is installed in %s" % PREFIX)
class NoTerminalTest(SandboxTest):
    def test_missing_or_unusable_stand_in(self):
        stand_in = os.path.join(self.box.bin, "mossgate-terminal")
        cases = [
            ("missing", None, None),
            ("not executable", "#!/bin/sh\nexit 0\n", stand_in),
            ("override missing", None, "/nonexistent/terminal"),
        ]
        for name, content, override in cases:
            with self.subTest(case=name):
                program = self.box.install("Haulport")
                if content is not None:
                    with open(stand_in, "w") as f:
                        f.write(content)
                    os.chmod(stand_in, 0o644)
                beeps = os.path.join(self.box.records, "beeps." + name)
                # A display is named: without one no stand-in is looked for.
                env = self.box.env(MOSSGATE_TERMINAL=override,
                                   PATH="/nonexistent", DISPLAY=":55",
                                   MOSSGATE_BEEP_LOG=beeps)
                result = self.box.run(program, "ftp://127.0.0.1:2121",
                                      env=env)
                self.assertEqual(exit_status(result), -1)
                if override == stand_in:
                    looked = stand_in + " (not executable)"
                elif override is not None:
                    looked = override
                else:
                    looked = "%s, %s/bin/mossgate-terminal, " \
                        "/nonexistent/mossgate-terminal" % (stand_in, PREFIX)
                self.assertEqual(
                    result.stderr.decode(),
                    "Haulport: cannot open a terminal window: no executable "
                    "mossgate-terminal in %s. Install the program again, or "
                    "set MOSSGATE_TERMINAL to the terminal stand-in.\n"
                    % looked)
                with open(beeps) as f:
                    self.assertEqual(f.read(), "beep\n")
                self.assertEqual(os.listdir(self.box.script_folder(
                    "Haulport")), [])
                if os.path.exists(stand_in):
                    os.unlink(stand_in)


class NoDisplayTest(SandboxTest):
    def test_no_display_says_so_and_saves_nothing(self):
        cases = [
            ("Haulport", "ftp://", None, None, "DISPLAY is not set"),
            ("Ringlane", "telnet://", None, None, "DISPLAY is not set"),
            ("Keyway", "ssh://", None, None, "DISPLAY is not set"),
            ("Haulport", "ftp://", NO_SERVER, MODULE,
             'the X display "%s" cannot be reached' % NO_SERVER),
            ("Haulport", "ftp://", NO_SERVER, "/nonexistent/module.so",
             "the display module libmossgate-x11.so is not in any of "
             "/nonexistent/module.so"),
            ("Ringlane", "telnet://", NO_SERVER, RECORD_EMULATOR,
             "the display module cannot be loaded: %s: invalid ELF header"
             % RECORD_EMULATOR),
        ]
        for program, scheme, display, module, reason in cases:
            with self.subTest(program=program, reason=reason):
                path = self.box.install(program)
                env = self.box.env(DISPLAY=display,
                                   MOSSGATE_DISPLAY_MODULE=module)
                result = self.box.run(path, env=env, timeout=10)
                self.assertEqual(exit_status(result), 1)
                self.assertEqual(result.stderr.decode(),
                                 no_display_text(program, scheme, reason))
                self.assertFalse(os.path.exists(
                    self.box.settings_file(program)))
                self.assertEqual(os.listxattr(path), [])


@unittest.skipUnless(HAVE_DISPLAY, "needs Xvfb and the display module")
class EndOfSessionTest(SandboxTest):
    """Signals and a display that goes away end a shown window's run as
    its Quit item does: the frame and the Local dir are saved."""

    FIELD = (120, 21 + 2 + 5 + 60 + 10)

    def setUp(self):
        super().setUp()
        self.server = private_display()
        self.addCleanup(self.stop_server)
        self.desktop = Desktop()

    def stop_server(self):
        if self.desktop is not None:
            self.desktop.close()
        end_display(self.server)

    def start_window(self, ignore=None):
        path = self.box.install("Haulport")
        log = tempfile.TemporaryFile()
        self.addCleanup(log.close)
        process, window = start_window(
            self, self.box, self.desktop, path, stderr=log,
            preexec_fn=ignore and (lambda: signal.signal(ignore,
                                                         signal.SIG_IGN)))
        self.desktop.move(window, 40, 50)
        # A pointer already in place would keep the click's wait for it
        # to move waiting.
        xdotool("mousemove", 0, 0)
        self.desktop.click(window, *self.FIELD)
        self.desktop.type("/srv/ftp")
        # The typed text has reached the field once the window drew it.
        time.sleep(0.3)
        self.window = window
        return path, process, log

    def quit_saves(self):
        """What the Quit shortcut saves after the same steps."""
        path, process, log = self.start_window()
        self.desktop.key("ctrl+q")
        self.assertEqual(process.wait(15), 0)
        saved = self.saved(path)
        self.assertEqual(saved[0][:3], (40, 50, 376))
        self.assertEqual(saved[1], b"/srv/ftp\0")
        os.unlink(self.box.settings_file("Haulport"))
        os.unlink(path)
        return saved

    def saved(self, path):
        return (read_frame(self.box.settings_file("Haulport")),
                os.getxattr(path, "user.haulport:dir"))

    def test_signals_quit_as_the_quit_item_does(self):
        quit_saved = self.quit_saves()
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                path, process, log = self.start_window()
                process.send_signal(number)
                self.assertEqual(process.wait(15), 0)
                self.assertEqual(self.saved(path), quit_saved)
                os.unlink(self.box.settings_file("Haulport"))
                os.unlink(path)

    def test_signals_save_the_frame_of_a_program_without_local_dir(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                path = self.box.install("Keyway")
                process, window = start_window(self, self.box, self.desktop,
                                               path)
                self.desktop.move(window, 40 + number, 50)
                process.send_signal(number)
                self.assertEqual(process.wait(15), 0)
                frame = read_frame(self.box.settings_file("Keyway"))
                self.assertEqual(frame[:2], (40 + number, 50))
                self.assertEqual(os.listxattr(path), [])

    def test_an_ignored_hangup_stays_ignored(self):
        # As nohup starts a program.
        path, process, log = self.start_window(ignore=signal.SIGHUP)
        process.send_signal(signal.SIGHUP)
        time.sleep(0.5)
        self.assertIsNone(process.poll())
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(15), 0)

    def test_an_open_alert_does_not_hold_a_signal_up(self):
        quit_saved = self.quit_saves()
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                path, process, log = self.start_window()
                self.open_about()
                process.send_signal(number)
                self.assertEqual(process.wait(2), 0)
                self.assertEqual(self.saved(path), quit_saved)
                os.unlink(self.box.settings_file("Haulport"))
                os.unlink(path)

    def open_about(self):
        self.desktop.click(self.window, 15, 10)
        self.desktop.wait_popup()
        self.desktop.key("Down", "Return")
        self.desktop.wait_window("Haulport", count=2)

    def test_display_going_away_saves_and_exits_1(self):
        quit_saved = self.quit_saves()
        for alert in (False, True):
            with self.subTest(alert=alert):
                if alert:
                    os.unlink(self.box.settings_file("Haulport"))
                    self.server = private_display()
                    self.desktop = Desktop()
                self.lose_display(quit_saved, alert)

    def lose_display(self, quit_saved, alert):
        path, process, log = self.start_window()
        if alert:
            self.open_about()
        self.desktop.close()
        self.desktop = None
        end_display(self.server)
        self.assertEqual(process.wait(15), 1)
        log.seek(0)
        self.assertEqual(log.read(), b"Haulport: the connection to the "
                         b"display was lost; quitting.\n")
        self.assertEqual(self.saved(path), quit_saved)
        os.unlink(path)


@unittest.skipUnless(HAVE_DISPLAY, "needs Xvfb and the display module")
class BrokenServerTest(SandboxTest):
    """A server that stops answering, or answers with bytes that are no
    X: a proxy of the test's own stands between the window and a real
    server. A quit signal ends the run within 2 s, saving what a quit
    saves; a server that breaks the connection ends it as a lost display
    does; never an abort or a hang."""

    # (what, proxy's failure, whether the window's quit runs, exit status
    # or None where the run may still wait for the signal then)
    CASES = [
        ("stalls right after the setup", {"stall_after": 0}, False, 1),
        ("stalls after 1000 bytes", {"stall_after": 1000}, True, 0),
        ("stalls after 3000 bytes", {"stall_after": 3000}, True, 0),
        ("garbage right after the setup", {"garbage": 4096}, False, 1),
        # What libxcb cannot place makes it abort, inside Xlib.
        ("a little garbage right after the setup", {"garbage": 64}, False,
         1),
        ("a little garbage after 1000 bytes",
         {"stall_after": 1000, "garbage": 64}, True, None),
        ("much garbage after 3000 bytes",
         {"stall_after": 3000, "garbage": 5000}, True, None),
    ]

    def setUp(self):
        super().setUp()
        self.server = private_display()
        self.addCleanup(end_display, self.server)
        self.program = self.box.install("Haulport")

    def test_a_quit_signal_or_a_broken_connection_ends_the_run(self):
        for what, failure, saves, status in self.CASES:
            with self.subTest(what):
                proxy = XProxy(os.environ["DISPLAY"], **failure)
                self.addCleanup(proxy.close)
                settings = self.box.settings_file("Haulport")
                if os.path.exists(settings):
                    os.unlink(settings)
                # Xlib keeps what it had read of a reply when the
                # connection breaks; that is no leak of ours.
                # A font cache of its own: a run cut short must leave the
                # session's alone.
                env = self.box.env(DISPLAY=proxy.display,
                                   MOSSGATE_DISPLAY_MODULE=MODULE,
                                   XDG_CACHE_HOME=os.path.join(self.box.root,
                                                               "cache"),
                                   ASAN_OPTIONS="detect_leaks=0")
                log = tempfile.TemporaryFile()
                self.addCleanup(log.close)
                process = subprocess.Popen(
                    [self.program], env=env, cwd=self.box.home,
                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=log)
                self.addCleanup(lambda: process.poll() is None
                                and process.kill())
                self.assertTrue(proxy.stalled.wait(15))
                time.sleep(1)
                if process.poll() is None:
                    process.send_signal(signal.SIGTERM)
                    started = time.monotonic()
                    process.wait(2)
                    self.assertLess(time.monotonic() - started, 2)
                log.seek(0)
                err = log.read().decode("utf-8", "replace")
                self.assertGreaterEqual(process.returncode, 0, err[-2000:])
                if status is not None:
                    self.assertEqual(process.returncode, status, err[-2000:])
                if process.returncode == 1:
                    self.assertRegex(err, "Haulport: (the connection to "
                                     "the display was lost|no display)")
                frame = read_frame(settings)
                if saves:
                    self.assertIsNotNone(frame, err[-2000:])
                    self.assertEqual(frame[:3], (300, 200, 636))
                else:
                    self.assertIsNone(frame)


class CopyTest(SandboxTest):
    """A copy of a program alone in an empty folder uses the installation
    it came from: a build configured for a prefix of the test's own and
    installed there, so that no other test meets its companions."""

    @classmethod
    def setUpClass(cls):
        if not is_private(BUILD_DIR):
            raise unittest.SkipTest("the build tree lies in a folder others "
                                    "can write")
        cls.base = tempfile.mkdtemp(prefix="copies-", dir=BUILD_DIR)
        cls.addClassCleanup(shutil.rmtree, cls.base, ignore_errors=True)
        cls.build = os.path.join(cls.base, "build")
        cls.prefix = os.path.join(cls.base, "prefix")
        for command in (
                ["cmake", "-S", SOURCE_DIR, "-B", cls.build,
                 "-DCMAKE_BUILD_TYPE=Release",
                 "-DCMAKE_INSTALL_PREFIX=" + cls.prefix],
                ["cmake", "--build", cls.build, "-j", str(os.cpu_count())],
                ["cmake", "--install", cls.build]):
            subprocess.run(command, check=True, capture_output=True,
                           env=dict(os.environ, ASAN_OPTIONS="",
                                    UBSAN_OPTIONS=""))

    def setUp(self):
        super().setUp()
        self.alone = tempfile.mkdtemp(prefix="mossgate-alone-")
        self.addCleanup(shutil.rmtree, self.alone, ignore_errors=True)

    def copy(self, program, leaf):
        path = os.path.join(self.alone, leaf)
        shutil.copy2(os.path.join(self.build, program), path)
        return path

    def test_a_copy_opens_its_url_in_a_titled_terminal(self):
        for program, leaf, url, title in [
                ("Haulport", "Haulport", "ftp://127.0.0.1:2121", "Haulport"),
                ("Haulport", "my-ftp", "ftp://127.0.0.1:2121", "my-ftp"),
                ("Ringlane", "rl", "telnet://127.0.0.1:2323", "Ringlane"),
                ("Keyway", "kw", "ssh://u@127.0.0.1:2222", "Keyway")]:
            with self.subTest(leaf=leaf):
                path = self.copy(program, leaf)
                env = self.box.env(MOSSGATE_TERMINAL=None, DISPLAY=":55",
                                   TERMINAL=RECORD_EMULATOR,
                                   PATH=SYSTEM_PATH)
                result = self.box.run(path, url, env=env)
                self.assertEqual(exit_status(result), 0, result.stderr)
                record = os.path.join(self.box.records, title + ".args")
                self.assertTrue(wait_for(lambda: os.path.exists(record)))
                with open(record) as f:
                    args = f.read().split("\0")[:-1]
                os.unlink(record)
                script = os.path.join(self.box.script_folder(program), "1")
                self.assertEqual(args[:3], ["-T", title, "-e"])
                self.assertEqual(args[-2:], ["/bin/bash", script])
                os.unlink(script)

    @unittest.skipUnless(HAVE_DISPLAY, "needs Xvfb and the display module")
    def test_a_copy_shows_its_window(self):
        server = private_display()
        self.addCleanup(end_display, server)
        desktop = Desktop()
        self.addCleanup(desktop.close)
        for program in ("Haulport", "Ringlane", "Keyway"):
            with self.subTest(program=program):
                path = self.copy(program, program)
                process, window = start_window(
                    self, self.box, desktop, path, stderr=subprocess.PIPE,
                    MOSSGATE_DISPLAY_MODULE=None)
                desktop.close_box(window)
                self.assertEqual(process.wait(15), 0,
                                 process.stderr.read())
                process.stderr.close()

    def test_a_copy_without_its_installation_says_where_it_looked(self):
        moved = self.prefix + ".moved"
        os.rename(self.prefix, moved)
        self.addCleanup(os.rename, moved, self.prefix)
        path = self.copy("Haulport", "Haulport")
        env = self.box.env(MOSSGATE_TERMINAL=None, PATH=SYSTEM_PATH,
                           DISPLAY=NO_SERVER, MOSSGATE_DISPLAY_MODULE=None)
        result = self.box.run(path, "ftp://127.0.0.1:2121", env=env)
        self.assertEqual(exit_status(result), -1)
        self.assertIn(("%s/bin/mossgate-terminal" % self.prefix).encode(),
                      result.stderr)
        result = self.box.run(path, env=env)
        self.assertEqual(exit_status(result), 1)
        self.assertIn(("%s/lib/mossgate/libmossgate-x11.so" % self.prefix)
                      .encode(), result.stderr)


if __name__ == "__main__":
    unittest.main()
