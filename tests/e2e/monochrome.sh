#!/bin/sh
# On terminals without colours (vt100, vt220, xterm-mono) the screen uses a
# monochrome palette of the attributes they have: in the open File menu the
# selected item, a disabled item and the others carry three different
# attributes, and in a dialog the focused button differs from the others.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

# attr_at ROW WORD: the SGR attributes (bold, underline, reverse) in force at
# the first WORD on screen row ROW (1-based) of the captured screen. The
# capture sends only changes, so the state runs on from the rows above.
attr_at() {
    tmux capture-pane -e -p -t "$E2E_SESSION" | sed -n "1,$1p" | awk -v word="$2" -v row="$1" '
    BEGIN { esc = sprintf("%c", 27); b = 0; u = 0; r = 0 }
    {
        line = $0
        while (length(line) > 0) {
            if (substr(line, 1, 2) == esc "[") {
                match(line, /^\033\[[0-9;]*m/)
                if (RSTART == 0) { line = substr(line, 2); continue }
                n = split(substr(line, 3, RLENGTH - 3), p, ";")
                if (n == 0) { n = 1; p[1] = 0 }
                for (i = 1; i <= n; i++) {
                    c = p[i] + 0
                    if (c == 0) { b = 0; u = 0; r = 0 }
                    else if (c == 1) b = 1
                    else if (c == 4) u = 1
                    else if (c == 7) r = 1
                    else if (c == 22) b = 0
                    else if (c == 24) u = 0
                    else if (c == 27) r = 0
                }
                line = substr(line, RLENGTH + 1)
                continue
            }
            if (NR == row && substr(line, 1, length(word)) == word) { print "b" b "u" u "r" r; found = 1; exit }
            line = substr(line, 2)
        }
    }
    END { if (!found) print "absent" }'
}

for term in vt100 vt220 xterm-mono; do
    e2e_start
    e2e_line "clear; cd $E2E_TMP && TERM=$term VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
    e2e_wait 'F10 Menu' 10
    e2e_keys M-f
    e2e_wait 'Save all' 5
    # New is selected, Save (no editor) is disabled, Open is neither (the
    # words are taken past their shortcut letters).
    sel=$(attr_at 3 ew) open=$(attr_at 4 pen) dis=$(attr_at 5 ave)
    echo "$term menu: selected $sel, enabled $open, disabled $dis"
    [ "$sel" != absent ] && [ "$open" != absent ] && [ "$dis" != absent ] || e2e_fail "$term: menu items not found"
    [ "$sel" != "$open" ] || e2e_fail "$term: the selected item looks like the others ($sel)"
    [ "$dis" != "$open" ] || e2e_fail "$term: a disabled item looks like an enabled one ($dis)"
    [ "$dis" != "$sel" ] || e2e_fail "$term: a disabled item looks like the selected one ($dis)"
    e2e_keys Escape
    e2e_keys M-d
    e2e_wait 'LoadFile' 5
    row=$(e2e_screen | grep -n 'LoadFile' | head -1 | cut -d: -f1)
    row2=$(e2e_screen | grep -n 'InitTransfer' | head -1 | cut -d: -f1)
    focused=$(attr_at "$row" Load) other=$(attr_at "$row2" nitTransfer)
    echo "$term dialog: focused button $focused, other button $other"
    [ "$focused" != absent ] && [ "$other" != absent ] || e2e_fail "$term: buttons not found"
    [ "$focused" != "$other" ] || e2e_fail "$term: the focused button looks like the others ($focused)"
    e2e_keys Escape
    e2e_wait_gone 'LoadFile' 5
    e2e_keys M-x
    e2e_wait '^EXIT=0' 10
    e2e_check_sane
    tmux kill-session -t "$E2E_SESSION"
done
echo "PASS"
