#!/bin/sh
# tools/check_layers.sh [REPOSITORY]: checks that the program's folders stay
# layers. Each folder below may include its own headers and those of the
# folders listed before it, never one listed after it; the window toolkit
# (FLTK) and Xlib are included only in windows/. Quoted includes count with
# or without a folder: a bare name is looked up beside the including file,
# then in libhqm/ (whose headers are included bare). Prints one line for
# each include that breaks a rule and exits 1 when there is one.
set -e
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
layers="libhqm import base model render documents windows app"

rank() {
    n=0
    for layer in $layers; do
        [ "$layer" = "$1" ] && { echo $n; return; }
        n=$((n + 1))
    done
    echo -1
}

# One line for every include of file (in layer) that breaks a rule.
check_file() {
    layer=$1 file=$2
    own=$(rank "$layer")
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" |
        sed 's/^\([0-9]*\):[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"][^">]*[">]\).*/\1 \2/' |
        while read -r line name; do
            case "$name" in
            \<FL/* | \<X11/*)
                [ "$layer" = windows ] ||
                    echo "$file:$line: includes $name: the toolkit and Xlib belong to windows/"
                continue
                ;;
            \<*) continue ;;
            esac
            path=${name#\"}
            path=${path%\"}
            case "$path" in
            */*) target=${path%%/*} ;;
            *)
                if [ -f "$(dirname "$file")/$path" ]; then
                    target=$layer
                elif [ -f "libhqm/$path" ]; then
                    target=libhqm
                else
                    echo "$file:$line: includes \"$path\", which no layer holds"
                    continue
                fi
                ;;
            esac
            theirs=$(rank "$target")
            if [ "$theirs" -lt 0 ]; then
                echo "$file:$line: includes \"$path\" from $target/, which is not a layer"
            elif [ "$theirs" -gt "$own" ]; then
                echo "$file:$line: includes \"$path\": $layer/ may not include $target/, a layer above it"
            fi
        done
}

problems=$(
    for layer in $layers; do
        for file in $(find "$layer" \( -name '*.h' -o -name '*.cpp' \) | sort); do
            check_file "$layer" "$file"
        done
    done
)
if [ -n "$problems" ]; then
    echo "$problems"
    exit 1
fi
echo "layers: every include points down"
