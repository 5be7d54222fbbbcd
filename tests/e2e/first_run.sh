#!/bin/sh
# The README's first steps as written, from the source folder, on the
# simulated controller: Alt+D, LoadFile, the folder as it is, the sample part
# program; it goes out whole and the dialog says "Done: N bytes".
BIN=$1
. "$(dirname "$0")/lib/common.sh"
SRC=$(cd "$(dirname "$0")/../.." && pwd)
README="$SRC/README.md"
SAMPLE="$SRC/data/SAMPLE.NC"
[ -f "$SAMPLE" ] || e2e_fail "no sample program at $SAMPLE"
size=$(wc -c <"$SAMPLE" | tr -d ' ')
# The steps name what the test types and what it waits for.
grep -qF 'type `data\SAMPLE.NC`' "$README" || e2e_fail "the README's steps do not name data\\SAMPLE.NC"
grep -qF "\"Done: $size bytes in" "$README" || e2e_fail "the README's steps do not end with Done: $size bytes"

e2e_start
e2e_line "cd $SRC && VARDLINK_PORT=sim:capture=$E2E_TMP/received.nc VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_keys M-d
e2e_wait 'Dialog with VARDEN' 5
e2e_keys f
e2e_wait 'Change Directory' 5
e2e_keys Enter
e2e_wait 'Open file' 5
tmux send-keys -t "$E2E_SESSION" -l 'data\SAMPLE.NC'
e2e_keys Enter
e2e_wait "Done: $size bytes in" 30
cmp -s "$SAMPLE" "$E2E_TMP/received.nc" || e2e_fail "the controller did not receive the sample as it is"
e2e_keys Escape
e2e_wait_gone 'Dialog with VARDEN' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
