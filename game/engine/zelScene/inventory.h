// The inventory panel, carried items and screen buttons.
#pragma once

struct TInventory {
};
