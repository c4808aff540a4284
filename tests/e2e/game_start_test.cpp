// The real program started where no window can be shown: it must say so and end, not run unseen.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GameStart, WithoutADisplayShowsTheOpenGLMessageAndEnds)
{
    struct Case {
        const char* name;
        std::vector<std::string> environment;
    } cases[] = {
        {"no display named", {}},
        {"a display that cannot be opened", {"DISPLAY=:4093"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        E2EFolder folder;
        ASSERT_TRUE(E2EWriteSampleGame(folder.Path));
        E2EOptions options;
        options.VirtualScreen = false;
        options.Environment = c.environment;
        E2EGame game(folder.Path, options);
        ASSERT_TRUE(game.StartWithoutWindow());
        EXPECT_EQ(game.WaitForExit(), 0);
        EXPECT_NE(game.Log().find("Ошибка инициализации OpenGL!\n"), std::string::npos) << game.Log();
    }
}
