// One press, one action, in the sample game run by its clock: a press acts on the screen that took
// it. The press that ends a video is spent there, and presses made while the menu is shown are
// forgotten when it closes.
#include "game/engine/zelGame.h"

#include "shell_fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kFrame = 0.02;
// About as long as people hold a key or a button they tap.
constexpr double kTapHeld = 0.1;

// The sample started by the shell and run by its clock in frames of 20 ms until the intro has
// handed the start scene to the player.
struct SampleShell : ShellFixture {
    double Now = 0;

    SampleShell()
    {
        // Over the start scene's floor, where a click that reaches the scene walks the player.
        Input.MouseX = 400;
        Input.MouseY = 450;
        Run(6);
    }
    void Run(double seconds)
    {
        for (const double end = Now + seconds; Now < end;) {
            Now += kFrame;
            ShellClockStep(G(), Now);
        }
    }
    // Held for a while and let go; then the game runs on for less than the click cooldown, which a
    // click taken by the scene starts.
    void Tap(int32_t vk, double held = kTapHeld)
    {
        InputKeyEvent(Input, vk, true);
        Run(held);
        InputKeyEvent(Input, vk, false);
        Run(kTapHeld);
    }
    bool InControl() { return S().ControlOn && !S().MenuShown && !S().VideoPlaying && S().SceneName == "init.zel"; }
    std::vector<int32_t> BindingStates()
    {
        std::vector<int32_t> states;
        for (const TzelKeyBinding& b : S().KeyBindings)
            states.push_back(b.State);
        return states;
    }
    // Nothing of the scene answered a press: no click was taken, no walk, video or close-up started.
    bool NothingStarted() { return S().ClickCooldown < 0 && !S().Walking && !S().VideoPlaying && !S().CloseUpActive; }
};

} // namespace

// Esc or a click ends the video and nothing more: not the menu, not a click on the scene. A new
// press of Esc opens the menu.
TEST(ShellPresses, ThePressThatEndsAVideoIsSpentThere)
{
    for (const int32_t vk : {VK_ESCAPE, VK_LBUTTON, VK_RBUTTON}) {
        SCOPED_TRACE(vk);
        SampleShell f;
        ASSERT_TRUE(f.InControl());
        f.Tap(VK_LEFT, kFrame);
        ASSERT_TRUE(f.S().VideoPlaying);
        f.Player.State = kPlayStatePlaying;
        f.Run(0.5);
        const std::vector<int32_t> states = f.BindingStates();

        f.Tap(vk);
        EXPECT_FALSE(f.S().VideoPlaying);
        EXPECT_EQ(f.Player.Calls.back(), "stop");
        EXPECT_TRUE(f.InControl());
        EXPECT_TRUE(f.NothingStarted());
        EXPECT_EQ(f.BindingStates(), states);

        f.Tap(VK_ESCAPE);
        EXPECT_TRUE(f.S().MenuShown);
    }
}

// Keys and buttons pressed while the menu is shown do nothing in the scene after Esc closed it,
// whether let go before or after: the left arrow would play the video, the right one the sketch
// sequence, the left button walk.
TEST(ShellPresses, PressesMadeWhileTheMenuIsShownAreForgottenWhenItCloses)
{
    const struct {
        int32_t vk;
        bool heldOverTheClose;
    } cases[] = {{VK_LEFT, false}, {VK_RIGHT, false}, {VK_LEFT, true}, {VK_LBUTTON, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.vk) + (c.heldOverTheClose ? " held over the close" : " tapped"));
        SampleShell f;
        ASSERT_TRUE(f.InControl());
        const std::vector<int32_t> states = f.BindingStates();
        f.Tap(VK_ESCAPE);
        ASSERT_TRUE(f.S().MenuShown);
        // Away from the menu's buttons: the left button does nothing in the menu there.
        f.Input.MouseX = 700;
        f.Input.MouseY = 450;

        InputKeyEvent(f.Input, c.vk, true);
        if (!c.heldOverTheClose)
            InputKeyEvent(f.Input, c.vk, false);
        f.Run(0.2);
        f.Tap(VK_ESCAPE);
        ASSERT_FALSE(f.S().MenuShown);
        InputKeyEvent(f.Input, c.vk, false);
        f.Run(kTapHeld);
        EXPECT_TRUE(f.InControl());
        EXPECT_TRUE(f.NothingStarted());
        EXPECT_EQ(f.BindingStates(), states);
    }
}
