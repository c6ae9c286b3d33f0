/*
 * Defines the registry's static state, with every pointer starting null and every flag false, and
 * the helpers around it. The window helpers start SDL video, set GL attributes from the metrics
 * and open the surface, leaving any failure text in message. The GL error helpers drain GL's error
 * queue and set system_error. getFPS averages frames over the whole seconds since fpstime.
 */
#include "demosys/core/KRVDemosys.h"

#include "demosys/core/ScreenMetrics.h"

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
KRVTime KRVDemosys::DemoStartTime(0, 0, 0);
KRVTime KRVDemosys::DemoEndTime(99, 0, 0);
Camera KRVDemosys::syscamera;
Camera KRVDemosys::camera;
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

// Example: 300 frames with now − fpstime = 2500 ms divide by 2500/1000 = 2 in integer arithmetic,
// giving 150 rather than 120.
float KRVDemosys::getFPS(unsigned int now) {
    // Whole seconds only: a run shorter than a second divides by zero (inf, or nan with no frame).
    return static_cast<float>(frames) / static_cast<float>((now - fpstime) / 1000);
}

void KRVDemosys::shutDown() {
    SDL_Quit();
}

bool KRVDemosys::glErrPrint(std::string location) { return glErrCount(std::move(location)) == 0; }

int KRVDemosys::glErrCount(std::string location) {
    GLenum code = glGetError();
    int drained = 0;
    // Without a current context some drivers report an error forever: stop after a bounded drain.
    for (; code != GL_NO_ERROR && drained < 64; ++drained) {
        std::cout << "[GL_ERROR LOCATION = '" << location << "']" << std::endl;
        const GLubyte* text = gluErrorString(code);
        if (text)
            std::cout << "[GL_ERROR CODE " << static_cast<unsigned int>(code) << "] '"
                      << reinterpret_cast<const char*>(text) << "'" << std::endl;
        else
            std::cout << "[GL_ERROR CODE UNKNOWN]" << std::endl;
        // Any drained error marks the run, and nothing here clears the flag again.
        system_error = true;
        // Fetch the next one: GL may hold several error flags, each returned once.
        code = glGetError();
    }
    // Returns 0 when the queue was empty, and never more than 64.
    return drained;
}

void KRVDemosys::addMiscResources(std::string name) {
    // A linear search: first-insertion order is kept and a repeated name is ignored.
    if (std::find(miscResources.begin(), miscResources.end(), name) == miscResources.end())
        miscResources.push_back(std::move(name));
}

bool KRVDemosys::initVideo() {
    if (SDL_Init(SDL_INIT_VIDEO) == -1) {
        message = std::string("Failed to initialize SDL!\n") + SDL_GetError();
        return false;
    }
    // Without a display SDL 1.2 falls back to drawing characters into the terminal, which has no GL.
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof driver);
    const std::string name(driver);
    // Only these two driver names are refused; any other driver is accepted.
    if (name == "caca" || name == "aalib") {
        message = "Failed to initialize SDL!\nNo graphical display (SDL offers only its text driver '" +
                  name + "'): set DISPLAY to an X display.";
        return false;
    }
    return true;
}

bool KRVDemosys::setVideoMode(ScreenMetrics* metrics, Uint32 flags) {
    // Always 32 bits per pixel at the metrics' full size; the flags choose window or full screen.
    screen = SDL_SetVideoMode(metrics->getWidth(), metrics->getHeight(), 32, flags);
    if (!screen) {
        message = std::string("Failed to set screenmode!\n") + SDL_GetError();
        // Printed at once as well as stored for the shutdown message.
        std::cout << message << std::endl;
        return false;
    }
    return true;
}

bool KRVDemosys::windowOpen(ScreenMetrics* metrics, const char* title, char* icon) {
    // Stored before SDL starts, so the registry points at the metrics even when opening fails.
    screenMetrics = metrics;
    if (!initVideo())
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (metrics->getFSAASamples() != 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        // The window asks for four samples whatever the metrics hold, so only zero versus nonzero
        // matters here, whereas screenOpen passes the count through.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    }
    // Set off explicitly too: drivers may default to synchronised swaps.
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, metrics->getVSync() ? 1 : 0);
    const bool opened = setVideoMode(metrics, SDL_OPENGL | SDL_RESIZABLE);
    if (opened) {
        // The caption is set and the cursor hidden only once a surface exists.
        SDL_WM_SetCaption(title, icon);
        SDL_ShowCursor(0);
    }
    return opened;
}

bool KRVDemosys::screenOpen(ScreenMetrics* metrics) {
    screenMetrics = metrics;
    if (!initVideo())
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, metrics->getVSync() ? 1 : 0);
    if (metrics->getFSAASamples() != 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, metrics->getFSAASamples());
    }
    // No resize flag and no caption for the full screen.
    return setVideoMode(metrics, SDL_FULLSCREEN | SDL_OPENGL);
}
