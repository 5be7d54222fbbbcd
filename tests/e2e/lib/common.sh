# Shared by the end-to-end scripts: a detached tmux session running a shell,
# in which the real binary is started as an operator would start it.
# Usage: . lib/common.sh; e2e_start; e2e_run "$BIN"; e2e_wait "File"; ...

set -u
# Exit 77: the test could not run here (CTest counts it skipped); the line
# before says why.
if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIPPED: $(basename "$0" .sh): tmux is not installed (scripts/deps installs it)"
    exit 77
fi
# The screens are read back as UTF-8, which the program draws only where the
# locale says the terminal takes it.
unset LC_ALL LC_CTYPE
export LANG=C.UTF-8
E2E_SESSION="vardlink-e2e-$$"
E2E_TMP=$(mktemp -d /tmp/vardlink-e2e-XXXXXX)
E2E_FAILED=0

e2e_cleanup() {
    tmux kill-session -t "$E2E_SESSION" 2>/dev/null
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_fail() {
    echo "FAIL: $*"
    echo "---- screen ----"
    tmux capture-pane -p -t "$E2E_SESSION" 2>/dev/null
    echo "----------------"
    exit 1
}

e2e_start() {
    tmux -f /dev/null new-session -d -s "$E2E_SESSION" -x "${E2E_W:-80}" -y "${E2E_H:-25}" \
        "env PS1='$ ' sh --norc -i 2>/dev/null || env PS1='$ ' sh -i" || e2e_fail "tmux would not start"
    tmux set-option -t "$E2E_SESSION" escape-time 10 >/dev/null 2>&1
    e2e_wait '\$' 10
}

# E2E_JOIN=1: lines the terminal wrapped are read as one.
e2e_screen() { tmux capture-pane -p ${E2E_JOIN:+-J} -t "$E2E_SESSION"; }

# e2e_seen PATTERN [SECONDS]: true as soon as the screen matches (grep -E),
# false when it has not within SECONDS.
e2e_seen() {
    pattern=$1
    limit=${2:-10}
    i=0
    while [ "$i" -lt $((limit * 10)) ]; do
        if e2e_screen | grep -Eq -- "$pattern"; then return 0; fi
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}

# e2e_wait PATTERN [SECONDS]: waits until the screen matches (grep -E).
e2e_wait() {
    e2e_seen "$@" || e2e_fail "timed out waiting for /$1/"
}

# e2e_wait_gone PATTERN [SECONDS]
e2e_wait_gone() {
    pattern=$1
    limit=${2:-10}
    i=0
    while [ "$i" -lt $((limit * 10)) ]; do
        if ! e2e_screen | grep -Eq -- "$pattern"; then return 0; fi
        sleep 0.1
        i=$((i + 1))
    done
    e2e_fail "timed out waiting for /$pattern/ to go"
}

e2e_keys() { tmux send-keys -t "$E2E_SESSION" "$@"; }

# Types a shell line and Enter.
e2e_line() { tmux send-keys -t "$E2E_SESSION" -l "$1"; tmux send-keys -t "$E2E_SESSION" Enter; }

# e2e_load_file NAME: Alt-D, LoadFile, the folder as it is, the file NAME.
e2e_load_file() {
    e2e_keys M-d
    e2e_wait 'FileName :' 5
    e2e_load_again "$1"
}

# e2e_load_again NAME: LoadFile in the transfer dialog already open (the
# focus on LoadFile), the folder as it is, the file NAME.
e2e_load_again() {
    e2e_keys Enter
    e2e_wait 'Change Directory' 5
    e2e_keys Enter
    e2e_wait 'Open file' 5
    tmux send-keys -t "$E2E_SESSION" -l "$1"
    e2e_keys Enter
}

# After the program has ended: the terminal must take typed lines again.
e2e_check_sane() {
    e2e_line "stty -a | tr ' ' '\n' | grep -E '^-?(icanon|echo)$' | tr '\n' ' '; echo STTY-DONE"
    e2e_wait 'STTY-DONE$' 10
    if e2e_screen | grep -Eq -- '-icanon|-echo '; then e2e_fail "terminal left in raw mode"; fi
    e2e_line "echo sane-\$((40+2))"
    e2e_wait '^sane-42' 5
}

# From the desktop, File > DOS shell: returns once the user's shell had a
# moment to print its prompt, so that a typed line is its own.
e2e_dos_shell() {
    e2e_wait 'F10 Menu' 10
    e2e_keys M-f
    e2e_wait 'DOS shell' 5
    e2e_keys d
    e2e_wait 'Type exit to return' 10
    sleep 0.5
}

# ---- files: what the operator's files hold, before and after ----

# e2e_wait_bytes FILE BYTES WHAT: waits (up to 10 s: a save goes to the disk
# first, which takes a moment on a busy machine) until FILE holds exactly
# BYTES (as printf writes them); fails naming WHAT otherwise.
e2e_wait_bytes() {
    _want=$(printf "$2" | od -An -tx1)
    _i=0
    while _have=$(od -An -tx1 "$1" 2>/dev/null) && [ "$_want" != "$_have" ] && [ "$_i" -lt 100 ]; do
        sleep 0.1
        _i=$((_i + 1))
    done
    [ "$_want" = "$_have" ] || e2e_fail "$3: $1 holds $_have"
}

# e2e_sha256 FILE: the file's sha256 in hex (openssl where present: it is
# several times faster on the large files of the kill test).
if command -v openssl >/dev/null 2>&1; then
    e2e_sha256() { openssl dgst -sha256 -r "$1" | cut -d' ' -f1; }
else
    e2e_sha256() { sha256sum "$1" | cut -d' ' -f1; }
fi

# e2e_tree_sums DIR [FIND-ARGS...]: "sha256  ./relative/path" of every file
# under DIR (links not followed), in byte order of the paths. Extra find
# arguments narrow the set, e.g. ! -name BIG.BIN.
e2e_tree_sums() {
    _sums_dir=$1
    shift
    (cd "$_sums_dir" && find . "$@" -type f | LC_ALL=C sort | while IFS= read -r f; do
        printf '%s  %s\n' "$(e2e_sha256 "$f")" "$f"
    done)
}

# e2e_tree_dirs DIR: every folder under DIR, relative, in byte order.
e2e_tree_dirs() { (cd "$1" && find . -type d | LC_ALL=C sort); }

# e2e_same WHAT BEFORE AFTER: fails with the difference when they differ.
e2e_same() {
    [ "$2" = "$3" ] && return 0
    printf '%s\n' "$2" > "$E2E_TMP/.same-before"
    printf '%s\n' "$3" > "$E2E_TMP/.same-after"
    echo "---- $1: before / after ----"
    diff "$E2E_TMP/.same-before" "$E2E_TMP/.same-after"
    e2e_fail "$1 changed"
}

# e2e_now_ms: wall clock in milliseconds.
e2e_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# ---- the program run straight in the pane, without a shell around it ----

# e2e_spawn COMMAND: replaces whatever runs in the pane by COMMAND on a
# fresh terminal (the modes a killed program left go with the old one). The
# pane stays after COMMAND ends, so its last screen and status can be read.
e2e_spawn() {
    tmux set-option -w -t "$E2E_SESSION" remain-on-exit on >/dev/null 2>&1
    tmux respawn-pane -k -t "$E2E_SESSION" "$1" || e2e_fail "respawn-pane failed"
}

# The process started by e2e_spawn (start it with exec so it is the program).
e2e_pane_pid() { tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}'; }

# e2e_wait_dead [SECONDS]: until the pane's process has ended.
e2e_wait_dead() {
    _dead_i=0
    while [ "$_dead_i" -lt $((${1:-10} * 50)) ]; do
        [ "$(tmux display-message -p -t "$E2E_SESSION" '#{pane_dead}')" = 1 ] && return 0
        sleep 0.02
        _dead_i=$((_dead_i + 1))
    done
    e2e_fail "the program did not end"
}

# Exit status of the pane's ended process.
e2e_pane_status() { tmux display-message -p -t "$E2E_SESSION" '#{pane_dead_status}'; }

# e2e_random MAX: a random whole number from 0 to MAX - 1.
e2e_random() {
    _rand_n=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
    echo $((_rand_n % $1))
}

# e2e_entries DIR: the names in DIR, hidden ones too, in byte order.
e2e_entries() { LC_ALL=C ls -A "$1"; }

# e2e_until SECONDS COMMAND...: true as soon as COMMAND succeeds, false when
# it has not within SECONDS (for files the program writes or removes).
e2e_until() {
    _until_end=$(($(e2e_now_ms) + $1 * 1000))
    shift
    while ! "$@"; do
        [ "$(e2e_now_ms)" -lt "$_until_end" ] || return 1
        sleep 0.05
    done
}

# ---- the program's own screens, as several scripts drive them ----

# e2e_commander: Tools, Commander; returns when the commander is up.
e2e_commander() {
    e2e_keys M-t
    e2e_wait 'Commander\.\.' 5
    e2e_keys n
    e2e_wait 'ViewText' 5
}

# e2e_panel_drive l|r KEY...: the left or right panel's options, KEYs in
# the drive list, OK. The panel chosen has the focus afterwards.
e2e_panel_drive() {
    _panel=$1
    shift
    e2e_keys "$_panel"
    e2e_wait 'LOpts|ROpts' 5
    e2e_keys "$@" M-o
    e2e_wait_gone 'LOpts|ROpts' 5
}

# e2e_strobe_up FROM: Ctrl+F10, the strobe delay (shown as FROM) up by one
# with ">", OK; the setup dialog stays open.
e2e_strobe_up() {
    e2e_keys C-F10
    e2e_wait 'SetUp Dialog' 5
    e2e_wait "Delay for Strobe +$1 " 5
    e2e_keys M-1
    e2e_wait 'StrobeDelay' 5
    tmux send-keys -t "$E2E_SESSION" -l ">"
    sleep 0.2
    e2e_keys M-o
    e2e_wait_gone 'StrobeDelay' 5
}

# e2e_strobe_up_saved FROM: e2e_strobe_up, then Esc closes the setup dialog,
# which saves the new value; then the program is left with Alt+X.
e2e_strobe_up_saved() {
    e2e_strobe_up "$1"
    e2e_wait "Delay for Strobe +$(($1 + 1)) " 5
    e2e_keys Escape
    e2e_wait_gone 'SetUp Dialog' 5
    e2e_keys M-x
    e2e_wait '^EXIT=0' 10
}

# e2e_start_shows_strobe VALUE COMMAND: COMMAND (a shell line starting the
# program) starts the desktop, with no runtime error, and the setup dialog
# shows the strobe delay VALUE; then the program is left with Alt+X.
e2e_start_shows_strobe() {
    e2e_line "clear; $2; echo EXIT=\$?"
    e2e_wait 'F10 Menu|Runtime error|EXIT=' 10
    if e2e_screen | grep -q 'Runtime error'; then e2e_fail "the start ended with a runtime error"; fi
    e2e_wait 'F10 Menu' 5
    e2e_keys C-F10
    e2e_wait 'SetUp Dialog' 5
    e2e_wait "Delay for Strobe +$1 " 5
    e2e_keys Escape
    e2e_wait_gone 'SetUp Dialog' 5
    e2e_keys M-x
    e2e_wait '^EXIT=0' 10
    e2e_check_sane
}

# Esc out of the commander, then Alt+X: the program ends with 0 and leaves
# the terminal sane.
e2e_leave_commander_and_quit() {
    e2e_keys Escape
    e2e_wait_gone 'ViewText' 5
    e2e_keys M-x
    e2e_wait '^EXIT=0' 10
    e2e_check_sane
}
