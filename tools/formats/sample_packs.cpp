// The interface pack, the person pack and the font widths of the sample game.
#include "tools/formats/font.h"
#include "tools/formats/sample.h"
#include "tools/formats/vkp.h"

#include <filesystem>
#include <fstream>

namespace {

// One pixel's four channels in the same R, G, B, A order that SampleImage and SamplePut write into
// the image's byte buffer.
struct TRgba {
    uint8_t R, G, B, A;
};

// Builds a w by h image with every pixel set to the fill colour, four bytes per pixel; an 8 by 8
// image takes 256 bytes.
TImage SampleImage(int32_t w, int32_t h, TRgba fill)
{
    TImage image;
    image.Width = w;
    image.Height = h;
    image.Rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < image.Rgba.size(); i += 4) {
        image.Rgba[i] = fill.R;
        image.Rgba[i + 1] = fill.G;
        image.Rgba[i + 2] = fill.B;
        image.Rgba[i + 3] = fill.A;
    }
    return image;
}

// Pixels are stored row by row, so (x, y) starts at byte (y * Width + x) * 4; for example, (2, 1)
// in a 64-wide image starts at byte 264. Points outside the image are dropped, so shapes may run
// past an edge.
void SamplePut(TImage& image, int32_t x, int32_t y, TRgba c)
{
    if (x < 0 || y < 0 || x >= image.Width || y >= image.Height)
        return;
    uint8_t* px = image.Rgba.data() + (size_t(y) * size_t(image.Width) + size_t(x)) * 4;
    px[0] = c.R;
    px[1] = c.G;
    px[2] = c.B;
    px[3] = c.A;
}

// An arrow with its tip in the top-left corner, on a transparent background.
TImage SampleCursor()
{
    TImage image = SampleImage(64, 64, {0, 0, 0, 0});
    // Row y is filled from x = 0 to y/2 + y/4, widening the arrow downward; the last row, 39,
    // reaches x = 28. The left edge, the slanted edge and row 39 are black, and the inside is
    // white.
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x <= y / 2 + y / 4; ++x)
            SamplePut(image, x, y, x == 0 || x == y / 2 + y / 4 || y == 39 ? TRgba{0, 0, 0, 255} : TRgba{255, 255, 255, 255});
    return image;
}

// Two footprints that move a little with each frame, on a transparent background.
TImage SampleFeet(int frame)
{
    TImage image = SampleImage(32, 32, {0, 0, 0, 0});
    // The lift cycles 0 to 3 with the frame. The left foot rises by the lift while the right one
    // sits lift - 3 rows lower, so at frame 0 the left foot covers rows 6 to 25 and the right
    // covers rows 3 to 22.
    const int32_t lift = frame % 4;
    for (int32_t y = 6; y < 26; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            SamplePut(image, 8 + x, y - lift, {250, 230, 120, 255});
            SamplePut(image, 18 + x, y + lift - 3, {250, 230, 120, 255});
        }
    return image;
}

TImage SamplePanel()
{
    TImage image = SampleImage(256, 32, {0, 0, 0, 0});
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 256; ++x)
            SamplePut(image, x, y, {20, 20, 40, uint8_t(y < 4 ? y * 40 : 160)});
    return image;
}

TImage SamplePerson(TRgba shirt, int32_t step)
{
    TImage image = SampleImage(64, 128, {0, 0, 0, 0});
    for (int32_t y = 4; y < 24; ++y)
        for (int32_t x = 22; x < 42; ++x)
            SamplePut(image, x, y, {230, 190, 160, 255});
    for (int32_t y = 24; y < 80; ++y)
        for (int32_t x = 18; x < 46; ++x)
            SamplePut(image, x, y, shirt);
    // The step moves the legs apart or together: at -4 they cover x 18 to 25 and 38 to 45, and at
    // 4 they cover 26 to 33 and 30 to 37.
    for (int32_t y = 80; y < 124; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            SamplePut(image, 22 + x + step, y, {40, 40, 90, 255});
            SamplePut(image, 34 + x - step, y, {40, 40, 90, 255});
        }
    return image;
}

TVkpEntry SampleBitmap(std::string_view name, const TImage& image)
{
    // The bitmap is encoded at 24 bits, so it has no alpha channel.
    return {VkpEncodeBmp(image, 24), VkpDefaultSettings(name)};
}

// A picture with its own alpha: TGA, drawn with transparency.
TVkpEntry SampleTga(std::string_view name, const TImage& image, bool runLength)
{
    TVkpEntry e{VkpEncodeTga(image, 32, runLength), VkpDefaultSettings(name)};
    e.Settings.Blending = 2;
    return e;
}

} // namespace

void WriteSamplePacks(const std::string& folder)
{
    const std::filesystem::path root(folder);
    // The texture and the width file below come from this one sheet.
    const TFontSheet font = FontMakeSheet(512);

    TVkpFile system;
    system.PackName = "system";
    system.Bitmaps.push_back(SampleBitmap("absblack", SampleImage(8, 8, {0, 0, 0, 255})));
    // The fades and the page's cover darken through this material's alpha: drawn opaque, it would
    // black out the opaque backdrop at once while the blended objects, drawn after it, stay lit.
    system.Bitmaps.back().Settings.Blending = 2;
    system.Tgas.push_back(SampleTga("cursor01", SampleCursor(), true));
    for (int frame = 0; frame < 8; ++frame) {
        // The frame number is appended as one digit, giving p_feet_0000 through p_feet_0007.
        TVkpEntry feet = SampleTga("p_feet_000" + std::to_string(frame), SampleFeet(frame), true);
        feet.Settings.FrameTime = 50;
        system.Tgas.push_back(std::move(feet));
    }
    system.Tgas.push_back(SampleTga("subpanel", SamplePanel(), true));
    SampleAddFramePictures(system);
    TVkpEntry fnt = SampleTga("fnt1", font.Texture, true);
    fnt.Settings.MinNearest = true;
    system.Tgas.push_back(std::move(fnt));
    SampleAddInventoryPictures(system);
    // All picture groups go into the system pack before it is written once below.
    SampleAddOverlayPictures(system);
    SampleWriteFile(root / "system.vkp", VkpWrite(system));
    SampleWriteFile(root / "fnt1.dat", FontWidthFile(font));

    // The player's stand picture and a four-frame walk chain.
    TVkpFile person;
    person.PackName = "person";
    person.Tgas.push_back(SampleTga("p_stand_0000", SamplePerson({180, 40, 40, 255}, 0), false));
    for (int frame = 0; frame < 4; ++frame) {
        TVkpEntry walk = SampleTga("p_walk_000" + std::to_string(frame),
                                   SamplePerson({180, 40, 40, 255}, frame % 2 ? 4 : -4), true);
        walk.Settings.FrameTime = 120;
        // Each frame names the next, and frame 3 wraps back to p_walk_0000, closing the loop.
        walk.Settings.NextMaterial = "p_walk_000" + std::to_string((frame + 1) % 4);
        person.Tgas.push_back(std::move(walk));
    }
    SampleWriteFile(root / "GFX" / "person.vkp", VkpWrite(person));
}

void SampleWriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    // Creates any missing folders such as GFX or save first; the stream then replaces an existing
    // file.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
