/*
 * Drives the script runner of a headless scene, both through TickScript and through direct calls.
 * A run is either free or blocking. A blocking run that is held by a walk or a wait is parked in
 * SuspendedFunction and ResumeCommand and continued by a later tick, while a free run goes
 * straight on. The tests also cover stop commands, nested calls sharing one suspension record, the
 * Active and PrevActive flags that gate commands, and the cutoff for calls that never end. AddVar
 * and SetVar serve as markers, so a variable's value counts the commands that ran.
 */
#include "script_fixture.h"

#include <gtest/gtest.h>

namespace {

// Steps whole ticks of equal length; running out a 2 s wait this way takes eight ticks of 0.25 s.
void Ticks(TzelScene& scene, int count, float dt)
{
    for (int i = 0; i < count; ++i)
        TickScript(scene, dt);
}

} // namespace

TEST(ScriptRun, WalkThenWaitThenSoundSuspendsTickByTick)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("f", {WaitMs(2000), AddVar(1, 1)}));
    scene->Walking = true; // the walk of the line before is under way

    // A blocking run under a walk parks at command 0 before the wait runs, so nothing sets Wait
    // during the next three ticks.
    ScriptRunFunction(*scene, 0, 0, 0, false);
    EXPECT_EQ(scene->SuspendedFunction, 0);
    EXPECT_EQ(scene->ResumeCommand, 0);
    Ticks(*scene, 3, 0.25f);
    EXPECT_LT(scene->Wait, 0.0f) << "the wait must not start while the walk runs";

    scene->Walking = false;
    // The tick lowers Wait before ScriptResume runs, so the wait just started reads exactly 2.0
    // afterwards, and the next seven ticks leave 0.25 s of it.
    TickScript(*scene, 0.25f); // resumes: the wait starts, the run suspends before the sound
    EXPECT_EQ(scene->Wait, 2.0f);
    EXPECT_EQ(scene->ResumeCommand, 1);
    Ticks(*scene, 7, 0.25f);
    EXPECT_EQ(scene->Vars[1], 0);
    EXPECT_EQ(scene->SuspendedFunction, 0);
    // The eighth tick takes Wait from 0.25 to 0. The resume then runs the last command, and the
    // completed run clears the record.
    TickScript(*scene, 0.25f);
    EXPECT_EQ(scene->Vars[1], 1);
    EXPECT_EQ(scene->SuspendedFunction, -1);
}

TEST(ScriptRun, BlockingRunStartedDuringAWalkRunsNothingUntilItEnds)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("f", {AddVar(1, 1), AddVar(1, 10)}));
    scene->Walking = true;
    // Start command 1 under a walk: nothing runs now, and the later resume runs only AddVar(1,
    // 10), giving 10, not 11.
    ScriptRunFunction(*scene, 0, 1, 0, false);
    EXPECT_EQ(scene->Vars[1], 0);
    TickScript(*scene, 0.1f);
    EXPECT_EQ(scene->Vars[1], 0);
    scene->Walking = false;
    TickScript(*scene, 0.1f);
    EXPECT_EQ(scene->Vars[1], 10) << "resumes from its start command";

    // A free run is never held.
    scene->Walking = true;
    ScriptRunFunction(*scene, 0, 0, 0, true);
    // A free run from command 0 under a walk runs both adds at once: 10 + 1 + 10 = 21.
    EXPECT_EQ(scene->Vars[1], 21);
    EXPECT_EQ(scene->SuspendedFunction, -1);
}

TEST(ScriptRun, ZeroWaitDoesNotHoldAndTickWaitEndsItOnce)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("f", {WaitMs(0), AddVar(1, 1)}));
    // A zero wait is not a hold, so the add runs in the same call and Wait ends at 0.
    ScriptRunFunction(*scene, 0, 0, 0, false);
    EXPECT_EQ(scene->Vars[1], 1);
    EXPECT_EQ(scene->Wait, 0.0f);

    scene->IdleAfterWait = true;
    // A wait at exactly 0 ends here: Wait drops by dt to -0.1 and IdleAfterWait is cleared. Once
    // Wait is below 0, a second call changes neither.
    ScriptTickWait(*scene, 0.1f);
    EXPECT_EQ(scene->Wait, -0.1f);
    EXPECT_FALSE(scene->IdleAfterWait);
    scene->IdleAfterWait = true;
    ScriptTickWait(*scene, 0.1f);
    EXPECT_EQ(scene->Wait, -0.1f) << "a wait below 0 stays";
    EXPECT_TRUE(scene->IdleAfterWait);
}

TEST(ScriptRun, StopEndsFreeBlockingAndCallingRuns)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("stops", {AddVar(1, 1), Stop(), AddVar(1, 1)}));
    AddFunction(*scene, ScriptFunction("calls", {CallGlobal("g"), AddVar(3, 1)}));
    AddFunction(*scene, ScriptFunction("no stop", {ScriptCommand(39, {1}), AddVar(4, 1)}));
    AddGlobalFunction(*scene, ScriptFunction("g", {AddVar(2, 1), Stop(), AddVar(2, 1)}));

    ScriptRunFunction(*scene, 0, 0, 0, true);
    EXPECT_EQ(scene->Vars[1], 1);

    // The suspended record is set by hand, to show that a blocking run ended by a stop also clears
    // SuspendedFunction and leaves StopRequest false.
    scene->SuspendedFunction = 2;
    ScriptRunFunction(*scene, 0, 0, 0, false);
    EXPECT_EQ(scene->Vars[1], 2);
    EXPECT_EQ(scene->SuspendedFunction, -1);
    EXPECT_FALSE(scene->StopRequest);

    ScriptRunFunction(*scene, 1, 0, 0, false);
    EXPECT_EQ(scene->Vars[2], 2) << "a global run does not read the stop";
    EXPECT_EQ(scene->Vars[3], 0) << "the calling scene function ends after the call";
    EXPECT_FALSE(scene->StopRequest);

    // Opcode 39 with argument 1 does not stop the run, so the add after it still counts.
    ScriptRunFunction(*scene, 2, 0, 0, false);
    EXPECT_EQ(scene->Vars[4], 1);
}

TEST(ScriptRun, ResumeStartsWithTheConditionFlagSet)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("f", {WaitMs(100), AddVar(1, 1)}));
    ScriptRunFunction(*scene, 0, 0, 0, false);
    // The flag is cleared while the run is parked. The tick's resume must set it again, or the add
    // after the wait would be skipped.
    ScriptSetCondition(*scene, false);
    EXPECT_TRUE(scene->PrevActive);
    TickScript(*scene, 0.1f);
    EXPECT_EQ(scene->Vars[1], 1);
    EXPECT_TRUE(scene->Active);
}

TEST(ScriptRun, NestedCallsShareTheSuspensionRecord)
{
    struct Case {
        const char* what;
        bool outerFree;
        bool callIsLast;
        // These are the values expected after four ticks of 0.25 s, enough to run out the 0.5 s
        // wait. outerAfterCall is Vars[1], innerAfterWait is Vars[2], and suspendedAfterRun is the
        // record right after the first run.
        int32_t outerAfterCall, innerAfterWait, suspendedAfterRun;
    } cases[] = {
        // The blocking outer run suspends after its call; the rest of the inner one is dropped.
        {"blocking outer", false, false, 1, 0, 0},
        // A free outer run goes on; the inner one continues after the wait.
        {"free outer", true, false, 1, 1, 1},
        // The call was the outer run's last command: it completes and clears the record.
        {"call last", false, true, 0, 0, -1},
    };
    for (const auto& c : cases) {
        auto scene = NewScene();
        if (c.callIsLast)
            AddFunction(*scene, ScriptFunction("outer", {CallScene("inner")}));
        else
            AddFunction(*scene, ScriptFunction("outer", {CallScene("inner"), AddVar(1, 1)}));
        AddFunction(*scene, ScriptFunction("inner", {WaitMs(500), AddVar(2, 1)}));

        ScriptRunFunction(*scene, 0, 0, 0, c.outerFree);
        EXPECT_EQ(scene->SuspendedFunction, c.suspendedAfterRun) << c.what;
        Ticks(*scene, 4, 0.25f);
        EXPECT_EQ(scene->Vars[1], c.outerAfterCall) << c.what;
        EXPECT_EQ(scene->Vars[2], c.innerAfterWait) << c.what;
        EXPECT_EQ(scene->SuspendedFunction, -1) << c.what;
    }
}

TEST(ScriptRun, CompletedInnerBlockingRunDropsASuspendedFunction)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("outer", {CallScene("inner"), AddVar(1, 1)}));
    AddFunction(*scene, ScriptFunction("inner", {AddVar(2, 1)}));
    // The record is set by hand to point at inner. The completed nested call to inner clears it,
    // even though the outer run is free.
    scene->SuspendedFunction = 1;
    scene->ResumeCommand = 0;
    ScriptRunFunction(*scene, 0, 0, 0, true);
    EXPECT_EQ(scene->SuspendedFunction, -1);
    EXPECT_EQ(scene->Vars[1], 1);
    EXPECT_EQ(scene->Vars[2], 1);
}

TEST(ScriptRun, OutOfRangeRunsDoNothing)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("f", {AddVar(1, 1)}));
    AddGlobalFunction(*scene, ScriptFunction("g", {AddVar(1, 1)}));
    scene->Active = false;
    // Function indexes -1 and 1 miss the one function, and start -1 misses the commands. Start 1
    // equals the command count, so no command is in range.
    const std::pair<int32_t, int32_t> runs[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& [f, start] : runs) {
        ScriptRunFunction(*scene, f, start, 0, false);
        ScriptRunGlobalFunction(*scene, f, start, 0);
        ScriptRunCommand(*scene, f, start, 0);
    }
    EXPECT_EQ(scene->Vars[1], 0);
    // Active was cleared before the loop and is still false, so none of the twelve calls touched
    // the flag.
    EXPECT_FALSE(scene->Active);
    EXPECT_EQ(scene->SuspendedFunction, -1);
}

TEST(ScriptLists, LookupsFindTheFirstAndMakeGlobalKeepsAnExistingName)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("twice", {AddVar(1, 1)}));
    AddFunction(*scene, ScriptFunction("twice", {AddVar(1, 2)}));
    EXPECT_EQ(scene->FunctionCount(), 2);
    // Duplicate names are allowed and the lookup returns the first. Lookups are case-sensitive, so
    // Twice finds nothing.
    EXPECT_EQ(ScriptFindFunction(*scene, "twice"), 0);
    EXPECT_EQ(ScriptFindFunction(*scene, "Twice"), -1);

    // Index 1 is the second function named twice, whose add carries 2 in A3, and the global copy
    // keeps that value.
    ScriptMakeGlobal(*scene, 1);
    ASSERT_EQ(scene->GlobalFunctionCount(), 1);
    EXPECT_EQ(scene->GlobalFunctions[0].Commands[0].A3(), 2);
    // A global named twice already exists. So making index 0 global, trying an index past the
    // list, and adding the name again all leave one global, still the copy of the second function.
    ScriptMakeGlobal(*scene, 0);
    ScriptMakeGlobal(*scene, 7);
    ScriptAddGlobalFunction(*scene, "twice");
    EXPECT_EQ(scene->GlobalFunctionCount(), 1);
    EXPECT_EQ(scene->GlobalFunctions[0].Commands[0].A3(), 2);

    // The copy owns its commands: the scene's list may go.
    ScriptClearFunctions(*scene);
    EXPECT_EQ(scene->FunctionCount(), 0);
    ScriptRunGlobalFunction(*scene, 0, 0, 0);
    EXPECT_EQ(scene->Vars[1], 2);
}

TEST(ScriptExecute, GateAndUnknownOpcodes)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("f", {}));
    ScriptSetCondition(*scene, false);

    // Under a false flag the set and the wait are both skipped, so Wait stays at -1.0 rather than
    // becoming 1.0.
    ScriptExecute(*scene, SetVar(1, 5), 0);
    ScriptExecute(*scene, WaitMs(1000), 0);
    EXPECT_EQ(scene->Vars[1], 0);
    EXPECT_EQ(scene->Wait, -1.0f);

    // Key bindings take effect whatever the flag holds.
    ScriptExecute(*scene, ScriptCommand(20, {3}, {"f"}), 0);
    ScriptExecute(*scene, ScriptCommand(21, {3}, {"f"}), 0);
    ScriptExecute(*scene, ScriptCommand(22, {3}, {"f"}), 0);
    // Press, Release and Hold of slot 3 all name function 0, f, even though the flag was false.
    EXPECT_EQ(scene->KeyBindings[3].Press, 0);
    EXPECT_EQ(scene->KeyBindings[3].Release, 0);
    EXPECT_EQ(scene->KeyBindings[3].Hold, 0);

    ScriptSetCondition(*scene, true);
    // Each of these opcodes is treated as unknown: Active stays true, PrevActive stays false, and
    // the set's arguments are not applied.
    for (const int32_t opcode : {0, 45, 46, 68, 80, 100, 122, 200, -1, int32_t(0x80000000)}) {
        TzelCommand c = SetVar(1, 5);
        c.Opcode = opcode;
        ScriptExecute(*scene, c, 0);
        EXPECT_TRUE(scene->Active) << opcode;
        EXPECT_FALSE(scene->PrevActive) << opcode;
    }
    EXPECT_EQ(scene->Vars[1], 0);
    ScriptExecute(*scene, SetVar(1, 5), 0);
    EXPECT_EQ(scene->Vars[1], 5);
}

TEST(ScriptRun, CallsThatNeverEndAreCutOff)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("self", {AddVar(1, 1), CallScene("self")}));
    AddFunction(*scene, ScriptFunction("fan", {AddVar(2, 1), CallScene("fan"), CallScene("fan"), CallScene("fan")}));
    AddGlobalFunction(*scene, ScriptFunction("g", {AddVar(3, 1), CallGlobal("g")}));

    ScriptRunFunction(*scene, 0, 0, 0, true);
    EXPECT_EQ(scene->Vars[1], 33) << "the run itself and 32 nested calls";
    ScriptRunGlobalFunction(*scene, 0, 0, 0);
    EXPECT_EQ(scene->Vars[3], 33);
    // The expected total for fan is 1 from the top run plus 1000 from each of the three calls it
    // makes, and CallDepth is back to 0 afterwards.
    ScriptRunFunction(*scene, 1, 0, 0, false);
    EXPECT_EQ(scene->Vars[2], 1 + 3 * 1000) << "each top-level call makes one chain";
    EXPECT_EQ(scene->CallDepth, 0);

    // The next chain starts afresh.
    ScriptRunFunction(*scene, 0, 0, 0, false);
    EXPECT_EQ(scene->Vars[1], 66);
}

TEST(ScriptExecute, ConditionsRunUnderAFalseFlagAndSteerTheGate)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("due", {}));
    scene->Vars[1] = 3;
    // With Vars[1] set to 3, isThree holds and isFour fails.
    const TzelCommand isThree = ScriptCommand(103, {1, 3}, {"", "INT"});
    const TzelCommand isFour = ScriptCommand(103, {1, 4}, {"", "INT"});
    AddFunction(*scene, ScriptFunction("f", {
                                               isFour,
                                               SetVar(2, 1),  // skipped
                                               isThree,       // still runs
                                               SetVar(3, 1),
                                               isFour,
                                               ScriptCommand(105), // NOT
                                               SetVar(4, 1),
                                               isFour,
                                               ScriptCommand(20, {6}, {"due"}), // key bindings ignore the flag
                                           }));
    // Trace: isFour fails, so SetVar(2) is skipped. isThree runs anyway and passes, so SetVar(3)
    // runs. isFour fails and NOT turns it round, so SetVar(4) runs. The last isFour fails, but the
    // key binding is still set.
    ScriptRunFunction(*scene, 1, 0, 0, true);
    EXPECT_EQ(scene->Vars[2], 0);
    EXPECT_EQ(scene->Vars[3], 1);
    EXPECT_EQ(scene->Vars[4], 1);
    EXPECT_EQ(scene->KeyBindings[6].Press, 0);
    EXPECT_TRUE(scene->Active) << "a completed run leaves the flag set";

    // Condition 121: a due scene timer held by the walk is still pending.
    ScriptStartTimer(*scene, 0, false, 0);
    // The timer for function 0 starts at zero delay. The walk holds it, so after the tick it is
    // due but still in its slot.
    scene->Walking = true;
    ScriptTickTimers(*scene, 0.1f);
    // For this held timer, sub-operation 0 answers true and sub-operation 1 answers false.
    ScriptExecute(*scene, ScriptCommand(121, {0}, {"due"}), 0);
    EXPECT_TRUE(scene->Active);
    ScriptExecute(*scene, ScriptCommand(121, {1}, {"due"}), 0);
    EXPECT_FALSE(scene->Active);
    EXPECT_TRUE(scene->PrevActive);
    ScriptExecute(*scene, ScriptCommand(121, {2}, {"due"}), 0);
    EXPECT_FALSE(scene->Active) << "an unknown sub-operation leaves both flags";
    EXPECT_TRUE(scene->PrevActive);
}
