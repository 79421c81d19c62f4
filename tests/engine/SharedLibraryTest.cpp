// Libraries opened while the game runs: one that is missing, or lacks a function, is a clear
// reason the caller can show (the web client reports it as the transfer's error), never a crash.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/platform/SharedLibrary.h"

namespace eng {
namespace {

TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndNamesWhatIsMissing) {
    SharedLibrary missing;
    std::string why;
    EXPECT_FALSE(missing.Open("the test library", {"libaisle-none.so.1", "libaisle-none.so"}, why));
    EXPECT_NE(why.find("the test library could not be loaded"), std::string::npos) << why;
    EXPECT_NE(why.find("libaisle-none.so.1"), std::string::npos) << why;

    SharedLibrary c;
    why.clear();
    ASSERT_TRUE(c.Open("libc", {"libaisle-none.so.1", "libc.so.6"}, why)) << why;
    size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(c.Find("strlen", length, why)) << why;
    EXPECT_EQ(length("bride"), 5u);
    void (*none)() = nullptr;
    EXPECT_FALSE(c.Find("aisle_no_such_function", none, why));
    EXPECT_EQ(why, "libc has no aisle_no_such_function");
    EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace eng
