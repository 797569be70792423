#!/bin/sh
# Installs the Debian packages the build and the tests need, when run as root;
# otherwise names the missing ones.
set -e
need="cmake g++ make pkg-config libncurses-dev libgtest-dev tmux python3"
# The spooler test prints through CUPS to its PDF printer and reads the PDF back.
need="$need cups cups-client printer-driver-cups-pdf poppler-utils"
command -v ninja >/dev/null 2>&1 || need="$need ninja-build"
missing=""
for pkg in $need; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed" || missing="$missing $pkg"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing:$missing"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >/dev/null ||
    { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing; }
else
  echo "Missing Debian packages:$missing"
  echo "Install them with: sudo apt-get install$missing"
  exit 1
fi
