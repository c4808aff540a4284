/*
 * Checks how script functions are written to and read from a byte stream, and how names enter the
 * scene's lists. A function is a fixed-width name and a 32-bit command count, 35 bytes together,
 * followed by one fixed-size record per command holding an opcode, nine integers and five
 * fixed-width strings. The tests build that layout by hand, compare saves byte for byte after a
 * load, and feed cut streams and false counts that must raise ReadError.
 */
#include "script_fixture.h"

#include <gtest/gtest.h>

TEST(ScriptFunction, EmptyFunctionIs35BytesAndReadsBackEmpty)
{
    TzelFunction f;
    f.Name = "start";
    Stream out;
    FunctionSaveToStream(f, out);
    ASSERT_EQ(out.Size(), 35u);

    // back starts named old with two commands, so the checks below show that a load replaces both
    // the name and the command list rather than adding to them.
    TzelFunction back = ScriptFunction("old", {AddVar(1, 2), AddVar(3, 4)});
    Stream in(out.TakeBytes());
    FunctionLoadFromStream(back, in);
    EXPECT_EQ(back.Name, "start");
    EXPECT_EQ(back.CommandCount(), 0);
    EXPECT_TRUE(back.Commands.empty());
}

// Offsets of the layout, written by hand rather than through the writer under test.
TEST(ScriptFunction, ReadsTheStreamLayoutFieldByField)
{
    Stream out;
    out.WriteString<30>("door");
    out.WriteInt32(1);
    out.WriteInt32(17); // opcode
    // Arguments 1 to 9 get 99, 199 and so on up to 899, so a field read from the wrong offset
    // shows up as the wrong hundred.
    for (int32_t a = 1; a <= 9; ++a)
        out.WriteInt32(a * 100 - 1);
    // An empty second string and a 30-character fifth one test both ends of the string width; the
    // fifth fills it exactly.
    for (const char* s : {"s1", "", "s3", "s4", "abcdefghijklmnopqrstuvwxyz0123"})
        out.WriteString<30>(s);
    ASSERT_EQ(out.Size(), 35u + kCommandBytes);

    Stream in(out.TakeBytes());
    TzelFunction f;
    FunctionLoadFromStream(f, in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(f.Name, "door");
    ASSERT_EQ(f.CommandCount(), 1);
    const TzelCommand& c = f.Commands[0];
    EXPECT_EQ(c.Opcode, 17);
    EXPECT_EQ(c.A1(), 99);
    EXPECT_EQ(c.A9(), 899);
    EXPECT_EQ(c.S1(), "s1");
    EXPECT_EQ(c.S2(), "");
    EXPECT_EQ(c.S3(), "s3");
    EXPECT_EQ(c.S5(), "abcdefghijklmnopqrstuvwxyz0123");
}

TEST(ScriptFunction, RoundTripKeepsTextBytesAfterTheLength)
{
    TzelFunction f = ScriptFunction("f", {ScriptCommand(25, {1, -2, 3, 4, 5, 6, 7, 8, 9}, {"a", "b", "c", "d", "e"})});
    f.Name.Chars[20] = 'x'; // bytes behind the length have no meaning but travel along
    f.Commands[0].S[2].Chars[29] = '\x7f';
    FunctionAddCommand(f, 80);
    Stream out;
    FunctionSaveToStream(f, out);
    const std::vector<uint8_t> first = out.Bytes();

    Stream in(out.TakeBytes());
    TzelFunction back;
    FunctionLoadFromStream(back, in);
    Stream again;
    FunctionSaveToStream(back, again);
    // The equal bytes include the stray name character at index 20, so a load keeps each
    // fixed-width buffer whole and not only the text up to its length.
    EXPECT_EQ(again.Bytes(), first);
    EXPECT_EQ(back.Commands[0].S[2].Chars[29], '\x7f');
}

TEST(ScriptFunction, AddedCommandIsZeroAndNamesAreCutTo30)
{
    TzelFunction f;
    FunctionAddCommand(f, 12);
    ASSERT_EQ(f.CommandCount(), 1);
    const TzelCommand& c = f.Commands[0];
    EXPECT_EQ(c.Opcode, 12);
    for (const int32_t a : c.A)
        EXPECT_EQ(a, 0);
    for (const auto& s : c.S)
        EXPECT_TRUE(s.Empty());

    FunctionClear(f);
    EXPECT_EQ(f.CommandCount(), 0);

    auto scene = NewScene();
    const std::string forty = "0123456789012345678901234567890123456789";
    // The 40-character name is stored as its first 30 characters. Lookups compare the whole query,
    // so the full name finds nothing while the 30-character prefix finds index 0.
    ScriptAddFunction(*scene, forty);
    EXPECT_EQ(scene->Functions[0].Name.View(), forty.substr(0, 30));
    EXPECT_EQ(ScriptFindFunction(*scene, forty.substr(0, 30)), 0);
    EXPECT_EQ(ScriptFindFunction(*scene, forty), -1);
}

TEST(ScriptFunction, ShortOrLyingStreamsRaiseReadError)
{
    TzelFunction f = ScriptFunction("f", {AddVar(0, 1), AddVar(0, 2)});
    Stream out;
    FunctionSaveToStream(f, out);
    const std::vector<uint8_t> bytes = out.Bytes();

    // Cuts at 0, 30 and 34 fall inside the 35-byte header, a cut at 35 leaves both promised
    // commands missing, and size minus one clips the last command.
    for (size_t cut : {size_t(0), size_t(30), size_t(34), size_t(35), bytes.size() - 1}) {
        Stream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        TzelFunction g;
        EXPECT_THROW(FunctionLoadFromStream(g, in), ReadError) << cut;
    }

    // A count of two billion commands in a 35-byte stream is refused before anything is allocated.
    for (int32_t count : {-1, 0x7fffffff}) {
        Stream lie;
        lie.WriteString<30>("f");
        lie.WriteInt32(count);
        Stream in(lie.TakeBytes());
        TzelFunction g;
        EXPECT_THROW(FunctionLoadFromStream(g, in), ReadError) << count;
    }
}

TEST(ScriptFunction, GlobalBlockRoundTripsAndAShortBlockKeepsTheList)
{
    auto scene = NewScene();
    AddGlobalFunction(*scene, ScriptFunction("g0", {AddVar(1, 1)}));
    AddGlobalFunction(*scene, ScriptFunction("g1", {}));
    Stream out;
    ScriptSaveGlobalFunctions(*scene, out);
    const std::vector<uint8_t> bytes = out.Bytes();

    auto other = NewScene();
    // other holds three entries first, so the load must shrink the list to the two it read, in the
    // count and in the vector alike.
    AddGlobalFunction(*other, ScriptFunction("x", {}));
    AddGlobalFunction(*other, ScriptFunction("y", {}));
    AddGlobalFunction(*other, ScriptFunction("z", {}));
    Stream in(bytes);
    ScriptLoadGlobalFunctions(*other, in);
    ASSERT_EQ(other->GlobalFunctionCount(), 2);
    EXPECT_EQ(other->GlobalFunctions.size(), 2u);
    EXPECT_EQ(other->GlobalFunctions[0].Name, "g0");
    EXPECT_EQ(other->GlobalFunctions[0].CommandCount(), 1);
    EXPECT_EQ(other->GlobalFunctions[1].Name, "g1");
    Stream again;
    ScriptSaveGlobalFunctions(*other, again);
    EXPECT_EQ(again.Bytes(), bytes) << "the counts are written back as they were read";

    // One byte short, the load throws, and the checks after it show that the list loaded before is
    // left in place.
    Stream shortIn(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
    EXPECT_THROW(ScriptLoadGlobalFunctions(*other, shortIn), ReadError);
    EXPECT_EQ(other->GlobalFunctionCount(), 2);
    EXPECT_EQ(other->GlobalFunctions[1].Name, "g1");
}
