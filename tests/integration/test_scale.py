"""The settings window at the desktop's scale, on X servers of the tests'
own whose resources and settings manager say 96, 144 or 192 dpi: what it
looks like on the screen, measured in its pixels, and what it stores."""

import os
import shutil
import subprocess
import unittest

from harness import (BUILD_DIR, MODULE, SandboxTest, start_window, wait_for,
                     write_frame)

from Xlib import X, Xatom

from terminals import start_display
from xdesktop import Desktop

HAVE_DISPLAY = bool(shutil.which("Xvfb")) and os.path.exists(MODULE)
SCREENSHOTS = os.environ.get("MOSSGATE_SCREENSHOTS",
                             os.path.join(BUILD_DIR, "screenshots"))
# The window at 1x: its default place and size, in pixels.
DEFAULT = (300, 200, 337, 134)
ICON = (15, 10)


def scaled(value, scale):
    return int(value * scale + 0.5)


class Picture:
    """A window's pixels, as the server has them."""

    def __init__(self, window):
        geometry = window.get_geometry()
        self.width, self.height = geometry.width, geometry.height
        image = window.get_image(0, 0, self.width, self.height, X.ZPixmap,
                                 0xffffffff)
        self.data = image.data
        self.stride = len(self.data) // self.height

    def rgb(self, x, y):
        offset = y * self.stride + x * 4
        b, g, r = self.data[offset], self.data[offset + 1], \
            self.data[offset + 2]
        return (r, g, b)

    def dark(self, x, y):
        return max(self.rgb(x, y)) < 110

    def field(self):
        """(left, top, width, height) of the largest white rectangle: the
        Local dir field's text area."""
        best = (0, 0, 0, 0)
        for y in range(self.height):
            x = 0
            while x < self.width:
                if self.rgb(x, y) != (255, 255, 255):
                    x += 1
                    continue
                start = x
                while x < self.width and self.rgb(x, y) == (255, 255, 255):
                    x += 1
                if x - start > best[2]:
                    best = (start, y, x - start, 0)
        left, top, width, _ = best
        bottom = top
        while bottom + 1 < self.height and \
                self.rgb(left + width // 2, bottom + 1) == (255, 255, 255):
            bottom += 1
        return (left, top, width, bottom - top + 1)

    def ink_rows(self, left, top, right, bottom):
        """The first and last row with a dark pixel in the area."""
        rows = [y for y in range(top, bottom)
                if any(self.dark(x, y) for x in range(left, right))]
        return (rows[0], rows[-1]) if rows else None


@unittest.skipUnless(HAVE_DISPLAY, "needs Xvfb and the display module")
class ScaleTest(SandboxTest):
    def setUp(self):
        super().setUp()
        self.server, self.display_name = start_display(1920, 1200)
        self.addCleanup(self._end_server)
        previous = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.display_name
        self.addCleanup(self._restore_display, previous)
        # The test's own connection stays open, so the server never resets
        # and keeps the resources set on its root window.
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.box.install_icons()
        self.helpers = []
        self.addCleanup(self._stop_helpers)

    def _end_server(self):
        self.server.kill()
        self.server.wait()

    def _restore_display(self, previous):
        if previous is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = previous

    def _stop_helpers(self):
        for helper in self.helpers:
            if helper.poll() is None:
                helper.kill()
            helper.wait()

    def set_resources(self, dpi):
        """Xft.dpi in RESOURCE_MANAGER, as xrdb leaves it; None removes
        it."""
        atom = self.desktop.display.intern_atom("RESOURCE_MANAGER")
        if dpi is None:
            self.desktop.root.delete_property(atom)
        else:
            self.desktop.root.change_property(
                atom, Xatom.STRING, 8, b"Xft.antialias:\t1\nXft.dpi:\t%s\n"
                % str(dpi).encode())
        self.desktop.display.sync()

    def start_settings_manager(self, dpi):
        """xsettingsd, the settings manager of desktops without GNOME's
        or XFCE's own, announcing Xft/DPI."""
        config = os.path.join(self.box.root, "xsettingsd.conf")
        with open(config, "w") as f:
            f.write("Xft/DPI %d\nNet/ThemeName \"Adwaita\"\n"
                    % int(dpi * 1024))
        manager = subprocess.Popen(["xsettingsd", "-c", config],
                                   env=dict(os.environ),
                                   stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.helpers.append(manager)
        selection = self.desktop.display.intern_atom("_XSETTINGS_S0")
        self.assertTrue(wait_for(
            lambda: self.desktop.display.get_selection_owner(selection)
            != X.NONE, timeout=10), "xsettingsd did not start")

    def start_window_manager(self):
        manager = subprocess.Popen(["openbox"], env=dict(os.environ),
                                   stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.helpers.append(manager)
        check = self.desktop.display.intern_atom("_NET_SUPPORTING_WM_CHECK")
        self.assertTrue(wait_for(lambda: self.desktop.root.get_full_property(
            check, X.AnyPropertyType) is not None, timeout=10),
            "openbox did not start")

    def start(self, program="Haulport", **env):
        path = os.path.join(self.box.bin, program)
        if not os.path.exists(path):
            self.box.install(program)
        settings = {"GDK_SCALE": None, "QT_SCALE_FACTOR": None}
        settings.update(env)
        log = open(os.path.join(self.box.records, "stderr"), "w+")
        self.addCleanup(log.close)
        process, window = start_window(
            self, self.box, self.desktop, path, stderr=log, find=self.client,
            DISPLAY=self.display_name, **settings)
        process.log = log
        return process, window

    def client(self, name):
        """The mapped window titled name, framed by a window manager or
        not."""
        title = self.desktop.display.intern_atom("_NET_WM_NAME")
        text = self.desktop.display.intern_atom("UTF8_STRING")
        pending = list(self.desktop.root.query_tree().children)
        while pending:
            window = pending.pop()
            try:
                value = window.get_full_property(title, text)
                if value is not None and value.value.decode() == name \
                        and window.get_attributes().map_state \
                        == X.IsViewable:
                    return window
                pending.extend(window.query_tree().children)
            except Exception:
                continue
        return None

    def quit(self, process, window, program="Haulport"):
        """Closes the window; returns the frame file's bytes."""
        self.desktop.close_box(window)
        status = process.wait(15)
        process.log.seek(0)
        self.assertEqual(status, 0, process.log.read()[-3000:])
        with open(self.box.settings_file(program), "rb") as f:
            return f.read()

    def shot(self, window, name):
        os.makedirs(SCREENSHOTS, exist_ok=True)
        self.desktop.screenshot(window, os.path.join(SCREENSHOTS,
                                                     name + ".png"))

    def measure(self, window):
        """What a person sees: the window's size, the field and the height
        of the program's name above it, in pixels."""
        picture = Picture(window)
        field = picture.field()
        # The name is drawn right of the icon column, above the field.
        name = picture.ink_rows(picture.width // 3, 0,
                                picture.width - picture.width // 20,
                                field[1] - 2)
        return {"size": (picture.width, picture.height), "field": field,
                "name_height": name[1] - name[0] + 1 if name else 0,
                "name_top": name[0] if name else -1}

    def test_window_at_96_144_and_192_dpi(self):
        """The window, its field and its text grow with the resolution;
        the frame it stores does not."""
        seen = {}
        for dpi, scale in ((96, 1), (144, 1.5), (192, 2)):
            with self.subTest(dpi=dpi):
                if os.path.exists(self.box.settings_file("Haulport")):
                    os.remove(self.box.settings_file("Haulport"))
                self.set_resources(dpi)
                process, window = self.start()
                geometry = self.desktop.geometry(window)
                self.assertEqual(geometry, tuple(scaled(v, scale)
                                                 for v in DEFAULT))
                self.assertEqual(self.desktop.size_hints(window),
                                 ((scaled(337, scale), scaled(134, scale)),
                                  (scaled(801, scale), scaled(134, scale))))
                seen[dpi] = self.measure(window)
                self.shot(window, "haulport-%ddpi" % dpi)
                seen[dpi]["frame"] = self.quit(process, window)
        one = seen[96]
        self.assertGreater(one["name_height"], 8)
        for dpi, scale in ((144, 1.5), (192, 2)):
            with self.subTest(dpi=dpi):
                at = seen[dpi]
                self.assertEqual(at["frame"], one["frame"])
                # The field's frame is whole units; its white inside is
                # the same units less its border.
                self.assertAlmostEqual(at["field"][2], one["field"][2] * scale,
                                       delta=scale + 1)
                self.assertAlmostEqual(at["field"][3], one["field"][3] * scale,
                                       delta=scale + 1)
                # Text is rendered at the scaled size: the name's ink is as
                # much higher, give or take a pixel of hinting.
                self.assertAlmostEqual(at["name_height"],
                                       one["name_height"] * scale,
                                       delta=one["name_height"] * scale / 10)

    def test_icons_come_from_the_larger_artwork(self):
        """At 2x the 16 pixel menu icon and the 32 pixel panel icon are the
        32 and 64 pixel art, not their pixels doubled: some 2 x 2 block of
        each has pixels of more than one colour. Keyway's art is its own,
        at the same sizes."""
        self.set_resources(192)

        def finer_than_doubled(picture, left, top, side):
            for y in range(top, top + side, 2):
                for x in range(left, left + side, 2):
                    block = {picture.rgb(x + dx, y + dy)
                             for dx in (0, 1) for dy in (0, 1)}
                    if len(block) > 1:
                        return True
            return False

        panel_icons = {}
        for program in ("Haulport", "Keyway"):
            with self.subTest(program=program):
                process, window = self.start(program)
                self.assertEqual(self.desktop.geometry(window),
                                 tuple(scaled(v, 2) for v in DEFAULT))
                picture = Picture(window)
                # The mini icon sits 8 units from the menu bar's left; the
                # panel's icon is 32 units wide, 15 below the panel's top.
                self.assertTrue(finer_than_doubled(picture, 16, 4, 32))
                icon = [(x, y) for y in range(40, 130) for x in range(10, 200)
                        if picture.rgb(x, y)[2] < 60
                        and picture.rgb(x, y)[0] > 200]
                self.assertTrue(icon, "no yellow of the panel's icon")
                left = min(x for x, _ in icon) & ~1
                top = min(y for _, y in icon) & ~1
                self.assertTrue(finer_than_doubled(picture, left, top, 48))
                panel_icons[program] = [picture.rgb(x, y)
                                        for y in range(40, 130)
                                        for x in range(10, 100)]
                self.quit(process, window, program)
        self.assertNotEqual(panel_icons["Haulport"], panel_icons["Keyway"])

    def test_stored_frame_is_kept_at_every_scale(self):
        """A widened window stored at 1x opens as wide at 2x, at twice the
        pixels, under a window manager that reparents it; quitting without
        moving it writes back the bytes a quit at 1x writes."""
        self.start_window_manager()
        settings = self.box.settings_file("Haulport")
        frames = {}
        for dpi in (96, 192, 144, 120):
            with self.subTest(dpi=dpi):
                write_frame(settings, 121, 91, 521, 224)
                self.set_resources(dpi)
                process, window = self.start()
                scale = dpi / 96
                width, height = self.desktop.geometry(window)[2:]
                self.assertEqual((width, height),
                                 (scaled(401, scale), scaled(134, scale)))
                self.shot(window, "haulport-openbox-%ddpi" % dpi)
                frames[dpi] = self.quit(process, window)
        for dpi in (192, 144, 120):
            self.assertEqual(frames[dpi], frames[96], dpi)

    def test_desktop_settings_choose_the_scale(self):
        """The settings manager's Xft/DPI goes before the resources, the
        user's GDK_SCALE or QT_SCALE_FACTOR before both; the scale is
        rounded to a quarter and never below 1."""
        cases = [
            # (settings manager dpi, Xft.dpi, environment, scale)
            (None, None, {}, 1),
            (None, 120, {}, 1.25),
            (None, 72, {}, 1),
            (192, 96, {}, 2),
            (None, 192, {"GDK_SCALE": "1"}, 1),
            (None, 96, {"QT_SCALE_FACTOR": "1.3"}, 1.25),
            (None, 96, {"GDK_SCALE": "2", "QT_SCALE_FACTOR": "1.5"}, 2),
            (None, 144, {"GDK_SCALE": "two"}, 1.5),
        ]
        for manager, resources, env, scale in cases:
            with self.subTest(manager=manager, resources=resources, env=env):
                self._stop_helpers()
                self.helpers = []
                if manager is not None:
                    self.start_settings_manager(manager)
                self.set_resources(resources)
                process, window = self.start(**env)
                self.assertEqual(self.desktop.geometry(window)[2:],
                                 (scaled(337, scale), scaled(134, scale)))
                self.quit(process, window)

    def test_menu_and_alert_at_2x(self):
        """The App menu and the About alert are drawn at the scale too: at
        192 dpi they are twice their 96-dpi size, with text as much
        higher."""
        seen = {}
        for dpi, scale in ((96, 1), (192, 2)):
            with self.subTest(dpi=dpi):
                self.set_resources(dpi)
                process, window = self.start()
                self.desktop.click(window, scaled(ICON[0], scale),
                                   scaled(ICON[1], scale))
                menu = self.desktop.wait_popup()[0]
                menu_place = self.desktop.geometry(menu)[:2]
                menu_size = self.desktop.geometry(menu)[2:]
                picture = Picture(menu)
                menu_ink = picture.ink_rows(0, 0, picture.width,
                                            picture.height // 4)
                self.shot(menu, "menu-%ddpi" % dpi)
                self.desktop.key("Down", "Return")
                self.desktop.wait_popup(present=False)
                windows = self.desktop.wait_window("Haulport", count=2)
                alert = [w for w in windows if w.id != window.id][0]
                alert_size = self.desktop.geometry(alert)[2:]
                self.shot(alert, "about-%ddpi" % dpi)
                self.desktop.key("Return")
                wait_for(lambda: len(self.desktop.windows_named("Haulport"))
                         == 1, timeout=10)
                # Under the menu bar, at the window's left edge.
                self.assertEqual(menu_place, (scaled(300, scale),
                                              scaled(222, scale)))
                seen[dpi] = (menu_size, menu_ink, alert_size)
                self.quit(process, window)
        (menu1, ink1, alert1), (menu2, ink2, alert2) = seen[96], seen[192]
        # Sizes measured from text widths are fractions of a unit, which
        # 2x shows a pixel more exactly.
        for size1, size2 in ((menu1, menu2), (alert1, alert2)):
            self.assertAlmostEqual(size2[0], size1[0] * 2, delta=1)
            self.assertAlmostEqual(size2[1], size1[1] * 2, delta=1)
        self.assertAlmostEqual(ink2[1] - ink2[0], (ink1[1] - ink1[0]) * 2,
                               delta=(ink1[1] - ink1[0]) / 5)


if __name__ == "__main__":
    unittest.main()
