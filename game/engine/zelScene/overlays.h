// The overlays that take the screen from the normal game for a while: the page-slide frame of game
// layer 1 with its sketch sequence, and the close-up views. One tick drives them all and decides
// whether an overlay holds the screen (CloseUpActive), in which case the game tick stands still.
#pragma once

struct TSceneNode;
struct TzelScene;

// Sets up game layer 1 under parent with the interface library and builds its frame.
void OverlayLayerCreate(TzelScene& scene, TSceneNode& parent);
// Adds the frame's pictures to layer 1 and hides the layer. The roles go to the pictures at the
// fixed indexes 2 to 6, so a second build only adds pictures.
void OverlayFrameBuild(TzelScene& scene);
// Called while the menu is closed and no fade or scene switch is pending.
void OverlayTick(TzelScene& scene, float dt);
