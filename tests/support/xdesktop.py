"""What a person does on an X display, for the window tests: find a
window, look at it, click, type, close it, take a screenshot."""

import os
import re
import subprocess
import time

from Xlib import X, display as xdisplay, protocol


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *[str(a) for a in args]],
                            capture_output=True, text=True, timeout=20)
    if check and result.returncode != 0:
        raise AssertionError("xdotool %s: %s" % (args, result.stderr))
    return result.stdout


class Desktop:
    def __init__(self):
        self.display = xdisplay.Display()
        self.root = self.display.screen().root

    def close(self):
        self.display.close()

    def windows_named(self, name):
        """Mapped top-level windows whose title is exactly name."""
        found = []
        for window in self.root.query_tree().children:
            try:
                attributes = window.get_attributes()
                title = window.get_full_property(
                    self.display.intern_atom("_NET_WM_NAME"),
                    self.display.intern_atom("UTF8_STRING"))
            except Exception:
                continue
            if attributes.map_state != X.IsViewable or title is None:
                continue
            if title.value.decode("utf-8", "replace") == name:
                found.append(window)
        return found

    def popups(self):
        """Mapped override-redirect windows: open menus."""
        found = []
        for window in self.root.query_tree().children:
            try:
                attributes = window.get_attributes()
            except Exception:
                continue
            if attributes.map_state == X.IsViewable and \
                    attributes.override_redirect:
                found.append(window)
        return found

    def wait_window(self, name, count=1, timeout=15):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            windows = self.windows_named(name)
            if len(windows) >= count:
                time.sleep(0.3)
                return windows
            time.sleep(0.05)
        raise AssertionError("no window named %r" % name)

    def wait_popup(self, timeout=5, present=True):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            popups = self.popups()
            if bool(popups) == present:
                time.sleep(0.15)
                return popups
            time.sleep(0.05)
        raise AssertionError("menu %s" % ("did not open" if present
                                          else "did not close"))

    def geometry(self, window):
        """(left, top, width, height) of the window on the screen."""
        g = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return (-origin.x, -origin.y, g.width, g.height)

    def size_hints(self, window):
        hints = window.get_wm_normal_hints()
        return ((hints.min_width, hints.min_height),
                (hints.max_width, hints.max_height))

    def close_box(self, window):
        """What the window manager does when the close box is clicked."""
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols,
            data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        self.display.flush()

    def click(self, window, x, y, button=1):
        left, top, _, _ = self.geometry(window)
        xdotool("mousemove", "--sync", left + x, top + y)
        xdotool("click", button)
        time.sleep(0.15)

    def drag(self, window, x1, y1, x2, y2):
        left, top, _, _ = self.geometry(window)
        xdotool("mousemove", "--sync", left + x1, top + y1)
        xdotool("mousedown", 1)
        xdotool("mousemove", "--sync", left + x2, top + y2)
        xdotool("mouseup", 1)
        time.sleep(0.15)

    def key(self, *keys):
        for key in keys:
            xdotool("key", "--clearmodifiers", key)
            time.sleep(0.08)

    def type(self, text):
        xdotool("type", "--delay", 30, text)
        time.sleep(0.15)

    def focus(self, window):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()
        time.sleep(0.1)

    def resize(self, window, width, height):
        window.configure(width=width, height=height)
        self.display.sync()
        time.sleep(0.3)

    def move(self, window, left, top):
        window.configure(x=left, y=top)
        self.display.sync()
        time.sleep(0.3)

    def screenshot(self, window, path):
        xwd = subprocess.run(["xwd", "-silent", "-id", str(window.id)],
                             capture_output=True, check=True)
        subprocess.run(["/usr/bin/convert", "xwd:-", path], input=xwd.stdout,
                       check=True)
        return path

    def pixel(self, window, x, y):
        return self.pixels(window, x, y, 1, 1)[0][0]

    def pixels(self, window, x, y, width, height):
        """Rows of (r, g, b) of a part of the window, as it is shown."""
        image = window.get_image(x, y, width, height, X.ZPixmap, 0xffffffff)
        data = image.data
        stride = len(data) // height
        return [[(data[row + i + 2], data[row + i + 1], data[row + i])
                 for i in range(0, 4 * width, 4)]
                for row in range(0, stride * height, stride)]
