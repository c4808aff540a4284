#include "commands.h"
#include "facing.h"
#include "grid.h"
#include "record.h"
#include "script.h"
#include "walk.h"

#include <algorithm>

namespace {

// Copies S1, S2, ... into consecutive entries of a name table, from entry first on.
template <size_t N>
void SetNames(std::array<ShortString<30>, N>& table, size_t first, const TzelCommand& c, size_t count)
{
    for (size_t k = 0; k < count && first + k < N && k < c.S.size(); ++k)
        table[first + k] = c.S[k];
}

// Command 1: the object S1 becomes the player.
void MakePlayer(TzelScene& scene, const TzelCommand& c, float)
{
    PlayerSet(scene, c.S1());
    scene.Direction = 3;
}

// Every cell of columns A2..A4 and rows A3..A5 := A6; the loops keep to the grid, so a huge
// rectangle costs no more than the grid itself.
void FillGridCells(TzelScene& scene, const TzelCommand& c)
{
    if (c.A4() < c.A2() || c.A5() < c.A3())
        return;
    const int32_t lastColumn = std::min(c.A4(), scene.GridColumns() - 1);
    const int32_t lastRow = std::min(c.A5(), kGridRows - 1);
    for (int32_t column = std::max(c.A2(), 0); column <= lastColumn; ++column)
        for (int32_t row = std::max(c.A3(), 0); row <= lastRow; ++row)
            GridSetCell(scene, column, row, c.A6());
}

// Command 2: player and grid settings by sub-operation A1.
void PlayerSettings(TzelScene& scene, const TzelCommand& c, float)
{
    switch (c.A1()) {
    case -2:
        scene.PlayerClickFunction = ScriptFindGlobalFunction(scene, c.S1());
        break;
    case -1:
        scene.PlayerHitHalfSize[0] = float(c.A2());
        scene.PlayerHitHalfSize[1] = float(c.A3());
        break;
    case 1:
        scene.WalkSpeed = float(c.A2());
        break;
    case 2:
        if (c.A2() >= 0 && c.A2() < int32_t(scene.StepSounds.size()) && (c.A3() == 0 || c.A3() == 1))
            scene.StepSounds[size_t(c.A2())][size_t(c.A3())] = c.S[0];
        break;
    case 3:
        FillGridCells(scene, c);
        break;
    case 70:
        SetNames(scene.StandAnimations, 0, c, 5);
        PlayerSetAnimation(scene, scene.StandAnimations[3].View(), true);
        break;
    default:
        break;
    }
}

// Command 4: the first three names are also the idle animations of directions 5 to 7.
void SetTurnAnimations4(TzelScene& scene, const TzelCommand& c, float)
{
    SetNames(scene.TurnAnimations4, 0, c, 4);
}

void SetDirection(TzelScene& scene, const TzelCommand& c, float)
{
    PlayerSetDirection(scene, c.A1());
}

// Command 7: the player stands on cell (A1, A2) unless it is blocked.
void PlacePlayer(TzelScene& scene, const TzelCommand& c, float)
{
    if (scene.Player >= 0 && GridCellAt(scene, c.A1(), c.A2()) != kCellBlocked)
        ObjectMoveTo(scene, scene.Player, float(kGridCell * int64_t(c.A1())), float(kGridCell * int64_t(c.A2())));
}

// Command 8: the player walks to cell (A1, A2).
void WalkPlayer(TzelScene& scene, const TzelCommand& c, float)
{
    WalkFindPath(scene, c.A1(), c.A2());
}

// Command 9: turn, then the idle frame of the new direction, with the wait covering both.
void TurnPlayer(TzelScene& scene, const TzelCommand& c, float)
{
    if (c.A1() < 0 || c.A1() >= kDirectionCount)
        return;
    PlayerTurnTo(scene, c.A1());
    TurnQueueIdle(scene);
}

// Command 10: an animation on the player, then its material chain runs.
void AnimatePlayer(TzelScene& scene, const TzelCommand& c, float)
{
    if (!ObjectValid(scene, scene.Player))
        return;
    if (!c.S[0].Empty())
        PlayerSetAnimation(scene, c.S1(), true);
    scene.Objects[size_t(scene.Player)].Animating = true;
}

void SetAutoIdle(TzelScene& scene, const TzelCommand& c, float)
{
    scene.AutoIdle = c.A1() > 0;
}

// Command 42: the perspective bands.
void SetPerspectiveBands(TzelScene& scene, const TzelCommand& c, float)
{
    switch (c.A1()) {
    case 0:
        scene.ScaleBandY = TScaleBandY{c.A2(), c.A3(), float(c.A4()) / 1000, float(c.A5()) / 1000};
        scene.ScaleBandYOn = true;
        break;
    case 1:
        scene.ScaleBandX = TScaleBandX{c.A2(), c.A3()};
        scene.BandScale[0] = float(c.A4()) / 1000;
        scene.BandScale[1] = float(c.A5()) / 1000;
        scene.ScaleBandXOn = true;
        break;
    case 2:
        scene.BandRotation[0] = float(c.A2());
        scene.BandRotation[1] = float(c.A3());
        break;
    default:
        break;
    }
}

// Command 43: the animation name tables of walking, arriving and turning.
void SetAnimationTables(TzelScene& scene, const TzelCommand& c, float)
{
    switch (c.A1()) {
    case 0:
        SetNames(scene.ArrivalAnimations, 0, c, 4);
        break;
    case 4:
        if (c.A2() >= 0 && c.A2() < kDirectionCount)
            SetNames(scene.DirectionAnimations[size_t(c.A2())], 0, c, 5);
        break;
    case 7:
        SetNames(scene.TurnAnimations, 0, c, 4);
        break;
    case 8:
        SetNames(scene.TurnAnimations, 4, c, 4);
        break;
    default:
        break;
    }
}

} // namespace

void CommandsRegisterPlayer(TCommandTable& table)
{
    table[1] = MakePlayer;
    table[2] = PlayerSettings;
    table[4] = SetTurnAnimations4;
    table[6] = SetDirection;
    table[7] = PlacePlayer;
    table[8] = WalkPlayer;
    table[9] = TurnPlayer;
    table[10] = AnimatePlayer;
    table[11] = SetAutoIdle;
    table[42] = SetPerspectiveBands;
    table[43] = SetAnimationTables;
}
