#!/bin/sh
# check_install.sh <cmake> <build dir> <scratch prefix> <app id>: installs the build under the prefix and checks
# that every file is in its place, that the program finds its driver library there, and that it starts.
set -u
cmake=$1 build=$2 prefix=$3 id=$4
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install" >&2; exit 1; }
prefix=$(readlink -f "$prefix")

# The private library folder is lib/ or, under /usr, the multiarch library folder.
libdir=$(cd "$prefix" && ls -d lib/mz-settings lib/*/mz-settings 2>/dev/null | head -n 1)
for file in bin/Settings "$libdir/libKELDRV.so" share/man/man1/Settings.1.gz \
            share/applications/$id.desktop share/metainfo/$id.metainfo.xml; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -L "$prefix/bin/mz-settings" ] && [ "$(readlink -f "$prefix/bin/mz-settings")" = "$prefix/bin/Settings" ] ||
    fail "bin/mz-settings is not a link to Settings"

# Each icon must be a PNG as large as the folder it sits in says; a PNG keeps its width at bytes 16-19.
for side in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${side}x${side}/apps/$id.png
    if [ ! -f "$icon" ]; then
        fail "no ${side}x${side} icon"
        continue
    fi
    width=$(od -An -j16 -N4 -tu1 "$icon" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    [ "$width" = "$side" ] || fail "the ${side}x${side} icon is $width pixels wide"
done

# The loader must find the driver library in the prefix by the program's own RUNPATH, relative to the
# program, not through the build folder or the environment.
runpath=$(readelf -d "$prefix/bin/Settings" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[ "$runpath" = "\$ORIGIN/../$libdir" ] || fail "RUNPATH is '$runpath'"
driver=$(env -u LD_LIBRARY_PATH ldd "$prefix/bin/Settings" | awk '$1 == "libKELDRV.so" { print $3 }')
[ -n "$driver" ] && [ "$(readlink -f "$driver")" = "$prefix/$libdir/libKELDRV.so" ] || fail "ldd finds libKELDRV.so at '$driver'"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=Settings" "$desktop" || fail "the desktop entry does not start Settings"
grep -q "<icon type=\"stock\">$id</icon>" "$metainfo" || fail "the metainfo does not name the icon $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not name the desktop entry"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
else
    echo "desktop-file-validate is not installed: desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >/dev/null || fail "appstreamcli rejects the metainfo"
else
    echo "appstreamcli is not installed: metainfo not validated"
fi

# The installed program starts and keeps running until it is stopped: 124 is timeout's own code.
env -u LD_LIBRARY_PATH timeout 2 "$prefix/bin/Settings" >/dev/null 2>&1
status=$?
[ "$status" = 124 ] || fail "the installed program ended with $status instead of running"

[ "$failures" = 0 ] && echo "installed tree under $prefix is complete"
exit "$failures"
