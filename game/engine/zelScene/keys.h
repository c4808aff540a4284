// Script key bindings.
#pragma once

struct TzelKeyBinding {
};
