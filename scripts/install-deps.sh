#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config python3
    libgtest-dev libgmock-dev googletest
    libgtk2.0-dev libjpeg62-turbo-dev fonts-dejavu-core fonts-dejavu-extra
    xvfb xauth xdotool imagemagick libx11-dev strace
    dbus dbus-daemon python3-pyatspi libatk-adaptor at-spi2-core
    clang libclang-rt-14-dev clang-format
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

# Another install may hold Debian's package locks, as a fresh machine's first-boot upgrades do
# for minutes: wait for it instead of failing at once. apt-get's DPkg::Lock::Timeout waits for
# install's locks but not for update's lists lock, and says nothing under -qq; so a run refused
# a lock is told by apt's (English) message and tried again.
lock_wait_seconds=600
apt_errors="$(mktemp)"
trap 'rm -f "$apt_errors"' EXIT
apt_get() {
    local deadline=$((SECONDS + lock_wait_seconds)) said=no holder status
    while true; do
        status=0
        $sudo env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$apt_errors" || status=$?
        if [ "$status" -eq 0 ] || ! grep -q '^E: Could not get lock' "$apt_errors" ||
            [ "$SECONDS" -ge "$deadline" ]; then
            cat "$apt_errors" >&2
            return "$status"
        fi
        if [ "$said" = no ]; then
            holder="$(sed -n 's/.*held by process \([0-9]*\) (\(.*\)).*/ (process \1, \2)/p' \
                "$apt_errors" | head -n 1)"
            echo "Waiting up to $((lock_wait_seconds / 60)) minutes for the package lock held" \
                "by another install${holder}..."
            said=yes
        fi
        sleep 2
    done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
