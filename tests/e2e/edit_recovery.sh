#!/bin/sh
# An edit open in an editor when the program is ended from outside: by
# SIGTERM, SIGHUP, SIGINT, and by closing its terminal. Each time the
# recovery file beside the program holds the edit exactly, the program
# itself is unchanged, and the next start names the recovery file.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

# A folder of its own for the program, where it notes the recovery files.
mkdir "$E2E_TMP/bin"
cp "$BIN" "$E2E_TMP/bin/vardlink"
RUN="VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $E2E_TMP/bin/vardlink"
CLOSED="vardlink-e2e-closed-$$"
trap 'tmux kill-session -t "$CLOSED" 2>/dev/null; e2e_cleanup' EXIT

original=$(printf 'N10\r\nN20\r\n' | od -An -tx1)
edited=$(printf 'N99N10\r\nN20\r\n' | od -An -tx1)

# wait_on SESSION PATTERN WHAT: the screen of a session matches within 5 s.
wait_on() {
    i=0
    until tmux capture-pane -p -t "$1" | grep -q -- "$2"; do
        sleep 0.1; i=$((i + 1)); [ $i -lt 50 ] || e2e_fail "$3"
    done
}

# open_and_edit SESSION: F3, PROG.NC, "N99" typed.
open_and_edit() {
    tmux send-keys -t "$1" F3
    wait_on "$1" 'Open file' "no Open file dialog"
    tmux send-keys -t "$1" -l "PROG.NC"
    tmux send-keys -t "$1" Enter
    wait_on "$1" '^║N10' "PROG.NC did not open"
    tmux send-keys -t "$1" -l "N99"
    wait_on "$1" '^║N99N10' "the edit did not show"
}

# gone PID: waits until the process has ended.
gone() {
    i=0
    while kill -0 "$1" 2>/dev/null; do
        sleep 0.1; i=$((i + 1)); [ $i -lt 100 ] || e2e_fail "the program did not end"
    done
}

e2e_start
shell=$(tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
for how in TERM HUP INT CLOSE; do
    dir="$E2E_TMP/$how"
    mkdir "$dir"
    printf 'N10\r\nN20\r\n' > "$dir/PROG.NC"
    if [ "$how" = CLOSE ]; then
        tmux -f /dev/null new-session -d -s "$CLOSED" -x 80 -y 25 "cd $dir && exec env $RUN"
        pid=$(tmux display-message -p -t "$CLOSED" '#{pane_pid}')
        wait_on "$CLOSED" 'F10 Menu' "no desktop"
        open_and_edit "$CLOSED"
        tmux kill-session -t "$CLOSED"
    else
        e2e_line "clear; cd $dir && sh -c '$RUN; echo EXIT-$how=\$?'"
        e2e_wait 'F10 Menu' 10
        open_and_edit "$E2E_SESSION"
        wrapper=$(pgrep -P "$shell" -n)
        pid=$(pgrep -P "$wrapper" -n)
        [ -n "$pid" ] || e2e_fail "no program process under the shell"
        kill -s "$how" "$pid"
        e2e_wait "^EXIT-$how=" 10
    fi
    gone "$pid"
    [ -f "$dir/PROG.NC.save" ] || e2e_fail "$how: no recovery file: $(ls "$dir")"
    [ "$(od -An -tx1 "$dir/PROG.NC.save")" = "$edited" ] || e2e_fail "$how: recovery file differs"
    [ "$(od -An -tx1 "$dir/PROG.NC")" = "$original" ] || e2e_fail "$how: the program was changed"
    [ "$(ls "$dir" | tr '\n' ' ')" = "PROG.NC PROG.NC.save " ] || e2e_fail "$how: left: $(ls -a "$dir")"
    e2e_check_sane

    # The next start names it, once.
    e2e_line "clear; cd $dir && $RUN; echo EXIT=\$?"
    e2e_wait 'Unsaved edits were kept in recovery files' 10
    e2e_wait 'PROG\.NC\.save' 5
    e2e_keys Enter
    e2e_wait_gone 'Unsaved edits' 5
    e2e_keys M-x
    e2e_wait '^EXIT=0' 10
    e2e_line "clear; cd $dir && $RUN; echo EXIT=\$?"
    e2e_wait 'F10 Menu' 10
    sleep 0.5
    e2e_screen | grep -q 'Unsaved edits' && e2e_fail "$how: named a second time"
    e2e_keys M-x
    e2e_wait '^EXIT=0' 10
done
echo "PASS"
