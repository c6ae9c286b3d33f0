/*
 * Measures, one part at a time, what loading a production's shaders and textures costs when done
 * with plain calls. measureRawLoadCosts first assembles every stage once to learn its include
 * files, reopens KRVIO, and reads all files into memory in one pass. Decoding, assembling,
 * compiling and uploading then work only from the maps that pass filled, and each phase hands its
 * results to the next. KRVIO::loadTexture is timed last as the engine's whole path. Each timed GL
 * phase ends with glFinish, so work the driver has queued counts in that phase and not the next.
 */
#include "tools/bench/RawLoadCosts.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "demosys/gpu/Texture.h"
#include "demosys/loader/ShaderAssembler.h"
#include "krvutils/File.h"
#include "krvutils/Image.h"
#include "krvutils/KRVIO.h"

namespace {

// getline drops each newline; a last line without one still counts, and empty text gives an empty
// list.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A failed compile is only reported: the shader is still returned and linked, so its time stays in
// the figure.
GLuint compileStage(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
        std::cerr << "raw compile failed" << std::endl;
    return shader;
}

// The stages are deleted once linked; GL keeps attached shaders alive until the program itself is
// deleted.
GLuint compileAndLink(const std::string& vertex, const std::string& fragment) {
    GLuint vs = compileStage(GL_VERTEX_SHADER, vertex);
    GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragment);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

// A software rasteriser generates a program's machine code at its first draw, not at the link.
void drawOnePoint(GLuint program) {
    glUseProgram(program);
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    glEnd();
    glUseProgram(0);
}

// The files every stage includes, found by assembling each stage once with a reader that loads
// on demand.
std::set<std::string> includedFiles(const std::vector<ResourceInfo::ShaderInfo>& shaders) {
    // Cache of files read so far, one entry per path, so an include shared by many stages is
    // loaded once. std::map never moves its elements on insert, so pointers handed to the
    // assembler stay valid.
    std::map<std::string, std::vector<std::string>> read;
    ShaderAssembler assembler(
        [&](const std::string& path) -> const std::vector<std::string>* {
            auto it = read.find(path);
            if (it == read.end()) {
                std::unique_ptr<File> f(KRVIO::loadTextFile(path));
                // A missing file gives the assembler no lines rather than an empty file.
                if (!f || !f->exists())
                    return nullptr;
                it = read.emplace(path, linesOf(f->getAsString())).first;
            }
            return &it->second;
        },
        KRVIO::ShaderPath);
    std::set<std::string> includes;
    for (const auto& shader : shaders)
        for (const char* ext : {".vert", ".frag"}) {
            const std::string file = shader.file + ext;
            std::unique_ptr<File> f(KRVIO::loadTextFile(KRVIO::ShaderPath + file));
            std::string text;
            if (f && f->exists())
                assembler.assemble(text, linesOf(f->getAsString()), file, shader.defines);
        }
    // The assembler gathers included paths across all of its assemble calls, so one query after
    // the loop covers every stage.
    for (const std::string& path : assembler.getIncludedPaths())
        includes.insert(path);
    return includes;
}

}  // namespace

// The minimum is taken field by field, so the result can mix rounds: extract 12 and 10 with
// compile 30 and 35 gives extract 10 and compile 30.
RawLoadCosts RawLoadCosts::fastest(const RawLoadCosts& a, const RawLoadCosts& b) {
    return {std::min(a.extract, b.extract), std::min(a.decode, b.decode), std::min(a.compile, b.compile),
            std::min(a.firstDraw, b.firstDraw), std::min(a.upload, b.upload), std::min(a.uploadMipmapped, b.uploadMipmapped),
            std::min(a.loadTexture, b.loadTexture)};
}

// One trivial program is compiled, linked and drawn, then finished and deleted before any timing
// starts.
void warmUpCompiler() {
    GLuint program =
        compileAndLink("void main() { gl_Position = gl_Vertex; }\n", "void main() { gl_FragColor = vec4(1.0); }\n");
    drawOnePoint(program);
    glFinish();
    glDeleteProgram(program);
}

RawLoadCosts measureRawLoadCosts(const std::vector<ResourceInfo::ShaderInfo>& shaders,
                                 const std::vector<ResourceInfo::TextureInfo>& textures,
                                 const std::vector<std::string>& otherFiles) {
    RawLoadCosts raw;

    // Every file once, in path order: the order the archive stores them in, so that reading
    // decompresses each entry once. The includes are found first, then the archive is reopened so
    // that nothing read for that is still held decoded.
    std::set<std::string> paths = includedFiles(shaders);
    KRVIO::destroy();
    KRVIO::init(KRVIO::ResourceType);
    // paths is a set: a file that is both included and listed is read once, and iteration follows
    // std::string ordering.
    for (const auto& shader : shaders)
        for (const char* ext : {".vert", ".frag"})
            paths.insert(KRVIO::ShaderPath + shader.file + ext);
    for (const auto& texture : textures)
        paths.insert(KRVIO::TexturePath + texture.file);
    paths.insert(otherFiles.begin(), otherFiles.end());
    std::map<std::string, std::unique_ptr<File>> files;
    BenchClock::time_point start = BenchClock::now();
    // The map entry is created even when loadFile returns null, so the report below can name the
    // unreadable path.
    for (const std::string& path : paths)
        files[path].reset(KRVIO::loadFile(path));
    raw.extract = msSince(start);
    // The report comes after the clock stops, so writing to standard error is not timed.
    for (const auto& file : files)
        if (!file.second || !file.second->exists())
            std::cerr << "cannot read " << file.first << std::endl;

    // Decoding each picture once.
    std::map<std::string, std::unique_ptr<Image>> decoded;
    start = BenchClock::now();
    for (const auto& texture : textures) {
        const std::unique_ptr<File>& f = files[KRVIO::TexturePath + texture.file];
        auto& image = decoded[texture.file];
        // A picture listed twice is decoded once; a missing file leaves a null image that the
        // upload loop skips.
        if (image || !f || !f->exists())
            continue;
        image = std::make_unique<Image>();
        image->putData(f->bytes().data(), f->getFileSize());
    }
    raw.decode = msSince(start);

    // Compiling and linking the assembled stages; the assembling itself is left out.
    std::map<std::string, std::vector<std::string>> lines;
    // Every readable file, pictures and otherFiles included, is split into lines before the timed
    // compile.
    for (const auto& file : files)
        if (file.second && file.second->exists())
            lines[file.first] = linesOf(file.second->getAsString());
    // This assembler reads only from memory, so assembling does no file access.
    ShaderAssembler assembler(
        [&](const std::string& path) -> const std::vector<std::string>* {
            auto it = lines.find(path);
            return it == lines.end() ? nullptr : &it->second;
        },
        KRVIO::ShaderPath);
    std::vector<std::pair<std::string, std::string>> programs;
    for (const auto& shader : shaders) {
        std::string vertex, fragment;
        // operator[] yields an empty line list for a missing stage, which is then assembled from
        // nothing.
        assembler.assemble(vertex, lines[KRVIO::ShaderPath + shader.file + ".vert"], shader.file + ".vert",
                           shader.defines);
        assembler.assemble(fragment, lines[KRVIO::ShaderPath + shader.file + ".frag"], shader.file + ".frag",
                           shader.defines);
        programs.emplace_back(vertex, fragment);
    }
    std::vector<GLuint> linked;
    start = BenchClock::now();
    for (const auto& p : programs)
        linked.push_back(compileAndLink(p.first, p.second));
    // Without glFinish, compile work the driver defers would spill into the first-draw figure.
    glFinish();
    raw.compile = msSince(start);
    start = BenchClock::now();
    for (GLuint program : linked)
        drawOnePoint(program);
    glFinish();
    raw.firstDraw = msSince(start);
    for (GLuint program : linked)
        glDeleteProgram(program);

    // Uploading the decoded pixels, with mipmaps where the description asks for them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const auto& texture : textures) {
        const Image* image = decoded[texture.file].get();
        if (!image || !image->getData())
            continue;
        // 32 bits per pixel is uploaded as RGBA; every other depth as RGB.
        const GLenum format = image->getBpp() == 32 ? GL_RGBA : GL_RGB;
        const GLint components = format == GL_RGBA ? 4 : 3;
        // Any target other than GL_TEXTURE_1D is uploaded as 2D.
        const GLenum target = texture.target == GL_TEXTURE_1D ? GL_TEXTURE_1D : GL_TEXTURE_2D;
        // A 1D picture's length is its larger side, e.g. 256x1 gives 256.
        const int length = std::max(image->getWidth(), image->getHeight());
        GLuint id = 0;
        start = BenchClock::now();
        glGenTextures(1, &id);
        glBindTexture(target, id);
        if (target == GL_TEXTURE_1D && texture.mipmap)
            gluBuild1DMipmaps(target, components, length, format, GL_UNSIGNED_BYTE, image->getData());
        else if (target == GL_TEXTURE_1D)
            glTexImage1D(target, 0, format, length, 0, format, GL_UNSIGNED_BYTE, image->getData());
        else if (texture.mipmap)
            gluBuild2DMipmaps(target, components, image->getWidth(), image->getHeight(), format, GL_UNSIGNED_BYTE,
                              image->getData());
        else
            glTexImage2D(target, 0, format, image->getWidth(), image->getHeight(), 0, format, GL_UNSIGNED_BYTE,
                         image->getData());
        // Each upload is finished before its time is added, so the time of every picture falls in
        // its own bucket.
        glFinish();
        (texture.mipmap ? raw.uploadMipmapped : raw.upload) += msSince(start);
        glBindTexture(target, 0);
        glDeleteTextures(1, &id);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    start = BenchClock::now();
    for (const auto& texture : textures)
        delete KRVIO::loadTexture(KRVIO::TexturePath + texture.file, texture.target, texture.mipmap);
    glFinish();
    raw.loadTexture = msSince(start);
    return raw;
}
