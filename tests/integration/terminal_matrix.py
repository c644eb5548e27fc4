"""Every terminal emulator the stand-in knows, reached in each of the three
ways (as $TERMINAL, as Debian's x-terminal-emulator, only on PATH), each
case on a fresh X server and session bus with no other emulator in
reach; prints a Markdown table of what opened.

    terminal_matrix.py BUILD_FOLDER [EMULATOR...]"""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "support"))
os.environ.setdefault("MOSSGATE_BUILD_DIR", os.path.abspath(
    sys.argv[1] if len(sys.argv) > 1 else "build"))

from harness import wait_for  # noqa: E402
from terminals import (TerminalBox, session_bus,  # noqa: E402
                       start_display, window_titles)

# A name a copy of the program may have: konsole's profile settings,
# $(), backquotes, a line break, C0 and C1 controls and a byte that is
# not UTF-8. The window shows it as text, and nothing in it runs.
TITLE = ("Haulport;Environment=BASH_ENV=$(touch${IFS}PWNED) `touch PWNED`"
         " 'q'=\"\n\x1b[31m\u009b32m\udcff")
SHOWN = ("Haulport;Environment=BASH_ENV=$(touch${IFS}PWNED) `touch PWNED`"
         " 'q'=\"[31m32m\ufffd")

# Name, the files the package puts on PATH, what the alternative points to,
# and the title the emulator shows around the one it is given.
EMULATORS = [
    ("xterm", ["xterm"], "/usr/bin/xterm", "{}"),
    ("urxvt", ["urxvt", "rxvt-unicode", "urxvtc"], "/usr/bin/urxvt", "{}"),
    ("alacritty", ["alacritty"], "/usr/bin/alacritty", "{}"),
    ("kitty", ["kitty"], "/usr/bin/kitty", "{}"),
    ("st", ["st", "stterm"], "/usr/bin/st", "{}"),
    ("xfce4-terminal", ["xfce4-terminal", "xfce4-terminal.wrapper"],
     "/usr/bin/xfce4-terminal.wrapper", "{}"),
    ("mate-terminal", ["mate-terminal", "mate-terminal.wrapper"],
     "/usr/bin/mate-terminal.wrapper", "{}"),
    ("gnome-terminal", ["gnome-terminal", "gnome-terminal.wrapper"],
     "/usr/bin/gnome-terminal.wrapper", "{}"),
    ("lxterminal", ["lxterminal"], "/usr/bin/lxterminal", "{}"),
    ("terminator", ["terminator"], "/usr/bin/terminator", "{}"),
    ("tilix", ["tilix", "tilix.wrapper"], "/usr/bin/tilix.wrapper",
     "Tilix: {}"),
    ("sakura", ["sakura"], "/usr/bin/sakura", "{}"),
    ("qterminal", ["qterminal"], "/usr/bin/qterminal", "{}"),
    ("konsole", ["konsole"], "/usr/bin/konsole", "{} \u2014 Konsole"),
    ("foot", ["foot", "footclient"], "/usr/bin/foot", "{}"),
]


def run_case(emulator, files, alternative, shown, way):
    server, display = start_display()
    box = TerminalBox(display)
    bus_pid, bus = session_bus(box)
    try:
        own = box.folder("emulator-bin", {
            name: "/usr/bin/" + name for name in files
            if os.path.exists("/usr/bin/" + name)})
        folders, env = [own], {}
        if way == "TERMINAL":
            env["TERMINAL"] = emulator
        elif way == "x-terminal-emulator":
            folders.insert(0, box.alternative(alternative))
        script, canary = box.script(emulator)
        env = box.env(folders, DBUS_SESSION_BUS_ADDRESS=bus, **env)
        started = time.monotonic()
        process = subprocess.Popen(
            [os.path.join(os.environ["MOSSGATE_BUILD_DIR"],
                          "mossgate-terminal"), "-t", TITLE, script],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, start_new_session=True, text=True,
            cwd=box.root)
        _, stderr = process.communicate(timeout=60)
        seconds = time.monotonic() - started
        ran = wait_for(lambda: os.path.exists(canary), 15)
        wanted = shown.format(SHOWN)
        titles = wait_for(lambda: [t for t in window_titles(display)
                                   if "Haulport" in t], 10) or []
        if process.returncode != 0:
            said = " ".join(stderr.split())
            said = said.split(SHOWN + "\":", 1)[-1].split(" Install xterm")[0]
            return "fails (%.1f s): %s" % (seconds, said.strip()[:200])
        if not ran:
            return "no script ran; windows: %s" % titles
        if any("PWNED" in leaves for _, _, leaves in os.walk(box.root)):
            return "RAN A COMMAND FROM THE TITLE"
        if wanted not in titles:
            return "ran, title %s" % (titles or "not shown")
        result = "works (%.1f s)" % seconds
        if wanted != SHOWN:
            result += ", titled \"%s\"" % wanted.replace(SHOWN, "T")
        if stderr.strip():
            result += "; said: " + " ".join(stderr.split())[:160]
        return result
    finally:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except (ProcessLookupError, UnboundLocalError):
            pass
        os.kill(bus_pid, signal.SIGTERM)
        server.kill()
        server.wait()
        box.close()


def main():
    ways = ["TERMINAL", "only on PATH", "x-terminal-emulator"]
    print("| emulator | as $TERMINAL | only one on PATH | as x-terminal-emulator |")
    print("|---|---|---|---|")
    only = sys.argv[2:]
    for emulator, files, alternative, shown in EMULATORS:
        if only and emulator not in only:
            continue
        if not os.path.exists("/usr/bin/" + files[0]):
            print("| %s | not installed | | |" % emulator)
            continue
        cells = [run_case(emulator, files, alternative, shown, way)
                 for way in ways]
        print("| %s | %s |" % (emulator, " | ".join(cells)), flush=True)


if __name__ == "__main__":
    main()
