// The sample game's menu pack "GFX\menu.vkp": the menu background with the main page's labels, the
// five highlighted main buttons, the load, save and authors pages, the back button, the fade and
// font materials and the slot pictures of the save picture numbers the sample scenes use; and the
// new-game scene "SCENE\mov04.zel", a short black opening that leads into the start scene.
#include "font.h"
#include "sample.h"
#include "scene.h"
#include "vkp.h"

#include "game/platform/files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

namespace {

using TRgb = std::array<uint8_t, 3>;

constexpr int32_t kPageSize = 1024; // the page pictures are drawn at (512, 512), 1024 wide
constexpr float kLabelScale = 0.75f;

struct TMenuCanvas {
    TImage Image;

    TMenuCanvas(int32_t width, int32_t height, TRgb fill, uint8_t alpha = 255)
    {
        Image.Width = width;
        Image.Height = height;
        Image.Rgba.reserve(size_t(width) * size_t(height) * 4);
        for (int32_t i = 0; i < width * height; ++i)
            Image.Rgba.insert(Image.Rgba.end(), {fill[0], fill[1], fill[2], alpha});
    }
    TMenuCanvas& Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, TRgb c, uint8_t alpha = 255)
    {
        for (int32_t y = std::max(y0, 0); y < std::min(y1, Image.Height); ++y)
            for (int32_t x = std::max(x0, 0); x < std::min(x1, Image.Width); ++x) {
                uint8_t* px = &Image.Rgba[(size_t(y) * size_t(Image.Width) + size_t(x)) * 4];
                px[0] = c[0];
                px[1] = c[1];
                px[2] = c[2];
                px[3] = alpha;
            }
        return *this;
    }
    // A rectangle's outline, width pixels thick.
    TMenuCanvas& Frame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, TRgb c)
    {
        Rect(x0, y0, x1, y0 + width, c);
        Rect(x0, y1 - width, x1, y1, c);
        Rect(x0, y0, x0 + width, y1, c);
        return Rect(x1 - width, y0, x1, y1, c);
    }
    TMenuCanvas& Text(const TFontSheet& font, std::string_view utf8, float x, float y, float scale, TRgb c)
    {
        FontDrawText(font, Image, Utf8ToCp1251(utf8), x, y, scale, c);
        return *this;
    }
};

// The main page's buttons: label, picture centre and hit rectangle on the screen.
struct TMainButton {
    const char* Material;
    const char* Label;
    int32_t X, Y;
    int32_t HitLeft, HitTop, HitWidth, HitHeight;
};
constexpr TMainButton kMainButtons[] = {
    {"m_but_01", "New game", 382, 127, 301, 106, 166, 31},
    {"m_but_03", "Save", 380, 160, 320, 149, 136, 30},
    {"m_but_02", "Load", 384, 203, 321, 185, 140, 29},
    {"m_but_04", "Authors", 394, 252, 348, 227, 95, 29},
    {"m_but_05", "Quit", 406, 292, 361, 277, 78, 24},
};

constexpr TRgb kPageColour{28, 32, 48};
constexpr TRgb kDimText{150, 150, 170};
constexpr TRgb kBright{255, 230, 140};
constexpr TRgb kPlate{90, 70, 30};

// The sample draws every menu picture blended, even where it is opaque: the scene graph draws
// opaque materials before blended ones, so an opaque page would lie beneath a subtitle left on
// screen. The title world keeps the usual art's opaque pictures.
enum class TMenuLook { Blended, Opaque };

TVkpEntry Picture(std::string_view name, const TMenuCanvas& canvas, TMenuLook look)
{
    TVkpEntry entry{VkpEncodeTga(canvas.Image, 32, true), VkpDefaultSettings(name)};
    if (look == TMenuLook::Blended)
        entry.Settings.Blending = 2;
    return entry;
}

// The page background: a title over the screen's 800 x 600 and a frame around it.
TMenuCanvas PageBackground(const TFontSheet& font, std::string_view title)
{
    TMenuCanvas page(kPageSize, kPageSize, kPageColour);
    page.Frame(20, 20, 780, 580, 3, {90, 90, 120});
    return page.Text(font, title, 400, 60, 1.25f, kBright);
}

TMenuCanvas MainBackground(const TFontSheet& font)
{
    TMenuCanvas page = PageBackground(font, "Menu");
    for (const TMainButton& b : kMainButtons)
        page.Text(font, b.Label, float(b.HitLeft) + float(b.HitWidth) / 2, float(b.HitTop) + float(b.HitHeight) / 2,
                  kLabelScale, kDimText);
    return page;
}

// A main button as it shows under the mouse: a plate behind its label, drawn where the hit
// rectangle lies within the 256 x 128 picture.
TMenuCanvas MainButton(const TFontSheet& font, const TMainButton& b)
{
    TMenuCanvas button(256, 128, {0, 0, 0}, 0);
    const int32_t left = b.HitLeft - (b.X - 128);
    const int32_t top = b.HitTop - (b.Y - 64);
    button.Rect(left, top, left + b.HitWidth, top + b.HitHeight, kPlate, 200)
        .Frame(left, top, left + b.HitWidth, top + b.HitHeight, 2, kBright);
    return button.Text(font, b.Label, float(left) + float(b.HitWidth) / 2, float(top) + float(b.HitHeight) / 2,
                       kLabelScale, kBright);
}

TMenuCanvas BackButton(const TFontSheet& font, bool hover)
{
    TMenuCanvas button(128, 128, {0, 0, 0}, 0);
    const TRgb edge = hover ? kBright : TRgb{120, 120, 150};
    button.Rect(14, 34, 114, 94, hover ? kPlate : TRgb{45, 45, 65}, 230).Frame(14, 34, 114, 94, 3, edge);
    return button.Text(font, "< Back", 64, 64, 0.75f, hover ? kBright : kDimText);
}

// A slot picture: empty (number 0) a plain frame, else a small view of the location saved there.
TMenuCanvas SlotPicture(const TFontSheet& font, int32_t number, bool hover)
{
    TMenuCanvas slot(64, 64, {40, 40, 55});
    if (number == 1) {
        slot.Rect(4, 4, 60, 44, {90, 110, 80}).Rect(4, 44, 60, 60, {70, 60, 50});
    } else if (number == 2) {
        slot.Rect(4, 4, 60, 30, {90, 110, 80}).Rect(4, 30, 60, 60, {110, 100, 70}).Rect(26, 42, 40, 54, {50, 90, 160});
        slot.Rect(44, 20, 50, 34, {250, 200, 60});
    }
    if (number > 0)
        slot.Text(font, std::to_string(number), 52, 52, 0.5f, {255, 255, 255});
    return slot.Frame(0, 0, 64, 64, hover ? 4 : 2, hover ? kBright : TRgb{100, 100, 130});
}

// The menu's copy of the font, drawn bolder: each glyph's strokes grow by a texel on every side
// (within its own cell), so that the slot dates, which the menu writes at a height of 12 pixels,
// keep strokes of about a pixel instead of breaking up.
TImage BoldFont(const TImage& sheet)
{
    TImage bold = sheet;
    const int32_t cell = sheet.Width / 16;
    const auto alpha = [&](int32_t x, int32_t y) { return sheet.Rgba[(size_t(y) * size_t(sheet.Width) + size_t(x)) * 4 + 3]; };
    for (int32_t y = 0; y < sheet.Height; ++y)
        for (int32_t x = 0; x < sheet.Width; ++x) {
            uint8_t a = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = x + dx;
                    const int32_t ny = y + dy;
                    if (nx / cell == x / cell && ny / cell == y / cell && nx >= 0 && ny >= 0 && nx < sheet.Width && ny < sheet.Height)
                        a = std::max(a, alpha(nx, ny));
                }
            uint8_t* px = &bold.Rgba[(size_t(y) * size_t(sheet.Width) + size_t(x)) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = a;
        }
    return bold;
}

std::string SlotName(int32_t number) { return std::string("sav") + (number < 10 ? "0" : "") + std::to_string(number); }

TVkpFile MenuPack(TMenuLook look)
{
    const TFontSheet font = FontMakeSheet(512);
    TVkpFile pack;
    pack.PackName = "menu";
    TMenuCanvas black(8, 8, {0, 0, 0});
    pack.Bitmaps.push_back({VkpEncodeBmp(black.Image, 24), VkpDefaultSettings("absblack")});
    pack.Tgas.push_back(Picture("m_bgr", MainBackground(font), look));
    for (const TMainButton& b : kMainButtons)
        pack.Tgas.push_back(Picture(b.Material, MainButton(font, b), look));
    pack.Tgas.push_back(Picture("m_loa_bg", PageBackground(font, "Load game"), look));
    pack.Tgas.push_back(Picture("m_sav_bg", PageBackground(font, "Save game"), look));
    TMenuCanvas authors = PageBackground(font, "Authors");
    authors.Text(font, "A sample game for the zel engine", 400, 200, 0.75f, kDimText)
        .Text(font, "Every picture, sound and scene of it", 400, 240, 0.75f, kDimText)
        .Text(font, "was made by its sample-data tool.", 400, 280, 0.75f, kDimText);
    pack.Tgas.push_back(Picture("m_aut_bg", authors, look));
    pack.Tgas.push_back(Picture("m_butb1", BackButton(font, false), look));
    pack.Tgas.push_back(Picture("m_butb2", BackButton(font, true), look));
    // Filtered when drawn small rather than picked texel by texel, which drops parts of strokes.
    TVkpEntry fnt{VkpEncodeTga(BoldFont(font.Texture), 32, true), VkpDefaultSettings("fnt1")};
    fnt.Settings.Blending = 2;
    pack.Tgas.push_back(std::move(fnt));
    // Picture number 0 is an empty slot; the start scene saves as 1, the courtyard as 2.
    for (int32_t number = 0; number <= 2; ++number) {
        pack.Tgas.push_back(Picture(SlotName(number), SlotPicture(font, number, false), look));
        // Appended, not "L" + name: GCC 12 at -O3 warns of an overlapping copy there (-Wrestrict).
        pack.Tgas.push_back(Picture(std::string("L").append(SlotName(number)), SlotPicture(font, number, true), look));
    }
    return pack;
}

// A new game opens on a short moment of black, then fades into the start scene.
SceneFile NewGameScene()
{
    SceneFile scene;
    scene.Title = "new game";
    scene.Description = "The opening of a new game";
    scene.Functions = {ScriptFunction("start", {
                                                   ScriptCommand(23, {0}),
                                                   ScriptCommand(38, {15, 1}), // the frame's bars
                                                   ScriptCommand(15, {1000}),
                                                   ScriptCommand(50, {0}, {"init.zel"}),
                                               })};
    return scene;
}

} // namespace

void WriteSampleMenu(const std::string& folder)
{
    const std::filesystem::path root(folder);
    SampleWriteFile(root / "GFX" / "menu.vkp", VkpWrite(MenuPack(TMenuLook::Blended)));
    SampleWriteFile(root / "SCENE" / "mov04.zel", SceneFileWrite(NewGameScene()));
}

void WriteTitleWorld(const std::string& folder)
{
    const std::filesystem::path root(folder);
    SampleWriteFile(root / "GFX" / "menu.vkp", VkpWrite(MenuPack(TMenuLook::Opaque)));
    SceneFile title;
    title.Title = "title";
    title.Description = "The title screen";
    title.Objects = {{0, "backdrop", 400, 1, 300, 800, 600, "court_back", {}}};
    title.Functions = {ScriptFunction("start", {
                                                   ScriptCommand(49, {0}, {"court.vkp"}),
                                                   ScriptCommand(47),
                                                   ScriptCommand(31),
                                                   ScriptCommand(33, {1, -1}),
                                               })};
    SampleWriteFile(root / "SCENE" / "init.zel", SceneFileWrite(title));
}
