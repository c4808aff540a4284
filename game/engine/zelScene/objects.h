// Scene objects.
#pragma once

struct TzelObject {
};
