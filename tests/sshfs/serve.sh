#!/bin/sh
# A file server for a benchmark: an sshd of its own on the loopback address
# and an sshfs mount of DIR/server at DIR/mnt, mounted as the sshfs drive
# test mounts its drives. Prints "mounted" once the mount is there and
# holds it until its standard input closes (the benchmark has ended, however
# it ended); then the mount goes and the server ends.
# Skipped (exit 77, the line before says why) where sshd, sshfs or FUSE
# cannot be had. Usage: serve.sh DIR NAME (NAME: who is skipped)
DIR=$1
NAME=$2
. "$(dirname "$0")/../e2e/lib/common.sh"
skip() {
    echo "SKIPPED: $NAME: $*"
    exit 77
}
. "$(dirname "$0")/server.sh"
sshfs_server_usable
mkdir -p "$DIR/server" "$DIR/mnt"
finish() {
    sshfs_server_stop "$DIR/mnt"
    e2e_cleanup
}
trap finish EXIT
sshfs_server_start "$E2E_TMP/ssh"
sshfs_mount "$DIR/server" "$DIR/mnt" || e2e_fail "sshfs would not mount $DIR/mnt"
echo mounted
cat >/dev/null
