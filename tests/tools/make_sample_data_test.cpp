// The sample-data tool as a user runs it: an option, an empty argument or a second argument is never
// taken for the folder to write.
#include "tests/e2e/e2e_harness.h"
#include "tests/engine/work_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

TEST(SampleDataTool, OptionsAreNotTakenForItsFolder)
{
    const WorkFolder work;
    const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "make_sample_data";
    struct Case {
        const char* arguments; // as the shell takes them
        int status;
        bool usageOnStandardError; // else on standard output, or nowhere when the game is written
        const char* written;       // a file the run writes, relative to the folder it runs in
    } cases[] = {
        {"--help", 0, false, nullptr},
        {"-x", 2, true, nullptr},
        {"--output=game", 2, true, nullptr},
        {"''", 2, true, nullptr},
        {"game extra", 2, true, nullptr},
        {"game", 0, false, "game/SCENE/init.zel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The tool runs in a folder of its own, so that anything it writes shows; its output goes
        // beside that folder.
        const fs::path folder = work.Path / "run";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string command = "cd '" + folder.string() + "' && '" + tool.string() + "' " + c.arguments +
                                    " >../out.txt 2>../err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string out = E2EReadText(work.Path / "out.txt");
        const std::string err = E2EReadText(work.Path / "err.txt");
        const std::string usage = "usage: make_sample_data <folder>\n";
        if (c.written != nullptr) {
            EXPECT_TRUE(fs::is_regular_file(folder / c.written));
            EXPECT_EQ(out, "");
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_TRUE(fs::is_empty(folder)) << "the run wrote into its folder";
        EXPECT_EQ((c.usageOnStandardError ? err : out).rfind(usage, 0), 0u) << out << err;
        EXPECT_EQ(c.usageOnStandardError ? out : err, "");
    }
}

} // namespace
