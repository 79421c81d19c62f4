// The same seed, script and saved data give the same trace, byte for byte: a run can be replayed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(Replay, SameSeedScriptAndDataGiveTheSameTrace) {
    const fs::path root = fs::temp_directory_path() / ("aisle-replay-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "s.txt") << "{\"wait\": 0.5}\n{\"tap\": \"Accept\"}\n{\"wait\": 4}\n{\"press\": [0.5, 0.6]}\n"
                                     "{\"drag\": [0.3, 0], \"seconds\": 0.5}\n{\"wait\": 3}\n{\"drag\": [-0.5, 0], \"seconds\": 1}\n"
                                     "{\"release\": true}\n{\"wait\": 25}\n{\"tap\": \"Next\"}\n{\"tap\": \"ForceKiss\"}\n{\"wait\": 5}\n";
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path data = root / ("data" + std::to_string(i));
        const fs::path trace = root / ("trace" + std::to_string(i));
        const std::string cmd = std::string(AISLE_BINARY_PATH) + " --headless --seed 5 --data-dir '" + data.string() +
                                "' --script '" + (root / "s.txt").string() + "' --trace '" + trace.string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        traces[i] = ReadAll(trace);
    }
    EXPECT_GT(traces[0].size(), 1000u) << "the run did something";
    EXPECT_NE(traces[0].find("\"name\":\"GamePlay\""), std::string::npos);
    EXPECT_EQ(traces[0], traces[1]);
    fs::remove_all(root);
}
