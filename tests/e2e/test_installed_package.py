"""The Debian package from CPack: its contents and dependencies, and, as root with dpkg, an
install into a scratch root and a clean removal."""

import os
import shutil
import subprocess
import tempfile
import unittest

from test_installed_layout import SHARED, build_dir

FILES = (["./usr/bin/bukiva", "./usr/bin/bukiva-install"]
         + ["./usr/share/bukiva/" + name for name in SHARED]
         + ["./usr/share/man/man1/bukiva.1", "./usr/share/man/man1/bukiva-install.1"])


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=240, **kwargs)


class Package(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        build = build_dir()
        if not build or not os.path.exists(os.path.join(build, "CPackConfig.cmake")):
            raise unittest.SkipTest("no configured build (BUKIVA_BUILD)")
        if not os.path.exists(os.path.join(build, "dist", "BUKIVA.DOC")):
            raise unittest.SkipTest("the build has no distribution files (build target bukiva_dist)")
        for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps"):
            if not shutil.which(tool):
                raise unittest.SkipTest(f"{tool} is missing (sudo apt-get install cmake dpkg-dev)")
        cls.out = tempfile.mkdtemp(prefix="bukiva-package-")
        result = run("cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                     "-B", cls.out)
        if result.returncode != 0:
            shutil.rmtree(cls.out, ignore_errors=True)
            raise AssertionError("cpack failed:\n" + result.stdout + result.stderr)
        debs = [name for name in os.listdir(cls.out) if name.endswith(".deb")]
        cls.deb = os.path.join(cls.out, debs[0]) if len(debs) == 1 else None

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def test_contents_and_control(self):
        self.assertIsNotNone(self.deb, "cpack made no single .deb")
        self.assertRegex(os.path.basename(self.deb), r"^bukiva_[0-9.]+_[a-z0-9]+\.deb$")
        listing = run("dpkg-deb", "-c", self.deb).stdout.splitlines()
        files = sorted(line.split()[-1] for line in listing if not line.startswith("d"))
        self.assertEqual(files, sorted(FILES))
        # Never an install program that would shadow the system's.
        self.assertFalse(any(line.endswith("/bin/install") for line in listing))
        fields = {name: run("dpkg-deb", "-f", self.deb, name).stdout.strip()
                  for name in ("Package", "Depends", "Section", "Maintainer", "Description")}
        self.assertEqual(fields["Package"], "bukiva")
        # dpkg-shlibdeps found the libraries the programs are linked with.
        self.assertIn("libc6", fields["Depends"])
        self.assertIn("libncursesw6", fields["Depends"])
        self.assertTrue(fields["Section"])
        self.assertTrue(fields["Maintainer"])
        self.assertIn("Bücherkartei", fields["Description"])

    def test_installs_into_a_scratch_root_and_removes_cleanly(self):
        if os.geteuid() != 0 or not shutil.which("dpkg"):
            self.skipTest("installing the package needs root and dpkg: checked its contents only")
        root = tempfile.mkdtemp(prefix="bukiva-dpkg-root-")
        self.addCleanup(shutil.rmtree, root, ignore_errors=True)
        admin = os.path.join(root, "var", "lib", "dpkg")
        for folder in ("updates", "info"):
            os.makedirs(os.path.join(admin, folder))
        open(os.path.join(admin, "status"), "w").close()
        dpkg = ["dpkg", "--root=" + root, "--log=/dev/null"]
        # The scratch root has none of the libraries: their absence is no fault of the package.
        result = run(*dpkg, "--force-depends", "-i", self.deb)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        for path in FILES:
            self.assertTrue(os.path.isfile(os.path.join(root, path)), path)
        self.assertTrue(os.access(os.path.join(root, "usr/bin/bukiva"), os.X_OK))
        result = run(*dpkg, "--force-depends", "--purge", "bukiva")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        left = [os.path.join(d, f) for d, _, fs in os.walk(root) for f in fs
                if not os.path.join(d, f).startswith(admin)]
        self.assertEqual(left, [])
        self.assertFalse(os.path.exists(os.path.join(root, "usr")))


if __name__ == "__main__":
    unittest.main()
