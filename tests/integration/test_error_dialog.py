"""What a failed run tells a user who started it from a desktop, where
standard error goes nowhere: the same lines, in one dialog shown when the
run ends, titled with the program's name."""

import glob
import os
import pty
import signal
import subprocess
import tempfile
import unittest

from harness import (BUILD_DIR, HAVE_SESSION_DISPLAY, SandboxTest,
                     exit_status, is_private, program_path, wait_for)

from xdesktop import xdotool

OPTION = 'a host or port that begins with "-" would be read as an option'
URLS = ["ftp://-a:21", "ftp://-b"]


def refusal(url):
    return 'refused "%s": %s' % (url, OPTION)


class ReportErrorTest(SandboxTest):
    def setUp(self):
        super().setUp()
        self.haulport = self.box.install("Haulport")

    def env(self, **extra):
        return self.box.env(ALERT_RECORD_DIR=self.box.records, **extra)

    def forget_dialogs(self):
        for leaf in os.listdir(self.box.records):
            os.remove(os.path.join(self.box.records, leaf))

    def run_on_pty(self, url, env):
        """A run whose standard error is a terminal, as in a shell."""
        leader, follower = pty.openpty()
        self.addCleanup(os.close, leader)
        with open(follower, "wb") as err:
            status = subprocess.run(
                [self.haulport, url], env=env, stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=err, cwd=self.box.home,
                timeout=30).returncode
        return status, os.read(leader, 65536).decode()

    def test_refused_urls_give_one_dialog_from_a_desktop(self):
        for display in ({"DISPLAY": ":99"}, {"WAYLAND_DISPLAY": "wayland-0"}):
            for count in (1, 2):
                with self.subTest(display=display, count=count):
                    self.forget_dialogs()
                    urls = URLS[:count]
                    result = self.box.run(self.haulport, *urls,
                                          env=self.env(**display))
                    self.assertEqual(exit_status(result), 1)
                    self.assertEqual(result.stderr.decode(), "".join(
                        "Haulport: %s\n" % refusal(url) for url in urls))
                    self.assertEqual(self.box.alert_records(1), [[
                        "Haulport", "\n".join(refusal(url) for url in urls)]])
                    # One dialog for the run, not one for each URL.
                    self.assertEqual(self.box.alert_records(
                        2, timeout=0.5), [])

    def test_dialog_shows_no_control_characters(self):
        url = "ftp://-\u009b2J\u0085x\x1b[31m"
        shown = "ftp://-\\xc2\\x9b2J\\xc2\\x85x\\x1b[31m"
        result = self.box.run(self.haulport, url, env=self.env(DISPLAY=":99"))
        self.assertEqual(exit_status(result), 1)
        self.assertEqual(result.stderr.decode(), "Haulport: %s\n" % refusal(shown))
        self.assertEqual(self.box.alert_records(1),
                         [["Haulport", refusal(shown)]])

    def test_no_dialog_on_a_terminal_or_without_a_display(self):
        status, told = self.run_on_pty(URLS[0], self.env(DISPLAY=":99"))
        self.assertEqual(status, 1)
        self.assertEqual(told, "Haulport: %s\r\n" % refusal(URLS[0]))
        for display in ({}, {"DISPLAY": "", "WAYLAND_DISPLAY": ""}):
            with self.subTest(display=display):
                result = self.box.run(self.haulport, URLS[0],
                                      env=self.env(**display))
                self.assertEqual(exit_status(result), 1)
                self.assertEqual(result.stderr.decode(),
                                 "Haulport: %s\n" % refusal(URLS[0]))
        self.assertEqual(self.box.alert_records(1, timeout=1), [])

    def test_runs_that_end_with_status_minus_one(self):
        folder = self.box.script_folder("Haulport")
        missing = os.path.join(self.box.bin, "no-terminal")
        # (what goes wrong, environment, message)
        cases = [
            ("script folder", {}, "the script folder %s is not a folder; "
             "move it away so that a private folder can take its place"
             % folder),
            ("terminal", {"MOSSGATE_TERMINAL": missing},
             "cannot open a terminal window: no executable mossgate-terminal "
             "in %s. Install the program again, or set MOSSGATE_TERMINAL to "
             "the terminal stand-in." % missing),
        ]
        for what, extra, message in cases:
            with self.subTest(what=what):
                self.forget_dialogs()
                if what == "script folder":
                    open(folder, "w").close()
                result = self.box.run(self.haulport, "ftp://h",
                                      env=self.env(DISPLAY=":99", **extra))
                if os.path.isfile(folder):
                    os.remove(folder)
                self.assertEqual(exit_status(result), -1)
                self.assertEqual(result.stderr.decode(),
                                 "Haulport: %s\n" % message)
                self.assertEqual(self.box.alert_records(1),
                                 [["Haulport", message]])

    def test_many_refusals_all_reach_the_dialog(self):
        # Together past what one argument may hold (128 KiB).
        urls = ["ftp://-%04d%s" % (n, "x" * 90) for n in range(1600)]
        result = self.box.run(self.haulport, *urls,
                              env=self.env(DISPLAY=":99"))
        self.assertEqual(exit_status(result), 1)
        self.assertEqual(self.box.alert_records(1), [[
            "Haulport", "\n".join(refusal(url) for url in urls)]])

    def test_no_dialog_tool_is_no_second_error(self):
        result = self.box.run(self.haulport, URLS[0], env=self.env(
            DISPLAY=":99", MOSSGATE_ALERT=os.path.join(self.box.bin, "none")))
        self.assertEqual(exit_status(result), 1)
        self.assertEqual(result.stderr.decode(),
                         "Haulport: %s\n" % refusal(URLS[0]))

    def test_a_dialog_tool_that_does_not_count_is_named_with_why(self):
        # Beside the program, in a folder anybody may write to: the one
        # line that says why there is no dialog.
        alert = os.path.join(self.box.bin, "mossgate-alert")
        with open(alert, "w") as f:
            f.write("#!/bin/sh\ntouch '%s/ran'\n" % self.box.records)
        os.chmod(alert, 0o755)
        os.chmod(self.box.bin, 0o777)
        result = self.box.run(self.haulport, URLS[0], env=self.env(
            DISPLAY=":99", MOSSGATE_ALERT=None))
        self.assertEqual(exit_status(result), 1)
        self.assertEqual(result.stderr.decode(),
                         "Haulport: %s\nHaulport: no dialog shown: %s "
                         "(skipped: %s is writable by others; chmod go-w "
                         "%s)\n" % (refusal(URLS[0]), alert, self.box.bin,
                                     self.box.bin))
        self.assertFalse(os.path.exists(os.path.join(self.box.records,
                                                     "ran")))

    def test_the_run_ends_while_the_dialog_stays_open_detached(self):
        hold = os.path.join(self.box.root, "hold")
        open(hold, "w").close()
        self.addCleanup(lambda: os.path.exists(hold) and os.remove(hold))
        result = self.box.run(self.haulport, URLS[0], env=self.env(
            DISPLAY=":99", ALERT_HOLD=hold))
        self.assertEqual(exit_status(result), 1)
        held = wait_for(lambda: glob.glob(os.path.join(self.box.records,
                                                       "alert.*.held")))
        self.assertTrue(held)
        with open(held[0]) as f:
            session, pid, stderr = f.read().split()
        self.assertEqual(session, pid)
        self.assertEqual(stderr, "/dev/null")
        self.assertTrue(os.path.exists("/proc/" + pid))


@unittest.skipUnless(HAVE_SESSION_DISPLAY, "needs the test session's display")
@unittest.skipUnless(is_private(program_path("mossgate-alert")),
                     "the build folder is open to others")
class RealDialogTest(SandboxTest):
    """The build's own dialog tool, found beside the program."""

    def windows(self):
        return xdotool("search", "--name", "^Ringlane$", check=False).split()

    def test_the_dialog_shows_the_refusal_and_closes(self):
        env = self.box.env(DISPLAY=os.environ["DISPLAY"], MOSSGATE_ALERT=None)
        url = "telnet://-l:root"
        result = subprocess.run([program_path("Ringlane"), url], env=env,
                                stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=30)
        self.assertEqual(exit_status(result), 1)
        found = wait_for(self.windows, timeout=15)
        self.assertEqual(len(found or []), 1)
        pid = xdotool("getwindowpid", found[0], check=False).strip()
        # The text comes on standard input, not as an argument.
        with open("/proc/%s/cmdline" % pid, "rb") as f:
            self.assertEqual(f.read().split(b"\0")[1:], [b"Ringlane", b"-",
                                                         b""])
        with open("/proc/%s/fd/0" % pid, "rb") as f:
            self.assertEqual(f.read(), refusal(url).encode())
        shot = os.path.join(BUILD_DIR, "screenshots", "error-dialog.png")
        os.makedirs(os.path.dirname(shot), exist_ok=True)
        subprocess.run(["import", "-window", "root", shot], check=True)
        xdotool("windowfocus", "--sync", found[0])
        xdotool("key", "Return")
        self.assertTrue(wait_for(lambda: not self.windows()))
        self.assertTrue(wait_for(lambda: ended(pid)))


@unittest.skipUnless(HAVE_SESSION_DISPLAY, "needs the test session's display")
class DialogToolTest(unittest.TestCase):
    """mossgate-alert itself, as a caller hands it a text."""

    def start(self, title, text=None, stdin_text=None):
        args = [program_path("mossgate-alert"), title,
                "-" if stdin_text is not None else text]
        source = tempfile.TemporaryFile()
        self.addCleanup(source.close)
        if stdin_text is not None:
            source.write(stdin_text.encode())
            source.seek(0)
        err = tempfile.TemporaryFile()
        self.addCleanup(err.close)
        process = subprocess.Popen(args, stdin=source,
                                   stdout=subprocess.DEVNULL, stderr=err)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        found = wait_for(lambda: xdotool("search", "--name", "^%s$" % title,
                                         check=False).split(), timeout=30)
        err.seek(0)
        self.assertTrue(found, "no dialog; the tool %s: %r" % (
            "runs" if process.poll() is None else
            "ended with %s" % process.returncode, err.read()[-2000:]))
        return process, found[0]

    def test_a_long_list_shows_a_screenful_that_fits(self):
        lines = ["refused \"ftp://-%04d\": an option" % n for n in range(1600)]
        lines.insert(3, "refused \"ftp://-" + "z" * 100000 + "\"")
        process, window = self.start("Many", stdin_text="\n".join(lines))
        geometry = xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=") for line in geometry.split())
        left, top = int(values["X"]), int(values["Y"])
        width, height = int(values["WIDTH"]), int(values["HEIGHT"])
        self.assertGreaterEqual(left, 0)
        self.assertGreaterEqual(top, 0)
        self.assertLessEqual(left + width, 1280)
        self.assertLessEqual(top + height, 800)
        shot = os.path.join(BUILD_DIR, "screenshots", "long-error-dialog.png")
        os.makedirs(os.path.dirname(shot), exist_ok=True)
        subprocess.run(["import", "-window", "root", shot], check=True)
        process.send_signal(signal.SIGTERM)
        process.wait(2)

    def test_the_first_signal_ends_it(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name):
                title = "Signal %s" % number.name
                process, window = self.start(title, text="x")
                process.send_signal(number)
                process.wait(2)
                self.assertTrue(wait_for(lambda: not xdotool(
                    "search", "--name", "^%s$" % title, check=False).split(),
                    timeout=2))


def ended(pid):
    """Gone, or ended and waiting for whoever adopted it to reap it."""
    try:
        with open("/proc/%s/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True
