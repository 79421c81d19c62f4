// Process-wide state defined through AISLE_STATIC goes back to its first value on one call,
// whatever its kind: members (private ones too), namespace variables, function statics.
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/core/object/StaticState.h"

namespace {

class Keeper {
public:
    static int level;
    static std::string name;
    static glm::vec3 spot;
    static const char* Secret() { return secret; }
    static void SetSecret(const char* s) { secret = s; }

private:
    static const char* secret;
};

AISLE_STATIC(Keeper::level, 3);
AISLE_STATIC(Keeper::name, "first");
AISLE_STATIC(Keeper::spot, 1.0f, 2.0f, 3.0f);
AISLE_STATIC(Keeper::secret, nullptr);
AISLE_STATIC_VAR(int*, g_pointer, nullptr);

std::string& Counted() {
    static AISLE_STATIC_VAR(std::string, text, "none");
    return text;
}

TEST(StaticStateTest, EveryKindGoesBackToItsFirstValue) {
    int x = 0;
    Keeper::level = 9;
    Keeper::name = "changed";
    Keeper::spot = glm::vec3(0.0f);
    Keeper::SetSecret("kept");
    g_pointer = &x;
    Counted() = "some";
    eng::ResetStaticState();
    EXPECT_EQ(Keeper::level, 3);
    EXPECT_EQ(Keeper::name, "first");
    EXPECT_EQ(Keeper::spot, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Keeper::Secret(), nullptr);
    EXPECT_EQ(g_pointer, nullptr);
    EXPECT_EQ(Counted(), "none");
}

}  // namespace
