#!/usr/bin/env bash
# Fails when code outside game/platform includes an SDL, OpenGL, OpenAL or mpv header, or when the
# game's own code (game/, launcher/) includes an Ogg Vorbis one. The tools that write test media may
# encode Vorbis themselves; the game only decodes it, behind the sound library interface. The idle
# floor program is the plain SDL2 and OpenGL baseline the game is measured against, so it may not
# go through the game's layer.
set -euo pipefail
cd "$(dirname "$0")/.."
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
everywhere="${include}(SDL|SDL2/|GL/|GLES|EGL/|KHR/|AL/|al\.h|alc\.h|alext\.h|mpv/)"
game_only="${include}(vorbis/|ogg/)"
sources=(--include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c')
found=$( (grep -rInE "$everywhere" "${sources[@]}" game launcher tools tests bench fuzz 2>/dev/null || true
          grep -rInE "$game_only" "${sources[@]}" game launcher 2>/dev/null || true) | grep -v '^game/platform/' |
          grep -v '^bench/idle_floor\.c:' || true)
if [ -n "$found" ]; then
    echo "platform library headers included outside game/platform:"
    echo "$found"
    exit 1
fi
echo "platform library headers stay in game/platform"
