"""The installed programs, reached the way a desktop reaches them: through
their desktop entries and the real xdg-open."""

import configparser
import os
import subprocess
import tempfile
import unittest

from harness import BUILD_DIR, SandboxTest, is_private, wait_for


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
        for name in ("bin/Haulport", "bin/Ringlane", "bin/mossgate-terminal",
                     "bin/rsrc", "lib/mossgate/libmossgate-x11.so",
                     "share/applications/haulport.desktop",
                     "share/applications/ringlane.desktop",
                     "share/icons/hicolor/16x16/apps/"
                     "application-x-vnd.mossgate-haulport.png",
                     "share/icons/hicolor/32x32/apps/"
                     "application-x-vnd.mossgate-ringlane.png"):
            with self.subTest(name=name):
                self.assertTrue(os.path.exists(self.installed(name)))

    def test_entries_claim_their_schemes(self):
        for entry, program, scheme in [("haulport", "Haulport", "ftp"),
                                       ("ringlane", "Ringlane", "telnet")]:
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
                self.assertEqual(section["Exec"], '%s %%u'
                                 % self.installed("bin", program))

    def test_xdg_open_reaches_the_installed_handlers(self):
        if not is_private(self.prefix):
            self.skipTest("the build tree lies in a folder others can write")
        data_home = self.installed("share")
        env = self.box.env(XDG_DATA_HOME=data_home,
                           XDG_DATA_DIRS="/nonexistent",
                           MOSSGATE_TERMINAL=None, DISPLAY=":55",
                           TERMINAL=os.path.join(os.path.dirname(__file__),
                                                 "..", "support",
                                                 "record-emulator-args"),
                           XDG_CURRENT_DESKTOP=None, DE=None)
        for entry, url, title in [
                ("haulport", "ftp://127.0.0.1:2121/pub", "Haulport"),
                ("ringlane", "telnet://127.0.0.1:2323", "Ringlane")]:
            with self.subTest(entry=entry):
                scheme = url.split(":")[0]
                subprocess.run(["xdg-mime", "default", entry + ".desktop",
                                "x-scheme-handler/" + scheme], env=env,
                               check=True)
                query = subprocess.run(["xdg-mime", "query", "default",
                                        "x-scheme-handler/" + scheme],
                                       env=env, capture_output=True,
                                       text=True)
                self.assertEqual(query.stdout.strip(), entry + ".desktop")
                opened = subprocess.run(["xdg-open", url], env=env,
                                        capture_output=True, text=True,
                                        timeout=30)
                self.assertEqual(opened.returncode, 0, opened.stderr)
                record = os.path.join(self.box.records, title + ".args")
                self.assertTrue(wait_for(lambda: os.path.exists(record)))
                with open(record) as f:
                    args = f.read().split("\0")[:-1]
                script = os.path.join(self.box.runtime,
                                      "Mossgate_" + title, "1")
                self.assertEqual(args, ["-T", title, "-e", "/bin/bash", script])


if __name__ == "__main__":
    unittest.main()
