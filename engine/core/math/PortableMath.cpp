#include "engine/core/math/PortableMath.h"

#include <cmath>
#include <limits>

namespace eng::portable {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
// pi/2 in two parts for the range reduction of tan (Cody and Waite): the high part has few
// enough bits that k * kHalfPiHi is exact for the k a float argument can need here.
constexpr double kHalfPiHi = 1.57079632673412561417;
constexpr double kHalfPiLo = 6.07710050650619224932e-11;

// Series coefficients, worked out by the compiler: each is one correctly rounded division, the
// same on every machine.
struct AtanTerms {
    double c[12];
    constexpr AtanTerms() : c() {
        for (int n = 0; n < 12; ++n) c[n] = (n % 2 == 0 ? 1.0 : -1.0) / static_cast<double>(2 * n + 1);
    }
};
constexpr AtanTerms kAtan;

struct SinCosTerms {
    double s[13], c[13];  // (-1)^n / (2n+1)!, (-1)^n / (2n)!
    constexpr SinCosTerms() : s(), c() {
        double f = 1.0;  // k!
        for (int k = 0; k <= 26; ++k) {
            if (k > 0) f *= static_cast<double>(k);
            const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
            if (k % 2 == 1) s[k / 2] = sign / f;
            else if (k / 2 < 13) c[k / 2] = sign / f;
        }
    }
};
constexpr SinCosTerms kSinCos;

// atan of |x| <= 1 in double: two halvings of the angle (atan x = 2 atan(x / (1 + sqrt(1 + x^2))))
// bring it below tan(pi/16) ~ 0.199, where 12 terms of the series leave an error below 1e-19.
double AtanSmall(double x) {
    for (int i = 0; i < 2; ++i) x = x / (1.0 + std::sqrt(1.0 + x * x));
    const double x2 = x * x;
    double p = kAtan.c[11];
    for (int n = 10; n >= 0; --n) p = p * x2 + kAtan.c[n];
    return 4.0 * (x * p);
}

double AtanD(double x) {
    const double a = x < 0.0 ? -x : x;
    const double r = a <= 1.0 ? AtanSmall(a) : kHalfPi - AtanSmall(1.0 / a);
    return x < 0.0 ? -r : r;
}

// Series of sin and cos for |x| <= pi/4 (terms to x^25: error below 1e-22).
double SinSmall(double x) {
    const double x2 = x * x;
    double p = kSinCos.s[12];
    for (int n = 11; n >= 0; --n) p = p * x2 + kSinCos.s[n];
    return x * p;
}
double CosSmall(double x) {
    const double x2 = x * x;
    double p = kSinCos.c[12];
    for (int n = 11; n >= 0; --n) p = p * x2 + kSinCos.c[n];
    return p;
}

// x = k * pi/2 + r with |r| <= pi/4; returns r and k mod 4 (the quadrant).
double Reduce(double x, int& quadrant) {
    const double k = std::nearbyint(x / kHalfPi);
    const double m = std::fmod(k, 4.0);
    quadrant = static_cast<int>(m < 0.0 ? m + 4.0 : m);
    return (x - k * kHalfPiHi) - k * kHalfPiLo;
}

double SinD(double x) {
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
        case 0:
            return SinSmall(r);
        case 1:
            return CosSmall(r);
        case 2:
            return -SinSmall(r);
        default:
            return -CosSmall(r);
    }
}

double CosD(double x) {
    int q = 0;
    const double r = Reduce(x, q);
    switch (q) {
        case 0:
            return CosSmall(r);
        case 1:
            return -SinSmall(r);
        case 2:
            return -CosSmall(r);
        default:
            return SinSmall(r);
    }
}

}  // namespace

float sin(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    if (x == 0.0f) return x;  // keeps the sign of zero
    return static_cast<float>(SinD(x));
}

float cos(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(CosD(x));
}

double sin(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0) return x;
    return SinD(x);
}

double cos(double x) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    return CosD(x);
}

float tan(float xf) {
    if (!std::isfinite(xf)) return std::numeric_limits<float>::quiet_NaN();
    if (xf == 0.0f) return xf;  // keeps the sign of zero
    const double x = xf;
    // x = k * pi/2 + r with |r| <= pi/4; tan(r + k pi/2) is tan r for even k, -1/tan r for odd.
    const double k = std::nearbyint(x / kHalfPi);
    const double r = (x - k * kHalfPiHi) - k * kHalfPiLo;
    const double t = SinSmall(r) / CosSmall(r);
    const bool odd = std::fmod(k, 2.0) != 0.0;
    return static_cast<float>(odd ? -1.0 / t : t);
}

float atan(float x) {
    if (std::isnan(x)) return x;
    if (x == 0.0f) return x;
    return static_cast<float>(AtanD(x));
}

float atan2(float yf, float xf) {
    if (std::isnan(xf) || std::isnan(yf)) return std::numeric_limits<float>::quiet_NaN();
    const double y = yf, x = xf;
    const bool xNeg = std::signbit(xf);
    if (yf == 0.0f) {
        // +-0 along the positive x axis, +-pi along the negative one (signed zero picks the side).
        const double r = xNeg ? kPi : 0.0;
        return static_cast<float>(std::signbit(yf) ? -r : r);
    }
    if (xf == 0.0f) return static_cast<float>(yf > 0.0f ? kHalfPi : -kHalfPi);
    if (std::isinf(xf)) {
        if (std::isinf(yf)) {
            const double r = xNeg ? 3.0 * kPi / 4.0 : kPi / 4.0;
            return static_cast<float>(yf > 0.0f ? r : -r);
        }
        const double r = xNeg ? kPi : 0.0;
        return static_cast<float>(yf > 0.0f ? r : -r);
    }
    if (std::isinf(yf)) return static_cast<float>(yf > 0.0f ? kHalfPi : -kHalfPi);
    // Float operands in double: y / x is exact enough, and no overflow or underflow is possible.
    double r = AtanD(y / x);
    if (xNeg) r += yf > 0.0f ? kPi : -kPi;
    return static_cast<float>(r);
}

float asin(float xf) {
    if (std::isnan(xf) || xf > 1.0f || xf < -1.0f) return std::numeric_limits<float>::quiet_NaN();
    if (xf == 0.0f) return xf;
    const double x = xf;
    if (xf == 1.0f || xf == -1.0f) return static_cast<float>(xf > 0.0f ? kHalfPi : -kHalfPi);
    // asin x = atan(x / sqrt(1 - x^2)); (1 - x)(1 + x) keeps its precision near +-1.
    return static_cast<float>(AtanD(x / std::sqrt((1.0 - x) * (1.0 + x))));
}

float acos(float xf) {
    if (std::isnan(xf) || xf > 1.0f || xf < -1.0f) return std::numeric_limits<float>::quiet_NaN();
    const double x = xf;
    if (xf == 1.0f) return 0.0f;
    if (xf == -1.0f) return static_cast<float>(kPi);
    if (xf == 0.0f) return static_cast<float>(kHalfPi);
    const double s = std::sqrt((1.0 - x) * (1.0 + x));
    // acos x = atan(s / x), moved into 0..pi.
    const double r = AtanD(s / x);
    return static_cast<float>(x > 0.0 ? r : r + kPi);
}

glm::quat slerp(const glm::quat& a, const glm::quat& b, float t) {
    glm::quat z = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        z = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon()) {
        return glm::quat(glm::mix(a.w, z.w, t), glm::mix(a.x, z.x, t), glm::mix(a.y, z.y, t), glm::mix(a.z, z.z, t));
    }
    const float angle = acos(cosTheta);
    return (sin((1.0f - t) * angle) * a + sin(t * angle) * z) / sin(angle);
}

glm::quat angleAxis(float angle, const glm::vec3& axis) {
    const float s = sin(angle * 0.5f);
    return glm::quat(cos(angle * 0.5f), axis * s);
}

glm::mat4 perspectiveLH_NO(float fovy, float aspect, float zNear, float zFar) {
    const float tanHalfFovy = tan(fovy / 2.0f);
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * tanHalfFovy);
    m[1][1] = 1.0f / tanHalfFovy;
    m[2][2] = (zFar + zNear) / (zFar - zNear);
    m[2][3] = 1.0f;
    m[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
    return m;
}

}  // namespace eng::portable
