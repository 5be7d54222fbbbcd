#!/bin/sh
# The terminal shrinks to 1 x 1 and grows back to 80 x 25 with a zoomed
# editor and a dialog open: the screen comes back cell for cell, colours
# included (the clock's blinking colon aside), and the program still works.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

# The screen with its attributes; the clock's colon blinks and its minute may
# turn while the test runs, so the time is masked.
capture() {
    tmux capture-pane -e -p -t "$E2E_SESSION" | sed '1s/[0-9][0-9][: ][0-9][0-9]/HH-MM/'
}
resize() {
    tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2" 2>/dev/null ||
        tmux resize-pane -t "$E2E_SESSION" -x "$1" -y "$2"
    sleep 0.5
}

e2e_start
e2e_line "cd $E2E_TMP && VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'File +Edit +Search' 10
e2e_keys M-f
e2e_wait 'Save all' 5
e2e_keys n
e2e_wait 'Untitled' 5
e2e_keys F5
e2e_wait '^╚═+ 1:1' 5
e2e_keys M-d
e2e_wait 'LoadFile' 5
sleep 0.3
capture >"$E2E_TMP/before"
for size in "1 1" "2 3" "40 12" "1 1" "80 25"; do
    # shellcheck disable=SC2086
    resize $size
done
e2e_wait '^ F1 Help *$' 5
capture >"$E2E_TMP/after"
if ! cmp -s "$E2E_TMP/before" "$E2E_TMP/after"; then
    diff "$E2E_TMP/before" "$E2E_TMP/after" | cat -v | head -20
    e2e_fail "the screen after 1 x 1 differs from the one before"
fi
e2e_keys Escape
e2e_wait_gone 'LoadFile' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
