#!/bin/sh
# A refused program never reaches the controller, and the dialog says what
# was refused: T3.NC is sent; ALLB.BIN (every byte value) is loaded and its
# check answered with Cancel: the dialog names ALLB.BIN, InitTransfer is
# off, and Alt+I sends nothing. A file of 7,501 bytes: "File too long!",
# and the panel says so instead of "Done". The simulated controller keeps
# T3.NC alone.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

printf 'G01 X1\r\nM30\r\n' > "$E2E_TMP/T3.NC"
awk 'BEGIN { for (i = 0; i < 273; i++) printf "%c", i % 256 }' > "$E2E_TMP/ALLB.BIN"
awk 'BEGIN { for (i = 0; i < 7501; i++) printf "X" }' > "$E2E_TMP/LONG.NC"
e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim:capture=$E2E_TMP/cap.bin,log=$E2E_TMP/wire.log VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10

# The simulated controller writes its log out a moment after the wire
# moved: a count is taken once the log has stopped growing.
settled_lines() {
    _was=-1
    _now=$(wc -l < "$1")
    while [ "$_was" != "$_now" ]; do
        sleep 0.3
        _was=$_now
        _now=$(wc -l < "$1")
    done
    echo "$_now"
}

e2e_load_file T3.NC
e2e_wait 'Done: 13 bytes' 10
sent=$(settled_lines "$E2E_TMP/wire.log")

e2e_load_again ALLB.BIN
e2e_wait 'Send anyway\?' 5
e2e_keys Escape
e2e_wait 'Not sent: ALLB.BIN declined' 5
e2e_wait 'FileName : C:.*ALLB\.BIN' 5
e2e_keys M-i
sleep 1
[ "$(settled_lines "$E2E_TMP/wire.log")" = "$sent" ] || e2e_fail "InitTransfer sent the declined file"
e2e_screen | grep -q 'Done:' && e2e_fail "the panel still reports a transfer"

e2e_load_again LONG.NC
e2e_wait 'File too long!' 5
e2e_keys Enter
e2e_wait 'Not sent: LONG.NC is too long' 5
e2e_wait 'FileName : C:.*LONG\.NC' 5
e2e_screen | grep -q 'Done:' && e2e_fail "the panel reports the refused file as sent"
e2e_keys M-i
sleep 1
[ "$(settled_lines "$E2E_TMP/wire.log")" = "$sent" ] || e2e_fail "InitTransfer sent the refused file"

e2e_keys Escape
e2e_wait_gone 'FileName :' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
expected=$(printf 'G01 X1\r\nM30\r\n' | od -An -tx1)
actual=$(od -An -tx1 "$E2E_TMP/cap.bin")
[ "$expected" = "$actual" ] || e2e_fail "the controller holds more than T3.NC: $actual"
e2e_check_sane
echo "PASS"
