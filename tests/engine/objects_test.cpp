/*
 * Tests object geometry and the object block of scene files, each on a headless scene from
 * ObjectsFixture. Angles run in degrees counterclockwise with screen y growing downward.
 * WriteSceneObjects produces the bytes that SceneReadObjects must read back exactly, or reject
 * with ReadError when they are cut short or hold out-of-range counts or layers. Circle tests check
 * touch and containment, including hidden objects, objects without circles and bad indexes.
 * Movement tests show that ObjectMoveTo carries the circles, a direct property write does not, and
 * ObjectSetTarget aims the heading.
 */
#include "objects_fixture.h"
#include "tools/formats/scene_records.h"

#include <gtest/gtest.h>

// Screen y grows downward, so (0, -5) lies above the origin and reads 90, and (1, 1) lies
// below-right and reads 315.
TEST(SceneAngleTo, AxesQuadrantsAndTheSamePoint)
{
    struct Case { float x2, y2, angle; } cases[] = {
        {0, 0, 270},  // a point to itself reads as straight down
        {0, -5, 90},  {7, 0, 0},     {-7, 0, 180}, {0, 5, 270},
        {1, -1, 45},  {-1, -1, 135}, {-1, 1, 225}, {1, 1, 315},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SceneAngleTo(0, 0, c.x2, c.y2), c.angle, 1e-4) << c.x2 << "," << c.y2;
    // A slope too shallow for float32 stays below a full turn.
    const float shallow = SceneAngleTo(0, 0, 1e7f, 1);
    EXPECT_GE(shallow, 0);
    EXPECT_LT(shallow, 360);
}

TEST(ObjectRecord, ReadsTheObjectBlockOfASceneFile)
{
    Stream out;
    // The lamp's first circle has radius 9.99, which the reader must raise; the third record
    // reuses the name "lamp" to test ObjectFind's tie rule.
    WriteSceneObjects(out, {
        {2, "lamp", 100, 0.5f, 200, 30, 40, "lamp_on", {{110, 190, 9.99f}, {120, 180, 10}}},
        {1, "door", 300, 1, 400, 60, 80, "door_shut", {}},
        {0, "lamp", 5, 1, 6, 7, 8, "x", {}},
    });
    Stream in(out.TakeBytes());
    ObjectsFixture f;
    SceneReadObjects(f.Scene, in);
    // Nothing may be left unread, which proves the reader consumes every field of all three
    // records, circles included.
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(f.Scene.ObjectCount(), 3);

    const TzelObject& lamp = f.Obj(0);
    EXPECT_EQ(lamp.Name.Str(), "lamp");
    EXPECT_EQ(lamp.Layer, 2);
    EXPECT_EQ(lamp.Sprite->Parent, f.Scene.Layers[2]);
    EXPECT_EQ(lamp.Sprite->MaterialName, "lamp_on");
    EXPECT_EQ(lamp.Sprite->Width, 30);
    EXPECT_EQ(lamp.Sprite->Height, 40);
    EXPECT_EQ(lamp.Props[kPropX], 100);
    EXPECT_EQ(lamp.Props[kPropY], 200);
    EXPECT_EQ(lamp.Parallax, 0.5f);
    // sqrt(30² + 40²) / 2 = 50 / 2 = 25.
    EXPECT_FLOAT_EQ(lamp.Radius, 25); // half-diagonal of 30 x 40
    EXPECT_TRUE(lamp.Visible);
    EXPECT_FALSE(lamp.Animating);
    ASSERT_EQ(lamp.CircleCount(), 2);
    EXPECT_EQ(lamp.Circles[0].Radius, 10); // raised to the minimum
    EXPECT_EQ(lamp.Circles[1].Radius, 10);
    EXPECT_EQ(lamp.Circles[1].X, 120);
    EXPECT_EQ(lamp.Circles[1].Y, 180);

    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(f.Obj(i).Sprite->Tag, i);
    EXPECT_EQ(ObjectFind(f.Scene, "lamp"), 0); // the lower index of two equal names
    EXPECT_EQ(ObjectFind(f.Scene, "door"), 1);
    EXPECT_EQ(ObjectFind(f.Scene, "Door"), -1);

    // Clearing must also detach every sprite from its layer node, not just empty the object list.
    SceneClearObjects(f.Scene);
    EXPECT_EQ(f.Scene.ObjectCount(), 0);
    for (const auto* layer : f.Scene.Layers)
        EXPECT_TRUE(layer->Children.empty());
}

TEST(ObjectRecord, ShortOrHostileFilesEndWithAReadError)
{
    Stream good;
    WriteSceneObjects(good, {{1, "a", 1, 1, 1, 1, 1, "m", {{1, 1, 20}}}});
    const std::vector<uint8_t> bytes = good.TakeBytes();

    // Overwrites one int32 at a byte offset of the valid bytes, so each case breaks a single field
    // of an otherwise readable file.
    auto withInt = [&](size_t at, int32_t v) {
        Stream s(bytes);
        s.Seek(at);
        s.WriteInt32(v);
        return s.TakeBytes();
    };
    struct Case { const char* what; std::vector<uint8_t> data; } cases[] = {
        {"cut inside a circle", {bytes.begin(), bytes.end() - 3}},
        {"cut inside the record", {bytes.begin(), bytes.begin() + 40}},
        {"huge object count", withInt(0, 0x7fffffff)},
        {"negative object count", withInt(0, -1)},
        {"layer outside 0..2", withInt(4, 3)},
        {"negative layer", withInt(4, -1)},
        {"huge circle count", withInt(4 + 76, 100000000)},
        {"negative circle count", withInt(4 + 76, -2)},
    };
    for (auto& c : cases) {
        ObjectsFixture f;
        Stream in(c.data);
        EXPECT_THROW(SceneReadObjects(f.Scene, in), ReadError) << c.what;
    }
}

TEST(ObjectCircles, TouchAndContainAreInclusiveAndNeedCircles)
{
    ObjectsFixture f;
    const int32_t a = f.Add("a", 0, 0);
    const int32_t b = f.Add("b", 100, 0);
    const int32_t bare = f.Add("bare", 0, 0);
    ObjectAddCircle(f.Obj(a));
    ObjectSetCircleRadius(f.Obj(a), 0, 40);
    ObjectAddCircle(f.Obj(b));
    ObjectSetCircleRadius(f.Obj(b), 0, 60);

    // Touching is inclusive: centres 100 apart with radii 40 and 60 touch exactly at the rim.
    EXPECT_TRUE(ObjectsTouch(f.Scene, a, b)); // 100 = 40 + 60
    ObjectMoveTo(f.Scene, b, 100.01f, 0);
    EXPECT_FALSE(ObjectsTouch(f.Scene, a, b));
    ObjectMoveTo(f.Scene, b, 50, 0);
    // Touching needs both objects visible and with circles, and an index with no object gives
    // false rather than failing.
    f.Obj(b).Visible = false;
    EXPECT_FALSE(ObjectsTouch(f.Scene, a, b));
    EXPECT_FALSE(ObjectsTouch(f.Scene, a, bare));
    EXPECT_FALSE(ObjectsTouch(f.Scene, a, 99));

    EXPECT_TRUE(ObjectContainsPoint(f.Scene, 40, 0, a)); // on the rim
    EXPECT_FALSE(ObjectContainsPoint(f.Scene, 41, 0, a));
    EXPECT_TRUE(ObjectContainsPoint(f.Scene, 60, 0, b)); // hidden objects still contain points
    EXPECT_FALSE(ObjectContainsPoint(f.Scene, 0, 0, bare));
    EXPECT_FALSE(ObjectContainsPoint(f.Scene, 0, 0, -1));
}

TEST(ObjectMoveTo, CarriesTheCirclesButAPropertyWriteDoesNot)
{
    ObjectsFixture f;
    const int32_t a = f.Add("a", 100, 100);
    ObjectAddCircle(f.Obj(a));
    // The circle sits at offset (30, -40) from the object's ground point; the move by (100, 50)
    // keeps that offset, giving (230, 110).
    f.Obj(a).Circles[0].X = 130; // apart from the ground point
    f.Obj(a).Circles[0].Y = 60;

    ObjectMoveTo(f.Scene, a, 200, 150);
    EXPECT_EQ(f.Obj(a).Circles[0].X, 230);
    EXPECT_EQ(f.Obj(a).Circles[0].Y, 110);

    f.Obj(a).Props[kPropX] = 500; // as a script's property command writes it
    // The sprite follows the written property, while the circles stay where the last ObjectMoveTo
    // left them.
    ObjectUpdateSprite(f.Scene, a);
    EXPECT_EQ(f.Obj(a).Sprite->X, 500);
    EXPECT_EQ(f.Obj(a).Circles[0].X, 230);

    ObjectMoveTo(f.Scene, 7, 1, 1); // no such object: nothing else moves
    EXPECT_EQ(f.Obj(a).Props[kPropY], 150);
}

TEST(ObjectSetTarget, AimsTheHeadingAtTheTarget)
{
    ObjectsFixture f;
    TzelObject& o = f.Obj(f.Add("a", 10, 10));
    // The target lies 100 px straight above (10, 10), so the heading becomes 90, and the speed is
    // stored unchanged.
    ObjectSetTarget(o, 10, -90, 120);
    EXPECT_EQ(o.Props[kPropHeading], 90);
    EXPECT_EQ(o.Props[kPropSpeed], 120);
    EXPECT_TRUE(o.Moving);
    EXPECT_EQ(o.TargetY, -90);
}
