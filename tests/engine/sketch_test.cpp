// The sketch player on its own: the motion of one picture, the sequence's waits and sounds, the
// sketch file reader and the pictures it keeps in the scene graph.
#include "game/engine/zelSketch.h"

#include "tools/formats/sketch.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TzelSketch Moving(float scale, float shrink, float accel, float direction, float speed, float rotationSpeed)
{
    TzelSketch s;
    s.BaseWidth = 100;
    s.BaseHeight = 50;
    s.X = 400;
    s.Y = 300;
    s.Scale = scale;
    s.ShrinkSpeed = shrink;
    s.ShrinkAcceleration = accel;
    s.Direction = direction;
    s.MoveSpeed = speed;
    s.RotationSpeed = rotationSpeed;
    return s;
}

// Ticks until the sketch finishes; the number of ticks it took.
int TicksToFinish(TzelSketch& s, float dt, int limit = 1000)
{
    int n = 0;
    while (!s.Finished && n < limit) {
        SketchUpdate(s, dt);
        ++n;
    }
    return n;
}

struct Manager {
    TSceneNode Parent;
    TGLMaterialLibrary Library;
    TzelSketchManager M;
    Manager() { SketchManagerInit(M, Parent, &Library); }
    // Puts a sketch into entry i, on the entry's own picture.
    TzelSketch& Put(size_t i, TzelSketch sketch)
    {
        sketch.Sprite = M.Entries[i].Sprite;
        return M.Entries[i] = sketch;
    }
};

} // namespace

TEST(Sketch, ShrinksToItsBaseSizeAndStopsWhereTheScaleReachesZero)
{
    TSceneNode parent;
    TzelSketch s = Moving(2, 1, 0, 0, 10, 30);
    SketchCreateSprite(s, parent, nullptr);
    constexpr float dt = 0.0625f; // steps that add up exactly
    SketchUpdate(s, dt);
    EXPECT_FLOAT_EQ(s.Sprite->Width, 100 * (2 - dt) + 100);
    EXPECT_FLOAT_EQ(s.Sprite->Height, 50 * (2 - dt) + 50);
    EXPECT_EQ(TicksToFinish(s, dt) + 1, 32); // 2 s of movement
    EXPECT_FLOAT_EQ(s.Sprite->Width, 100); // drawn at its base size
    EXPECT_FLOAT_EQ(s.Sprite->Height, 50);
    EXPECT_FLOAT_EQ(s.Rotation, 60);
    EXPECT_FLOAT_EQ(s.Sprite->Rotation, 60);
    const float x = s.X;
    SketchUpdate(s, dt); // a finished sketch stands still
    EXPECT_EQ(s.X, x);
    EXPECT_FLOAT_EQ(s.Rotation, 60);
}

TEST(Sketch, CutsTheLastStepToTheMomentTheScaleReachesZero)
{
    // Scale 1 at 4 per second: gone after 0.25 s of a 1 s step, so it turns 0.25 s worth.
    TzelSketch s = Moving(1, 4, 0, 0, 0, 100);
    SketchUpdate(s, 1);
    EXPECT_TRUE(s.Finished);
    EXPECT_NEAR(s.Rotation, 25, 1e-3);
}

TEST(Sketch, DriftDirectionAndZeroLengthSteps)
{
    struct Case {
        const char* what;
        float scale, shrink, direction, speed, rotationSpeed;
        bool finishesAtOnce;
        float dx, dy, rotation; // after one 0.1 s step, from (400, 300)
    } cases[] = {
        // Drift scaled by the picture's extra size: 100 px/s * 0.1 s * scale 1.9.
        {"direction 0 goes right", 2, 1, 0, 100, 0, false, 19, 0, 0},
        {"direction 90 goes up the screen", 2, 1, 90, 100, 0, false, 0, -19, 0},
        {"direction 180 goes left", 2, 1, 180, 100, 0, false, -19, 0, 0},
        {"start scale 0 finishes without moving or turning", 0, 1, 0, 100, 90, true, 0, 0, 0},
        {"a scale that stays at 0 is a step of length 0", 0, 0, 0, 100, 90, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TzelSketch s = Moving(c.scale, c.shrink, 0, c.direction, c.speed, c.rotationSpeed);
        SketchUpdate(s, 0.1f);
        EXPECT_EQ(s.Finished, c.finishesAtOnce) << c.what;
        EXPECT_NEAR(s.X - 400, c.dx, 1e-3) << c.what;
        EXPECT_NEAR(s.Y - 300, c.dy, 1e-3) << c.what;
        EXPECT_NEAR(s.Rotation, c.rotation, 1e-4) << c.what;
        EXPECT_FALSE(std::isnan(s.X) || std::isnan(s.Rotation)) << c.what;
    }
}

TEST(Sketch, AccelerationRaisesTheShrinkSpeedBeforeEachStep)
{
    TzelSketch s = Moving(10, 0, 10, 0, 0, 0);
    SketchUpdate(s, 0.5f);
    EXPECT_FLOAT_EQ(s.ShrinkSpeed, 5);
    EXPECT_FLOAT_EQ(s.Scale, 7.5f);
}

TEST(SketchManager, SequenceTimeline)
{
    Manager m;
    TzelSketchManager& M = m.M;
    M.Count = 2;
    m.Put(0, Moving(1, 10, 0, 0, 0, 0)); // done in 0.1 s
    M.Entries[0].Hold = 0.2f;
    M.Entries[0].MaterialName = "one";
    m.Put(1, Moving(1, 10, 0, 0, 0, 0));
    M.Entries[1].X = 123;
    M.Entries[1].Delay = 0.3f;
    M.Entries[1].SoundName = "voice";
    M.Entries[1].MaterialName = "two";
    M.Entries[1].Sprite->Width = 7; // the size the picture last had

    SketchManagerStart(M);
    ASSERT_EQ(M.Current, 0);
    EXPECT_TRUE(M.Entries[0].Sprite->Visible);
    EXPECT_EQ(M.Entries[0].Sprite->MaterialName, "one");

    SketchManagerUpdate(M, 0.05f);
    EXPECT_EQ(M.FinishedSound, "");
    SketchManagerUpdate(M, 0.05f); // sketch 0 arrives
    EXPECT_EQ(M.FinishedSound, "_none");
    EXPECT_EQ(M.Current, 1);
    EXPECT_NEAR(M.Timer, 0.5f, 1e-6); // hold 0.2 of sketch 0 + delay 0.3 of sketch 1
    // Sketch 1 shows at once at its start position, at the size its picture last had.
    EXPECT_TRUE(M.Entries[1].Sprite->Visible);
    EXPECT_EQ(M.Entries[1].Sprite->X, 123);
    EXPECT_EQ(M.Entries[1].Sprite->Width, 7);
    EXPECT_EQ(M.Entries[1].Sprite->MaterialName, "two");
    EXPECT_FALSE(M.TimerExpired);

    int waits = 0;
    while (!M.TimerExpired && waits < 100) {
        SketchManagerUpdate(M, 0.05f);
        ++waits;
    }
    EXPECT_EQ(waits, 10); // 0.5 s
    EXPECT_EQ(M.Current, 1); // the wait ran out: sketch 1 moves from the next update on
    EXPECT_EQ(M.Timer, 0);
    EXPECT_EQ(M.Entries[1].X, 123); // it stood still while it waited

    SketchManagerUpdate(M, 0.05f);
    EXPECT_FALSE(M.TimerExpired); // a flag lasts for one update
    SketchManagerUpdate(M, 0.05f);
    EXPECT_EQ(M.FinishedSound, "voice");
    EXPECT_EQ(M.Current, 2);
    EXPECT_EQ(M.Timer, 0); // no hold after the last sketch
    SketchManagerUpdate(M, 0.05f);
    EXPECT_TRUE(M.TimerExpired);
    EXPECT_EQ(M.Current, -1);

    SketchManagerUpdate(M, 0.05f); // idle: nothing moves, nothing is raised
    EXPECT_FALSE(M.TimerExpired);
    EXPECT_EQ(M.Current, -1);
}

TEST(SketchManager, EmptySequenceNeverStartsAndShowIgnoresOtherIndexes)
{
    Manager m;
    SketchManagerStart(m.M);
    EXPECT_EQ(m.M.Current, -1);
    m.M.Count = 1;
    for (const int32_t i : {-1, 1, 16})
        SketchManagerShow(m.M, i);
    for (const TzelSketch& s : m.M.Entries)
        EXPECT_FALSE(s.Sprite->Visible);
}

TEST(SketchManager, ALastIndexPastTheEntriesEndsTheSequence)
{
    // Sixteen sketches done and their last hold over, when an empty file replaced the sequence.
    Manager m;
    m.M.Current = 16;
    m.M.Count = 0;
    m.M.Timer = 0;
    SketchManagerUpdate(m.M, 0.05f);
    EXPECT_TRUE(m.M.TimerExpired);
    EXPECT_EQ(m.M.Current, -1);
}

TEST(SketchManager, RebuildReusesItsPictures)
{
    Manager m;
    ASSERT_EQ(m.Parent.Children.size(), 16u);
    m.M.Entries[3].Sprite->Visible = true;
    const TSceneNode* third = m.M.Entries[3].Sprite;
    // The frame's pictures after the sketches draw over them, rebuilt or not.
    const TSceneNode* cover = SceneNodeAdd(m.Parent, TNodeKind::Sprite);
    TGLMaterialLibrary other;
    for (int k = 0; k < 50; ++k)
        SketchManagerInit(m.M, m.Parent, &other);
    EXPECT_EQ(m.Parent.Children.size(), 17u);
    EXPECT_EQ(m.M.Entries[3].Sprite, third);
    EXPECT_EQ(SceneNodeIndex(*third), 3);
    EXPECT_EQ(SceneNodeIndex(*cover), 16);
    EXPECT_FALSE(third->Visible);
    EXPECT_EQ(third->Library, &other);

    // Under another parent the old pictures leave the graph.
    TSceneNode elsewhere;
    SketchManagerInit(m.M, elsewhere, &other);
    EXPECT_EQ(m.Parent.Children.size(), 1u);
    EXPECT_EQ(elsewhere.Children.size(), 16u);

    SketchManagerSetMaterialLibrary(m.M, &m.Library);
    for (const TzelSketch& s : m.M.Entries)
        EXPECT_EQ(s.Sprite->Library, &m.Library);
}

TEST(SketchFile, ReadsEveryFieldAndLeavesTheEntriesBehindTheCount)
{
    WorkFolder folder;
    Manager m;
    m.M.Entries[1].MaterialName = "older";
    m.M.Timer = 0.7f;
    TSketchRecord record;
    record.BaseWidth = 120;
    record.BaseHeight = 80;
    record.X = 300;
    record.Y = 200;
    record.Rotation = 15;
    record.RotationSpeed = -20;
    record.Direction = 45;
    record.MoveSpeed = 30;
    record.ShrinkSpeed = 2;
    record.ShrinkAcceleration = 3;
    record.Scale = 4;
    record.DelayMs = 1500;
    record.HoldMs = 250;
    record.Text = "unused";
    record.SoundName = "voice";
    record.MaterialName = "pic";
    folder.Write("sketches/one.skt", WriteSketchFile({record}, "next.zel"));

    SketchManagerLoadFromFile(m.M, "SKETCHES\\one.skt");
    ASSERT_EQ(m.M.Count, 1);
    const TzelSketch& s = m.M.Entries[0];
    EXPECT_EQ(s.BaseWidth, 120);
    EXPECT_EQ(s.BaseHeight, 80);
    EXPECT_EQ(s.X, 300);
    EXPECT_EQ(s.Y, 200);
    EXPECT_EQ(s.Rotation, 15);
    EXPECT_EQ(s.RotationSpeed, -20);
    EXPECT_EQ(s.Direction, 45);
    EXPECT_EQ(s.MoveSpeed, 30);
    EXPECT_EQ(s.ShrinkSpeed, 2);
    EXPECT_EQ(s.ShrinkAcceleration, 3);
    EXPECT_EQ(s.Scale, 4);
    EXPECT_FLOAT_EQ(s.Delay, 1.5f);
    EXPECT_FLOAT_EQ(s.Hold, 0.25f);
    EXPECT_EQ(s.Text, "unused");
    EXPECT_EQ(s.SoundName, "voice");
    EXPECT_EQ(s.MaterialName, "pic");
    EXPECT_EQ(m.M.FollowUpScene, "next.zel");
    EXPECT_EQ(m.M.Entries[1].MaterialName, "older");
    EXPECT_FLOAT_EQ(m.M.Timer, 0.7f);
    EXPECT_NE(s.Sprite, nullptr); // the pictures stay
}

TEST(SketchFile, DamagedFilesAreRefusedWhole)
{
    TSketchRecord record;
    record.MaterialName = "new";
    const std::vector<uint8_t> good = WriteSketchFile({record, record}, "after.zel");
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    const auto counted = [&](int32_t count) {
        Stream bytes(good);
        bytes.WriteInt32(count); // over the first four bytes
        return bytes.TakeBytes();
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"count cut short", cut(3)},
        {"negative count", counted(-1)},
        {"count past the 16 entries, records present", WriteSketchFile(std::vector<TSketchRecord>(17, record), "")},
        {"huge count", counted(0x7fffffff)},
        {"count larger than the records", counted(3)},
        {"record cut short", cut(4 + 820 + 100)},
        {"follow-up name missing", cut(4 + 2 * 820)},
        {"follow-up name cut short", cut(good.size() - 1)},
    };
    for (const Case& c : cases) {
        WorkFolder folder;
        folder.Write("SKETCHES/bad", c.bytes);
        Manager m;
        m.M.Count = 1;
        m.M.Entries[0].MaterialName = "old";
        m.M.Entries[0].Scale = 9;
        m.M.FollowUpScene = "before.zel";
        try {
            SketchManagerLoadFromFile(m.M, "SKETCHES\\bad");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ReadError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("sketch file \"SKETCHES/bad\" is damaged: ", 0), 0u) << c.what;
        }
        EXPECT_EQ(m.M.Count, 1) << c.what;
        EXPECT_EQ(m.M.Entries[0].MaterialName, "old") << c.what;
        EXPECT_EQ(m.M.Entries[0].Scale, 9) << c.what;
        EXPECT_EQ(m.M.Entries[1].MaterialName, "") << c.what;
        EXPECT_EQ(m.M.FollowUpScene, "before.zel") << c.what;
    }
}

TEST(SketchFile, MissingFileRaisesTheFileError)
{
    WorkFolder folder;
    Manager m;
    EXPECT_THROW(SketchManagerLoadFromFile(m.M, "SKETCHES\\none"), FileOpenError);
}
