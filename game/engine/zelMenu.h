// The in-game menu page.
#pragma once

struct TMenuPage {
};
