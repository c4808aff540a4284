#include "game/platform/stream.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST(Stream, RoundTripsEveryFieldType)
{
    Stream out;
    out.WriteInt8(-5);
    out.WriteInt16(-1234);
    out.WriteUInt16(65000);
    out.WriteInt32(-123456789);
    out.WriteUInt32(4000000000u);
    out.WriteFloat32(1.5f);
    out.WriteFloat64(-2.25);
    out.WriteBool(true);
    ShortString<5> s;
    s.Length = 3;
    s.Chars = {'a', 'b', 'c', 'x', 'y'};
    out.WriteString(s);

    Stream in(out.TakeBytes());
    EXPECT_EQ(in.Size(), 1u + 2 + 2 + 4 + 4 + 4 + 8 + 1 + 6);
    EXPECT_EQ(in.ReadInt8(), -5);
    EXPECT_EQ(in.ReadInt16(), -1234);
    EXPECT_EQ(in.ReadUInt16(), 65000);
    EXPECT_EQ(in.ReadInt32(), -123456789);
    EXPECT_EQ(in.ReadUInt32(), 4000000000u);
    EXPECT_EQ(in.ReadFloat32(), 1.5f);
    EXPECT_EQ(in.ReadFloat64(), -2.25);
    EXPECT_TRUE(in.ReadBool());
    const ShortString<5> r = in.ReadString<5>();
    EXPECT_EQ(r.Str(), "abc");
    EXPECT_EQ(r.Chars[3], 'x'); // bytes behind the length are kept as stored
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Stream, LittleEndianLayout)
{
    Stream out;
    out.WriteInt32(0x01020304);
    EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{4, 3, 2, 1}));
}

TEST(Stream, TruncatedReadsRaiseReadError)
{
    Stream in(std::vector<uint8_t>{1, 2, 3});
    EXPECT_THROW(in.ReadInt32(), ReadError);
    EXPECT_EQ(in.Position(), 0u);
    Stream seven(std::vector<uint8_t>(7));
    EXPECT_THROW(seven.ReadFloat64(), ReadError);
    EXPECT_EQ(seven.Position(), 0u);
    EXPECT_THROW(in.ReadString<10>(), ReadError);
    EXPECT_THROW(in.Skip(4), ReadError);
}

TEST(Stream, RequireCountRejectsLyingCounts)
{
    Stream in(std::vector<uint8_t>(16));
    EXPECT_NO_THROW(in.RequireCount(4, 4));
    EXPECT_THROW(in.RequireCount(5, 4), ReadError);
    EXPECT_THROW(in.RequireCount(-1, 4), ReadError);
    EXPECT_THROW(in.RequireCount(int64_t(1) << 62, 8), ReadError);
}

TEST(Stream, Int32RunsReadWholeOrNotAtAll)
{
    Stream out;
    for (const int32_t v : {-1, 0x01020304, 7})
        out.WriteInt32(v);
    std::vector<uint8_t> bytes = out.TakeBytes();
    Stream in(bytes);
    std::array<int32_t, 3> values{};
    in.ReadInt32s(values);
    EXPECT_EQ(values, (std::array<int32_t, 3>{-1, 0x01020304, 7}));
    EXPECT_EQ(in.Remaining(), 0u);

    // One byte short: nothing is taken, not even the values that are there.
    bytes.pop_back();
    Stream shortIn(bytes);
    values.fill(9);
    EXPECT_THROW(shortIn.ReadInt32s(values), ReadError);
    EXPECT_EQ(shortIn.Position(), 0u);
    EXPECT_EQ(values, (std::array<int32_t, 3>{9, 9, 9}));
}
