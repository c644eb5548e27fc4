#!/usr/bin/python3
"""From launch to the window mapped and painted, on the current X display:
a program's settings window beside xmessage, in one run.

    window-bench.py BUILD_FOLDER [RUNS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
connection = xdisplay.Display()
root = connection.screen().root
root.change_attributes(event_mask=X.SubstructureNotifyMask)
connection.sync()


def painted(window):
    """True once the window shows more than its background colour."""
    try:
        geometry = window.get_geometry()
        image = window.get_image(0, 0, geometry.width, geometry.height,
                                 X.ZPixmap, 0xffffffff)
    except Exception:
        return False
    # Compared whole in C: a Python loop over the pixels would add its own
    # milliseconds, more for a larger window.
    # Four bytes a pixel at depth 24 and 32.
    data = image.data
    return data != data[:4] * (len(data) // 4)


def launch(command, env):
    while connection.pending_events():
        connection.next_event()
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    mapped = None
    deadline = start + 10
    while mapped is None and time.perf_counter() < deadline:
        if not connection.pending_events():
            time.sleep(0.0002)
            continue
        event = connection.next_event()
        if event.type == X.MapNotify and not event.override:
            mapped = event.window
    while mapped is not None and not painted(mapped):
        if time.perf_counter() > deadline:
            raise SystemExit("%s: no painted window" % command[0])
        time.sleep(0.0005)
    elapsed = time.perf_counter() - start
    process.kill()
    process.wait()
    return elapsed * 1000


work = tempfile.mkdtemp()
for name in ("config", "runtime"):
    os.mkdir(os.path.join(work, name), 0o700)
os.symlink(os.path.join(build, "share"), os.path.join(work, "share"))
os.mkdir(os.path.join(work, "bin"))
program = os.path.join(work, "bin", "Haulport")
shutil.copy2(os.path.join(build, "Haulport"), program)
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"),
           XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
           MOSSGATE_DISPLAY_MODULE=os.path.join(build, "libmossgate-x11.so"))

results = {"Haulport": [], "xmessage": []}
for _ in range(runs):
    results["Haulport"].append(launch([program], env))
    results["xmessage"].append(launch(["xmessage", "-center",
                                       "Haulport 1.0"], env))
shutil.rmtree(work)

medians = {name: statistics.median(times) for name, times in results.items()}
for name, times in results.items():
    print("%-9s median %.1f ms  (min %.1f, max %.1f, %d runs)"
          % (name, medians[name], min(times), max(times), len(times)))
print("ratio Haulport / xmessage: %.2f" % (medians["Haulport"]
                                          / medians["xmessage"]))
