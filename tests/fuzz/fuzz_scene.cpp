// A scene file through KRVSceneLoader. The loader uploads meshes as it reads; the GL buffer
// functions are replaced by no-ops so that it runs without a context.
#include <GL/glew.h>

#include <memory>

#include "FuzzTarget.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/scene/KRVSceneLoader.h"
#include "krvutils/KRVIO.h"

namespace {
GLuint nextBuffer = 1;
void GLAPIENTRY genBuffers(GLsizei n, GLuint* buffers) {
    for (GLsizei i = 0; i < n; ++i)
        buffers[i] = nextBuffer++;
}
void GLAPIENTRY deleteBuffers(GLsizei, const GLuint*) {}
void GLAPIENTRY bindBuffer(GLenum, GLuint) {}
void GLAPIENTRY bufferData(GLenum, GLsizeiptr, const void*, GLenum) {}

bool stubGL() {
    __glewGenBuffers = genBuffers;
    __glewDeleteBuffers = deleteBuffers;
    __glewBindBuffer = bindBuffer;
    __glewBufferData = bufferData;
    return true;
}
}  // namespace

KRV_FUZZ_TARGET(scene) {
    static const bool stubbed = stubGL();
    (void)stubbed;
    KRVIO::ResourceType = KRVIO::KRV_RESOURCES_FLAT;
    const std::string path = fuzz::scratch().write("scene.vbo", data, size);
    KRVSceneLoader loader(path);
    std::unique_ptr<KRVScene> scene(loader.loadScene());
    fuzz::expect(scene || loader.getErrorMessage().find(path) != std::string::npos,
                 "a refused scene's message names the file: " + loader.getErrorMessage());
    KRVDemosys::TextureList.clear();
}
