#!/bin/sh
# Ctrl-C and Ctrl-\ typed in the DOS shell reach only the shell and what it
# runs, also when the shell does no job control (so it shares the program's
# process group): the program waits, then brings the desktop back.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

e2e_start
# A shell without job control, as sh -c or a minimal shell would be.
printf '#!/bin/sh\nPS1="dos> " exec /bin/sh +m -i\n' >"$E2E_TMP/plainsh"
chmod +x "$E2E_TMP/plainsh"
e2e_line "cd $E2E_TMP && SHELL=$E2E_TMP/plainsh VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_dos_shell
# A command interrupted, then Ctrl-C and Ctrl-\ at the prompt itself.
e2e_line 'sleep 20; echo slept'
sleep 0.5
e2e_keys C-c
sleep 0.3
e2e_keys C-c
e2e_keys 'C-\'
# The shell's own prompt is the last thing on the screen: had the program
# ended, the prompt of the shell that started it would be. On a busy
# machine either takes a while to come.
i=0
while :; do
    last=$(e2e_screen | grep -v '^$' | tail -1)
    case $last in "dos> "*'^\'*) break ;; "$ "* | EXIT=*) e2e_fail "the program ended with the shell's interrupt (last line '$last')" ;; esac
    i=$((i + 1))
    [ "$i" -lt 100 ] || e2e_fail "no prompt after the interrupts (last line '$last')"
    sleep 0.1
done
sleep 0.5
last=$(e2e_screen | grep -v '^$' | tail -1)
case $last in "dos> "*) ;; *) e2e_fail "the program ended with the shell's interrupt (last line '$last')" ;; esac
e2e_line 'echo still-$((6*7))'
e2e_wait '^still-42' 10
e2e_line 'exit'
e2e_wait 'File +Edit +Search' 10
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane
echo "PASS"
