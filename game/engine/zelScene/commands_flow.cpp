// Commands that steer the script itself and keep the story's state: waits, calls, timers,
// variables, key bindings, player control, items and the menu.
#include "commands.h"
#include "keys.h"
#include "menu.h"
#include "record.h"
#include "save.h"
#include "script.h"
#include "timers.h"

namespace {

// 3: give an item, or put it in the place of a carried one.
void CmdGiveItem(TzelScene& scene, const TzelCommand& c, float)
{
    TInventory& inv = scene.Inventory;
    if (InventoryFindItem(inv, c.A1()) < 0) {
        if (c.A2() == 0) {
            InventoryAddItem(inv, c.A1());
        } else if (c.A2() > 0) {
            const int32_t place = InventoryFindItem(inv, c.A2());
            if (place >= 0)
                inv.Items[size_t(place)] = c.A1();
        }
    }
    InventoryRefresh(inv);
}

void CmdSavePicture(TzelScene& scene, const TzelCommand& c, float) { scene.SavePicture = c.A1(); }

// 13: take an item away.
void CmdTakeItem(TzelScene& scene, const TzelCommand& c, float)
{
    InventoryRemoveAt(scene.Inventory, InventoryFindItem(scene.Inventory, c.A1()));
    InventoryRefresh(scene.Inventory);
}

void CmdTickFunction(TzelScene& scene, const TzelCommand& c, float)
{
    scene.TickFunction = ScriptFindFunction(scene, c.S1());
}

void CmdWait(TzelScene& scene, const TzelCommand& c, float) { scene.Wait = ScriptSeconds(c.A1()); }

// A call runs inside the running command. A function that calls itself would nest until the stack
// runs out, and calls that fan out would never end, so one chain of calls (a call made outside any
// call, with every call inside it) is held to a depth and a number of calls no scene needs; a call
// beyond them does nothing.
constexpr int32_t kMaxCallDepth = 32;
constexpr int32_t kMaxChainCalls = 1000;

struct CallLevel {
    explicit CallLevel(TzelScene& scene) : Scene(scene) { ++Scene.CallDepth; }
    ~CallLevel() { --Scene.CallDepth; }
    CallLevel(const CallLevel&) = delete;
    CallLevel& operator=(const CallLevel&) = delete;
    TzelScene& Scene;
};

void CmdCall(TzelScene& scene, const TzelCommand& c, float dt)
{
    if (scene.CallDepth == 0)
        scene.ChainCalls = 0;
    if (scene.CallDepth >= kMaxCallDepth || scene.ChainCalls >= kMaxChainCalls)
        return;
    ++scene.ChainCalls;
    const CallLevel level(scene);
    switch (c.A1()) {
    case 0:
        ScriptRunFunction(scene, ScriptFindFunction(scene, c.S1()), 0, dt, false);
        break;
    case 1:
        ScriptRunGlobalFunction(scene, ScriptFindGlobalFunction(scene, c.S1()), 0, dt);
        break;
    case 2:
        ScriptMakeGlobal(scene, ScriptFindFunction(scene, c.S1()));
        break;
    default:
        break;
    }
}

void CmdTimers(TzelScene& scene, const TzelCommand& c, float)
{
    const float seconds = ScriptSeconds(c.A1());
    switch (c.A2()) {
    case 0:
    case 1:
        ScriptStartTimer(scene, ScriptFindFunction(scene, c.S1()), c.A2() == 1, seconds);
        break;
    case 2:
        ScriptStartGlobalTimer(scene, ScriptFindGlobalFunction(scene, c.S1()), seconds);
        break;
    case 3:
        ScriptCancelTimer(scene, ScriptFindFunction(scene, c.S1()));
        break;
    case 4:
        ScriptCancelGlobalTimer(scene, ScriptFindGlobalFunction(scene, c.S1()));
        break;
    case 5:
        ScriptCancelAllTimers(scene);
        break;
    case 6:
        ScriptCancelAllGlobalTimers(scene);
        break;
    default:
        break;
    }
}

// 18 and 19: the values stand in A3 .. A9, so at most seven variables change. A longer count
// would reach past the integers into the texts and changes nothing; a variable outside the table
// is skipped.
void ChangeVars(TzelScene& scene, const TzelCommand& c, bool add)
{
    const int32_t first = c.A1();
    const int32_t count = c.A2();
    if (count <= 0 || count > 7)
        return;
    for (int32_t n = 0; n < count; ++n) {
        const int64_t i = int64_t(first) + n;
        if (!ScriptVarIndexValid(i))
            continue;
        int32_t& var = scene.Vars[size_t(i)];
        const int32_t value = c.A[size_t(2 + n)];
        var = add ? int32_t(uint32_t(var) + uint32_t(value)) : value;
    }
}

void CmdSetVars(TzelScene& scene, const TzelCommand& c, float) { ChangeVars(scene, c, false); }
void CmdAddVars(TzelScene& scene, const TzelCommand& c, float) { ChangeVars(scene, c, true); }

// 20 to 22: bind scene functions by name to key bindings A1 .. A5; a name that matches nothing or
// a binding outside the ten leaves that pair out.
void BindKeys(TzelScene& scene, const TzelCommand& c, int32_t TzelKeyBinding::*field)
{
    for (size_t k = 0; k < 5; ++k) {
        const int32_t binding = c.A[k];
        const int32_t function = ScriptFindFunction(scene, c.S[k].View());
        if (function >= 0 && binding >= 0 && binding < kKeyBindings)
            scene.KeyBindings[size_t(binding)].*field = function;
    }
}

void CmdBindPress(TzelScene& scene, const TzelCommand& c, float) { BindKeys(scene, c, &TzelKeyBinding::Press); }
void CmdBindRelease(TzelScene& scene, const TzelCommand& c, float) { BindKeys(scene, c, &TzelKeyBinding::Release); }
void CmdBindHold(TzelScene& scene, const TzelCommand& c, float) { BindKeys(scene, c, &TzelKeyBinding::Hold); }

void CmdControl(TzelScene& scene, const TzelCommand& c, float)
{
    scene.ControlOn = c.A1() > 0;
    scene.ControlOnSaved = scene.ControlOn;
    InputResetKeys(scene);
}

void CmdSkipScene(TzelScene& scene, const TzelCommand& c, float) { scene.SkipScene = std::string(c.S1()); }

void CmdHideInventory(TzelScene& scene, const TzelCommand& c, float)
{
    InventorySetVisible(scene.Inventory, false);
}

void CmdHideCursor(TzelScene& scene, const TzelCommand& c, float)
{
    if (scene.Cursor != nullptr)
        scene.Cursor->Visible = false;
    if (scene.HeldItemSprite != nullptr)
        scene.HeldItemSprite->Visible = false;
}

void CmdOpenMenu(TzelScene& scene, const TzelCommand& c, float)
{
    if (c.A2() == -1)
        scene.Menu.ResumeAllowed = 0;
    MenuOpenAt(scene, c.A1());
}

void CmdRestoreGame(TzelScene& scene, const TzelCommand& c, float)
{
    if (!scene.LoadFileName.empty())
        SaveRestoreGame(scene, scene.LoadFileName);
}

void CmdStop(TzelScene& scene, const TzelCommand& c, float)
{
    if (c.A1() == 0)
        scene.StopRequest = true;
}

void CmdVars(TzelScene& scene, const TzelCommand& c, float)
{
    switch (c.A1()) {
    case 1: {
        // The second index is drawn first.
        const int64_t b = int64_t(c.A3()) + ScriptRandom(c.A5());
        const int64_t a = int64_t(c.A2()) + ScriptRandom(c.A4());
        if (ScriptVarIndexValid(a) && ScriptVarIndexValid(b))
            ScriptSwapVars(scene, int32_t(a), int32_t(b));
        break;
    }
    case 2:
        if (ScriptVarIndexValid(c.A2()) && ScriptVarIndexValid(c.A3()))
            scene.Vars[size_t(c.A2())] = scene.Vars[size_t(c.A3())];
        break;
    case 3:
        if (ScriptVarIndexValid(c.A2()))
            scene.Vars[size_t(c.A2())] = ScriptRandom(c.A3());
        break;
    default:
        break;
    }
}

} // namespace

void CommandsRegisterFlow(TCommandTable& table)
{
    table[3] = CmdGiveItem;
    table[12] = CmdSavePicture;
    table[13] = CmdTakeItem;
    table[14] = CmdTickFunction;
    table[15] = CmdWait;
    table[16] = CmdCall;
    table[17] = CmdTimers;
    table[18] = CmdSetVars;
    table[19] = CmdAddVars;
    table[20] = CmdBindPress;
    table[21] = CmdBindRelease;
    table[22] = CmdBindHold;
    table[23] = CmdControl;
    table[27] = CmdSkipScene;
    table[30] = CmdHideInventory;
    table[31] = CmdHideCursor;
    table[33] = CmdOpenMenu;
    table[34] = CmdRestoreGame;
    table[39] = CmdStop;
    table[44] = CmdVars;
}
