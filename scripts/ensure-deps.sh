#!/bin/sh
# Installs the Debian packages that BUKIVA needs, when run as root; otherwise names the missing
# ones. `ensure-deps.sh run` (for `make run`): only what the program needs to build, so the first
# start stays quick. `ensure-deps.sh test` (for `make test`): also the test tools; the optional
# ones are the outside programs that judge our output, and their tests skip themselves without
# them. Without root, only missing required packages are an error.
set -e
mode=${1:-test}

# Building the program: compiler, terminal library, the command line's libraries, ICU for
# transliteration, libxlsxwriter and minizip for the spreadsheet exports, libcurl and libxml2
# for the ISBN lookup.
build="cmake g++ make pkg-config libncurses-dev libcli11-dev nlohmann-json3-dev libcsv-dev libicu-dev"
build="$build libxlsxwriter-dev libminizip-dev libcurl4-openssl-dev libxml2-dev"
command -v ninja >/dev/null 2>&1 || build="$build ninja-build"
# Tests: GoogleTest, tmux for the end-to-end tests, python3 to drive them, pybtex to read BibTeX.
test_need="libgtest-dev tmux python3 python3-pybtex"
# The spooler test prints through CUPS to its PDF printer and reads the PDF back; the BibTeX
# test typesets the export with bibtex and biber and reads the PDF back; mandoc lints the man
# pages; dpkg-dev computes the Debian package's dependencies (`make package`); gnumeric's
# ssconvert and LibreOffice read the xlsx and ods exports back, chromium opens the html export.
test_optional="cups cups-client printer-driver-cups-pdf poppler-utils mandoc dpkg-dev"
test_optional="$test_optional biber texlive-latex-recommended texlive-latex-extra"
test_optional="$test_optional texlive-lang-german texlive-bibtex-extra lmodern"
test_optional="$test_optional gnumeric libreoffice-calc-nogui chromium"

if [ "$mode" = run ]; then
  need=$build; optional=""
else
  need="$build $test_need"; optional=$test_optional
fi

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
  echo "For the tests that run outside programs (printing, man pages, spreadsheets, TeX," \
    "browser) and make package: sudo apt-get install$missing_optional"
fi
if [ -n "$missing" ]; then
  echo "Missing Debian packages:$missing"
  echo "Install them with: sudo apt-get install$missing"
  exit 1
fi
