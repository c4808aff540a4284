// Mouse input and click areas.
#pragma once

struct TzelArea {
};
