#!/bin/sh
# Drive C holds a symbolic link OUT to a folder outside the drive. None of
# the program's listings shows it (the Open dialog, the change-directory
# dialog of the transfer's LoadFile, the commander), no typed path through
# it is found (Open refuses; Save as refuses; the change-directory dialog
# does not enter it), and nothing outside is read or written: its files keep
# their sha256 and their access times, and no file appears there.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

DRIVE=$E2E_TMP/drive
OUTSIDE=$E2E_TMP/outside
mkdir -p "$DRIVE/CNC" "$OUTSIDE" "$E2E_TMP/probe"
printf 'outside secret\r\n' > "$OUTSIDE/SECRET.TXT"
printf 'G01 X10\r\nM30\r\n' > "$DRIVE/PROG.NC"
ln -s "$OUTSIDE" "$DRIVE/OUT"
sums_outside=$(e2e_tree_sums "$OUTSIDE")
sums_drive=$(e2e_tree_sums "$DRIVE")

# Access times long past: any read of the file or listing of the folder
# from now on moves them (relatime does so when the access time is older
# than the change). A probe shows whether this file system keeps them.
printf 'probe\n' > "$E2E_TMP/probe/P"
touch -a -d '2000-01-01 00:00' "$OUTSIDE/SECRET.TXT" "$OUTSIDE" "$E2E_TMP/probe/P"
cat "$E2E_TMP/probe/P" > /dev/null
atime_kept=no
[ "$(stat -c %X "$E2E_TMP/probe/P")" != "$(date -d '2000-01-01 00:00' +%s)" ] && atime_kept=yes
atimes_outside=$(stat -c '%n %X' "$OUTSIDE/SECRET.TXT" "$OUTSIDE")

# Nothing on the screen shows the outside file (its text, an editor titled
# with it, a list line or an info line with it, a dialog's path inside OUT);
# the name typed in an input line is no sign of it.
no_secret() {
    if e2e_screen | grep -Eq 'outside secret|SECRET\.TXT ═|║ +SECRET\.TXT +│|SECRET\.TXT +[0-9]+ |║ C:\\OUT\\'; then
        e2e_fail "$1"
    fi
}

# An error box is up: reads its text, closes it.
refused() {
    e2e_wait 'Error|outside secret|SECRET\.TXT ═' 5
    no_secret "$1: the outside file is shown"
    e2e_screen | grep -Eq 'not found|Invalid' || e2e_fail "$1: the box does not refuse"
    e2e_keys Enter
    e2e_wait_gone '═ Error ═' 5
}

e2e_start
e2e_line "cd $DRIVE && VARDLINK_DRIVES='C=$DRIVE' VARDLINK_PORT=sim VARDLINK_CLOCK=virtual $BIN; echo EXIT=\$?"
e2e_wait 'F10 Menu' 10

# The Open dialog: CNC is listed, OUT is not; typed paths through it fail.
e2e_keys F3
e2e_wait 'Open file' 5
e2e_wait 'CNC\\' 5
e2e_wait 'PROG\.NC' 5
if e2e_screen | grep -q 'OUT\\'; then e2e_fail "the Open dialog lists the link OUT"; fi
for typed in 'C:\OUT\SECRET.TXT' 'OUT\SECRET.TXT' 'C:\OUT\*.*'; do
    tmux send-keys -t "$E2E_SESSION" -l "$typed"
    e2e_keys Enter
    refused "Open with $typed"
    e2e_wait 'Open file' 5
done
# C:\OUT itself is a name that is not there: refused, or opened as a new,
# empty editor of that name (as Open does with a new name), never the folder.
tmux send-keys -t "$E2E_SESSION" -l 'C:\OUT'
e2e_keys Enter
e2e_wait '═ Error ═|C:\\OUT ═' 5
if e2e_screen | grep -q '═ Error ═'; then
    refused "Open with C:\\OUT"
else
    no_secret "Open with C:\\OUT shows the outside folder"
    [ "$(e2e_screen | grep -c '^║ *[▲▓▼]$')" -ge 15 ] || e2e_fail "the new editor C:\\OUT is not empty"
    e2e_keys M-F3
    e2e_wait_gone 'C:\\OUT ═' 5
    e2e_keys F3
fi
e2e_wait 'Open file' 5
e2e_wait '^.*║ C:\\\*\.\* ' 5

# Save as through the link: refused, nothing written outside.
tmux send-keys -t "$E2E_SESSION" -l 'PROG.NC'
e2e_keys Enter
e2e_wait 'PROG\.NC ═' 5
e2e_keys M-f
e2e_wait 'Save as' 5
e2e_keys a
e2e_wait 'Save file as|Save as' 5
tmux send-keys -t "$E2E_SESSION" -l 'C:\OUT\NEW.NC'
e2e_keys Enter
refused "Save as C:\\OUT\\NEW.NC"
e2e_keys Escape
e2e_wait_gone 'Save file as' 5
e2e_keys M-F3
e2e_wait_gone 'PROG\.NC ═' 5

# The change-directory dialog of LoadFile: the tree has CNC, not OUT, and a
# typed C:\OUT is not entered.
e2e_keys M-d
e2e_wait 'FileName :' 5
e2e_keys Enter
e2e_wait 'Change Directory' 5
e2e_wait '──CNC' 5
if e2e_screen | grep -q '──OUT'; then e2e_fail "the directory tree lists the link OUT"; fi
tmux send-keys -t "$E2E_SESSION" -l 'C:\OUT'
e2e_keys Enter
e2e_wait 'Invalid|Open file' 5
if e2e_screen | grep -q 'Open file'; then
    e2e_screen | grep -q 'C:\\OUT' && e2e_fail "the change-directory dialog entered C:\\OUT"
    no_secret "the change-directory dialog led into the link"
    e2e_keys Escape
    e2e_wait_gone 'Open file' 5
else
    refused "Chdir to C:\\OUT"
    e2e_wait 'Change Directory' 5
    e2e_keys Escape
    e2e_wait_gone 'Change Directory' 5
fi
e2e_wait 'FileName :' 5
e2e_keys Escape
e2e_wait_gone 'FileName :' 5

# The commander: CNC and PROG.NC in both panels, no OUT.
e2e_commander
e2e_wait '^║ CNC .*║? ?CNC ' 5
e2e_wait 'prog +nc ' 5
if e2e_screen | sed -n '4,20p' | grep -qw 'OUT'; then e2e_fail "the commander lists the link OUT"; fi
e2e_keys Escape
e2e_wait_gone 'ViewText' 5
e2e_keys M-x
e2e_wait '^EXIT=0' 10
e2e_check_sane

if [ "$atime_kept" = yes ]; then
    e2e_same "access times outside the drive (a read or a listing)" "$atimes_outside" \
        "$(stat -c '%n %X' "$OUTSIDE/SECRET.TXT" "$OUTSIDE")"
else
    echo "note: this file system keeps no access times; reads outside are not checked"
fi
e2e_same "files outside the drive" "$sums_outside" "$(e2e_tree_sums "$OUTSIDE")"
e2e_same "entries outside the drive" "SECRET.TXT" "$(e2e_entries "$OUTSIDE")"
e2e_same "files of the drive" "$sums_drive" "$(e2e_tree_sums "$DRIVE")"
echo "PASS"
