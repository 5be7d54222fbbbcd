#!/bin/sh
# Killed from outside with SIGTERM, and then with SIGINT, while a dialog is
# open: the program ends and the shell gets its terminal back in working
# order both times, and the port is put at rest once on the way out (each
# stage of the end does its own part, none another's again).
BIN=$1
. "$(dirname "$0")/lib/common.sh"

e2e_start
shell=$(tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
for sig in TERM INT; do
    # A shell of its own around the program, so that the exit status is
    # printed even when the program ends by SIGINT (an interactive shell
    # would drop the rest of the line then).
    wire="$E2E_TMP/wire-$sig.log"
    e2e_line "clear; cd $E2E_TMP && VARDLINK_PORT=sim:log=$wire VARDLINK_CLOCK=virtual sh -c '$BIN; echo EXIT-$sig=\$?'"
    e2e_wait 'F10 Menu' 10
    e2e_keys M-t
    e2e_wait 'Calculator\.' 5
    e2e_keys c
    e2e_wait 'Rad' 5
    wrapper=$(pgrep -P "$shell" -n)
    pid=$(pgrep -P "$wrapper" -n)
    [ -n "$pid" ] || e2e_fail "no program process under the shell"
    kill -s "$sig" "$pid"
    e2e_wait "^EXIT-$sig=" 10
    code=$(e2e_screen | sed -n "s/^EXIT-$sig=//p")
    [ "$code" = "$([ $sig = TERM ] && echo 143 || echo 130)" ] || e2e_fail "exit status $code after SIG$sig"
    e2e_check_sane
    rests=$(grep -c ' ctrl 0E$' "$wire")
    [ "$rests" = 1 ] || e2e_fail "SIG$sig: the port was put at rest $rests times, not once"
done
echo "PASS"
