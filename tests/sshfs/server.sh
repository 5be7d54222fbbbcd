# Shared by the scripts that need a real file server: an sshd of its own on
# the loopback address (a free port, keys made for the run) and sshfs mounts
# of its folders. Needs e2e/lib/common.sh sourced and a function `skip`
# (reason...) that reports the run skipped.
# Usage: sshfs_server_usable; sshfs_server_start DIR; sshfs_mount REMOTE MNT [OPTION...];
#        sshfs_server_stop MNT...

SSHD=$(command -v sshd || echo /usr/sbin/sshd)
SFTP_SERVER=/usr/lib/openssh/sftp-server

# Skips, with the reason, where sshd, sshfs or FUSE cannot be had.
sshfs_server_usable() {
    [ -x "$SSHD" ] || skip "sshd is not installed (scripts/deps installs openssh-server)"
    [ -x "$SFTP_SERVER" ] || skip "$SFTP_SERVER is not installed (scripts/deps installs it)"
    for tool in sshfs ssh ssh-keygen tmux; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/deps installs it)"
    done
    UNMOUNT=$(command -v fusermount3 || command -v fusermount) || skip "fusermount is not installed"
    [ -c /dev/fuse ] || skip "there is no /dev/fuse on this machine"
    [ "$(id -u)" = 0 ] || skip "a test sshd for the running user needs root here"
}

# Keys and configuration in DIR (made private), the server on a free port
# (sshd says at once when it cannot listen); the client's configuration is
# $SSHFS_CONFIG, the host vdtest, the server's process $sshd_pid.
sshd_pid=
sshfs_server_start() {
    _t=$1
    mkdir -p "$_t" /run/sshd
    chmod 700 "$_t"
    ssh-keygen -q -t ed25519 -N '' -f "$_t/host" || e2e_fail "ssh-keygen failed"
    ssh-keygen -q -t ed25519 -N '' -f "$_t/client" || e2e_fail "ssh-keygen failed"
    cp "$_t/client.pub" "$_t/authorized_keys"
    SSHFS_CONFIG=$_t/ssh_config
    _tries=0
    while :; do
        _port=$((20000 + $(e2e_random 40000)))
        cat > "$_t/sshd_config" <<EOS
Port $_port
ListenAddress 127.0.0.1
HostKey $_t/host
PidFile $_t/sshd.pid
AuthorizedKeysFile $_t/authorized_keys
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
Subsystem sftp $SFTP_SERVER
LogLevel ERROR
EOS
        "$SSHD" -D -e -f "$_t/sshd_config" 2> "$_t/sshd.log" &
        sshd_pid=$!
        cat > "$SSHFS_CONFIG" <<EOS
Host vdtest
    HostName 127.0.0.1
    Port $_port
    User root
    IdentityFile $_t/client
    IdentitiesOnly yes
    StrictHostKeyChecking no
    UserKnownHostsFile /dev/null
    BatchMode yes
    LogLevel ERROR
EOS
        if e2e_until 5 ssh -F "$SSHFS_CONFIG" vdtest true 2>/dev/null; then break; fi
        kill "$sshd_pid" 2>/dev/null
        sshd_pid=
        _tries=$((_tries + 1))
        [ "$_tries" -lt 5 ] || e2e_fail "sshd would not start: $(cat "$_t/sshd.log")"
    done
}

# sshfs_mount REMOTE MNT [OPTION...]: the server's folder REMOTE at MNT. No
# cache of sshfs's own: a change on the server shows at the next look, as
# the program's checks at the moment of use need.
sshfs_mount() {
    _remote=$1
    _mnt=$2
    shift 2
    sshfs -F "$SSHFS_CONFIG" -o dir_cache=no -o attr_timeout=0 -o entry_timeout=0 "$@" \
        vdtest:"$_remote" "$_mnt"
}

# The mounts MNT... taken down and the server ended.
sshfs_server_stop() {
    for _m in "$@"; do "$UNMOUNT" -u -z "$_m" 2>/dev/null; done
    [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null
    sshd_pid=
}
