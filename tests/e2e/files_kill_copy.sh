#!/bin/sh
# The commander copies a 200 MB file over an older one of the same name on
# another drive, and the program is killed at a random moment of the copy:
# 20 rounds, SIGTERM and SIGKILL in turn. After every round the target is
# either the old file or the complete new one, never a cut one; the source
# and every other file are unchanged; the target folder holds no stray file
# (a hidden temporary may stay behind a SIGKILL, nothing at all a SIGTERM).
# E2E_ROUNDS sets the number of rounds.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

ROUNDS=${E2E_ROUNDS:-20}
C=$E2E_TMP/c
D=$E2E_TMP/d
KEEP=$E2E_TMP/keep
mkdir -p "$C" "$D" "$KEEP"
head -c 200000000 /dev/urandom > "$C/BIG.BIN"
head -c 100000 /dev/urandom > "$KEEP/old.bin"
printf 'G01 X10\r\nM30\r\n' > "$C/PROG.NC"
printf 'G02 Y20\r\nM30\r\n' > "$D/OTHER.NC"
new_sum=$(e2e_sha256 "$C/BIG.BIN")
old_sum=$(e2e_sha256 "$KEEP/old.bin")

put_old_target() {
    cp "$KEEP/old.bin" "$D/BIG.BIN"
    touch -d '2020-01-01 00:00' "$D/BIG.BIN"
}
put_old_target
sums_c=$(e2e_tree_sums "$C")
sums_d=$(e2e_tree_sums "$D" ! -name BIG.BIN)

# Starts the program (its process id in pid) with drive D current, sets
# the left panel to drive C, asks for the copy of BIG.BIN and confirms it
# and the overwrite; returns as the last Enter goes out (tmux may take a
# good part of the copy to return from it, so it is sent in the background,
# and the process id is taken before).
start_copy() {
    e2e_spawn "cd '$D' && exec env VARDLINK_DRIVES='C=$C;D=$D' VARDLINK_PORT=sim VARDLINK_CLOCK=virtual '$BIN'"
    e2e_wait 'F10 Menu' 10
    pid=$(e2e_pane_pid)
    e2e_commander
    e2e_panel_drive l Up
    e2e_wait '^║ C:\\ ' 5
    e2e_keys c
    e2e_wait 'C:\\BIG\.BIN' 5
    e2e_keys Enter
    e2e_wait 'File Exists,Overwrite It\?' 5
    e2e_keys Enter &
}

# Every file outside the target as it was; the target folder holds the
# target, the other file and, where allowed, hidden leftovers (removed).
check_round() {
    e2e_same "files of drive C" "$sums_c" "$(e2e_tree_sums "$C")"
    e2e_same "other files of drive D" "$sums_d" "$(e2e_tree_sums "$D" ! -name BIG.BIN)"
    stray=$(e2e_entries "$D" | grep -v -e '^BIG\.BIN$' -e '^OTHER\.NC$')
    visible=$(printf '%s\n' "$stray" | grep -v -e '^\.' -e '^$')
    [ -z "$visible" ] || e2e_fail "round $1 (SIG$2): stray files in the target folder: $visible"
    if [ -n "$stray" ]; then
        [ "$2" = KILL ] || e2e_fail "round $1 (SIG$2): temporary left behind: $stray"
        leftovers=$((leftovers + 1))
        (cd "$D" && printf '%s\n' "$stray" | while IFS= read -r f; do rm -f -- "$f"; done)
    fi
}

e2e_start

# The moment of the kill is counted in turns of a loop of shell builtins
# (no process is started in it): on a busy machine starting a process can
# take longer than the whole copy. A turn looks at the program's open files
# and at the target's inode; old.link is a second name of the old target.
copy_running=no
turn() {
    copy_running=no
    for _fd in /proc/"$pid"/fd/*; do
        if [ "$_fd" -ef "$C/BIG.BIN" ]; then
            copy_running=yes
            break
        fi
    done
    [ "$D/BIG.BIN" -ef "$KEEP/old.link" ] || target_replaced=yes
}

# Turns until the program has the source open (the copy has begun) or has
# replaced the target (the copy is over already).
wait_copy_start() {
    _turns=0
    while turn; [ "$copy_running" = no ] && [ "$target_replaced" = no ]; do
        _turns=$((_turns + 1))
        [ $((_turns % 1000)) -ne 0 ] || [ "$(e2e_now_ms)" -lt "$1" ] || e2e_fail "the copy did not begin"
    done
}

# A whole copy first: it must give the new file, and it measures how many
# turns a copy lasts, from the source's opening until the target is the new
# file (a replacing write gives it its new inode at the very end; a writer
# in place is seen by the size, looked at every 50 turns).
tries=0
turns=0
while [ "$turns" -eq 0 ]; do
    tries=$((tries + 1))
    [ "$tries" -le 5 ] || e2e_fail "five copies ended before their beginning was seen"
    ln "$D/BIG.BIN" "$KEEP/old.link"
    target_replaced=no
    start_copy
    wait_copy_start $(($(e2e_now_ms) + 30000))
    t1=$(e2e_now_ms)
    while [ "$copy_running" = yes ]; do
        turn
        [ "$target_replaced" = yes ] && break
        if [ $((turns % 50)) -eq 0 ] && [ "$(stat -c %s "$D/BIG.BIN")" = 200000000 ]; then break; fi
        turns=$((turns + 1))
        [ $((turns % 1000)) -ne 0 ] || [ "$(e2e_now_ms)" -lt $((t1 + 60000)) ] || e2e_fail "the copy did not end within 60 s"
    done
    duration=$(($(e2e_now_ms) - t1))
    wait
    if [ "$turns" -eq 0 ]; then
        e2e_wait_gone 'CopyFile' 10
        kill -s TERM "$pid"
        e2e_wait_dead 10
        rm "$KEEP/old.link"
        put_old_target
    fi
done
e2e_wait '^║ big .*195313k ▲ big +bin .*195313k ▲' 10
e2e_wait_gone 'CopyFile' 10
[ "$(e2e_sha256 "$D/BIG.BIN")" = "$new_sum" ] || e2e_fail "a whole copy did not give the source's bytes"
kill -s TERM "$pid"
e2e_wait_dead 10
check_round 0 TERM
put_old_target
rm "$KEEP/old.link"

old=0
new=0
old_TERM=0
old_KILL=0
new_TERM=0
new_KILL=0
leftovers=0
round=1
while [ "$round" -le "$ROUNDS" ]; do
    if [ $((round % 2)) -eq 1 ]; then sig=TERM; else sig=KILL; fi
    delay=$(e2e_random "$turns")
    ln "$D/BIG.BIN" "$KEEP/old.link"
    target_replaced=no
    start_copy
    wait_copy_start $(($(e2e_now_ms) + 30000))
    n=0
    while [ "$n" -lt "$delay" ]; do
        turn
        n=$((n + 1))
    done
    kill -s "$sig" "$pid"
    wait
    e2e_wait_dead 10
    sum=$(e2e_sha256 "$D/BIG.BIN" 2>/dev/null)
    if [ "$sum" = "$old_sum" ]; then
        old=$((old + 1))
        eval "old_$sig=\$((old_$sig + 1))"
    elif [ "$sum" = "$new_sum" ]; then
        new=$((new + 1))
        eval "new_$sig=\$((new_$sig + 1))"
    else
        e2e_fail "round $round: SIG$sig $delay turns into the copy left a target of $(wc -c < "$D/BIG.BIN" 2>/dev/null || echo no) bytes, neither the old file nor the new one"
    fi
    rm "$KEEP/old.link"
    check_round "$round" "$sig"
    [ "$sum" = "$old_sum" ] || put_old_target
    round=$((round + 1))
done
echo "kill test: $ROUNDS rounds, $old ended with the old file (SIGTERM $old_TERM, SIGKILL $old_KILL), $new with the new one (SIGTERM $new_TERM, SIGKILL $new_KILL), $leftovers hidden temporaries left by SIGKILL; a copy of 200 MB takes $duration ms ($turns turns)"
echo "PASS"
