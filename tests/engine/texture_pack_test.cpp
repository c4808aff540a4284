#include "work_folder.h"

#include "game/engine/texture.h"
#include "game/platform/files.h"
#include "tools/formats/vkp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace {

// A picture of noise and flat areas, so that run-length packets of both kinds are read.
TImage Painted(int32_t w, int32_t h, uint32_t seed)
{
    TImage image{w, h, {}};
    for (int32_t i = 0; i < w * h; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const bool flat = (i / 97) % 3 == 0;
        image.Rgba.insert(image.Rgba.end(), {uint8_t(flat ? 9 : seed >> 24), uint8_t(flat ? 8 : seed >> 16),
                                             uint8_t(i / w), 255});
    }
    return image;
}

TImage Solid(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b)
{
    TImage image{w, h, {}};
    for (int32_t i = 0; i < w * h; ++i)
        image.Rgba.insert(image.Rgba.end(), {r, g, b, 255});
    return image;
}

TVkpEntry Entry(std::string_view name, std::vector<uint8_t> picture)
{
    return {std::move(picture), VkpDefaultSettings(name)};
}

// Pictures larger than the pieces a pack file is read in, of every kind, with small ones between.
TVkpFile LargePack()
{
    TVkpFile file;
    file.PackName = "large";
    file.Bitmaps.push_back(Entry("bmp24", VkpEncodeBmp(Painted(701, 500, 1), 24)));
    file.Bitmaps.push_back(Entry("small", VkpEncodeBmp(Painted(3, 5, 2), 32)));
    file.Bitmaps.push_back(Entry("bmp32", VkpEncodeBmp(Painted(600, 480, 3), 32, true)));
    file.Tgas.push_back(Entry("stored", VkpEncodeTga(Painted(640, 480, 4), 32, false)));
    file.Tgas.push_back(Entry("runs", VkpEncodeTga(Painted(700, 600, 5), 32, true)));
    file.Tgas.push_back(Entry("runs24", VkpEncodeTga(Painted(650, 610, 6), 24, true, true)));
    file.Tgas.push_back(Entry("tiny", VkpEncodeTga(Painted(2, 2, 7), 24, false)));
    return file;
}

// Three bitmap entries and two TGA entries with every tail field and filter flag set somewhere.
TVkpFile SamplePack()
{
    TVkpFile file;
    file.PackName = "objects";
    file.Bitmaps.push_back(Entry("wall", VkpEncodeBmp(Solid(3, 2, 10, 20, 30), 24)));
    file.Bitmaps.push_back(Entry("door", VkpEncodeBmp(Solid(1, 1, 40, 50, 60), 32, true)));
    file.Bitmaps.push_back(Entry("shared", VkpEncodeBmp(Solid(2, 2, 1, 2, 3), 24)));
    file.Tgas.push_back(Entry("shared", VkpEncodeTga(Solid(2, 1, 7, 8, 9), 32, true)));
    file.Tgas.push_back(Entry("lamp_0000", VkpEncodeTga(Solid(4, 4, 200, 100, 0), 24, false, true)));

    TzelPackEntry& door = file.Bitmaps[1].Settings;
    door.FrameTime = 120;
    door.NextMaterial = "door_open";
    door.Texture2Name = "wall";
    door.ScaleX = 2000;
    door.ScaleY = -500;
    door.OffsetX = 250;
    door.OffsetY = 750;
    door.DiffuseR = 100;
    door.DiffuseG = 200;
    door.DiffuseB = 300;
    door.DiffuseA = 400;
    door.TextureMode = 3;
    door.ImageAlpha = 6;
    door.Blending = 2;
    door.MinNearest = true;
    file.Tgas[1].Settings.MagNearest = true;
    return file;
}

// The byte of a file where a stream reading it piece by piece first needs a second piece.
constexpr size_t kFirstPieceEnd = size_t(1) << 20;
// Where the TGA picture of a pack without bitmaps and with one TGA entry lies in its file: the
// signature, version, pack name, both counts and the entry's 8 skipped bytes come before it.
constexpr size_t kOnlyTgaAt = 10 + 4 + 21 + 4 + 4 + 8;

// A run-length TGA picture whose packet under test (a run of 128 pixels, or 128 stored pixels) has
// `before` bytes of its pixels in front of byte kFirstPieceEnd of the pack file it is the only entry
// of. Packets of one stored pixel lead up to it, the image ID takes up what they cannot, and runs
// fill the rest of the picture. Gives the picture and the file offset of the packet's first byte.
std::pair<std::vector<uint8_t>, size_t> TgaWithPacketAcrossThePiece(int bits, bool run, size_t before)
{
    const size_t bpp = size_t(bits) / 8;
    const size_t lead = kFirstPieceEnd - kOnlyTgaAt - before - 1 - 18; // lead-up packets and ID
    const size_t leadPackets = lead / (1 + bpp);
    const size_t idLength = lead % (1 + bpp);
    constexpr size_t kWidth = 1024;
    const size_t height = (leadPackets + 128) / kWidth + 1;
    // Colours whose bytes are never 0 and differ from one pixel to the next.
    auto pixel = [&](Stream& out, size_t i) {
        out.WriteByte(uint8_t(1 + i % 251));
        out.WriteByte(uint8_t(1 + i * 7 % 241));
        out.WriteByte(uint8_t(1 + i / 251 % 233));
        if (bpp == 4)
            out.WriteByte(uint8_t(128 + i % 127));
    };
    Stream out;
    const uint8_t header[18] = {uint8_t(idLength), 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                uint8_t(kWidth), uint8_t(kWidth >> 8), uint8_t(height), uint8_t(height >> 8),
                                uint8_t(bits), 0x20};
    out.WriteBytes(header, sizeof header);
    for (size_t i = 0; i < idLength; ++i)
        out.WriteByte('i');
    for (size_t i = 0; i < leadPackets; ++i) {
        out.WriteByte(0);
        pixel(out, i);
    }
    const size_t packetAt = kOnlyTgaAt + out.Size();
    out.WriteByte(run ? 0x80 | 127 : 127);
    // Bytes whose low four bits are neither 0 nor 15, so that neither they nor they inverted look
    // like the sizes and pointers that the memory around a buffer holds.
    for (size_t i = 0; i < (run ? 1 : 128) * bpp; ++i)
        out.WriteByte(uint8_t((i * 3 % 16) << 4 | (1 + i % 14)));
    for (size_t done = leadPackets + 128, n = 0; done < kWidth * height; done += n) {
        n = std::min<size_t>(128, kWidth * height - done);
        out.WriteByte(uint8_t(0x80 | (n - 1)));
        pixel(out, done);
    }
    return {out.TakeBytes(), packetAt};
}

TzelMatLib Load(const std::vector<uint8_t>& bytes)
{
    TzelMatLib pack;
    Stream in(bytes);
    PackLoadFromStream(pack, in);
    return pack;
}

} // namespace

TEST(PackLoad, ReadsEntriesPicturesAndFilters)
{
    const TzelMatLib pack = Load(VkpWrite(SamplePack()));
    EXPECT_EQ(pack.PackName, "objects");
    ASSERT_EQ(pack.BitmapCount(), 3);
    ASSERT_EQ(pack.TgaCount(), 2);
    ASSERT_EQ(pack.BitmapPictures.size(), 3u);
    ASSERT_EQ(pack.TgaPictures.size(), 2u);

    const TzelPackEntry& door = pack.BitmapEntries[1];
    EXPECT_EQ(door.Name, "door");
    EXPECT_EQ(door.FrameTime, 120);
    EXPECT_EQ(door.NextMaterial, "door_open");
    EXPECT_EQ(door.Texture2Name, "wall");
    EXPECT_EQ(door.ScaleX, 2000);
    EXPECT_EQ(door.ScaleY, -500);
    EXPECT_EQ(door.OffsetX, 250);
    EXPECT_EQ(door.OffsetY, 750);
    EXPECT_EQ(door.DiffuseR, 100);
    EXPECT_EQ(door.DiffuseG, 200);
    EXPECT_EQ(door.DiffuseB, 300);
    EXPECT_EQ(door.DiffuseA, 400);
    EXPECT_EQ(door.TextureMode, 3);
    EXPECT_EQ(door.ImageAlpha, 6);
    EXPECT_EQ(door.Blending, 2);
    EXPECT_TRUE(door.MinNearest);
    EXPECT_FALSE(door.MagNearest);
    EXPECT_FALSE(pack.TgaEntries[1].MinNearest);
    EXPECT_TRUE(pack.TgaEntries[1].MagNearest);
    EXPECT_EQ(door.ScrollSpeedX, 0);
    EXPECT_EQ(door.FadeSpeedA, 0);

    EXPECT_EQ(pack.BitmapPictures[0]->Width, 3);
    EXPECT_EQ(pack.BitmapPictures[0]->Height, 2);
    EXPECT_EQ(pack.BitmapPictures[0]->Rgba, Solid(3, 2, 10, 20, 30).Rgba);
    EXPECT_EQ(pack.TgaPictures[1]->Rgba, Solid(4, 4, 200, 100, 0).Rgba);
}

TEST(PackFindEntry, CountsBitmapsFirstAndComparesBytes)
{
    const TzelMatLib pack = Load(VkpWrite(SamplePack()));
    struct Case {
        const char* Name;
        int32_t Index;
    } cases[] = {
        {"wall", 0}, {"door", 1}, {"shared", 2}, {"lamp_0000", 4}, {"Wall", -1}, {"wal", -1}, {"walls", -1}, {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackFindEntry(pack, c.Name), c.Index) << c.Name;

    TVkpFile tgaOnly = SamplePack();
    tgaOnly.Bitmaps.clear();
    EXPECT_EQ(PackFindEntry(Load(VkpWrite(tgaOnly)), "shared"), 0);
}

TEST(PackLoad, OptionalTailsOfTheFile)
{
    TVkpFile noTgaCount = SamplePack();
    noTgaCount.WriteTgaCount = false;
    const TzelMatLib bitmapsOnly = Load(VkpWrite(noTgaCount));
    EXPECT_EQ(bitmapsOnly.BitmapCount(), 3);
    EXPECT_EQ(bitmapsOnly.TgaCount(), 0);
    EXPECT_FALSE(bitmapsOnly.BitmapEntries[1].MinNearest);

    TVkpFile noTgaFlags = SamplePack();
    noTgaFlags.WriteTgaFilters = false;
    const TzelMatLib partFlags = Load(VkpWrite(noTgaFlags));
    EXPECT_TRUE(partFlags.BitmapEntries[1].MinNearest);
    EXPECT_FALSE(partFlags.TgaEntries[1].MagNearest);

    TVkpFile empty;
    empty.WriteTgaCount = false;
    const TzelMatLib none = Load(VkpWrite(empty));
    EXPECT_EQ(none.BitmapCount() + none.TgaCount(), 0);
    EXPECT_EQ(PackFindEntry(none, ""), -1);
}

TEST(PackLoad, WrongSignatureOrVersionLeavesThePackEmpty)
{
    const std::vector<uint8_t> good = VkpWrite(SamplePack());
    std::vector<uint8_t> shortLength = good;
    shortLength[0] = 8;
    std::vector<uint8_t> version3 = good;
    version3[10] = 3;
    std::vector<uint8_t> otherText = good;
    otherText[9] = '1';
    for (const auto& bytes : {shortLength, version3, otherText}) {
        TzelMatLib pack;
        Stream in(bytes);
        EXPECT_FALSE(PackLoadFromStream(pack, in));
        EXPECT_EQ(pack.BitmapCount() + pack.TgaCount(), 0);
        EXPECT_TRUE(pack.BitmapEntries.empty());
    }
    TzelMatLib pack;
    Stream in(good);
    EXPECT_TRUE(PackLoadFromStream(pack, in));
}

TEST(PackLoad, RefusedPictureStopsTheLoadAndKeepsEarlierEntries)
{
    TVkpFile file = SamplePack();
    file.Bitmaps[2].Picture[0] = 'X'; // no "BM"
    TzelMatLib pack;
    Stream in(VkpWrite(file));
    EXPECT_THROW(PackLoadFromStream(pack, in), ReadError);
    ASSERT_EQ(pack.BitmapCount(), 3);
    EXPECT_EQ(pack.BitmapEntries[1].Name, "door");
    EXPECT_TRUE(pack.BitmapEntries[2].Name.Empty());
    EXPECT_EQ(pack.BitmapEntries[2].ScaleX, 0);
    EXPECT_EQ(pack.BitmapPictures[2]->Width, 0);
    EXPECT_EQ(pack.BitmapPictures.size(), 3u);
    EXPECT_EQ(pack.TgaCount(), 0);

    TVkpFile colourMap = SamplePack();
    colourMap.Tgas[0].Picture[1] = 1;
    TzelMatLib second;
    Stream in2(VkpWrite(colourMap));
    EXPECT_THROW(PackLoadFromStream(second, in2), ReadError);
    EXPECT_EQ(second.BitmapCount(), 3);
    EXPECT_EQ(second.TgaCount(), 1);
    EXPECT_EQ(second.TgaPictures.size(), 1u);
}

// Cut anywhere, a pack either loads the entries that are whole or ends with ReadError; never more.
TEST(PackLoad, EveryTruncationEndsCleanly)
{
    const std::vector<uint8_t> whole = VkpWrite(SamplePack());
    for (size_t size = 0; size < whole.size(); ++size) {
        TzelMatLib pack;
        Stream in(std::vector<uint8_t>(whole.begin(), whole.begin() + long(size)));
        try {
            PackLoadFromStream(pack, in);
        } catch (const ReadError&) {
        }
        EXPECT_EQ(pack.BitmapPictures.size(), size_t(pack.BitmapCount()));
        EXPECT_EQ(pack.TgaPictures.size(), size_t(pack.TgaCount()));
        EXPECT_LE(pack.BitmapCount(), 3);
        EXPECT_LE(pack.TgaCount(), 2);
    }
}

TEST(PackLoad, CountsTheFileCannotHoldAreErrors)
{
    for (const int32_t count : {-1, 1000000, 0x7FFFFFFF}) {
        TVkpFile file;
        file.WriteTgaCount = false;
        std::vector<uint8_t> bytes = VkpWrite(file);
        Stream patch;
        patch.WriteInt32(count);
        std::copy(patch.Bytes().begin(), patch.Bytes().end(), bytes.end() - 4);
        TzelMatLib pack;
        Stream in(bytes);
        EXPECT_THROW(PackLoadFromStream(pack, in), ReadError) << count;
        EXPECT_EQ(pack.BitmapCount(), 0);
    }
}

class PackFileTest : public testing::Test {
protected:
    PackFileTest() { std::filesystem::create_directories(folder_ / "GFX"); }
    static void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The pack of these bytes loaded from a file of the game folder, read piece by piece, and then
    // from the bytes in memory.
    std::pair<TzelMatLib, TzelMatLib> LoadFileAndWhole(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        Write(folder_ / "GFX" / name, bytes);
        TzelMatLib fromFile;
        PackLoadFromFile(fromFile, "GFX\\" + name);
        return {std::move(fromFile), Load(bytes)};
    }
    WorkFolder work_;
    const std::filesystem::path folder_ = work_.Path;
};

TEST_F(PackFileTest, LongNameIsKeptCutAndTheFileOpenedByItsFullName)
{
    const std::string name = "GFX\\" + std::string(52, 'p') + ".vkp"; // 60 characters
    ASSERT_EQ(name.size(), 60u);
    Write(folder_ / "GFX" / (std::string(52, 'p') + ".vkp"), VkpWrite(SamplePack()));

    TzelMatLib pack;
    PackAddBitmapEntry(pack); // loading empties the pack first
    PackLoadFromFile(pack, name);
    EXPECT_EQ(pack.FileName.Str(), name.substr(0, 50));
    EXPECT_EQ(pack.BitmapCount(), 3);
    EXPECT_EQ(pack.TgaCount(), 2);
}

// Command 49 replaces a loaded pack: each picture's pixels are held once, by the pack and its
// materials together, and the replaced pack's pictures are let go.
TEST_F(PackFileTest, ReplaceHoldsEachPictureOnceAndLetsTheOldOnesGo)
{
    Write(folder_ / "GFX" / "objects.vkp", VkpWrite(SamplePack()));
    TzelMatLib pack;
    TGLMaterialLibrary library;
    PackReplace(pack, &library, "GFX\\objects.vkp");
    const std::weak_ptr<const TImage> replaced = pack.TgaPictures[1];
    PackReplace(pack, &library, "GFX\\objects.vkp");
    EXPECT_TRUE(replaced.expired());

    ASSERT_EQ(library.Materials.size(), 5u);
    std::set<const uint8_t*> buffers;
    for (const TGLLibMaterial& m : library.Materials)
        buffers.insert(m.Image->Rgba.data());
    for (const auto* pictures : {&pack.BitmapPictures, &pack.TgaPictures})
        for (const TPackPicture& p : *pictures)
            buffers.insert(p->Rgba.data());
    EXPECT_EQ(buffers.size(), 5u);
    EXPECT_EQ(library.Materials[4].Image->Rgba, Solid(4, 4, 200, 100, 0).Rgba);
}

// A pack file is read piece by piece as it is decoded; its pictures, larger than a piece, and its
// entries come out as from the whole file in memory.
TEST_F(PackFileTest, FileReadInPiecesGivesTheWholeFilesPack)
{
    const std::vector<uint8_t> bytes = VkpWrite(LargePack());
    ASSERT_GT(bytes.size(), size_t(4) << 20);
    const auto [fromFile, whole] = LoadFileAndWhole("large.vkp", bytes);
    ASSERT_EQ(fromFile.BitmapCount(), 3);
    ASSERT_EQ(fromFile.TgaCount(), 4);
    for (int32_t k = 0; k < 7; ++k) {
        const bool bitmap = k < 3;
        const size_t i = size_t(bitmap ? k : k - 3);
        const TImage& got = *(bitmap ? fromFile.BitmapPictures : fromFile.TgaPictures)[i];
        const TImage& want = *(bitmap ? whole.BitmapPictures : whole.TgaPictures)[i];
        EXPECT_EQ(got.Width, want.Width) << k;
        EXPECT_TRUE(got.Rgba == want.Rgba) << k;
        EXPECT_EQ(PackEntryAt(fromFile, k)->Name, PackEntryAt(whole, k)->Name.View());
    }
    EXPECT_TRUE(fromFile.TgaPictures[1]->Rgba == Painted(700, 600, 5).Rgba);
}

// A run-length packet whose pixels lie across the end of the first piece of the file decodes as
// from the whole file in memory: the decoder asks for all of the packet's pixel bytes at once, so
// the stream reads the next piece before they are used.
TEST_F(PackFileTest, RunLengthPacketAcrossTheEndOfAPieceDecodesAsFromMemory)
{
    struct Case {
        int Bits;
        bool Run;      // a run packet (one pixel repeated), else stored pixels
        size_t Before; // bytes of its pixels in the first piece
    } cases[] = {
        {24, true, 2}, {32, true, 3}, {32, true, 1}, {24, false, 128 * 3 - 4}, {32, false, 128 * 4 - 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Bits << " bits, " << (c.Run ? "run" : "stored") << ", " << c.Before);
        const auto [tga, packetAt] = TgaWithPacketAcrossThePiece(c.Bits, c.Run, c.Before);
        TVkpFile file;
        file.Tgas.push_back(Entry("across", tga));
        std::vector<uint8_t> bytes = VkpWrite(file);
        ASSERT_TRUE(std::equal(tga.begin(), tga.end(), bytes.begin() + long(kOnlyTgaAt)));
        ASSERT_EQ(packetAt + 1 + c.Before, kFirstPieceEnd);
        ASSERT_EQ(bytes[packetAt], c.Run ? 0xFF : 0x7F);
        // The packet's bytes in the next piece change in the copy the file is written from only, so
        // that no copy of the pack left in freed memory holds them: a read past the end of the
        // stream's buffer cannot give them by chance.
        const size_t packetEnd = packetAt + 1 + size_t(c.Bits / 8) * (c.Run ? 1 : 128);
        for (size_t i = kFirstPieceEnd; i < packetEnd; ++i)
            bytes[i] ^= 0xFF;
        const auto [fromFile, whole] = LoadFileAndWhole("across.vkp", bytes);
        ASSERT_EQ(whole.TgaCount(), 1);
        ASSERT_EQ(fromFile.TgaCount(), 1);
        EXPECT_EQ(fromFile.TgaPictures[0]->Height, whole.TgaPictures[0]->Height);
        EXPECT_TRUE(fromFile.TgaPictures[0]->Rgba == whole.TgaPictures[0]->Rgba);
    }
}

// A pack file cut short while it is read (the player's copy being replaced, a disk giving out) ends
// in the damaged-file error naming it, whatever moment the cut comes at; the entries decoded before
// it stay, as for a file that was short from the start.
TEST_F(PackFileTest, FileCutShortWhileItIsReadIsDamaged)
{
    const std::vector<uint8_t> bytes = VkpWrite(LargePack());
    for (const size_t cut : {size_t(0), size_t(40), bytes.size() / 3, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        Write(folder_ / "GFX" / "large.vkp", bytes);
        // Opened at its full size and the first piece read; then the file is cut.
        Stream in = GameFileOpen("GFX\\large.vkp");
        in.Peek(1);
        std::filesystem::resize_file(folder_ / "GFX" / "large.vkp", cut);
        TzelMatLib pack;
        try {
            GameStreamReadWith("graphics pack", "GFX\\large.vkp", in,
                               [&](Stream& s) { return PackLoadFromStream(pack, s); });
            ADD_FAILURE() << "the cut file was read whole";
        } catch (const ReadError& e) {
            EXPECT_EQ(std::string(e.what()), "graphics pack \"GFX/large.vkp\" is damaged: file read error: the file "
                                             "got shorter while it was read");
        }
        EXPECT_LT(pack.BitmapCount() + pack.TgaCount(), 7);
        EXPECT_EQ(pack.BitmapPictures.size(), size_t(pack.BitmapCount()));
    }
}

// A file that is no pack of this game (a wrong signature or version, random bytes) leaves the pack
// empty and the game going, and says so in one line naming the file; a good pack says nothing.
TEST_F(PackFileTest, WrongSignatureIsToldOnStandardErrorAndLeavesThePackEmpty)
{
    std::vector<uint8_t> noise(5000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 2654435761u >> 13);
    Write(folder_ / "GFX" / "court.vkp", noise);
    Write(folder_ / "GFX" / "objects.vkp", VkpWrite(SamplePack()));
    TzelMatLib pack;
    PackLoadFromFile(pack, "GFX\\objects.vkp");
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(PackLoadFromFile(pack, "GFX\\court.vkp"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "graphics pack \"GFX/court.vkp\" has a wrong signature or version: it is left empty\n");
    EXPECT_EQ(pack.BitmapCount() + pack.TgaCount(), 0);
    EXPECT_EQ(pack.FileName, "GFX\\court.vkp");

    testing::internal::CaptureStderr();
    PackLoadFromFile(pack, "GFX\\objects.vkp");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(pack.BitmapCount(), 3);
}

// A pack may end after its bitmap entries, after its TGA entries or after the bitmap entries'
// filter flags: each is a good pack, taken without a word on standard error.
TEST_F(PackFileTest, PackEndingAfterAnyOptionalPartIsTakenQuietly)
{
    TVkpFile noTgas = SamplePack();
    noTgas.Tgas.clear();
    struct Case {
        const char* Name;
        TVkpFile File;
        bool TgaCount, BitmapFilters, TgaFilters; // written
        int32_t Bitmaps, Tgas;
    } cases[] = {
        {"no entries, ends after the bitmap count", TVkpFile{}, false, false, false, 0, 0},
        {"ends after the bitmap entries", SamplePack(), false, false, false, 3, 0},
        {"ends after a TGA count of 0", noTgas, true, false, false, 3, 0},
        {"ends after the TGA entries", SamplePack(), true, false, false, 3, 2},
        {"ends after the bitmap filter flags", SamplePack(), true, true, false, 3, 2},
        {"whole", SamplePack(), true, true, true, 3, 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.File.WriteTgaCount = c.TgaCount;
        c.File.WriteBitmapFilters = c.BitmapFilters;
        c.File.WriteTgaFilters = c.TgaFilters;
        const std::vector<uint8_t> bytes = VkpWrite(c.File);
        TzelMatLib pack;
        Stream in(bytes);
        EXPECT_TRUE(PackLoadFromStream(pack, in));
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(pack.BitmapCount(), c.Bitmaps);
        EXPECT_EQ(pack.TgaCount(), c.Tgas);

        Write(folder_ / "GFX" / "tail.vkp", bytes);
        TzelMatLib fromFile;
        testing::internal::CaptureStderr();
        PackLoadFromFile(fromFile, "GFX\\tail.vkp");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(fromFile.BitmapCount(), c.Bitmaps);
        EXPECT_EQ(fromFile.TgaCount(), c.Tgas);
    }
}

TEST_F(PackFileTest, MissingFileRaisesAndLeavesThePackEmptyWithTheNewName)
{
    TzelMatLib pack;
    PackAddTgaEntry(pack);
    EXPECT_THROW(PackLoadFromFile(pack, "GFX\\nothing.vkp"), FileOpenError);
    EXPECT_EQ(pack.FileName, "GFX\\nothing.vkp");
    EXPECT_EQ(pack.TgaCount(), 0);
    EXPECT_TRUE(pack.TgaPictures.empty());
}
