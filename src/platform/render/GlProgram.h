#pragma once
// A linked GLSL ES 3.00 shader program. Compile and link errors throw
// DataError with the driver's log, so a broken shader names its fault
// instead of drawing nothing.
#include <string_view>

#include <GLES3/gl3.h>

namespace platform {

class GlProgram {
public:
    GlProgram() = default;
    /// Compiles and links; needs a current GL context.
    GlProgram(std::string_view name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint Id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    /// Location of a uniform; -1 when the shader does not use it.
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace platform
