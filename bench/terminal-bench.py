#!/usr/bin/python3
"""From an URL to the terminal's window mapped and painted, on the current
X display: `Haulport ftp://h:21`, which writes its script and hands it to
the terminal stand-in, which finds the emulator and starts it, beside the
same emulator started by hand on the same script (`xterm -T Haulport -e
bash SCRIPT`). For xterm, and for xfce4-terminal, which hands its windows
to a server of its own (on a session bus of the benchmark's own).
Alternating runs; each run starts a process group of its own, ended whole
once its window is painted, so that no emulator lives on into the next.

    terminal-bench.py BUILD_FOLDER [RUNS]

with tests/support and tests/integration on PYTHONPATH.
"""
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay  # noqa: E402
from Xlib.ext import damage  # noqa: E402
from painted import painted  # noqa: E402

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
os.environ.setdefault("MOSSGATE_BUILD_DIR", build)
from terminals import TerminalBox, session_bus  # noqa: E402

connection = xdisplay.Display()
# Windows that cannot report drawing (input-only ones) answer BadMatch:
# they are never the painted window anyway.
connection.set_error_handler(lambda error, request: None)
connection.damage_query_version()
root = connection.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
connection.sync()
damage_notify = connection.extension_event.DamageNotify

# The goal: the whole chain within this much of the emulator by hand.
GOAL = 1.08


def launch(command, env):
    """Milliseconds from the start to a top-level window of the run being
    viewable and painted; the process group's id."""
    while connection.pending_events():
        connection.next_event()
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL,
                               start_new_session=True)
    # Each new top-level window reports what is drawn in it; between
    # reports it is looked at every few milliseconds, in case it was
    # drawn before the report was asked for.
    windows = []
    deadline = start + 20
    next_look = start
    while time.perf_counter() < deadline:
        select.select([connection.fileno()], [], [], 0.002)
        changed = False
        while connection.pending_events():
            event = connection.next_event()
            if event.type == X.CreateNotify and not event.override \
                    and event.parent == root:
                windows.append(event.window)
                event.window.damage_create(
                    damage.DamageReportRawRectangles)
                changed = True
            elif event.type == damage_notify:
                changed = True
        now = time.perf_counter()
        if changed or now >= next_look:
            next_look = now + 0.005
            for window in windows:
                if painted(window):
                    return (time.perf_counter() - start) * 1000, process
    end_group(process)
    raise SystemExit("%s: no painted window" % command[0])


def end_group(process):
    """Ends the run's whole group: SIGTERM first, which the stand-in
    takes to remove its folder, then SIGKILL for what is left."""
    for ending in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, ending)
        except ProcessLookupError:
            break
        if ending == signal.SIGTERM:
            time.sleep(0.05)
    process.wait()
    # The group's other members are not our children: wait until the
    # kernel has none left.
    for _ in range(1000):
        try:
            os.killpg(process.pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.002)


def compare(box, emulator, by_hand, bus):
    folder = box.folder(emulator + "-bin",
                        {emulator: shutil.which(emulator)})
    config = os.path.join(box.root, "config-" + emulator)
    os.makedirs(config)
    env = box.env([folder], XDG_CONFIG_HOME=config,
                  MOSSGATE_TERMINAL=os.path.join(build, "mossgate-terminal"),
                  DBUS_SESSION_BUS_ADDRESS=bus,
                  DISPLAY=os.environ["DISPLAY"])
    program = os.path.join(box.root, "Haulport")
    shutil.copy2(os.path.join(build, "Haulport"), program)
    script = os.path.join(box.root, "script-" + emulator)
    with open(script, "w") as f:
        f.write("#!/bin/sh\ncd \nftp -- 'h' '21'\n")
    scripts = os.path.join(box.runtime, "Mossgate_Haulport")
    commands = {
        "URL, through the stand-in": [program, "ftp://h:21"],
        "the stand-in alone": [os.path.join(build, "mossgate-terminal"),
                               "-t", "Haulport", script],
        "by hand": by_hand(emulator, script),
    }
    times = {name: [] for name in commands}
    for round_number in range(runs + 1):
        for name, command in commands.items():
            if os.path.isdir(scripts):
                shutil.rmtree(scripts)
            elapsed, process = launch(command, env)
            end_group(process)
            # The first round warms the caches for both.
            if round_number > 0:
                times[name].append(elapsed)
    medians = {name: statistics.median(values)
               for name, values in times.items()}
    print("%s (%d runs each, alternating):" % (emulator, runs))
    for name, values in times.items():
        print("  %-28s median %7.1f ms   min %7.1f   max %7.1f"
              % (name, medians[name], min(values), max(values)))
    ratio = medians["URL, through the stand-in"] / medians["by hand"]
    print("  ratio %.3f (goal: within %.2f)%s" % (
        ratio, GOAL, "" if ratio <= GOAL else "  -- over the goal"),
        flush=True)


def main():
    box = TerminalBox(os.environ["DISPLAY"])
    bus_pid, bus = session_bus(box)
    try:
        print("URL to the terminal's window mapped and painted")
        compare(box, "xterm", lambda emulator, script: [
            emulator, "-T", "Haulport", "-e", "bash", script], bus)
        if shutil.which("xfce4-terminal"):
            compare(box, "xfce4-terminal", lambda emulator, script: [
                emulator, "-T", "Haulport", "-x", "bash", script], bus)
    finally:
        os.kill(bus_pid, signal.SIGTERM)
        box.close()


main()
