// Script key bindings.
#pragma once

#include <cstdint>

// One of the ten bindings of scene functions to a key. Key -1 is unbound; the three functions are
// scene function indexes, -1 for none. State: 0 up, 1 just pressed, 2 held, 3 just released.
struct TzelKeyBinding {
    int32_t Key = -1;
    int32_t Press = -1;
    int32_t Release = -1;
    int32_t Hold = -1;
    int32_t State = 0;
};
