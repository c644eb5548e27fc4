#!/usr/bin/python3
"""From launch to the window mapped and painted, on the current X display:
the settings window with a warm and with a cold font cache, beside a bare
Xlib window (xlib-window.c) and xmessage, alternating in one run, under
C.UTF-8 and under LC_ALL=C; on the bare server and under openbox. Then the
resident memory of the settings window and of xmessage 2 s after they map.
Then the window at 96 and at 192 dpi (Xft.dpi in the server's resources)
beside a dialog of each size that draws its text with Xft (xft-window.c).
Then the CPU each start takes until 2 s after its window is painted,
beside that dialog, whose font fontconfig matches.

    window-bench.py BUILD_FOLDER [RUNS]
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display as xdisplay

from painted import painted

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
connection = xdisplay.Display()
root = connection.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
connection.sync()


def launch(command, env):
    """Milliseconds from the start to the program's top-level window being
    viewable and painted; the process, still running."""
    while connection.pending_events():
        connection.next_event()
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    # The program's window is a top-level window it creates on the root
    # (some programs make hidden helper windows too); under a window
    # manager it is reparented into a frame, so each one is watched itself
    # rather than through the root's map events.
    windows = []
    deadline = start + 10
    while time.perf_counter() < deadline:
        while connection.pending_events():
            event = connection.next_event()
            if event.type == X.CreateNotify and not event.override \
                    and event.parent == root:
                windows.append(event.window)
        for window in windows:
            # Timed to when the picture was asked for: reading it back
            # takes the bench longer the larger the window is, a 2x
            # window four times as long, and that time is not the
            # program's.
            asked = time.perf_counter()
            if painted(window):
                return (asked - start) * 1000, process
        time.sleep(0.0002)
    process.kill()
    process.wait()
    raise SystemExit("%s: no painted window" % command[0])


def stop(process):
    process.kill()
    process.wait()


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


work = tempfile.mkdtemp()
for name in ("config", "runtime", "cache"):
    os.mkdir(os.path.join(work, name), 0o700)
os.symlink(os.path.join(build, "share"), os.path.join(work, "share"))
os.mkdir(os.path.join(work, "bin"))
program = os.path.join(work, "bin", "Haulport")
shutil.copy2(os.path.join(build, "Haulport"), program)
cache = os.path.join(work, "cache")
base_env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
                XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
                XDG_CACHE_HOME=cache,
                MOSSGATE_DISPLAY_MODULE=os.path.join(build,
                                                     "libmossgate-x11.so"))
base_env.pop("LC_ALL", None)
locales = {"C.UTF-8": dict(base_env, LANG="C.UTF-8", LC_ALL="C.UTF-8"),
           "C": dict(base_env, LANG="C", LC_ALL="C")}


def clear_cache():
    shutil.rmtree(cache)
    os.mkdir(cache, 0o700)


def cold(env):
    clear_cache()
    return env


programs = [
    ("Haulport, warm", lambda env: env, [program]),
    ("Haulport, cold", cold, [program]),
    ("bare Xlib", lambda env: env, [os.path.join(build, "bench",
                                                 "xlib-window")]),
    ("xmessage", lambda env: env, ["xmessage", "-center", "Haulport 1.0"]),
]


def interleaved(entries, env, label):
    """Each entry (name, prepare, command) launched in turn, runs times;
    prints and returns the medians."""
    # The warm runs find the cache that the run before them left.
    stop(launch([program], env)[1])
    times = {name: [] for name, _, _ in entries}
    for _ in range(runs):
        for name, prepare, command in entries:
            elapsed, process = launch(command, prepare(env))
            stop(process)
            times[name].append(elapsed)
    medians = {name: statistics.median(values)
               for name, values in times.items()}
    for name, values in times.items():
        print("  %-18s %9.1f %9.1f %9.1f  ms  (%s, %d runs)"
              % (name, medians[name], min(values), max(values), label,
                 len(values)))
    return medians


def table(title):
    print(title)
    print("  %-18s %9s %9s %9s" % ("", "median", "min", "max"))
    for locale, env in locales.items():
        medians = interleaved(programs, env, locale)
        print("  ratios (%s): warm / bare Xlib %.2f, cold / warm %.2f,"
              " warm / xmessage %.2f"
              % (locale, medians["Haulport, warm"] / medians["bare Xlib"],
                 medians["Haulport, cold"] / medians["Haulport, warm"],
                 medians["Haulport, warm"] / medians["xmessage"]))


def memory():
    env = locales["C.UTF-8"]
    resident = {"Haulport": [], "xmessage": []}
    for _ in range(3):
        for name, command in (("Haulport", [program]),
                              ("xmessage", ["xmessage", "-center",
                                            "Haulport 1.0"])):
            _, process = launch(command, env)
            time.sleep(2)
            resident[name].append(resident_kib(process.pid))
            stop(process)
    print("Resident memory 2 s after the window maps (C.UTF-8, KiB):"
          " Haulport %d, xmessage %d (medians of 3)"
          % (statistics.median(resident["Haulport"]),
             statistics.median(resident["xmessage"])))


def cpu_until_after_map(command, env):
    """Milliseconds of CPU, all threads, from the start to 2 s after the
    window is painted, from the ended process's own accounting."""
    _, process = launch(command, env)
    time.sleep(2)
    process.send_signal(signal.SIGKILL)
    _, _, usage = os.wait4(process.pid, 0)
    process.returncode = -signal.SIGKILL
    return (usage.ru_utime + usage.ru_stime) * 1000


def cpu(runs):
    """The window's CPU beside a dialog that lets fontconfig match its
    font and draws with Xft, and beside the bare Xlib window; the warm
    runs find the font cache and what it depended on unchanged."""
    env = locales["C.UTF-8"]
    stop(launch([program], env)[1])
    commands = [("Haulport, warm", [program]),
                ("Xft dialog", [os.path.join(build, "bench", "xft-window"),
                                "337", "134", "12"]),
                ("bare Xlib", [os.path.join(build, "bench", "xlib-window")])]
    used = {name: [] for name, _ in commands}
    for _ in range(runs):
        for name, command in commands:
            used[name].append(cpu_until_after_map(command, env))
    print("CPU from the start to 2 s after the window is painted (C.UTF-8,"
          " ms, medians of %d)" % runs)
    for name, values in used.items():
        print("  %-16s %9.2f %9.2f %9.2f" % (name, statistics.median(values),
                                            min(values), max(values)))
    print("  ratio: Haulport / Xft dialog %.2f"
          % (statistics.median(used["Haulport, warm"])
             / statistics.median(used["Xft dialog"])))


def start_window_manager():
    manager = subprocess.Popen(["openbox", "--sm-disable"],
                               stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    # Managed once a probe window gets a frame.
    deadline = time.perf_counter() + 10
    while time.perf_counter() < deadline:
        probe = subprocess.Popen(["xmessage", "probe"],
                                 stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        time.sleep(0.3)
        framed = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                capture_output=True, text=True).stdout
        stop(probe)
        if "window id" in framed:
            return manager
    stop(manager)
    raise SystemExit("openbox did not start")


RESOURCES = connection.intern_atom("RESOURCE_MANAGER")


def at_dpi(dpi):
    """Sets the resources to dpi, as xrdb leaves them, before a launch."""
    def prepare(env):
        root.change_property(RESOURCES, Xatom.STRING, 8,
                             b"Xft.dpi:\t%d\n" % dpi)
        connection.sync()
        return env
    return prepare


def scale_table(title):
    """Painting at 2x draws four times the pixels; text is rendered at
    twice the size."""
    env = locales["C.UTF-8"]
    xft = os.path.join(build, "bench", "xft-window")
    entries = [
        ("Haulport, 96 dpi", at_dpi(96), [program]),
        ("Haulport, 192 dpi", at_dpi(192), [program]),
        ("Xft dialog, 96", lambda env: env, [xft, "337", "134", "12"]),
        ("Xft dialog, 192", lambda env: env, [xft, "674", "268", "24"]),
    ]
    print(title)
    print("  %-18s %9s %9s %9s" % ("", "median", "min", "max"))
    medians = interleaved(entries, env, "C.UTF-8")
    root.delete_property(RESOURCES)
    connection.sync()
    print("  ratios: 192 / 96 dpi %.2f, 192 dpi / Xft dialog %.2f,"
          " 96 dpi / Xft dialog %.2f"
          % (medians["Haulport, 192 dpi"] / medians["Haulport, 96 dpi"],
             medians["Haulport, 192 dpi"] / medians["Xft dialog, 192"],
             medians["Haulport, 96 dpi"] / medians["Xft dialog, 96"]))


table("Launch to the window mapped and painted, no window manager")
memory()
scale_table("At the desktop's scale, no window manager")
cpu(max(runs // 3, 5))
if shutil.which("openbox"):
    manager = start_window_manager()
    try:
        table("The same under openbox")
        scale_table("At the desktop's scale, under openbox")
    finally:
        stop(manager)
shutil.rmtree(work)
