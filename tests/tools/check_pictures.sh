#!/usr/bin/env bash
# The photographs and icons in the tree are what the tools draw today: a change to a tool that
# is not followed by drawing the pictures again (or a picture edited by hand) fails here.
#   check_pictures.sh <boardphoto> <appicon> <source tree>
set -euo pipefail
boardphoto=$1 appicon=$2 source=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
"$boardphoto" "$scratch/1x.jpg" "$scratch/2x.jpg" "$scratch/3x.jpg" >/dev/null
status=0
for pair in 1x:BoardPhoto 2x:BoardPhoto2x 3x:BoardPhoto3x; do
  cmp -s "$scratch/${pair%%:*}.jpg" "$source/template/${pair##*:}.jpg" \
    || { echo "template/${pair##*:}.jpg differs from what boardphoto draws" >&2; status=1; }
done
mkdir "$scratch/icons"
"$appicon" "$scratch/icons" >/dev/null
diff -r "$scratch/icons" "$source/data/icons" >&2 || { echo "data/icons differs from what appicon draws" >&2; status=1; }
exit $status
