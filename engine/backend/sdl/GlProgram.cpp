/*
 * Turns a vertex and a fragment source into one linked GL program, handing the driver's message
 * back through `error` at the first step that fails. Build drops the previous program before
 * compiling, so a failed rebuild leaves id_ at 0. Build needs a current GL context, and so does
 * Destroy while a program is held.
 */
#include "engine/backend/sdl/GlProgram.h"

#include <vector>

namespace eng::backend {

namespace {
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // A reported length of 0 still gives two zeroed bytes; the last is kept from the driver,
        // so the text is terminated.
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1) + 1, '\0');
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size() - 1), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() { Destroy(); }

void GlProgram::Destroy() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    Destroy();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion; GL frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1) + 1, '\0');
        glGetProgramInfoLog(id_, static_cast<GLsizei>(log.size() - 1), nullptr, log.data());
        error = std::string("link: ") + log.data();
        Destroy();
        return false;
    }
    return true;
}

}  // namespace eng::backend
