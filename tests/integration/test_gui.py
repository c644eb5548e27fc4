"""Both programs' settings windows on a real X display, used as a person
would: with the mouse and the keyboard."""

import os
import subprocess
import time
import unittest

from harness import (BUILD_DIR, HAVE_SESSION_DISPLAY, Sandbox, SandboxTest,
                     exit_status, read_frame, start_window, wait_for,
                     write_frame)

from Xlib import X

from xdesktop import Desktop

SCREENSHOTS = os.environ.get("MOSSGATE_SCREENSHOTS",
                             os.path.join(BUILD_DIR, "screenshots"))
DEFAULT = (300, 200, 337, 134)
ICON = (15, 10)


@unittest.skipUnless(HAVE_SESSION_DISPLAY,
                     "needs the test session's display")
class WindowTest(SandboxTest):
    def setUp(self):
        super().setUp()
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.box.install_icons()
        self.opened = os.path.join(self.box.records, "opened")
        self.started = 0

    def start(self, program, opener_ends=None):
        """opener_ends: None for an opener that records its arguments, a
        status for one that ends with it at once, "missing" for none."""
        path = os.path.join(self.box.bin, program)
        if not os.path.exists(path):
            self.box.install(program)
        opener = os.path.join(self.box.bin, "opener")
        with open(opener, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$@\" >> %s\n" % self.opened)
            if opener_ends is not None:
                f.write("exit %s\n" % opener_ends)
        os.chmod(opener, 0o755)
        if opener_ends == "missing":
            os.unlink(opener)
        log = open(os.path.join(self.box.records, "stderr.%d"
                                % self.started), "w+")
        self.started += 1
        self.addCleanup(log.close)
        process, window = start_window(
            self, self.box, self.desktop, path, stderr=log,
            MOSSGATE_URL_OPENER=opener,
            MOSSGATE_BEEP_LOG=os.path.join(self.box.records, "beeps"))
        process.log = log
        return process, window

    def finish(self, process):
        status = process.wait(15)
        process.log.seek(0)
        self.assertEqual(status, 0, process.log.read()[-3000:])

    def shot(self, window, name):
        os.makedirs(SCREENSHOTS, exist_ok=True)
        return self.desktop.screenshot(window, os.path.join(SCREENSHOTS,
                                                            name + ".png"))

    def open_menu(self, window):
        self.desktop.click(window, *ICON)
        return self.desktop.wait_popup()[0]

    def choose(self, window, downs):
        """Opens the App menu and takes the item that many steps down."""
        self.open_menu(window)
        self.desktop.key(*(["Down"] * downs), "Return")
        self.desktop.wait_popup(present=False)

    def alert(self, program):
        """The alert: the second window with the program's name."""
        windows = self.desktop.wait_window(program, count=2)
        main = [w for w in windows if self.desktop.geometry(w)[:2]
                == self.desktop.geometry(windows[0])[:2]]
        return [w for w in windows if w not in main[:1]][-1]

    def test_first_start(self):
        for program in ("Haulport", "Ringlane", "Keyway"):
            with self.subTest(program=program):
                process, window = self.start(program)
                self.assertEqual(self.desktop.geometry(window), DEFAULT)
                self.assertEqual(self.desktop.size_hints(window),
                                 ((337, 134), (801, 134)))
                self.shot(window, program.lower())
                self.desktop.close_box(window)
                self.finish(process)
                self.assertEqual(read_frame(self.box.settings_file(program)),
                                 (300, 200, 636, 333))

    def test_window_icon_is_the_programs_artwork(self):
        """_NET_WM_ICON holds each size of the theme's icon, pixel for
        pixel, for title bars, task bars and window switchers."""
        atom = self.desktop.display.intern_atom("_NET_WM_ICON")
        for program in ("Haulport", "Ringlane", "Keyway"):
            with self.subTest(program=program):
                process, window = self.start(program)
                value = wait_for(lambda: window.get_full_property(
                    atom, X.AnyPropertyType, sizehint=200000), timeout=10)
                data = list(value.value)
                icons = {}
                while len(data) >= 2:
                    width, height = data[0], data[1]
                    icons[(width, height)] = data[2:2 + width * height]
                    data = data[2 + width * height:]
                self.assertEqual(sorted(icons), [(n, n) for n in
                                                 (16, 32, 48, 64, 128, 256)])
                for (size, _), pixels in icons.items():
                    png = os.path.join(
                        self.box.root, "share", "icons", "hicolor",
                        "%dx%d" % (size, size), "apps",
                        "application-x-vnd.mossgate-%s.png" % program.lower())
                    rgba = subprocess.run(["convert", png, "-depth", "8",
                                           "rgba:-"], check=True,
                                          capture_output=True).stdout
                    expected = [(a << 24) | (r << 16) | (g << 8) | b
                                for r, g, b, a in zip(*[iter(rgba)] * 4)]
                    self.assertEqual([p & 0xffffffff for p in pixels],
                                     expected, "%d px" % size)
                self.desktop.close_box(window)
                self.finish(process)

    def test_every_way_of_closing_keeps_the_frame(self):
        ways = {
            "close box": lambda window: self.desktop.close_box(window),
            "Quit item": lambda window: self.choose(window, 3),
            "shortcut": lambda window: self.desktop.key("ctrl+q"),
        }
        for way, close in ways.items():
            with self.subTest(way=way):
                process, window = self.start("Ringlane")
                self.desktop.move(window, 40, 50)
                self.desktop.resize(window, 500, 134)
                self.assertEqual(self.desktop.geometry(window),
                                 (40, 50, 500, 134))
                close(window)
                self.finish(process)
                frame = read_frame(self.box.settings_file("Ringlane"))
                self.assertEqual(frame, (40, 50, 539, 183))
                process, window = self.start("Ringlane")
                self.assertEqual(self.desktop.geometry(window),
                                 (40, 50, 500, 134))
                self.desktop.close_box(window)
                self.finish(process)

    def test_width_stays_within_limits(self):
        process, window = self.start("Haulport")
        self.desktop.resize(window, 700, 134)
        self.shot(window, "haulport-wide")
        self.desktop.close_box(window)
        self.finish(process)
        frame = read_frame(self.box.settings_file("Haulport"))
        self.assertEqual(frame[2] - frame[0], 699)
        self.assertEqual(frame[3] - frame[1], 133)

    def test_about_buttons(self):
        # The buttons in label order, "Help", "Mossgate", "Ok": the focus
        # starts on the last, the default one. Each program's About says
        # its name and version once, above the maker's line: the alerts
        # are of one size.
        sizes = {}
        for program, keys, expect in [
                ("Haulport", ["Return"], None),
                ("Haulport", ["Left", "Left", "space"], "help"),
                ("Ringlane", ["Left", "space"], "page"),
                ("Keyway", ["Return"], None)]:
            with self.subTest(program=program, keys=keys):
                if os.path.exists(self.opened):
                    os.unlink(self.opened)
                process, window = self.start(program)
                self.choose(window, 1)
                about = self.alert(program)
                self.shot(about, program.lower() + "-about")
                sizes[program] = self.desktop.geometry(about)[2:]
                self.desktop.key(*keys)
                if expect == "help":
                    help_alert = self.alert(program)
                    self.shot(help_alert, program.lower() + "-help")
                    self.desktop.key("Return")
                    wait_for(lambda: len(self.desktop.windows_named(program))
                             == 1, 5)
                if expect == "page":
                    self.assertTrue(wait_for(lambda: os.path.exists(
                        self.opened), 5))
                    with open(self.opened) as f:
                        self.assertEqual(f.read().strip().split("\n"),
                                         ["http://www.mossgate.example/"])
                self.assertTrue(wait_for(
                    lambda: len(self.desktop.windows_named(program)) == 1, 5))
                self.assertFalse(os.path.exists(self.opened)
                                 and expect != "page")
                self.desktop.key("ctrl+q")
                self.finish(process)
        self.assertEqual(len(set(sizes.values())), 1, sizes)

    def test_page_that_cannot_be_opened_is_said_to_be(self):
        for ends, why in [(3, "opener found nothing to open it with (it "
                              "ended with status 3)"),
                          ("missing", "no program to open web pages could "
                                      "be started")]:
            with self.subTest(opener=ends):
                process, window = self.start("Ringlane", opener_ends=ends)
                self.choose(window, 1)
                self.alert("Ringlane")
                self.desktop.key("Left", "space")
                told = self.alert("Ringlane")
                self.shot(told, "page-not-opened")
                process.log.seek(0)
                self.assertTrue(wait_for(lambda: process.log.seek(0) == 0
                                         and why in process.log.read(), 5))
                self.desktop.key("Return")
                self.assertTrue(wait_for(
                    lambda: len(self.desktop.windows_named("Ringlane")) == 1,
                    5))
                self.desktop.key("ctrl+q")
                self.finish(process)

    def test_help_item(self):
        # Chosen with the mouse this time: Help... is the second item.
        for program in ("Haulport", "Ringlane", "Keyway"):
            with self.subTest(program=program):
                process, window = self.start(program)
                popup = self.open_menu(window)
                self.desktop.click(popup, 30, 28)
                self.desktop.wait_popup(present=False)
                self.alert(program)
                self.desktop.key("Return")
                self.assertTrue(wait_for(
                    lambda: len(self.desktop.windows_named(program)) == 1, 5))
                self.desktop.close_box(window)
                self.finish(process)

    def test_escape_closes_the_menu_without_choosing(self):
        process, window = self.start("Ringlane")
        popup = self.open_menu(window)
        left, top, width, height = self.desktop.geometry(popup)
        self.assertEqual((left, top), (300, 200 + 22))
        self.shot(popup, "ringlane-menu")
        self.desktop.key("Escape")
        self.desktop.wait_popup(present=False)
        self.assertEqual(len(self.desktop.windows_named("Ringlane")), 1)
        self.desktop.close_box(window)
        self.finish(process)

    # The keyboard navigation colour, and where the focus marks show: a
    # frame around the menu bar's icon item, a frame around the field.
    NAVIGATION = (0, 0, 229)
    MENU_MARK = (0, 0, 40, 22)
    FIELD_MARK = (0, 89, 337, 1)
    SELECTED = (168, 168, 168)

    def marks(self, window, area):
        return sum(row.count(self.NAVIGATION)
                   for row in self.desktop.pixels(window, *area))

    def focus_at(self, window):
        """Which of the two shows the focus mark."""
        menu = self.marks(window, self.MENU_MARK) > 40
        field = self.marks(window, self.FIELD_MARK) > 200
        return {(True, False): "menu bar", (False, True): "field"}.get(
            (menu, field), "menu bar %s, field %s" % (menu, field))

    def highlighted(self, popup):
        """The App menu's highlighted item, by its row."""
        rows = {"About": 10, "Help": 29}
        found = [name for name, y in rows.items()
                 if self.desktop.pixel(popup, 4, y) == self.SELECTED]
        return found[0] if len(found) == 1 else found

    def test_keyboard_alone(self):
        """Typed at once, toured with Tab, F10 and the arrows, About picked
        and closed, quit: no click anywhere."""
        process, window = self.start("Haulport")
        key = self.desktop.key
        self.desktop.type("/srv/ab")
        self.assertEqual(self.focus_at(window), "field")
        self.shot(window, "keyboard-field")
        key("Tab")
        self.assertEqual(self.focus_at(window), "menu bar")
        self.shot(window, "keyboard-menu-bar")
        key("shift+Tab")
        self.assertEqual(self.focus_at(window), "field")
        key("shift+Tab")
        self.assertEqual(self.focus_at(window), "menu bar")

        # From the menu bar, Down opens the menu at its first item, and
        # Escape gives the focus back to the bar.
        key("Down")
        popup = self.desktop.wait_popup()[0]
        self.assertEqual(self.highlighted(popup), "About")
        self.shot(popup, "keyboard-menu")
        key("Escape")
        self.desktop.wait_popup(present=False)
        self.assertEqual(self.focus_at(window), "menu bar")

        # F10 from the field: Up and Down go round, F10 closes; Space
        # picks Help, whose alert Return closes.
        key("Tab")
        self.assertEqual(self.focus_at(window), "field")
        key("End")
        for keys, expected in [([], "About"), (["Down"], "Help"),
                               (["Up", "Up"], []), (["Up"], "Help"),
                               (["Up"], "About")]:
            if not keys:
                key("F10")
                popup = self.desktop.wait_popup()[0]
            key(*keys)
            self.assertEqual(self.highlighted(popup), expected, keys)
        key("F10")
        self.desktop.wait_popup(present=False)
        self.assertEqual(self.focus_at(window), "field")
        key("F10", "Down", "space")
        self.desktop.wait_popup(present=False)
        self.alert("Haulport")
        key("Return")
        self.assertTrue(wait_for(
            lambda: len(self.desktop.windows_named("Haulport")) == 1, 5))

        # About: its focus starts on Ok, the default; Tab goes round to
        # Help, and shows it; Escape presses the rightmost, Ok.
        key("F10", "Return")
        about = self.alert("Haulport")
        _, _, width, height = self.desktop.geometry(about)
        third = width // 3
        buttons = (0, height - 30, width, 26)
        row = [self.marks(about, (x, buttons[1], third, buttons[3]))
               for x in (0, third, 2 * third)]
        key("Tab")
        row_after = [self.marks(about, (x, buttons[1], third, buttons[3]))
                     for x in (0, third, 2 * third)]
        self.shot(about, "keyboard-about")
        self.assertEqual([n > 0 for n in row], [False, False, True])
        self.assertEqual([n > 0 for n in row_after], [True, False, False])
        key("Escape")
        self.assertTrue(wait_for(
            lambda: len(self.desktop.windows_named("Haulport")) == 1, 5))
        self.assertFalse(os.path.exists(self.opened))

        # The field has the keyboard again, and the edit keys work there;
        # Ctrl+Q quits from the menu bar.
        self.assertEqual(self.focus_at(window), "field")
        self.desktop.type("c")
        key("ctrl+a", "ctrl+x", "ctrl+v")
        self.desktop.type("+")
        key("ctrl+a", "ctrl+c", "End", "ctrl+v")
        key("Tab")
        self.assertEqual(self.focus_at(window), "menu bar")
        key("ctrl+q")
        self.finish(process)
        program = os.path.join(self.box.bin, "Haulport")
        self.assertEqual(os.getxattr(program, "user.haulport:dir"),
                         b"/srv/abc+/srv/abc+\0")

    def test_local_dir_holds_at_most_a_folder_name(self):
        """Past 4095 bytes a key or a paste is refused whole, with a beep
        and a note under the field; what the field holds is saved whole."""
        # The executable must hold a value that long: tmpfs does, ext4's
        # attributes stop at about 4000 bytes.
        if not os.path.isdir("/dev/shm"):
            self.skipTest("needs /dev/shm for a 4 KB attribute")
        self.box = Sandbox(base="/dev/shm")
        self.addCleanup(self.box.close)
        self.box.install_icons()
        text = "/" + "x" * 4093
        clipboard = subprocess.Popen(
            ["xclip", "-quiet", "-selection", "clipboard", "-i"],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.addCleanup(clipboard.wait)
        self.addCleanup(clipboard.kill)
        clipboard.stdin.write(text.encode())
        clipboard.stdin.close()
        self.assertTrue(wait_for(lambda: subprocess.run(
            ["xclip", "-o", "-selection", "clipboard"], capture_output=True,
            timeout=5).stdout == text.encode(), 5))

        beeps = os.path.join(self.box.records, "beeps")
        def beeped():
            if not os.path.exists(beeps):
                return 0
            with open(beeps) as f:
                return len(f.read().split())

        def note():
            return sum(1 for row in self.desktop.pixels(window, 0, 110, 337,
                                                        14)
                       for pixel in row if max(pixel) < 100)

        process, window = self.start("Haulport")
        self.desktop.key("ctrl+v")
        self.desktop.type("ab")
        self.assertEqual(beeped(), 1)
        self.assertGreater(note(), 50)
        self.shot(window, "haulport-too-long")
        self.desktop.key("ctrl+v")
        self.assertEqual(beeped(), 2)
        self.desktop.key("BackSpace")
        self.assertEqual(note(), 0)
        self.desktop.type("y")
        self.assertEqual((beeped(), note()), (2, 0))
        self.desktop.key("ctrl+q")
        self.finish(process)
        program = os.path.join(self.box.bin, "Haulport")
        self.assertEqual(os.getxattr(program, "user.haulport:dir"),
                         (text + "y").encode() + b"\0")

    def test_local_dir_editing(self):
        process, window = self.start("Haulport")
        field = (120, 21 + 2 + 5 + 60 + 10)
        self.desktop.click(window, *field)
        self.desktop.type("/tmp/abc")
        self.desktop.key("Home", "shift+End", "ctrl+c", "End", "ctrl+v")
        self.shot(window, "haulport-typed")
        self.desktop.key("ctrl+a", "BackSpace")
        self.desktop.type("d\u00e9j\u00e0")
        self.desktop.key("Left", "Left", "BackSpace", "Home", "Delete")
        self.desktop.key("ctrl+q")
        self.finish(process)
        program = os.path.join(self.box.bin, "Haulport")
        self.assertEqual(os.getxattr(program, "user.haulport:dir"),
                         "j\u00e0".encode() + b"\0")

    def test_cut_and_paste_between_fields_of_two_runs(self):
        process, window = self.start("Haulport")
        field = (120, 21 + 2 + 5 + 60 + 10)
        self.desktop.click(window, *field)
        self.desktop.type("first")
        self.desktop.key("ctrl+a", "ctrl+x")
        self.desktop.type("second ")
        self.desktop.key("ctrl+v")
        self.desktop.key("ctrl+q")
        self.finish(process)
        program = os.path.join(self.box.bin, "Haulport")
        self.assertEqual(os.getxattr(program, "user.haulport:dir"),
                         b"second first\0")
        # The next start shows it, and clearing the field removes it.
        process, window = self.start("Haulport")
        self.shot(window, "haulport-restored")
        self.desktop.click(window, *field)
        self.desktop.key("ctrl+a", "Delete", "ctrl+q")
        self.finish(process)
        self.assertNotIn("user.haulport:dir", os.listxattr(program))


if __name__ == "__main__":
    unittest.main()
