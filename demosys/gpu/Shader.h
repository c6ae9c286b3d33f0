#pragma once
// One GLSL program built from a vertex and a fragment source. After linking, the shader scans its
// own sources for `uniform` declarations and caches their locations by name, so the per-frame
// setters cost one map lookup and one GL call (no location query, no allocation). Samplers are
// bound through a small table of texture units, so that everything bound while the shader was in
// use is unbound again by release().
//
// Per draw: use(), setters, drawing, release(). Owned by the shader pool; needs a current GL
// context from construction on, and runs on the GL thread only.
//
// Sources are assembled from the shader directory (define lines, #include expansion) by
// ResourceLoader::loadShader, which then compiles, links and discovers uniforms through this class.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "demosys/math/Vector.h"

class Texture;

class Shader {
public:
    // The slot count is GL_MAX_TEXTURE_IMAGE_UNITS, capped at 8.
    Shader();
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compile one stage from `src`. On failure the info log is appended to the error message,
    // the shader becomes invalid and the result is false. Calling again replaces the stage.
    bool setVertexSource(std::string src);
    bool setFragmentSource(std::string src);
    // Links vertex then fragment shader into a (new) program; on failure appends the program log,
    // or "Unknown error while linking shader pair" when there is none.
    bool link();
    // Rebuilds the uniform name -> location map from the two sources (see parseUniforms) and
    // reads the element counts of the active uniforms, once per link.
    void precalculateUniformLocations();
    // Exchanges programs with `built` (stages, sources, uniform map, validity and message), so that
    // a shader rebuilt aside replaces this one while every pointer to this one stays good. The
    // texture-unit tables stay where they are.
    void exchangeProgram(Shader& built);
    // The cached location, -1 for a name that was recorded but is unused by the program. A name
    // no source declares prints "ERROR : Uniform '<name>' not found. " and gives -1.
    int GetUniformLocation(std::string_view name) const;

    // Makes the program current and empties the texture-unit table.
    void use();
    // Program 0, then unbinds every texture in the table (unit by unit) and reselects unit 0.
    void release();
    void deactivateTextureUnits();
    void activateTextureUnits() {}
    void clearTextureUnitList();

    unsigned int getProgramHandle() const { return program; }
    std::string getErrorMessage() const { return errorMessage; }
    // The assembled sources last handed to the setters.
    const std::string& getVertexSource() const { return vertexSource; }
    const std::string& getFragmentSource() const { return fragmentSource; }
    bool isValid() const { return valid; }
    std::string toString() const;
    const std::map<std::string, int, std::less<>>& getUniformLocations() const { return uniforms; }
    int getTextureUnitCount() const { return static_cast<int>(textureUnits.size()); }

    // Setters by uniform name, between use() and release(). The first group reports a location
    // of -1 (unused or unknown) with "Error: Uniform variable '<name>' not found!" and raises
    // KRVDemosys::system_error; the vector group ignores it silently.
    void setUniform1f(std::string_view name, float v);
    void setUniform1i(std::string_view name, int v);
    void setUniform4x4m(std::string_view name, const float* columnMajor16);
    void setUniform3x3m(std::string_view name, const float* columnMajor9);
    void setUniform2f(std::string_view name, float x, float y);
    void setUniform3f(std::string_view name, float x, float y, float z);
    void setUniform4f(std::string_view name, float x, float y, float z, float w);
    void setUniform2fv(std::string_view name, const Vector<float, 2>& v);
    void setUniform3fv(std::string_view name, const Vector<float, 3>& v);
    void setUniform4fv(std::string_view name, const Vector<float, 4>& v);
    // `count` elements of an array from element 0 (3 or 4 floats each).
    void setUniform3fv(std::string_view name, const float* v, int count);
    void setUniform4fv(std::string_view name, const float* v, int count);
    // Elements of an array uniform the program uses (1 for a plain one), 0 when it has none.
    int getUniformArraySize(std::string_view name) const;

    // Binds `t` on texture unit `unit`, points the sampler at it and records it for release().
    // GL_TEXTURE0 is selected afterwards. `unit` must be below getTextureUnitCount() and `t` not
    // null; either mistake stops the program.
    void setTextureUnit(unsigned int unit, std::string_view name, Texture* t);
    void setTextureUnit0(std::string_view name, Texture* t);
    void setTextureUnit1(std::string_view name, Texture* t) { setTextureUnit(1, name, t); }
    void setTextureUnit2(std::string_view name, Texture* t) { setTextureUnit(2, name, t); }
    void setTextureUnit3(std::string_view name, Texture* t) { setTextureUnit(3, name, t); }
    // A raw cube-map texture name; not recorded, so release() leaves it bound.
    void setCubeTextureUnit(unsigned int unit, std::string_view name, unsigned int textureId);

private:
    bool compile(unsigned int stage, unsigned int& object, std::string& source, std::string src);
    // Records every `uniform <type> <name>` line of `source` not yet in the map (an array
    // `name[n]` as `name`).
    void parseUniforms(const std::string& source);
    // Location for a first-group setter; -1 is reported.
    int requireLocation(std::string_view name) const;

    std::string vertexSource;
    std::string fragmentSource;
    unsigned int vertexShader = 0;
    unsigned int fragmentShader = 0;
    unsigned int program = 0;
    bool valid = true;
    std::string errorMessage;
    std::vector<Texture*> textureUnits;
    std::map<std::string, int, std::less<>> uniforms;
    std::map<std::string, int, std::less<>> uniformSizes;  // active uniforms' element counts, by bare name
};
