// The overlays that take the screen from the normal game for a while: the page-slide frame of game
// layer 1 with its sketch sequence, and the close-up views. One tick drives them all and decides
// whether an overlay holds the screen (CloseUpActive), in which case the game tick stands still.
#pragma once

struct TSceneNode;
struct TzelScene;

// Sets up game layer 1 under parent with the interface library and builds its frame.
void OverlayLayerCreate(TzelScene& scene, TSceneNode& parent);
// Adds the frame's pictures and the sketch pictures to layer 1 and hides the layer; the roles go to
// the pictures at the fixed indexes 2 to 6. A second build puts those pictures back as the first
// build left them instead of adding more.
void OverlayFrameBuild(TzelScene& scene);
// Called while the menu is closed and no fade or scene switch is pending.
void OverlayTick(TzelScene& scene, float dt);
// Whether something plays in layer 1: a slide or the cover's fade, or a sketch sequence. Either
// holds the screen, and the player waits for it to end.
bool OverlayFramePlays(const TzelScene& scene);
// Ends whatever layer 1 plays, as if it had never begun: a sketch sequence with its follow-up
// scene, a slide and the cover's fade. The frame stands as built, hidden; the cursor is the
// caller's to show: the driver no longer shows one the sequence hid.
void OverlayFrameStop(TzelScene& scene);
