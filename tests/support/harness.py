"""Runs the built programs the way a desktop would, in isolated folders."""

import glob
import os
import pwd
import shutil
import signal
import socket
import stat
import subprocess
import tempfile
import threading
import time
import unittest

BUILD_DIR = os.environ.get("MOSSGATE_BUILD_DIR", os.path.join(
    os.path.dirname(__file__), "..", "..", "build"))
SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SUPPORT_DIR = os.path.join(SOURCE_DIR, "tests", "support")
RECORD_TERMINAL = os.path.join(SUPPORT_DIR, "record-terminal")
RECORD_ALERT = os.path.join(SUPPORT_DIR, "record-alert")
TRUST_CASES = os.path.join(SUPPORT_DIR, "trust-cases")
TRUST_LAYOUT = os.path.join(SUPPORT_DIR, "trust-layout")
UNPRIVILEGED = "nobody"
MODULE = os.path.join(BUILD_DIR, "libmossgate-x11.so")
# The test session's X server, which nothing else types into.
HAVE_SESSION_DISPLAY = bool(os.environ.get("DISPLAY")) \
    and os.path.exists(MODULE)


def _record_skip(result, test, reason):
    """Every skip also goes to the session's list, which `./build.sh test`
    prints after the run: a case that could not run here says so and why
    where it is seen, not only under ctest -V."""
    skipped = os.environ.get("MOSSGATE_SKIP_LIST")
    if skipped:
        with open(skipped, "a") as f:
            f.write("%s: %s\n" % (test.id(), " ".join(str(reason).split())))
    return _add_skip(result, test, reason)


_add_skip = unittest.TestResult.addSkip
unittest.TestResult.addSkip = _record_skip


def program_path(name):
    return os.path.join(BUILD_DIR, name)


def tool_path(name):
    for candidate in (os.path.join(BUILD_DIR, name),
                      os.path.join(BUILD_DIR, "tests", name),
                      os.path.join(BUILD_DIR, "tools", name)):
        if os.path.exists(candidate):
            return candidate
    raise FileNotFoundError(name)


def trust_cases():
    """The cases of trust-cases, the table of the trust rule, as dicts."""
    keys = ("name", "who", "layout", "checked", "answer")
    with open(TRUST_CASES) as f:
        return [dict(zip(keys, line.rstrip("\n").split(" | ")))
                for line in f if line.strip() and not line.startswith("#")]


def is_private(path):
    """Whether path passes the trust rule (kits/storage/private/
    CompanionFinder.h), as far as the tests need to know: the places the
    programs take their companions from."""
    real = os.path.realpath(path)
    parts = real.split("/")
    for end in range(1, len(parts) + 1):
        info = os.lstat("/".join(parts[:end]) or "/")
        if info.st_uid not in (0, os.geteuid()):
            return False
        sticky = (stat.S_ISDIR(info.st_mode) and info.st_uid == 0
                  and info.st_mode & 0o1000)
        if info.st_mode & 0o022 and not sticky:
            return False
    return True


def sanitizer_options():
    """The sanitizers' settings of the test run, for a program started
    with an environment of its own."""
    return {name: os.environ[name]
            for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")
            if name in os.environ}


def wait_for(predicate, timeout=10.0, interval=0.02):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    return predicate()


def reachable_by_others(path):
    """Whether a user who owns none of path's folders may enter them all."""
    real = os.path.realpath(path)
    parts = real.split("/")
    return all(os.stat("/".join(parts[:end]) or "/").st_mode & 0o001
               for end in range(1, len(parts) + 1))


class Sandbox:
    """Private XDG folders, a copy of the programs and a terminal recorder.

    With an owner, the folders are that user's and what the user runs
    from the tree (the recorders, the display module) is staged in the
    sandbox first: the tree itself may lie in a folder only its owner can
    enter, such as /root. Where the sandbox cannot be reached either, the
    test is skipped and says why."""

    def __init__(self, owner=None, base=None):
        self.root = tempfile.mkdtemp(prefix="mossgate-test-", dir=base)
        os.chmod(self.root, 0o755)
        if owner is not None and not reachable_by_others(self.root):
            self.close()
            raise unittest.SkipTest(
                "%s cannot enter %s, where the test would stage what it "
                "runs; set TMPDIR to a folder others may enter"
                % (owner, os.path.dirname(self.root)))
        self.config = self._folder("config")
        self.runtime = self._folder("runtime", 0o700)
        self.records = self._folder("records", 0o777)
        self.home = self._folder("home")
        self.bin = self._folder("bin")
        self.owner = owner
        self.record_terminal = self.reachable(RECORD_TERMINAL)
        self.record_alert = self.reachable(RECORD_ALERT)
        if owner is not None:
            entry = pwd.getpwnam(owner)
            for folder in (self.config, self.runtime, self.home, self.bin):
                os.chown(folder, entry.pw_uid, entry.pw_gid)

    def reachable(self, path):
        """path, or for a sandbox of another user a copy in the sandbox's
        own support folder, which that user may read and run."""
        if self.owner is None:
            return path
        support = os.path.join(self.root, "support")
        if not os.path.isdir(support):
            self._folder("support")
        copy = os.path.join(support, os.path.basename(path))
        shutil.copy2(path, copy)
        return copy

    def _folder(self, name, mode=0o755):
        path = os.path.join(self.root, name)
        os.mkdir(path)
        os.chmod(path, mode)
        return path

    def install(self, program, leaf=None):
        """A copy of a built program in the sandbox; returns its path."""
        target = os.path.join(self.bin, leaf or program)
        shutil.copy2(program_path(program), target)
        if self.owner is not None:
            entry = pwd.getpwnam(self.owner)
            os.chown(target, entry.pw_uid, entry.pw_gid)
        return target

    def install_icons(self):
        """The built icons beside the sandbox's programs, as installed (the
        menu bar's height depends on them), unless they are there."""
        icons = os.path.join(self.root, "share", "icons")
        built = os.path.join(BUILD_DIR, "share", "icons")
        if os.path.isdir(built) and not os.path.isdir(icons):
            shutil.copytree(built, icons)

    def env(self, **extra):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_RUNTIME_DIR": self.runtime,
            "MOSSGATE_TERMINAL": self.record_terminal,
            "MOSSGATE_ALERT": self.record_alert,
            "RECORD_DIR": self.records,
            "LANG": "C.UTF-8",
        }
        env.update(sanitizer_options())
        env.update({k: v for k, v in extra.items() if v is not None})
        for k, v in extra.items():
            if v is None:
                env.pop(k, None)
        return env

    def command(self, executable, *args):
        """The command that runs executable as the sandbox's owner."""
        command = [executable, *args]
        if self.owner is not None:
            entry = pwd.getpwnam(self.owner)
            command = ["setpriv", "--reuid", str(entry.pw_uid), "--regid",
                       str(entry.pw_gid), "--clear-groups", "--"] + command
        return command

    def run(self, executable, *args, env=None, timeout=30):
        command = self.command(executable, *args)
        # Files, not pipes: the terminal that a run starts in the
        # background keeps its standard output open after the run ends.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run(command, env=env or self.env(),
                                    stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=err, timeout=timeout, cwd=self.home)
            out.seek(0)
            err.seek(0)
            result.stdout = out.read()
            result.stderr = err.read()
        return result

    def script_folder(self, program):
        return os.path.join(self.runtime, "Mossgate_" + program)

    def settings_file(self, program):
        return os.path.join(self.config, "Mossgate", program, "settings")

    def terminal_records(self, count, timeout=10.0):
        """The argument lists handed to the terminal, once count arrived."""
        return self._records("terminal.*.args", count, timeout)

    def alert_records(self, count, timeout=10.0):
        """The argument lists handed to the dialog tool (record-alert with
        ALERT_RECORD_DIR=self.records), once count arrived."""
        return self._records("alert.*.args", count, timeout)

    def _records(self, pattern, count, timeout):
        def ready():
            found = glob.glob(os.path.join(self.records, pattern))
            return found if len(found) >= count else None
        found = wait_for(ready, timeout) or []
        records = []
        for path in found:
            with open(path, "rb") as f:
                records.append([a.decode("utf-8", "surrogateescape")
                                for a in f.read().split(b"\0")[:-1]])
        return records

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


def start_window(test, box, desktop, path, program=None, stderr=None,
                 preexec_fn=None, find=None, **env):
    """Starts the program at path without arguments on $DISPLAY, as the
    sandbox's owner and with the built display module unless env says
    otherwise, and waits for its window named program (path's leaf by
    default) and focuses it. find(name), when given, looks for the window
    (one a window manager framed, say) in place of the desktop's top-level
    windows: the window, or None while there is none. The process is
    killed if it still runs when the test ends. Returns (process,
    window)."""
    env = box.env(**{"DISPLAY": os.environ["DISPLAY"],
                     "MOSSGATE_DISPLAY_MODULE": box.reachable(MODULE), **env})
    process = subprocess.Popen(box.command(path), env=env, cwd=box.home,
                               stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=stderr,
                               preexec_fn=preexec_fn)
    test.addCleanup(_end, process)
    name = program or os.path.basename(path)
    if find is None:
        window = desktop.wait_window(name)[0]
    else:
        window = wait_for(lambda: find(name), timeout=15)
        if window is None:
            raise AssertionError("no window named %r" % name)
        time.sleep(0.3)
    desktop.focus(window)
    return process, window


def show_and_quit(test, box, path, program=None, **env):
    """Shows the window of the program at path and ends it with SIGTERM,
    which saves as its Quit item does, once it is on the screen: a run that
    saves the frame, now that an argument run makes no window. Returns the
    exit status."""
    from xdesktop import Desktop
    desktop = Desktop()
    try:
        process, _ = start_window(test, box, desktop, path, program, **env)
    finally:
        desktop.close()
    process.send_signal(signal.SIGTERM)
    return process.wait(15)


def _end(process):
    if process.poll() is None:
        process.kill()
        process.wait()


def read_frame(path):
    result = subprocess.run([tool_path("frametool"), "read", path],
                            capture_output=True, text=True)
    if result.returncode != 0:
        return None
    return tuple(float(v) for v in result.stdout.split())


def write_frame(path, *values):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run([tool_path("frametool"), "write", path,
                    *[str(v) for v in values]], check=True)


def exit_status(result):
    """The status as the program passed it to exit(), as a signed byte."""
    code = result.returncode
    return code - 256 if code > 127 else code


class SandboxTest(unittest.TestCase):
    owner = None

    def setUp(self):
        self.box = Sandbox(self.owner)
        self.addCleanup(self.box.close)


class LineServer:
    """A TCP server on a loopback address that records every connection,
    sends a greeting and closes."""

    def __init__(self, greeting, host="127.0.0.1", family=socket.AF_INET,
                 port=0):
        self.greeting = greeting
        self.connections = []
        self.sock = socket.socket(family, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind((host, port))
        self.sock.listen(8)
        self.sock.settimeout(0.2)
        self.host = host
        self.port = self.sock.getsockname()[1]
        self.running = True
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while self.running:
            try:
                conn, peer = self.sock.accept()
            except (socket.timeout, OSError):
                continue
            self.connections.append((peer[0], conn.getsockname()[1]))
            try:
                self._talk(conn)
            except OSError:
                pass
            conn.close()

    def _talk(self, conn):
        conn.sendall(self.greeting)
        time.sleep(0.2)

    def close(self):
        self.running = False
        self.thread.join()
        self.sock.close()
