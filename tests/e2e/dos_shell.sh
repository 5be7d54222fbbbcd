#!/bin/sh
# File, DOS shell: the user's shell gets the terminal (in the program's
# current folder); exit brings the desktop back whole.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

e2e_start
e2e_line "cd $E2E_TMP && SHELL=/bin/sh VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_dos_shell
e2e_line 'echo shell-in-$(basename "$PWD")'
e2e_wait "^shell-in-$(basename "$E2E_TMP")" 10
e2e_line 'exit'
e2e_wait 'F10 Menu' 10
e2e_wait 'File +Edit +Search' 10
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane

# A shell that cannot be run says why, and the desktop comes back.
e2e_line "clear; SHELL=$E2E_TMP/no-such-shell VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10
e2e_keys M-f
e2e_wait 'DOS shell' 5
e2e_keys d
e2e_wait 'Cannot run the shell' 10
e2e_wait 'No such file or directory' 5
e2e_keys Enter
e2e_wait_gone 'Cannot run the shell' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10

# With the program's output redirected, the notice and the shell are on the
# terminal all the same.
e2e_line "clear; SHELL=/bin/sh VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN >$E2E_TMP/out.log 2>&1 </dev/null; echo EXIT=\$?"
e2e_dos_shell
e2e_line 'echo shell-on-the-terminal'
e2e_wait '^shell-on-the-terminal' 10
e2e_line 'exit'
e2e_wait 'F10 Menu' 10
e2e_keys M-x
e2e_wait '^EXIT=0' 10
if grep -q 'exit to return\|shell-on-the-terminal' "$E2E_TMP/out.log"; then e2e_fail "the shell wrote into the redirected output"; fi
e2e_check_sane
echo "PASS"
