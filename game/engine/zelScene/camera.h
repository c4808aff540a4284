// The camera's horizontal scroll and the fades and pending switches between scenes.
#pragma once

struct TzelScene;

// Sets the scroll, kept within the scene's width, and places every object sprite for it.
void CameraApplyScroll(TzelScene& scene, float x);
// Keeps the followed object (or else the player) at screen x 400 within the scene's edges; a
// negative dt jumps there from the current scroll.
void CameraFollow(TzelScene& scene, float dt);
// Starts the fade in from black: from this call on every frame drawn shows the black sprite over
// the scene (at full black until the first transition tick), so no frame shows the scene before
// its fade. A menu shown now or opened later holds the fade and covers the scene instead.
void SceneStartFadeIn(TzelScene& scene);
// Shows the black sprite as the fade stands: while a fade runs, at its strength, except while the
// menu is shown. The menu covers the scene by itself and holds the fade (only the menu ticks), so
// no fade lies over it; the fade shows again where it stood when the menu closes.
void SceneShowFade(TzelScene& scene);
// Runs a pending scene switch and the fade; ticks instead of the game while either is pending.
void SceneTickTransition(TzelScene& scene, float dt);
