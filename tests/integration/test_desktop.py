"""The installed programs, reached the way a desktop reaches them: through
their desktop entries and the real xdg-open."""

import configparser
import os
import subprocess
import tempfile
import time
import unittest

from harness import BUILD_DIR, SOURCE_DIR, SandboxTest, is_private, wait_for


class DesktopTest(SandboxTest):
    @classmethod
    def setUpClass(cls):
        # In the build tree: the programs take their companions only from
        # folders no one else can write, which /tmp never is.
        cls.prefix = tempfile.mkdtemp(prefix="mossgate-prefix-",
                                      dir=BUILD_DIR)
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix",
                        cls.prefix], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["rm", "-rf", cls.prefix])

    def installed(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_install_layout(self):
        for name, present in [
                ("bin/Haulport", True), ("bin/Ringlane", True),
                ("bin/Keyway", True),
                ("bin/mossgate-terminal", True), ("bin/mossgate-alert", True),
                ("libexec/mossgate/rsrc", True), ("bin/rsrc", False),
                ("lib/mossgate/libmossgate-x11.so", True),
                ("share/applications/haulport.desktop", True),
                ("share/applications/ringlane.desktop", True),
                ("share/applications/keyway.desktop", True),
                ("share/man/man1/Haulport.1", True),
                ("share/man/man1/Ringlane.1", True),
                ("share/man/man1/Keyway.1", True),
                ("share/man/man1/mossgate-terminal.1", True),
                ("share/icons/hicolor/16x16/apps/"
                 "application-x-vnd.mossgate-haulport.png", True),
                ("share/icons/hicolor/32x32/apps/"
                 "application-x-vnd.mossgate-ringlane.png", True)] + [
                ("share/icons/hicolor/%s/apps/"
                 "application-x-vnd.mossgate-keyway.png" % size, True)
                for size in ("16x16", "32x32", "48x48", "64x64", "128x128",
                             "256x256")]:
            with self.subTest(name=name):
                self.assertEqual(os.path.exists(self.installed(name)),
                                 present)

    def test_man_pages_render_without_warnings(self):
        for page in ("Haulport", "Ringlane", "Keyway", "mossgate-terminal",
                     "mossgate-alert"):
            with self.subTest(page=page):
                result = subprocess.run(
                    ["man", "--warnings", "-l", self.installed(
                        "share", "man", "man1", page + ".1")],
                    capture_output=True, text=True,
                    env={"PATH": "/usr/bin:/bin", "MANWIDTH": "80",
                         "MANPAGER": "cat", "LANG": "C.UTF-8"})
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                self.assertIn(page.upper() + "(1)", result.stdout)
                self.assertRegex(result.stdout, r"NAME\s+%s\s+-\s" % page)
                # mandoc reads the header's date, as packagers' tools do.
                lint = subprocess.run(
                    ["mandoc", "-T", "lint", "-W", "warning",
                     self.installed("share", "man", "man1", page + ".1")],
                    capture_output=True, text=True)
                self.assertEqual((lint.returncode, lint.stdout + lint.stderr),
                                 (0, ""))

    def test_entries_claim_their_schemes(self):
        for entry, program, scheme, keywords in [
                ("haulport", "Haulport", "ftp", "ftp;download;file transfer;"),
                ("ringlane", "Ringlane", "telnet", "telnet;bbs;mud;terminal;"),
                ("keyway", "Keyway", "ssh", "ssh;remote;shell;")]:
            with self.subTest(entry=entry):
                path = self.installed("share", "applications",
                                      entry + ".desktop")
                check = subprocess.run(["desktop-file-validate", path],
                                       capture_output=True, text=True)
                self.assertEqual(check.returncode, 0, check.stdout)
                parser = configparser.ConfigParser(interpolation=None)
                parser.read(path)
                section = parser["Desktop Entry"]
                self.assertEqual(section["MimeType"],
                                 "x-scheme-handler/%s;" % scheme)
                self.assertEqual(section["Keywords"], keywords)
                self.assertEqual(section["Exec"], '%s %%u'
                                 % self.installed("bin", program))

    def opener_env(self, prefix):
        return self.box.env(XDG_DATA_HOME=os.path.join(prefix, "share"),
                            XDG_DATA_DIRS="/nonexistent",
                            MOSSGATE_TERMINAL=None, DISPLAY=":55",
                            TERMINAL=os.path.join(os.path.dirname(__file__),
                                                  "..", "support",
                                                  "record-emulator-args"),
                            XDG_CURRENT_DESKTOP=None, DE=None)

    def register(self, env):
        for entry, scheme in [("haulport", "ftp"), ("ringlane", "telnet"),
                              ("keyway", "ssh")]:
            subprocess.run(["xdg-mime", "default", entry + ".desktop",
                            "x-scheme-handler/" + scheme], env=env,
                           check=True)
            query = subprocess.run(["xdg-mime", "query", "default",
                                    "x-scheme-handler/" + scheme],
                                   env=env, capture_output=True, text=True)
            self.assertEqual(query.stdout.strip(), entry + ".desktop")

    def test_openers_reach_the_installed_handlers(self):
        if not is_private(self.prefix):
            self.skipTest("the build tree lies in a folder others can write")
        env = self.opener_env(self.prefix)
        self.register(env)
        # xdg-open reads the table itself outside the desktops it knows,
        # and hands the URL to gio open on GNOME and Cinnamon.
        for opener, desktop in [(["xdg-open"], None),
                                (["xdg-open"], "LXQt"),
                                (["xdg-open"], "GNOME"),
                                (["gio", "open"], None)]:
            for url, title in [("ftp://127.0.0.1:2121/pub", "Haulport"),
                               ("telnet://127.0.0.1:2323", "Ringlane"),
                               ("ssh://guest@127.0.0.1:2222", "Keyway")]:
                with self.subTest(opener=opener[0], desktop=desktop, url=url):
                    opened = subprocess.run(
                        opener + [url], capture_output=True, text=True,
                        env=dict(env, XDG_CURRENT_DESKTOP=desktop or ""),
                        timeout=30)
                    self.assertEqual(opened.returncode, 0, opened.stderr)
                    record = os.path.join(self.box.records, title + ".args")
                    self.assertTrue(wait_for(lambda: os.path.exists(record)))
                    with open(record) as f:
                        args = f.read().split("\0")[:-1]
                    os.unlink(record)
                    scripts = os.path.join(self.box.runtime,
                                           "Mossgate_" + title)
                    script = os.path.join(scripts, str(len(os.listdir(
                        scripts))))
                    self.assertEqual(args[:3], ["-T", title, "-e"])
                    self.assertEqual(args[-2:], ["/bin/bash", script])

    def test_uninstall_leaves_nothing_that_opens_urls(self):
        prefix = tempfile.mkdtemp(prefix="mossgate-uninstall-")
        self.addCleanup(subprocess.run, ["rm", "-rf", prefix])
        installed = subprocess.run(["cmake", "--install", BUILD_DIR,
                                    "--prefix", prefix], check=True,
                                   capture_output=True, text=True)
        # The list the install wrote for itself: other tests install from
        # the same build folder meanwhile, and its manifest is shared.
        manifest = os.path.join(prefix, "..", os.path.basename(prefix)
                                + ".manifest")
        self.addCleanup(os.unlink, manifest)
        with open(manifest, "w") as f:
            for line in installed.stdout.splitlines():
                for tag in ("-- Installing: ", "-- Up-to-date: "):
                    if line.startswith(tag):
                        f.write(line[len(tag):] + "\n")
        applications = os.path.join(prefix, "share", "applications")
        subprocess.run(["update-desktop-database", applications], check=True)
        env = self.opener_env(prefix)
        self.register(env)
        removed = subprocess.run(
            ["cmake", "-DMANIFEST=" + manifest, "-P",
             os.path.join(SOURCE_DIR, "cmake", "Uninstall.cmake")],
            capture_output=True, text=True)
        self.assertEqual(removed.returncode, 0, removed.stderr)
        left = [os.path.relpath(os.path.join(folder, name), prefix)
                for folder, _, names in os.walk(prefix) for name in names]
        self.assertEqual(left, ["share/applications/mimeinfo.cache"])
        with open(os.path.join(applications, "mimeinfo.cache")) as f:
            cache = f.read()
            self.assertNotIn("haulport", cache)
            self.assertNotIn("keyway", cache)
        for opener in (["xdg-open"], ["gio", "open"]):
            for url in ("ftp://127.0.0.1:2121/", "ssh://127.0.0.1:2222"):
                with self.subTest(opener=opener[0], url=url):
                    subprocess.run(opener + [url], env=env,
                                   capture_output=True, timeout=30)
        time.sleep(1)
        self.assertEqual(os.listdir(self.box.records), [])

if __name__ == "__main__":
    unittest.main()
