#!/bin/sh
# scripts/run on a machine with none of the packages: it asks apt-get for
# what building and starting the program needs, never for the compilers,
# emulators and terminals only the tests use; scripts/deps without
# arguments (scripts/test's) still asks for those.
# Usage: run_installs.sh SOURCE_DIR
set -u
SRC=$1
TMP=$(mktemp -d /tmp/vardlink-run-installs-XXXXXX)
trap 'rm -rf "$TMP"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

# A copy of the scripts in a tree of their own; every outside tool they call
# is a stand-in that records what it was asked.
mkdir -p "$TMP/tree/scripts" "$TMP/tree/build" "$TMP/bin"
cp "$SRC/scripts/run" "$SRC/scripts/deps" "$TMP/tree/scripts/"
cat >"$TMP/bin/dpkg-query" <<'STUB'
#!/bin/sh
exit 1
STUB
cat >"$TMP/bin/apt-get" <<STUB
#!/bin/sh
echo "\$*" >>"$TMP/apt.log"
STUB
cat >"$TMP/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
cat >"$TMP/bin/cmake" <<STUB
#!/bin/sh
echo "\$*" >>"$TMP/cmake.log"
STUB
cat >"$TMP/tree/build/vardlink" <<STUB
#!/bin/sh
echo started >"$TMP/started"
STUB
chmod +x "$TMP/bin/"* "$TMP/tree/build/vardlink"

PATH="$TMP/bin:$PATH" VARDLINK_PORT=sim sh "$TMP/tree/scripts/run" >"$TMP/run.out" 2>&1 ||
    fail "scripts/run failed: $(cat "$TMP/run.out")"
[ -e "$TMP/started" ] || fail "scripts/run did not start the program"
installs=$(grep '^install' "$TMP/apt.log")
for p in cmake g++ make libncurses-dev; do
    echo " $installs " | grep -q " $p " || fail "scripts/run did not install $p: $installs"
done
for p in clang libclang-rt-dev qemu-system-x86 busybox-static libgtest-dev libgmock-dev tmux xvfb xterm xdotool; do
    echo " $installs " | grep -q " $p " && fail "scripts/run installed $p, which only the tests need: $installs"
done
grep -q -- '-DVARDLINK_TESTS=OFF' "$TMP/cmake.log" || fail "scripts/run configures the tests, which need GoogleTest"

: >"$TMP/apt.log"
PATH="$TMP/bin:$PATH" sh "$TMP/tree/scripts/deps" >/dev/null 2>&1 || fail "scripts/deps failed"
all=$(grep '^install' "$TMP/apt.log" | tr '\n' ' ')
for p in clang qemu-system-x86 libgtest-dev tmux xterm; do
    echo " $all " | grep -q " $p " || fail "scripts/deps did not install $p for the tests: $all"
done
echo "scripts/run installs:${installs#install -y --no-install-recommends}"
