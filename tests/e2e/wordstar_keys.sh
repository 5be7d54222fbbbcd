#!/bin/sh
# The WordStar keys reach the editor through a real terminal: Ctrl+S and
# Ctrl+Q are keys, not the terminal's flow control (a stopped output would
# freeze the screen), Ctrl+Q F opens Find without typing "f", Ctrl+K marks
# and copies a block, and a meaningless second key is dropped.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

printf 'G01 X10\r\nM30\r\n' > "$E2E_TMP/PROG.NC"
e2e_start
e2e_line "cd $E2E_TMP && SHELL=/bin/sh VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10

e2e_keys F3
e2e_wait 'Open file' 5
tmux send-keys -t "$E2E_SESSION" -l "PROG.NC"
e2e_keys Enter
e2e_wait '^║G01 X10' 5

# A shell that turns flow control on (as login shells do) must not leave it
# on for the program when it returns.
e2e_keys M-f
e2e_wait 'DOS shell' 5
e2e_keys d
e2e_wait 'Type exit to return' 10
sleep 0.5
e2e_line 'stty ixon; stty -a | grep -o -- "-\?ixon" | head -1; echo SHELL-DONE'
e2e_wait '^SHELL-DONE' 10
e2e_screen | grep -q '^ixon' || e2e_fail "the shell did not turn flow control on"
e2e_line 'exit'
e2e_wait '^║G01 X10' 10

# Ctrl+D Ctrl+D Ctrl+D, then Ctrl+S: the cursor goes right three and back
# one; output keeps flowing after Ctrl+S.
e2e_keys C-d C-d C-d C-s
tmux send-keys -t "$E2E_SESSION" -l "Y"
e2e_wait '^║G0Y1 X10' 5
# Ctrl+Q D to the line end, Ctrl+Q and a letter that means nothing.
e2e_keys C-q d
tmux send-keys -t "$E2E_SESSION" -l "!"
e2e_wait '^║G0Y1 X10!' 5
e2e_keys C-q z
tmux send-keys -t "$E2E_SESSION" -l "#"
e2e_wait '^║G0Y1 X10!#' 5
e2e_screen | grep -q 'X10!z' && e2e_fail "the second key of Ctrl+Q was typed"

# Ctrl+Q S, Ctrl+K B, Ctrl+X (down: the whole line), Ctrl+K K, Ctrl+Q C,
# Ctrl+K C: the first line copied to the end.
e2e_keys C-q s C-k b C-x C-k k C-q c C-k c
e2e_wait '^║G0Y1 X10!#' 5
i=0
while [ "$i" -lt 50 ]; do
    [ "$(e2e_screen | grep -c '^║G0Y1 X10!#')" -eq 2 ] && break
    sleep 0.1
    i=$((i + 1))
done
[ "$i" -lt 50 ] || e2e_fail "Ctrl+K C did not copy the block"
e2e_screen | grep -q '^║M30' || e2e_fail "the second line is gone"

# Ctrl+Q F opens Find; nothing is typed.
e2e_keys C-q f
e2e_wait 'Text to find' 5
e2e_keys Escape
e2e_wait_gone 'Text to find' 5
e2e_screen | grep -Eq '^║.*#f' && e2e_fail "Ctrl+Q F typed an f"

# Leave without saving.
e2e_keys M-x
e2e_wait 'modified. Save' 5
e2e_keys n
e2e_wait '^EXIT=0' 10
expected=$(printf 'G01 X10\r\nM30\r\n' | od -An -tx1)
actual=$(od -An -tx1 "$E2E_TMP/PROG.NC")
[ "$expected" = "$actual" ] || e2e_fail "the unsaved file changed: $actual"
e2e_check_sane
echo "PASS"
