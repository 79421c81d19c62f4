#pragma once
// A scratch folder of the running test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace eng::test {

// An empty folder for the running test: `prefix`, the process id and the test's name below the
// temporary folder, so tests running side by side never share one. The caller removes it.
inline std::filesystem::path FreshTestDir(const std::string& prefix) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace eng::test
