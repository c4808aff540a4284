/*
 * Turns the player between eight facings by playing a short queue of still frames. PlayerQueueTurn
 * splits the kTurnTable cell for the old and new facing into names, pushes them into TurnQueue,
 * sets the new facing at once and sets the script wait to the turn's length. TurnQueueTick then
 * shows one queued frame per kTurnFrameSeconds with the player's animation stopped, and restarts
 * it after the last frame. During a walk, WalkUpdateFacing uses the heading's direction to choose
 * between the walk frame and a turn.
 */
#include "facing.h"

#include "record.h"

#include <array>
#include <cmath>

namespace {

// The frames of each turn, by the direction faced before (row) and the new one (column). "Tx" is
// TurnAnimations[x], "y.k" DirectionAnimations[y][k]; the last name is the frame of the new
// direction. A turn takes the shorter way round; half turns pass left, except those between left
// and right, which pass up. The turns 7 -> 2 and 5 -> 4 keep frames of their own.
constexpr std::array<std::array<const char*, kDirectionCount>, kDirectionCount> kTurnTable = {{
    {"", "T6 6.1 2.2 5.3 1.4", "T6 6.1 2.2", "T0 4.1 3.2", "T0 4.1", "T6 6.1 2.2 5.3", "T6 6.1", "T0 4.1 3.2 7.3"},
    {"T1 5.1 2.2 6.3 0.4", "", "T1 5.1 2.2", "T7 7.1 3.2", "T7 7.1 3.2 4.3", "T1 5.1", "T1 5.1 2.2 6.3", "T7 7.1"},
    {"T2 6.1 0.2", "T5 5.1 1.2", "", "T2 6.1 0.2 4.3 3.4", "T2 6.1 0.2 4.3", "T5 5.1", "T2 6.1", "T5 5.1 1.2 7.3"},
    {"T4 4.1 0.2", "T3 7.1 1.2", "T4 4.1 0.2 6.3 2.4", "", "T4 4.1", "T3 7.1 1.2 5.3", "T4 4.1 0.2 6.3", "T3 7.1"},
    {"T0 0.1", "T4 3.1 7.2 1.3", "T0 0.1 6.2 2.3", "T4 3.1", "", "T0 0.1 6.2 2.3 5.4", "T0 0.1 6.2", "T4 3.1 7.2"},
    {"T5 2.1 6.2 0.3", "T1 1.1", "T5 2.1", "T1 1.1 7.2 3.3", "T2 6.1 0.2 4.3 4.4", "", "T5 2.1 6.2", "T1 1.1 7.2"},
    {"T6 0.1", "T2 2.1 5.2 1.3", "T2 2.1", "T6 0.1 4.2 3.3", "T6 0.1 4.2", "T2 2.1 5.2", "", "T6 0.1 4.2 3.3 7.4"},
    {"T3 3.1 4.2 0.3", "T7 1.1", "T7 1.1 2.2 2.3", "T3 3.1", "T3 3.1 4.2", "T7 1.1 5.2", "T3 3.1 4.2 0.3 6.4", ""},
}};

bool ValidDirection(int32_t direction)
{
    return direction >= 0 && direction < kDirectionCount;
}

// One name of the turn table: "Tx" or "y.k", read from the digits of its token.
std::string TurnTableName(const TzelScene& scene, std::string_view token)
{
    // The table's tokens hold single digits only, so indexes come straight from their characters:
    // "T6" is TurnAnimations[6] and "5.3" is DirectionAnimations[5][3], with character 1 being the
    // dot.
    if (token[0] == 'T')
        return scene.TurnAnimations[size_t(token[1] - '0')].Str();
    return scene.DirectionAnimations[size_t(token[0] - '0')][size_t(token[2] - '0')].Str();
}

void PlayerShowAnimation(TzelScene& scene, std::string_view name)
{
    PlayerSetAnimation(scene, name, true);
}

void PlayerSetAnimating(TzelScene& scene, bool animating)
{
    if (ObjectValid(scene, scene.Player))
        scene.Objects[size_t(scene.Player)].Animating = animating;
}

} // namespace

// Each axis direction owns 30 degrees and each diagonal 60: 300 lies in 285..345 and gives 7, and
// 90 gives 2. Right is tested with an or, so anything past 345 or below 15 lands there. A NaN
// fails every comparison and reaches the last line.
int32_t DirectionFromHeading(float h)
{
    if (255 <= h && h < 285)
        return 3;
    if (75 <= h && h < 105)
        return 2;
    if (h >= 345 || h < 15)
        return 1;
    if (165 <= h && h < 195)
        return 0;
    if (285 <= h && h < 345)
        return 7;
    if (105 <= h && h < 165)
        return 6;
    if (15 <= h && h < 75)
        return 5;
    if (195 <= h && h < 255)
        return 4;
    return 1; // NaN
}

int32_t WalkDirectionFromHeading(const TzelScene& scene)
{
    if (!ObjectValid(scene, scene.Player))
        return scene.Direction;
    return DirectionFromHeading(scene.Objects[size_t(scene.Player)].Props[kPropHeading]);
}

void WalkUpdateFacing(TzelScene& scene)
{
    // A positive wait covers a turn still playing, because PlayerQueueTurn sets the wait to the
    // turn's length, so a walk does not restart the turn each tick.
    if (scene.Wait > 0 || scene.WaypointIndex < 0)
        return;
    const int32_t direction = WalkDirectionFromHeading(scene);
    if (direction == scene.Direction)
        PlayerShowAnimation(scene, scene.DirectionAnimations[size_t(direction)][1].View());
    else
        PlayerTurnTo(scene, direction);
}

std::string PlayerIdleAnimation(const TzelScene& scene, int32_t direction)
{
    // Directions 5..7 take TurnAnimations4 from index 0, so direction 6 reads TurnAnimations4[1].
    if (direction >= 0 && direction <= 4)
        return scene.StandAnimations[size_t(direction)].Str();
    if (direction >= 5 && direction <= 7)
        return scene.TurnAnimations4[size_t(direction - 5)].Str();
    return std::string();
}

void PlayerSetDirection(TzelScene& scene, int32_t direction)
{
    if (!ValidDirection(direction))
        return;
    scene.Direction = direction;
    PlayerShowAnimation(scene, PlayerIdleAnimation(scene, direction));
}

void PlayerTurnTo(TzelScene& scene, int32_t direction)
{
    PlayerQueueTurn(scene, direction);
}

void PlayerQueueTurn(TzelScene& scene, int32_t direction)
{
    if (!ValidDirection(direction))
        return;
    // Queued frames are dropped first. A turn still ticking then ends at its next frame step,
    // since its position passes the zero count.
    scene.TurnQueueCount = 0;
    if (direction == scene.Direction) {
        scene.Wait = 0.001f;
        return;
    }
    if (!ValidDirection(scene.Direction)) {
        // A facing from outside the table (an old save) has no frames to pass: turn at once.
        scene.Direction = direction;
        scene.Wait = 0.001f;
        return;
    }
    // The cell is split at spaces and one name is pushed per token. From 0 to 3 the cell "T0 4.1
    // 3.2" pushes three frames, so the wait below becomes 3 x 0.04 = 0.12 s.
    std::string_view cell = kTurnTable[size_t(scene.Direction)][size_t(direction)];
    while (!cell.empty()) {
        const size_t end = cell.find(' ');
        TurnQueuePush(scene, TurnTableName(scene, cell.substr(0, end)));
        cell = end == std::string_view::npos ? std::string_view() : cell.substr(end + 1);
    }
    // The facing changes before the frames play, so later calls compare against the target while
    // the turn is still on screen.
    scene.Direction = direction;
    scene.TurnQueuePos = 0;
    scene.TurnQueueTimer = 0;
    scene.Wait = float(scene.TurnQueueCount) * kTurnFrameSeconds;
}

void TurnQueuePush(TzelScene& scene, std::string_view name)
{
    // A full queue drops further names, and the wait set after the split counts only the names
    // actually pushed.
    if (scene.TurnQueueCount < 0 || scene.TurnQueueCount >= int32_t(scene.TurnQueue.size()))
        return;
    scene.TurnQueue[size_t(scene.TurnQueueCount)] = name;
    scene.TurnQueueCount += 1;
}

void TurnQueueIdle(TzelScene& scene)
{
    TurnQueuePush(scene, PlayerIdleAnimation(scene, scene.Direction));
    scene.Wait += 0.08f;
}

void TurnQueueTick(TzelScene& scene, float dt)
{
    if (scene.TurnQueuePos < 0)
        return;
    // The timer keeps its remainder, so frames stay 0.04 s apart on average, but a long tick
    // advances only one frame. The first frame appears only after 0.04 s, since the position
    // starts at 0 and frame pos - 1 is shown.
    scene.TurnQueueTimer += dt;
    if (scene.TurnQueueTimer <= kTurnFrameSeconds)
        return;
    scene.TurnQueuePos += 1;
    if (scene.TurnQueuePos > scene.TurnQueueCount || scene.TurnQueuePos > int32_t(scene.TurnQueue.size())) {
        scene.TurnQueuePos = -1;
        PlayerSetAnimating(scene, true);
    } else {
        PlayerShowAnimation(scene, scene.TurnQueue[size_t(scene.TurnQueuePos - 1)].View());
        PlayerSetAnimating(scene, false);
    }
    scene.TurnQueueTimer -= kTurnFrameSeconds;
}
