#!/bin/sh
# The terminal goes away (its window closed) while the program runs: the
# program ends as SIGHUP ends it, also when it was started with SIGHUP
# ignored (nohup), instead of living on with no one to serve.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

for how in ignored default; do
    e2e_start
    rm -f "$E2E_TMP/pid" "$E2E_TMP/status"
    if [ $how = ignored ]; then trap_hup="trap '' HUP;"; else trap_hup=""; fi
    # A wrapper outlives the terminal (it ignores SIGHUP) and notes how the
    # program ended; the program inherits its SIGHUP as chosen above.
    e2e_line "cd $E2E_TMP && sh -c \"trap '' HUP; sh -c '$trap_hup echo \\\$\\\$ >pid; exec env VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN'; echo \\\$? >status\""
    e2e_wait 'F10 Menu' 10
    e2e_keys M-t
    e2e_wait 'Calculator\.' 5
    e2e_keys c
    e2e_wait 'Rad' 5
    pid=$(cat "$E2E_TMP/pid")
    [ -n "$pid" ] || e2e_fail "no program pid"
    tmux kill-session -t "$E2E_SESSION"
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 30 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -9 "$pid"
        echo "FAIL: SIGHUP $how: the program lives on after its terminal closed"
        exit 1
    fi
    i=0
    while [ ! -s "$E2E_TMP/status" ] && [ $i -lt 30 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    code=$(cat "$E2E_TMP/status" 2>/dev/null)
    [ "$code" = 129 ] || { echo "FAIL: SIGHUP $how: exit status '$code', not that of SIGHUP (129)"; exit 1; }
    echo "SIGHUP $how: ended as by SIGHUP ($code)"
done
echo "PASS"
