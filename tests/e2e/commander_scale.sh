#!/bin/sh
# The commander at full scale on the release binary: an empty second drive
# is taken and copied onto; a folder of 17,000 files is listed to its last
# entry; the hex view shows a 2 GiB - 1 file to its last line; a deep path
# shows its end in the path line. About 5 s.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

mkdir -p "$E2E_TMP/root/BIG" "$E2E_TMP/empty" "$E2E_TMP/root/MACHINES/SPINDLES/FINISHED/TODAY/SHIFT2"
printf 'M30\n' > "$E2E_TMP/root/PROG.NC"
(cd "$E2E_TMP/root/BIG" && seq -f 'F%05g.NC' 0 16999 | xargs touch) || e2e_fail "no big folder"
truncate -s 2147483647 "$E2E_TMP/root/HUGE.BIN"
printf 'HEADMARK' | dd of="$E2E_TMP/root/HUGE.BIN" conv=notrunc 2>/dev/null
printf 'TAILMARK' | dd of="$E2E_TMP/root/HUGE.BIN" bs=1 seek=2147483632 conv=notrunc 2>/dev/null
e2e_start
e2e_line "cd $E2E_TMP/root && VARDLINK_DRIVES='C=$E2E_TMP/root;D=$E2E_TMP/empty' VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_commander
e2e_wait 'huge +bin' 5

# Root: BIG, MACHINES, huge.bin, prog.nc. The right panel goes to the empty D:.
e2e_keys r
e2e_wait 'ROpts' 5
e2e_keys Down Enter
e2e_wait_gone 'ROpts' 5
e2e_wait '<empty>' 5
e2e_screen | grep -q '║ D:\\' || e2e_screen | grep -q ' D:\\  ' || e2e_fail "the right panel is not on D:"
e2e_keys Tab C-PgDn c
e2e_wait 'Confirm' 5
e2e_keys Enter
e2e_wait '▲ prog +nc' 5
cmp -s "$E2E_TMP/root/PROG.NC" "$E2E_TMP/empty/PROG.NC" || e2e_fail "PROG.NC not copied onto the empty drive"

# 17,000 files, listed to the last one.
e2e_keys C-PgUp Space
e2e_wait 'f00000 +nc' 10
e2e_keys C-PgDn
e2e_wait 'f16999 +nc' 5
e2e_keys u
e2e_wait 'MACHINES' 5

# The hex view of 2 GiB - 1 bytes, to its last line and back.
e2e_keys C-PgUp Down Down x
e2e_wait 'HEADMARK' 5
e2e_keys C-PgDn
e2e_wait '7FFFFFF0  54 41 49 4C 4D 41 52 4B 00 00 00 00 00 00 00 00  TAILMARK' 5
e2e_keys Escape
e2e_wait_gone 'TAILMARK' 5

# A path longer than its line shows its end.
e2e_keys C-PgUp Down Space
e2e_wait 'SPINDLES' 5
e2e_keys Space
e2e_wait 'FINISHED' 5
e2e_keys Space
e2e_wait 'TODAY' 5
e2e_keys Space
e2e_wait 'SHIFT2' 5
e2e_keys Space
e2e_wait '\.\.\.ES\\SPINDLES\\FINISHED\\TODAY\\SHIFT2\\' 5

e2e_leave_commander_and_quit
echo "PASS"
