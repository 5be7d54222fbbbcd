#!/bin/sh
# Ctrl+F10, the strobe delay up by one with ">", OK, Esc: VARDLINK.ini
# appears beside the program with exactly 12 bytes, and the next start
# shows the new value. The program is copied into a folder of the test's
# own so the build folder gets no settings file.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

mkdir "$E2E_TMP/bin"
cp "$BIN" "$E2E_TMP/bin/vardlink"
e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $E2E_TMP/bin/vardlink; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_strobe_up_saved 1
actual=$(od -An -tx1 "$E2E_TMP/bin/VARDLINK.ini" | tr -s ' ')
[ "$actual" = " 01 00 02 00 09 00 23 00 01 00 64 00" ] || e2e_fail "settings file holds:$actual"

e2e_line "clear; VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $E2E_TMP/bin/vardlink; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_keys C-F10
e2e_wait 'Delay for Strobe +2 ' 5
e2e_keys Escape
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
