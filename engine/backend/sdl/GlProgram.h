#pragma once
#include <string>

#include <GLES3/gl3.h>

namespace eng::backend {

// A compiled and linked GLSL ES 3.00 program. Fails with the driver's message, never aborts.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void Destroy();
    GLuint id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace eng::backend
