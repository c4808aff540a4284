#!/bin/sh
# The ctest fixture SampleGameForTheTests: writes the sample game for one test run into a folder of
# its own beside LINK, then points LINK (which ZEL_SAMPLE_GAME names to the tests) at it in one
# step. Two runs in one build folder (scripts/e2e-stress.sh beside scripts/test.sh) then never see
# the folder missing or half written: the other run's tests copy the same files from whichever
# folder LINK names when they start. The folder LINK named before is kept for tests that were
# copying from it; older ones are removed.
#
#   sh write_test_sample_game.sh MAKE_SAMPLE_DATA LINK
set -eu
tool=$1
link=$2
parent=$(dirname "$link")
name=$(basename "$link")
mkdir -p "$parent"
folder=$(mktemp -d "$parent/$name.XXXXXX")
chmod 755 "$folder"
if ! "$tool" "$folder"; then
    rm -rf "$folder"
    exit 1
fi
# A folder where the link goes is from before the runs had folders of their own.
if [ -d "$link" ] && [ ! -L "$link" ]; then
    rm -rf "$link"
fi
previous=$(readlink "$link" 2>/dev/null || true)
# A rename replaces the old link at once; a link made in place could not.
ln -s "$(basename "$folder")" "$link.$$"
mv -T "$link.$$" "$link"
for old in "$parent/$name".??????; do
    case $(basename "$old") in
    "$(basename "$folder")" | "$previous") ;;
    *) rm -rf "$old" ;;
    esac
done
