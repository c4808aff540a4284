// Set-up shared by every test of the binary, done before any test runs.
#include "game/platform/window.h"

namespace {

struct TTestEnvironment {
    // Windows open without a display, and without telling programs the tests start to do so.
    TTestEnvironment() { WindowPreferHeadless(); }
};

const TTestEnvironment environment;

} // namespace
