# Builds the test machine from Debian's packages, into a cache folder
# outside the repository that later runs reuse:
#   vm_kernel              sets VM_KERNEL (a plain ELF vmlinux, booted
#                          directly) and VM_MODULES (the folder with
#                          parport.ko, parport_pc.ko, ppdev.ko, lp.ko)
#   vm_initramfs BIN       sets VM_INITRD: busybox, the modules, BIN with
#                          its shared libraries, help files and terminfo
#                          entries, the guest scripts and a test part
#                          program
# Each returns non-zero with VM_WHY set when the machine cannot be built
# here (no package, no download); the caller reports the test skipped.

VM_CACHE=${VARDLINK_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vardlink-vm}
VM_SRC=$(cd "$(dirname "$0")" && pwd)
# The terminal types the guest may be started under, in this order of
# preference.
VM_TERMS="tmux-256color screen xterm linux vt100"

vm_log() { echo "vm: $*" >&2; }

# The kernel package that the metapackage names, e.g. linux-image-6.1.0-59-amd64.
vm_kernel_package() {
    apt-cache depends linux-image-amd64 2>/dev/null |
        awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ { print $2; exit }'
}

# The vmlinux inside a vmlinuz: an xz stream after the decompressor. Its
# ELF entry note lets QEMU boot it without running the decompressor,
# which halves the boot under emulation.
vm_extract_vmlinux() {
    offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$1" | head -1 | cut -d: -f1)
    [ -n "$offset" ] || return 1
    # xz complains about the bytes after the stream; the ELF check below
    # tells whether the kernel came out whole.
    tail -c +$((offset + 1)) "$1" | xz -dcq >"$2" 2>/dev/null
    [ "$(head -c 4 "$2" | od -An -c | tr -d ' ')" = '177ELF' ]
}

vm_fetch_kernel() {
    pkg=$1
    dest=$VM_CACHE/$pkg
    scratch=$(mktemp -d /tmp/vardlink-vm-kernel-XXXXXX)
    vm_log "downloading $pkg (unpacked in $scratch, not installed)"
    if ! (cd "$scratch" && apt-get download "$pkg" >/dev/null 2>&1); then
        # A machine whose package lists are older than the archive.
        apt-get update >/dev/null 2>&1
        if ! (cd "$scratch" && apt-get download "$pkg" >/dev/null 2>&1); then
            rm -rf "$scratch"
            VM_WHY="apt-get download $pkg failed"
            return 1
        fi
    fi
    dpkg-deb -x "$scratch"/*.deb "$scratch/root" || {
        rm -rf "$scratch"
        VM_WHY="cannot unpack $pkg"
        return 1
    }
    mkdir -p "$dest.part/modules"
    for ko in drivers/parport/parport.ko drivers/parport/parport_pc.ko drivers/char/ppdev.ko drivers/char/lp.ko; do
        cp "$scratch"/root/lib/modules/*/kernel/$ko "$dest.part/modules/" || {
            rm -rf "$scratch" "$dest.part"
            VM_WHY="$pkg has no $ko"
            return 1
        }
    done
    if ! vm_extract_vmlinux "$scratch"/root/boot/vmlinuz-* "$dest.part/vmlinux"; then
        rm -rf "$scratch" "$dest.part"
        VM_WHY="no kernel image found inside $pkg's vmlinuz"
        return 1
    fi
    rm -rf "$scratch" "$dest"
    mv "$dest.part" "$dest"
}

vm_kernel() {
    mkdir -p "$VM_CACHE" || {
        VM_WHY="cannot make the cache folder $VM_CACHE"
        return 1
    }
    pkg=$(vm_kernel_package)
    if [ -z "$pkg" ]; then
        # No package lists: any kernel fetched before will do.
        pkg=$(ls -d "$VM_CACHE"/linux-image-* 2>/dev/null | grep -v '\.part$' | tail -1)
        pkg=${pkg##*/}
        if [ -z "$pkg" ]; then
            VM_WHY="apt-cache names no kernel package (linux-image-amd64)"
            return 1
        fi
    fi
    if [ ! -f "$VM_CACHE/$pkg/vmlinux" ]; then
        vm_fetch_kernel "$pkg" || return 1
        # Older kernels are of no more use.
        for old in "$VM_CACHE"/linux-image-*; do
            [ "$old" = "$VM_CACHE/$pkg" ] || rm -rf "$old"
        done
    fi
    VM_KERNEL_PACKAGE=$pkg
    VM_KERNEL=$VM_CACHE/$pkg/vmlinux
    VM_MODULES=$VM_CACHE/$pkg/modules
}

vm_find_terminfo() {
    first=$(printf %.1s "$1")
    for dir in /etc/terminfo /lib/terminfo /usr/share/terminfo; do
        if [ -f "$dir/$first/$1" ]; then
            echo "$dir/$first/$1"
            return 0
        fi
    done
    return 1
}

# The test part program on the guest's drive: three lines, a tab and a
# byte with bit 7 set, so that parity, inversion and the waits after a
# line feed all show on the wire.
vm_part_program() {
    printf 'G01 X10 Y20\nG02\tX5\nM30 \344\n'
}

# The delays of the settings file one session runs with: strobe, not-LF
# and LF, in ms, each unlike its default (1, 9, 35), the strobe and the LF
# wait longer, so that a program that kept the defaults waits too little.
VM_SETTINGS_DELAYS=3,5,50

# The 12-byte settings file for VM_SETTINGS_DELAYS: six little-endian
# words, the first and the last two at their defaults.
vm_settings_file() {
    for word in 1 $(echo "$VM_SETTINGS_DELAYS" | tr , ' ') 1 100; do
        printf "\\$(printf %03o $((word % 256)))\\$(printf %03o $((word / 256)))"
    done
}

vm_initramfs() {
    bin=$1
    bindir=$(dirname "$bin")
    busybox=$(command -v busybox) || {
        VM_WHY="no busybox (package busybox-static)"
        return 1
    }
    if ldd "$busybox" >/dev/null 2>&1; then
        VM_WHY="$busybox is not the static one (package busybox-static)"
        return 1
    fi
    libs=$(ldd "$bin" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }')
    terminfo=""
    for vm_term in $VM_TERMS; do
        vm_entry=$(vm_find_terminfo "$vm_term") && terminfo="$terminfo $vm_entry"
    done

    # The cached image stands for exactly these inputs.
    key=$( (
        cat "$bin" "$VM_SRC/guest_init.sh" "$VM_SRC/guest_scenario.sh" "$VM_SRC/lib/build.sh" \
            "$busybox" $libs $terminfo "$VM_MODULES"/*.ko /usr/lib/locale/C.utf8/* 2>/dev/null
        for h in VARDLINK.hlp VivEvuz.hlp; do [ -f "$bindir/$h" ] && cat "$bindir/$h"; done
    ) | sha256sum | cut -c1-16)
    VM_INITRD=$VM_CACHE/initramfs-$key.cpio
    [ -f "$VM_INITRD" ] && return 0

    stage=$(mktemp -d /tmp/vardlink-vm-initramfs-XXXXXX)
    # The image's root is mktemp's private folder: open it to the operator.
    chmod 755 "$stage"
    mkdir -p "$stage/bin" "$stage/proc" "$stage/sys" "$stage/dev" "$stage/tmp" "$stage/etc" \
        "$stage/root" "$stage/work" "$stage/lib/modules/vm" "$stage/opt/vardlink"
    cp "$busybox" "$stage/bin/busybox"
    cp "$VM_SRC/guest_init.sh" "$stage/init"
    cp "$VM_SRC/guest_scenario.sh" "$stage/scenario.sh"
    chmod 755 "$stage/init"
    cp "$VM_MODULES"/*.ko "$stage/lib/modules/vm/"
    cp "$bin" "$stage/opt/vardlink/vardlink"
    for h in VARDLINK.hlp VivEvuz.hlp; do
        [ -f "$bindir/$h" ] && cp "$bindir/$h" "$stage/opt/vardlink/"
    done
    for lib in $libs $terminfo; do
        mkdir -p "$stage$(dirname "$lib")"
        cp -L "$lib" "$stage$lib"
    done
    # The UTF-8 locale, so that the program draws its frames as it does on
    # the host.
    if [ -d /usr/lib/locale/C.utf8 ]; then
        mkdir -p "$stage/usr/lib/locale"
        cp -R /usr/lib/locale/C.utf8 "$stage/usr/lib/locale/"
    fi
    cat >"$stage/etc/passwd" <<'EOF'
root:x:0:0:root:/root:/bin/sh
operator:x:1000:1000:operator:/work:/bin/sh
EOF
    cat >"$stage/etc/group" <<'EOF'
root:x:0:
lp:x:7:
operator:x:1000:
EOF
    printf 'passwd: files\ngroup: files\n' >"$stage/etc/nsswitch.conf"
    vm_part_program >"$stage/work/PART.NC"
    mkdir -p "$stage/work/settings"
    vm_settings_file >"$stage/work/settings/VARDLINK.ini"
    chmod 1777 "$stage/tmp"
    chmod 755 "$stage/work"

    (cd "$stage" && find . | LC_ALL=C sort | cpio -o -H newc --quiet -R 0:0) >"$VM_INITRD.part" || {
        rm -rf "$stage" "$VM_INITRD.part"
        VM_WHY="cpio failed"
        return 1
    }
    rm -rf "$stage"
    # Images of older binaries are of no more use.
    rm -f "$VM_CACHE"/initramfs-*.cpio
    mv "$VM_INITRD.part" "$VM_INITRD"
}
