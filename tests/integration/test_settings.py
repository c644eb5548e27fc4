"""Where the two settings live and how they survive what ordinary homes
hold: linked folders, links, pipes, read-only files, kills, shared
programs and reinstalls."""

import math
import os
import pwd
import random
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

from harness import (BUILD_DIR, HAVE_SESSION_DISPLAY, MODULE, UNPRIVILEGED,
                     Sandbox, SandboxTest, exit_status, read_frame,
                     show_and_quit, start_window, write_frame)
from xdesktop import Desktop

DEFAULT_LEFT_TOP_RIGHT = (300, 200, 636)
STORED = (10, 20, 500, 180)
ATTRIBUTE = "user.haulport:dir"
# The window as it first opens, and where its "Local dir" field is.
DEFAULT_GEOMETRY = (300, 200, 337, 134)
FIELD = (120, 21 + 2 + 5 + 60 + 10)


def script_line(box, number, line=1):
    path = os.path.join(box.script_folder("Haulport"), str(number))
    with open(path) as f:
        return f.read().split("\n")[line]


class WindowRuns:
    """Starts a program's window on the test session's display, as the
    sandbox's owner, and drives it."""

    def start_window(self, box, program):
        desktop = Desktop()
        self.addCleanup(desktop.close)
        box.install_icons()
        process, window = start_window(
            self, box, desktop, os.path.join(box.bin, program),
            stderr=subprocess.PIPE,
            MOSSGATE_BEEP_LOG=os.path.join(box.records, "beeps"))
        return desktop, window, process

    def quit_window(self, desktop, process):
        desktop.key("ctrl+q")
        _, err = process.communicate(timeout=15)
        self.assertEqual(process.returncode, 0, err[-3000:])
        return err


@unittest.skipUnless(HAVE_SESSION_DISPLAY,
                     "needs the test session's display")
class SettingsFolderTest(SandboxTest):
    """Where a window run stores its frame, for homes laid out in the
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
                self.assertEqual(show_and_quit(self, box,
                                               box.install("Haulport"),
                                               **env), 0)
                frame = read_frame(settings)
                self.assertIsNotNone(frame)
                self.assertEqual(frame[:3], DEFAULT_LEFT_TOP_RIGHT)
        config = os.path.join(box.home, ".config")
        self.assertEqual(stat.S_IMODE(os.lstat(config).st_mode), 0o700)

    def test_mossgate_folder_that_is_a_link_is_not_followed(self):
        elsewhere = os.path.join(self.box.root, "elsewhere")
        os.mkdir(elsewhere)
        os.symlink(elsewhere, os.path.join(self.box.config, "Mossgate"))
        self.assertEqual(show_and_quit(self, self.box,
                                       self.box.install("Haulport")), 0)
        self.assertEqual(os.listdir(elsewhere), [])


@unittest.skipUnless(HAVE_SESSION_DISPLAY,
                     "needs the test session's display")
class SettingsFileTest(SandboxTest):
    """What stands in the settings file's place, and what a run that has
    to save a new frame leaves there."""

    def setUp(self):
        super().setUp()
        self.program = self.box.install("Haulport")
        self.settings = self.box.settings_file("Haulport")
        os.makedirs(os.path.dirname(self.settings))

    def run_once(self):
        self.assertEqual(show_and_quit(self, self.box, self.program), 0)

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
        env = self.box.env(DISPLAY=os.environ["DISPLAY"],
                           MOSSGATE_DISPLAY_MODULE=MODULE)
        kills = [signal.SIGKILL, signal.SIGTERM, signal.SIGINT]
        generator = random.Random(9)
        for round_ in range(24):
            # Half the runs find a file to replace, half the frame they
            # save already; the kills fall before, during and after the
            # window's start and its save.
            if round_ % 2 == 0:
                with open(self.settings, "wb") as f:
                    f.write(b"stale")
            process = subprocess.Popen([self.program], env=env,
                                       cwd=self.box.home,
                                       stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(generator.uniform(0, 0.4))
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



class ReinstallTest(unittest.TestCase):
    def test_install_over_an_installed_copy_keeps_its_attribute(self):
        prefix = Sandbox()
        self.addCleanup(prefix.close)

        def install():
            subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix",
                            prefix.root], check=True, capture_output=True)
        install()
        program = os.path.join(prefix.root, "bin", "Haulport")
        os.setxattr(program, ATTRIBUTE, b"/srv/ftp\0")
        # An older file in its place: the install copies the new one in.
        os.utime(program, (0, 0))
        install()
        self.assertNotEqual(os.stat(program).st_mtime, 0)
        self.assertEqual(os.getxattr(program, ATTRIBUTE), b"/srv/ftp\0")
        result = prefix.run(program, "ftp://h")
        self.assertEqual(exit_status(result), 0, result.stderr)
        self.assertEqual(script_line(prefix, 1), "cd /srv/ftp")


class AdministratorsDefaultTest(SandboxTest):
    """Where an URL run takes its Local dir from, for a program the user
    may not write (installed for all): the user's own file, else the
    executable's attribute, else the administrator's file in
    $XDG_CONFIG_DIRS, else none. Run as another user when root."""
    owner = UNPRIVILEGED if os.geteuid() == 0 else None
    RELATIVE = os.path.join("Mossgate", "Haulport", "local-dir")

    def shared_program(self, box, attribute=None, writable=False):
        program = box.install("Haulport")
        if attribute is not None:
            os.setxattr(program, ATTRIBUTE, attribute)
        if box.owner is not None:
            os.chown(program, 0, 0)
        os.chmod(program, 0o755 if writable and box.owner is None
                 else 0o555)
        return program

    def config_dirs(self, box, *values):
        """Folders for $XDG_CONFIG_DIRS, each holding value as the
        administrator's file (None: no file there)."""
        folders = []
        for value in values:
            folder = os.path.join(box.root, "xdg%d" % len(folders))
            folders.append(folder)
            os.mkdir(folder, 0o755)
            if value is None:
                continue
            path = os.path.join(folder, self.RELATIVE)
            os.makedirs(os.path.dirname(path), mode=0o755)
            with open(path, "wb") as f:
                f.write(value)
        return folders

    def run_url(self, box, program, folders):
        result = box.run(program, "ftp://h", env=box.env(
            XDG_CONFIG_DIRS=":".join(folders)))
        self.assertEqual(exit_status(result), 0, result.stderr)
        return script_line(box, 1), result.stderr.decode()

    def test_the_first_value_there_is_counts(self):
        own, attribute, site = b"/home/me/own\0", b"/srv/attr\0", b"/srv/site\0"
        for has_own in (False, True):
            for has_attribute in (False, True):
                for has_site in (False, True):
                    with self.subTest(own=has_own, attribute=has_attribute,
                                      site=has_site):
                        box = Sandbox(self.owner)
                        self.addCleanup(box.close)
                        program = self.shared_program(
                            box, attribute if has_attribute else None)
                        if has_own:
                            path = os.path.join(box.config, self.RELATIVE)
                            os.makedirs(os.path.dirname(path))
                            with open(path, "wb") as f:
                                f.write(own)
                        folders = self.config_dirs(
                            box, None, site if has_site else None)
                        expected = ([v for v, has in (
                            (own, has_own), (attribute, has_attribute),
                            (site, has_site)) if has] + [b"\0"])[0]
                        line, err = self.run_url(box, program, folders)
                        self.assertEqual(line, "cd " + expected[:-1].decode())
                        self.assertEqual(err, "")

    def test_a_program_of_ones_own_takes_it_after_its_attribute(self):
        # The attribute is the user's own value there; the sandbox's
        # owner is the one running the tests.
        for attribute, expected in ((None, "cd ~/dl"),
                                    (b"/srv/attr\0", "cd /srv/attr")):
            with self.subTest(attribute=attribute):
                box = Sandbox()
                self.addCleanup(box.close)
                program = self.shared_program(box, attribute, writable=True)
                line, err = self.run_url(
                    box, program, self.config_dirs(box, b"~/dl\0"))
                self.assertEqual((line, err), (expected, ""))

    def test_the_first_folder_that_holds_one_counts(self):
        box = Sandbox(self.owner)
        self.addCleanup(box.close)
        program = self.shared_program(box)
        folders = self.config_dirs(box, None, b"/srv/first\0",
                                   b"/srv/second\0")
        # Relative entries are not valid in the list and are passed over.
        line, err = self.run_url(box, program, ["xdg2"] + folders)
        self.assertEqual((line, err), ("cd /srv/first", ""))

    def test_a_value_that_cannot_serve_is_ignored_with_why(self):
        cases = [
            (b"srv/ftp\0", "it is not a full path"),
            (b"/srv/ftp\n", "it holds a line break or another control "
             "character"),
            (b"", "it is empty"),
            (b"\0/srv/ftp\0", "it is empty"),
            (b"/" + b"x" * 5000, "it is longer than 4095 bytes"),
        ]
        for value, reason in cases:
            with self.subTest(value=value[:12]):
                box = Sandbox(self.owner)
                self.addCleanup(box.close)
                program = self.shared_program(box)
                folders = self.config_dirs(box, value)
                path = os.path.join(folders[0], self.RELATIVE)
                line, err = self.run_url(box, program, folders)
                self.assertEqual(line, "cd ")
                self.assertEqual(err, "Haulport: ignored the default Local "
                                 "dir in %s: %s; write the folder's full "
                                 "path and a NUL byte there, as printf "
                                 "'/srv/ftp\\0' > %s does\n"
                                 % (path, reason, path))

    def test_a_file_others_could_have_written_does_not_count(self):
        stranger = " is owned by user 54321; use a copy that is yours " \
            "or root's"
        cases = [
            # (what is done to the first folder's file, why it is skipped)
            ("folder others can write",
             lambda path: os.chmod(os.path.dirname(path), 0o777),
             lambda path: "%s is writable by others; chmod go-w %s"
             % (os.path.dirname(path), os.path.dirname(path))),
            ("file its group can write", lambda path: os.chmod(path, 0o664),
             lambda path: "%s is writable by its group; chmod go-w %s"
             % (path, path)),
            ("file of another user",
             lambda path: os.chown(path, 54321, 54321),
             lambda path: path + stranger),
        ]
        for name, expose, why in cases:
            with self.subTest(case=name):
                if name == "file of another user" and os.geteuid() != 0:
                    continue
                box = Sandbox(self.owner)
                self.addCleanup(box.close)
                program = self.shared_program(box)
                folders = self.config_dirs(box, b"/srv/planted\0",
                                           b"/srv/site\0")
                path = os.path.join(folders[0], self.RELATIVE)
                expose(path)
                line, err = self.run_url(box, program, folders)
                self.assertEqual(line, "cd /srv/site")
                self.assertEqual(err, "Haulport: the default Local dir does "
                                 "not count: %s (skipped: %s)\n"
                                 % (path, why(path)))


class ThrowawayUser:
    """An ordinary account made for the class and removed after it."""

    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("needs root to make an ordinary user")
        if shutil.which("useradd") is None:
            raise unittest.SkipTest("needs useradd to make an ordinary user")
        cls.user = "mossgate-t%d" % os.getpid()
        subprocess.run(["useradd", "--system", "--no-create-home",
                        "--shell", "/usr/sbin/nologin", cls.user],
                       check=True)
        # Runs even when the rest of the class's set-up fails.
        cls.addClassCleanup(subprocess.run, ["userdel", cls.user])
        super().setUpClass()

    def shared_program(self):
        """A sandbox of the user's with a root-owned copy of Haulport,
        carrying the administrator's default."""
        box = Sandbox(self.user)
        self.addCleanup(box.close)
        program = box.install("Haulport")
        os.setxattr(program, ATTRIBUTE, b"/srv/shared\0")
        for path in (program, box.bin):
            os.chown(path, 0, 0)
            os.chmod(path, 0o755)
        return box, program

    def own_file(self, box):
        return os.path.join(box.config, "Mossgate", "Haulport", "local-dir")


class SharedProgramTest(ThrowawayUser, unittest.TestCase):
    def test_default_is_read_and_nothing_is_written(self):
        box, program = self.shared_program()
        beeps = os.path.join(box.records, "beeps")
        result = box.run(program, "ftp://h",
                         env=box.env(MOSSGATE_BEEP_LOG=beeps))
        self.assertEqual(exit_status(result), 0, result.stderr)
        self.assertEqual(script_line(box, 1), "cd /srv/shared")
        self.assertFalse(os.path.exists(beeps))
        self.assertFalse(os.path.exists(self.own_file(box)))
        self.assertEqual(os.getxattr(program, ATTRIBUTE), b"/srv/shared\0")

    def test_own_value_comes_before_the_default(self):
        # One too long to be a folder name is not used: the default is.
        long_value = b"/home/me/" + b"x" * 4087
        for stored, line in [(b"/home/me/dl\0", "cd /home/me/dl"),
                             (b"/home/me/dl", "cd /home/me/dl"),
                             (b"", "cd "),
                             (long_value[:-1] + b"\0",
                              "cd " + long_value[:-1].decode()),
                             (long_value + b"\0", "cd /srv/shared")]:
            with self.subTest(stored=stored[:20], size=len(stored)):
                box, program = self.shared_program()
                own = self.own_file(box)
                os.makedirs(os.path.dirname(own))
                with open(own, "wb") as f:
                    f.write(stored)
                result = box.run(program, "ftp://h")
                self.assertEqual(exit_status(result), 0, result.stderr)
                self.assertEqual(script_line(box, 1), line)
                with open(own, "rb") as f:
                    self.assertEqual(f.read(), stored)
                told = (b"Haulport: the Local dir kept in %s is longer than"
                        % own.encode())
                self.assertEqual(result.stderr.startswith(told),
                                 line == "cd /srv/shared", result.stderr)

    def test_own_pipe_counts_as_no_value(self):
        box, program = self.shared_program()
        own = self.own_file(box)
        os.makedirs(os.path.dirname(own))
        os.mkfifo(own)
        result = box.run(program, "ftp://h", timeout=15)
        self.assertEqual(exit_status(result), 0, result.stderr)
        self.assertEqual(script_line(box, 1), "cd /srv/shared")


class SharedGroupUsers:
    """Two ordinary accounts made for the class, whose primary group is a
    group of their own that they share, removed after it."""

    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("needs root to make two ordinary users")
        if shutil.which("useradd") is None or shutil.which("groupadd") is None:
            raise unittest.SkipTest("needs useradd and groupadd")
        tag = os.getpid()
        cls.group = "mossgate-g%d" % tag
        subprocess.run(["groupadd", "--system", cls.group], check=True)
        cls.addClassCleanup(subprocess.run, ["groupdel", cls.group])
        cls.users = []
        for letter in "ab":
            user = "mossgate-%s%d" % (letter, tag)
            subprocess.run(["useradd", "--system", "--no-create-home",
                            "--gid", cls.group, "--shell",
                            "/usr/sbin/nologin", user], check=True)
            cls.addClassCleanup(subprocess.run, ["userdel", user])
            cls.users.append(pwd.getpwnam(user))
        cls.user, cls.other = cls.users
        super().setUpClass()

    def box_with_settings_folder(self):
        """A sandbox of the first user's, whose settings folder exists."""
        box = Sandbox(self.user.pw_name)
        self.addCleanup(box.close)
        settings = box.settings_file("Haulport")
        for folder in (os.path.dirname(os.path.dirname(settings)),
                       os.path.dirname(settings)):
            os.mkdir(folder)
            os.chown(folder, self.user.pw_uid, self.user.pw_gid)
        return box, box.install("Haulport"), settings

    def file_of(self, account, path, content, mode):
        with open(path, "wb") as f:
            f.write(content)
        os.chown(path, account.pw_uid, account.pw_gid)
        os.chmod(path, mode)

    def run_program(self, box, program):
        """Shows the window and quits it as the user does, which saves
        the frame; returns what the run said on standard error."""
        log = tempfile.TemporaryFile()
        self.addCleanup(log.close)
        desktop = Desktop()
        try:
            process, _ = start_window(self, box, desktop, program, stderr=log)
        finally:
            desktop.close()
        process.send_signal(signal.SIGTERM)
        status = process.wait(15)
        log.seek(0)
        err = log.read().decode("utf-8", "replace")
        self.assertEqual(status, 0, err[-3000:])
        return err


@unittest.skipUnless(HAVE_SESSION_DISPLAY,
                     "needs the test session's display")
class OthersFilesTest(SharedGroupUsers, unittest.TestCase):
    """A run saves into the user's own files only, whatever a folder
    shared with the group holds."""

    def test_another_users_file_behind_the_link_is_left(self):
        box, program, settings = self.box_with_settings_folder()
        shared = os.path.join(box.root, "shared")
        os.mkdir(shared)
        os.chown(shared, self.other.pw_uid, self.other.pw_gid)
        os.chmod(shared, 0o2775)
        # The group may write it: that alone does not make it ours.
        theirs = os.path.join(shared, "notes")
        self.file_of(self.other, theirs, b"their own notes", 0o664)
        os.symlink(theirs, settings)
        os.lchown(settings, self.user.pw_uid, self.user.pw_gid)

        err = self.run_program(box, program)
        with open(theirs, "rb") as f:
            self.assertEqual(f.read(), b"their own notes")
        self.assertEqual(os.stat(theirs).st_uid, self.other.pw_uid)
        self.assertEqual(os.listdir(shared), ["notes"])
        self.assertIn("Haulport: cannot keep the window's frame in %s: %s "
                      "belongs to user %d" % (settings, theirs,
                                              self.other.pw_uid), err)

    def test_only_own_temporaries_of_ended_runs_are_removed(self):
        box, program, settings = self.box_with_settings_folder()
        folder = os.path.dirname(settings)
        os.chmod(folder, 0o2775)
        ended = []
        for _ in range(2):
            process = subprocess.Popen(["true"])
            process.wait()
            ended.append(process.pid)
        mine = os.path.join(folder, ".settings.%d" % ended[0])
        theirs = os.path.join(folder, ".settings.%d" % ended[1])
        other_form = os.path.join(folder, ".settings.%d.old" % ended[0])
        self.file_of(self.user, mine, b"half a frame", 0o600)
        self.file_of(self.user, other_form, b"kept by hand", 0o600)
        self.file_of(self.other, theirs, b"theirs", 0o664)
        self.file_of(self.user, settings, b"stale", 0o644)

        self.run_program(box, program)
        self.assertEqual(sorted(os.listdir(folder)),
                         sorted(["settings", os.path.basename(theirs),
                                 os.path.basename(other_form)]))
        self.assertIsNotNone(read_frame(settings))

    def test_file_that_cannot_be_replaced_is_written_in_place(self):
        """A folder that takes no new file, and a file with a second name:
        the frame goes into the file itself; what cannot be written either
        way is said."""
        cases = [
            # name, file's mode (None: no file), second name, folder's mode,
            # written, what stderr says
            ("0555 folder, 0644 file", 0o644, False, 0o555, True, None),
            ("hard link", 0o600, True, 0o755, True, None),
            ("hard link in a 0555 folder", 0o600, True, 0o555, True, None),
            ("0555 folder, no file", None, False, 0o555, False,
             "takes no new file settings (Permission denied); chmod u+w"),
            ("0555 folder, 0444 file", 0o444, False, 0o555, False,
             "may not be written (it is read-only)"),
        ]
        for name, mode, linked, folder_mode, written, said in cases:
            with self.subTest(name):
                box, program, settings = self.box_with_settings_folder()
                second = os.path.join(box.home, "frame-too")
                if mode is not None:
                    self.file_of(self.user, settings, b"stale", mode)
                    before = os.stat(settings).st_ino
                if linked:
                    os.link(settings, second)
                os.chmod(os.path.dirname(settings), folder_mode)

                err = self.run_program(box, program)
                if said is None:
                    self.assertNotIn("cannot keep", err)
                else:
                    self.assertIn("Haulport: cannot keep the window's frame "
                                  "in %s: " % settings, err)
                    self.assertIn(said, err)
                if mode is None:
                    self.assertFalse(os.path.exists(settings))
                    continue
                self.assertEqual(os.stat(settings).st_ino, before)
                self.assertEqual(read_frame(settings) is not None, written)
                if linked:
                    self.assertEqual(os.stat(second).st_ino, before)


@unittest.skipUnless(HAVE_SESSION_DISPLAY,
                     "needs the test session's display")
class SharedProgramWindowTest(ThrowawayUser, WindowRuns, unittest.TestCase):
    def test_edited_value_is_the_users_own(self):
        box, program = self.shared_program()
        desktop, window, process = self.start_window(box, "Haulport")
        desktop.click(window, *FIELD)
        desktop.key("ctrl+a")
        desktop.type("/home/me/dl")
        self.quit_window(desktop, process)
        with open(self.own_file(box), "rb") as f:
            self.assertEqual(f.read(), b"/home/me/dl\0")
        self.assertEqual(os.getxattr(program, ATTRIBUTE), b"/srv/shared\0")
        self.assertFalse(os.path.exists(os.path.join(box.records, "beeps")))
        box.run(program, "ftp://h")
        self.assertEqual(script_line(box, 1), "cd /home/me/dl")

        # Cleared, the user's own value goes and the default is back.
        desktop, window, process = self.start_window(box, "Haulport")
        desktop.click(window, *FIELD)
        desktop.key("ctrl+a", "Delete")
        self.quit_window(desktop, process)
        self.assertFalse(os.path.exists(self.own_file(box)))
        box.run(program, "ftp://h")
        self.assertEqual(script_line(box, 2), "cd /srv/shared")

    def test_unwritable_settings_folder_beeps_once(self):
        box, program = self.shared_program()
        desktop, window, process = self.start_window(box, "Haulport")
        os.chmod(os.path.join(box.config, "Mossgate", "Haulport"), 0o500)
        desktop.click(window, *FIELD)
        desktop.type("x")
        err = self.quit_window(desktop, process)
        with open(os.path.join(box.records, "beeps")) as f:
            self.assertEqual(f.read(), "beep\n")
        own_file = os.path.join(box.config, "Mossgate", "Haulport", "local-dir")
        self.assertIn(("Haulport: cannot keep the Local dir in %s: "
                       % own_file).encode(), err)
        self.assertEqual(os.getxattr(program, ATTRIBUTE), b"/srv/shared\0")


@unittest.skipUnless(HAVE_SESSION_DISPLAY,
                     "needs the test session's display")
class ShownFrameTest(WindowRuns, SandboxTest):
    """A stored frame, and where the window opens with it on the tests'
    1280x800 screen, its panel drawn in place."""

    CASES = [
        ("not a number", (math.nan, 0, 1, 1), DEFAULT_GEOMETRY),
        ("infinite", (0, 0, math.inf, 100), DEFAULT_GEOMETRY),
        ("beyond any screen", (-1e30, 1e30, 3e38, -3e38), DEFAULT_GEOMETRY),
        ("wholly off the screen", (5000, 5000, 5336, 5133),
         DEFAULT_GEOMETRY),
        ("title above the screen", (100, -50, 436, 300), DEFAULT_GEOMETRY),
        ("partly off, title on it", (1000, 690, 1336, 823),
         (1000, 690, 337, 134)),
        ("taller than the limits", (10, 20, 500, 400), (10, 20, 491, 381)),
    ]

    def test_window_opens_where_it_can_be_reached(self):
        for name, stored, geometry in self.CASES:
            with self.subTest(case=name):
                box = Sandbox()
                self.addCleanup(box.close)
                box.install("Haulport")
                settings = box.settings_file("Haulport")
                write_frame(settings, *stored)
                desktop, window, process = self.start_window(box, "Haulport")
                try:
                    shown = desktop.geometry(window)
                    field = desktop.pixel(window, *FIELD)
                finally:
                    self.quit_window(desktop, process)
                self.assertEqual(shown, geometry)
                self.assertEqual(field, (255, 255, 255))
                left, top, width, height = geometry
                self.assertEqual(read_frame(settings),
                                 (left, top, left + width - 1,
                                  top + height - 1))


@unittest.skipUnless(HAVE_SESSION_DISPLAY,
                     "needs the test session's display")
class FieldWidthTest(WindowRuns, SandboxTest):
    """The Local dir field spans the window at whatever width it opens
    with and follows every resize: its right edge 14 px from the window's,
    its label whole."""

    LABEL = (0, FIELD[1] - 10, FIELD[0] - 10, 20)

    def measure(self, desktop, window):
        width = desktop.geometry(window)[2]
        row = desktop.pixels(window, 0, FIELD[1], width, 1)[0]
        panel = desktop.pixel(window, FIELD[0], FIELD[1] + 20)
        self.assertEqual(row[FIELD[0]], (255, 255, 255))
        edge = FIELD[0]
        while edge + 1 < width and row[edge + 1] != panel:
            edge += 1
        return width - edge, desktop.pixels(window, *self.LABEL)

    def test_field_follows_stored_width_and_resizes(self):
        first_label = None
        for stored in (337, 480, 600, 801):
            with self.subTest(stored=stored):
                box = Sandbox()
                self.addCleanup(box.close)
                box.install("Haulport")
                write_frame(box.settings_file("Haulport"), 20, 30,
                            20 + stored - 1, 30 + 133)
                desktop, window, process = self.start_window(box, "Haulport")
                try:
                    seen = []
                    for width in (stored, 337, 700, stored):
                        if desktop.geometry(window)[2] != width:
                            desktop.resize(window, width, 134)
                        self.assertEqual(desktop.geometry(window)[2], width)
                        margin, label = self.measure(desktop, window)
                        first_label = first_label or label
                        seen.append((width, margin, label == first_label))
                finally:
                    self.quit_window(desktop, process)
                self.assertEqual(seen, [(width, 14, True) for width in
                                        (stored, 337, 700, stored)])


if __name__ == "__main__":
    unittest.main()
