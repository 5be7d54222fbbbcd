# Shared by the end-to-end scripts: a detached tmux session running a shell,
# in which the real binary is started as an operator would start it.
# Usage: . lib/common.sh; e2e_start; e2e_run "$BIN"; e2e_wait "File"; ...

set -u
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

e2e_screen() { tmux capture-pane -p -t "$E2E_SESSION"; }

# e2e_wait PATTERN [SECONDS]: waits until the screen matches (grep -E).
e2e_wait() {
    pattern=$1
    limit=${2:-10}
    i=0
    while [ "$i" -lt $((limit * 10)) ]; do
        if e2e_screen | grep -Eq -- "$pattern"; then return 0; fi
        sleep 0.1
        i=$((i + 1))
    done
    e2e_fail "timed out waiting for /$pattern/"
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
    e2e_wait 'Type EXIT to return' 10
    sleep 0.5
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
