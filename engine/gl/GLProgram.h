#pragma once
// A linked GLSL program and its uniform locations. Shaders are written once in GLSL ES 3.0
// style and get the version line of the context they run on (3.30 core on the desktop).
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace eng::gl {

class GLProgram {
public:
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // False (and a log line with the compiler's message) when it does not compile or link.
    bool build(const std::string& name, const char* vertexBody, const char* fragmentBody);
    bool valid() const { return _id != 0; }
    GLuint id() const { return _id; }
    void use() const { glUseProgram(_id); }
    GLint loc(const char* uniform);

private:
    GLuint _id = 0;
    std::unordered_map<std::string, GLint> _locations;
};

// The version and precision lines for the current context.
std::string shaderPrelude(bool fragment);

// Vertex attribute slots shared by every program.
enum Attrib : GLuint { POSITION = 0, NORMAL = 1, TEXCOORD = 2, COLOR = 3 };

} // namespace eng::gl
