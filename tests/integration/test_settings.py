"""Where the two settings live and how they survive what ordinary homes
hold: linked folders, links, pipes, read-only files, kills, shared
programs and reinstalls."""

import os
import random
import signal
import stat
import subprocess
import time
import unittest

from harness import (Sandbox, SandboxTest, exit_status, read_frame,
                     write_frame)

DEFAULT_LEFT_TOP_RIGHT = (300, 200, 636)
STORED = (10, 20, 500, 180)


class SettingsFolderTest(SandboxTest):
    """Where an argument run stores its frame, for homes laid out in the
    ways people and dotfile managers lay them out."""

    def _layout_linked_xdg(self, box):
        real = os.path.join(box.root, "dotfiles", "config")
        os.makedirs(real)
        os.rmdir(box.config)
        os.symlink(real, box.config)
        return {}, os.path.join(real, "Mossgate", "Haulport", "settings")

    def _layout_linked_home_config(self, box):
        real = os.path.join(box.root, "dotfiles", "config")
        os.makedirs(real)
        os.symlink(real, os.path.join(box.home, ".config"))
        return ({"XDG_CONFIG_HOME": None},
                os.path.join(real, "Mossgate", "Haulport", "settings"))

    def _layout_no_config_yet(self, box):
        return ({"XDG_CONFIG_HOME": None},
                os.path.join(box.home, ".config", "Mossgate", "Haulport",
                             "settings"))

    def test_frame_is_stored(self):
        layouts = {
            "XDG_CONFIG_HOME is a link": self._layout_linked_xdg,
            "~/.config is a link": self._layout_linked_home_config,
            "no ~/.config yet": self._layout_no_config_yet,
        }
        for name, layout in layouts.items():
            with self.subTest(layout=name):
                box = Sandbox()
                self.addCleanup(box.close)
                env, settings = layout(box)
                result = box.run(box.install("Haulport"), "ftp://h",
                                 env=box.env(**env))
                self.assertEqual(exit_status(result), 0, result.stderr)
                frame = read_frame(settings)
                self.assertIsNotNone(frame)
                self.assertEqual(frame[:3], DEFAULT_LEFT_TOP_RIGHT)
        config = os.path.join(box.home, ".config")
        self.assertEqual(stat.S_IMODE(os.lstat(config).st_mode), 0o700)

    def test_mossgate_folder_that_is_a_link_is_not_followed(self):
        elsewhere = os.path.join(self.box.root, "elsewhere")
        os.mkdir(elsewhere)
        os.symlink(elsewhere, os.path.join(self.box.config, "Mossgate"))
        result = self.box.run(self.box.install("Haulport"), "ftp://h")
        self.assertEqual(exit_status(result), 0)
        self.assertEqual(os.listdir(elsewhere), [])


class SettingsFileTest(SandboxTest):
    """What stands in the settings file's place, and what a run that has
    to save a new frame leaves there."""

    def setUp(self):
        super().setUp()
        self.program = self.box.install("Haulport")
        self.settings = self.box.settings_file("Haulport")
        os.makedirs(os.path.dirname(self.settings))

    def run_once(self):
        result = self.box.run(self.program, "ftp://h", timeout=15)
        self.assertEqual(exit_status(result), 0, result.stderr)

    def test_link_to_a_file_elsewhere_stays_a_link(self):
        target = os.path.join(self.box.root, "dotfiles", "haulport-frame")
        os.makedirs(os.path.dirname(target))
        with open(target, "wb") as f:
            f.write(b"not a frame")
        os.chmod(target, 0o640)
        os.symlink(target, self.settings)
        self.run_once()
        self.assertTrue(os.path.islink(self.settings))
        self.assertEqual(read_frame(target)[:3], DEFAULT_LEFT_TOP_RIGHT)
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o640)
        self.assertEqual(os.listdir(os.path.dirname(target)),
                         ["haulport-frame"])

    def test_replaced_file_keeps_its_permission_bits(self):
        with open(self.settings, "wb") as f:
            f.write(b"not a frame")
        os.chmod(self.settings, 0o600)
        self.run_once()
        self.assertEqual(read_frame(self.settings)[:3],
                         DEFAULT_LEFT_TOP_RIGHT)
        self.assertEqual(stat.S_IMODE(os.stat(self.settings).st_mode),
                         0o600)

    def test_read_only_file_is_left_as_it_is(self):
        with open(self.settings, "wb") as f:
            f.write(b"kept by its owner")
        os.chmod(self.settings, 0o400)
        self.run_once()
        with open(self.settings, "rb") as f:
            self.assertEqual(f.read(), b"kept by its owner")
        self.assertEqual(os.listdir(os.path.dirname(self.settings)),
                         ["settings"])

    def test_pipe_is_no_file_and_is_replaced(self):
        # Opened the ordinary way, the pipe would hold the run up until
        # the harness gives up.
        os.mkfifo(self.settings)
        self.run_once()
        self.assertTrue(stat.S_ISREG(os.lstat(self.settings).st_mode))
        self.assertEqual(read_frame(self.settings)[:3],
                         DEFAULT_LEFT_TOP_RIGHT)

    def test_killed_saves_leave_no_temporary_file(self):
        write_frame(self.settings, *STORED)
        env = self.box.env()
        kills = [signal.SIGKILL, signal.SIGTERM, signal.SIGINT]
        generator = random.Random(9)
        for round_ in range(24):
            # Half the runs find a file to replace, half the frame they
            # save already.
            if round_ % 2 == 0:
                with open(self.settings, "wb") as f:
                    f.write(b"stale")
            process = subprocess.Popen([self.program, "ftp://h"], env=env,
                                       cwd=self.box.home,
                                       stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(generator.uniform(0, 0.08))
            process.send_signal(kills[round_ % len(kills)])
            process.wait(15)
        # What a kill left, the next save that writes removes.
        with open(self.settings, "wb") as f:
            f.write(b"stale")
        self.run_once()
        self.assertEqual(os.listdir(os.path.dirname(self.settings)),
                         ["settings"])
        self.assertIsNotNone(read_frame(self.settings))

    def test_temporary_left_by_an_ended_run_is_removed(self):
        ended = subprocess.Popen(["true"])
        ended.wait()
        stale = os.path.join(os.path.dirname(self.settings),
                             ".settings.%d" % ended.pid)
        with open(stale, "wb") as f:
            f.write(b"half a frame")
        self.run_once()
        self.assertEqual(os.listdir(os.path.dirname(self.settings)),
                         ["settings"])


class LocalDirTypeTest(SandboxTest):
    def test_value_written_with_another_type_is_read(self):
        program = self.box.install("Haulport")
        os.setxattr(program, "user.haulport:dir", b"/srv/abc\0")
        # What another tool may have left as the type record.
        os.setxattr(program, "user.mossgate.type.haulport:dir", b"RAWT")
        result = self.box.run(program, "ftp://h")
        self.assertEqual(exit_status(result), 0, result.stderr)
        with open(os.path.join(self.box.script_folder("Haulport"), "1")) as f:
            self.assertEqual(f.read().split("\n")[1], "cd /srv/abc")
        self.assertEqual(os.getxattr(program, "user.haulport:dir"),
                         b"/srv/abc\0")


if __name__ == "__main__":
    unittest.main()
