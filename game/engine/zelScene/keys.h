// Script key bindings and the keys the engine handles itself (Esc, F2, F3, F5).
#pragma once

#include <cstdint>

struct TzelScene;

// One of the ten bindings of a scene: a key and the scene functions run when it goes down, stays
// down and comes up again.
struct TzelKeyBinding {
    int32_t Key = -1;     // virtual key code; -1: unbound, never reported down
    int32_t Press = -1;   // run only when above 0
    int32_t Release = -1; // run for any index the interpreter accepts, 0 included
    int32_t Hold = -1;    // run only when above 0
    int32_t State = 0;    // 0 up, 1 just pressed, 2 held, 3 just released
};

void InputResetKeys(TzelScene& scene);
// The per-tick step of the bindings and the engine's own keys.
void InputTickKeys(TzelScene& scene, float dt);
// Esc (menu), F2 (quick save) and F3 (quick load); only with player control on.
void InputHandleSystemKeys(TzelScene& scene);
