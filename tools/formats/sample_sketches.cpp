// The sample sketch sequence "SKETCHES\intro.skt": three pictures of the courtyard's pack that
// grow in, drift and turn inside the page-slide frame, the second with a voice line and its
// subtitle; afterwards the courtyard loads. The right arrow key of the start scene plays it.
#include "sample.h"
#include "sample_canvas.h"
#include "scene.h"
#include "sketch.h"

#include <filesystem>

namespace {

// A framed picture with a bar of its own colour across it, so that each shows on screenshots.
TSampleCanvas SketchPicture(TSampleColour mark)
{
    TSampleCanvas c(128, 96, {235, 225, 200, 255});
    c.Rect(0, 0, 128, 4, {60, 50, 40, 255}).Rect(0, 92, 128, 96, {60, 50, 40, 255});
    c.Rect(0, 0, 4, 96, {60, 50, 40, 255}).Rect(124, 0, 128, 96, {60, 50, 40, 255});
    return c.Rect(16, 36, 112, 60, mark);
}

// The page edge at ten stages of turning: a strip that widens as the page opens.
TSampleCanvas PageEdge(int32_t stage)
{
    TSampleCanvas c(32, 128);
    return c.Rect(0, 0, 3 + stage * 2, 128, {250, 245, 230, 230}).Rect(0, 0, 2, 128, {90, 80, 60, 255});
}

} // namespace

void SampleAddFramePictures(TVkpFile& pack)
{
    // A dark page: the sketch's subtitle is drawn on it without its panel, white on the page.
    pack.Tgas.push_back(SamplePicture("mbl_bgr1", TSampleCanvas(256, 128, {58, 50, 44, 255}).Rect(0, 0, 256, 3, {120, 100, 70, 255}).Rect(0, 125, 256, 128, {120, 100, 70, 255})));
    pack.Tgas.push_back(SamplePicture("mbl_bgr2", TSampleCanvas(256, 16, {45, 35, 30, 255}).Rect(0, 14, 256, 16, {160, 130, 70, 255})));
    pack.Tgas.push_back(SamplePicture("mbl_bgr3", TSampleCanvas(256, 16, {45, 35, 30, 255}).Rect(0, 0, 256, 2, {160, 130, 70, 255})));
    pack.Tgas.push_back(SamplePicture("mbl_shad_01", TSampleCanvas(256, 16, {0, 0, 0, 110})));
    pack.Tgas.push_back(SamplePicture("mbl_shad_02", TSampleCanvas(256, 16, {0, 0, 0, 110})));
    for (int32_t n = 1; n <= 10; ++n)
        pack.Tgas.push_back(SamplePicture(n < 10 ? "locpa_0" + std::to_string(n) : "locpa_10", PageEdge(n)));
}

void SampleAddSketchPictures(TVkpFile& pack)
{
    pack.Tgas.push_back(SamplePicture("sketch_1", SketchPicture({190, 50, 40, 255})));
    pack.Tgas.push_back(SamplePicture("sketch_2", SketchPicture({40, 70, 190, 255})));
    pack.Tgas.push_back(SamplePicture("sketch_3", SketchPicture({40, 150, 60, 255})));
}

void SampleAddSketchScript(SceneFile& scene)
{
    // The sequence plays in layer 1, which the start scene shows from its start.
    scene.Functions.push_back(ScriptFunction("sketch", {ScriptCommand(38, {5, 0}, {"intro.skt"})}));
    scene.Functions[0].Commands.push_back(ScriptCommand(20, {2}, {"sketch"}));
}

std::vector<uint8_t> SampleSketchFile()
{
    // Each shows up at (1 + scale) times its size and shrinks to it in one second, drifting
    // towards the middle of the frame.
    const auto sketch = [](const char* material, int32_t x, int32_t y, int32_t direction, int32_t scale) {
        TSketchRecord s;
        s.MaterialName = material;
        s.BaseWidth = 256;
        s.BaseHeight = 192;
        s.X = x;
        s.Y = y;
        s.Direction = direction;
        s.MoveSpeed = 40;
        s.Scale = scale;
        s.ShrinkSpeed = scale;
        return s;
    };
    std::vector<TSketchRecord> sketches = {
        sketch("sketch_1", 230, 250, 0, 2),
        sketch("sketch_2", 580, 260, 180, 2),
        sketch("sketch_3", 400, 440, 90, 1),
    };
    sketches[0].Rotation = -12;
    sketches[0].RotationSpeed = 6;
    sketches[0].HoldMs = 400;
    sketches[1].Rotation = 10;
    sketches[1].RotationSpeed = -5;
    sketches[1].DelayMs = 300;
    sketches[1].HoldMs = 300;
    sketches[1].SoundName = "sketch_voice";
    sketches[2].BaseWidth = 300;
    sketches[2].BaseHeight = 200;
    sketches[2].DelayMs = 200;
    sketches[2].HoldMs = 800;
    return WriteSketchFile(sketches, "court.zel");
}

void WriteSampleSketches(const std::string& folder)
{
    SampleWriteFile(std::filesystem::path(folder) / "SKETCHES" / "intro.skt", SampleSketchFile());
}
