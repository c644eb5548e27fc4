"""Argument-driven and failing runs of the programs, with a recording
terminal in place of the real one."""

import glob
import os
import re
import shutil
import signal
import stat
import subprocess
import time
import unittest

from harness import (HAVE_SESSION_DISPLAY, MODULE, SandboxTest, Sandbox,
                     exit_status, read_frame, show_and_quit, write_frame,
                     tool_path, wait_for)

DEFAULT_FRAME = None  # filled in by the first run that writes one
SCHEMES = {"Haulport": "ftp://", "Ringlane": "telnet://", "Keyway": "ssh://"}
CLIENTS = {"Haulport": "ftp", "Ringlane": "telnet", "Keyway": "ssh"}


def script_lines(text):
    return text.split("\n")


class ScriptTest(SandboxTest):
    """What one URL turns into: the script and the terminal command."""

    CASES = [
        # program, url, local dir attribute, the folder of the cd line,
        # expected command line
        ("Haulport", "ftp://host", None, "", "ftp -- 'host'"),
        ("Haulport", "ftp://host:421/pub", b"/boot/home/ftp\0",
         "/boot/home/ftp", "ftp -- 'host' '421'"),
        ("Haulport", "FTP://Host:21", None, "", "ftp -- 'Host' '21'"),
        ("Haulport", "ftp://host?type=d", None, "", "ftp -- 'host'"),
        ("Haulport", "ftp://host#frag", None, "", "ftp -- 'host'"),
        ("Haulport", "ftp://[::1]:21", None, "", "ftp -- '::1' '21'"),
        ("Haulport", "ftp://[2001:db8::1]:2121", None, "",
         "ftp -- '2001:db8::1' '2121'"),
        ("Haulport", "ftp://[127.0.0.1:.bashrc]", None, "",
         "ftp -- '[127.0.0.1' '.bashrc]'"),
        ("Haulport", "ftp://guest:secret@host:21/x", None, "",
         "ftp -- 'guest@host' '21'"),
        ("Haulport", "ftp://-o@host:21", None, "", "ftp -- '-o@host' '21'"),
        ("Haulport", "ftp://a'b:1", None, "", "ftp -- 'a'\\''b' '1'"),
        ("Haulport", "", None, "", "ftp"),
        # Ringlane never reads an attribute, even one named like
        # Haulport's.
        ("Ringlane", "telnet://host:23", b"/tmp\0", "",
         "telnet -- 'host' '23'"),
        ("Ringlane", "telnet://host:23/", b"/tmp\0", "",
         "telnet -- 'host' '23'"),
        ("Ringlane", "TELNET://host", b"/tmp\0", "", "telnet -- 'host'"),
        ("Ringlane", "telnet://guest@host:23", b"/tmp\0", "",
         "telnet -l 'guest' -- 'host' '23'"),
        ("Ringlane", "telnet://guest:secret@host", b"/tmp\0", "",
         "telnet -l 'guest' -- 'host'"),
        ("Ringlane", "telnet://ftp://host", b"/tmp\0", "", "telnet -- 'ftp'"),
        ("Keyway", "ssh://guest:secret@host:2222/x", b"/tmp\0", "",
         "ssh -l 'guest' -p '2222' -- 'host'"),
        ("Keyway", "SSH://[::1]", None, "", "ssh -- '::1'"),
        ("Keyway", "ssh://u;fingerprint=ssh-ed25519-c1-b1@h", None, "",
         "printf '%s\\n' 'The link names the host key ssh-ed25519-c1-b1; "
         "compare it with the one ssh shows'\nssh -l 'u' -- 'h'"),
    ]
    # What each program's script ends with after the command.
    ENDINGS = {
        "Haulport": "",
        "Ringlane": "read -p \"\n(Press Enter to close)\"\n",
        "Keyway": "read -p \"\n(Press Enter to close)\"\n",
    }

    def test_scripts(self):
        for name, url, attribute, folder, command_line in self.CASES:
            with self.subTest(program=name, url=url):
                box = Sandbox()
                self.addCleanup(box.close)
                program = box.install(name)
                if attribute is not None:
                    os.setxattr(program, "user.haulport:dir", attribute)
                result = box.run(program, url)
                self.assertEqual(exit_status(result), 0, result.stderr)
                [args] = box.terminal_records(1)
                script = os.path.join(box.script_folder(name), "1")
                self.assertEqual(args, ["-t", name, script])
                with open(script) as f:
                    lines = f.read().split("\n")
                # The third line stops a script whose folder cannot be
                # entered; LaunchScriptTest runs it.
                self.assertTrue(lines.pop(2).startswith("[ $? -eq 0 ] || "))
                self.assertEqual("\n".join(lines), "#!/bin/sh\ncd %s\n%s\n%s"
                                 % (folder, command_line, self.ENDINGS[name]))
                self.assertNotIn("secret", " ".join(args))
                if attribute is not None:
                    self.assertEqual(os.listxattr(program),
                                     ["user.haulport:dir"])


class ScriptNumberTest(SandboxTest):
    def test_lowest_free_number(self):
        cases = [
            ([], ["1", "2", "3"]),
            (["1", "2"], ["3"]),
            (["1", "3"], ["2"]),
            (["1", "dir:2", "link:3"], ["4"]),
            # Only names written as the scripts are named take a number.
            (["01", "0", "+1", "1x", " 1", "2", "99999999999999999999"],
             ["1", "3"]),
            ([str(n) for n in range(1, 300) if n != 137], ["137", "300"]),
        ]
        for existing, expected in cases:
            with self.subTest(existing=existing):
                box = Sandbox()
                self.addCleanup(box.close)
                folder = box.script_folder("Haulport")
                os.mkdir(folder, 0o700)
                for entry in existing:
                    kind, _, name = entry.rpartition(":")
                    path = os.path.join(folder, name)
                    if kind == "dir":
                        os.mkdir(path)
                    elif kind == "link":
                        os.symlink("/nonexistent", path)
                    else:
                        open(path, "w").close()
                urls = ["ftp://h%d" % i for i in range(len(expected))]
                result = box.run(box.install("Haulport"), *urls)
                self.assertEqual(exit_status(result), 0, result.stderr)
                records = box.terminal_records(len(expected))
                paths = sorted(r[2] for r in records)
                self.assertEqual(paths, sorted(os.path.join(folder, n)
                                               for n in expected))
                for name, url in zip(expected, urls):
                    with open(os.path.join(folder, name)) as f:
                        self.assertIn("'%s'" % url[6:], f.read())

    def test_parallel_instances_never_share_a_number(self):
        program = self.box.install("Haulport")
        env = self.box.env()
        count = 24
        processes = [subprocess.Popen([program, "ftp://host%d" % i], env=env,
                                      stdin=subprocess.DEVNULL)
                     for i in range(count)]
        self.assertEqual([p.wait(30) for p in processes], [0] * count)
        folder = self.box.script_folder("Haulport")
        self.assertEqual(sorted(os.listdir(folder), key=int),
                         [str(n) for n in range(1, count + 1)])
        hosts = set()
        for name in os.listdir(folder):
            with open(os.path.join(folder, name)) as f:
                hosts.add(f.read().split("\n")[3])
        self.assertEqual(len(hosts), count)
        records = self.box.terminal_records(count)
        self.assertEqual(len({r[2] for r in records}), count)


class TitleTest(SandboxTest):
    def test_title_is_the_leaf_name_as_one_word(self):
        for program, leaf, title in [
                ("Haulport", "Haul port;$(touch pwned)", "Haul port;$(touch pwned)"),
                ("Ringlane", "My Ringlane", "Ringlane"),
                ("Keyway", "My Keyway", "Keyway")]:
            with self.subTest(leaf=leaf):
                box = Sandbox()
                self.addCleanup(box.close)
                path = box.install(program, leaf)
                url = SCHEMES[program] + "h"
                result = box.run(path, url)
                self.assertEqual(exit_status(result), 0, result.stderr)
                [args] = box.terminal_records(1)
                self.assertEqual(args[:2], ["-t", title])
                self.assertEqual(len(args), 3)
                self.assertFalse(os.path.exists(os.path.join(box.home, "pwned")))


class ArgumentsTest(SandboxTest):
    def test_empty_argument_still_makes_a_script(self):
        result = self.box.run(self.box.install("Haulport"), "")
        self.assertEqual(exit_status(result), 0)
        self.assertEqual(os.listdir(self.box.script_folder("Haulport")), ["1"])

    def test_run_never_needs_a_display(self):
        result = self.box.run(self.box.install("Ringlane"), "telnet://h",
                              env=self.box.env(DISPLAY=":99"))
        self.assertEqual(exit_status(result), 0, result.stderr)
        self.assertEqual(len(self.box.terminal_records(1)), 1)

    def test_no_display_and_no_launcher_of_ones_own(self):
        """Over ssh, say: no terminal window can open, so no script is
        written and the run ends as one without a terminal. A launcher of
        the user's own (MOSSGATE_TERMINAL) is still handed the script."""
        no_display = {"DISPLAY": None, "WAYLAND_DISPLAY": None}
        urls = {"Haulport": "ftp://h", "Ringlane": "telnet://h",
                "Keyway": "ssh://h"}
        for program, url in urls.items():
            for display in (no_display, {"DISPLAY": "", "WAYLAND_DISPLAY": ""}):
                with self.subTest(program=program, display=display):
                    box = Sandbox()
                    self.addCleanup(box.close)
                    result = box.run(box.install(program), url, env=box.env(
                                         MOSSGATE_TERMINAL=None, **display))
                    self.assertEqual(exit_status(result), -1)
                    self.assertEqual(
                        result.stderr.decode(),
                        "%s: cannot open a terminal window: there is no "
                        "display to open it on (neither DISPLAY nor "
                        "WAYLAND_DISPLAY is set). Open the URL from a "
                        "desktop session, or set MOSSGATE_TERMINAL to a "
                        "program that opens terminals another way.\n"
                        % program)
                    folder = box.script_folder(program)
                    self.assertEqual(os.listdir(folder)
                                     if os.path.isdir(folder) else [], [])
        result = self.box.run(self.box.install("Haulport"), "ftp://h",
                              env=self.box.env(**no_display))
        self.assertEqual(exit_status(result), 0, result.stderr)
        self.assertEqual(len(self.box.terminal_records(1)), 1)


    def test_long_arguments_reach_the_scripts_whole(self):
        # The kernel takes single arguments of up to 128 KiB; ten of them
        # are more than 1 MiB together.
        hosts = ["%d" % i + "h" * 131000 for i in range(10)]
        result = self.box.run(self.box.install("Haulport"),
                              *["ftp://" + h for h in hosts])
        self.assertEqual(exit_status(result), 0, result.stderr)
        folder = self.box.script_folder("Haulport")
        self.assertEqual(sorted(os.listdir(folder), key=int),
                         [str(n) for n in range(1, 11)])
        for number, host in enumerate(hosts, 1):
            with open(os.path.join(folder, str(number))) as f:
                self.assertEqual(f.read().split("\n")[3],
                                 "ftp -- '%s'" % host)
        self.assertEqual(len(self.box.terminal_records(10)), 10)


class InfoRequestTest(SandboxTest):
    """--help, -h and --version alone answer and open nothing."""

    CASES = [
        ("Haulport", ["--help"], [
            "Haulport opens FTP URLs:",
            "Usage: Haulport [ftp://[user@]host[:port]] ...\n",
            "Window frame: {config}/Mossgate/Haulport/settings\n",
            "Local dir:    the attribute \"user.haulport:dir\" of "
            "{bin}/Haulport\n",
            "Scripts:      {runtime}/Mossgate_Haulport\n"]),
        ("Ringlane", ["-h"], [
            "Ringlane opens Telnet URLs:",
            "Usage: Ringlane [telnet://[user@]host[:port]] ...\n",
            "Window frame: {config}/Mossgate/Ringlane/settings\n",
            "Scripts:      {runtime}/Mossgate_Ringlane\n"]),
        ("Keyway", ["--help"], [
            "Keyway opens SSH URLs:",
            "Usage: Keyway [ssh://[user@]host[:port]] ...\n",
            "Window frame: {config}/Mossgate/Keyway/settings\n",
            "Scripts:      {runtime}/Mossgate_Keyway\n"]),
        # As the About alert shows it, from the version resource (1.0.0).
        ("Haulport", ["--version"], ["Haulport 1.0\n"]),
        ("Ringlane", ["--version"], ["Ringlane 1.0\n"]),
        ("Keyway", ["--version"], ["Keyway 1.0\n"]),
    ]

    def test_answers_and_opens_nothing(self):
        for program, args, expected in self.CASES:
            with self.subTest(program=program, args=args):
                box = Sandbox()
                self.addCleanup(box.close)
                # A folder that would end any other run with -1.
                os.mkdir(box.script_folder(program), 0o755)
                os.chmod(box.script_folder(program), 0o755)
                result = box.run(box.install(program), *args,
                                 env=box.env(DISPLAY=":99"))
                self.assertEqual(exit_status(result), 0, result.stderr)
                self.assertEqual(result.stderr, b"")
                text = result.stdout.decode()
                names = {"config": box.config, "bin": box.bin,
                         "runtime": box.runtime}
                for part in expected:
                    self.assertIn(part.format(**names), text)
                if args == ["--version"]:
                    self.assertEqual(text, expected[0])
                self.assertEqual(box.terminal_records(0, timeout=0.3), [])
                self.assertEqual(os.listdir(box.config), [])
                self.assertEqual(os.listdir(box.script_folder(program)), [])

    def test_help_without_runtime_folder_makes_no_folder(self):
        tmp = os.path.join(self.box.root, "tmp")
        os.mkdir(tmp)
        for args in (["--help"], ["--version"]):
            with self.subTest(args=args):
                result = self.box.run(self.box.install("Haulport"), *args,
                                      env=self.box.env(XDG_RUNTIME_DIR=None,
                                                       TMPDIR=tmp))
                self.assertEqual(exit_status(result), 0, result.stderr)
                if args == ["--help"]:
                    self.assertIn("Scripts:      %s/.cache/mossgate/tmp/"
                                  "Mossgate_Haulport\n" % self.box.home,
                                  result.stdout.decode())
                self.assertEqual(os.listdir(self.box.home), [])
                self.assertEqual(os.listdir(tmp), [])

    def test_help_of_a_shared_program_names_the_users_own_file(self):
        box = Sandbox("nobody" if os.geteuid() == 0 else None)
        self.addCleanup(box.close)
        program = box.install("Haulport")
        if box.owner is not None:
            os.chown(program, 0, 0)
        os.chmod(program, 0o555)
        result = box.run(program, "--help")
        self.assertEqual(exit_status(result), 0, result.stderr)
        self.assertIn("Local dir:    %s/Mossgate/Haulport/local-dir\n"
                      "              (default: the attribute "
                      "\"user.haulport:dir\" of %s)\n" % (box.config, program),
                      result.stdout.decode())

    def test_other_arguments_keep_their_meaning(self):
        # Each is an URL like any other: these are refused as such, since
        # a host that begins with "-" would pass for an option.
        for args in (["--help", "--help"], ["--version", "ftp://h"],
                     ["ftp://h", "-h"], ["--HELP"], ["-help"], ["--help=x"]):
            with self.subTest(args=args):
                box = Sandbox()
                self.addCleanup(box.close)
                result = box.run(box.install("Haulport"), *args)
                self.assertEqual(exit_status(result), 1)
                self.assertEqual(result.stdout, b"")
                urls = [a for a in args if a.startswith("ftp://")]
                refusals = result.stderr.decode().splitlines()
                self.assertEqual([r.split('"')[1] for r in refusals],
                                 [a for a in args if a not in urls])
                self.assertEqual(len(box.terminal_records(
                    len(urls), timeout=10 if urls else 0.3)), len(urls))


class TempFolderFailureTest(SandboxTest):
    def test_unusable_folder_ends_with_minus_one(self):
        def plain_file(path):
            open(path, "w").close()
            return "is not a folder; move it away so that a private folder " \
                "can take its place"

        def link_to_folder(path):
            os.mkdir(path + ".real", 0o700)
            os.symlink(path + ".real", path)
            return "is a link; remove the link so that a private folder " \
                "can take its place"

        def foreign_owner(path):
            if os.geteuid() != 0:
                self.skipTest("needs root to give a folder to another user")
            os.mkdir(path, 0o700)
            os.chown(path, 12345, 12345)
            return "belongs to another user (uid 12345); it must be yours: " \
                "have it removed and start again"

        def with_mode(mode):
            def prepare(path):
                os.mkdir(path)
                os.chmod(path, mode)
                return "is open to other users (mode %03o); make it " \
                    "private: chmod 700 %s" % (mode, path)
            prepare.__name__ = "mode_%03o" % mode
            return prepare

        for prepare in (plain_file, link_to_folder, foreign_owner,
                        with_mode(0o770), with_mode(0o750), with_mode(0o701),
                        with_mode(0o704), with_mode(0o755)):
            with self.subTest(case=prepare.__name__):
                box = Sandbox()
                self.addCleanup(box.close)
                folder = box.script_folder("Haulport")
                reason = prepare(folder)
                result = box.run(box.install("Haulport"), "ftp://h")
                self.assertEqual(exit_status(result), -1)
                self.assertEqual(result.stderr.decode(),
                                 "Haulport: the script folder %s %s\n"
                                 % (folder, reason))
                self.assertEqual(box.terminal_records(0, timeout=0.3), [])
                self.assertFalse(os.path.exists(box.settings_file("Haulport")))
                # The other program has a folder of its own.
                result = box.run(box.install("Ringlane"), "telnet://h")
                self.assertEqual(exit_status(result), 0)

    def test_no_private_temporary_folder(self):
        # Without a runtime folder the scripts live in the user's own cache
        # folder; one that is there but not private is refused.
        refused = os.path.join(self.box.home, ".cache", "mossgate", "tmp")
        os.makedirs(refused, 0o755)
        os.chmod(refused, 0o755)
        result = self.box.run(self.box.install("Haulport"), "ftp://h",
                              env=self.box.env(XDG_RUNTIME_DIR=None))
        self.assertEqual(exit_status(result), -1)
        self.assertEqual(result.stderr.decode(),
                         "Haulport: no folder for launch scripts: %s is not a "
                         "private folder of yours; it must be your own "
                         "folder, not a link, closed to others (chmod 700 "
                         "%s)\n" % (refused, refused))
        self.assertEqual(os.listdir(refused), [])

    def test_folder_in_tmp_made_by_another_user_is_not_in_the_way(self):
        """The folder that scripts once had under /tmp, made first by
        someone else, no longer ends every run: without a runtime folder
        they go to the cache folder, made private on the way."""
        tmp = os.path.join(self.box.root, "tmp")
        os.mkdir(tmp)
        planted = os.path.join(tmp, "mossgate-%d" % os.getuid())
        os.mkdir(planted, 0o700)
        if os.geteuid() == 0:
            os.chown(planted, 12345, 12345)
        cache = os.path.join(self.box.root, "cache")
        for env in ({"TMPDIR": tmp}, {"TMPDIR": tmp, "XDG_CACHE_HOME": cache}):
            with self.subTest(env=env):
                result = self.box.run(self.box.install("Haulport"), "ftp://h",
                                      env=self.box.env(XDG_RUNTIME_DIR=None,
                                                       **env))
                self.assertEqual(exit_status(result), 0, result.stderr)
                base = env.get("XDG_CACHE_HOME",
                               os.path.join(self.box.home, ".cache"))
                folder = os.path.join(base, "mossgate", "tmp")
                for made in (folder, os.path.join(folder, "Mossgate_Haulport")):
                    info = os.lstat(made)
                    self.assertEqual((info.st_uid, info.st_mode & 0o7777),
                                     (os.geteuid(), 0o700))
                [args] = self.box.terminal_records(1)
                self.assertEqual(args[2], os.path.join(
                    folder, "Mossgate_Haulport", "1"))
                for leaf in os.listdir(self.box.records):
                    os.remove(os.path.join(self.box.records, leaf))

    def test_created_private_in_one_step(self):
        """Even with a umask of 0 the folder is made 0700 and each script
        0600, never with wider rights first: nobody else may read, add to
        or swap a script."""
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        # The leak checker cannot run under a tracer.
        trace = os.path.join(self.box.records, "trace")
        program = self.box.install("Haulport")
        mask = os.umask(0)
        try:
            result = subprocess.run(
                # One file a process: no call is cut by another's.
                ["strace", "-ff", "-qq", "-o", trace, "-e",
                 "trace=mkdir,mkdirat,open,openat,creat,chmod,fchmod,"
                 "fchmodat", program, "ftp://a", "ftp://b"],
                env=self.box.env(ASAN_OPTIONS=os.environ.get(
                    "ASAN_OPTIONS", "") + ":detect_leaks=0"),
                cwd=self.box.home, capture_output=True, timeout=60)
        finally:
            os.umask(mask)
        self.assertEqual(exit_status(result), 0, result.stderr)
        folder = self.box.script_folder("Haulport")
        self.assertEqual(stat.S_IMODE(os.lstat(folder).st_mode), 0o700)
        for name in ("1", "2"):
            mode = os.lstat(os.path.join(folder, name)).st_mode
            self.assertEqual(stat.S_IMODE(mode), 0o600)

        calls = []
        for path in glob.glob(trace + ".*"):
            with open(path) as f:
                calls += f.read().split("\n")
        made = [c for c in calls if "mkdir" in c and "Mossgate_Haulport" in c]
        self.assertEqual(len(made), 1, calls)
        # A call that another thread interrupts ends "<unfinished ...>".
        self.assertRegex(made[0], r", 0700( <unfinished \.\.\.>|\))")
        self.assertEqual([c for c in calls if "chmod" in c], [])
        scripts = [c for c in calls
                   if re.search(r'open(at)?\(.*"(%s/)?[12]", .*O_CREAT'
                                % re.escape(folder), c)]
        self.assertEqual(len(scripts), 2, calls)
        for call in scripts:
            self.assertIn("O_EXCL", call)
            self.assertRegex(call, r", 0600( <unfinished \.\.\.>|\))")


class UnprivilegedFailureTest(SandboxTest):
    """Failures that root would not see: run as an ordinary user, which
    root does as nobody."""
    owner = "nobody" if os.geteuid() == 0 else None

    def test_unwritable_script_folder(self):
        folder = self.box.script_folder("Haulport")
        os.mkdir(folder, 0o500)
        os.chown(folder, *self._ids())
        program = self.box.install("Haulport")
        result = self.box.run(program, "ftp://a", "ftp://b")
        self.assertEqual(exit_status(result), -1)
        self.assertEqual(result.stderr.decode(),
                         "Haulport: cannot create a launch script in %s: "
                         "Permission denied; give yourself write access: "
                         "chmod 700 %s\n" % (folder, folder))
        self.assertEqual(self.box.terminal_records(0, timeout=0.3), [])
        self.assertFalse(os.path.exists(self.box.settings_file("Haulport")))

    def _ids(self):
        if self.owner is None:
            return os.getuid(), os.getgid()
        import pwd
        entry = pwd.getpwnam(self.owner)
        return entry.pw_uid, entry.pw_gid


class FullDiskTest(SandboxTest):
    """Scripts on a volume that fills up: a small tmpfs of the test's own
    holds the script folder."""

    def setUp(self):
        super().setUp()
        if os.geteuid() != 0:
            self.skipTest("mounting a small tmpfs needs root")
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o",
                                  "size=16k,mode=0700", "tmpfs",
                                  self.box.runtime], capture_output=True)
        if mounted.returncode != 0:
            self.skipTest("cannot mount a tmpfs here: %s"
                          % mounted.stderr.decode().strip())
        self.addCleanup(subprocess.run, ["umount", "-l", self.box.runtime])

    def fill(self, free):
        """Takes all but free bytes of the volume."""
        info = os.statvfs(self.box.runtime)
        size = info.f_bavail * info.f_frsize - free
        with open(os.path.join(self.box.runtime, "filler"), "wb") as f:
            f.write(b"x" * size)

    def test_script_not_written_whole_is_removed_and_not_launched(self):
        program = self.box.install("Haulport")
        self.assertEqual(exit_status(self.box.run(program, "ftp://first")), 0)
        folder = self.box.script_folder("Haulport")
        # Room for one more small script, not for two.
        self.fill(4096)
        result = self.box.run(program, "ftp://second", "ftp://third",
                              "ftp://fourth")
        self.assertEqual(exit_status(result), -1)
        script = os.path.join(folder, "3")
        self.assertEqual(result.stderr.decode(),
                         "Haulport: cannot write the launch script %s in "
                         "full: No space left on device; it was removed; "
                         "free some space there\n" % script)
        self.assertEqual(sorted(os.listdir(folder)), ["1", "2"])
        records = self.box.terminal_records(2)
        self.assertEqual(sorted(r[2] for r in records),
                         [os.path.join(folder, n) for n in ("1", "2")])
        time.sleep(0.3)
        self.assertEqual(len(self.box.terminal_records(0)), 2)
        with open(os.path.join(folder, "2")) as f:
            self.assertIn("'second'", f.read())


class FrameFileTest(SandboxTest):
    CASES = [
        # name, the file before the run, the frame after it; None: the
        # default frame, the same for each. A frame no window can be laid
        # out with counts as none.
        ("missing", None, None),
        ("stored", (10, 20, 500, 180), (10, 20, 500, 180)),
        ("empty", b"", None),
        ("garbage", b"not a message at all", None),
        ("nan", (float("nan"), 0, 1, 1), None),
        ("huge", (-1e30, 1e30, 3e38, -3e38), None),
    ]

    def prepare(self, box, content):
        settings = box.settings_file("Haulport")
        if isinstance(content, tuple):
            write_frame(settings, *content)
        elif content is not None:
            os.makedirs(os.path.dirname(settings))
            with open(settings, "wb") as f:
                f.write(content)
        return settings

    def test_argument_run_makes_no_window_and_leaves_the_frame(self):
        for name, content, _ in self.CASES:
            with self.subTest(case=name):
                box = Sandbox()
                self.addCleanup(box.close)
                settings = self.prepare(box, content)
                before = None
                if os.path.exists(settings):
                    with open(settings, "rb") as f:
                        before = f.read()
                result = box.run(box.install("Haulport"), "ftp://h",
                                 timeout=20)
                self.assertEqual(exit_status(result), 0, result.stderr)
                if before is None:
                    self.assertEqual(os.listdir(box.config), [])
                else:
                    with open(settings, "rb") as f:
                        self.assertEqual(f.read(), before)

    @unittest.skipUnless(HAVE_SESSION_DISPLAY, "needs the session's Xvfb")
    def test_window_run_rewrites_what_it_read(self):
        defaults = []
        for name, content, expected in self.CASES:
            with self.subTest(case=name):
                box = Sandbox()
                self.addCleanup(box.close)
                settings = self.prepare(box, content)
                self.assertEqual(show_and_quit(self, box,
                                               box.install("Haulport")), 0)
                frame = read_frame(settings)
                self.assertIsNotNone(frame)
                if expected is None:
                    defaults.append(frame)
                else:
                    self.assertEqual(frame,
                                     tuple(float(v) for v in expected))
        self.assertEqual(len(set(defaults)), 1, defaults)
        self.assertEqual(defaults[0][:3], (300, 200, 636))

    def test_settings_folder_blocked_by_a_file(self):
        open(os.path.join(self.box.config, "Mossgate"), "w").close()
        result = self.box.run(self.box.install("Ringlane"), "telnet://h")
        self.assertEqual(exit_status(result), 0)
        self.assertTrue(os.path.isfile(os.path.join(self.box.config,
                                                    "Mossgate")))

    @unittest.skipUnless(HAVE_SESSION_DISPLAY, "needs the session's Xvfb")
    def test_concurrent_saves_leave_a_valid_file(self):
        from xdesktop import Desktop
        desktop = Desktop()
        self.addCleanup(desktop.close)
        program = self.box.install("Ringlane")
        settings = self.box.settings_file("Ringlane")
        env = self.box.env(DISPLAY=os.environ["DISPLAY"],
                           MOSSGATE_DISPLAY_MODULE=MODULE)
        for _ in range(3):
            processes = [subprocess.Popen([program], env=env,
                                          stdin=subprocess.DEVNULL)
                         for _ in range(12)]
            desktop.wait_window("Ringlane", count=12)
            for p in processes:
                p.send_signal(signal.SIGTERM)
            for p in processes:
                self.assertEqual(p.wait(30), 0)
            self.assertIsNotNone(read_frame(settings))
        leftovers = [n for n in os.listdir(os.path.dirname(settings))
                     if n != "settings"]
        self.assertEqual(leftovers, [])


class LocalDirTest(SandboxTest):
    # What is stored, and what the script's cd gets; None for a value
    # longer than a folder name can be, which is not used, not even its
    # first bytes, and is named on standard error.
    CASES = [
        (b"abc\0", "abc"),
        (b"abc", "abc"),
        (b"ab\0cd\0", "ab"),
        (b"x" * 4095 + b"\0", "x" * 4095),
        (b"x" * 4095, "x" * 4095),
        (b"x" * 4096, None),
        (b"x" * 5000 + b"\0", None),
        (b"\0", ""),
    ]
    TOO_LONG = (b"Haulport: the Local dir kept on %s is longer than a folder "
                b"name can be (more than 4095 bytes), so it is not used; "
                b"enter the folder again in the settings window\n")

    def test_read_and_left_as_it_is(self):
        # A run that changes nothing writes nothing back.
        for stored, local_dir in self.CASES:
            with self.subTest(stored=stored[:12], size=len(stored)):
                # Values past 4000 bytes need a file system that holds
                # them, such as tmpfs; ext4 does not.
                base = "/dev/shm" if len(stored) > 4000 else None
                if base is not None and not os.path.isdir(base):
                    continue
                box = Sandbox(base=base)
                self.addCleanup(box.close)
                program = box.install("Haulport")
                os.setxattr(program, "user.haulport:dir", stored)
                result = box.run(program, "ftp://h")
                self.assertEqual(exit_status(result), 0, result.stderr)
                with open(os.path.join(box.script_folder("Haulport"), "1")) as f:
                    self.assertEqual(f.read().split("\n")[1],
                                     "cd " + (local_dir or ""))
                self.assertEqual(os.getxattr(program, "user.haulport:dir"),
                                 stored)
                self.assertEqual(result.stderr, b"" if local_dir is not None
                                 else self.TOO_LONG % program.encode())


class ResourcesTest(unittest.TestCase):
    def test_resources_survive_copy_and_strip(self):
        box = Sandbox()
        self.addCleanup(box.close)
        for program, signature, url_type in [
                ("Haulport", "application/x-vnd.mossgate-haulport",
                 "application/x-vnd.Be.URL.ftp"),
                ("Ringlane", "application/x-vnd.mossgate-ringlane",
                 "application/x-vnd.Be.URL.telnet"),
                ("Keyway", "application/x-vnd.mossgate-keyway",
                 "application/x-vnd.Be.URL.ssh")]:
            copy = box.install(program)
            subprocess.run(["strip", copy], check=True)
            listing = subprocess.run([tool_path("rsrc"), "list", copy],
                                     capture_output=True, text=True)
            with self.subTest(program=program):
                self.assertEqual(listing.returncode, 0, listing.stderr)
                text = listing.stdout
                for expected in ("BEOS:TYPE", "BEOS:APP_SIG", signature,
                                 "BEOS:FILE_TYPES", url_type,
                                 "BEOS:APP_VERSION", "BEOS:APP_FLAGS",
                                 "application/x-vnd.Be-elfexecutable"):
                    self.assertIn(expected, text)
                result = box.run(copy, "x")
                self.assertEqual(exit_status(result), 0)


class RefusalTest(SandboxTest):
    """An URL whose words a client would read as more than a place to
    connect to gets no script and no window, but a line on standard error;
    the other arguments are handled, and the run ends with status 1."""

    OPTION = 'a host or port that begins with "-" would be read as an option'
    COMMAND = "the client would read the host or port as a command of its own"
    ZONE = ("the client would take an address with a zone for a file to "
            "download")
    LOGIN = ("the client would take a user name before an IPv6 address for "
             "a file to download")
    LOGIN_AT = ('the client splits user@host at the first "@", so a user '
                "name that holds one cannot be passed to it")
    OTHER = "%s opens %s URLs only; open this one with a program for its own scheme"
    CASES = [
        # program, url, the url as the message shows it, reason
        ("Haulport", "ftp://-a:21", "ftp://-a:21", OPTION),
        ("Haulport", "ftp://[fe80::1%lo]", "ftp://[fe80::1%lo]", ZONE),
        ("Haulport", "ftp://guest@[::1]:21", "ftp://guest@[::1]:21", LOGIN),
        ("Haulport", 'ftp://h:-"\\', "ftp://h:-\\x22\\x5c", OPTION),
        ("Ringlane", "telnet://-l:root", "telnet://-l:root", OPTION),
        ("Ringlane", "telnet://help", "telnet://help", COMMAND),
        ("Ringlane", "telnet://h:-1\n2", "telnet://h:-1\\x0a2", OPTION),
        # C1 controls (CSI, NEL) as UTF-8 and as single bytes, and what is
        # no UTF-8 at all, are escaped; other characters stay.
        ("Haulport", "ftp://-\u009b2J\u0085\u00e9\u00a0",
         "ftp://-\\xc2\\x9b2J\\xc2\\x85\u00e9\u00a0", OPTION),
        ("Haulport", b"ftp://-\x9b2J\xff\xc0\xaf\xed\xa0\x80",
         "ftp://-\\x9b2J\\xff\\xc0\\xaf\\xed\\xa0\\x80", OPTION),
        ("Haulport", "ftp://a@b@h", "ftp://a@b@h", LOGIN_AT),
        ("Haulport", "http://example.com/x", "http://example.com/x",
         OTHER % ("Haulport", "ftp://")),
        ("Haulport", "SFTP://h", "SFTP://h", OTHER % ("Haulport", "ftp://")),
        ("Ringlane", "ssh://h", "ssh://h", OTHER % ("Ringlane", "telnet://")),
        ("Keyway", "ssh://u@h:22:rm", "ssh://u@h:22:rm",
         "the URL holds more than a host and a port, and the client would "
         "run the rest as a command on the host"),
        ("Keyway", "ssh://$(id)\x1b@h", "ssh://$(id)\\x1b@h",
         "the client may hand the user name to commands of its config, so "
         'it may hold only letters, digits, ".", "_", "+" and "-"'),
        ("Keyway", "ssh://h:ssh", "ssh://h:ssh",
         "the port must be a number from 1 to 65535"),
        ("Keyway", "ftp://h", "ftp://h", OTHER % ("Keyway", "ssh://")),
    ]

    def test_refused_url_between_two_others(self):
        for program, url, shown, reason in self.CASES:
            with self.subTest(url=url):
                box = Sandbox()
                self.addCleanup(box.close)
                path = box.install(program)
                os.setxattr(path, "user.haulport:dir", b"abc")
                scheme = SCHEMES[program]
                result = box.run(path, scheme + "a", url, scheme + "b")
                self.assertEqual(exit_status(result), 1, result.stderr)
                self.assertEqual(result.stderr.decode(),
                                 '%s: refused "%s": %s\n'
                                 % (program, shown, reason))
                self.assertEqual(len(box.terminal_records(2)), 2)
                folder = box.script_folder(program)
                self.assertEqual(sorted(os.listdir(folder)), ["1", "2"])
                for name, host in (("1", "a"), ("2", "b")):
                    with open(os.path.join(folder, name)) as f:
                        self.assertIn(" -- '%s'\n" % host, f.read())
                # An argument run writes no frame, nor any value that it
                # did not change.
                self.assertFalse(os.path.exists(box.settings_file(program)))
                if program == "Haulport":
                    self.assertEqual(os.getxattr(path, "user.haulport:dir"),
                                     b"abc")


class ClientArgumentsTest(SandboxTest):
    """The scripts run by the real shell, with a client that records the
    arguments it was handed."""

    CASES = [
        ("Haulport", "ftp://x;touch${IFS}pwned`touch${IFS}pwned`$(id):21",
         ["--", "x;touch${IFS}pwned`touch${IFS}pwned`$(id)", "21"]),
        ("Haulport", "ftp://a b;c", ["--", "a", "b;c"]),
        ("Haulport", "ftp://a'b\"c\nd\te:1", ["--", "a'b\"c\nd\te", "1"]),
        ("Haulport", "ftp://-n@h:21", ["--", "-n@h", "21"]),
        ("Ringlane", "telnet://-x@h:23", ["-l", "-x", "--", "h", "23"]),
        ("Ringlane", "telnet://guest:pw@h", ["-l", "guest", "--", "h"]),
        ("Keyway", "ssh://guest:pw@h:2222/x", ["-l", "guest", "-p", "2222",
                                              "--", "h"]),
        ("Keyway", "ssh://[::1]", ["--", "::1"]),
    ]

    def test_client_receives_the_words(self):
        for program, url, expected in self.CASES:
            with self.subTest(url=url):
                box = Sandbox()
                self.addCleanup(box.close)
                received, _ = self.run_client(box, box.install(program), url)
                self.assertEqual(received, expected)
                self.assertFalse(os.path.exists(os.path.join(box.home,
                                                             "pwned")))

    # local dir, with {home} for the home folder and {start} for the folder
    # the terminal starts in; the folder the client must start in; the
    # script's cd line when it is given exactly.
    FOLDER_CASES = [
        ("{home}/plain", "{home}/plain", "cd {home}/plain"),
        ("~/x", "{home}/x", "cd ~/x"),
        ("~", "{home}", "cd ~"),
        ("", "{home}", "cd "),
        ("{home}/my downloads", "{home}/my downloads", None),
        ("~/my  two blanks", "{home}/my  two blanks", None),
        ("{home}/it's \"here\"", "{home}/it's \"here\"", None),
        ("{home}/$HOME;touch pwned`touch pwned`", "{home}/$HOME;touch pwned`touch pwned`", None),
        ("-P", "{start}/-P", None),
        ("-", "{start}/-", None),
        ("~/-x y", "{home}/-x y", None),
        ("{home}/*", "{home}/*", None),
    ]

    def test_client_starts_in_the_local_dir(self):
        for local_dir, folder, cd_line in self.FOLDER_CASES:
            with self.subTest(local_dir=local_dir):
                box = Sandbox()
                self.addCleanup(box.close)
                start = os.path.join(box.root, "start")
                os.mkdir(start)
                names = {"home": box.home, "start": start}
                folder = folder.format(**names)
                os.makedirs(folder, exist_ok=True)
                # A decoy where a split or expanded name would lead.
                os.makedirs(os.path.join(box.home, "my"), exist_ok=True)
                program = box.install("Haulport")
                os.setxattr(program, "user.haulport:dir",
                            local_dir.format(**names).encode() + b"\0")
                _, cwd = self.run_client(box, program, "ftp://h", cwd=start)
                self.assertEqual(cwd, folder)
                if cd_line is not None:
                    script = os.path.join(box.script_folder("Haulport"), "1")
                    with open(script) as f:
                        self.assertEqual(f.read().split("\n")[1],
                                         cd_line.format(**names))
                self.assertFalse(os.path.exists(os.path.join(folder,
                                                             "pwned")))

    def run_client(self, box, program, url, cwd=None):
        """Runs the script that url gives with a client that records its
        arguments and the folder it started in."""
        client = CLIENTS[os.path.basename(program)]
        fake = os.path.join(box.bin, client)
        with open(fake, "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\0' \"$@\" > %s/argv\n"
                    "pwd > %s/cwd\n" % (box.records, box.records))
        os.chmod(fake, 0o755)
        result = box.run(program, url)
        self.assertEqual(exit_status(result), 0, result.stderr)
        script = os.path.join(box.script_folder(os.path.basename(program)),
                              "1")
        env = box.env(PATH=box.bin + ":/usr/bin:/bin")
        subprocess.run(["/bin/bash", script], env=env, cwd=cwd or box.home,
                       input=b"\n", timeout=10, capture_output=True)
        with open(os.path.join(box.records, "argv"), "rb") as f:
            received = f.read().decode().split("\0")[:-1]
        with open(os.path.join(box.records, "cwd")) as f:
            started_in = f.read()[:-1]
        return received, started_in


if __name__ == "__main__":
    unittest.main()
