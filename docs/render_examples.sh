#!/usr/bin/env bash
# Renders the pictures in docs/images/ from the bundled examples: for each
# picture reduduv-config writes a configuration file, reduduv draws it in
# batch mode as an EPS document, and Ghostscript turns the document into a
# PNG of the whole canvas (400 x 400, white background).
#
#   docs/render_examples.sh                 (from anywhere in the repository)
#   BUILD=build-release docs/render_examples.sh
#
# Builds nothing: it uses $BUILD/reduduv and $BUILD/tools/reduduv-config
# (BUILD defaults to build/, which ./run and ./test make) and needs gs
# (Debian package ghostscript).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
case $build in /*) ;; *) build="$root/$build" ;; esac
reduduv="$build/reduduv"
reduduv_config="$build/tools/reduduv-config"
images="$root/docs/images"
size=400

die() { printf 'render_examples: %s\n' "$*" >&2; exit 1; }

for program in "$reduduv" "$reduduv_config"; do
    [ -x "$program" ] || die "missing $program: build the project first (./run or cmake --build build)"
done
command -v gs >/dev/null 2>&1 || die "Ghostscript (gs) is missing: apt-get install ghostscript"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/reduduv-pictures.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$images"
cd "$root"  # the dataset names below are relative to the repository

# picture NAME SMOOTH DATA OPTION... : the configuration OPTIONs for DATA,
# drawn into docs/images/NAME.png. SMOOTH yes anti-aliases the graphics (cells,
# disks and segments look best so); point pictures stay crisp, one dot a pixel
# as on the canvas. Text is always anti-aliased.
picture() {
    local name=$1 smooth=$2 data=$3
    shift 3
    local graphics=()
    [ "$smooth" = yes ] && graphics=(-dGraphicsAlphaBits=4)
    "$reduduv_config" -d "$size" -o "$tmp/$name.cnf" "$@" "$data"
    if ! "$reduduv" -d "$size" -c "$tmp/$name.cnf" -p "$tmp/$name.eps" "$data" 2>"$tmp/log"; then
        cat "$tmp/log" >&2
        die "reduduv failed on $name"
    fi
    gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -r72 \
       -dTextAlphaBits=4 "${graphics[@]}" -sOutputFile="$images/$name.png" "$tmp/$name.eps"
    printf '%s\n' "docs/images/$name.png" >&2
}

# canvas_picture NAME "DATA..." OPTION... : as picture, but drawn straight
# into docs/images/NAME.png by reduduv's own PNG writer (the canvas's pixels,
# no anti-aliasing). OPTIONs name the files they apply to, so DATA is given
# apart, in quotes.
canvas_picture() {
    local name=$1
    local -a data
    read -r -a data <<<"$2"
    shift 2
    "$reduduv_config" -d "$size" -o "$tmp/$name.cnf" "$@"
    if ! "$reduduv" -d "$size" -c "$tmp/$name.cnf" -p "$images/$name.png" "${data[@]}" 2>"$tmp/log"; then
        cat "$tmp/log" >&2
        die "reduduv failed on $name"
    fi
    printf '%s\n' "docs/images/$name.png" >&2
}

# The fitted view puts the frame on the canvas edge and its labels outside;
# a zoom below 1 leaves a margin for them. The zooms make every grid cell a
# whole number of pixels (5 for the 64 x 64 image: 400 / 63 x 0.7875; 10 for
# the 32 x 32 field: 400 / 31 x 0.775), so rounding gives no beat pattern.
picture intensity-pixel yes examples/intensity.hqm --method intensity-pixel --zoom 0.7875
picture intensity-disk yes examples/intensity.hqm --method intensity-disk --zoom 0.7875
picture orientation-segment yes examples/orientation.hqm \
    --method orientation-segment --segment-length 0.2 --zoom 0.775
picture orientation-arrow yes examples/orientation.hqm \
    --method orientation-arrow --segment-length 0.4 --color blue --zoom 0.775
picture cloud-3d no examples/cloud.hqm --mode 3d --perspective --xy red --color blue
picture surface-3d no examples/surface.hqm --mode 3d --color blue
picture mixed-2d no examples/mixed.hqm --mode 2d --labels O,column,signal --color red --zoom 0.8
# Colour maps: the intensity image in viridis with its colour bar, and the
# orientation field coloured by angle over a grey image of the same grid.
canvas_picture intensity-viridis examples/intensity.hqm --zoom 0.7875 \
    examples/intensity.hqm --method intensity-pixel --colormap viridis --colorbar top-right
"$build/tools/hqmgen" intensity --grid 32x32 >"$tmp/grey32.hqm"
canvas_picture orientation-by-angle "$tmp/grey32.hqm examples/orientation.hqm" --zoom 0.775 \
    --segment-length 0.3 "$tmp/grey32.hqm" --method intensity-pixel examples/orientation.hqm \
    --method orientation-segment --color-by-angle axial --colorbar top-right
