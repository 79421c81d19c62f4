#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace eng::backend {

// Screen-space triangles collected for one draw from the atlas: pixel position (origin
// top-left), texture place and colour per corner. Kept between frames so filling it allocates
// nothing once it has grown.
class UiBatch {
public:
    static constexpr int kFloatsPerVertex = 8;

    void Clear() { data_.clear(); }
    bool empty() const { return data_.empty(); }
    int vertexCount() const { return static_cast<int>(data_.size() / kFloatsPerVertex); }
    const std::vector<float>& data() const { return data_; }

    void Vertex(const glm::vec2& p, const glm::vec2& uv, const glm::vec4& c) {
        data_.insert(data_.end(), {p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    // An axis-aligned quad; uv = (u0, v0, u1, v1) for the top-left and bottom-right corners.
    void Quad(const glm::vec2& topLeft, const glm::vec2& bottomRight, const glm::vec4& uv, const glm::vec4& c) {
        const glm::vec2 tr(bottomRight.x, topLeft.y), bl(topLeft.x, bottomRight.y);
        Vertex(topLeft, {uv.x, uv.y}, c);
        Vertex(tr, {uv.z, uv.y}, c);
        Vertex(bottomRight, {uv.z, uv.w}, c);
        Vertex(topLeft, {uv.x, uv.y}, c);
        Vertex(bottomRight, {uv.z, uv.w}, c);
        Vertex(bl, {uv.x, uv.w}, c);
    }

private:
    std::vector<float> data_;
};

}  // namespace eng::backend
