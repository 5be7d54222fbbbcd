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
echo "PASS"
