/*
 * Checks the bitmap and TGA decoders against small hand-built files. Helpers assemble headers and
 * byte runs, and DecodeExactly runs a decoder and checks that it stops at the end of the embedded
 * picture. Pixels turns the decoded RGBA bytes into one 32-bit value per pixel, so expected
 * colours compare as whole numbers. Valid files must give the same pixels in every supported
 * depth, header form and row order, and damaged or contradictory files must raise ReadError. TGA
 * files come either from VkpEncodeTga or from raw header bytes.
 */
#include "game/engine/texture.h"
#include "tools/formats/vkp.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Colours as Pixels packs them, with red in the top eight bits and alpha in the lowest, so each of
// these has alpha 0xFF.
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;

// Packs each run of four RGBA bytes into one value, red highest; the i + 3 bound drops a trailing
// run shorter than four bytes.
std::vector<uint32_t> Pixels(const TImage& image)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 3 < image.Rgba.size(); i += 4)
        out.push_back(uint32_t(image.Rgba[i]) << 24 | uint32_t(image.Rgba[i + 1]) << 16 |
                      uint32_t(image.Rgba[i + 2]) << 8 | image.Rgba[i + 3]);
    return out;
}

// Inverse of Pixels: splits each value into four bytes, highest first; the number of values is not
// checked against w * h.
TImage Picture(int32_t w, int32_t h, const std::vector<uint32_t>& rgba)
{
    TImage image{w, h, {}};
    for (const uint32_t p : rgba)
        for (int shift = 24; shift >= 0; shift -= 8)
            image.Rgba.push_back(uint8_t(p >> shift));
    return image;
}

// Keeps only the low byte of each int, so byte tables can be written as plain literals.
std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (const int v : values)
        out.push_back(uint8_t(v));
    return out;
}

// Writes each value as a 32-bit field, for bitmap masks and 32-bit pixel rows.
std::vector<uint8_t> Le32(std::initializer_list<uint32_t> values)
{
    Stream s;
    for (const uint32_t v : values)
        s.WriteUInt32(v);
    return s.TakeBytes();
}

std::vector<uint8_t> Repeat(size_t count, std::vector<uint8_t> one)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), one.begin(), one.end());
    return out;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Info-header fields the cases vary; the defaults give a 40-byte header for an uncompressed 2 x 2,
// 24-bit picture, and ColorsUsed 0 leaves the table size to the bit depth.
struct BmpHeader {
    uint32_t HeaderSize = 40;
    int32_t Width = 2, Height = 2;
    uint16_t Bits = 24;
    uint32_t Compression = 0;
    uint32_t ImageSize = 0;
    uint32_t ColorsUsed = 0;
};

// A bitmap file: file header with a wrong size and offset (the decoder must not use them), the info
// header, then the rest as given (header extension, masks, colour table, rows).
std::vector<uint8_t> Bmp(const BmpHeader& h, const std::vector<uint8_t>& rest)
{
    Stream s;
    s.WriteByte('B');
    s.WriteByte('M');
    s.WriteUInt32(0xDEAD);
    s.WriteUInt32(0);
    s.WriteUInt32(0xBEEF);
    s.WriteUInt32(h.HeaderSize);
    // The 12-byte core header is 4 + 2 + 2 + 2 + 2 bytes with 16-bit width and height; the other
    // form is 4 + 4 + 4 + 2 + 2 + 6 * 4 = 40 bytes, so a larger header size must bring its extra
    // bytes in rest.
    if (h.HeaderSize == 12) {
        s.WriteUInt16(uint16_t(h.Width));
        s.WriteUInt16(uint16_t(h.Height));
        s.WriteUInt16(1);
        s.WriteUInt16(h.Bits);
    } else {
        s.WriteInt32(h.Width);
        s.WriteInt32(h.Height);
        s.WriteUInt16(1);
        s.WriteUInt16(h.Bits);
        s.WriteUInt32(h.Compression);
        s.WriteUInt32(h.ImageSize);
        s.WriteUInt32(0);
        s.WriteUInt32(0);
        s.WriteUInt32(h.ColorsUsed);
        s.WriteUInt32(0);
    }
    s.WriteBytes(rest.data(), rest.size());
    return s.TakeBytes();
}

// Decodes the picture followed by a marker and checks that the decoder stopped right before it.
TImage DecodeExactly(TImage (*decode)(Stream&), std::vector<uint8_t> file)
{
    // A decoder that reads past the picture eats into the marker, and one that stops early leaves
    // more than four bytes, so both show up in the check below.
    const std::vector<uint8_t> marker = Bytes({'T', 'A', 'I', 'L'});
    file.insert(file.end(), marker.begin(), marker.end());
    Stream in(std::move(file));
    TImage image = decode(in);
    EXPECT_EQ(in.Remaining(), 4u) << "the decoder must consume exactly the embedded picture";
    return image;
}

// Four table entries of four bytes each, shared by the palette cases.
const std::vector<uint8_t> kPalette4 = Bytes({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0});

} // namespace

// Every case stores the same 2 x 2 picture: red, green over blue, white.
TEST(BitmapDecode, DepthsHeadersAndRowOrders)
{
    // Expected order is top row first, left to right, whatever row order the file uses.
    const std::vector<uint32_t> expected = {kRed, kGreen, kBlue, kWhite};
    struct Case {
        const char* Name;
        BmpHeader Header;
        std::vector<uint8_t> Rest;
    } cases[] = {
        {"24 bits bottom-up", {}, Bytes({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0})},
        {"24 bits top-down", {40, 2, -2, 24}, Bytes({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0})},
        {"image size beyond the rows", {40, 2, 2, 24, 0, 20},
         Bytes({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 9, 9, 9, 9})},
        {"8 bits, full table", {40, 2, 2, 8},
         Join({kPalette4, Repeat(252, Bytes({7, 7, 7, 0})), Bytes({2, 3, 0, 0, 0, 1, 0, 0})})},
        {"8 bits, colours used", {40, 2, 2, 8, 0, 0, 4}, Join({kPalette4, Bytes({2, 3, 0, 0, 0, 1, 0, 0})})},
        {"4 bits", {40, 2, 2, 4, 0, 0, 4}, Join({kPalette4, Bytes({0x23, 0, 0, 0, 0x01, 0, 0, 0})})},
        {"16 bits 5-5-5", {40, 2, 2, 16}, Bytes({0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03})},
        {"16 bits bit fields 5-6-5", {40, 2, 2, 16, 3},
         Join({Le32({0xF800, 0x07E0, 0x001F}), Bytes({0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07})})},
        {"32 bits bit fields", {40, 2, 2, 32, 3},
         Le32({0xFF0000, 0xFF00, 0xFF, 0xFF, 0xFFFFFF, 0xFF0000, 0xFF00})},
        {"32 bits, no alpha written", {40, 2, 2, 32},
         Bytes({255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0})},
        {"108-byte header with its own masks", {108, 2, 2, 32, 3},
         Join({Le32({0xFF0000, 0xFF00, 0xFF, 0}), Repeat(52, Bytes({0})),
               Le32({0xFF, 0xFFFFFF, 0xFF0000, 0xFF00})})},
        {"core header, 3-byte table", {12, 2, 2, 8},
         Join({Bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}), Repeat(252, Bytes({7, 7, 7})),
               Bytes({2, 3, 0, 0, 0, 1, 0, 0})})},
    };
    // Rows are padded to four bytes: two 24-bit pixels take 6 bytes, padded to 8, so two rows make
    // 16; image size 20 leaves four more bytes that must be skipped. With ColorsUsed 0 an 8-bit
    // table has 256 entries, kPalette4 plus 252 fillers, and core-header entries are three bytes
    // each. The 108-byte case adds four masks and 52 zero bytes to the 40 written by Bmp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TImage image = DecodeExactly(BitmapDecode, Bmp(c.Header, c.Rest));
        EXPECT_EQ(image.Width, 2);
        EXPECT_EQ(image.Height, 2);
        EXPECT_EQ(Pixels(image), expected);
    }
}

TEST(BitmapDecode, OneBitPixelsAndIndexesPastTheTable)
{
    // 1 bit: 10 pixels in one row, high bit first; the colour table holds only entry 0 and 1.
    const TImage one = DecodeExactly(BitmapDecode, Bmp({40, 10, 1, 1}, Join({Bytes({0, 0, 255, 0, 0, 255, 0, 0}),
                                                                             Bytes({0b10110000, 0b01000000, 0, 0})})));
    // Ten 1-bit pixels fill two bytes, padded to four, and a set bit picks table entry 1.
    const uint32_t r = kRed, g = kGreen;
    EXPECT_EQ(Pixels(one), (std::vector<uint32_t>{g, r, g, g, r, r, r, r, r, g}));

    // 8 bits with a table of 2: index 5 has no colour and comes out black.
    const TImage past = DecodeExactly(BitmapDecode, Bmp({40, 2, 1, 8, 0, 0, 2}, Join({Bytes({0, 0, 255, 0, 0, 255, 0, 0}), Bytes({1, 5, 0, 0})})));
    // ColorsUsed 2 makes a two-entry table, so index 5 falls past it and comes out black with full
    // alpha.
    EXPECT_EQ(Pixels(past), (std::vector<uint32_t>{kGreen, 0x000000FF}));

    // A 32-bit picture that does store alpha keeps it.
    const TImage alpha = DecodeExactly(BitmapDecode, Bmp({40, 1, 1, 32}, Bytes({1, 2, 3, 128})));
    // Bytes 1, 2, 3, 128 come out as red 3, green 2, blue 1, alpha 128, so blue is stored first;
    // the case above whose fourth bytes are all zero comes out with alpha 0xFF instead.
    EXPECT_EQ(Pixels(alpha), (std::vector<uint32_t>{0x03020180}));
}

TEST(BitmapDecode, RefusesWhatItCannotDecodeOrWhatLies)
{
    // Two 24-bit rows of 8 bytes each, a valid body that most cases pair with a header that makes
    // the file wrong.
    const std::vector<uint8_t> rows24 = Bytes({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
    std::vector<uint8_t> noBM = Bmp({}, rows24);
    noBM[0] = 'X';
    struct Case {
        const char* Name;
        std::vector<uint8_t> File;
    } cases[] = {
        {"no BM", noBM},
        {"run-length compression", Bmp({40, 2, 2, 8, 1, 0, 4}, Join({kPalette4, rows24}))},
        {"2 bits", Bmp({40, 2, 2, 2}, rows24)},
        {"bit fields at 24 bits", Bmp({40, 2, 2, 24, 3}, Join({Le32({1, 2, 3}), rows24}))},
        {"unknown header size", Bmp({20, 2, 2, 24}, rows24)},
        {"image size below the rows", Bmp({40, 2, 2, 24, 0, 8}, rows24)},
        {"rows cut short", Bmp({}, Bytes({255, 0, 0, 255, 255}))},
        {"huge picture, no rows", Bmp({40, 0x7FFFFFFF, 0x7FFFFFFF, 32}, {})},
        {"top-down height of the lowest value", Bmp({40, 4, int32_t(0x80000000), 24}, rows24)},
        {"colour table larger than the file", Bmp({40, 2, 2, 8, 0, 0, 0xFFFFFFF0u}, kPalette4)},
        {"header only", Bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0})},
    };
    // Sizes in the huge and colour-table cases reach far past the bytes present, and a top-down
    // height of INT32_MIN has no positive 32-bit value when negated; each file must end in
    // ReadError.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Stream in(c.File);
        EXPECT_THROW(BitmapDecode(in), ReadError);
    }
}

TEST(TgaDecode, StoredAndRunLengthInBothRowOrders)
{
    // 0x11223344 differs in every channel, so a swapped channel or a lost alpha shows; the loops
    // below run all eight mixes of packing, row order and depth.
    const TImage picture = Picture(3, 2, {kRed, kRed, kGreen, 0x11223344, kBlue, kWhite});
    for (const bool runLength : {false, true})
        for (const bool topDown : {false, true})
            for (const int bits : {24, 32}) {
                SCOPED_TRACE(testing::Message() << "runLength " << runLength << " topDown " << topDown << " bits " << bits);
                const TImage image = DecodeExactly(TgaDecode, VkpEncodeTga(picture, bits, runLength, topDown, "id text"));
                std::vector<uint32_t> expected = Pixels(picture);
                // A 24-bit file stores no alpha, and the decoder gives 0xFF, the low byte of each
                // packed value.
                if (bits == 24)
                    for (auto& p : expected)
                        p |= 0xFF;
                EXPECT_EQ(image.Width, 3);
                EXPECT_EQ(image.Height, 2);
                EXPECT_EQ(Pixels(image), expected);
            }
}

TEST(TgaDecode, RunLengthPacketsCrossRowsAndTypeZeroIsEmpty)
{
    // One run packet of 4 pixels spans both rows of a 2 x 2 picture.
    const std::vector<uint8_t> header = Bytes({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20});
    // 0x83 is one run of 3 + 1 = 4 pixels, so a single stored colour must fill both rows.
    const TImage run = DecodeExactly(TgaDecode, Join({header, Bytes({0x83, 255, 0, 0})}));
    EXPECT_EQ(Pixels(run), (std::vector<uint32_t>(4, kBlue)));

    // Type 0 carries no pixels, yet the three image-ID bytes must still be consumed, as
    // DecodeExactly checks.
    const TImage empty = DecodeExactly(TgaDecode, Bytes({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(empty.Width, 0);
    EXPECT_TRUE(empty.Rgba.empty());
}

TEST(TgaDecode, RefusesWhatItCannotDecodeOrWhatLies)
{
    // An 18-byte header with no image ID and bottom-up rows; width and height are stored low byte
    // first.
    auto header = [](int colorMap, int type, int w, int h, int bits) {
        return Bytes({0, colorMap, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, w & 255, w >> 8, h & 255, h >> 8, bits, 0});
    };
    struct Case {
        const char* Name;
        std::vector<uint8_t> File;
    } cases[] = {
        {"colour map", Join({header(1, 2, 1, 1, 24), Bytes({1, 2, 3})})},
        {"colour-mapped type", Join({header(0, 1, 1, 1, 8), Bytes({1})})},
        {"grey type", Join({header(0, 3, 1, 1, 8), Bytes({1})})},
        {"16 bits", Join({header(0, 2, 1, 1, 16), Bytes({1, 2})})},
        {"run packet past the picture", Join({header(0, 10, 2, 1, 24), Bytes({0x82, 1, 2, 3})})},
        {"raw packet past the picture", Join({header(0, 10, 1, 1, 24), Bytes({0x01, 1, 2, 3, 4, 5, 6})})},
        {"run-length data cut short", Join({header(0, 10, 4, 1, 24), Bytes({0x03, 1, 2, 3})})},
        {"huge run-length picture, little data", Join({header(0, 10, 65535, 65535, 32), Bytes({0xFF, 1, 2, 3, 4})})},
        {"stored pixels cut short", Join({header(0, 2, 2, 2, 32), Bytes({1, 2, 3, 4})})},
        {"image ID past the end", Bytes({200, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1})},
        {"header cut short", Bytes({0, 0, 2, 0, 0})},
    };
    // The packets ask for more pixels than the picture has: 0x82 is 3 pixels for a 2-pixel
    // picture, 0x01 is 2 raw pixels for 1, and the huge picture gets a single 128-pixel run. An
    // image ID length of 200 with one byte behind it is refused as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Stream in(c.File);
        EXPECT_THROW(TgaDecode(in), ReadError);
    }
}
