#!/usr/bin/env bash
# check_package.sh <source dir> <scratch folder>: builds the Debian source and binary packages with the
# project's own packaging script (dpkg-buildpackage on a copy of the tree) and holds them to Debian's tools:
# lintian --pedantic on the .changes (source and binary) without an error or a warning, the AppStream metadata
# valid without a note, the manual pages, documentation and udev rule in place, the dependencies Debian 12
# needs, hardening-check passing on every ELF file, and no RUNPATH entry relative to the current
# directory. The reproducibility and autopkgtest checks use the package it leaves in <scratch folder>/build.
set -u
source=$1 scratch=$2
build=$scratch/build
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
deb=$(bash "$source/scripts/package.sh" --source "$build" 2>"$scratch/package.log") ||
    { cat "$scratch/package.log" >&2; echo "FAIL: scripts/package.sh" >&2; exit 1; }
[ -f "$deb" ] || { echo "FAIL: scripts/package.sh names no package: [$deb]" >&2; exit 1; }

# lintian's own exit code covers what it was asked to fail on; the report is shown either way.
changes=${deb%.deb}.changes
grep -q '^Architecture: source ' "$changes" || fail "the .changes holds no source package"
lintian --pedantic --display-info --fail-on error,warning "$changes" || fail "lintian reports errors or warnings"

# The source package as Debian's tools build it in a clean clone (in the folder that dpkg-source -x names,
# mz-settings-<version>) is the one scripts/package.sh built, byte for byte. Only a tree without changes can
# be compared with its clone.
if [ -z "$(git -C "$source" status --porcelain 2>/dev/null)" ] && git -C "$source" rev-parse HEAD >/dev/null 2>&1; then
    dsc=$(ls "$build"/mz-settings_*.dsc)
    clone=$scratch/clone/$(basename "${dsc%.dsc}" | tr _ -)
    git clone -q "$source" "$clone" &&
        (cd "$clone" && dpkg-buildpackage -S -us -uc) >"$scratch/clone.log" 2>&1 ||
        { cat "$scratch/clone.log" >&2; fail "dpkg-buildpackage -S in a clean clone"; }
    cmp "$dsc" "$scratch/clone/$(basename "$dsc")" || fail "the clone's .dsc differs from scripts/package.sh's"
else
    echo "the source package of a clean clone is not compared: the tree has changes not committed"
fi

contents=$scratch/contents
dpkg-deb -x "$deb" "$contents" || fail "dpkg-deb cannot unpack the package"
for file in usr/bin/Settings usr/bin/mz-settings usr/lib/*/mz-settings/libKELDRV.so \
            usr/share/man/man1/Settings.1.gz usr/share/man/man1/mz-settings.1.gz \
            usr/share/doc/mz-settings/copyright usr/share/doc/mz-settings/changelog.gz \
            usr/share/applications/com.quorin.mzsettings.desktop usr/share/metainfo/com.quorin.mzsettings.metainfo.xml \
            usr/share/icons/hicolor/256x256/apps/com.quorin.mzsettings.png usr/lib/udev/rules.d/60-mz-settings.rules; do
    # shellcheck disable=SC2086 # the library's folder is found by its pattern
    [ -e "$(echo $contents/$file)" ] || fail "the package lacks /$file"
done
control=$scratch/control
dpkg-deb -e "$deb" "$control" || fail "dpkg-deb cannot read the control files"
for script in postinst postrm preinst prerm triggers; do
    [ -e "$control/$script" ] && grep -q ldconfig "$control/$script" && fail "$script calls ldconfig"
done
# Debian 12 keeps Qt's X11 platform in libqt6gui6 and only VNC in qt6-qpa-plugins, so nothing needs the
# latter; the Wayland platform is a recommendation for Wayland sessions without XWayland. The group of the
# udev rule is made by the package, with adduser.
fields=$(dpkg-deb -f "$deb" Depends Recommends)
grep -q 'qt6-qpa-plugins' <<<"$fields" && fail "the package still names qt6-qpa-plugins: $fields"
grep -Eq '^Recommends:.*\bqt6-wayland\b' <<<"$fields" || fail "the package does not recommend qt6-wayland: $fields"
grep -Eq '^Depends:.*\badduser\b' <<<"$fields" || fail "the package does not depend on adduser: $fields"
grep -Eq '^Depends:.*\blibqt6gui6\b' <<<"$fields" || fail "the package does not depend on libqt6gui6: $fields"
grep -q 'addgroup --system --quiet mz-cards' "$control/postinst" || fail "postinst does not make the group mz-cards"

# Debian's own hardening check on every ELF file: PIE, stack protector, fortified calls, read-only relocations
# and bind-now. Not its control flow check: it reads the x86 IBT and SHSTK mark, which the linker gives only
# when every object linked has it, and Debian 12's C library start files (crt1.o, crti.o) have none, so no
# program linked on Debian 12 carries it. Both that protection and stack clash protection (which shows in
# the code only in a function with a frame of a page or more) show instead in the compiler's record of its
# options, in the debug symbols package: every compilation unit must have had them.
debug_contents=$scratch/debug-contents
dbgsym=$(ls "$build"/mz-settings-dbgsym_*.*deb 2>/dev/null | head -n 1)
dpkg-deb -x "$dbgsym" "$debug_contents" 2>/dev/null || fail "no debug symbols package beside the package: [$dbgsym]"
for elf in "$contents"/usr/bin/Settings "$contents"/usr/lib/*/mz-settings/libKELDRV.so; do
    name=${elf#"$contents"}
    hardening-check --nocfprotection "$elf" >"$scratch/hardening" 2>&1 ||
        { cat "$scratch/hardening" >&2; fail "hardening-check fails on $name"; }
    # Each compilation unit names its producer (the compiler and its options) in the string table of the
    # program's debug file or, once dwz has merged what the files share, of the package's common one.
    build_id=$(readelf -n "$elf" | sed -n 's/^ *Build ID: //p')
    producers=$(for debug in "$debug_contents/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug" \
                             "$debug_contents"/usr/lib/debug/.dwz/*/mz-settings.debug; do
        readelf -z -W -p .debug_str "$debug" 2>/dev/null | grep -o 'GNU C.*'
    done | sort -u)
    [ -n "$producers" ] || fail "$name: no compiler named in its debug symbols"
    for flag in -fstack-clash-protection -fcf-protection; do
        without=$(grep -v -c -- "$flag" <<<"$producers")
        [ "$without" = 0 ] || fail "$name: $without of its compilers' option lists lack $flag"
    done
done
sh "$source/tests/install/check_runpaths.sh" "$contents" || fail "a packaged ELF file has a RUNPATH relative to the current directory"

# The man page reads without a complaint from man itself.
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$contents/usr/share/man/man1/Settings.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man warns: $man_warnings"

metainfo=$(ls "$contents"/usr/share/metainfo/*.metainfo.xml)
validation=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli rejects the metainfo"
if printf '%s\n' "$validation" | grep -Eq '^[EWIP]: '; then
    fail "appstreamcli has notes on the metainfo"
    printf '%s\n' "$validation" >&2
fi

[ "$failures" = 0 ] && echo "$(basename "$deb") is lintian-clean and complete"
exit "$failures"
