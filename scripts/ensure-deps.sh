#!/bin/sh
# Installs the Debian packages the build and the tests need, when run as root;
# otherwise names the missing ones. Without root, only missing build packages are an error:
# the tests that need the optional ones skip themselves.
set -e
need="cmake g++ make pkg-config libncurses-dev libgtest-dev tmux python3 libcli11-dev nlohmann-json3-dev libcsv-dev python3-pybtex"
command -v ninja >/dev/null 2>&1 || need="$need ninja-build"
# The spooler test prints through CUPS to its PDF printer and reads the PDF back; the BibTeX
# test typesets the export with bibtex and biber and reads the PDF back; mandoc lints the man
# pages; dpkg-dev computes the Debian package's dependencies (`make package`).
optional="cups cups-client printer-driver-cups-pdf poppler-utils mandoc dpkg-dev"
optional="$optional biber texlive-latex-recommended texlive-latex-extra texlive-lang-german"
optional="$optional texlive-bibtex-extra lmodern"

missing_of() {
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || printf ' %s' "$pkg"
  done
}
missing=$(missing_of $need)
missing_optional=$(missing_of $optional)
[ -z "$missing$missing_optional" ] && exit 0

if [ "$(id -u)" = 0 ]; then
  all="$missing$missing_optional"
  echo "Installing:$all"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $all >/dev/null ||
    { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $all; }
  exit 0
fi
if [ -n "$missing_optional" ]; then
  echo "For the CUPS printing and BibTeX tests, the man page check and make package:" \
    "sudo apt-get install$missing_optional"
fi
if [ -n "$missing" ]; then
  echo "Missing Debian packages:$missing"
  echo "Install them with: sudo apt-get install$missing"
  exit 1
fi
