"""The README's screenshots: made twice from the same programs they are
the same bytes, with nothing in the files that changes with the time."""

import os
import struct
import subprocess
import tempfile
import unittest

from harness import BUILD_DIR, SOURCE_DIR
from terminals import start_display


def chunks(path):
    with open(path, "rb") as f:
        data = f.read()[8:]
    names = []
    while data:
        length, name = struct.unpack(">I4s", data[:8])
        names.append(name.decode())
        data = data[12 + length:]
    return names


class ScreenshotTest(unittest.TestCase):
    def test_remade_screenshots_are_the_same_bytes(self):
        server, display = start_display()
        self.addCleanup(server.wait)
        self.addCleanup(server.kill)
        made = []
        for _ in range(2):
            folder = tempfile.mkdtemp(prefix="mossgate-shots-")
            self.addCleanup(subprocess.run, ["rm", "-rf", folder])
            subprocess.run([os.path.join(SOURCE_DIR, "tools", "screenshots.sh"),
                            BUILD_DIR, folder], check=True, capture_output=True,
                           timeout=120, env=dict(os.environ, DISPLAY=display))
            made.append(folder)
        for name in ("haulport.png", "ringlane.png", "keyway.png"):
            with self.subTest(name=name):
                first, second = (os.path.join(folder, name) for folder in made)
                with open(first, "rb") as a, open(second, "rb") as b:
                    self.assertEqual(a.read(), b.read())
                self.assertEqual(chunks(first), ["IHDR", "IDAT", "IEND"])


if __name__ == "__main__":
    unittest.main()
