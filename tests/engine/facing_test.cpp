/*
 * Tests facing. DirectionFromHeading maps a heading in degrees to one of eight directions.
 * PlayerQueueTurn and PlayerTurnTo fill the turn queue with a turn animation and in-between
 * direction frames, and TurnQueueTick and TurnQueueIdle step through the queue or extend it.
 * FacingFixture names every animation after its table and indices, so the space-joined text from
 * Queue shows which tables a turn drew from. WalkFacingFixture gives the object fixture a player
 * in mid-walk, facing 1 with no wait, for turns driven by walking.
 */
#include "objects_fixture.h"

#include "game/engine/zelScene/facing.h"
#include "game/engine/zelScene/record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct FacingFixture : ::testing::Test {
    std::unique_ptr<TzelScene> scene = std::make_unique<TzelScene>();

    void SetUp() override
    {
        // Turn animations read T plus the direction, direction frames read direction.step, stand
        // frames read stand plus the direction, and TurnAnimations4 entry e reads idle plus e + 5.
        for (int x = 0; x < 8; ++x) {
            scene->TurnAnimations[size_t(x)] = "T" + std::to_string(x);
            for (int k = 0; k < 5; ++k)
                scene->DirectionAnimations[size_t(x)][size_t(k)] = std::to_string(x) + "." + std::to_string(k);
        }
        for (int d = 0; d < 5; ++d)
            scene->StandAnimations[size_t(d)] = "stand" + std::to_string(d);
        for (int e = 0; e < 8; ++e)
            scene->TurnAnimations4[size_t(e)] = "idle" + std::to_string(e + 5);
    }
    std::string Queue() const
    {
        std::string text;
        for (int32_t i = 0; i < scene->TurnQueueCount; ++i)
            text += (i ? " " : "") + scene->TurnQueue[size_t(i)].Str();
        return text;
    }
};

} // namespace

TEST(DirectionFromHeading, SectorEdges)
{
    const struct {
        float heading;
        int32_t direction;
    } cases[] = {{14.9f, 1}, {345, 1}, {15, 5}, {75, 2}, {104.9f, 2}, {105, 6}, {165, 0}, {195, 4},
                 {255, 3}, {285, 7}, {344.9f, 7}, {-20, 1}, {400, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(DirectionFromHeading(c.heading), c.direction) << c.heading;
}

TEST_F(FacingFixture, EveryTurnEndsOnTheNewDirectionsFrameAfterItsInBetweens)
{
    for (int32_t from = 0; from < 8; ++from) {
        for (int32_t to = 0; to < 8; ++to) {
            if (from == to)
                continue;
            scene->Direction = from;
            PlayerQueueTurn(*scene, to);
            // Between any two different directions there are one to four frames after the turn
            // animation. The last frame is the target's, numbered by its place in the queue, and
            // Direction is set at once.
            const int32_t n = scene->TurnQueueCount - 1;
            ASSERT_GE(n, 1);
            ASSERT_LE(n, 4);
            EXPECT_EQ(scene->TurnQueue[size_t(n)].Str(), std::to_string(to) + "." + std::to_string(n))
                << from << " -> " << to;
            EXPECT_EQ(scene->TurnQueue[0].Str()[0], 'T');
            EXPECT_EQ(scene->Direction, to);
        }
    }
}

TEST_F(FacingFixture, TurnFromRightToLeftShowsItsFramesThenRunsTheChain)
{
    scene->Direction = 1;
    scene->Wait = 5; // replaced, not extended
    PlayerTurnTo(*scene, 0);
    // From 1 to 0 the queue holds T1 and then frames through 5, 2 and 6 to 0. Wait becomes 0.2,
    // five entries at 0.04 each, in place of the old 5.
    EXPECT_EQ(Queue(), "T1 5.1 2.2 6.3 0.4");
    EXPECT_FLOAT_EQ(scene->Wait, 0.2f);
    EXPECT_EQ(scene->TurnQueuePos, 0);
    // Each 0.041 tick moves one entry; after the fifth the position goes to -1 and stays there.
    for (int32_t tick = 1; tick <= 5; ++tick) {
        TurnQueueTick(*scene, 0.041f);
        EXPECT_EQ(scene->TurnQueuePos, tick);
    }
    TurnQueueTick(*scene, 0.041f);
    EXPECT_EQ(scene->TurnQueuePos, -1);
    TurnQueueTick(*scene, 0.041f);
    EXPECT_EQ(scene->TurnQueuePos, -1);
}

TEST_F(FacingFixture, FramesWaitForMoreThanTheirTimeAndOneStepPerTick)
{
    scene->Direction = 3;
    // From 3 to 4, a large step still moves only one entry, and the leftover time lets the
    // following tick of 0 move again.
    PlayerQueueTurn(*scene, 4);
    TurnQueueTick(*scene, 0.02f);
    TurnQueueTick(*scene, 0.02f);
    EXPECT_EQ(scene->TurnQueuePos, 0); // 0.04 is not past the frame time
    TurnQueueTick(*scene, 0.5f);
    EXPECT_EQ(scene->TurnQueuePos, 1);
    TurnQueueTick(*scene, 0);
    EXPECT_EQ(scene->TurnQueuePos, 2); // the surplus carries over
}

TEST_F(FacingFixture, TurnToTheFacedDirectionShowsNothing)
{
    scene->Direction = 2;
    PlayerTurnTo(*scene, 2);
    // A turn to the current direction queues nothing and only sets Wait to 0.001; the idle step
    // then adds 0.08 but queues no frame.
    EXPECT_FLOAT_EQ(scene->Wait, 0.001f);
    TurnQueueIdle(*scene); // the idle step of a script turn
    EXPECT_FLOAT_EQ(scene->Wait, 0.081f);
    EXPECT_EQ(scene->TurnQueuePos, -1);
}

TEST_F(FacingFixture, IdleFrameFollowsARealTurnAndTheQueueHoldsSix)
{
    scene->Direction = 0;
    PlayerTurnTo(*scene, 1);
    TurnQueueIdle(*scene);
    // After a real turn, the idle step appends the stand frame of the new direction and adds 0.08
    // to Wait, so 0.2 becomes 0.28. A second idle step leaves the six entries as they are.
    EXPECT_EQ(Queue(), "T6 6.1 2.2 5.3 1.4 stand1");
    EXPECT_FLOAT_EQ(scene->Wait, 0.28f);
    TurnQueueIdle(*scene);
    EXPECT_EQ(scene->TurnQueueCount, 6);
}

TEST_F(FacingFixture, IdleAnimationsAndDirectionsOutsideTheTable)
{
    // Direction 6 idles on TurnAnimations4 entry 1 and direction 4 on its stand frame. Indices
    // outside 0 to 7 change nothing and give an empty name.
    EXPECT_EQ(PlayerIdleAnimation(*scene, 6), "idle6");
    EXPECT_EQ(PlayerIdleAnimation(*scene, 4), "stand4");
    PlayerSetDirection(*scene, 6);
    EXPECT_EQ(scene->Direction, 6);
    for (const int32_t bad : {-1, 8, 1000}) {
        PlayerSetDirection(*scene, bad);
        PlayerTurnTo(*scene, bad);
        EXPECT_EQ(scene->Direction, 6);
        EXPECT_EQ(PlayerIdleAnimation(*scene, bad), "");
    }
    EXPECT_EQ(scene->TurnQueueCount, 0);
    scene->Direction = 42; // from outside the table: the turn is immediate
    PlayerTurnTo(*scene, 3);
    EXPECT_EQ(scene->Direction, 3);
    EXPECT_EQ(scene->TurnQueueCount, 0);
}

namespace {

struct WalkFacingFixture : ObjectsFixture, ::testing::Test {
    void SetUp() override
    {
        AddPlayer(100, 100);
        Player().Animating = true;
        // The player is animating with an active waypoint, facing 1 with no wait pending.
        Scene.Direction = 1;
        Scene.Wait = -1;
        Scene.WaypointIndex = 0;
    }
};

} // namespace

TEST_F(WalkFacingFixture, HeadingInTheFacedSectorKeepsWalkingElseTurns)
{
    // Heading 10 lies in sector 1, the one the player faces, so no turn starts.
    Player().Props[kPropHeading] = 10;
    WalkUpdateFacing(Scene);
    EXPECT_EQ(Scene.TurnQueuePos, -1);
    EXPECT_EQ(Scene.Wait, -1);

    Player().Props[kPropHeading] = 180;
    // Heading 180 is in sector 0, but no turn starts while there is no waypoint or while Wait is
    // above 0.
    Scene.WaypointIndex = -1; // no walk under way
    WalkUpdateFacing(Scene);
    EXPECT_EQ(Scene.Direction, 1);
    Scene.WaypointIndex = 0;
    Scene.Wait = 0.5f; // a wait pending
    WalkUpdateFacing(Scene);
    EXPECT_EQ(Scene.Direction, 1);

    // With Wait at 0 the turn from 1 to 0 runs: five entries and Wait 0.2.
    Scene.Wait = 0;
    WalkUpdateFacing(Scene);
    EXPECT_EQ(Scene.Direction, 0);
    EXPECT_EQ(Scene.TurnQueueCount, 5);
    EXPECT_FLOAT_EQ(Scene.Wait, 0.2f);
}

TEST_F(WalkFacingFixture, TurnFramesStandStillThenTheChainRunsOn)
{
    PlayerTurnTo(Scene, 5); // one in-between frame and the last
    // Each 0.05 tick passes one entry. While the queue plays, the player's Animating is off; when
    // the third tick runs the queue out, the position becomes -1 and Animating is back on.
    TurnQueueTick(Scene, 0.05f);
    EXPECT_FALSE(Player().Animating);
    TurnQueueTick(Scene, 0.05f);
    EXPECT_FALSE(Player().Animating);
    TurnQueueTick(Scene, 0.05f);
    EXPECT_TRUE(Player().Animating);
    EXPECT_EQ(Scene.TurnQueuePos, -1);
}
