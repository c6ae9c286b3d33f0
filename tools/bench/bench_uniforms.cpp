// Per-frame cost of the Shader uniform setters: nanoseconds per call on a program with a
// realistic number of uniforms, next to a lookup that queries GL every time. Also counts, over
// the timed loops, heap allocations (global operator new) and GL location queries (the GLEW
// entry point is wrapped): both must stay 0. Needs a display (run under xvfb-run).
#include <GL/glew.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/math/Vector.h"
#include "AllocationCounter.h"

namespace {
// Counts every uniform-location query made through GLEW's function pointer once it has been
// swapped for countingGetUniformLocation.
long locationQueries = 0;
PFNGLGETUNIFORMLOCATIONPROC realGetUniformLocation = nullptr;

// Forwards to the pointer that GLEW loaded, so the query still works while being counted.
GLint GLAPIENTRY countingGetUniformLocation(GLuint program, const GLchar* name) {
    ++locationQueries;
    return realGetUniformLocation(program, name);
}
}  // namespace

namespace {

// Twenty uniforms, names as long as the production's (beyond the small-string buffer).
const char* kVertex =
    "uniform mat4 modelViewProjectionMatrix;\n"
    "uniform vec3 lightPositionWorldSpace;\n"
    "uniform float time;\n"
    "void main() { gl_Position = modelViewProjectionMatrix * gl_Vertex + vec4(lightPositionWorldSpace * time, 0.0); }\n";
// Every uniform feeds gl_FragColor or gl_Position, so the GLSL linker keeps each one active and
// each gets a location.
const char* kFragment =
    "uniform sampler2D diffuseMap;\n"
    "uniform vec4 colorBalanceShadows;\n"
    "uniform vec4 colorBalanceMidtones;\n"
    "uniform vec4 colorBalanceHighlights;\n"
    "uniform float brightness;\n"
    "uniform float contrast;\n"
    "uniform float saturation;\n"
    "uniform float noiseAmount;\n"
    "uniform float vignetteStrength;\n"
    "uniform float distortionAmount;\n"
    "uniform float letterboxHeight;\n"
    "uniform vec2 screenResolution;\n"
    "uniform vec3 fogColor;\n"
    "uniform float fogDensity;\n"
    "uniform float time;\n"
    "uniform int frameIndex;\n"
    "void main() {\n"
    "  vec4 c = texture2D(diffuseMap, gl_FragCoord.xy / screenResolution);\n"
    "  c = c * colorBalanceShadows * colorBalanceMidtones * colorBalanceHighlights;\n"
    "  float k = brightness + contrast + saturation + noiseAmount + vignetteStrength + distortionAmount\n"
    "          + letterboxHeight + fogDensity + time + float(frameIndex);\n"
    "  gl_FragColor = c * k + vec4(fogColor, 1.0);\n"
    "}\n";

constexpr int kCalls = 2000000;

// glFinish runs before the clock stops, so GL work still queued from the loop is included; the
// total is divided by kCalls.
double nsPerCall(const std::function<void()>& body) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
        body();
    glFinish();
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns / kCalls;
}

}  // namespace

// The DISPLAY check comes first, so that a headless run fails with the message rather than inside
// SDL.
int main() {
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0 ||
        !SDL_SetVideoMode(320, 180, 32, SDL_OPENGL) || glewInit() != GLEW_OK) {
        std::fprintf(stderr, "bench_uniforms: needs a display with OpenGL (run under xvfb-run)\n");
        return 1;
    }
    // This must come after glewInit, which fills the pointer. glGetUniformLocation resolves
    // through this pointer, so the Shader class's queries and the reference loop below are both
    // counted.
    realGetUniformLocation = __glewGetUniformLocation;
    __glewGetUniformLocation = countingGetUniformLocation;

    Shader shader;
    if (!shader.setVertexSource(kVertex) || !shader.setFragmentSource(kFragment) || !shader.link()) {
        std::fprintf(stderr, "bench_uniforms: shader failed:\n%s\n", shader.getErrorMessage().c_str());
        return 1;
    }
    // Queries made while linking and here happen before queriesBefore is read, so they show only
    // in the first printed line and never in the during count.
    shader.precalculateUniformLocations();
    unsigned char white[] = {255, 255, 255, 255};
    Texture texture(1, 1, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, white);
    const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Vector<float, 3> fog(0.1f, 0.2f, 0.3f);
    // A std::string that is kept alive, so the std::string overload of setUniform4f is timed
    // without building a string on each call.
    const std::string longName = "colorBalanceHighlights";
    const GLuint program = shader.getProgramHandle();
    std::printf("uniforms discovered: %zu, location queries while linking: %ld\n",
                shader.getUniformLocations().size(), locationQueries);

    // glUniform* calls act on the current program, so the program is bound before any setter runs.
    shader.use();
    struct Row {
        const char* name;
        std::function<void()> body;
    } rows[] = {
        {"GetUniformLocation (map lookup only)", [&] { shader.GetUniformLocation("fogDensity"); }},
        {"setUniform1f", [&] { shader.setUniform1f("brightness", 0.5f); }},
        {"setUniform1i", [&] { shader.setUniform1i("frameIndex", 3); }},
        {"setUniform4f (std::string name)", [&] { shader.setUniform4f(longName, 1, 1, 1, 1); }},
        {"setUniform3fv", [&] { shader.setUniform3fv("fogColor", fog); }},
        {"setUniform4x4m", [&] { shader.setUniform4x4m("modelViewProjectionMatrix", matrix); }},
        {"setTextureUnit0 (with texture bind)", [&] { shader.setTextureUnit0("diffuseMap", &texture); }},
    };
    double timings[sizeof(rows) / sizeof(rows[0])];
    const AllocationCounter allocations;
    const long queriesBefore = locationQueries;
    // Each row's body runs kCalls times, inside the span covered by both counters.
    for (std::size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
        timings[i] = nsPerCall(rows[i].body);
    const unsigned long long allocationsDuring = allocations.count();
    const long queriesDuring = locationQueries - queriesBefore;
    // The reference is timed after queriesDuring has been taken, so its own 2000000 queries do not
    // break the zero-query check.
    const double raw = nsPerCall([&] { glUniform1f(glGetUniformLocation(program, "brightness"), 0.5f); });
    shader.release();

    std::printf("%d calls each\n", kCalls);
    for (std::size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
        std::printf("  %-40s %8.1f ns/call\n", rows[i].name, timings[i]);
    std::printf("  %-40s %8.1f ns/call\n", "reference: glGetUniformLocation+glUniform1f", raw);
    std::printf("heap allocations during the setter loops: %llu\n", allocationsDuring);
    std::printf("GL location queries during the setter loops: %ld\n", queriesDuring);
    SDL_Quit();
    // Exit status 2 marks a setter loop that allocated or queried GL.
    return allocationsDuring == 0 && queriesDuring == 0 ? 0 : 2;
}
