#pragma once
// The global registry: static members only, never instantiated. It holds the engine's singletons
// (pools, track system, timer, shader cache, resource definition, progress bar, screen, GL
// extension record) and the run state. It owns nothing: the ResourceLoader deletes the pools, the
// track system, the timer and the extension record at shutdown.
#include <SDL.h>

#include <string>
#include <vector>

#include "demosys/math/Camera.h"
#include "demosys/timing/KRVTime.h"
#include "demosys/loader/ResourceInfo.h"

class TrackSystem;
class Timer;
class ShaderCache;
class ResourceDefinition;
class ProgressBar;
class ScreenMetrics;
class GLExtensions;
class DataTexturePool;
class DataShaderPool;
class DataAnimationPool;
class DataBinaryPool;
class DataObjectPool;
class DataFBOPool;
class DataEffectPool;

class KRVDemosys {
public:
    KRVDemosys() = delete;

    static TrackSystem* tracks;
    static Timer* timer;
    static ShaderCache* shaderCache;
    static ResourceDefinition* resources;
    static ProgressBar* pBar;

    static unsigned int frames;   // frames drawn by the main loop
    static unsigned int fpstime;  // SDL ticks just before the first frame
    static SDL_Surface* screen;
    static bool quit;
    static bool cameraActive;
    static bool system_error;     // a GL error was seen, or a uniform was not found
    static ScreenMetrics* screenMetrics;
    static KRVTime DemoStartTime;   // the production's demo parameters
    static KRVTime DemoEndTime;
    static Camera syscamera, camera;  // camera is driven by the path animation controller
    static std::string MusicFile; // relative to resources/sound/; empty: no music, plain timer

    static std::vector<ResourceInfo::TextureInfo> TextureList;
    static std::vector<ResourceInfo::SceneInfo> SceneList;
    static std::vector<ResourceInfo::AnimationInfo> AnimationList;
    static std::vector<ResourceInfo::BinaryInfo> BinaryList;
    static std::vector<ResourceInfo::ShaderInfo> ShaderList;
    static std::vector<ResourceInfo::VideoInfo> VideoList;
    static std::vector<std::string> miscResources;  // files read besides the lists (shader includes)

    static DataTexturePool* textureDataPool;
    static DataShaderPool* shaderDataPool;
    static DataAnimationPool* animDataPool;
    static DataBinaryPool* binaryDataPool;
    static DataObjectPool* sceneDataPool;
    static DataFBOPool* fboDataPool;
    static DataEffectPool* effectDataPool;
    static DataEffectPool* effectTemplateDataPool;  // one prototype per effect class

    static std::string message;  // window opening failures, printed at shutdown
    static GLExtensions* glExtensions;

    static void setQuit(bool q) { quit = q; }
    static bool checkQuit() { return quit; }
    // Average frames per second since fpstime, over whole elapsed seconds.
    static float getFPS(unsigned int now);
    static std::string getMessage() { return message; }
    static void shutDown();
    // Drains and prints pending GL errors; true when there were none.
    static bool glErrPrint(std::string location);
    // The same, returning how many errors were drained.
    static int glErrCount(std::string location);
    // Appends name unless an equal string is already listed.
    static void addMiscResources(std::string name);

    // Open the resizable window or the full screen with a GL context as the metrics say; false with
    // `message` set when SDL cannot. The metrics must outlive the run (screenMetrics keeps them).
    static bool windowOpen(ScreenMetrics* metrics, const char* title, char* icon);
    static bool screenOpen(ScreenMetrics* metrics);

private:
    // SDL_Init(SDL_INIT_VIDEO) that also refuses SDL's text-terminal drivers.
    static bool initVideo();
    static bool setVideoMode(ScreenMetrics* metrics, Uint32 flags);
};
