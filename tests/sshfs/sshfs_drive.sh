#!/bin/sh
# Drives on a real file server: an sshd on the loopback address, two sshfs
# mounts of its folders as D: and E:, the release binary in tmux.
#  (a) E: is served without rename-over and without hard links (as some
#      SFTP servers are): a new file, an overwrite, an editor save and a
#      tree copy all land whole, with no temporary left;
#  (b) a part program that another PC put on the server in place of the
#      listed one (sshfs numbers inodes by path: it keeps the number) is
#      neither deleted by d nor overwritten after "File Exists,Overwrite It?";
#  (c) SIGTERM at any moment of a tree copy to D: leaves no temporary there
#      (SSHFS_ROUNDS rounds, 6 by default);
#  (d) once the sshfs process has gone, D: is refused ("Drive D: is not
#      mounted") and nothing is written to the folder underneath.
# Skipped, with the reason, where sshd, sshfs or FUSE cannot be had.
BIN=$1
. "$(dirname "$0")/../e2e/lib/common.sh"

skip() {
    echo "SKIPPED: the sshfs drive test: $*"
    exit 77
}
. "$(dirname "$0")/server.sh"
sshfs_server_usable

T=$E2E_TMP/ssh
SRV=$E2E_TMP/server
MNT=$E2E_TMP/mnt
C=$E2E_TMP/c
mkdir -p "$SRV/d" "$SRV/e" "$MNT/d" "$MNT/e" "$C"
finish() {
    sshfs_server_stop "$MNT/d" "$MNT/e"
    e2e_cleanup
}
trap finish EXIT

sshfs_server_start "$T"
# A server that refuses rename over an existing file and hard links.
cat > "$T/sftp-norename" <<EOS
#!/bin/sh
exec $SFTP_SERVER -P posix-rename,hardlink
EOS
chmod 755 "$T/sftp-norename"

sshfs_mount "$SRV/d" "$MNT/d" || e2e_fail "sshfs would not mount D"
sshfs_mount "$SRV/e" "$MNT/e" -o sftp_server="$T/sftp-norename" ||
    e2e_fail "sshfs would not mount E"
# The server really refuses rename-over on E (what the program must cope with).
echo one > "$MNT/e/r1" && echo two > "$MNT/e/r2"
mv -f "$MNT/e/r1" "$MNT/e/r2" 2>/dev/null && e2e_fail "the server of E renames over files"
rm -f "$MNT/e/r1" "$MNT/e/r2"

printf 'G01 X1 FROM C\r\nM30\r\n' > "$C/PROG.NC"
head -c 40000000 /dev/urandom > "$C/BIG.BIN"
sum_prog=$(e2e_sha256 "$C/PROG.NC")

temporaries() { LC_ALL=C ls -A "$1" | grep '^\.vd' ; }
# holds FILE SHA256: the file has those bytes now (for e2e_until).
holds() { [ -f "$1" ] && [ "$(e2e_sha256 "$1")" = "$2" ]; }

e2e_start
# The program with the drive of folder $1 current (both panels start there);
# the left panel then goes $2 steps up the drive list to C:, and the right
# one $3 steps down from there (if given).
run() {
    e2e_spawn "cd '$1' && exec env VARDLINK_DRIVES='C=$C;D=$MNT/d;E=$MNT/e' VARDLINK_PORT=sim VARDLINK_CLOCK=virtual '$BIN'"
    e2e_wait 'F10 Menu' 10
    pid=$(e2e_pane_pid)
    e2e_commander
    _ups=""
    _n=0
    while [ "$_n" -lt "$2" ]; do _ups="$_ups Up"; _n=$((_n + 1)); done
    e2e_panel_drive l $_ups
    e2e_wait '^║ C:\\ ' 5
    if [ -n "${3:-}" ]; then
        e2e_panel_drive r Down
        e2e_wait '^║ C:\\ +D:\\ ' 5
        e2e_keys Tab
    fi
}
settled() { e2e_wait_gone '═ Confirm ═|CopyFile|MoveFile|DeleteFile' 10; }
quit() {
    e2e_keys Escape
    e2e_wait_gone 'ViewText' 5
    e2e_keys M-x
    e2e_wait_dead 10
}

# ---- (a) a server without rename-over takes copies and saves ----
run "$MNT/e" 2
e2e_keys End c
e2e_wait 'C:\\PROG\.NC' 5
e2e_keys Enter
settled
e2e_until 5 test -f "$SRV/e/PROG.NC" || e2e_fail "the copy to E: made no file"
e2e_same "the new file on E" "$sum_prog" "$(e2e_sha256 "$SRV/e/PROG.NC")"
printf 'G01 X2 CHANGED\r\nM30\r\n' > "$C/PROG.NC"
sum_prog=$(e2e_sha256 "$C/PROG.NC")
e2e_keys End c
e2e_wait 'C:\\PROG\.NC' 5
e2e_keys Enter
e2e_wait 'File Exists,Overwrite It\?' 5
e2e_keys Enter
settled
e2e_until 5 holds "$SRV/e/PROG.NC" "$sum_prog" ||
    e2e_fail "the overwrite on E: did not land"
e2e_same "entries of E after the copies" "PROG.NC" "$(e2e_entries "$SRV/e")"
e2e_keys Escape
e2e_wait_gone 'ViewText' 5
# An editor save on E:.
e2e_keys F3
e2e_wait 'Open file' 5
tmux send-keys -t "$E2E_SESSION" -l 'E:\PROG.NC'
e2e_keys Enter
e2e_wait '^║G01 X2 CHANGED' 5
e2e_keys End
tmux send-keys -t "$E2E_SESSION" -l " F9"
e2e_wait '^║G01 X2 CHANGED F9' 5
e2e_keys F2
printf 'G01 X2 CHANGED F9\r\nM30\r\n' > "$E2E_TMP/saved"
e2e_until 5 holds "$SRV/e/PROG.NC" "$(e2e_sha256 "$E2E_TMP/saved")" ||
    e2e_fail "the editor's save on E: did not land"
e2e_same "entries of E after the save" "PROG.NC" "$(e2e_entries "$SRV/e")"
e2e_keys M-F3
e2e_wait_gone 'PROG\.NC ═' 5
# A tree copy to E:.
mkdir -p "$C/SET"
printf 'G01 X6\r\nM30\r\n' > "$C/SET/ONE.NC"
printf 'G01 X7\r\nM30\r\n' > "$C/SET/TWO.NC"
sums_set=$(e2e_tree_sums "$C/SET")
e2e_commander
e2e_panel_drive l Up Up
e2e_wait '^║ C:\\ ' 5
e2e_keys Home c
e2e_wait 'Copy Anyway' 5
e2e_keys Enter
e2e_wait 'directories and' 5
e2e_keys Enter
settled
e2e_until 5 test -f "$SRV/e/SET/TWO.NC" || e2e_fail "the tree copy to E: left $(e2e_entries "$SRV/e/SET" | tr '\n' ' ')"
e2e_same "the tree copied to E" "$sums_set" "$(e2e_tree_sums "$SRV/e/SET")"
e2e_same "entries of E after the tree copy" "$(printf 'PROG.NC\nSET')" "$(e2e_entries "$SRV/e")"
rm -rf "$C/SET" # the panels below count on what C: held before
e2e_keys Escape
e2e_wait_gone 'ViewText' 5
e2e_keys M-x
e2e_wait_dead 10

# ---- (b) a file another PC put in place of the listed one ----
printf 'G01 X3 LISTED\r\nM30\r\n' > "$SRV/d/JOB.NC"
printf 'G01 X3 FROM C\r\nM30\r\n' > "$C/JOB.NC"
run "$MNT/d" 1
e2e_wait '▲ job +nc ' 5
# Another PC replaces it; sshfs keeps the path's inode number.
ino_listed=$(stat -c %i "$MNT/d/JOB.NC")
printf 'G01 X4 FROM ANOTHER PC\r\nM30\r\n' > "$SRV/d/.up" && mv "$SRV/d/.up" "$SRV/d/JOB.NC"
[ "$(stat -c %i "$MNT/d/JOB.NC")" = "$ino_listed" ] || e2e_fail "the mount numbered the new file anew: nothing to show"
sum_other=$(e2e_sha256 "$SRV/d/JOB.NC")
e2e_keys Tab
e2e_keys d
e2e_wait 'JOB\.NC\?' 5
e2e_keys Enter
e2e_wait 'Cannot Delete' 5
e2e_keys Enter
settled
e2e_same "the other PC's file after d" "$sum_other" "$(e2e_sha256 "$SRV/d/JOB.NC")"

# The overwrite question is up when the other PC puts its file there.
e2e_keys Tab Home Down c
e2e_wait 'C:\\JOB\.NC' 5
e2e_keys Enter
e2e_wait 'File Exists,Overwrite It\?' 5
printf 'G01 X5 ANOTHER PC AGAIN\r\nM30\r\n' > "$SRV/d/.up" && mv "$SRV/d/.up" "$SRV/d/JOB.NC"
[ "$(stat -c %i "$MNT/d/JOB.NC")" = "$ino_listed" ] || e2e_fail "the mount numbered the new file anew"
sum_other=$(e2e_sha256 "$SRV/d/JOB.NC")
e2e_keys Enter
e2e_wait 'Cannot Create' 5
e2e_keys Enter
settled
e2e_same "the other PC's file after the overwrite" "$sum_other" "$(e2e_sha256 "$SRV/d/JOB.NC")"
e2e_same "entries of D" "JOB.NC" "$(e2e_entries "$SRV/d")"

# ---- (c) SIGTERM at a random moment of a tree copy to D:, in rounds (a
# file server takes long to create a file: the signal often comes then) ----
mkdir -p "$C/TREE"
n=0
while [ "$n" -lt 150 ]; do head -c 50000 /dev/urandom > "$C/TREE/F$n.BIN"; n=$((n + 1)); done
round=0
while [ "$round" -lt ${SSHFS_ROUNDS:-6} ]; do
    rm -rf "$SRV/d/TREE"
    run "$MNT/d" 1
    e2e_keys Home c
    e2e_wait 'Copy Anyway' 5
    e2e_keys Enter
    e2e_wait 'directories and' 5
    e2e_keys Enter
    e2e_until 10 test -d "$SRV/d/TREE" || e2e_fail "the tree copy did not start"
    sleep 0.$(e2e_random 9)
    kill -TERM "$pid"
    e2e_wait_dead 10
    left=$(temporaries "$SRV/d/TREE")
    [ -z "$left" ] || e2e_fail "round $round: SIGTERM left $left on the server"
    round=$((round + 1))
done

# ---- (d) the sshfs process ends: D: is no drive until it is back ----
run "$C" 0 D
sshfs_pid=$(ps -eo pid=,args= | awk -v m="$MNT/d" '$2 == "sshfs" && index($0, m) { print $1 }')
[ -n "$sshfs_pid" ] || e2e_fail "cannot find the sshfs process of D"
kill -TERM $sshfs_pid
e2e_until 5 sh -c "! grep -q ' $MNT/d ' /proc/mounts" || e2e_fail "sshfs did not go away"
e2e_keys End c
e2e_wait 'C:\\PROG\.NC' 5
e2e_keys Enter
e2e_wait 'Cannot Create' 5
e2e_screen | grep -q 'Drive D: is not mounted' || e2e_fail "the refusal does not say why"
e2e_keys Enter
settled
e2e_same "the folder under D's mount point" "" "$(e2e_entries "$MNT/d")"
quit
echo "PASS"
