#!/bin/sh
# A full disk (a small tmpfs) under two writes of the operator's:
# (a) the commander overwriting an existing file: the operator gets
#     "Error Writing" with the target's name, the old file stays whole and
#     no temporary is left;
# (b) the settings save: "Settings not saved to" appears, the program runs
#     on, VARDLINK.ini keeps its old 12 bytes, and the next start reads them
#     (the old strobe delay shows) and starts normally.
# Every other file keeps its sha256.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

FULL_A=$E2E_TMP/full-a
FULL_B=$E2E_TMP/full-b
mkdir -p "$FULL_A" "$FULL_B" "$E2E_TMP/c"
if ! mount -t tmpfs -o size=512k tmpfs "$FULL_A" 2>"$E2E_TMP/mount.err"; then
    echo "SKIPPED: files_full_disk: cannot mount a tmpfs, which needs root ($(tr "\n" " " <"$E2E_TMP/mount.err"))"
    exit 77
fi
# Room for the program (a sanitized build's is large) and a little more.
if ! mount -t tmpfs -o size=$(($(stat -c %s "$BIN") / 1024 + 1024))k tmpfs "$FULL_B" 2>"$E2E_TMP/mount.err"; then
    umount "$FULL_A"
    echo "SKIPPED: files_full_disk: cannot mount a tmpfs, which needs root ($(tr "\n" " " <"$E2E_TMP/mount.err"))"
    exit 77
fi
unmount_all() {
    tmux kill-session -t "$E2E_SESSION" 2>/dev/null
    # The program may still hold a file there when a check failed.
    sleep 0.2
    umount "$FULL_A" 2>/dev/null || umount -l "$FULL_A"
    umount "$FULL_B" 2>/dev/null || umount -l "$FULL_B"
    e2e_cleanup
}
trap unmount_all EXIT

# Fills a tmpfs to the last block.
# (The tmpfs's size is what ends the write.)
fill() { cat /dev/zero > "$1/FILLER.BIN" 2>/dev/null || true; }

# ---- (a) the commander's overwrite ----
head -c 200000 /dev/urandom > "$E2E_TMP/c/PROG.NC"
head -c 100000 /dev/urandom > "$FULL_A/PROG.NC"
fill "$FULL_A"
# Room for a part of the copy only, so the disk fills while it runs.
truncate -s -65536 "$FULL_A/FILLER.BIN"
old_target=$(e2e_sha256 "$FULL_A/PROG.NC")
sums_c=$(e2e_tree_sums "$E2E_TMP/c")
sums_full=$(e2e_tree_sums "$FULL_A")

e2e_start
e2e_line "cd $FULL_A && VARDLINK_DRIVES='C=$E2E_TMP/c;D=$FULL_A' VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_commander
# Both panels start on drive D (the current one); the left one goes to C.
e2e_panel_drive l Up
e2e_wait '^║ C:\\ ' 5
e2e_wait '^║ prog +nc .*196k ▲' 5
e2e_keys c
e2e_wait 'C:\\PROG\.NC' 5
e2e_keys Enter
e2e_wait 'File Exists,Overwrite It\?' 5
e2e_keys Enter
e2e_wait 'Error Writing' 10
e2e_screen | awk '/Error Writing/ { getline; if ($0 ~ /D:\\PROG\.NC/) found = 1 } END { exit !found }' ||
    e2e_fail "the error box does not name the target D:\\PROG.NC"
e2e_same "old target's sha256" "$old_target" "$(e2e_sha256 "$FULL_A/PROG.NC" 2>/dev/null)"
e2e_same "files of the full disk" "$sums_full" "$(e2e_tree_sums "$FULL_A")"
e2e_same "files of drive C" "$sums_c" "$(e2e_tree_sums "$E2E_TMP/c")"
e2e_same "entries of the full disk" "$(printf 'FILLER.BIN\nPROG.NC')" "$(e2e_entries "$FULL_A")"
e2e_keys Enter
e2e_wait_gone 'Error Writing' 5
e2e_keys Escape
e2e_wait_gone 'ViewText' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
e2e_same "entries of the full disk after the end" "$(printf 'FILLER.BIN\nPROG.NC')" "$(e2e_entries "$FULL_A")"

# ---- (b) the settings save ----
mkdir "$FULL_B/bin"
cp "$BIN" "$FULL_B/bin/vardlink"
printf '\001\000\005\000\011\000\043\000\001\000\144\000' > "$FULL_B/bin/VARDLINK.ini"
fill "$FULL_B"
old_ini=" 01 00 05 00 09 00 23 00 01 00 64 00"
[ "$(od -An -tx1 "$FULL_B/bin/VARDLINK.ini" | tr -s ' ')" = "$old_ini" ] || e2e_fail "could not write the old settings"
sums_full=$(e2e_tree_sums "$FULL_B" ! -name VARDLINK.ini)

e2e_line "clear; cd $E2E_TMP && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $FULL_B/bin/vardlink; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_strobe_up 5
# The save may come with the OK or with the setup dialog's end.
e2e_wait 'Settings not saved to|Delay for Strobe +6 ' 5
e2e_screen | grep -q 'Settings not saved to' || e2e_keys Escape
e2e_seen 'Settings not saved to' 5 ||
    e2e_fail "no \"Settings not saved to\" box; VARDLINK.ini holds:$(od -An -tx1 "$FULL_B/bin/VARDLINK.ini" | tr -s ' ')"
e2e_keys Enter
e2e_wait_gone 'Settings not saved to' 5
if e2e_screen | grep -q 'SetUp Dialog'; then e2e_keys Escape; fi
e2e_wait_gone 'SetUp Dialog' 5
# The program runs on: a menu still opens.
e2e_keys M-t
e2e_wait 'Commander\.\.' 5
e2e_keys Escape
e2e_wait_gone 'Commander\.\.' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
actual=$(od -An -tx1 "$FULL_B/bin/VARDLINK.ini" | tr -s ' ')
[ "$actual" = "$old_ini" ] || e2e_fail "the settings file now holds:$actual"
e2e_same "other files of the full disk" "$sums_full" "$(e2e_tree_sums "$FULL_B" ! -name VARDLINK.ini)"
e2e_same "entries beside the program" "$(printf 'VARDLINK.ini\nvardlink')" "$(e2e_entries "$FULL_B/bin")"

# The next start reads the old settings.
e2e_start_shows_strobe 5 "VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $FULL_B/bin/vardlink"
echo "PASS"
