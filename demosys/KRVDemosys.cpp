/*
 * Storage for KRVDemosys's static state, shared by the whole engine: subsystems, data pools,
 * resource lists filled by ResourceDefinition, frame counters and flags. Every pointer starts null
 * and every list starts empty until loading fills them. Also holds the FPS, GL-error and shutdown
 * helpers.
 */
#include "demosys/KRVDemosys.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <iostream>

TrackSystem* KRVDemosys::tracks = nullptr;
Timer* KRVDemosys::timer = nullptr;
ShaderCache* KRVDemosys::shaderCache = nullptr;
ResourceDefinition* KRVDemosys::resources = nullptr;
ProgressBar* KRVDemosys::pBar = nullptr;
unsigned int KRVDemosys::frames = 0;
unsigned int KRVDemosys::fpstime = 0;
SDL_Surface* KRVDemosys::screen = nullptr;
bool KRVDemosys::quit = false;
bool KRVDemosys::cameraActive = false;
bool KRVDemosys::system_error = false;
ScreenMetrics* KRVDemosys::screenMetrics = nullptr;
std::string KRVDemosys::MusicFile;
std::vector<ResourceInfo::TextureInfo> KRVDemosys::TextureList;
std::vector<ResourceInfo::SceneInfo> KRVDemosys::SceneList;
std::vector<ResourceInfo::AnimationInfo> KRVDemosys::AnimationList;
std::vector<ResourceInfo::BinaryInfo> KRVDemosys::BinaryList;
std::vector<ResourceInfo::ShaderInfo> KRVDemosys::ShaderList;
std::vector<ResourceInfo::VideoInfo> KRVDemosys::VideoList;
std::vector<std::string> KRVDemosys::miscResources;
DataTexturePool* KRVDemosys::textureDataPool = nullptr;
DataShaderPool* KRVDemosys::shaderDataPool = nullptr;
DataAnimationPool* KRVDemosys::animDataPool = nullptr;
DataBinaryPool* KRVDemosys::binaryDataPool = nullptr;
DataObjectPool* KRVDemosys::sceneDataPool = nullptr;
DataFBOPool* KRVDemosys::fboDataPool = nullptr;
DataEffectPool* KRVDemosys::effectDataPool = nullptr;
DataEffectPool* KRVDemosys::effectTemplateDataPool = nullptr;
std::string KRVDemosys::message;
GLExtensions* KRVDemosys::glExtensions = nullptr;

// Example: 600 frames over 10500 ms gives 10500 / 1000 = 10 whole seconds, so 60 FPS.
float KRVDemosys::getFPS(unsigned int now) {
    // Whole seconds only: a run shorter than a second divides by zero (inf, or nan with no frame).
    return static_cast<float>(frames) / static_cast<float>((now - fpstime) / 1000);
}

void KRVDemosys::shutDown() {
    SDL_Quit();
}

// Returns true when GL reports no error. Otherwise it prints each queued error under the given
// location, sets system_error and returns false.
bool KRVDemosys::glErrPrint(std::string location) {
    GLenum code = glGetError();
    if (code == GL_NO_ERROR)
        return true;
    // Without a current context some drivers report an error forever: stop after a bounded drain.
    for (int drained = 0; code != GL_NO_ERROR && drained < 64; ++drained) {
        std::cout << "[GL_ERROR LOCATION = '" << location << "']" << std::endl;
        const GLubyte* text = gluErrorString(code);
        if (text)
            std::cout << "[GL_ERROR CODE " << static_cast<unsigned int>(code) << "] '"
                      << reinterpret_cast<const char*>(text) << "'" << std::endl;
        else
            std::cout << "[GL_ERROR CODE UNKNOWN]" << std::endl;
        system_error = true;
        // Each glGetError call returns and clears one recorded error, so reading again moves the
        // drain forward.
        code = glGetError();
    }
    return false;
}

// Keeps names unique with a linear search: a repeated name is ignored, and each add costs the
// length of the list.
void KRVDemosys::addMiscResources(std::string name) {
    if (std::find(miscResources.begin(), miscResources.end(), name) == miscResources.end())
        miscResources.push_back(std::move(name));
}
