#!/usr/bin/env bash
# udev_rule_test.sh <rules file> <CardIds.h>: the udev rule that gives the family's cards to the group mz-cards,
# tried on a made-up sysfs tree. Its match keys are evaluated as udev does (== with | between alternatives, on
# the device's attribute files) against a card of the family, another maker's device with a family device id
# and another device of the maker; its RUN command, with %p pointing into the tree, must give the group read
# and write access to the card's resource files and to nothing else of the card.
set -u
rules=$1 ids=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rule=$(grep -v '^[[:space:]]*#' "$rules" | grep .)
[ "$(wc -l <<<"$rule")" = 1 ] || fail "expected one rule, found: $rule"

# The family as the driver knows it, written as the kernel writes identifier files.
id_of() { printf '0x%04x' "$(sed -n "s/^#define $1 \(0x[0-9A-Fa-f]*\)u\$/\1/p" "$ids")"; }
vendor=$(id_of QUORIN_VENDOR_ID)
family=("$(id_of MZ_TRIO_DEVICE_ID)" "$(id_of MZ_QUAD_DEVICE_ID)" "$(id_of MZ_QUINT_DEVICE_ID)")

# matches <device folder> <action>: whether every match key of the rule holds for the device.
matches() {
    local folder=$1 action=$2 key value pattern alternative matched
    while read -r key pattern; do
        case $key in
        ACTION) value=$action ;;
        SUBSYSTEM) value=pci ;;
        ATTR\{*\}) key=${key#ATTR\{}; value=$(cat "$folder/${key%\}}" 2>/dev/null) ;;
        *) fail "the test does not know the key $key"; return 2 ;;
        esac
        matched=false
        IFS='|' read -ra alternatives <<<"$pattern"
        for alternative in "${alternatives[@]}"; do
            # shellcheck disable=SC2053 # udev's patterns are shell globs
            [[ $value == $alternative ]] && matched=true
        done
        $matched || return 1
    done < <(grep -o '[A-Z]*\({[a-z_]*}\)\?=="[^"]*"' <<<"$rule" | sed 's/=="\(.*\)"$/ \1/')
    return 0
}

device() {
    local folder=$scratch/sys/devices/pci0000:00/$1
    mkdir -p "$folder"
    echo "$2" >"$folder/vendor"
    echo "$3" >"$folder/device"
    for file in config resource resource0 resource1 resource2 resource2_wc rom; do
        : >"$folder/$file"
        chmod 600 "$folder/$file"
    done
    echo "$folder"
}

for id in "${family[@]}"; do
    card=$(device "0000:01:00.0" "$vendor" "$id")
    matches "$card" add || fail "the rule does not match the card $vendor:$id when it is added"
    matches "$card" change || fail "the rule does not match the card $vendor:$id when it changes (udevadm trigger)"
    matches "$card" bind || fail "the rule does not match the card $vendor:$id when a driver is bound to it"
    matches "$card" remove && fail "the rule matches the card $vendor:$id when it is removed"
done
matches "$(device "0000:02:00.0" 0x8086 "${family[0]}")" add && fail "the rule matches another maker's device ${family[0]}"
matches "$(device "0000:03:00.0" "$vendor" 0x7000)" add && fail "the rule matches the maker's device 0x7000"

# The command as udev runs it for the card, the device path (%p) under the made-up /sys.
run=$(sed -n 's/.*RUN+="\(.*\)".*/\1/p' <<<"$rule")
grep -q "chgrp mz-cards " <<<"$run" || fail "the RUN command does not give the files to the group mz-cards: $run"
card=$(device "0000:04:00.0" "$vendor" "${family[1]}")
# The group is one that exists here; as root, chgrp gives the files to it.
group=mz-cards
getent group mz-cards >/dev/null || group=$(getent group nogroup >/dev/null && echo nogroup || id -gn)
command=${run//\/sys%p/$card}
command=${command//mz-cards/$group}
eval "$command" || fail "the RUN command fails: $command"
for file in resource0 resource1 resource2; do
    [ "$(stat -c '%G %A' "$card/$file")" = "$group -rw-rw----" ] ||
        fail "$file is $(stat -c '%G %A' "$card/$file") after the rule, expected $group -rw-rw----"
done
for file in config resource resource2_wc rom; do
    [ "$(stat -c '%A' "$card/$file")" = "-rw-------" ] || fail "the rule opened $file too: $(stat -c '%A' "$card/$file")"
done

# udev itself reads the rule and runs it against made-up devices: udevadm test in a mount namespace of its own,
# where a scratch tree stands in for /sys (SYSTEMD_DEVICE_VERIFY_SYSFS=0 lets udev take a tree that is not the
# kernel's) and the rule is the only one udev finds. A rule udev cannot parse, or whose keys it reads
# otherwise, lists no RUN command for the card.
# udevadm_runs <action> <vendor> <device>: the RUN commands udevadm test lists for such a device.
# The rule is copied first: the installed one (the autopkgtest's) lies under a rules folder that the namespace hides.
cp "$rules" "$scratch/rule.rules"
udevadm_runs() {
    SYSTEMD_DEVICE_VERIFY_SYSFS=0 unshare -m --propagation private bash -s "$scratch/rule.rules" "$@" <<'NAMESPACE' 2>&1
set -e
rules=$1 action=$2
mount -t tmpfs made-up-sysfs /sys
card=/sys/devices/pci0000:00/0000:01:00.0
mkdir -p "$card" /sys/bus/pci/devices
ln -s ../../../bus/pci "$card/subsystem"
ln -s ../../../devices/pci0000:00/0000:01:00.0 /sys/bus/pci/devices/0000:01:00.0
printf 'PCI_SLOT_NAME=0000:01:00.0\n' >"$card/uevent"
echo "$3" >"$card/vendor"
echo "$4" >"$card/device"
: >"$card/resource0"
for folder in /etc/udev/rules.d /usr/lib/udev/rules.d /lib/udev/rules.d /run/udev; do
    [ -d "$folder" ] && ! [ -L "$folder" ] && mount -t tmpfs none "$folder"
done
mkdir -p /run/udev/rules.d
cp "$rules" /run/udev/rules.d/60-mz-settings.rules
udevadm test --action="$action" "$card" 2>&1 | grep "^run: " || true
NAMESPACE
}
if ! command -v udevadm >/dev/null; then
    fail "no udevadm here (package udev) to try the rule with"
elif ! unshare -m --propagation private true 2>/dev/null; then
    echo "not tried with udevadm test: no mount namespace can be made here (needs root)"
else
    expected="run: '/bin/sh -c 'cd /sys/devices/pci0000:00/0000:01:00.0 && chgrp mz-cards"
    for action in add bind change; do
        runs=$(udevadm_runs "$action" "$vendor" "${family[2]}")
        [[ $runs == "$expected"* ]] || fail "udevadm test ($action, $vendor:${family[2]}) lists no RUN command of the rule: $runs"
    done
    for case in "remove $vendor ${family[2]}" "add 0x8086 ${family[2]}" "add $vendor 0x7000"; do
        # shellcheck disable=SC2086 # the case's three words
        runs=$(udevadm_runs $case)
        [ -z "$runs" ] || fail "udevadm test ($case) runs the rule: $runs"
    done
fi

[ "$failures" = 0 ] && echo "the udev rule gives the group the resource files of the family's cards only"
exit "$failures"
