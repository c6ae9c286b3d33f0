/*
 * Builds a GLSL program and wraps its uniforms and textures. The build order is setVertexSource,
 * setFragmentSource, link, then precalculateUniformLocations, which fills the name-to-location
 * cache used by every setter. A draw brackets its uniform and texture calls between use() and
 * release(). textureUnits records which Texture sits on each unit, so release() can unbind it.
 * exchangeProgram moves a separately built program into an existing Shader, and the replaced GL
 * objects leave with the other instance.
 */
#include "demosys/gpu/Shader.h"

#include <GL/glew.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <utility>

#include "demosys/core/KRVAssert.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/Texture.h"
#include "krvutils/StringTokenizer.h"

Shader::Shader() {
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    // At most 8 unit slots are tracked. A GL reporting 16 units still gets 8 entries, and
    // setTextureUnit asserts that the unit is below that count.
    textureUnits.assign(static_cast<std::size_t>(std::clamp(units, 0, 8)), nullptr);
}

Shader::~Shader() {
    if (program != 0) {
        if (vertexShader != 0)
            glDetachShader(program, vertexShader);
        if (fragmentShader != 0)
            glDetachShader(program, fragmentShader);
    }
    if (vertexShader != 0)
        glDeleteShader(vertexShader);
    if (fragmentShader != 0)
        glDeleteShader(fragmentShader);
    if (program != 0)
        glDeleteProgram(program);
}

// The source is stored before compiling, even when compilation fails. A failure appends the log to
// errorMessage, which accumulates across calls.
bool Shader::compile(unsigned int stage, unsigned int& object, std::string& source, std::string src) {
    source = std::move(src);
    // Reloading replaces the stage: drop the old object instead of leaking it.
    if (object != 0) {
        if (program != 0)
            glDetachShader(program, object);
        glDeleteShader(object);
    }
    object = glCreateShader(stage);
    const GLchar* text = source.c_str();
    glShaderSource(object, 1, &text, nullptr);
    glCompileShader(object);
    GLint status = GL_FALSE;
    glGetShaderiv(object, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint length = 0;
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
        std::string log(static_cast<std::size_t>(length), '\0');
        glGetShaderInfoLog(object, length, nullptr, log.data());
        // The log length reported by GL includes the terminator, so the string is cut at the first
        // NUL.
        log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
        errorMessage += log;
    }
    valid = false;
    return false;
}

bool Shader::setVertexSource(std::string src) {
    return compile(GL_VERTEX_SHADER, vertexShader, vertexSource, std::move(src));
}

bool Shader::setFragmentSource(std::string src) {
    return compile(GL_FRAGMENT_SHADER, fragmentShader, fragmentSource, std::move(src));
}

bool Shader::link() {
    // glDeleteProgram also detaches the old program's shaders, so the stage objects can be
    // attached to the new program.
    if (program != 0)
        glDeleteProgram(program);  // a relink: the old program would otherwise leak
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
        std::string log(static_cast<std::size_t>(length), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
        errorMessage += log;
    } else {
        errorMessage += "Unknown error while linking shader pair";
    }
    valid = false;
    return false;
}

// Locations are gathered by scanning both source texts. A uniform the linker removed is cached as
// -1.
void Shader::precalculateUniformLocations() {
    uniforms.clear();
    use();
    parseUniforms(vertexSource);
    parseUniforms(fragmentSource);
    release();
    // Element counts of the active uniforms, once per link: an array is listed as "name[0]".
    uniformSizes.clear();
    GLint active = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    char found[256];
    for (GLuint i = 0; i < static_cast<GLuint>(active); ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, i, sizeof found, nullptr, &size, &type, found);
        const std::string name(found);
        // For example, "lights[0]" with size 4 is stored as lights -> 4. A plain uniform is stored
        // with size 1.
        uniformSizes[name.substr(0, name.find('['))] = size;
    }
}

// textureUnits are not swapped. The old GL objects now belong to `built`, and its destructor
// deletes them.
void Shader::exchangeProgram(Shader& built) {
    std::swap(vertexSource, built.vertexSource);
    std::swap(fragmentSource, built.fragmentSource);
    std::swap(vertexShader, built.vertexShader);
    std::swap(fragmentShader, built.fragmentShader);
    std::swap(program, built.program);
    std::swap(valid, built.valid);
    std::swap(errorMessage, built.errorMessage);
    std::swap(uniforms, built.uniforms);
    std::swap(uniformSizes, built.uniformSizes);
}

void Shader::parseUniforms(const std::string& source) {
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line)) {
        // With space and ';' as separators, "uniform vec3 lights[4];" yields the tokens uniform,
        // vec3 and lights[4]. Other lines are skipped.
        StringTokenizer tokens(line, " ;");
        if (tokens.countTokens() < 3 || tokens.getNext() != "uniform")
            continue;
        tokens.getNext();  // the type
        std::string name = tokens.getNext();
        name = name.substr(0, name.find('['));  // an array by its name: the location of element 0
        // The first declaration wins, so a uniform that appears in both stages is looked up once.
        if (uniforms.find(name) == uniforms.end())
            uniforms.emplace(name, glGetUniformLocation(program, name.c_str()));
    }
}

int Shader::GetUniformLocation(std::string_view name) const {
    auto it = uniforms.find(name);
    if (it != uniforms.end())
        return it->second;
    // An unknown name prints a message here. A cached -1 returns silently.
    std::cout << "ERROR : Uniform '" << name << "' not found. " << std::endl;
    return -1;
}

// Like GetUniformLocation, but -1 also raises the global system_error flag.
int Shader::requireLocation(std::string_view name) const {
    int location = GetUniformLocation(name);
    if (location == -1) {
        KRVDemosys::system_error = true;
        std::cout << "Error: Uniform variable '" << name << "' not found!" << std::endl;
    }
    return location;
}

// The record of texture units is emptied on use, so textures from an earlier use are not released
// by this program.
void Shader::use() {
    glUseProgram(program);
    clearTextureUnitList();
}

void Shader::release() {
    glUseProgram(0);
    deactivateTextureUnits();
}

void Shader::deactivateTextureUnits() {
    for (std::size_t i = 0; i < textureUnits.size(); ++i) {
        if (textureUnits[i]) {
            // Each recorded texture is released on its own unit. Unit 0 is selected again at the
            // end so that later plain binds land there.
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
            textureUnits[i]->release();
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

void Shader::clearTextureUnitList() {
    std::fill(textureUnits.begin(), textureUnits.end(), nullptr);
}

std::string Shader::toString() const {
    std::ostringstream s;
    s << "Shader(" << "vshader size = " << vertexSource.size() << ", fragshader size = "
      << fragmentSource.size() << ", pref=" << program << ", vref=" << vertexShader
      << ", fref=" << fragmentShader << ")";
    return s.str();
}

// The checked setters skip the GL call when the location is -1.
void Shader::setUniform1f(std::string_view name, float v) {
    int location = requireLocation(name);
    if (location != -1)
        glUniform1f(location, v);
}

void Shader::setUniform1i(std::string_view name, int v) {
    int location = requireLocation(name);
    if (location != -1)
        glUniform1i(location, v);
}

void Shader::setUniform4x4m(std::string_view name, const float* m) {
    int location = requireLocation(name);
    if (location != -1)
        glUniformMatrix4fv(location, 1, GL_FALSE, m);
}

void Shader::setUniform3x3m(std::string_view name, const float* m) {
    int location = requireLocation(name);
    if (location != -1)
        glUniformMatrix3fv(location, 1, GL_FALSE, m);
}

void Shader::setUniform2f(std::string_view name, float x, float y) {
    // The unchecked setters pass -1 straight through, and GL ignores uniform calls at location -1.
    glUniform2f(GetUniformLocation(name), x, y);
}

void Shader::setUniform3f(std::string_view name, float x, float y, float z) {
    glUniform3f(GetUniformLocation(name), x, y, z);
}

void Shader::setUniform4f(std::string_view name, float x, float y, float z, float w) {
    glUniform4f(GetUniformLocation(name), x, y, z, w);
}

void Shader::setUniform2fv(std::string_view name, const Vector<float, 2>& v) {
    glUniform2fv(GetUniformLocation(name), 1, v.data());
}

void Shader::setUniform3fv(std::string_view name, const Vector<float, 3>& v) {
    glUniform3fv(GetUniformLocation(name), 1, v.data());
}

void Shader::setUniform4fv(std::string_view name, const Vector<float, 4>& v) {
    glUniform4fv(GetUniformLocation(name), 1, v.data());
}

void Shader::setUniform3fv(std::string_view name, const float* v, int count) {
    glUniform3fv(GetUniformLocation(name), count, v);
}

void Shader::setUniform4fv(std::string_view name, const float* v, int count) {
    glUniform4fv(GetUniformLocation(name), count, v);
}

// Returns 0 both for a name that is not cached and for one the linker did not keep active.
int Shader::getUniformArraySize(std::string_view name) const {
    if (GetUniformLocation(name) < 0)
        return 0;
    auto it = uniformSizes.find(name);
    return it != uniformSizes.end() ? it->second : 0;
}

void Shader::setTextureUnit(unsigned int unit, std::string_view name, Texture* t) {
    KRV_ASSERT(unit < textureUnits.size(), "demosys/Shader");
    // A null texture (say the colour buffer of the window's null framebuffer) would crash in bind.
    KRV_ASSERT(t != nullptr, "demosys/Shader");
    // Binds the texture on the unit, then points the sampler uniform at that unit index. Unit 0 is
    // made active again at the end.
    glActiveTexture(GL_TEXTURE0 + unit);
    t->bind();
    glUniform1i(GetUniformLocation(name), static_cast<GLint>(unit));
    glActiveTexture(GL_TEXTURE0);
    textureUnits[unit] = t;
}

void Shader::setTextureUnit0(std::string_view name, Texture* t) {
    setTextureUnit(0, name, t);
}

// Cube textures are not recorded in textureUnits, so release() leaves this binding in place.
void Shader::setCubeTextureUnit(unsigned int unit, std::string_view name, unsigned int textureId) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, textureId);
    glUniform1i(GetUniformLocation(name), static_cast<GLint>(unit));
    glActiveTexture(GL_TEXTURE0);
}
