#!/usr/bin/env bash
# Fails when a file outside game/platform includes an SDL, OpenGL, OpenAL, vorbis or mpv header.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|GL/|GLES|EGL/|KHR/|AL/|al\.h|alc\.h|alext\.h|vorbis/|ogg/|mpv/)'
found=$(grep -rInE "$pattern" --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' \
    game launcher tools tests bench fuzz 2>/dev/null | grep -v '^game/platform/' || true)
if [ -n "$found" ]; then
    echo "platform library headers included outside game/platform:"
    echo "$found"
    exit 1
fi
echo "platform library headers stay in game/platform"
