"""Which terminal the stand-in opens, as the desktop's settings choose
it: xdg-terminal-exec, its xdg-terminals.list files where it is missing,
KDE's setting, in that order after $TERMINAL and before
x-terminal-emulator; settings files someone else could change, or that
are not whole, count not at all; nothing runs from a PATH entry that is
not absolute. Real emulators under a private X server."""

import itertools
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import wait_for
from terminals import TerminalBoxTest, wait_title

# xdg-terminal-exec is not in Debian 12. This one does what it does with
# an emulator whose entry declares no title option (Debian's xterm): it
# drops --title and --app-id and starts xterm on the command. It records
# what it was handed, NUL after each word.
XDG_TERMINAL_EXEC = """#!/bin/sh
printf '%%s\\0' "$@" > '%s'
while [ $# -gt 0 ]; do
	case $1 in
		--) shift; break ;;
		--*) shift ;;
		*) break ;;
	esac
done
exec xterm -e "$@"
"""

# A program that records that it ran, where no emulator should be run.
PLANTED = "#!/bin/sh\ntouch '%s'\nexit 1\n"

# Titles of their own across the tests, which share the X server, where
# the windows of earlier cases may still be open.
NUMBERS = itertools.count(1)

ENTRY = """[Desktop Entry]
Type=Application
Name=%s
Exec=%s
"""


class TerminalChoiceTest(TerminalBoxTest):
    def setUp(self):
        super().setUp()
        self.emulators = self.box.folder("emulators", {
            name: shutil.which(name)
            for name in ("xterm", "sakura", "lxterminal")})

    def private(self, name, mode=0o755):
        path = os.path.join(self.box.root, name)
        os.makedirs(path, exist_ok=True)
        os.chmod(path, mode)
        return path

    def write(self, path, text, mode=0o644):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, mode)
        return path

    def planted(self, folder, name):
        """A program named name in folder that leaves a mark if it runs."""
        mark = os.path.join(self.box.root, name + ".ran")
        self.write(os.path.join(folder, name), PLANTED % mark, 0o755)
        return mark

    def open_window(self, folders, cwd=None, **env):
        """Runs the stand-in on a script in Mossgate_Haulport; returns
        the result and the class of the window that ran it."""
        number = next(NUMBERS)
        title = "Haulport %d 'q' $x" % number
        script, canary = self.box.script(str(number),
                                         folder="Mossgate_Haulport")
        with tempfile.TemporaryFile() as err:
            result = subprocess.run(
                [os.path.join(os.environ["MOSSGATE_BUILD_DIR"],
                              "mossgate-terminal"), "-t", title, script],
                env=self.box.env(folders, **env), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=err, timeout=60,
                cwd=cwd or self.box.root)
            err.seek(0)
            result.stderr = err.read().decode(errors="replace")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(wait_title(self.display, lambda t: t == title),
                         title)
        self.assertTrue(wait_for(lambda: os.path.exists(canary), 20),
                        "the script did not run")
        return result, self.window_class(title)

    def window_class(self, title):
        env = {"DISPLAY": self.display, "PATH": "/usr/bin:/bin"}
        found = subprocess.run(["xdotool", "search", "--name",
                                "^%s$" % title.replace("$", "\\$")],
                               env=env, capture_output=True, text=True,
                               timeout=20).stdout.split()
        for window in found:
            klass = subprocess.run(["xprop", "-id", window, "WM_CLASS"],
                                   env=env, capture_output=True, text=True,
                                   timeout=20).stdout
            if "=" in klass:
                return klass.split("=", 1)[1].split(",")[-1].strip(' "\n')
        return None

    def settings(self, lists=None, entries=None, kdeglobals=None,
                 desktop=None):
        """Config and data folders of this case: lists and kdeglobals in
        the config folder, entries (ID -> text) in the data folder; the
        Debian data folder after it."""
        self.case_folder = tempfile.mkdtemp(dir=self.box.root)
        os.chmod(self.case_folder, 0o755)
        config = self.private(os.path.join(self.case_folder, "config"))
        data = self.private(os.path.join(self.case_folder, "data"))
        for name, text in (lists or {}).items():
            self.write(os.path.join(config, name), text)
        for name, text in (entries or {}).items():
            self.write(os.path.join(data, "applications", name), text)
        if kdeglobals is not None:
            self.write(os.path.join(config, "kdeglobals"), kdeglobals)
        return {"XDG_CONFIG_HOME": config, "XDG_CONFIG_DIRS": "/nonexistent",
                "XDG_DATA_HOME": data, "XDG_DATA_DIRS": "/usr/share",
                "XDG_CURRENT_DESKTOP": desktop}

    def test_xdg_terminal_exec_gets_the_title_and_app_id(self):
        # A title that holds ';' could be read as more than a title by
        # the emulator it chooses: it goes in only from inside.
        for title_option, semicolon in ((True, False), (False, True)):
            with self.subTest(semicolon=semicolon):
                record = os.path.join(self.box.root, "launcher-args")
                launcher = self.private("launcher-%s" % semicolon)
                self.write(os.path.join(launcher, "xdg-terminal-exec"),
                           XDG_TERMINAL_EXEC % record, 0o755)
                number = next(NUMBERS)
                title = "Haulport %d%s" % (number, ";x" * semicolon)
                script, canary = self.box.script(str(number),
                                                 folder="Mossgate_Haulport")
                result, _ = self.box.stand_in(title, script, self.box.env(
                    [launcher, self.emulators]))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(
                    wait_title(self.display, lambda t: t == title), title)
                with open(record, "rb") as f:
                    words = f.read().decode().split("\0")[:-1]
                options = words[:words.index("--")]
                self.assertEqual(options, ["--title=" + title] * title_option
                                 + ["--app-id=haulport"])
                self.assertEqual(words[words.index("--") + 1], "/bin/sh")
                self.assertTrue(wait_for(lambda: os.path.exists(canary), 20))

    def test_the_lists_choose_where_xdg_terminal_exec_is_missing(self):
        alternative = self.box.alternative(shutil.which("lxterminal"))
        own = ENTRY % ("Mine", "sakura") + "X-TerminalArgExec=-e\n"
        cases = [
            ("Debian's xterm entry", {"xdg-terminals.list":
                                      "debian-xterm.desktop\n"}, {}, "XTerm"),
            ("an excluded entry is passed over",
             {"xdg-terminals.list": "-sakura.desktop\nsakura.desktop\n"
              "xterm-none.desktop\ndebian-xterm.desktop\n"}, {}, "XTerm"),
            ("the desktop's own list first",
             {"gnome-xdg-terminals.list": "sakura.desktop\n",
              "xdg-terminals.list": "debian-xterm.desktop\n"}, {}, "Sakura"),
            ("an entry of the user's own", {"xdg-terminals.list":
                                            "my-own.desktop\n"},
             {"my-own.desktop": own}, "Sakura"),
            ("no list: x-terminal-emulator", {}, {}, "Lxterminal"),
        ]
        for case, lists, entries, klass in cases:
            with self.subTest(case=case):
                result, shown = self.open_window(
                    [alternative, self.emulators],
                    **self.settings(lists, entries, desktop="GNOME"))
                self.assertEqual(shown, klass)

    def test_kde_setting_on_kde(self):
        alternative = self.box.alternative(shutil.which("lxterminal"))
        cases = [
            ("TerminalApplication", "KDE",
             "[General]\nTerminalApplication=sakura\n", "Sakura"),
            ("TerminalService", "KDE",
             "[General]\nTerminalService=debian-xterm.desktop\n", "XTerm"),
            ("not on another desktop", "XFCE",
             "[General]\nTerminalApplication=sakura\n", "Lxterminal"),
        ]
        for case, desktop, kdeglobals, klass in cases:
            with self.subTest(case=case):
                _, shown = self.open_window(
                    [alternative, self.emulators],
                    **self.settings(kdeglobals=kdeglobals, desktop=desktop))
                self.assertEqual(shown, klass)

    def test_terminal_comes_before_the_lists(self):
        _, shown = self.open_window(
            [self.emulators], TERMINAL="sakura",
            **self.settings({"xdg-terminals.list": "debian-xterm.desktop\n"}))
        self.assertEqual(shown, "Sakura")

    def test_settings_someone_else_could_change_count_not_at_all(self):
        alternative = self.box.alternative(shutil.which("xterm"))
        planted = self.private("planted")
        mark = self.planted(planted, "evil")
        env = self.settings({"xdg-terminals.list": "evil.desktop\n"})
        # The data folder another user may write to, as a group-shared
        # one: the entry in it names a program of theirs.
        os.chmod(env["XDG_DATA_HOME"], 0o777)
        self.write(os.path.join(env["XDG_DATA_HOME"], "applications",
                                "evil.desktop"),
                   ENTRY % ("Evil", os.path.join(planted, "evil")))
        result, shown = self.open_window([alternative, self.emulators], **env)
        self.assertEqual(shown, "XTerm")
        self.assertFalse(os.path.exists(mark))
        self.assertIn("skipped %s/applications/evil.desktop: someone else"
                      " could change it: %s is writable by others; chmod"
                      " go-w %s" % ((env["XDG_DATA_HOME"],) * 3),
                      result.stderr)

    def test_malformed_settings_are_skipped_whole(self):
        alternative = self.box.alternative(shutil.which("xterm"))
        planted = self.private("planted-too")
        mark = self.planted(planted, "evil")
        cases = [
            ("list", {"xdg-terminals.list":
                      "sakura.desktop\nsh -c evil\n"}, {},
             "xdg-terminals.list: line 2 is not a desktop entry ID"),
            ("entry", {"xdg-terminals.list": "broken.desktop\n"},
             {"broken.desktop": ENTRY % ("Broken", "sakura")
              + "[Desktop Action x]\nExec=%s\n[Desktop Entry]\n"
              % os.path.join(planted, "evil")},
             "broken.desktop: it has the group [Desktop Entry] twice"),
            ("entry's Exec", {"xdg-terminals.list": "quoted.desktop\n"},
             {"quoted.desktop": ENTRY % ("Q", "sakura -e 'sh' ;evil")},
             "quoted.desktop: line 4: the Exec line holds"),
        ]
        for case, lists, entries, said in cases:
            with self.subTest(case=case):
                result, shown = self.open_window(
                    [alternative, self.emulators],
                    **self.settings(lists, entries))
                self.assertEqual(shown, "XTerm")
                self.assertIn(said, result.stderr)
                self.assertFalse(os.path.exists(mark))

    def test_nothing_runs_from_a_path_entry_that_is_not_absolute(self):
        here = self.private("current")
        marks = [self.planted(here, name) for name in (
            "xdg-terminal-exec", "x-terminal-emulator", "gnome-terminal")]
        os.makedirs(os.path.join(here, "bin"))
        marks.append(self.planted(os.path.join(here, "bin"), "konsole"))
        xterm = self.box.folder("only-xterm", {"xterm": shutil.which("xterm")})
        env = self.box.env([xterm])
        env["PATH"] = ":.:bin::" + env["PATH"] + ":"
        result, shown = self.open_window([], cwd=here, PATH=env["PATH"])
        self.assertEqual(shown, "XTerm")
        for mark in marks:
            self.assertFalse(os.path.exists(mark), mark)


if __name__ == "__main__":
    unittest.main()
