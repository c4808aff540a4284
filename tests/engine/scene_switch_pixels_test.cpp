// The bundled sample drawn as the game draws it, read back frame by frame around a scene switch
// and at night: the backdrop shows whenever the scene's objects show, and the night darkens it
// without blacking it out. And a title screen drawn with opaque menu pictures, as the usual art
// has them: the menu shows over the fade it holds, and the scene comes in from black after it.
#include "game/engine/zelGame.h"
#include "game/engine/zelScene/commands.h"
#include "game/engine/zelScene/menu.h"
#include "game/engine/zelScene/save.h"
#include "game/engine/zelScene/script.h"
#include "script_fixture.h"
#include "shell_fakes.h"
#include "tests/platform/render_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// The sample's backdrop colour (both scenes draw "court_back") and the courtyard's shut chest.
constexpr TRgb kBackdrop{90, 110, 80};
constexpr TRgb kChest{120, 70, 30};
// Screen points that show only the backdrop (the wall, and low in the start scene the floor), and
// the courtyard's chest.
constexpr int kWallX = 700, kWallY = 100, kLowX = 100, kLowY = 300, kChestX = 285, kChestY = 490;

class SamplePixels : public RenderFixture {
protected:
    // prepare changes the sample's folder before the game starts in it.
    explicit SamplePixels(const std::function<void(const WorkFolder&)>& prepare = {})
        : RenderFixture(800, 600), Shell({}, prepare)
    {
    }

    // The start scene's intro has run and given the player control, and its fade has ended.
    void WaitForControl()
    {
        for (int k = 0; k < 400 && !S().ControlOn; ++k)
            SceneTick(S(), kDt);
        ASSERT_TRUE(S().ControlOn);
        while (S().FadeTime >= 0)
            SceneTick(S(), kDt);
    }

    TzelScene& S() { return Shell.S(); }
    TImage Frame()
    {
        RendererRender(renderer, *Shell.G().SceneGraph);
        return RendererReadFrame(renderer);
    }

    // The share of the picture that the black fade sprite lets through on this frame.
    float FadeClear()
    {
        if (!S().FadeSprite->Visible)
            return 1;
        return 1 - S().Library3->Materials[0].Diffuse.A;
    }
    static int Brightness(TRgb c) { return c.R + c.G + c.B; }
    static TRgb Scaled(TRgb c, float f) { return {int(float(c.R) * f), int(float(c.G) * f), int(float(c.B) * f)}; }

    // Every frame of a switch to scene name, through its fade-out and fade-in: the backdrop is
    // drawn as far as the fade lets anything through, no more and no less than the objects.
    void ExpectSwitchShowsTheBackdrop(const char* name, bool chest)
    {
        ScriptExecute(S(), ScriptCommand(50, {0}, {name}), kDt);
        bool loaded = false;
        for (int k = 0; k < 100 && (S().SwitchDelay >= 0 || S().FadeTime >= 0); ++k) {
            SceneTick(S(), kDt);
            loaded = loaded || S().SwitchDelay < 0;
            const TImage frame = Frame();
            const float clear = FadeClear();
            SCOPED_TRACE(testing::Message() << name << " frame " << k << ", fade lets " << clear << " through");
            ExpectPixel(frame, kWallX, kWallY, Scaled(kBackdrop, clear), 3);
            if (chest && loaded)
                ExpectPixel(frame, kChestX, kChestY, Scaled(kChest, clear), 3);
        }
        EXPECT_EQ(S().SceneName.Str(), name);
        ExpectPixel(Frame(), kWallX, kWallY, kBackdrop);
    }

    // A fade from black has just been set: the fade lets nothing through yet, and the frame drawn now
    // and every frame after it up to the end of the fade shows no less of the wall than the one before
    // it. The sample's new-game scene is black itself: only the start and the courtyard end on the wall.
    void ExpectFadeFromBlack(const char* what, bool endsOnTheWall)
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(FadeClear(), 0);
        int last = Brightness(At(Frame(), kWallX, kWallY));
        EXPECT_LE(last, 3) << "the first frame shows the scene";
        for (int k = 1; k < 100 && S().FadeTime >= 0; ++k) {
            SceneTick(S(), kDt);
            const int now = Brightness(At(Frame(), kWallX, kWallY));
            EXPECT_GE(now, last - 2) << "frame " << k;
            last = now;
        }
        EXPECT_LT(S().FadeTime, 0);
        if (endsOnTheWall)
            ExpectPixel(Frame(), kWallX, kWallY, kBackdrop);
    }

    static constexpr float kDt = 0.02f;
    ShellFixture Shell;
};

// The title world: the menu's pictures opaque, the start scene a title screen over the backdrop.
class TitlePixels : public SamplePixels {
protected:
    TitlePixels() : SamplePixels([](const WorkFolder& f) { WriteTitleWorld(f.Path.string()); }) {}

    // The mouse rests at (kMouseX, kMouseY): the cursor's white arrow covers the point 5 pixels left
    // of it and 20 below.
    void ExpectMenuWithCursor(const TImage& frame, const char* what)
    {
        SCOPED_TRACE(what);
        ExpectPixel(frame, kPageX, kPageY, kPage);
        ExpectPixel(frame, kMouseX - 5, kMouseY + 20, {255, 255, 255});
    }

    static constexpr TRgb kPage{28, 32, 48};
    static constexpr int kPageX = 700, kPageY = 500, kMouseX = 500, kMouseY = 400;
};

} // namespace

TEST_F(SamplePixels, SwitchingScenesShowsTheBackdropFromTheFirstVisibleFrame)
{
    WaitForControl();
    ExpectPixel(Frame(), kWallX, kWallY, kBackdrop);
    ExpectSwitchShowsTheBackdrop("court.zel", true);
    ExpectSwitchShowsTheBackdrop("init.zel", false);
}

// The game's start, a new game and a scene switch at once: the first frame is black, never the new
// scene at full strength before its fade in.
TEST_F(SamplePixels, NoFrameShowsTheSceneBeforeItsFadeFromBlack)
{
    ExpectFadeFromBlack("the start", true);
    WaitForControl();
    MenuNewGame(S());
    ExpectFadeFromBlack("a new game", false);
    WaitForControl();
    ScriptExecute(S(), ScriptCommand(50, {0, 1}, {"court.zel"}), kDt);
    ASSERT_EQ(S().SceneName.Str(), "court.zel");
    ExpectFadeFromBlack("a switch at once", true);
}

// A load through the load scene (F3 and the load page), a restore by a script's command 34, and a
// load refused after the game was cleared, which brings the game from before back: each shows the
// black at once, and the game comes in from it.
TEST_F(SamplePixels, NoFrameShowsALoadedGameBeforeItsFadeFromBlack)
{
    WaitForControl();
    ASSERT_TRUE(SaveWriteGame(S(), "quick.save"));
    ASSERT_TRUE(SaveWriteGame(S(), "slot01.save"));
    std::filesystem::resize_file(Shell.Folder.Path / "save/slot01.save", kSaveHeaderBytes + 40);

    ASSERT_TRUE(SaveLoadThroughLoadScene(S(), "quick.save"));
    ExpectFadeFromBlack("a load", true);
    WaitForControl();
    S().LoadFileName = "quick.save";
    ScriptExecute(S(), ScriptCommand(34), kDt);
    ASSERT_TRUE(S().ErrorMessage.empty()) << S().ErrorMessage;
    ExpectFadeFromBlack("a restore", true);
    WaitForControl();
    ASSERT_FALSE(SaveLoadThroughLoadScene(S(), "slot01.save"));
    ASSERT_NE(S().ErrorMessage.find("is damaged"), std::string::npos) << S().ErrorMessage;
    ExpectFadeFromBlack("a load refused after the clear", true);
}

// The start scene's night: well darker than the day, every channel still clear of black.
TEST_F(SamplePixels, NightDarkensTheStartSceneButLeavesItReadable)
{
    WaitForControl();
    TzelScene& s = S();
    const std::pair<int, int> points[] = {{kWallX, kWallY}, {kLowX, kLowY}};
    s.DayTime.Time = 0.1f;
    SceneTickDayTime(s, 0);
    const TImage day = Frame();
    ExpectPixel(day, kWallX, kWallY, kBackdrop);
    for (const float time : {0.55f, 0.7f, 0.8f}) {
        SCOPED_TRACE(testing::Message() << "time of day " << time);
        s.DayTime.Time = time;
        SceneTickDayTime(s, 0);
        const TImage frame = Frame();
        for (const auto& [x, y] : points) {
            const TRgb lit = At(day, x, y);
            const TRgb night = At(frame, x, y);
            EXPECT_LT(night.R + night.G + night.B, (lit.R + lit.G + lit.B) * 6 / 10) << "at " << x << "," << y;
            for (const int channel : {night.R, night.G, night.B})
                EXPECT_GE(channel, 25) << "at " << x << "," << y;
        }
    }
    s.DayTime.Time = 0.1f;
    SceneTickDayTime(s, 0);
    const TImage again = Frame();
    for (const auto& [x, y] : points)
        ExpectPixel(again, x, y, At(day, x, y));
}

// The start scene opens the menu that only New game, Load or Quit leaves: every frame shows the
// menu and its cursor, never the black of the scene's fade, which waits for the menu to close. So
// does the title that a new game's opening switches back to.
TEST_F(TitlePixels, ATitleScreenShowsItsMenuAndCursorAndTheSceneComesInFromBlackAfterIt)
{
    Shell.Input.MouseX = kMouseX;
    Shell.Input.MouseY = kMouseY;
    ExpectPixel(Frame(), kPageX, kPageY, kPage);
    for (const char* way : {"the start", "a new game's switch back"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(S().MenuShown);
        ASSERT_EQ(S().Menu.ResumeAllowed, 0);
        for (int k = 0; k < 50; ++k) {
            SceneTick(S(), kDt);
            ExpectMenuWithCursor(Frame(), "a frame of the title");
        }
        MenuClose(S());
        ExpectFadeFromBlack("the menu closed onto the title scene", true);
        MenuNewGame(S());
        for (int k = 0; k < 200 && !S().MenuShown; ++k)
            SceneTick(S(), kDt);
    }
}

// A load from the title's load page that is refused after the game was cleared brings the title
// back, whose start opens the menu again, and the load page over it: the page shows, not the black
// of the fades the load and its undoing started, and the title still comes in from black after it.
TEST_F(TitlePixels, TheLoadPageShowsAgainAfterARefusedLoad)
{
    S().SavePicture = 1;
    ASSERT_TRUE(SaveWriteGame(S(), "slot01.save"));
    std::filesystem::resize_file(Shell.Folder.Path / "save/slot01.save", kSaveHeaderBytes + 40);
    S().SavePicture = 0;
    MenuBuildPage(S(), kMenuMainPage); // the main page scans the slots again
    const auto click = [&](int x, int y) {
        Shell.Input.MouseX = x;
        Shell.Input.MouseY = y;
        InputKeyEvent(Shell.Input, VK_LBUTTON, true);
        SceneTick(S(), kDt);
        InputKeyEvent(Shell.Input, VK_LBUTTON, false);
        SceneTick(S(), kDt);
    };
    click(391, 199); // Load
    SceneTick(S(), kDt);
    ASSERT_EQ(S().MenuPage, kMenuLoadPage);
    ASSERT_EQ(S().SlotPicture[0], 1);
    click(220, 190); // slot 1
    ASSERT_NE(S().ErrorMessage.find("is damaged"), std::string::npos) << S().ErrorMessage;
    ASSERT_TRUE(S().MenuShown);
    ASSERT_EQ(S().MenuPage, kMenuLoadPage);
    Shell.Input.MouseX = kMouseX;
    Shell.Input.MouseY = kMouseY;
    for (int k = 0; k < 50; ++k) {
        SceneTick(S(), kDt);
        ExpectPixel(Frame(), kPageX, kPageY, kPage);
    }
    MenuClose(S());
    ExpectFadeFromBlack("the menu closed onto the title brought back", true);
}
