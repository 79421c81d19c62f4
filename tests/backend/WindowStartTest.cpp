// Starting the game in a window where there is no display must end at once with a clear
// message, not run on unseen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/DriverRun.h"

namespace {

TEST(WindowStart, WithoutADisplayTheGameSaysSoAndEnds) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("aisle-window-" + std::to_string(::getpid()));
    // timeout: a game that wrongly keeps running fails the test instead of hanging it.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 30 " +
                            std::string(AISLE_BINARY_PATH) + " --data-dir '" + data.string() + "' 2>&1";
    int status = -1;
    const std::string out = eng::test::CommandOutput(cmd, status);
    ASSERT_NE(status, -1) << "the command did not start";
    std::filesystem::remove_all(data);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;  // 124 would be the time-out: it ran unseen
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

}  // namespace
