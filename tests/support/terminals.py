"""Real terminal emulators under a private X server, for the stand-in's
tests and the emulator matrix: PATH folders that hold exactly the
emulators a case wants, a Debian-style x-terminal-emulator link, and a
script that leaves a canary file when it runs."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import program_path, sanitizer_options, wait_for

# What Debian installs for the emulators the stand-in knows, wrappers and
# variants included: none of these is on PATH unless a case puts it there.
EMULATOR_FILES = {
    "xterm", "lxterm", "uxterm", "koi8rxterm", "urxvt", "rxvt",
    "rxvt-unicode", "urxvtc", "urxvtcd", "urxvtd", "alacritty", "kitty",
    "st", "stterm", "xfce4-terminal", "xfce4-terminal.wrapper",
    "mate-terminal", "mate-terminal.wrapper", "gnome-terminal",
    "gnome-terminal.wrapper", "lxterminal", "terminator", "tilix",
    "tilix.wrapper", "sakura", "qterminal", "konsole", "foot", "footclient",
    "x-terminal-emulator", "xdg-terminal-exec",
}


def start_display(width=1024, height=768):
    """A private Xvfb on a free display number; returns (process, name)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
         "%dx%dx24" % (width, height), "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


class TerminalBox:
    """A folder with PATH folders, a script and its canary."""

    def __init__(self, display):
        self.root = tempfile.mkdtemp(prefix="mossgate-terminals-")
        os.chmod(self.root, 0o755)
        self.display = display
        self.plain = self._plain_bin()
        self.runtime = os.path.join(self.root, "runtime")
        os.mkdir(self.runtime, 0o700)

    def _plain_bin(self):
        """Every program of the system except the terminal emulators."""
        folder = os.path.join(self.root, "plain-bin")
        os.mkdir(folder)
        for source in ("/usr/local/bin", "/usr/bin", "/bin"):
            if not os.path.isdir(source):
                continue
            for name in os.listdir(source):
                target = os.path.join(folder, name)
                if name in EMULATOR_FILES or os.path.lexists(target):
                    continue
                os.symlink(os.path.join(source, name), target)
        return folder

    def folder(self, name, links):
        """A PATH folder holding links: name -> target."""
        path = os.path.join(self.root, name)
        os.makedirs(path, exist_ok=True)
        for link, target in links.items():
            os.symlink(target, os.path.join(path, link))
        return path

    def alternative(self, target):
        """A PATH folder whose x-terminal-emulator leads to target through
        an alternatives link, as update-alternatives makes it."""
        folder = tempfile.mkdtemp(prefix="alternative-", dir=self.root)
        os.chmod(folder, 0o755)
        link = os.path.join(folder, "etc-alternatives-x-terminal-emulator")
        os.symlink(target, link)
        os.mkdir(os.path.join(folder, "bin"))
        os.symlink(link, os.path.join(folder, "bin", "x-terminal-emulator"))
        return os.path.join(folder, "bin")

    def script(self, name="run me", folder="scripts 'q'"):
        """A launch script that writes its canary and stays a while."""
        where = os.path.join(self.root, folder)
        os.makedirs(where, exist_ok=True)
        path = os.path.join(where, name)
        canary = path + ".canary"
        with open(path, "w") as f:
            f.write("#!/bin/sh\necho ran > '%s'\nsleep 8\n"
                    % canary.replace("'", "'\\''"))
        return path, canary

    def env(self, path_folders, **extra):
        env = {
            "PATH": ":".join(path_folders + [self.plain]),
            "HOME": self.root,
            "DISPLAY": self.display,
            "XDG_RUNTIME_DIR": self.runtime,
            "LANG": "C.UTF-8",
        }
        env.update(sanitizer_options())
        env.update({k: v for k, v in extra.items() if v is not None})
        return env

    def stand_in(self, title, script, env, stand_in=None, timeout=60,
                 cwd=None):
        """Runs the stand-in as the programs do; returns the result and
        the seconds it took."""
        started = time.monotonic()
        with tempfile.TemporaryFile() as err:
            result = subprocess.run(
                [stand_in or program_path("mossgate-terminal"), "-t", title,
                 script], env=env, stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=err, timeout=timeout,
                cwd=cwd)
            err.seek(0)
            result.stderr = err.read().decode(errors="replace")
        return result, time.monotonic() - started

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


class TerminalBoxTest(unittest.TestCase):
    """Cases on one private X server of the class's own, each with a box
    of its own."""

    @classmethod
    def setUpClass(cls):
        cls.server, cls.display = start_display()

    @classmethod
    def tearDownClass(cls):
        cls.server.kill()
        cls.server.wait()

    def setUp(self):
        self.box = TerminalBox(self.display)
        self.addCleanup(self.box.close)


def session_bus(box):
    """A session bus of the box's own: (process id, address)."""
    out = subprocess.run(
        ["dbus-daemon", "--session", "--fork", "--print-address=1",
         "--print-pid=1", "--address=unix:tmpdir=" + box.root],
        capture_output=True, text=True, timeout=20,
        env={"PATH": "/usr/bin:/bin", "HOME": box.root,
             "DISPLAY": box.display or "", "LANG": "C.UTF-8",
             "XDG_RUNTIME_DIR": box.runtime}).stdout.split()
    return int(out[1]), out[0]


def window_titles(display):
    """The names of the mapped windows on display."""
    result = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", ""],
        env={"DISPLAY": display, "PATH": "/usr/bin:/bin"},
        capture_output=True, text=True, timeout=20)
    titles = []
    for window in result.stdout.split():
        name = subprocess.run(["xdotool", "getwindowname", window],
                              env={"DISPLAY": display, "PATH": "/usr/bin:/bin"},
                              capture_output=True, timeout=20)
        if name.returncode == 0:
            titles.append(compound_text(name.stdout.rstrip(b"\n")))
    return titles


def compound_text(name):
    """A window name as text. xdotool hands over the bytes of the name
    property: UTF-8 from most emulators, COMPOUND_TEXT from xterm, which
    is Latin-1 with the characters beyond it in UTF-8 between ESC % G and
    ESC % @."""
    def outside(part):
        try:
            return part.decode()
        except UnicodeDecodeError:
            return part.decode("latin-1")
    parts = name.split(b"\x1b%G")
    text = outside(parts[0])
    for part in parts[1:]:
        utf8, _, rest = part.partition(b"\x1b%@")
        text += utf8.decode(errors="replace") + outside(rest)
    return text


def wait_title(display, wanted, timeout=20):
    """The first window title that wanted(title) accepts, or None."""
    def found():
        for title in window_titles(display):
            if wanted(title):
                return title
        return None
    return wait_for(found, timeout, interval=0.2)


def close_windows(display):
    """Ends the clients of every window on display."""
    subprocess.run(["xdotool", "search", "--name", "", "windowkill", "%@"],
                   env={"DISPLAY": display, "PATH": "/usr/bin:/bin"},
                   capture_output=True, timeout=20)
