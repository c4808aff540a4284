/*
 * Writes graphics packs in which each entry is an embedded picture plus a settings tail, with BMP
 * and TGA entries in separate blocks, followed by filter flags for each entry. VkpEncodeBmp and
 * VkpEncodeTga turn a TImage's RGBA rows into such pictures, and VkpDefaultSettings gives a
 * starting tail. VkpWrite lays out the signature, the pack name and the blocks, and stops early as
 * the TVkpFile flags say.
 */
#include "tools/formats/vkp.h"

namespace {

void BmpWriteFileHeader(Stream& out, uint32_t fileSize, uint32_t pixelOffset)
{
    out.WriteByte('B');
    out.WriteByte('M');
    out.WriteUInt32(fileSize);
    out.WriteUInt32(0);
    out.WriteUInt32(pixelOffset);
}

void VkpWriteEntries(Stream& out, const std::vector<TVkpEntry>& entries)
{
    for (const auto& e : entries) {
        // Each entry is a zero uint32, the picture's byte length, the picture itself and then the
        // settings tail.
        out.WriteUInt32(0);
        out.WriteUInt32(uint32_t(e.Picture.size()));
        out.WriteBytes(e.Picture.data(), e.Picture.size());
        VkpWriteEntryTail(out, e.Settings);
    }
}

void VkpWriteFilters(Stream& out, const std::vector<TVkpEntry>& entries)
{
    for (const auto& e : entries) {
        out.WriteBool(e.Settings.MinNearest);
        out.WriteBool(e.Settings.MagNearest);
    }
}

} // namespace

std::vector<uint8_t> VkpEncodeBmp(const TImage& image, int bits, bool topDown)
{
    const int bytes = bits / 8;
    // Rows are padded to a multiple of 4 bytes. A 3-pixel 24-bit row holds 9 bytes of pixels and 3
    // bytes of padding, 12 in all.
    const uint32_t rowBytes = (uint32_t(image.Width) * uint32_t(bits) + 31) / 32 * 4;
    const uint32_t imageSize = rowBytes * uint32_t(image.Height);
    Stream out;
    // The pixels start right after the 14-byte file header and the 40-byte info header; no palette
    // is written.
    BmpWriteFileHeader(out, 14 + 40 + imageSize, 14 + 40);
    out.WriteUInt32(40);
    out.WriteInt32(image.Width);
    // A negative height marks rows stored top-down.
    out.WriteInt32(topDown ? -image.Height : image.Height);
    out.WriteUInt16(1);
    out.WriteUInt16(uint16_t(bits));
    out.WriteUInt32(0);
    out.WriteUInt32(imageSize);
    out.WriteInt32(2835);
    out.WriteInt32(2835);
    out.WriteUInt32(0);
    out.WriteUInt32(0);
    for (int32_t r = 0; r < image.Height; ++r) {
        const int32_t y = topDown ? r : image.Height - 1 - r;
        const uint8_t* px = image.Rgba.data() + size_t(y) * size_t(image.Width) * 4;
        for (int32_t x = 0; x < image.Width; ++x, px += 4) {
            // The RGBA source bytes are written in B, G, R order, with alpha only at 32 bits.
            out.WriteByte(px[2]);
            out.WriteByte(px[1]);
            out.WriteByte(px[0]);
            if (bytes == 4)
                out.WriteByte(px[3]);
        }
        for (uint32_t pad = uint32_t(image.Width * bytes); pad < rowBytes; ++pad)
            out.WriteByte(0);
    }
    return out.TakeBytes();
}

std::vector<uint8_t> VkpEncodeTga(const TImage& image, int bits, bool runLength, bool topDown,
                               const std::string& imageId)
{
    const int bytes = bits / 8;
    Stream out;
    out.WriteByte(uint8_t(imageId.size()));
    out.WriteByte(0);
    out.WriteByte(runLength ? 10 : 2);
    // Nine zero bytes fill the colour-map specification and the x and y origin.
    for (int i = 0; i < 9; ++i)
        out.WriteByte(0);
    out.WriteUInt16(uint16_t(image.Width));
    out.WriteUInt16(uint16_t(image.Height));
    out.WriteByte(uint8_t(bits));
    // The descriptor's low bits give 8 alpha bits at 32 bits per pixel, and 0x20 marks rows stored
    // top-down.
    out.WriteByte(uint8_t((bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0)));
    out.WriteBytes(imageId.data(), imageId.size());

    std::vector<uint32_t> pixels; // stored order, BGRA packed
    for (int32_t r = 0; r < image.Height; ++r) {
        const int32_t y = topDown ? r : image.Height - 1 - r;
        const uint8_t* px = image.Rgba.data() + size_t(y) * size_t(image.Width) * 4;
        for (int32_t x = 0; x < image.Width; ++x, px += 4)
            pixels.push_back(uint32_t(px[2]) | uint32_t(px[1]) << 8 | uint32_t(px[0]) << 16 |
                             (bytes == 4 ? uint32_t(px[3]) << 24 : 0));
    }
    auto writePixel = [&](uint32_t p) {
        for (int i = 0; i < bytes; ++i)
            out.WriteByte(uint8_t(p >> (8 * i)));
    };
    if (!runLength) {
        for (const uint32_t p : pixels)
            writePixel(p);
        return out.TakeBytes();
    }
    // Runs of equal pixels become run packets, everything else raw packets; packets may cross rows.
    size_t i = 0;
    while (i < pixels.size()) {
        size_t run = 1;
        // A run packet holds up to 128 equal pixels, and its header is 0x80 plus the count minus
        // one.
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i])
            ++run;
        if (run >= 2) {
            out.WriteByte(uint8_t(0x80 | (run - 1)));
            writePixel(pixels[i]);
            i += run;
            continue;
        }
        size_t raw = 1;
        // A raw packet stops just before two equal neighbours so that they can start a run. For A
        // A A B C C the output is 0x82 A, then 0x00 B, then 0x81 C.
        while (i + raw < pixels.size() && raw < 128 &&
               !(i + raw + 1 < pixels.size() && pixels[i + raw] == pixels[i + raw + 1]))
            ++raw;
        out.WriteByte(uint8_t(raw - 1));
        for (size_t k = 0; k < raw; ++k)
            writePixel(pixels[i + k]);
        i += raw;
    }
    return out.TakeBytes();
}

TzelPackEntry VkpDefaultSettings(std::string_view name)
{
    TzelPackEntry e;
    e.Name = name;
    e.ScaleX = e.ScaleY = 1000;
    e.DiffuseR = e.DiffuseG = e.DiffuseB = e.DiffuseA = 1000;
    e.TextureMode = 2;
    e.ImageAlpha = 1;
    e.Blending = 1;
    return e;
}

void VkpWriteEntryTail(Stream& out, const TzelPackEntry& entry)
{
    out.WriteString(entry.Name);
    out.WriteInt32(entry.FrameTime);
    out.WriteString(entry.NextMaterial);
    out.WriteString(entry.Texture2Name);
    out.WriteInt32(entry.ScaleX);
    out.WriteInt32(entry.ScaleY);
    out.WriteInt32(entry.OffsetX);
    out.WriteInt32(entry.OffsetY);
    out.WriteInt32(entry.DiffuseR);
    out.WriteInt32(entry.DiffuseG);
    out.WriteInt32(entry.DiffuseB);
    out.WriteInt32(entry.DiffuseA);
    out.WriteUInt16(entry.TextureMode);
    out.WriteUInt16(entry.ImageAlpha);
    out.WriteUInt16(entry.Blending);
}

std::vector<uint8_t> VkpWrite(const TVkpFile& file)
{
    Stream out;
    const uint8_t signature[10] = {9, 'd', 'o', 'r', 'v', 'v', 'k', 'p', '0', '0'};
    out.WriteBytes(signature, sizeof signature);
    out.WriteUInt32(2);
    out.WriteString<20>(file.PackName);
    out.WriteInt32(int32_t(file.Bitmaps.size()));
    VkpWriteEntries(out, file.Bitmaps);
    // Without the TGA count the pack ends after the bitmap block, with no TGA block and no filter
    // flags.
    if (!file.WriteTgaCount)
        return out.TakeBytes();
    out.WriteInt32(int32_t(file.Tgas.size()));
    VkpWriteEntries(out, file.Tgas);
    if (file.WriteBitmapFilters)
        VkpWriteFilters(out, file.Bitmaps);
    // TGA filter flags are written only after the bitmap filter flags, so WriteTgaFilters alone
    // has no effect.
    if (file.WriteBitmapFilters && file.WriteTgaFilters)
        VkpWriteFilters(out, file.Tgas);
    return out.TakeBytes();
}
