#include "game/platform/files.h"
#include "game/platform/ini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

// Runs each test inside a fresh game folder.
class GameFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        old = fs::current_path();
        root = fs::temp_directory_path() / ("zel_files_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "game" / "Scene");
        fs::current_path(root / "game");
        Put("Scene/Init.ZEL", "scene");
        Put("../outside.txt", "secret");
    }
    void TearDown() override
    {
        fs::current_path(old);
        fs::remove_all(root);
    }
    static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Text(std::string_view gamePath)
    {
        const std::vector<uint8_t> b = GameFileRead(gamePath).TakeBytes();
        return std::string(b.begin(), b.end());
    }

    fs::path old, root;
};

TEST_F(GameFolder, WindowsPathsResolveCaseInsensitively)
{
    for (const char* p : {"SCENE\\init.zel", "scene/INIT.zel", "Scene\\\\.\\Init.ZEL"})
        EXPECT_EQ(Text(p), "scene") << p;
    EXPECT_EQ(GameResolvePath("SCENE\\new.zel"), "Scene/new.zel"); // a new file keeps its spelling
    EXPECT_TRUE(GameFileExists("scene\\init.zel"));
    EXPECT_FALSE(GameFileExists("scene")); // a folder is not a file
}

TEST_F(GameFolder, PathsNeverLeaveTheGameFolder)
{
    for (const char* p : {"..\\outside.txt", "../outside.txt", "Scene\\..\\..\\outside.txt", "/etc/passwd",
                          "\\outside.txt", "C:\\outside.txt", "c:outside.txt", ""}) {
        EXPECT_FALSE(GameResolvePath(p).has_value()) << p;
        EXPECT_THROW(GameFileRead(p), FileOpenError) << p;
    }
    EXPECT_THROW(GameFileWrite("..\\outside.txt", {1}), FileOpenError);
    EXPECT_EQ(std::ifstream(root / "outside.txt").get(), 's');
}

// Each error names the file and the system's own reason. The cases work as root too: a folder or
// a link to the full device stands where the temporary file would go.
TEST_F(GameFolder, FileErrorsNameTheFileAndTheRealCause)
{
    fs::create_directories("busy.bin.tmp");
    fs::create_symlink("/dev/full", "full.bin.tmp");
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[] { GameFileRead("SCENE\\missing.zel"); }, "Cannot open file \"SCENE/missing.zel\". No such file or directory"},
        {[] { GameFileRead("NOFOLDER\\init.zel"); }, "Cannot open file \"NOFOLDER/init.zel\". No such file or directory"},
        {[] { GameFileRead("SCENE"); }, "Cannot open file \"SCENE\". Is a directory"},
        {[] { GameFileWrite("NOFOLDER\\x.save", {1}); }, "Cannot create file \"NOFOLDER/x.save\". No such file or directory"},
        {[] { GameFileWrite("busy.bin", {1}); }, "Cannot create file \"busy.bin\". Is a directory"},
        {[] { GameFileWrite("full.bin", {1}); }, "Cannot write file \"full.bin\". No space left on device"},
        {[] { GameFileWrite("Scene", {1}); }, "Cannot write file \"Scene\". Is a directory"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const FileOpenError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A failed write leaves nothing of its own behind.
    EXPECT_FALSE(fs::exists("full.bin.tmp"));
    EXPECT_FALSE(fs::exists("full.bin"));
    EXPECT_FALSE(fs::exists("Scene.tmp"));
}

TEST_F(GameFolder, AnythingOfTheNameExistsAsAPath)
{
    fs::create_symlink("nowhere", "dangling");
    EXPECT_TRUE(GamePathExists("scene"));
    EXPECT_TRUE(GamePathExists("SCENE\\INIT.ZEL"));
    EXPECT_TRUE(GamePathExists("dangling"));
    EXPECT_FALSE(GamePathExists("missing"));
    EXPECT_FALSE(GamePathExists("..\\outside.txt"));
}

TEST_F(GameFolder, Cp1251NamesMatchTheirUtf8FilesAnyCase)
{
    Put("Сохранение.dat", "ru"); // stored UTF-8 on disk
    // "СОХРАНЕНИЕ.DAT" in Windows-1251
    const std::string upper = "\xD1\xCE\xD5\xD0\xC0\xCD\xC5\xCD\xC8\xC5.DAT";
    EXPECT_EQ(Text(upper), "ru");
    EXPECT_EQ(Cp1251ToUtf8("\xB8\xA8 \x85"), "ёЁ …");
    EXPECT_EQ(Utf8ToCp1251("ёЁ … \xE2\x98\x83"), "\xB8\xA8 \x85 ?");
}

// A graphics pack runs to tens of megabytes: it is read into one buffer of its size, not grown
// piece by piece into one of twice its size.
TEST_F(GameFolder, ReadHoldsTheFileInABufferOfItsSize)
{
    std::string text(3 * 65536 + 7, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    Put("big.bin", text);
    const Stream in = GameFileRead("big.bin");
    EXPECT_EQ(std::string(in.Bytes().begin(), in.Bytes().end()), text);
    EXPECT_EQ(in.Bytes().capacity(), text.size());
    Put("empty.bin", "");
    EXPECT_EQ(GameFileRead("empty.bin").Size(), 0u);
}

// A large game data file (a graphics pack) is read piece by piece from the open file as its reader
// goes. Read whole or in small and large runs, skipped over and sought back, it gives the bytes and
// the errors of the same file read whole into a stream of its own.
TEST_F(GameFolder, OpenedFileReadsAsTheWholeOne)
{
    std::string text(3 * 1048576 + 7, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i * 7 % 26);
    Put("big.bin", text);
    Stream opened = GameFileOpen("BIG.BIN");
    Stream whole = GameFileRead("big.bin");
    for (Stream* in : {&opened, &whole}) {
        SCOPED_TRACE(in == &opened ? "opened" : "whole");
        ASSERT_EQ(in->Size(), text.size());
        for (const size_t run : {size_t(5000), size_t(1536 * 1024), text.size()}) {
            in->Seek(0);
            std::string read(text.size(), '\0');
            for (size_t at = 0; at < text.size(); at += run) {
                const size_t n = std::min(run, text.size() - at);
                std::memcpy(read.data() + at, in->Peek(n), n);
                EXPECT_EQ(in->Position(), at);
                in->Skip(n);
            }
            EXPECT_EQ(read, text) << run;
        }
        in->Seek(1048576 - 2); // a value across the end of a piece
        EXPECT_EQ(in->ReadUInt32(), uint32_t(uint8_t(text[1048574])) | uint32_t(uint8_t(text[1048575])) << 8 |
                                        uint32_t(uint8_t(text[1048576])) << 16 | uint32_t(uint8_t(text[1048577])) << 24);
        in->Skip(2 * 1048576);
        EXPECT_EQ(in->ReadByte(), uint8_t(text[3 * 1048576 + 2]));
        EXPECT_THROW(in->Skip(5), ReadError);
        in->Skip(2);
        EXPECT_THROW(in->ReadUInt32(), ReadError);
        EXPECT_EQ(in->Position(), in->Size() - 2);
        EXPECT_THROW(in->RequireCount(2, 2), ReadError);
        EXPECT_THROW(in->Seek(in->Size() + 1), ReadError);
        in->Seek(1);
        EXPECT_EQ(in->ReadUInt16(), uint16_t(uint8_t(text[1]) | uint8_t(text[2]) << 8));
    }
    EXPECT_THROW(opened.Bytes(), std::logic_error);
    EXPECT_THROW(opened.WriteByte(1), std::logic_error);

    Put("empty.bin", "");
    Stream empty = GameFileOpen("empty.bin");
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_THROW(empty.ReadByte(), ReadError);
    EXPECT_THROW(GameFileOpen("missing.bin"), FileMissingError);
    EXPECT_THROW(GameFileOpen("scene"), FileOpenError);
}

// A file cut short while it is read (or rewritten shorter in place) gives ReadError where the bytes
// are missing, wherever the cut falls: never a signal.
TEST_F(GameFolder, OpenedFileCutShortWhileItIsReadIsAReadError)
{
    const std::string text(3 * 1048576, 'z');
    for (const size_t cut : {size_t(0), size_t(100), size_t(1048576 + 10), size_t(3 * 1048576 - 1)}) {
        SCOPED_TRACE(cut);
        Put("big.bin", text);
        Stream in = GameFileOpen("big.bin");
        EXPECT_EQ(in.ReadByte(), 'z'); // the first piece is read
        fs::resize_file("big.bin", cut);
        in.Skip(in.Remaining() - 1);
        try {
            in.ReadByte();
            ADD_FAILURE() << "the last byte is gone but was read";
        } catch (const ReadError& e) {
            EXPECT_STREQ(e.what(), "file read error: the file got shorter while it was read");
        }
    }
}

TEST_F(GameFolder, WriteReplacesTheFileWhole)
{
    GameFileWrite("save.bin", {1, 2, 3});
    GameFileWrite("SAVE.BIN", {9});
    EXPECT_EQ(GameFileRead("save.bin").Bytes(), (std::vector<uint8_t>{9}));
    EXPECT_FALSE(fs::exists("save.bin.tmp"));
}

// The load scene must be found however a save spells it: one file, whatever the case, dots and
// separators of the name.
TEST_F(GameFolder, SameFileHoweverTheNameIsSpelt)
{
    Put("Scene/other.zel", "other");
    for (const char* spelling : {"SCENE\\INIT.ZEL", "scene/./init.zel", ".\\Scene\\Init.ZEL\\", "Scene//init.zel"})
        EXPECT_TRUE(GameSameFile("Scene\\Init.ZEL", spelling)) << spelling;
    EXPECT_FALSE(GameSameFile("Scene\\Init.ZEL", "Scene\\other.zel"));
    EXPECT_FALSE(GameSameFile("Scene\\missing.zel", "Scene\\missing.zel"));
    EXPECT_FALSE(GameSameFile("Scene\\Init.ZEL", "Scene\\..\\..\\game\\Scene\\Init.ZEL"));
}

TEST_F(GameFolder, SizesFoldersAndTheStartOfAFile)
{
    Put("data.bin", "0123456789");
    EXPECT_EQ(GameFileSize("DATA.BIN"), 10u);
    EXPECT_EQ(GameFileSize("scene"), std::nullopt);
    EXPECT_EQ(GameFileSize("missing"), std::nullopt);
    EXPECT_TRUE(GameFolderExists("SCENE"));
    EXPECT_FALSE(GameFolderExists("data.bin"));
    EXPECT_EQ(GameFileReadStart("data.bin", 4).Bytes(), (std::vector<uint8_t>{'0', '1', '2', '3'}));
    EXPECT_EQ(GameFileReadStart("data.bin", 100).Bytes().size(), 10u);
    EXPECT_THROW(GameFileReadStart("scene", 4), FileOpenError);
}

TEST_F(GameFolder, UnfinishedWritesAreRemovedAndNothingElse)
{
    fs::create_directories("save/slot02.save.tmp");
    Put("save/quick.save.tmp", "half");
    Put("save/SLOT01.SAVE.tmp", "half, of a slot spelt so");
    Put("save/quick.save", "whole");
    Put("save/notes.tmp", "the player's own");
    Put("save/slot03.save.tmp", "not one of the names");
    Put("save/.tmp", "a name that is only the suffix");
    Put("Scene/quick.save.tmp", "another folder");
    const std::vector<std::string> names = {"slot01.save", "slot02.save", "quick.save"};
    GameRemoveUnfinishedWrites("SAVE", names);
    EXPECT_FALSE(fs::exists("save/quick.save.tmp"));
    EXPECT_FALSE(fs::exists("save/SLOT01.SAVE.tmp"));
    for (const char* kept : {"save/quick.save", "save/notes.tmp", "save/slot03.save.tmp", "save/.tmp",
                             "Scene/quick.save.tmp"})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_TRUE(fs::is_directory("save/slot02.save.tmp"));
    GameRemoveUnfinishedWrites("missing", names); // nothing to do
}

TEST(Ini, PrivateProfileIntegerRules)
{
    const std::string text = "; options\r\n[other]\nfreq=1\n[Options]\r\n"
                             " freq = 60 Hz\r\nneg=-12\nplus=+7\nhex=0x1F\nword=abc\nhuge=4294967297\nempty=\n"
                             "quoted=\"42\"\nfreq=99\n";
    struct Case {
        const char* key;
        int32_t want;
    } cases[] = {
        {"FREQ", 60}, {"neg", -12},   {"plus", 7},    {"hex", 0},        {"word", 0},
        {"huge", 1},  {"empty", -5}, {"quoted", 42}, {"missing", -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniParseInteger(text, "options", c.key, -5), c.want) << c.key;
    EXPECT_EQ(IniParseInteger(text, "nosection", "freq", 75), 75);
}

TEST_F(GameFolder, IniFileMissingGivesTheDefault)
{
    EXPECT_EQ(IniReadInteger("options.ini", "options", "music_volume", 70), 70);
    Put("Options.INI", "[options]\nmusic_volume=30\n");
    EXPECT_EQ(IniReadInteger("options.ini", "options", "music_volume", 70), 30);
}
