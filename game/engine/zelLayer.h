// Picture layers with page slides.
#pragma once

struct TzelGameLayer {
};
