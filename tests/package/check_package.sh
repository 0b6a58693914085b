#!/bin/sh
# check_package.sh <cmake> <source dir> <scratch folder>: builds the Debian package as a distribution would
# (the compiler and linker flags of dpkg-buildflags, no tests, only what the package carries) and holds it to
# Debian's tools: lintian --pedantic without an error or a warning, the AppStream metadata valid without a
# note, the manual pages and documentation in place, and no RUNPATH entry relative to the current directory.
set -u
cmake=$1 source=$2 scratch=$3
build=$scratch/build
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A unity build keeps the cold compile short; the program is the same.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS
rm -rf "$scratch"
"$cmake" -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DBUILD_TESTING=OFF -DCMAKE_UNITY_BUILD=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null ||
    { echo "FAIL: configure" >&2; exit 1; }
"$cmake" --build "$build" --target Settings KELDRV settings_man_page settings_changelog >/dev/null ||
    { echo "FAIL: build" >&2; exit 1; }
(cd "$build" && cpack -G DEB >/dev/null) || { echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$build"/mz-settings_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no mz-settings_*.deb in $build" >&2; exit 1; }

# lintian's own exit code covers what it was asked to fail on; the report is shown either way.
lintian --pedantic --display-info --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"

contents=$scratch/contents
dpkg-deb -x "$deb" "$contents" || fail "dpkg-deb cannot unpack the package"
for file in usr/bin/Settings usr/bin/mz-settings usr/lib/*/mz-settings/libKELDRV.so \
            usr/share/man/man1/Settings.1.gz usr/share/man/man1/mz-settings.1.gz \
            usr/share/doc/mz-settings/copyright usr/share/doc/mz-settings/changelog.Debian.gz; do
    # shellcheck disable=SC2086 # the library's folder is found by its pattern
    [ -e "$(echo $contents/$file)" ] || fail "the package lacks /$file"
done
control=$scratch/control
dpkg-deb -e "$deb" "$control" || fail "dpkg-deb cannot read the control files"
for script in postinst postrm preinst prerm triggers; do
    [ -e "$control/$script" ] && grep -q ldconfig "$control/$script" && fail "$script calls ldconfig"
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
