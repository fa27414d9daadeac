/*
 * Compiles a vertex and a fragment shader, links them with fixed attribute slots and looks up
 * uniforms by name. build puts the prelude before each body and stores the program id only once
 * linking succeeded, so a failed first build leaves the program invalid. These calls need a
 * current OpenGL context.
 */
#include "engine/gl/GLProgram.h"

#include "engine/core/Log.h"

#include <vector>

namespace eng::gl {

namespace {
GLuint compile(const std::string& name, GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // Keeps at least one zeroed byte, so the log is a valid empty string when the driver has
        // no message.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        Log::errorf("Shader '{}' ({}) does not compile: {}", name, type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                    log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

// GLSL wants the version line before any other code, so shader bodies must not carry their own.
std::string shaderPrelude(bool fragment) {
    if (epoxy_is_desktop_gl()) return "#version 330 core\n";
    return fragment ? "#version 300 es\nprecision mediump float;\n" : "#version 300 es\n";
}

GLProgram::~GLProgram() {
    if (_id) glDeleteProgram(_id);
}

bool GLProgram::build(const std::string& name, const char* vertexBody, const char* fragmentBody) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, shaderPrelude(false) + vertexBody);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, shaderPrelude(true) + fragmentBody);
    // Both stages are compiled before this check, so errors in both are logged in one run.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Slots take effect at link time, so they are bound before glLinkProgram.
    glBindAttribLocation(p, POSITION, "aPosition");
    glBindAttribLocation(p, NORMAL, "aNormal");
    glBindAttribLocation(p, TEXCOORD, "aUv");
    glBindAttribLocation(p, COLOR, "aColor");
    glLinkProgram(p);
    // Attached shaders are only flagged here and live until the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::errorf("Shader '{}' does not link: {}", name, log);
        glDeleteProgram(p);
        return false;
    }
    _id = p;
    return true;
}

GLint GLProgram::loc(const char* uniform) {
    auto it = _locations.find(uniform);
    if (it != _locations.end()) return it->second;
    GLint l = glGetUniformLocation(_id, uniform);
    // A missing uniform is cached as -1 too, which the glUniform calls silently ignore.
    _locations.emplace(uniform, l);
    return l;
}

} // namespace eng::gl
