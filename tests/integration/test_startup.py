"""What an URL run avoids: the work that README's "What an URL run avoids,
and why" lists, watched with strace on the programs as a user builds them
(optimised, libraries linked in, no sanitizers, whose runtime maps
libraries of its own)."""

import os
import re
import shutil
import subprocess
import unittest

from harness import BUILD_DIR, SandboxTest, exit_status

RELEASE_DIR = os.environ.get("MOSSGATE_RELEASE_DIR", BUILD_DIR)

# What the section lists, each with the names it shows up as in a trace
# of the program's own process (the shell that system() starts is not
# followed).
AVOIDED = [
    ("the maths library, loaded on first use", r"/libm\.so"),
    ("the shared C++ runtime and libraries, linked in",
     r"/lib(stdc\+\+|gcc_s|freetype|png16|z|brotli\w*)\.so"),
    ("the display module and Xlib",
     r"libmossgate-x11\.so|/libX11|/libxcb|/libXau"),
    ("fontconfig and font files",
     r"/libfontconfig|/etc/fonts|fontconfig|\.(ttf|otf|pcf)\b"),
    ("the font cache", r"mossgate/plain-font"),
    ("the window's settings and icons",
     r"Mossgate/(Haulport|Ringlane|Keyway)/settings|"
     r"Mossgate/(Haulport|Ringlane|Keyway)\"|"
     r"/icons/"),
    ("the X server", r"\.X11-unix|\.Xauthority|^(socket|connect)\("),
    ("its arguments read back from /proc", r"/proc/self/cmdline"),
    ("a thread of its own", r"^clone3?\(.*CLONE_THREAD"),
]


def traced_run(box, program, *args, **env):
    """The run's own system calls, one per line, and its exit status."""
    log = os.path.join(box.root, "trace")
    # Every thread's: the display is opened in one of its own. Each line
    # then starts with the thread's id.
    command = ["strace", "-f", "-qq", "-o", log, program, *args]
    result = subprocess.run(command, env=box.env(**env), cwd=box.home,
                            stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=30)
    with open(log, errors="replace") as f:
        return [re.sub(r"^\d+ +", "", line)
                for line in f.read().splitlines()], result


@unittest.skipIf(shutil.which("strace") is None, "strace is not installed")
class UrlRunAvoidsTest(SandboxTest):
    CASES = [
        # program, URL, environment: as a desktop starts it, with a
        # display named, and as a shell over ssh does, with a launcher.
        ("Haulport", "ftp://guest@host:2121/pub", {"DISPLAY": ":99"}),
        ("Haulport", "ftp://host", {"WAYLAND_DISPLAY": "wayland-0"}),
        ("Ringlane", "telnet://host:23", {"DISPLAY": ":99"}),
        ("Ringlane", "telnet://-refused", {}),
        ("Keyway", "ssh://guest@host:2222", {"DISPLAY": ":99"}),
    ]

    def test_url_run_does_none_of_the_avoided_work(self):
        for program, url, env in self.CASES:
            with self.subTest(program=program, url=url, env=env):
                path = os.path.join(self.box.bin, program)
                shutil.copy2(os.path.join(RELEASE_DIR, program), path)
                calls, result = traced_run(self.box, path, url, **env)
                refused = "-refused" in url
                self.assertEqual(exit_status(result), 1 if refused else 0,
                                 result.stderr)
                # The trace is the run's: it reached its script or its
                # refusal.
                self.assertTrue(any(
                    ("Mossgate_%s" % program) in call for call in calls)
                    or refused, calls[-20:])
                for what, pattern in AVOIDED:
                    found = [c for c in calls if re.search(pattern, c)]
                    self.assertEqual(found, [], what)

    def test_a_window_run_shows_what_is_avoided(self):
        """The trace and the patterns find what they look for: a run
        without an URL loads the display module and Xlib and calls the X
        server (here a display with no server, so it ends at once)."""
        path = os.path.join(self.box.bin, "Haulport")
        shutil.copy2(os.path.join(RELEASE_DIR, "Haulport"), path)
        module = os.path.join(RELEASE_DIR, "libmossgate-x11.so")
        calls, result = traced_run(self.box, path, DISPLAY=":98",
                                   MOSSGATE_DISPLAY_MODULE=module)
        self.assertEqual(exit_status(result), 1, result.stderr)
        patterns = dict(AVOIDED)
        for what in ("the display module and Xlib", "the X server"):
            self.assertTrue(any(re.search(patterns[what], c) for c in calls),
                            what)


if __name__ == "__main__":
    unittest.main()
