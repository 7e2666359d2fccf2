#!/bin/bash
# The README's viewer is the one the demo draws, the scan line and the
# count of calls its text quotes are the demo's, and its picture of the web
# page shows the totals the demo's page has: tools/readme-pictures.sh draws
# the demo again from the sample of its fixed day and compares.
source "$(dirname "$0")/harness.bash"
"$source/tools/readme-pictures.sh" --check "$build" >"$work/out.txt" 2>&1 || fail "$(cat "$work/out.txt")"
finish "the README's pictures"
