#!/bin/sh
# The program, with its two help files, in a folder that no drive of
# VARDLINK_DRIVES covers: Tools, Help opens VARDLINK.hlp from beside the
# program; the setup dialog's VARDLINK.ini lands beside the program too
# (12 bytes), not in the working folder nor in the folder the load dialog
# visited before, and the next start reads it. No other file changes.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

PROG=$E2E_TMP/prog
WORK=$E2E_TMP/work
mkdir -p "$PROG" "$WORK/CNC"
cp "$BIN" "$PROG/vardlink"
cp "$(dirname "$BIN")/VARDLINK.hlp" "$(dirname "$BIN")/VivEvuz.hlp" "$PROG/"
printf 'G01 X10\r\nM30\r\n' > "$WORK/PROG.NC"
printf 'G02 Y20\r\nM30\r\n' > "$WORK/CNC/PART.NC"
sums_work=$(e2e_tree_sums "$WORK")
sums_prog=$(e2e_tree_sums "$PROG")
first_help_line=$(head -1 "$PROG/VARDLINK.hlp" | tr -d '\r' | cut -c1-30)
RUN="VARDLINK_DRIVES='C=$WORK' VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $PROG/vardlink"

e2e_start
e2e_line "cd $WORK && $RUN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10

e2e_keys M-t
e2e_wait 'Help\.\.\.' 5
e2e_keys h
e2e_wait 'VARDLINK\.hlp|Help File Not Founded' 5
if e2e_screen | grep -q 'Help File Not Founded'; then e2e_fail "Help does not find VARDLINK.hlp beside the program"; fi
e2e_screen | grep -qF "$first_help_line" || e2e_fail "the help file's first line is not shown"
e2e_keys Escape
e2e_wait_gone 'VARDLINK\.hlp' 5

# The load dialog visits C:\CNC (the process goes there too), then is left.
e2e_keys M-d
e2e_wait 'FileName :' 5
e2e_keys Enter
e2e_wait 'Change Directory' 5
tmux send-keys -t "$E2E_SESSION" -l 'C:\CNC'
e2e_keys Enter
e2e_wait 'Open file' 5
e2e_wait 'PART\.NC' 5
e2e_keys Escape
e2e_wait_gone 'Open file' 5
e2e_keys Escape
e2e_wait_gone 'FileName :' 5

e2e_strobe_up 1
e2e_wait 'Delay for Strobe +2 |Settings not saved' 5
e2e_keys Escape
e2e_wait_gone 'SetUp Dialog' 5
if e2e_screen | grep -q 'Settings not saved'; then e2e_fail "the settings were not saved"; fi
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane

placed=$(cd "$E2E_TMP" && find . -iname 'vardlink.ini' | LC_ALL=C sort)
e2e_same "where the settings file is" "./prog/VARDLINK.ini" "$placed"
actual=$(od -An -tx1 "$PROG/VARDLINK.ini" | tr -s ' ')
[ "$actual" = " 01 00 02 00 09 00 23 00 01 00 64 00" ] || e2e_fail "settings file holds:$actual"
e2e_same "files of the working drive" "$sums_work" "$(e2e_tree_sums "$WORK")"
e2e_same "files beside the program" "$sums_prog" "$(e2e_tree_sums "$PROG" ! -name VARDLINK.ini)"

e2e_start_shows_strobe 2 "cd $WORK && $RUN"
echo "PASS"
