#!/bin/sh
# `vardlink send` as a script or a post-processor uses it: the program the
# dialog would send, through the same settings, limits, check, wire and log.
# A dialog transfer and a send of the same file with the same delays give
# the wire checker the same verdict; the capture equals the file. Refusals
# end with their exit status and leave the wire untouched.
BIN=$1
WIRE_CHECK=$2
. "$(dirname "$0")/lib/common.sh"

# A program folder of its own: its VARDLINK.ini sets delays that are not
# the defaults, and its log is this test's.
PROG="$E2E_TMP/prog"
mkdir "$PROG" && cp "$BIN" "$(dirname "$BIN")"/*.hlp "$PROG/" || e2e_fail "cannot copy the program"
printf '\001\000\002\000\003\000\024\000\001\000\144\000' > "$PROG/VARDLINK.ini"
V="$PROG/vardlink"
printf 'O1000\nG01 X10 Y20 F300\nG02 X30 Y40 I5 J5 with a line that is longer than twenty bytes\nM30\n' > "$E2E_TMP/PART.NC"
cd "$E2E_TMP" || e2e_fail "no folder"
verdict() { "$WIRE_CHECK" --sim-log "$1" --file "$E2E_TMP/PART.NC" --delays 2,3,20 --expect transfer | sed 's/, least wait margin.*//'; }

# The dialog's transfer of the file.
e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim:capture=$E2E_TMP/dialog.cap,log=$E2E_TMP/dialog.log VARDLINK_CLOCK=virtual $V; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_load_file PART.NC
e2e_wait 'Trasfered: +0 ' 30
e2e_keys Escape
e2e_wait_gone 'FileName :' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
dialog=$(verdict "$E2E_TMP/dialog.log") || e2e_fail "the wire checker refused the dialog's transfer: $dialog"

# The same file sent from the command line in the terminal: the bar, then
# the panel's last word.
e2e_line "clear; VARDLINK_PORT=sim:capture=$E2E_TMP/send.cap,log=$E2E_TMP/send.log $V send PART.NC; echo EXIT=\$?"
e2e_wait '^EXIT=' 30
e2e_screen | grep -q '^EXIT=0' || e2e_fail "send did not end with 0"
e2e_screen | grep -Eq '^Done: 90 bytes in 0:0[0-9]' || e2e_fail "no Done line"
cmp -s "$E2E_TMP/send.cap" "$E2E_TMP/PART.NC" || e2e_fail "the capture differs from the file"
sent=$(verdict "$E2E_TMP/send.log") || e2e_fail "the wire checker refused the send: $sent"
[ "$sent" = "$dialog" ] || e2e_fail "send: '$sent', dialog: '$dialog'"
echo "$sent"
[ "$(grep -c 'PART.NC; 90 bytes; CRC-32 [0-9A-F]*; complete; ' "$PROG/VARDLINK.log")" = 2 ] ||
    e2e_fail "the log has not both transfers: $(cat "$PROG/VARDLINK.log")"

# Not on a terminal: plain lines, no bar.
VARDLINK_PORT=sim "$V" send PART.NC 2>"$E2E_TMP/plain.txt" || e2e_fail "send to a pipe failed"
grep -q '^Byte 0 of 90, line 1 of 4, elapsed 0:00, remaining ' "$E2E_TMP/plain.txt" &&
    ! grep -q "$(printf '\r')" "$E2E_TMP/plain.txt" || e2e_fail "plain progress: $(cat "$E2E_TMP/plain.txt")"

# Refusals: each its status and its text, the wire untouched.
expect() { # STATUS TEXT COMMAND...
    status=$1 text=$2
    shift 2
    rm -f "$E2E_TMP/r.log"
    VARDLINK_PORT=sim:log=$E2E_TMP/r.log "$@" >"$E2E_TMP/r.out" 2>&1
    rc=$?
    [ "$rc" = "$status" ] || e2e_fail "$*: exit $rc, not $status: $(cat "$E2E_TMP/r.out")"
    [ -z "$text" ] || grep -Fq -- "$text" "$E2E_TMP/r.out" || e2e_fail "$*: no '$text' in: $(cat "$E2E_TMP/r.out")"
}
head -c 7501 /dev/zero | tr '\0' 'A' > "$E2E_TMP/LONG.NC"
head -c 65521 /dev/zero | tr '\0' 'A' > "$E2E_TMP/HUGE.NC"
printf 'G01 X1\nM30 \344\r\n' > "$E2E_TMP/HIGH.NC"
expect 1 'File too long!' "$V" send LONG.NC
expect 1 'File longer then buffer(65520)!' "$V" send HUGE.NC
expect 1 'Cannot find file' "$V" send NONE.NC
expect 1 'Bit 7 set: 1, first at line 2 column 5' "$V" send HIGH.NC
grep -q 'data' "$E2E_TMP/r.log" 2>/dev/null && e2e_fail "a refused file reached the data lines"
expect 0 'Done: 14 bytes' "$V" send --anyway HIGH.NC
expect 1 'Other line ends: 1, first at line 2 column 6' "$V" check HIGH.NC
expect 0 '' "$V" check PART.NC
expect 4 'Controller not ready for 2 s (byte 1, line 1): not sent' env VARDLINK_PORT=sim:stuck "$V" send --timeout 2 PART.NC
tail -1 "$PROG/VARDLINK.log" | tr -d '\r' | grep -q 'PART.NC; 90 bytes; CRC-32 [0-9A-F]*; controller not ready at byte 0; 0:02$' ||
    e2e_fail "the time out is not logged: $(tail -1 "$PROG/VARDLINK.log")"
expect 2 "unknown argument 'PART.NC'" "$V" PART.NC
VARDLINK_PORT=/nonexistent/parport7 "$V" send PART.NC 2>"$E2E_TMP/np.txt"
[ $? = 3 ] && grep -q 'No LPT Port Founded!' "$E2E_TMP/np.txt" || e2e_fail "no port: $(cat "$E2E_TMP/np.txt")"

# A value from outside reaches the terminal with its controls escaped.
VARDLINK_PORT="$(printf 'x\033]0;PWNED\007')" "$V" >"$E2E_TMP/esc.txt" 2>&1
grep -q 'x\\e\]0;PWNED\\a' "$E2E_TMP/esc.txt" || e2e_fail "not escaped: $(od -c "$E2E_TMP/esc.txt")"
[ "$(tr -cd '\007' <"$E2E_TMP/esc.txt" | wc -c)" = 0 ] || e2e_fail "a BEL reached the terminal"
VARDLINK_DRIVES="$(printf 'C=/;\033[2J')" "$V" send PART.NC 2>"$E2E_TMP/drv.txt"
grep -q '\\e\[2J' "$E2E_TMP/drv.txt" || e2e_fail "drives not escaped: $(od -c "$E2E_TMP/drv.txt")"
e2e_check_sane
echo "PASS"
