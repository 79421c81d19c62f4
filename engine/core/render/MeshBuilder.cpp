/*
 * Appends procedural shapes to a mesh as vertices and index triples. Each shape method works out
 * positions, normals and texture coordinates in its own space and hands them to AddVertex, which
 * applies the builder's current transform, colour, texture scale and morph. Sphere, Capsule and
 * Cylinder only prepare a profile for Lathe, and Box is a RoundedBox without rounding. The outline
 * functions return flat point lists of the kind Extrude takes. Nothing here refreshes the mesh's
 * bounds or version, so call Mesh::MarkChanged when the geometry is complete.
 */
#include "engine/core/render/MeshBuilder.h"
#include "engine/core/math/PortableMath.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

// Shoelace sum with j trailing i by one point, starting from the last so the outline closes.
// Counter-clockwise outlines give a positive area: the unit square (0,0), (1,0), (1,1), (0,1)
// gives 1.
float SignedArea(const std::vector<glm::vec2>& p) {
    float a = 0.0f;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a * 0.5f;
}

// The three cross products tell on which side of each edge p lies; p is outside only when signs
// are mixed. A point on an edge gives zero and counts as inside, and either winding of the
// triangle works.
bool PointInTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    const auto cross = [](const glm::vec2& o, const glm::vec2& u, const glm::vec2& v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping of a simple counter-clockwise polygon; returns index triples.
std::vector<uint32_t> Triangulate(const std::vector<glm::vec2>& poly) {
    std::vector<uint32_t> out;
    std::vector<uint32_t> idx(poly.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i);
    // Upper bound on the passes. Each pass either cuts one corner or leaves the loop, so a normal
    // outline ends far below it.
    int guard = static_cast<int>(poly.size() * poly.size()) + 8;
    while (idx.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            const uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            const glm::vec2 a = poly[ia], b = poly[ib], c = poly[ic];
            // Corners on a straight line give zero and are skipped as well, since they would yield
            // a triangle without area.
            if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0.0f) continue;  // reflex
            bool inside = false;
            // A corner may be cut only if no other remaining point lies in its triangle, or the
            // cut would cover ground outside the outline.
            for (uint32_t k : idx)
                if (k != ia && k != ib && k != ic && PointInTriangle(poly[k], a, b, c)) {
                    inside = true;
                    break;
                }
            if (inside) continue;
            // For a square 0, 1, 2, 3 the first cut is (3, 0, 1), which leaves 1, 2, 3 as the last
            // triangle.
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate outline: stop rather than loop
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}
}  // namespace

// Adds one vertex with the current builder state and returns its index in the whole mesh, which is
// what AddTriangle expects.
uint32_t MeshBuilder::AddVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    MeshVertex v;
    v.position = glm::vec3(transform_ * glm::vec4(p, 1.0f));
    const glm::vec3 wn = normalMatrix_ * n;
    const float len = glm::length(wn);
    // A transform can stretch or shrink the normal, so it is made unit length again; one that
    // collapses to nothing becomes straight up.
    v.normal = len > 1e-6f ? wn / len : glm::vec3(0, 1, 0);
    v.color = color_;
    v.uv = uv * uvScale_;
    mesh_.vertices.push_back(v);
    // Every vertex has a morph delta once any part is morphed, so keep the arrays in step.
    if (morph_ != 0.0f && mesh_.morphDeltas.size() + 1 < mesh_.vertices.size())
        mesh_.morphDeltas.resize(mesh_.vertices.size() - 1, glm::vec3(0.0f));
    // Zero deltas fill in for vertices added before the first morphed one: with four plain
    // vertices, the fifth finds no deltas, pads to four and adds its own. Later unmorphed vertices
    // add a zero delta. The push uses the unit normal, so the transform's scale does not enlarge
    // it.
    if (morph_ != 0.0f || !mesh_.morphDeltas.empty()) mesh_.morphDeltas.push_back(v.normal * morphMask_ * morph_);
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

// Fills a ring with a fan of triangles around its centre. The loop does not wrap round, so the
// ring must repeat its first point at the end. It must also run from +x towards +z, because the
// corner order chosen for up and down relies on that.
void MeshBuilder::AddDisk(const std::vector<glm::vec3>& ring, const glm::vec3& centre, const glm::vec3& normal) {
    const uint32_t c = AddVertex(centre, normal, glm::vec2(0.5f));
    std::vector<uint32_t> ids;
    for (const auto& p : ring) ids.push_back(AddVertex(p, normal, glm::vec2(0.5f) + glm::vec2(p.x, p.z)));
    const bool up = normal.y > 0.0f;
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        if (up) AddTriangle(c, ids[i + 1], ids[i]);
        else AddTriangle(c, ids[i], ids[i + 1]);
    }
}

// With radius 0 every face has just its four corners, so a box is 24 vertices and 12 triangles,
// and the edges stay sharp.
void MeshBuilder::Box(const glm::vec3& size) { RoundedBox(size, 0.0f, 1); }

void MeshBuilder::RoundedBox(const glm::vec3& size, float radius, int segments) {
    const glm::vec3 h = size * 0.5f;
    // The radius cannot exceed the smallest half extent, or the inner box below would turn inside
    // out.
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    const glm::vec3 inner = h - glm::vec3(r);
    const int s = std::max(1, segments);
    // Grid coordinates along one axis of half extent `half`: dense in the rounded bands.
    auto coords = [&](float half) {
        std::vector<float> c;
        const float in = half - r;
        if (r <= 0.0f) return std::vector<float>{-half, half};
        // The cosine spacing matches equal angle steps along the arc. For half 1, radius 0.25 and
        // two segments the coordinates are -1, -0.927, -0.75, 0.75, 0.927, 1.
        for (int k = 0; k <= s; ++k)
            c.push_back(-in - r * eng::portable::cos(static_cast<float>(k) / static_cast<float>(s) * kPi * 0.5f));
        for (int k = s; k >= 0; --k) {
            const float v = in + r * eng::portable::cos(static_cast<float>(k) / static_cast<float>(s) * kPi * 0.5f);
            // When the radius takes up the whole half extent, both bands meet at 0; this test
            // drops the repeated coordinate.
            if (v > c.back() + 1e-6f) c.push_back(v);
        }
        return c;
    };
    // Each row is a face's normal and its two grid directions u and v. The cross product of u and
    // v equals the normal in all six rows, and the triangle order below depends on that to face
    // outward.
    const glm::vec3 axes[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                  {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                  {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const auto& f : axes) {
        const glm::vec3 normal = f[0], u = f[1], v = f[2];
        const float hu = std::abs(glm::dot(u, h)), hv = std::abs(glm::dot(v, h)), hn = std::abs(glm::dot(normal, h));
        const std::vector<float> cu = coords(hu), cv = coords(hv);
        const uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
        for (float b : cv) {
            for (float a : cu) {
                glm::vec3 p = normal * hn + u * a + v * b;
                glm::vec3 nrm = normal;
                if (r > 0.0f) {
                    // The nearest point of the inner box is the centre of the rounding. Over the
                    // flat middle the offset is straight along the normal, so p stays put; near
                    // edges and corners p is pulled onto the arc. Neighbouring faces reach the
                    // same positions and normals along their shared edge, so no seam shows.
                    const glm::vec3 c = glm::clamp(p, -inner, inner);
                    const glm::vec3 d = p - c;
                    const float len = glm::length(d);
                    nrm = len > 1e-6f ? d / len : normal;
                    p = c + nrm * r;
                }
                AddVertex(p, nrm, glm::vec2(a / (2.0f * hu) + 0.5f, b / (2.0f * hv) + 0.5f));
            }
        }
        const uint32_t row = static_cast<uint32_t>(cu.size());
        for (uint32_t j = 0; j + 1 < cv.size(); ++j)
            for (uint32_t i = 0; i + 1 < row; ++i) {
                // a to b is one step along u and a to c one step along v, a whole row further on.
                const uint32_t a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
                AddTriangle(a, b, d);
                AddTriangle(a, d, c);
            }
    }
}

// Spins a profile of (radius, height) points around the y axis. Each profile segment gets its own
// band of vertices, which lets neighbouring bands share a smooth normal or meet in a hard edge. An
// end that is off the axis is closed with a disk. Fewer than two points add nothing.
void MeshBuilder::Lathe(const std::vector<glm::vec2>& profileIn, int segments) {
    if (profileIn.size() < 2) return;
    // Faces point outward for a profile running upward; turn a downward one around.
    std::vector<glm::vec2> profile = profileIn;
    if (profile.front().y > profile.back().y) std::reverse(profile.begin(), profile.end());
    segments = std::max(3, segments);
    const size_t m = profile.size();
    // Segment normals in the profile plane (outward = +r).
    std::vector<glm::vec2> segN(m - 1);
    for (size_t i = 0; i + 1 < m; ++i) {
        const glm::vec2 d = profile[i + 1] - profile[i];
        // Turning the direction a quarter to the right gives the outward side: a segment going
        // straight up, (0, 1), gets (1, 0). Repeated points have no direction and fall back to (1,
        // 0) as well.
        glm::vec2 nn(d.y, -d.x);
        const float l = glm::length(nn);
        segN[i] = l > 1e-6f ? nn / l : glm::vec2(1, 0);
    }
    auto smoothAt = [&](size_t seg, bool atStart) {
        // For the first segment seg - 1 wraps to a huge index, so the test of has must come before
        // segN[other] is read.
        const size_t other = atStart ? seg - 1 : seg + 1;
        const bool has = atStart ? seg > 0 : seg + 1 < segN.size();
        // Normals less than about 45 degrees apart are averaged. Both segments at the joint
        // compute the same sum, so the shading runs on smoothly; a sharper bend keeps each
        // segment's own normal.
        if (has && glm::dot(segN[seg], segN[other]) > 0.7f) return glm::normalize(segN[seg] + segN[other]);
        return segN[seg];
    };
    float totalLen = 0.0f;
    for (size_t i = 0; i + 1 < m; ++i) totalLen += glm::length(profile[i + 1] - profile[i]);
    float run = 0.0f;
    for (size_t s = 0; s + 1 < m; ++s) {
        const glm::vec2 n0 = smoothAt(s, true), n1 = smoothAt(s, false);
        const float segLen = glm::length(profile[s + 1] - profile[s]);
        const uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
        // One column more than there are segments: the last repeats the first position with u = 1,
        // so the texture does not run backwards across the seam.
        for (int k = 0; k <= segments; ++k) {
            const float a = static_cast<float>(k) / static_cast<float>(segments) * 2.0f * kPi;
            const float c = eng::portable::cos(a), sn = eng::portable::sin(a);
            const glm::vec2 ends[2] = {profile[s], profile[s + 1]};
            const glm::vec2 ns[2] = {n0, n1};
            for (int e = 0; e < 2; ++e) {
                const glm::vec3 p(ends[e].x * c, ends[e].y, ends[e].x * sn);
                const glm::vec3 nn(ns[e].x * c, ns[e].y, ns[e].x * sn);
                // v follows the distance along the profile, not the point number, so a texture is
                // not squeezed where points are dense.
                const float v = totalLen > 0 ? (run + (e ? segLen : 0.0f)) / totalLen : 0.0f;
                AddVertex(p, nn, glm::vec2(static_cast<float>(k) / static_cast<float>(segments), v));
            }
        }
        for (uint32_t k = 0; k < static_cast<uint32_t>(segments); ++k) {
            // Vertices alternate between the segment's lower and upper end, two per column, so c
            // and d belong to the next column.
            const uint32_t a = base + k * 2, b = a + 1, c = a + 2, d = a + 3;
            AddTriangle(a, b, d);
            AddTriangle(a, d, c);
        }
        run += segLen;
    }
    // The closing point is repeated, as AddDisk needs.
    auto ring = [&](const glm::vec2& p) {
        std::vector<glm::vec3> r;
        for (int k = 0; k <= segments; ++k) {
            const float a = static_cast<float>(k) / static_cast<float>(segments) * 2.0f * kPi;
            r.emplace_back(p.x * eng::portable::cos(a), p.y, p.x * eng::portable::sin(a));
        }
        return r;
    };
    // A profile that starts or ends on the axis is closed already and gets no disk.
    if (profile.front().x > 1e-4f)
        AddDisk(ring(profile.front()), glm::vec3(0, profile.front().y, 0), glm::vec3(0, -1, 0));
    if (profile.back().x > 1e-4f) AddDisk(ring(profile.back()), glm::vec3(0, profile.back().y, 0), glm::vec3(0, 1, 0));
}

void MeshBuilder::Cylinder(float radiusBottom, float radiusTop, float height, int segments, bool caps) {
    const float h = height * 0.5f;
    if (caps) {
        // The caps are part of the profile, running from the axis to the rim and back, so Lathe
        // gives them the normals (0, -1) and (0, 1). With equal radii they meet the side at a
        // right angle, which keeps the rim hard.
        Lathe({{0.0f, -h}, {radiusBottom, -h}, {radiusTop, h}, {0.0f, h}}, segments);
    } else {
        Lathe({{radiusBottom, -h}, {radiusTop, h}}, segments);
    }
}

void MeshBuilder::Sphere(float radius, int segments, int rings) {
    rings = std::max(3, rings);
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        // The angle climbs from -90 to +90 degrees, so the profile runs upward from pole to pole.
        const float a = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(rings);
        profile.emplace_back(eng::portable::cos(a) * radius, eng::portable::sin(a) * radius);
    }
    // Rounding in the cosine can leave a tiny radius at the poles; exact zeros put both ends on
    // the axis.
    profile.front().x = 0.0f;
    profile.back().x = 0.0f;
    Lathe(profile, segments);
}

void MeshBuilder::Capsule(float radius, float height, int segments) {
    // height is the full height with both round ends: height 2 and radius 0.5 leave a straight
    // part of half length 0.5. A height below twice the radius gives a plain sphere.
    const float half = std::max(0.0f, height * 0.5f - radius);
    const int q = std::max(3, segments / 3);
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= q; ++i) {
        const float a = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(q);
        profile.emplace_back(eng::portable::cos(a) * radius, eng::portable::sin(a) * radius - half);
    }
    // The lower arc ends and this one begins at full radius, so the segment between them is the
    // straight side. When half is 0 the two points coincide, and Lathe's fallback normal fits
    // there.
    for (int i = 0; i <= q; ++i) {
        const float a = kPi * 0.5f * static_cast<float>(i) / static_cast<float>(q);
        profile.emplace_back(eng::portable::cos(a) * radius, eng::portable::sin(a) * radius + half);
    }
    profile.front().x = 0.0f;
    profile.back().x = 0.0f;
    Lathe(profile, segments);
}

// Sweeps a circle of radius tube along an arc in the xy plane, starting at +x and turning towards
// +y. An arc of 180 degrees gives an arch standing on its two ends.
void MeshBuilder::Torus(float radius, float tube, int segments, int tubeSegments, float arcDegrees) {
    segments = std::max(3, segments);
    tubeSegments = std::max(3, tubeSegments);
    const float arc = std::clamp(arcDegrees, 1.0f, 360.0f) / 180.0f * kPi;
    const uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    // Both loops include their end value, so a closed ring and the tube itself repeat their seam
    // vertices with texture coordinate 1.
    for (int i = 0; i <= segments; ++i) {
        const float u = arc * static_cast<float>(i) / static_cast<float>(segments);
        const glm::vec3 centre(eng::portable::cos(u) * radius, eng::portable::sin(u) * radius, 0.0f);
        const glm::vec3 out(eng::portable::cos(u), eng::portable::sin(u), 0.0f);
        for (int j = 0; j <= tubeSegments; ++j) {
            const float v = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(tubeSegments);
            const glm::vec3 n = out * eng::portable::cos(v) + glm::vec3(0, 0, 1) * eng::portable::sin(v);
            AddVertex(centre + n * tube, n,
                      glm::vec2(static_cast<float>(i) / static_cast<float>(segments),
                                static_cast<float>(j) / static_cast<float>(tubeSegments)));
        }
    }
    const uint32_t row = static_cast<uint32_t>(tubeSegments + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(tubeSegments); ++j) {
            const uint32_t a = base + i * row + j, b = a + row, c = a + 1, d = b + 1;
            AddTriangle(a, b, d);
            AddTriangle(a, d, c);
        }
    // The small tolerance keeps rounding from giving a full ring end caps.
    if (arc < 2.0f * kPi - 1e-3f) {
        // Close the two ends of an arch.
        for (int end = 0; end < 2; ++end) {
            const float u = end ? arc : 0.0f;
            const glm::vec3 centre(eng::portable::cos(u) * radius, eng::portable::sin(u) * radius, 0.0f);
            const glm::vec3 out(eng::portable::cos(u), eng::portable::sin(u), 0.0f);
            // The normal points out of the tube along the arc: (0, -1, 0) at the start, and also
            // at the end of a 180 degree arch, so both feet face down.
            const glm::vec3 facing = end ? glm::vec3(-eng::portable::sin(u), eng::portable::cos(u), 0.0f)
                                         : glm::vec3(eng::portable::sin(u), -eng::portable::cos(u), 0.0f);
            const uint32_t c = AddVertex(centre, facing, glm::vec2(0.5f));
            std::vector<uint32_t> ids;
            for (int j = 0; j <= tubeSegments; ++j) {
                const float v = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(tubeSegments);
                // The caps need vertices of their own, since the tube's vertices at the same
                // places carry sideways normals.
                ids.push_back(AddVertex(
                    centre + (out * eng::portable::cos(v) + glm::vec3(0, 0, 1) * eng::portable::sin(v)) * tube, facing,
                    glm::vec2(0.5f)));
            }
            for (size_t j = 0; j + 1 < ids.size(); ++j) {
                if (end) AddTriangle(c, ids[j], ids[j + 1]);
                else AddTriangle(c, ids[j + 1], ids[j]);
            }
        }
    }
}

// Gives a flat outline thickness along z, centred on z = 0: a front, a back and one wall per edge.
// The outline must not cross itself but may have inward corners, and its last point joins the
// first by itself. Fewer than three points add nothing.
void MeshBuilder::Extrude(const std::vector<glm::vec2>& outlineIn, float depth) {
    if (outlineIn.size() < 3) return;
    std::vector<glm::vec2> outline = outlineIn;
    // Triangulate and the wall normals below both need counter-clockwise order, so a clockwise
    // outline is turned round first.
    if (SignedArea(outline) < 0.0f) std::reverse(outline.begin(), outline.end());
    const float h = depth * 0.5f;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& p : outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The lower limit avoids dividing by zero when an outline has no width or height.
    const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
    const std::vector<uint32_t> tris = Triangulate(outline);
    for (int side = 0; side < 2; ++side) {
        const float z = side ? h : -h;
        const glm::vec3 n(0, 0, side ? 1.0f : -1.0f);
        const uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
        for (const auto& p : outline) AddVertex(glm::vec3(p, z), n, (p - lo) / span);
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            // Swapping two corners turns the back face towards -z.
            if (side) AddTriangle(base + tris[i], base + tris[i + 1], base + tris[i + 2]);
            else AddTriangle(base + tris[i], base + tris[i + 2], base + tris[i + 1]);
        }
    }
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        const glm::vec2 d = b - a;
        // An edge without length has no normal. This also covers an outline that repeats its first
        // point at the end.
        if (glm::length(d) < 1e-6f) continue;
        // For counter-clockwise order this points outward: a bottom edge going +x has d = (1, 0)
        // and gets (0, -1, 0).
        const glm::vec3 n = glm::normalize(glm::vec3(d.y, -d.x, 0.0f));
        // Each wall has four vertices of its own, so corners between walls stay sharp.
        const uint32_t i0 = AddVertex(glm::vec3(a, -h), n, glm::vec2(0, 0));
        const uint32_t i1 = AddVertex(glm::vec3(b, -h), n, glm::vec2(1, 0));
        const uint32_t i2 = AddVertex(glm::vec3(b, h), n, glm::vec2(1, 1));
        const uint32_t i3 = AddVertex(glm::vec3(a, h), n, glm::vec2(0, 1));
        AddTriangle(i0, i1, i2);
        AddTriangle(i0, i2, i3);
    }
}

void MeshBuilder::Plane(const glm::vec2& size) {
    const glm::vec2 h = size * 0.5f;
    const glm::vec3 n(0, 1, 0);
    const uint32_t a = AddVertex({-h.x, 0, -h.y}, n, {0, 0});
    const uint32_t b = AddVertex({h.x, 0, -h.y}, n, {1, 0});
    const uint32_t c = AddVertex({h.x, 0, h.y}, n, {1, 1});
    const uint32_t d = AddVertex({-h.x, 0, h.y}, n, {0, 1});
    // The order a, c, b looks reversed but is what makes the triangle face +y, like the normal.
    AddTriangle(a, c, b);
    AddTriangle(a, d, c);
}

std::vector<glm::vec2> MeshBuilder::StarOutline(int points, float outer, float inner) {
    std::vector<glm::vec2> o;
    points = std::max(3, points);
    for (int i = 0; i < points * 2; ++i) {
        // Steps are half the angle between tips, starting straight up. With five points a step is
        // 36 degrees: a tip at 90, a notch at 126, and so on counter-clockwise.
        const float a = kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = (i % 2) ? inner : outer;
        o.emplace_back(eng::portable::cos(a) * r, eng::portable::sin(a) * r);
    }
    return o;
}

std::vector<glm::vec2> MeshBuilder::HeartOutline(float size, int steps) {
    std::vector<glm::vec2> o;
    steps = std::max(12, steps);
    for (int i = 0; i < steps; ++i) {
        const float t = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(steps);
        // x runs from -16 to 16, so dividing by 32 makes the heart exactly size wide when the
        // steps hit both extremes. The points run clockwise from the top notch, which Extrude
        // reverses.
        const float x = 16.0f * std::pow(eng::portable::sin(t), 3.0f);
        const float y = 13.0f * eng::portable::cos(t) - 5.0f * eng::portable::cos(2 * t) -
                        2.0f * eng::portable::cos(3 * t) - eng::portable::cos(4 * t);
        o.emplace_back(x / 32.0f * size, (y + 2.0f) / 32.0f * size);
    }
    // Drop near-duplicate points at the cusps so the triangulation stays clean.
    std::vector<glm::vec2> clean;
    // The cube of the sine crowds points together near the notch and the lower tip. A point within
    // half a percent of size from the last kept one is dropped, so the result can hold fewer
    // points than steps.
    for (const auto& p : o)
        if (clean.empty() || glm::length(p - clean.back()) > size * 0.005f) clean.push_back(p);
    return clean;
}

// Runs counter-clockwise from the bottom tip. Width 2 and height 2 give (0, -1), (1, 0.3), (0.6,
// 1), (-0.6, 1), (-1, 0.3): a cut gem with a flat top.
std::vector<glm::vec2> MeshBuilder::DiamondOutline(float width, float height) {
    return {{0, -height * 0.5f},
            {width * 0.5f, height * 0.15f},
            {width * 0.3f, height * 0.5f},
            {-width * 0.3f, height * 0.5f},
            {-width * 0.5f, height * 0.15f}};
}

std::vector<glm::vec2> MeshBuilder::CircleOutline(float radius, int steps) {
    std::vector<glm::vec2> o;
    steps = std::max(6, steps);
    // Stops before the full turn, so the first point is not repeated; Extrude closes the outline.
    for (int i = 0; i < steps; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(steps);
        o.emplace_back(eng::portable::cos(a) * radius, eng::portable::sin(a) * radius);
    }
    return o;
}

}  // namespace eng
