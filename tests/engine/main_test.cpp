#include "game/engine/GLScreen.h"
#include "game/engine/main.h"
#include "game/platform/files.h"

#include "fake_display.h"
#include "shell_fakes.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A main form in an empty working folder, on a display that lists 800 x 600 at 32 bits and takes
// only 60 Hz.
struct FormFixture {
    WorkFolder Folder;
    FakeFormHost Host;
    FakeMediaPlayer Player;
    FakeDisplay Display;
    std::unique_ptr<TMainForm> Form = std::make_unique<TMainForm>();

    explicit FormFixture(const std::string& options = {})
    {
        Folder.WriteStartFiles();
        if (!options.empty())
            Folder.Write("options.ini", options);
        Display.Listed = {{1024, 768, 32, 0}, {800, 600, 32, 0}};
        Display.Rates = {60};
        DisplayReadModes(DisplayModes(), Display);
        Form->Host = &Host;
        Form->WMP = &Player;
        Form->GLSV.OpenGLAvailable = true;
    }
    ~FormFixture() { DisplayModes() = TDisplayModes{}; }
};

} // namespace

TEST(MainForm, MessageTextsAreTheProgramsOwnInWindows1251)
{
    const std::string text = MessageText(kRefreshRateText);
    EXPECT_EQ(Cp1251ToUtf8(text), "Установленная частота развертки экрана не поддерживается!\r\rТекущая частота - 60 Гц"
                                  "\r\rДля изменения воспользуйтесь программой настройки!");
    EXPECT_EQ(uint8_t(text[0]), 0xD3); // "У" in Windows-1251
    EXPECT_NE(std::string(kMediaPlayerMissingText).find("\r\r"), std::string::npos);
    EXPECT_EQ(std::string(kOpenGLMissingText).find("\r\r"), std::string::npos);
}

TEST(MainForm, WithoutOpenGLOnlyTheErrorBoxAndThenTheFormCloses)
{
    FormFixture f;
    f.Form->GLSV.OpenGLAvailable = false;
    MainFormCreate(*f.Form);
    ASSERT_EQ(f.Host.Messages.size(), 1u);
    EXPECT_EQ(f.Host.Messages[0].first, TMessageKind::Error);
    EXPECT_EQ(f.Host.Messages[0].second, MessageText(kOpenGLMissingText));
    EXPECT_TRUE(f.Form->TerminateRequested);
    EXPECT_EQ(f.Form->ExitCode, kStartFailedExitCode);
    EXPECT_EQ(f.Form->Game.Root, nullptr); // the shell never started
    EXPECT_TRUE(f.Display.Set.empty());
    EXPECT_FALSE(f.Form->Input.CursorVisible);
    FormActivate(*f.Form);
    EXPECT_TRUE(f.Host.Closed);
}

TEST(MainForm, RefreshRateTheDisplayRejectsWarnsOnceAndRetriesAt60)
{
    struct Case {
        const char* options;
        bool warns;
        std::vector<int32_t> switchedAt;
    } cases[] = {
        {"[options]\nauto_freq=0\nfreq=100\n", true, {100, 60}},
        {"[options]\nauto_freq=0\nfreq=60\n", false, {60}},
        {"", false, {60}}, // the search from 150 Hz finds 60
    };
    for (const Case& c : cases) {
        FormFixture f(c.options);
        MainFormCreate(*f.Form);
        FormActivate(*f.Form);
        EXPECT_FALSE(f.Host.Closed);
        ASSERT_EQ(f.Host.Messages.size(), c.warns ? 1u : 0u) << c.options;
        if (c.warns) {
            EXPECT_EQ(f.Host.Messages[0].first, TMessageKind::Warning);
            EXPECT_EQ(f.Host.Messages[0].second, MessageText(kRefreshRateText));
        }
        std::vector<int32_t> rates;
        for (const TDisplayModeRecord& m : f.Display.Set) {
            EXPECT_EQ(m.Width, 800);
            EXPECT_EQ(m.BitsPerPixel, 32);
            rates.push_back(m.Frequency);
        }
        EXPECT_EQ(rates, c.switchedAt) << c.options;
        EXPECT_EQ(DisplayModes().Current, 2);
        EXPECT_EQ(f.Player.VolumeValue, 100);
        EXPECT_NE(f.Form->Game.Root, nullptr);
    }
}

TEST(MainForm, PlayStateChangeRunsTheVideoWatchAtOnce)
{
    FormFixture f;
    MainFormCreate(*f.Form);
    TzelScene& scene = f.Form->Game.Scene;
    scene.VideoRequest = true;
    scene.VideoFile = "a.avi";
    ShellCadencerProgress(f.Form->Game, 0.02f);
    ASSERT_TRUE(scene.VideoPlaying);
    f.Player.State = kPlayStateMediaEnded;
    f.Form->Input.CursorVisible = true;
    WMPMouseMove(*f.Form);
    EXPECT_FALSE(f.Form->Input.CursorVisible);
    WMPPlayStateChange(*f.Form, kPlayStateMediaEnded);
    EXPECT_FALSE(scene.VideoPlaying);
    EXPECT_TRUE(f.Form->GLSV.Visible);
    EXPECT_TRUE(f.Form->Game.Cadencer.Enabled);
}

// Missing, the box says where the game looked for it; damaged, it says so and gives no advice about
// the folder, which is the right one. Only where none of the game's files is there does it say
// where to start the game.
TEST(MainForm, DataFileMissingOrDamagedAtStartShowsTheBoxAndEndsWithAFailure)
{
    struct Case {
        const char* name;
        std::vector<std::string> removed; // from the start files
        bool damaged;                     // "SCENE/init.zel" cut short
        const char* error;
        bool folderNamed;
        bool advice;
    } cases[] = {
        {"the first scene missing", {"SCENE/init.zel"}, false, "\"SCENE/init.zel\". No such file", true, false},
        {"the first pack missing", {"GFX/person.vkp"}, false, "\"GFX/person.vkp\". No such file", true, false},
        {"the first scene damaged", {}, true, "scene \"SCENE/init.zel\" is damaged", false, false},
        {"no game in the folder", {"GFX/person.vkp", "system.vkp", "SCENE/init.zel"}, false,
         "\"GFX/person.vkp\". No such file", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        for (const std::string& file : c.removed)
            ASSERT_TRUE(std::filesystem::remove(f.Folder.Path / file)) << file;
        if (c.damaged)
            std::filesystem::resize_file(f.Folder.Path / "SCENE" / "init.zel", 7);
        MainFormCreate(*f.Form);
        ASSERT_EQ(f.Host.Messages.size(), 1u);
        EXPECT_EQ(f.Host.Messages[0].first, TMessageKind::Error);
        const std::string text = Cp1251ToUtf8(f.Host.Messages[0].second);
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
        const std::string folder = "working folder \"" + std::filesystem::current_path().string() + "\"";
        EXPECT_EQ(text.find(folder) != std::string::npos, c.folderNamed) << text;
        EXPECT_EQ(text.find(kWrongFolderAdvice) != std::string::npos, c.advice) << text;
        EXPECT_NE(text.find(kTroubleshootingPointer), std::string::npos) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos); // lines break with CRs, as in every box
        EXPECT_TRUE(f.Player.Calls.empty()); // the video volume was never set
        EXPECT_TRUE(f.Display.Set.empty());  // nor the display switched
        // The main loop ends before its first frame, and the program reports the failure.
        EXPECT_TRUE(f.Form->TerminateRequested);
        EXPECT_EQ(f.Form->ExitCode, kStartFailedExitCode);
    }
}

// The advice on where to start the game is for a missing file where no game is; a file that is
// there but cannot be read, or is damaged, says nothing of the folder.
TEST(MainForm, ErrorTextAdvisesOnTheFolderOnlyForAMissingFileWhereNoGameIs)
{
    const FileMissingError missing("Cannot open file \"GFX/court.vkp\". No such file or directory");
    const FileOpenError unreadable("Cannot open file \"GFX/court.vkp\". Permission denied");
    const ReadError damaged("graphics pack \"GFX/court.vkp\" is damaged: stream read error");
    const std::string pointer = std::string("\r\r") + kTroubleshootingPointer;
    struct Case {
        const std::exception* error;
        bool gameFolder;
        std::string text;
    } cases[] = {
        {&missing, true, std::string(missing.what()) + "\r\rThe game looks for its files in the working folder \"/g\"." + pointer},
        {&missing, false, std::string(missing.what()) + "\r\rThe game looks for its files in the working folder \"/g\".\r" +
                              kWrongFolderAdvice + pointer},
        {&unreadable, false, unreadable.what() + pointer},
        {&damaged, false, damaged.what() + pointer},
        {&damaged, true, damaged.what() + pointer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.error->what()) + (c.gameFolder ? " in a game folder" : " where no game is"));
        EXPECT_EQ(Cp1251ToUtf8(ShellErrorText(*c.error, "/g", c.gameFolder)), c.text);
    }
}

// Any one of the files the start reads first makes the working folder a game folder: a file missing
// there is told without the advice on where to start the game. Only where none of them is (another
// file does not count) does the box give it.
TEST(MainForm, EachFirstReadFileAloneMakesAGameFolder)
{
    struct Case {
        const char* present; // the one file in the working folder, if any
        bool advice;
    } cases[] = {
        {nullptr, true},
        {"options.ini", true}, // a file of the game, but not one the start reads first
        {"GFX/person.vkp", false},
        {"system.vkp", false},
        {"SCENE/init.zel", false},
        {"gfx/PERSON.VKP", false}, // spelt otherwise, as the game matches its names
    };
    const FileMissingError missing("Cannot open file \"GFX/person.vkp\". No such file or directory");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present != nullptr ? c.present : "an empty folder");
        WorkFolder folder;
        if (c.present != nullptr)
            folder.Write(c.present, "x");
        EXPECT_EQ(ShellInGameFolder(), !c.advice);
        const std::string text = Cp1251ToUtf8(ShellFailureText(missing));
        const std::string folderNamed = "working folder \"" + std::filesystem::current_path().string() + "\"";
        EXPECT_NE(text.find(folderNamed), std::string::npos) << text;
        EXPECT_EQ(text.find(kWrongFolderAdvice) != std::string::npos, c.advice) << text;
    }
}

TEST(MainForm, ErrorTextKeepsAFolderNameOutsideLatinReadable)
{
    const std::string text =
        ShellErrorText(FileMissingError("Cannot open file \"system.vkp\"."), "/home/игрок/игра", false);
    EXPECT_NE(Cp1251ToUtf8(text).find("\"/home/игрок/игра\""), std::string::npos) << Cp1251ToUtf8(text);
}

TEST(MainForm, MessagesPointToATroubleshootingSectionOfTheReadme)
{
    std::ifstream in(std::string(ZEL_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in.good());
    std::string heading;
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("## ") && line.find("Troubleshooting") != std::string::npos)
            heading = line;
    // The start error box names it in English ...
    const std::string pointer = kTroubleshootingPointer;
    EXPECT_NE(pointer.find("\"Troubleshooting\""), std::string::npos);
    EXPECT_EQ(heading.substr(3, std::string("Troubleshooting").size()), "Troubleshooting") << heading;
    // ... and the OpenGL box, in the program's own words, as "раздел решение проблем".
    const std::string openGL = kOpenGLMissingText;
    const std::string russianName = "решение проблем";
    ASSERT_NE(openGL.find("раздел " + russianName), std::string::npos);
    EXPECT_NE(heading.find(russianName), std::string::npos) << heading;
}
