#pragma once
#include <functional>
#include <type_traits>

namespace eng {

// Process-wide state (a component's statics: the level reached this session, the chosen outfit,
// a pointer into the resource store) outlives every world. Each such variable is defined through
// AISLE_STATIC, which records how to put it back to its first value, so one call resets them all
// and a new static cannot be left out; tools/check_statics.py (in the test suite) refuses a
// static of the game defined any other way.
//
//   bool GameManager::KeyGained = false;          becomes   AISLE_STATIC(GameManager::KeyGained, false);
//   RewardedVideo* g_installed = nullptr;         becomes   AISLE_STATIC_VAR(RewardedVideo*, g_installed, nullptr);
//
// Tests and benchmarks reset before each new world; the game itself starts from the first values.
void ResetStaticState();

namespace detail {
void AddStaticReset(std::function<void()> reset);
}  // namespace detail

template <typename T>
T ResettableStatic(T& variable, const T& initial) {
    detail::AddStaticReset([&variable, initial] { variable = initial; });
    return initial;
}

}  // namespace eng

// A static data member's definition (its class scope gives access to private ones).
#define AISLE_STATIC(Name, ...) decltype(Name) Name = ::eng::ResettableStatic(Name, decltype(Name){__VA_ARGS__})
// A variable at namespace scope, or a function's static ("static AISLE_STATIC_VAR(...)").
#define AISLE_STATIC_VAR(Type, Name, ...) \
    Type Name = ::eng::ResettableStatic(Name, std::type_identity_t<Type>{__VA_ARGS__})
