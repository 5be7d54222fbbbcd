#!/bin/sh
# One DOS name, one host entry, on a case-sensitive host: copying C:\a.nc
# into a D: that holds A.NC asks "File Exists,Overwrite It?", leaves one
# host file (A.NC, with the copied bytes), and D:\A.NC typed in the
# editor's Open file opens exactly that file.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

C=$E2E_TMP/c
D=$E2E_TMP/d
mkdir -p "$C" "$D"
printf 'G01 X1 NEW\r\nM30\r\n' > "$C/a.nc"
printf 'G01 X9 OLD\r\nM30\r\n' > "$D/A.NC"
sum_new=$(e2e_sha256 "$C/a.nc")

e2e_start
e2e_line "clear; cd '$D' && VARDLINK_DRIVES='C=$C;D=$D' VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_commander
e2e_panel_drive l Up
e2e_wait '^║ C:\\ ' 5
e2e_keys c
e2e_wait 'C:\\a\.nc' 5
e2e_keys Enter
e2e_seen 'File Exists,Overwrite It\?' 5 || e2e_fail "the copy onto A.NC did not ask"
e2e_keys Enter
e2e_wait_gone '═ Confirm ═|CopyFile' 10
e2e_until 3 test "$(e2e_sha256 "$D/A.NC")" = "$sum_new" || e2e_fail "A.NC does not hold the copy"
e2e_same "entries of D" "A.NC" "$(e2e_entries "$D")"
e2e_keys Escape
e2e_wait_gone 'ViewText' 5

e2e_keys F3
e2e_wait 'Open file' 5
tmux send-keys -t "$E2E_SESSION" -l 'D:\A.NC'
e2e_keys Enter
e2e_wait 'A\.NC ═' 5
e2e_wait '^║G01 X1 NEW' 5
e2e_keys M-F3
e2e_wait_gone 'A\.NC ═' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
