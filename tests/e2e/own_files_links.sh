#!/bin/sh
# The program's own files behind links, as a package lays them out: the
# program in a folder no drive covers, VARDLINK.ini, VARDLINK.log and the
# two help files beside it links into other folders (state, logs, shared
# files). The start reads the settings through the link (the setup shows
# the strobe the operator set), a save changes the file the link leads to
# and keeps the link, both helps show, and a transfer's line goes to the
# log where its link leads.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

PROG=$E2E_TMP/prog
STATE=$E2E_TMP/var-lib
LOGS=$E2E_TMP/var-log
WORK=$E2E_TMP/work
mkdir -p "$PROG" "$STATE" "$LOGS" "$WORK"
cp "$BIN" "$PROG/vardlink"
SHARE=$E2E_TMP/share
mkdir -p "$SHARE"
cp "$(dirname "$BIN")/VARDLINK.hlp" "$(dirname "$BIN")/VivEvuz.hlp" "$SHARE/"
ln -s "$SHARE/VARDLINK.hlp" "$SHARE/VivEvuz.hlp" "$PROG/"
first_help_line=$(head -1 "$SHARE/VARDLINK.hlp" | tr -d '\r' | cut -c1-30)
printf '\001\000\007\000\011\000\043\000\001\000\144\000' > "$STATE/VARDLINK.ini"
ln -s "$STATE/VARDLINK.ini" "$PROG/VARDLINK.ini"
# The log's file does not exist yet: the first transfer makes it.
ln -s "$LOGS/vardlink.log" "$PROG/VARDLINK.log"
printf 'G01 X10\r\nM30\r\n' > "$WORK/PROG.NC"
RUN="VARDLINK_DRIVES='C=$WORK' VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $PROG/vardlink"

e2e_start
e2e_line "cd $WORK && $RUN; echo EXIT=\$?"
e2e_wait 'F10 Menu|Runtime error|EXIT=' 10
if e2e_screen | grep -q 'Runtime error'; then e2e_fail "the start ended with a runtime error"; fi

# The help files where their links lead: Tools, Help, and the commander's Help.
e2e_keys M-t
e2e_wait 'Help\.\.\.' 5
e2e_keys h
e2e_wait 'VARDLINK\.hlp|Help File Not Founded' 5
e2e_screen | grep -q 'Help File Not Founded' && e2e_fail "Help does not follow the link to VARDLINK.hlp"
e2e_screen | grep -qF "$first_help_line" || e2e_fail "the help file's first line is not shown"
e2e_keys Escape
e2e_wait_gone 'VARDLINK\.hlp' 5
e2e_commander
e2e_keys h
e2e_wait 'VivEvuz\.hlp|Help File Not Founded' 5
e2e_screen | grep -q 'Help File Not Founded' && e2e_fail "the commander's help does not follow the link"
e2e_keys Escape
e2e_wait_gone 'VivEvuz\.hlp' 5
e2e_keys Escape
e2e_wait_gone 'Commander' 5

# 7 ms as set, not the default 1 ms; one up and saved.
e2e_strobe_up 7
e2e_wait 'Delay for Strobe +8 ' 5
e2e_keys Escape
e2e_wait_gone 'SetUp Dialog' 5
if e2e_screen | grep -q 'Settings not saved'; then e2e_fail "the settings were not saved"; fi

e2e_load_file PROG.NC
e2e_wait 'Done: ' 10
e2e_keys Escape
e2e_wait_gone 'FileName :' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane

[ -L "$PROG/VARDLINK.ini" ] || e2e_fail "the settings link was replaced by a file"
[ "$(readlink "$PROG/VARDLINK.ini")" = "$STATE/VARDLINK.ini" ] || e2e_fail "the link leads elsewhere"
actual=$(od -An -tx1 "$STATE/VARDLINK.ini" | tr -s ' ')
[ "$actual" = " 01 00 08 00 09 00 23 00 01 00 64 00" ] || e2e_fail "the settings file holds:$actual"
[ -L "$PROG/VARDLINK.log" ] || e2e_fail "the log link was replaced by a file"
grep -q 'PROG.NC; 14 bytes; .*; complete; ' "$LOGS/vardlink.log" ||
    e2e_fail "the log where the link leads holds: $(cat "$LOGS/vardlink.log" 2>&1)"

e2e_start_shows_strobe 8 "cd $WORK && $RUN"
echo "PASS"
