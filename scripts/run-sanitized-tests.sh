#!/bin/sh
# Runs the unit and screen test programs of a sanitizer build, each in two shards side by side.
# One process per shard instead of one per test: a sanitizer's start-up costs a few hundred
# milliseconds, which over 750 tests would outweigh the tests themselves.
# Usage: run-sanitized-tests.sh BUILD_DIR
set -u
dir="$1/tests"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=""
for program in unit_tests screen_tests; do
  for shard in 0 1; do
    (cd "$dir" && GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$shard ./$program \
       >"$logs/$program.$shard" 2>&1; echo $? >"$logs/$program.$shard.rc") &
    pids="$pids $!"
  done
done
wait $pids
failed=0
for program in unit_tests screen_tests; do
  for shard in 0 1; do
    rc=$(cat "$logs/$program.$shard.rc")
    summary=$(grep -E '^\[  (PASSED|FAILED) +\]' "$logs/$program.$shard" | head -n 1)
    echo "$program shard $shard: ${summary:-no summary} (exit $rc)"
    if [ "$rc" != 0 ]; then
      failed=1
      cat "$logs/$program.$shard"
    fi
  done
done
exit $failed
