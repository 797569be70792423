#!/bin/sh
# Prepares a working directory with the sample catalogue and a profile that names it.
# Existing files are kept, so the user's cards survive the next `make run`.
set -e
build=$1; dir=$2
mkdir -p "$dir"
for f in BUKIVA.BIB BUKIVA.TAG BUKIVA.MAR BUKIVA.HLP; do
  [ -e "$build/sample/$f" ] || continue
  [ -e "$dir/$f" ] || cp "$build/sample/$f" "$dir/$f"
done
[ -e "$dir/BUKIVA.PRO" ] || cp "$build/sample/BUKIVA.PRO" "$dir/BUKIVA.PRO"
