/*
 * Compiles a formula in text to a flat list of steps in postfix order and runs it on a small stack
 * of floats. Compile lets ExpressionParser emit the steps, then walks them to find the deepest
 * stack they need, and refuses what would not fit the fixed array in Evaluate. The parser's
 * argument check, the depth check and Evaluate's pops draw on the same operand counts. Evaluate
 * itself checks no bounds, so it relies on code that passed Compile or came from Constant.
 */
#include "engine/core/math/Expression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/math/PortableMath.h"

namespace eng {

// Each operation takes its operands off the stack and leaves one float. A new one needs an operand
// count, in kFunctions or ArityOf, and a case in Evaluate; without a count it would pop nothing.
enum class Expression::Op : uint8_t {
    Const,
    Load,
    Neg,
    Add,
    Sub,
    Mul,
    Div,
    Lt,
    Le,
    Gt,
    Ge,
    Select,
    Sin,
    Cos,
    Abs,
    Sqrt,
    Floor,
    Fract,
    Sign,
    Smooth,
    Min,
    Max,
    Pow,
    Atan2,
    Length,
    Clamp,
    Lerp,
    Circle,
    Heart,
    Box,
    Segment,
    Star,
};

namespace {

using Op = Expression::Op;

struct Function {
    const char* name;
    int arity;
    Op op;
};
constexpr Function kFunctions[] = {
    {"sin", 1, Op::Sin},       {"cos", 1, Op::Cos},     {"abs", 1, Op::Abs},         {"sqrt", 1, Op::Sqrt},
    {"floor", 1, Op::Floor},   {"fract", 1, Op::Fract}, {"sign", 1, Op::Sign},       {"smooth", 1, Op::Smooth},
    {"min", 2, Op::Min},       {"max", 2, Op::Max},     {"pow", 2, Op::Pow},         {"atan2", 2, Op::Atan2},
    {"length", 2, Op::Length}, {"clamp", 3, Op::Clamp}, {"lerp", 3, Op::Lerp},       {"circle", 3, Op::Circle},
    {"heart", 2, Op::Heart},   {"box", 5, Op::Box},     {"segment", 7, Op::Segment}, {"star", 5, Op::Star},
};

int ArityOf(Op op) {
    switch (op) {
        case Op::Const:
        case Op::Load:
            return 0;
        case Op::Neg:
            return 1;
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge:
            return 2;
        case Op::Select:
            return 3;
        default:
            break;
    }
    for (const Function& f : kFunctions)
        if (f.op == op) return f.arity;
    return 0;
}

constexpr float kPi = 3.14159265f;

float Len(float x, float y) { return std::sqrt(x * x + y * y); }
float Smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// Signed distance to a box centred on the origin, negative inside; bx and by are half sizes and r
// rounds the corners. The first term counts outside, the second inside: for bx 2, by 1 and r 0,
// the point (3, 0) gives 1 and the centre gives -1.
float SdBox(float x, float y, float bx, float by, float r) {
    const float qx = std::abs(x) - bx + r, qy = std::abs(y) - by + r;
    return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
float SdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    const float len2 = bax * bax + bay * bay;
    // h is how far along the segment the nearest point lies, 0 at a and 1 at b. When both ends
    // coincide it stays 0 and the shape is a circle around a.
    const float h = len2 > 0.0f ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
    return Len(pax - bax * h, pay - bay * h) - r;
}
float SdStar(float x, float y, float r, float points, float inner) {
    // Polar star: distance to a polygon whose radius alternates between r and r * inner.
    const float n = std::max(2.0f, std::floor(points));
    // Swapping the usual y, x order measures the angle from the +y axis, so a tip points along +y.
    const float a = portable::atan2(x, y);
    const float seg = kPi / n;
    // Folds the angle into half a point, 0 at a tip and seg at a valley, so one edge serves the
    // whole outline. Adding a full turn first keeps fmod from returning a negative. With 5 points
    // seg is 36 degrees, and 50 degrees folds to 72 - 50 = 22.
    float local = std::fmod(a + 2.0f * kPi, 2.0f * seg);
    if (local > seg) local = 2.0f * seg - local;
    const float len = Len(x, y);
    const float tipX = 0.0f, tipY = r;
    const float valleyX = portable::sin(seg) * r * inner, valleyY = portable::cos(seg) * r * inner;
    const float qx = portable::sin(local) * len, qy = portable::cos(local) * len;
    const float ex = valleyX - tipX, ey = valleyY - tipY;
    const float e2 = ex * ex + ey * ey;
    const float t = e2 > 0.0f ? std::clamp(((qx - tipX) * ex + (qy - tipY) * ey) / e2, 0.0f, 1.0f) : 0.0f;
    const float d = Len(qx - tipX - ex * t, qy - tipY - ey * t);
    // The cross product tells the side of the tip-to-valley edge; at the centre it is r * ex,
    // positive for positive r and inner, hence the negative distance inside.
    const float side = (qx - tipX) * ey - (qy - tipY) * ex;
    return side > 0 ? -d : d;
}
float SdHeart(float x, float y) {
    x = std::abs(x);
    // Beyond the line x + y = 1 the distance is to the round lobe, a circle about (0.25, 0.75).
    // Below it, the nearer of the notch at (0, 1) and the diagonal x = y, which runs down to the
    // tip at the origin, counts: (0, 0.5) gives about -0.354.
    if (y + x > 1.0f) return Len(x - 0.25f, y - 0.75f) - std::sqrt(2.0f) / 4.0f;
    const float ax = x, ay = y - 1.0f;
    const float m = 0.5f * std::max(x + y, 0.0f);
    const float bx = x - m, by = y - m;
    const float d = std::sqrt(std::min(ax * ax + ay * ay, bx * bx + by * by));
    return (x - y < 0.0f) ? -d : d;
}

}  // namespace

// Recursive descent, one method per precedence level from Choice, the loosest, down to Primary.
// Operands are written before their operator, so "a + b * 2" becomes a, b, 2, Mul, Add. After a
// failure the steps already written are incomplete, and Compile drops them.
class ExpressionParser {
public:
    ExpressionParser(std::string_view text, const std::vector<std::string>& names, std::vector<Expression::Step>& out)
        : text_(text), names_(names), out_(out) {}

    bool Parse(std::string& error) {
        Choice();
        Skip();
        // Text left over is an error: "1 2" fails at character 3, and "a < b < c" at the second <,
        // since Compare takes one comparison.
        if (error_.empty() && pos_ < text_.size()) Fail("unexpected \"" + std::string(1, text_[pos_]) + "\"");
        error = error_;
        return error_.empty();
    }

private:
    // Choice and Unary share this count, so each parenthesis costs two: 31 nested ones around a
    // plain value pass, 32 fail.
    static constexpr int kMaxNesting = 64;

    void Fail(const std::string& why) {
        if (error_.empty()) error_ = why + " at character " + std::to_string(pos_ + 1);
    }
    void Skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    bool Eat(char c) {
        Skip();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void Emit(Op op, float value = 0.0f, int slot = 0) { out_.push_back(Expression::Step{op, value, slot}); }

    void Choice() {
        if (++nesting_ > kMaxNesting) return Fail("nested too deep");
        Compare();
        if (error_.empty() && Eat('?')) {
            Choice();
            if (!Eat(':')) return Fail("expected \":\"");
            Choice();
            // Both branches are already on the stack: nothing is skipped at run time, Select just
            // picks one.
            Emit(Op::Select);
        }
        --nesting_;
    }
    void Compare() {
        Sum();
        Skip();
        if (pos_ >= text_.size() || (text_[pos_] != '<' && text_[pos_] != '>')) return;
        const bool less = text_[pos_] == '<';
        ++pos_;
        const bool orEqual = pos_ < text_.size() && text_[pos_] == '=';
        if (orEqual) ++pos_;
        Sum();
        Emit(less ? (orEqual ? Op::Le : Op::Lt) : (orEqual ? Op::Ge : Op::Gt));
    }
    void Sum() {
        Product();
        while (error_.empty()) {
            // Emitting inside the loop groups from the left: "8 - 3 - 2" is (8 - 3) - 2 = 3.
            if (Eat('+')) Product(), Emit(Op::Add);
            else if (Eat('-')) Product(), Emit(Op::Sub);
            else break;
        }
    }
    void Product() {
        Unary();
        while (error_.empty()) {
            if (Eat('*')) Unary(), Emit(Op::Mul);
            else if (Eat('/')) Unary(), Emit(Op::Div);
            else break;
        }
    }
    void Unary() {
        if (++nesting_ > kMaxNesting) return Fail("nested too deep");
        if (Eat('-')) {
            Unary();
            Emit(Op::Neg);
        } else if (Eat('+')) {
            Unary();
        } else {
            Primary();
        }
        --nesting_;
    }
    void Primary() {
        Skip();
        if (pos_ >= text_.size()) return Fail("expected a value");
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            Choice();
            if (!Eat(')')) Fail("expected \")\"");
            return;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            const std::string rest(text_.substr(pos_, 64));
            char* end = nullptr;
            const float v = std::strtof(rest.c_str(), &end);
            if (end == rest.c_str()) return Fail("bad number");
            pos_ += static_cast<size_t>(end - rest.c_str());
            // Text such as "1e99" overflows a float to infinity and is refused here.
            if (!std::isfinite(v)) return Fail("number out of range");
            return Emit(Op::Const, v);
        }
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '_')
            return Fail("unexpected \"" + std::string(1, c) + "\"");
        const size_t start = pos_;
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        const std::string_view name = text_.substr(start, pos_ - start);
        // A name is a function only when a parenthesis follows, so a slot may share a function's
        // name.
        if (Eat('(')) {
            const Function* fn = nullptr;
            for (const Function& f : kFunctions)
                if (name == f.name) fn = &f;
            if (!fn) return Fail("unknown function \"" + std::string(name) + "\"");
            int args = 0;
            if (!Eat(')')) {
                do {
                    Choice();
                    ++args;
                } while (error_.empty() && Eat(','));
                if (error_.empty() && !Eat(')'))
                    return Fail("expected \")\" after the arguments of " + std::string(name));
            }
            // Evaluate pops exactly the declared number of values, so a wrong count let through
            // here would unbalance its stack.
            if (error_.empty() && args != fn->arity)
                return Fail(std::string(name) + " takes " + std::to_string(fn->arity) + " values, not " +
                            std::to_string(args));
            return Emit(fn->op);
        }
        // The caller's names are tried before pi, so a slot called pi hides the constant.
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return Emit(Op::Load, 0.0f, static_cast<int>(i));
        if (name == "pi") return Emit(Op::Const, kPi);
        Fail("unknown name \"" + std::string(name) + "\"");
    }

    std::string_view text_;
    const std::vector<std::string>& names_;
    std::vector<Expression::Step>& out_;
    size_t pos_ = 0;
    int nesting_ = 0;
    std::string error_;
};

bool Expression::Compile(std::string_view text, const std::vector<std::string>& names, std::string& error) {
    // Cleared first, so after any failure the expression is empty and evaluates to 0.
    code_.clear();
    if (text.size() > kMaxText) {
        error = "longer than " + std::to_string(kMaxText) + " characters";
        return false;
    }
    std::vector<Step> code;
    ExpressionParser parser(text, names, code);
    if (!parser.Parse(error)) return false;
    // The operand stack a run needs: refused when deeper than the evaluator's own.
    int depth = 0, deepest = 0;
    for (const Step& s : code) {
        // A step pops its operands and pushes one result: "a + b * 2" runs through depths 1, 2, 3,
        // 2, 1, so it needs 3.
        depth += 1 - ArityOf(s.op);
        deepest = std::max(deepest, depth);
    }
    if (deepest > kMaxDepth) {
        error = "needs more than " + std::to_string(kMaxDepth) + " values at once";
        return false;
    }
    code_ = std::move(code);
    return true;
}

Expression Expression::Constant(float value) {
    Expression e;
    e.code_.push_back(Step{Op::Const, value, 0});
    return e;
}

// slots holds the values in the order of the names given to Compile, at least up to the highest
// one the text uses.
float Expression::Evaluate(const float* slots) const {
    float stack[kMaxDepth];
    int sp = 0;
    for (const Step& s : code_) {
        switch (s.op) {
            case Op::Const:
                stack[sp++] = s.value;
                continue;
            case Op::Load:
                stack[sp++] = slots[s.slot];
                continue;
            case Op::Neg:
                stack[sp - 1] = -stack[sp - 1];
                continue;
            default:
                break;
        }
        const int n = ArityOf(s.op);
        sp -= n;
        // a[0] is the operand written first, so 7 - 2 finds 7 there and 2 in a[1]. The result
        // takes the place of a[0] once the case is done.
        const float* a = stack + sp;
        float r = 0.0f;
        switch (s.op) {
            case Op::Add:
                r = a[0] + a[1];
                break;
            case Op::Sub:
                r = a[0] - a[1];
                break;
            case Op::Mul:
                r = a[0] * a[1];
                break;
            case Op::Div:
                r = a[0] / a[1];
                break;
            case Op::Lt:
                r = a[0] < a[1] ? 1.0f : 0.0f;
                break;
            case Op::Le:
                r = a[0] <= a[1] ? 1.0f : 0.0f;
                break;
            case Op::Gt:
                r = a[0] > a[1] ? 1.0f : 0.0f;
                break;
            case Op::Ge:
                r = a[0] >= a[1] ? 1.0f : 0.0f;
                break;
            case Op::Select:
                r = a[0] != 0.0f ? a[1] : a[2];
                break;
            case Op::Sin:
                r = portable::sin(a[0]);
                break;
            case Op::Cos:
                r = portable::cos(a[0]);
                break;
            case Op::Abs:
                r = std::abs(a[0]);
                break;
            case Op::Sqrt:
                r = std::sqrt(a[0]);
                break;
            case Op::Floor:
                r = std::floor(a[0]);
                break;
            case Op::Fract:
                r = a[0] - std::floor(a[0]);
                break;
            case Op::Sign:
                r = a[0] > 0.0f ? 1.0f : (a[0] < 0.0f ? -1.0f : 0.0f);
                break;
            case Op::Smooth:
                r = Smoothstep(a[0]);
                break;
            case Op::Min:
                r = std::min(a[0], a[1]);
                break;
            case Op::Max:
                r = std::max(a[0], a[1]);
                break;
            case Op::Pow:
                r = std::pow(a[0], a[1]);
                break;
            case Op::Atan2:
                r = portable::atan2(a[0], a[1]);
                break;
            case Op::Length:
                r = Len(a[0], a[1]);
                break;
            case Op::Clamp:
                // The upper bound is applied last and wins when the bounds cross: clamp(5, 8, 2)
                // is 2.
                r = std::min(std::max(a[0], a[1]), a[2]);
                break;
            case Op::Lerp:
                r = a[0] + (a[1] - a[0]) * a[2];
                break;
            case Op::Circle:
                r = Len(a[0], a[1]) - a[2];
                break;
            case Op::Heart:
                r = SdHeart(a[0], a[1]);
                break;
            case Op::Box:
                r = SdBox(a[0], a[1], a[2], a[3], a[4]);
                break;
            case Op::Segment:
                r = SdSegment(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
                break;
            case Op::Star:
                r = SdStar(a[0], a[1], a[2], a[3], a[4]);
                break;
            default:
                break;
        }
        stack[sp++] = r;
    }
    // Compiled code leaves exactly one value; an empty expression leaves none.
    return sp > 0 ? stack[sp - 1] : 0.0f;
}

}  // namespace eng
