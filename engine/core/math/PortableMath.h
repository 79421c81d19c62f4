#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Float functions whose results are the same, to the last bit, on every processor and C library
// the game ships to. The single-precision tan, atan, atan2, asin and acos of the C library are
// not: glibc's differ between x86-64 and arm64 in the last bit for a share of inputs, and
// Android's libm is another implementation again. A last-bit difference in an Euler angle or a
// particle's spread is a replay that ends somewhere else on a phone. These use only +, -, *, /
// and sqrt in double precision (exactly rounded by IEEE 754, and never fused: the build turns
// contraction off), so they cannot differ.
//
// sin and cos are here too: glibc's agree between x86-64 and arm64, but musl's (the browser
// build's C library) differ from them in the last bit for one input in a hundred or so, and
// Android's libm is yet another implementation; every sin and cos the game's state or its sound
// depends on goes through these. The float exp, exp2, log, log2 and pow of glibc, musl and
// Android's libm are one shared implementation and measured identical (tools/compare-arm64.sh and
// the browser comparison); they stay.
namespace eng::portable {

float sin(float x);
float cos(float x);
double sin(double x);
double cos(double x);

float tan(float x);
float atan(float x);
float atan2(float y, float x);
float asin(float x);  // NaN outside -1..1
float acos(float x);  // NaN outside -1..1

// Spherical interpolation as glm::slerp does it (shortest way, linear when nearly equal), on
// the functions above.
glm::quat slerp(const glm::quat& a, const glm::quat& b, float t);

// glm::angleAxis on the functions above (axis of unit length).
glm::quat angleAxis(float angle, const glm::vec3& axis);

// glm::perspectiveLH_NO on the tan above.
glm::mat4 perspectiveLH_NO(float fovy, float aspect, float zNear, float zFar);

}  // namespace eng::portable
