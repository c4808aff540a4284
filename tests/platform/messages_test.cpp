#include "game/platform/messages.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MessageBox, HeadlessGoesToStandardErrorInUtf8)
{
    setenv("ZEL_HEADLESS_MESSAGES", "1", 1);
    testing::internal::CaptureStderr();
    ShowMessageBox(TMessageKind::Error, "\xCE\xF8\xE8\xE1\xEA\xE0", "no \xEF\xEB\xE5\xE5\xF0"); // Ошибка, плеер
    ShowMessageBox(TMessageKind::Warning, "w", "first\r\rthird");
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("first\n\nthird\n"), std::string::npos) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos) << out;
    EXPECT_NE(out.find("Ошибка"), std::string::npos) << out;
    EXPECT_NE(out.find("no плеер"), std::string::npos) << out;
    EXPECT_NE(out.find("w: first"), std::string::npos) << out;
}

TEST(MessageBox, HeadlessPrintsTheCaptionOnceBeforeTheText)
{
    setenv("ZEL_HEADLESS_MESSAGES", "1", 1);
    testing::internal::CaptureStderr();
    ShowMessageBox(TMessageKind::Error, "Error", "no file");
    ShowMessageBox(TMessageKind::Warning, "", "late");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: no file\nWarning: late\n");
}
