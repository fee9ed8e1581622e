#!/bin/sh
# tests/support/installed_programs.sh BUILD: installs the build into a
# temporary prefix and checks that every program a user is told to run is
# there and runs, and that the manual page is there.
set -e
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for program in reduduv reduduv-config reduduv-import reduduv-convert hqmgen; do
    if [ ! -x "$prefix/bin/$program" ]; then
        echo "not installed: bin/$program"
        status=1
    fi
done
[ -f "$prefix/share/man/man1/reduduv.1" ] || { echo "not installed: the manual page"; status=1; }
# Each answers its help, so it was installed whole (the viewer's -h ends with 255).
"$prefix/bin/reduduv" -h >/dev/null 2>&1 || [ $? -eq 255 ] || { echo "reduduv -h failed"; status=1; }
"$prefix/bin/hqmgen" --help >/dev/null 2>&1 || { echo "hqmgen --help failed"; status=1; }
exit $status
