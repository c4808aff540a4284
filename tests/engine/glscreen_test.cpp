/*
 * Checks the mode table that DisplayReadModes builds from a scripted FakeDisplay, and the calls
 * that use that table. DisplayFindMode picks a row, DisplaySetFullscreen switches to one and
 * records it in Current, DisplayRefreshRate reports the rate the switch settled on, and
 * DisplayFinalize restores the desktop. Row 0 holds the desktop, so each test reads a fresh table
 * from its own display before switching.
 */
#include "game/engine/GLScreen.h"

#include "fake_display.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads the table as the engine does, into a fresh TDisplayModes, so each table is built only from
// the given display.
TDisplayModes Read(FakeDisplay& display)
{
    TDisplayModes modes;
    DisplayReadModes(modes, display);
    return modes;
}

} // namespace

TEST(DisplayModes, TableStartsWithTheDesktopAndKeepsOneEntryPerSizeAndDepth)
{
    FakeDisplay display;
    display.Listed = {{800, 600, 32, 60}, {800, 600, 32, 75}, {1024, 768, 32, 60}, {800, 600, 16, 60}};
    const TDisplayModes modes = Read(display);
    // Four rows: the desktop plus three. 800 x 600 at 32 bpp is listed at both 60 and 75 Hz but is
    // kept once.
    ASSERT_EQ(modes.Count, 4);
    EXPECT_EQ(modes.Modes[0].Description, "default");
    EXPECT_EQ(modes.Modes[0].Width, 1280);
    EXPECT_EQ(modes.Modes[0].ColorDepth, 32);
    EXPECT_EQ(modes.Modes[1].Description, "800 x 600, 32 bpp");
    EXPECT_EQ(modes.Modes[2].Description, "1024 x 768, 32 bpp");
    EXPECT_EQ(modes.Modes[3].Description, "800 x 600, 16 bpp");
    // The enumerated mode is tested as reported, with its own rate.
    EXPECT_EQ(display.Tested.front().Frequency, 60);
}

TEST(DisplayModes, FallbackResolutionsOnlyWhenTheDriverRejectsABogusMode)
{
    FakeDisplay honest;
    // Both modes carry rate 0, which Accepts takes as any rate. Both sizes are also fall-back
    // rows, so probing them again adds no row, leaving the desktop plus two.
    honest.Listed = {{320, 200, 8, 0}, {512, 384, 32, 0}};
    const TDisplayModes few = Read(honest);
    EXPECT_EQ(few.Count, 3); // the fall-back rows add nothing the display does not accept

    // This display also accepts the bogus probe, so no fall-back rows are tried. It lists nothing,
    // so only the desktop row remains.
    FakeDisplay lenient;
    lenient.AcceptsAnything = true;
    const TDisplayModes all = Read(lenient);
    EXPECT_EQ(all.Count, 1);

    // A display that lists nothing but accepts every fall-back row gets all 60 of them, in order.
    struct Unlisted : FakeDisplay {
        std::optional<TDisplayModeRecord> EnumMode(int32_t) override { return std::nullopt; }
    };
    // Listed here only feeds Accepts, since this EnumMode reports nothing. The loops give 2 widths
    // x 5 heights x 5 depths = 50 rows, then 400 x 300 and 512 x 384 at 5 depths = 10 more, with
    // widths outermost and depths innermost.
    Unlisted low;
    for (int w : {320, 360})
        for (int h : {200, 240, 350, 400, 480})
            for (int d : {8, 15, 16, 24, 32})
                low.Listed.push_back({w, h, d, 0});
    for (int w : {400, 512})
        for (int d : {8, 15, 16, 24, 32})
            low.Listed.push_back({w, w * 3 / 4, d, 0});
    TDisplayModes modes;
    DisplayReadModes(modes, low);
    ASSERT_EQ(modes.Count, 61);
    EXPECT_EQ(modes.Modes[1].Description, "320 x 200, 8 bpp");
    EXPECT_EQ(modes.Modes[2].Description, "320 x 200, 15 bpp");
    // Row 50 is the last of the first 50 fall-back rows, counted after the desktop at row 0.
    EXPECT_EQ(modes.Modes[50].Description, "360 x 480, 32 bpp");
    EXPECT_EQ(modes.Modes[60].Description, "512 x 384, 32 bpp");
}

TEST(DisplayModes, TableHoldsAtMost200Entries)
{
    FakeDisplay display;
    // Every width differs, so all 300 modes would qualify, but the table stops at 200 rows, one of
    // them the desktop.
    for (int i = 0; i < 300; ++i)
        display.Listed.push_back({640 + i, 480, 32, 0});
    const TDisplayModes modes = Read(display);
    EXPECT_EQ(modes.Count, 200);
}

TEST(DisplayModes, FindModePicksTheClosestModeAtLeastAsLarge)
{
    struct Case {
        std::vector<TDisplayModeRecord> listed;
        int32_t expected;
    } cases[] = {
        {{{800, 600, 32, 0}, {1024, 768, 32, 0}, {1280, 1024, 32, 0}}, 1},
        {{{1024, 768, 32, 0}, {800, 600, 16, 0}}, 1},
        {{{640, 480, 32, 0}, {800, 600, 16, 0}}, 0},
        // A later entry that is worse in one difference does not replace the best.
        {{{800, 768, 32, 0}, {1024, 600, 32, 0}}, 1},
        // Equal differences: the later entry wins.
        {{{1024, 768, 32, 0}, {800, 600, 32, 0}, {1600, 1200, 32, 0}}, 2},
    };
    // Each table also holds the 1280 x 1024 x 32 desktop at row 0, which is the answer when no
    // listed row is at least 800 x 600 at 32 bpp, as in the third case. In the fourth case row 1
    // differs by 0 and 168, while row 2 is 224 wider, so row 1 stays.
    for (const Case& c : cases) {
        FakeDisplay display;
        display.Listed = c.listed;
        const TDisplayModes modes = Read(display);
        EXPECT_EQ(DisplayFindMode(modes, 800, 600, 32), c.expected);
    }
}

TEST(DisplayModes, AutomaticRateSearchesDownFrom150)
{
    FakeDisplay display;
    display.Listed = {{800, 600, 32, 0}};
    display.Rates = {60, 85};
    TDisplayModes modes = Read(display);
    display.Tested.clear();
    ASSERT_TRUE(DisplaySetFullscreen(modes, 1, true, 75));
    // Automatic mode ignores the 75 passed in. It tests 150, 145 and so on down to 85, which is
    // (150 - 85) / 5 + 1 = 14 probes, and sets only the first accepted rate.
    ASSERT_EQ(display.Tested.size(), 14u); // 150, 145, ..., 90 fail, 85 holds
    EXPECT_EQ(display.Tested.front().Frequency, 150);
    ASSERT_EQ(display.Set.size(), 1u);
    EXPECT_EQ(display.Set[0].Frequency, 85);
    EXPECT_EQ(display.Set[0].Width, 800);
    EXPECT_EQ(modes.Current, 1);
}

TEST(DisplayModes, RateNobodyAcceptsReportsFailureAndKeepsTheDesktop)
{
    FakeDisplay display;
    display.Listed = {{800, 600, 32, 0}};
    // The listed rate is 0, so Read keeps the row even though no rate is accepted.
    display.Rates = {};
    TDisplayModes modes = Read(display);
    EXPECT_FALSE(DisplaySetFullscreen(modes, 1, true, 0)); // the search ends instead of running forever
    EXPECT_TRUE(display.Set.empty());
    EXPECT_FALSE(DisplaySetFullscreen(modes, 1, false, 75));
    // A failed switch leaves Current at the desktop row, so DisplayFinalize has nothing to
    // restore.
    EXPECT_EQ(modes.Current, 0);
    DisplayFinalize(modes);
    EXPECT_EQ(display.Restores, 0);

    display.Rates = {60};
    EXPECT_TRUE(DisplaySetFullscreen(modes, 1, false, 60));
    // There is no row 7 in this two-row table, and the failure leaves the earlier switch to row 1
    // in place.
    EXPECT_FALSE(DisplaySetFullscreen(modes, 7, false, 60));
    EXPECT_EQ(modes.Current, 1);
    DisplayFinalize(modes);
    EXPECT_EQ(display.Restores, 1);
}

TEST(DisplayModes, RefreshRateIsTheOneTheSwitchSettledOn)
{
    struct Case {
        const char* name;
        bool acceptsAnything;
        bool autoRate;
        int32_t rate;
        int32_t expected; // what the main loop paces its frames by (0: unknown)
    } cases[] = {
        {"search", false, true, 75, 85},
        {"fixed rate", false, false, 75, 75},
        {"display that does not know its rate", true, true, 75, 0},
    };
    for (const Case& c : cases) {
        FakeDisplay display;
        display.Listed = {{800, 600, 32, 0}};
        display.Rates = {60, 75, 85};
        TDisplayModes modes = Read(display);
        // This is set after Read, so the table is the same in every case and only the switch
        // differs.
        display.AcceptsAnything = c.acceptsAnything;
        ASSERT_TRUE(DisplaySetFullscreen(modes, 1, c.autoRate, c.rate)) << c.name;
        // The search settles on 85, the highest allowed rate below 150. A fixed rate is used as
        // given. A display that accepts anything stores rate 0 in SetMode, and that 0 is passed
        // through.
        EXPECT_EQ(DisplayRefreshRate(modes), c.expected) << c.name;
    }
}
