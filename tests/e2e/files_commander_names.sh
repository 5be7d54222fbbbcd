#!/bin/sh
# The commander's names stay bound to the entries they were shown for:
# (a) a listed alias still means its own long file after another program
#     has created a second long file that sorts before it: Delete erases
#     the chosen file, the newcomer keeps its sha256;
# (b) a copy of a long-named file keeps its long name in the target, and a
#     source shown under the same alias as an unrelated file of the target
#     folder creates its own host name, leaving that file as it was;
# (c) with C: and F: on one folder, moving a tree of folders from C: to F:
#     is refused with "Cannot Copy or Move in The samne Path!" and every
#     folder stays.
BIN=$1
. "$(dirname "$0")/lib/common.sh"

ENV="VARDLINK_PORT=sim VARDLINK_CLOCK=virtual"

# Starts the commander in folder $1 with drives $2.
commander() {
    e2e_line "clear; cd '$1' && VARDLINK_DRIVES='$2' $ENV $BIN; echo EXIT=\$?"
    e2e_wait 'F10 Menu' 10
    e2e_commander
}

leave() {
    e2e_keys Escape
    e2e_wait_gone 'ViewText' 5
    e2e_keys M-x
    e2e_wait '^EXIT=0' 10
    e2e_check_sane
}

# No box of the commander is up any more (the operation has ended).
settled() {
    e2e_wait_gone '═ Confirm ═|CopyFile|MoveFile|DeleteFile' 10
}

e2e_start

# ---- (a) Delete through a stale alias ----
A=$E2E_TMP/a
mkdir -p "$A"
printf 'the chosen file\r\n' > "$A/Long File Name.txt"
commander "$A" "C=$A"
e2e_wait '^║ longfi~1 txt ' 5
# Another program adds a long file that sorts before the shown one.
printf 'a file the operator never saw\r\n' > "$A/Long File A.txt"
sum_newcomer=$(e2e_sha256 "$A/Long File A.txt")
e2e_keys d
e2e_wait 'LONGFI~1\.TXT\?' 5
e2e_keys Enter
settled
e2e_until 3 test ! -e "$A/Long File Name.txt" || e2e_until 1 test ! -e "$A/Long File A.txt"
[ -e "$A/Long File Name.txt" ] && e2e_fail "Delete kept the chosen Long File Name.txt"
[ -e "$A/Long File A.txt" ] || e2e_fail "Delete erased Long File A.txt, which the operator never saw"
e2e_same "the newcomer's sha256" "$sum_newcomer" "$(e2e_sha256 "$A/Long File A.txt")"
e2e_same "entries of the folder" "Long File A.txt" "$(e2e_entries "$A")"
leave

# ---- (b) Copies under the source's host name ----
SRC=$E2E_TMP/b-src
DST=$E2E_TMP/b-dst
mkdir -p "$SRC" "$DST"
printf 'G01 X10\r\nM30\r\n' > "$SRC/Program 2024 final.nc"
printf 'the source text\r\n' > "$SRC/Long File Source.txt"
printf 'an unrelated file of the target\r\n' > "$DST/Long File Other.txt"
sums_src=$(e2e_tree_sums "$SRC")
sum_program=$(e2e_sha256 "$SRC/Program 2024 final.nc")
sum_source=$(e2e_sha256 "$SRC/Long File Source.txt")
sum_other=$(e2e_sha256 "$DST/Long File Other.txt")
commander "$DST" "C=$SRC;D=$DST"
# Both panels start on D:, the current drive; the left one goes to C:.
e2e_panel_drive l Up
e2e_wait '^║ C:\\ ' 5
e2e_wait '^║ longfi~1 txt .*longfi~1 txt ' 5
e2e_wait '^║ progra~1 nc ' 5
e2e_keys Down c
e2e_wait 'C:\\PROGRA~1\.NC' 5
e2e_keys Enter
settled
e2e_wait 'progra~1 nc .*progra~1 nc ' 5
[ -f "$DST/Program 2024 final.nc" ] || e2e_fail "the copy lost its long name: the target folder holds $(e2e_entries "$DST" | tr '\n' '|')"
e2e_same "the copy's sha256" "$sum_program" "$(e2e_sha256 "$DST/Program 2024 final.nc")"

e2e_keys Up c
e2e_wait 'C:\\LONGFI~1\.TXT' 5
e2e_keys Enter
# Asked only about an entry of the source's own name; answered as the
# operator did when the fault was found.
if e2e_seen 'File Exists,Overwrite It\?|longfi~2 txt' 5 && e2e_screen | grep -q 'File Exists'; then e2e_keys Enter; fi
settled
e2e_until 3 test -f "$DST/Long File Source.txt"
e2e_same "the target's unrelated Long File Other.txt" "$sum_other" "$(e2e_sha256 "$DST/Long File Other.txt")"
[ -f "$DST/Long File Source.txt" ] || e2e_fail "the copy did not create Long File Source.txt: the target folder holds $(e2e_entries "$DST" | tr '\n' '|')"
e2e_same "the copy's sha256" "$sum_source" "$(e2e_sha256 "$DST/Long File Source.txt")"
e2e_same "entries of the target folder" "$(printf 'Long File Other.txt\nLong File Source.txt\nProgram 2024 final.nc')" "$(e2e_entries "$DST")"
e2e_same "files of the source folder" "$sums_src" "$(e2e_tree_sums "$SRC")"
leave

# ---- (c) A tree moved onto itself through a second letter ----
T=$E2E_TMP/c
mkdir -p "$T/TREE/A/B" "$T/TREE/C"
dirs=$(e2e_tree_dirs "$T")
commander "$T" "C=$T;F=$T"
# The drive list is C:, F: and perhaps the program's own folder's letter.
e2e_panel_drive r Home Down
e2e_wait '^║ .* F:\\ ' 5
e2e_panel_drive l Home
e2e_wait '^║ C:\\ ' 5
e2e_wait '^║ TREE .*TREE ' 5
e2e_keys m
# The refusal may come at once or after the usual questions, which are
# answered as the operator did when the fault was found.
refused=no
n=0
while [ "$n" -lt 4 ] && e2e_seen 'Cannot Copy or Move in The samne|Move Anyway|OverwriteMethod|directories and' 3; do
    # The box breaks the line before "Path!".
    if e2e_screen | grep -q 'Cannot Copy or Move in The samne'; then
        e2e_screen | grep -Eq 'Cannot Copy or Move in The samne Path!|║ +Path! ' || e2e_fail "the refusal is not the usual one"
        refused=yes
        break
    fi
    question=OverwriteMethod
    e2e_screen | grep -q 'Move Anyway' && question='Move Anyway'
    e2e_screen | grep -q 'directories and' && question='directories and'
    e2e_keys Enter
    e2e_wait_gone "$question" 5
    n=$((n + 1))
done
e2e_same "folders of the tree" "$dirs" "$(e2e_tree_dirs "$T")"
[ "$refused" = yes ] || e2e_fail "the move onto itself was not refused"
e2e_keys Enter
e2e_wait_gone 'Cannot Copy or Move' 5
leave
echo "PASS"
