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

TEST(ShortString, SetCutsClearsTheRestAndTakesItsOwnText)
{
    ShortString<5> s;
    s = "abcdefg";
    EXPECT_EQ(s.View(), "abcde");
    s = "xy";
    EXPECT_EQ(s.View(), "xy");
    EXPECT_EQ(s.Chars[2], 0);
    // A scene reopened by its own stored name passes the name's view back in.
    s = s.View();
    EXPECT_EQ(s.View(), "xy");
    s = s.View().substr(1);
    EXPECT_EQ(s.View(), "y");
}

// A data file's length byte above the string's size is cut to the size, the bytes behind it as
// read; a stream set to refuse such a byte (a save being checked) raises ReadError. A length byte
// of exactly the size is a whole field either way, and one below it keeps the bytes behind the text.
TEST(Stream, ALengthByteAboveTheSizeIsCutOrRefused)
{
    const auto field = [](uint8_t length, Stream::TLongText how) {
        Stream in(std::vector<uint8_t>{length, 'a', 'b', 'c', 'd', 'e', 0x7f});
        in.SetLongText(how);
        return in;
    };
    for (const uint8_t length : {uint8_t(6), uint8_t(7), uint8_t(40), uint8_t(255)}) {
        SCOPED_TRACE(int(length));
        Stream data = field(length, Stream::TLongText::Cut);
        const ShortString<6> cut = data.ReadString<6>();
        EXPECT_EQ(cut.Length, 6);
        EXPECT_EQ(cut.View(), "abcde\x7f");
        EXPECT_EQ(data.Remaining(), 0u);

        Stream save = field(length, Stream::TLongText::Refuse);
        if (length > 6)
            EXPECT_THROW(save.ReadString<6>(), ReadError);
        else
            EXPECT_EQ(save.ReadString<6>().Length, 6);
    }
    for (const auto how : {Stream::TLongText::Cut, Stream::TLongText::Refuse}) {
        Stream in = field(2, how);
        const ShortString<6> s = in.ReadString<6>();
        EXPECT_EQ(s.View(), "ab");
        EXPECT_EQ(s.Chars[5], '\x7f');
    }
    EXPECT_EQ(Stream().LongText(), Stream::TLongText::Cut); // every stream reads as a data file's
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
