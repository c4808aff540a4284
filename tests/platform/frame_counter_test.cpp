#include "game/platform/frame_counter.h"
#include "tests/engine/work_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// A reader that mapped the file first, as the end-to-end harness does before it starts the game,
// sees every frame the game counts; the game starts from 0 whatever the file held.
TEST(FrameCounter, AReaderThatMappedTheFileFirstSeesTheGamesFrames)
{
    WorkFolder folder;
    folder.Write("frames", std::vector<uint8_t>{7, 0, 0, 0, 0, 0, 0, 0, 0xAA, 0xBB});
    TFrameCounter reader;
    ASSERT_TRUE(FrameCounterOpen(reader, "frames"));
    EXPECT_EQ(FrameCounterRead(reader), 7u);

    ::setenv(kFrameCounterVariable, "frames", 1);
    TFrameCounter game;
    const bool opened = FrameCounterOpenFromEnvironment(game);
    ::unsetenv(kFrameCounterVariable);
    ASSERT_TRUE(opened);
    EXPECT_EQ(FrameCounterRead(reader), 0u);
    for (int frame = 0; frame < 3; ++frame)
        FrameCounterStep(game);
    EXPECT_EQ(FrameCounterRead(reader), 3u);
    FrameCounterClose(game);
    // The file keeps its length: a mapping of it stays good.
    EXPECT_EQ(std::filesystem::file_size("frames"), 10u);
    EXPECT_EQ(FrameCounterRead(reader), 3u);
    FrameCounterClose(reader);
    EXPECT_EQ(FrameCounterRead(reader), 0u);
}

// Without the variable the game keeps no count; a file that cannot be made is told by false.
TEST(FrameCounter, OffWithoutTheVariableAndFalseWhereNoFileCanBeMade)
{
    WorkFolder folder;
    ::unsetenv(kFrameCounterVariable);
    TFrameCounter counter;
    EXPECT_TRUE(FrameCounterOpenFromEnvironment(counter));
    FrameCounterStep(counter);
    EXPECT_EQ(FrameCounterRead(counter), 0u);
    EXPECT_FALSE(FrameCounterOpen(counter, "no_such_folder/frames"));
    // A new file is made 8 bytes long.
    ASSERT_TRUE(FrameCounterOpen(counter, "new"));
    FrameCounterStep(counter);
    EXPECT_EQ(FrameCounterRead(counter), 1u);
    EXPECT_EQ(std::filesystem::file_size("new"), 8u);
    FrameCounterClose(counter);
}
