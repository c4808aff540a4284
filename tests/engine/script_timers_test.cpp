/*
 * Exercises the scene's timer slots and the blocks that save them. Each scene slot keeps a
 * function index, a time and a forced flag; each global slot keeps a function and a time; -1 marks
 * a free slot. Timers are started by command 17 or ScriptStartTimer and fired by ScriptTickTimers.
 * The tests check holding by a walk or a wait, cancelling, slot reuse during a run, a scene switch
 * from inside a timer, the per-tick function, clearing variables, and short save blocks.
 */
#include "script_fixture.h"
#include "work_folder.h"

#include <gtest/gtest.h>

namespace {

TzelCommand StartTimer(std::string_view name, int32_t ms, int32_t kind = 0)
{
    // Builds command 17 with the delay in milliseconds and a kind. The tests use kind 0 for a
    // scene timer, 1 for a forced one, 2 for a global one, and 3 to 6 to take timers away.
    return ScriptCommand(17, {ms, kind}, {name});
}

} // namespace

TEST(ScriptTimers, ZeroTimersFireInTheTickThatStartedThem)
{
    auto scene = NewScene();
    // The second timer is global with a delay of -5 ms, and it fires in the first tick just like
    // the zero one.
    AddFunction(*scene, ScriptFunction("starter", {StartTimer("t", 0), ScriptCommand(17, {-5, 2}, {"g"})}));
    AddFunction(*scene, ScriptFunction("t", {AddVar(1, 1)}));
    AddGlobalFunction(*scene, ScriptFunction("g", {AddVar(2, 1)}));

    // Started before the timer step (by a click or a key): fires at the first step.
    ScriptRunFunction(*scene, 0, 0, 0, true);
    ScriptTickTimers(*scene, 0.02f);
    EXPECT_EQ(scene->Vars[1], 1);
    EXPECT_EQ(scene->Vars[2], 1);

    // Started by slot 0 during the step: the new timers take slot 1, which is counted in this tick.
    ScriptStartTimer(*scene, 0, false, 0.01f);
    ScriptTickTimers(*scene, 0.02f);
    EXPECT_EQ(scene->Vars[1], 2);
    EXPECT_EQ(scene->Vars[2], 2);
    for (int k = 0; k < kTimerSlots; ++k) {
        EXPECT_EQ(scene->TimerFunc[k], -1) << k;
        EXPECT_EQ(scene->GlobalTimerFunc[k], -1) << k;
    }
}

TEST(ScriptTimers, WalkAndWaitHoldUnforcedTimersOnly)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("plain", {AddVar(1, 1)}));
    AddFunction(*scene, ScriptFunction("forced", {AddVar(2, 1)}));
    AddGlobalFunction(*scene, ScriptFunction("global", {AddVar(3, 1)}));
    ScriptExecute(*scene, StartTimer("plain", 3000, 0), 0);
    ScriptExecute(*scene, StartTimer("forced", 3000, 1), 0);
    ScriptExecute(*scene, StartTimer("global", 3000, 2), 0);
    scene->Walking = true;

    // Six ticks of 0.5 s reach the 3 s delay; the first five leave even the forced timer short of
    // it.
    for (int i = 0; i < 5; ++i)
        TickScript(*scene, 0.5f);
    EXPECT_EQ(scene->Vars[2], 0);
    TickScript(*scene, 0.5f);
    EXPECT_EQ(scene->Vars[2], 1) << "forced: on time while walking";
    EXPECT_EQ(scene->Vars[3], 1) << "global timers are never held";
    EXPECT_EQ(scene->Vars[1], 0);

    scene->Walking = false;
    // TickScript lowers Wait before the timer step. The first tick takes 0.6 to 0.1, which still
    // holds the plain timer; the next takes it below 0, so the timer fires then.
    scene->Wait = 0.6f;
    TickScript(*scene, 0.5f);
    EXPECT_EQ(scene->Vars[1], 0) << "held by the wait";
    TickScript(*scene, 0.5f);
    EXPECT_EQ(scene->Vars[1], 1);
    TickScript(*scene, 0.5f);
    EXPECT_EQ(scene->Vars[1], 1) << "fires once";
    EXPECT_EQ(scene->Vars[2], 1);
}

TEST(ScriptTimers, SlotsFillCancelAndFreeAfterTheRun)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("a", {AddVar(1, 1)}));
    AddFunction(*scene, ScriptFunction("b", {AddVar(2, 1)}));
    AddFunction(*scene, ScriptFunction("again", {AddVar(3, 1), StartTimer("again", 1000)}));

    ScriptStartTimer(*scene, 0, false, 1);
    ScriptStartTimer(*scene, 0, false, 1);
    for (int k = 2; k < kTimerSlots; ++k)
        ScriptStartTimer(*scene, 1, false, 1);
    ScriptStartTimer(*scene, 2, false, 0); // a 21st timer does nothing
    ScriptStartTimer(*scene, 3, false, 0); // nor does a function that does not exist
    EXPECT_TRUE(ScriptTimerPending(*scene, false, "a"));
    // The start of again found no free slot, so it is not pending.
    EXPECT_FALSE(ScriptTimerPending(*scene, false, "again"));
    EXPECT_FALSE(ScriptTimerPending(*scene, false, "nobody"));

    ScriptExecute(*scene, StartTimer("b", 0, 3), 0); // cancels every slot of "b"
    EXPECT_FALSE(ScriptTimerPending(*scene, false, "b"));
    ScriptTickTimers(*scene, 1);
    EXPECT_EQ(scene->Vars[1], 2) << "two timers of one function both fire";
    EXPECT_EQ(scene->Vars[2], 0);

    // A function that starts its own timer takes a new slot; its old one is freed after the run.
    ScriptStartTimer(*scene, 2, false, 0);
    ScriptTickTimers(*scene, 0.1f);
    EXPECT_EQ(scene->Vars[3], 1);
    EXPECT_EQ(scene->TimerFunc[0], -1);
    EXPECT_EQ(scene->TimerFunc[1], 2);
    EXPECT_TRUE(ScriptTimerPending(*scene, false, "again"));
    ScriptExecute(*scene, StartTimer("", 0, 5), 0);
    EXPECT_FALSE(ScriptTimerPending(*scene, false, "again"));

    // Free slots hold -1, the index a missing name finds: such a name is still not pending.
    EXPECT_FALSE(ScriptTimerPending(*scene, true, "nobody"));
}

// A timer whose function switches the scene at once: the new scene's start function finds every
// slot free and takes slot 0, which the fired timer must not free behind it.
TEST(ScriptTimers, ASwitchAtOnceKeepsTheTimerTheNewSceneStarted)
{
    const WorkFolder folder;
    SceneFile next;
    next.Functions = {ScriptFunction("start", {StartTimer("later", 500)}), ScriptFunction("later", {AddVar(1, 1)})};
    folder.Write("SCENE/next.zel", SceneFileWrite(next));
    auto scene = NewLayeredScene();
    // Command 50 loads next.zel at once from inside the timer run, and the new scene's start
    // function then takes slot 0 for later.
    AddFunction(*scene, ScriptFunction("go", {ScriptCommand(50, {0, 1}, {"next.zel"})}));
    ScriptStartTimer(*scene, 0, false, 0);

    ScriptTickTimers(*scene, 0.1f);
    ASSERT_EQ(scene->SceneName, "next.zel");
    EXPECT_TRUE(ScriptTimerPending(*scene, false, "later"));
    ScriptTickTimers(*scene, 0.5f);
    EXPECT_EQ(scene->Vars[1], 1);
}

TEST(ScriptTimers, GlobalTimersOutliveTheSceneAndCancel)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("s", {AddVar(1, 1)}));
    AddGlobalFunction(*scene, ScriptFunction("g", {AddVar(2, 1)}));
    AddGlobalFunction(*scene, ScriptFunction("h", {AddVar(3, 1)}));
    ScriptExecute(*scene, StartTimer("s", 1000, 0), 0);
    ScriptExecute(*scene, StartTimer("g", 1000, 2), 0);
    ScriptExecute(*scene, StartTimer("h", 1000, 2), 0);
    ScriptExecute(*scene, StartTimer("h", 0, 4), 0);
    EXPECT_FALSE(ScriptTimerPending(*scene, true, "h"));

    // Clearing and resetting the scene drops the scene timer of s but keeps the global timer of g,
    // which fires after one second.
    SceneClear(*scene);
    SceneResetState(*scene);
    ScriptTickTimers(*scene, 1);
    EXPECT_EQ(scene->Vars[1], 0);
    EXPECT_EQ(scene->Vars[2], 1);
    EXPECT_EQ(scene->Vars[3], 0);

    ScriptExecute(*scene, StartTimer("g", 1000, 2), 0);
    // Kind 6 with an empty name takes the new global timer of g away, so the next second adds
    // nothing.
    ScriptExecute(*scene, StartTimer("", 0, 6), 0);
    ScriptTickTimers(*scene, 1);
    EXPECT_EQ(scene->Vars[2], 1);
}

TEST(ScriptTimers, TickFunctionRunsFreeEveryTick)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("tick", {AddVar(1, 1), WaitMs(0), AddVar(1, 1)}));
    // Command 14 names the function to run each tick; an unknown name, as below, sets it to -1.
    ScriptExecute(*scene, ScriptCommand(14, {}, {"tick"}), 0);
    EXPECT_EQ(scene->TickFunction, 0);
    scene->Walking = true;
    // Each tick runs the function free, even during a walk, so the zero wait never parks it: two
    // adds per tick make 4 after two ticks.
    ScriptTickTimers(*scene, 0.1f);
    ScriptTickTimers(*scene, 0.1f);
    EXPECT_EQ(scene->Vars[1], 4);
    EXPECT_EQ(scene->SuspendedFunction, -1);
    ScriptExecute(*scene, ScriptCommand(14, {}, {"none"}), 0);
    EXPECT_EQ(scene->TickFunction, -1);
}

TEST(ScriptVars, ClearKeepsTheRangeInsideTheTable)
{
    auto scene = NewScene();
    scene->Vars.fill(7);
    // Each of these four ranges is refused and clears nothing: a count of 1024, a negative start,
    // a zero count, and 1000 + 24 reaching 1024.
    ScriptClearVars(*scene, 0, 1024);
    ScriptClearVars(*scene, -1, 3);
    ScriptClearVars(*scene, 5, 0);
    ScriptClearVars(*scene, 1000, 24);
    for (const int32_t v : scene->Vars)
        ASSERT_EQ(v, 7);
    // Start 0 with 1023 entries clears indexes 0 to 1022 and leaves 1023.
    ScriptClearVars(*scene, 0, 1023);
    EXPECT_EQ(scene->Vars[1022], 0);
    EXPECT_EQ(scene->Vars[1023], 7);
}

TEST(ScriptSaveBlocks, TimersAndVariablesRoundTripAndShortBlocksChangeNothing)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("s", {}));
    AddGlobalFunction(*scene, ScriptFunction("g", {}));
    ScriptStartTimer(*scene, 0, true, 1.25f);
    ScriptStartGlobalTimer(*scene, 0, 2.5f);
    scene->Vars[0] = -1;
    scene->Vars[1023] = 77;
    Stream out;
    ScriptSaveTimers(*scene, out);
    // The scene timer block is 180 bytes and the global one 160 more. The variables take 4096,
    // four bytes for each of the 1024 entries.
    EXPECT_EQ(out.Size(), 180u);
    ScriptSaveGlobalTimers(*scene, out);
    EXPECT_EQ(out.Size(), 340u);
    ScriptSaveVars(*scene, out);
    std::vector<uint8_t> bytes = out.TakeBytes();
    ASSERT_EQ(bytes.size(), 340u + 4096u);
    bytes[9] = 0xfe; // slot 1 holds function -2 in the file: comes back free

    auto back = NewScene();
    Stream in(bytes);
    ScriptLoadTimers(*back, in);
    ScriptLoadGlobalTimers(*back, in);
    ScriptLoadVars(*back, in);
    EXPECT_EQ(back->TimerFunc[0], 0);
    EXPECT_EQ(back->TimerTime[0], 1.25f);
    EXPECT_TRUE(back->TimerForce[0]);
    EXPECT_EQ(back->TimerFunc[1], -1);
    EXPECT_EQ(back->GlobalTimerFunc[0], 0);
    EXPECT_EQ(back->GlobalTimerTime[0], 2.5f);
    EXPECT_EQ(back->Vars[0], -1);
    EXPECT_EQ(back->Vars[1023], 77);

    auto untouched = NewScene();
    // Each block is cut one byte short, so the loads throw and leave untouched as NewScene made
    // it.
    Stream shortTimers(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 179));
    EXPECT_THROW(ScriptLoadTimers(*untouched, shortTimers), ReadError);
    Stream shortVars(std::vector<uint8_t>(4095, 1));
    EXPECT_THROW(ScriptLoadVars(*untouched, shortVars), ReadError);
    EXPECT_EQ(untouched->TimerFunc[0], -1);
    EXPECT_EQ(untouched->Vars[0], 0);
}
