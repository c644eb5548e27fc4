"""The terminal stand-in with real emulators on a private X server: the
window opens with the exact title and runs the script, however the
emulator was reached; one that fails is followed by the next; when none
opens, a dialog says why."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from harness import (RECORD_ALERT, TRUST_LAYOUT, program_path, trust_cases,
                     wait_for)
from terminals import TerminalBoxTest, wait_title

# Prints what sakura printed when it was called with the x-terminal-emulator
# convention, and fails the way it did.
REJECTS_T = "#!/bin/sh\necho 'Unknown option -T' >&2\nexit 1\n"

# An emulator of an older release: its --title is unknown, -t works (it
# then opens the window with the real xterm). Each call is recorded.
OLD_RELEASE = """#!/bin/sh
echo "$1" >> "$0.calls"
case $1 in
	--title*) echo "error: Found argument '--title' which wasn't expected" >&2
		exit 2 ;;
	-t) title=$2; shift 3; exec xterm -T "$title" -e "$@" ;;
esac
exit 2
"""

DIALOG = "%s: no terminal window"

# An emulator that never gets round to starting the command.
SLOW = "#!/bin/sh\nsleep 30\n"

# Names a copy of a program may have, with what the window must show:
# the name as text, with control characters left out and bytes that are
# not UTF-8 shown as U+FFFD. $(...), backquotes and konsole's profile
# settings run nothing.
HOSTILE_TITLES = [
    ("Haulport;Environment=BASH_ENV=$(touch${IFS}PWNED)",
     "Haulport;Environment=BASH_ENV=$(touch${IFS}PWNED)"),
    ("Haul`touch PWNED`port=1 'q\" $HOME", "Haul`touch PWNED`port=1 'q\" $HOME"),
    ("Haul\nport\x1b]0;evil\x07\x1b[31m", "Haulport]0;evil[31m"),
    ("Haul\u009b31mport\u0085\u009d0;x\u009c", "Haul31mport0;x"),
    ("Haul\udcffport\udc9b", "Haul\ufffdport\ufffd"),
]


def read_record(path):
    """What a recording dialog tool wrote, or "" while it has not."""
    try:
        with open(path) as f:
            return f.read().strip()
    except FileNotFoundError:
        return ""
TITLE = "Haul 'port\" $HOME;x"


class TerminalTest(TerminalBoxTest):
    def fake(self, name, text):
        folder = tempfile.mkdtemp(prefix="fake-", dir=self.box.root)
        os.chmod(folder, 0o755)
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
        return folder, path

    def open_window(self, case, path_folders, **env):
        """Runs the stand-in; returns the result, once the window of a
        title of this case's own has run its script."""
        title = "%s %s" % (TITLE, case)
        script, canary = self.box.script(case)
        result, _ = self.box.stand_in(title, script,
                                      self.box.env(path_folders, **env))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(wait_title(self.display, lambda t: t == title),
                         title)
        self.assertTrue(wait_for(lambda: os.path.exists(canary), 20),
                        "the script did not run")
        return result

    def test_each_way_of_reaching_an_emulator(self):
        xterm = shutil.which("xterm")
        cases = [
            ("xterm as TERMINAL with arguments",
             [self.box.folder("xterm-bin", {"xterm": xterm})],
             {"TERMINAL": "xterm -fa Monospace -fs 9"}),
            ("sakura as x-terminal-emulator",
             [self.box.alternative(shutil.which("sakura"))], {}),
            ("xfce4-terminal wrapper as x-terminal-emulator",
             [self.box.alternative("/usr/bin/xfce4-terminal.wrapper")], {}),
            ("lxterminal only on PATH",
             [self.box.folder("lx-bin",
                              {"lxterminal": shutil.which("lxterminal")})],
             {}),
        ]
        for case, folders, env in cases:
            with self.subTest(case=case):
                result = self.open_window(case, folders, **env)
                self.assertEqual(result.stderr, "")

    def test_its_output_ends_when_it_does(self):
        # A browser that started the program may read its output to the
        # end: the window must not keep it open.
        folder = self.box.folder("xterm-piped",
                                 {"xterm": shutil.which("xterm")})
        title = "%s piped" % TITLE
        script, canary = self.box.script("piped")
        started = time.monotonic()
        result = subprocess.run(
            [program_path("mossgate-terminal"), "-t", title, script],
            env=self.box.env([folder]), capture_output=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertLess(time.monotonic() - started, 5)
        self.assertTrue(wait_for(lambda: os.path.exists(canary), 20))
        self.assertEqual(wait_title(self.display, lambda t: t == title),
                         title)

    def test_a_failing_emulator_is_followed_by_the_next(self):
        xterm_bin = self.box.folder("only-xterm",
                                    {"xterm": shutil.which("xterm")})
        rejects, _ = self.fake("rejects-t", REJECTS_T)
        cases = [
            ("TERMINAL rejects -T", [rejects, xterm_bin],
             {"TERMINAL": "rejects-t"}, "Unknown option -T"),
            ("TERMINAL not installed", [xterm_bin],
             {"TERMINAL": "no-such-terminal --flag"}, "no-such-terminal"),
            ("foot outside Wayland",
             [self.box.folder("foot-bin", {"foot": "/usr/bin/true"}),
              xterm_bin], {"TERMINAL": "foot"}, "only under Wayland"),
            ("x-terminal-emulator rejects -T",
             [self.box.alternative(os.path.join(rejects, "rejects-t")),
              xterm_bin], {}, "Unknown option -T"),
        ]
        for case, folders, env, reason in cases:
            with self.subTest(case=case):
                result = self.open_window(case, folders, **env)
                self.assertIn("opened xterm", result.stderr)
                self.assertIn(reason, result.stderr)

    def test_a_rejected_convention_is_followed_by_the_next(self):
        folder, fake = self.fake("alacritty", OLD_RELEASE)
        xterm = self.box.folder("xterm-for-fake",
                                {"xterm": shutil.which("xterm")})
        self.open_window("older release", [folder, xterm],
                         TERMINAL="alacritty")
        with open(fake + ".calls") as f:
            calls = [line.split("=")[0].strip() for line in f]
        self.assertEqual(calls, ["--title", "-t"])

    def test_no_window_opens_a_dialog_that_says_why(self):
        rejects, _ = self.fake("rejects-t", REJECTS_T)
        cases = [
            ("every emulator fails", [rejects], {"TERMINAL": "rejects-t"},
             "Unknown option -T"),
            ("no emulator installed", [], {},
             "no terminal emulator is installed"),
        ]
        for case, folders, env, reason in cases:
            with self.subTest(case=case):
                script, canary = self.box.script(case)
                result, seconds = self.box.stand_in(
                    case, script, self.box.env(folders, **env))
                self.assertEqual(result.returncode, 1)
                self.assertLess(seconds, 5)
                self.assertIn(reason, result.stderr)
                self.assertIn("Install xterm", result.stderr)
                self.assertIn("set TERMINAL", result.stderr)
                dialog = DIALOG % case
                self.assertEqual(wait_title(self.display,
                                            lambda t: t == dialog), dialog)
                self.assertFalse(os.path.exists(canary))
                self.press_enter(dialog)

    def press_enter(self, dialog):
        env = {"DISPLAY": self.display, "PATH": "/usr/bin:/bin"}
        subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                        "^%s$" % dialog, "windowfocus", "--sync"],
                       env=env, capture_output=True, timeout=20)
        # Not in the same chain: that would send the key's release to a
        # window the press has already closed.
        subprocess.run(["xdotool", "key", "Return"], env=env,
                       capture_output=True, timeout=20)
        self.assertTrue(wait_for(lambda: wait_title(
            self.display, lambda t: t == dialog, timeout=0) is None, 10),
            "Enter did not close the dialog")

    def test_the_dialog_tool_passes_the_trust_rule(self):
        # The table the companion finder answers too: the stand-in, put in
        # the folder of the case's file, shows its dialog with that file
        # when it counts, and otherwise says why on standard error.
        root = os.geteuid() == 0
        for case in trust_cases():
            if case["who"] == ("user" if root else "root"):
                continue
            with self.subTest(case=case["name"]):
                folder = tempfile.mkdtemp(prefix="trust-", dir="/tmp")
                self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
                subprocess.run([TRUST_LAYOUT, folder, case["layout"]],
                               check=True)
                checked = os.path.join(folder, case["checked"])
                shutil.copy(program_path("mossgate-terminal"),
                            os.path.dirname(checked))
                record = os.path.join(self.box.root, "trust-record")
                if os.path.exists(record):
                    os.remove(record)
                script, _ = self.box.script("trust")
                result, _ = self.box.stand_in(
                    "trust", script, self.box.env([], TRUST_RECORD=record),
                    stand_in=os.path.join(os.path.dirname(checked),
                                          "mossgate-terminal"))
                self.assertEqual(result.returncode, 1)
                answer = case["answer"].replace("$R", folder)
                if answer == "trusted":
                    # The shell creates the record before it writes it.
                    self.assertTrue(wait_for(lambda: read_record(record)),
                                    result.stderr)
                    self.assertEqual(read_record(record),
                                     os.path.realpath(checked))
                    self.assertNotIn("no dialog shown", result.stderr)
                    continue
                line = [line for line in result.stderr.splitlines()
                        if line.startswith("mossgate-terminal: no dialog")]
                if answer == "missing":
                    # Nothing there is no second error.
                    self.assertEqual(line, [])
                else:
                    named = os.path.join(os.path.realpath(
                        os.path.dirname(checked)), "mossgate-alert")
                    self.assertEqual(line, [
                        "mossgate-terminal: no dialog shown: %s (skipped: %s)"
                        % (named, answer)])
                self.assertFalse(os.path.exists(record))

    def test_the_dialog_tool_the_user_names_is_the_one_used(self):
        records = tempfile.mkdtemp(dir=self.box.root)
        script, _ = self.box.script("named")
        result, _ = self.box.stand_in("named", script, self.box.env(
            [], MOSSGATE_ALERT=RECORD_ALERT, ALERT_RECORD_DIR=records))
        self.assertEqual(result.returncode, 1)
        found = wait_for(lambda: [leaf for leaf in os.listdir(records)
                                  if leaf.endswith(".args")])
        with open(os.path.join(records, found[0]), "rb") as f:
            title, text = f.read().decode().split("\0")[:-1]
        self.assertEqual(title, "named: no terminal window")
        self.assertEqual("mossgate-terminal: %s\n" % text, result.stderr)

    def test_a_title_is_only_text_in_every_emulator(self):
        for emulator in ("xterm", "sakura", "lxterminal", "xfce4-terminal"):
            folder = self.box.folder(emulator + "-hostile",
                                     {emulator: shutil.which(emulator)})
            for number, (title, shown) in enumerate(HOSTILE_TITLES):
                with self.subTest(emulator=emulator, title=shown):
                    here = tempfile.mkdtemp(dir=self.box.root)
                    script, canary = self.box.script("hostile %d" % number,
                                                     folder=here)
                    # Each window's own title: the case's number in front.
                    name = "%s %d %s" % (emulator, number, title)
                    result, _ = self.box.stand_in(
                        name, script, self.box.env([folder],
                                                   TERMINAL=emulator),
                        cwd=here)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    wanted = "%s %d %s" % (emulator, number, shown)
                    self.assertEqual(wait_title(
                        self.display, lambda t: t == wanted), wanted)
                    self.assertTrue(wait_for(lambda: os.path.exists(canary),
                                             20))
                    for folder_looked in (here, self.box.root):
                        self.assertNotIn("PWNED", os.listdir(folder_looked))

    def test_a_signal_leaves_nothing_behind(self):
        folder, _ = self.fake("slow", SLOW)
        for caught in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=caught.name):
                temporary = tempfile.mkdtemp(dir=self.box.root)
                script, _ = self.box.script("signal")
                process = subprocess.Popen(
                    [program_path("mossgate-terminal"), "-t", "signal",
                     script],
                    env=self.box.env([folder], TERMINAL="slow",
                                     TMPDIR=temporary),
                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL, start_new_session=True)
                self.addCleanup(self.end_group, process)
                # Waiting for the emulator: its marker's folder is there.
                self.assertTrue(wait_for(lambda: os.listdir(temporary), 10))
                process.send_signal(caught)
                self.assertEqual(process.wait(timeout=10), -caught)
                self.assertEqual(os.listdir(temporary), [])

    def end_group(self, process):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def test_help(self):
        for program, usage in [
                ("mossgate-terminal", "usage: mossgate-terminal -t TITLE SCRIPT"),
                ("mossgate-alert", "usage: mossgate-alert TITLE TEXT")]:
            for option in ("--help", "-h"):
                with self.subTest(program=program, option=option):
                    result = subprocess.run([program_path(program), option],
                                            capture_output=True, text=True,
                                            env={"PATH": "/usr/bin:/bin"})
                    self.assertEqual(result.returncode, 0)
                    self.assertIn(usage, result.stdout)


if __name__ == "__main__":
    unittest.main()
