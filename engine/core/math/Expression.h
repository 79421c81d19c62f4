#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A small arithmetic language for recipes written in content (character poses, sprite shapes):
//
//   numbers, named values, + - * /, unary minus, comparisons < <= > >= (1 or 0),
//   the choice  a ? b : c,  parentheses, and the functions
//   sin cos abs sqrt floor fract sign min max clamp(x, lo, hi) lerp(a, b, t) smooth(t)
//   (smoothstep of t held at 0..1) pow atan2(y, x) length(x, y) and the 2D shape distances
//   circle(x, y, r) box(x, y, halfW, halfH, corner) segment(x, y, ax, ay, bx, by, r)
//   star(x, y, r, points, inner) heart(x, y)   (negative inside).
//
// Compiled once (names to slots), evaluated many times without touching the heap.
class Expression {
public:
    static constexpr int kMaxDepth = 32;      // the deepest nesting of operands a text may need
    static constexpr size_t kMaxText = 4096;  // longest text accepted

    // Compiles `text`; each name it uses must be in `names` (its index is its slot). On failure
    // returns false with `error` saying where.
    bool Compile(std::string_view text, const std::vector<std::string>& names, std::string& error);
    // The value with the slots' current values (`slots` has at least names.size() entries).
    float Evaluate(const float* slots) const;
    bool empty() const { return code_.empty(); }

    // A compiled constant (for defaults).
    static Expression Constant(float value);

    enum class Op : uint8_t;  // the steps of a compiled text (Expression.cpp)

private:
    struct Step {
        Op op;
        float value = 0.0f;  // constants
        int slot = 0;        // names
    };
    std::vector<Step> code_;  // postfix

    friend class ExpressionParser;
    friend struct ExpressionSteps;
};

}  // namespace eng
