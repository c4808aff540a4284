/*
 * Tests for a menu page that owns a hidden button pool, a set of text strings and a fade sprite,
 * all built under one parent node. MenuPageInit creates the nodes and loads the font file.
 * MenuPageAddButton hands out pooled sprites, and MenuPageButtonUnderCursor tests each button's
 * separate hit rectangle. MenuPageShowString lays out centred, wrapped text. MenuPageClear and
 * MenuPageMoveGroup act on everything the page holds.
 */
#include "game/engine/zelMenu.h"

#include "game/platform/files.h"

#include "work_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A page set up under a root of its own, with a library holding the fade material second and a
// font whose glyphs are all 30 texels wide in a 512-texel texture (15 pixels at height 16).
struct PageFixture {
    WorkFolder Folder;
    TSceneNode Root;
    TGLMaterialLibrary Library;
    TMenuPage Page;

    PageFixture()
    {
        Folder.Write("fnt1.dat", std::vector<uint8_t>(256, 28));
        Library.Materials.emplace_back().Name = "m_bgr";
        // Index 1 in the library, which the fade material index is checked against below.
        Library.Materials.emplace_back().Name = "absblack";
        Page.Library = &Library;
        MenuPageInit(Page, Root);
    }
};

} // namespace

TEST(MenuPageInit, BuildsHiddenButtonsStringsAndFade)
{
    PageFixture f;
    TMenuPage& page = f.Page;
    ASSERT_TRUE(MenuPageReady(page));
    // Button root, fade root, then the sixteen strings directly under the parent.
    ASSERT_EQ(f.Root.Children.size(), 2u + kMenuStrings);
    // The order of the parent's children is fixed: button root, then fade root, then the strings.
    EXPECT_EQ(page.ButtonRoot, f.Root.Children[0].get());
    EXPECT_EQ(page.FadeRoot, f.Root.Children[1].get());
    ASSERT_EQ(page.ButtonRoot->Children.size(), size_t(kMenuButtons));
    for (int32_t i = 0; i < kMenuButtons; ++i) {
        const TMenuButton& b = page.Buttons[size_t(i)];
        EXPECT_EQ(b.Sprite, page.ButtonRoot->Children[size_t(i)].get());
        EXPECT_FALSE(b.Sprite->Visible);
        EXPECT_FALSE(b.Used);
        EXPECT_EQ(b.Sprite->Library, &f.Library);
    }
    for (const auto& text : page.Strings) {
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Node->Parent, &f.Root);
        EXPECT_EQ(text->Node->MaterialName, "fnt1");
        EXPECT_EQ(text->Node->Library, &f.Library);
        EXPECT_EQ(text->Node->Height, 16);
        EXPECT_EQ(text->Node->X, 10);
        EXPECT_EQ(text->GlyphWidths['a'], 30);
    }
    // The fade material is looked up by name and stored as its library index, so "absblack" at
    // index 1 yields 1.
    EXPECT_EQ(page.PageFadeMaterial, 1);
    ASSERT_NE(page.PageFadeSprite, nullptr);
    EXPECT_EQ(page.PageFadeSprite->Parent, page.FadeRoot);
    EXPECT_FALSE(page.PageFadeSprite->Visible);
    EXPECT_EQ(page.PageFadeSprite->MaterialName, "absblack");
    // A value of -1 marks an idle fade and no pending page.
    EXPECT_EQ(page.PageFadeTime, -1);
    EXPECT_EQ(page.PendingPage, -1);
    EXPECT_EQ(page.ResumeAllowed, 0);
}

TEST(MenuPageInit, RepeatedSetUpReplacesTheObjectsAndAMissingFontFails)
{
    PageFixture f;
    MenuPageAddButton(f.Page, "m_bgr", 1, 2, 3, 4);
    f.Page.ResumeAllowed = 1;
    MenuPageInit(f.Page, f.Root);
    // A second init keeps the child count at 2 + kMenuStrings, so it replaces the earlier nodes
    // instead of adding to them, and it resets the pool and the resume flag.
    EXPECT_EQ(f.Root.Children.size(), 2u + kMenuStrings);
    EXPECT_FALSE(f.Page.Buttons[0].Used);
    EXPECT_EQ(f.Page.ResumeAllowed, 0);

    std::filesystem::remove(f.Folder.Path / "fnt1.dat");
    TMenuPage other;
    other.Library = &f.Library;
    // A fresh page with no font file fails with FileOpenError and does not quietly run without
    // strings.
    EXPECT_THROW(MenuPageInit(other, f.Root), FileOpenError);
}

TEST(MenuPageAddButton, HandsOutFreeButtonsInOrderUntilThePoolIsEmpty)
{
    PageFixture f;
    TMenuPage& page = f.Page;
    const int32_t first = MenuPageAddButton(page, "m_bgr", 512, 512, 1024, 1024);
    // The returned index is the first unused pool slot, so a new page hands out 0, 1, 2 and so on.
    EXPECT_EQ(first, 0);
    const TSceneNode& sprite = *page.Buttons[0].Sprite;
    EXPECT_TRUE(sprite.Visible);
    EXPECT_EQ(sprite.MaterialName, "m_bgr");
    EXPECT_EQ(sprite.X, 512);
    EXPECT_EQ(sprite.Width, 1024);
    for (int32_t i = 1; i < kMenuButtons; ++i)
        EXPECT_EQ(MenuPageAddButton(page, "b" + std::to_string(i), float(i), 0, 10, 10), i);

    // The 33rd finds no free button and changes nothing.
    EXPECT_EQ(MenuPageAddButton(page, "extra", 5, 5, 5, 5), -1);
    // A full pool returns -1 and leaves the existing buttons as they were.
    EXPECT_EQ(page.Buttons[0].Sprite->MaterialName, "m_bgr");
    EXPECT_EQ(page.Buttons[0].X, 512);

    MenuPageShowString(page, 3, "text", 16, 100, 100);
    // Clear frees every button and hides all sprites and strings, so allocation starts again at 0.
    MenuPageClear(page);
    for (const TMenuButton& b : page.Buttons) {
        EXPECT_FALSE(b.Used);
        EXPECT_FALSE(b.Sprite->Visible);
    }
    EXPECT_FALSE(page.Strings[3]->Node->Visible);
    EXPECT_EQ(MenuPageAddButton(page, "again", 0, 0, 1, 1), 0);
    EXPECT_EQ(MenuPageAddButton(page, "next", 0, 0, 1, 1), 1);
}

TEST(MenuPageButtonUnderCursor, HitRectangleIsStrictOnEveryEdge)
{
    PageFixture f;
    const int32_t back = MenuPageAddButton(f.Page, "m_butb1", 138, 483, 128, 128);
    const TMenuButton& b = f.Page.Buttons[size_t(back)];
    // The hit rectangle is centred on the given point: 138 - 128/2 = 74 and 483 - 128/2 = 419.
    EXPECT_EQ(b.HitLeft, 74);
    EXPECT_EQ(b.HitTop, 419);
    EXPECT_EQ(b.HitWidth, 128);
    EXPECT_EQ(b.HitHeight, 128);

    struct Case {
        int32_t X, Y;
        bool Inside;
    } cases[] = {
        {74, 483, false}, {75, 483, true},  {201, 483, true}, {202, 483, false},
        {138, 419, false}, {138, 420, true}, {138, 546, true}, {138, 547, false},
    };
    // A point is inside only when it lies strictly between the edges. For x, 74 < x < 74 + 128 =
    // 202, so 75 and 201 hit while 74 and 202 miss; y works the same way with 419 and 547.
    for (const Case& c : cases)
        EXPECT_EQ(MenuPageButtonUnderCursor(f.Page, back, c.X, c.Y), c.Inside) << c.X << "," << c.Y;

    // A smaller hit rectangle leaves the picture as it is.
    MenuButtonSetHitRect(f.Page.Buttons[size_t(back)], 100, 450, 20, 20);
    // The new rectangle spans 100 to 120 across and 450 to 470 down, so (110, 460) hits and (75,
    // 483) no longer does.
    EXPECT_FALSE(MenuPageButtonUnderCursor(f.Page, back, 75, 483));
    EXPECT_TRUE(MenuPageButtonUnderCursor(f.Page, back, 110, 460));
    EXPECT_EQ(b.Sprite->Width, 128);
    EXPECT_EQ(b.Sprite->X, 138);

    // Indexes outside the pool report no hit and are not used to index the buttons.
    for (const int32_t i : {-1, kMenuButtons})
        EXPECT_FALSE(MenuPageButtonUnderCursor(f.Page, i, 110, 460));
}

TEST(MenuPageShowString, CentredWrappedAt400AndOnlyForTheSixteenStrings)
{
    PageFixture f;
    TMenuPage& page = f.Page;
    // 15 pixels a glyph at height 16: 30 letters in words of five do not fit in 400 pixels.
    const std::string text = "aaaa bbbb cccc dddd eeee ffff gggg hhhh";
    // 39 characters at 15 pixels each make 585 pixels, which is more than 400, so the text breaks
    // into two lines at a '\r'.
    MenuPageShowString(page, 2, text, 16, 350, 330);
    const THUDString& s = *page.Strings[2];
    EXPECT_TRUE(s.Node->Visible);
    EXPECT_EQ(s.Node->X, 350);
    EXPECT_EQ(s.Node->Y, 330);
    EXPECT_EQ(s.Alignment, 1);
    EXPECT_EQ(s.LineCount(), 2);
    EXPECT_NE(s.Text.find('\r'), std::string::npos);
    EXPECT_LE(float(s.LineWidths[0]) * HudStringScale(s), 400.0f);
    // With centring, each line starts at minus half its width, halved as an integer, then scaled.
    EXPECT_FLOAT_EQ(HudStringLineOffset(s, 0), -float(s.LineWidths[0] / 2) * HudStringScale(s));

    MenuPageShowString(page, 5, "x", 12, 1, 1);
    EXPECT_EQ(page.Strings[5]->Node->Height, 12);

    // Show and hide with an index outside the string set are ignored and touch no string.
    for (const int32_t i : {-1, kMenuStrings}) {
        MenuPageShowString(page, i, "other", 12, 0, 0);
        MenuPageHideString(page, i);
    }
    EXPECT_EQ(s.Text, HudStringGetText(*page.Strings[2]));
    EXPECT_TRUE(page.Strings[2]->Node->Visible);
    EXPECT_EQ(page.Strings[2]->Node->Height, 16);

    MenuPageHideString(page, 2);
    EXPECT_FALSE(page.Strings[2]->Node->Visible);
    EXPECT_TRUE(page.Strings[5]->Node->Visible);
    MenuPageHideStrings(page);
    EXPECT_FALSE(page.Strings[5]->Node->Visible);
}

TEST(MenuPageMoveGroup, PlacesGroupSpritesByTheOffsetAndKeepsTheButtons)
{
    PageFixture f;
    TMenuPage& page = f.Page;
    MenuPageAddButton(page, "a", 100, 100, 20, 20);
    MenuPageAddButton(page, "b", 200, 200, 20, 20);
    // Group entries that do not name a pool button, here -1 and kMenuButtons, are skipped.
    page.Group.Items = {1, -1, kMenuButtons};
    page.Group.OffsetX = 5;
    page.Group.OffsetY = -7;
    MenuPageMoveGroup(page);
    EXPECT_EQ(page.Buttons[1].Sprite->X, 205);
    EXPECT_EQ(page.Buttons[1].Sprite->Y, 193);
    EXPECT_EQ(page.Buttons[1].X, 200);
    // Only the sprite moves: 200 + 5 = 205 and 200 - 7 = 193. The button's stored X stays 200 and
    // its hit left stays 200 - 10 = 190.
    EXPECT_EQ(page.Buttons[1].HitLeft, 190);
    EXPECT_EQ(page.Buttons[0].Sprite->X, 100);

    // Clear also empties the group.
    MenuPageClear(page);
    EXPECT_EQ(page.Group.Count(), 0);
}
