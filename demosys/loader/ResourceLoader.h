#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "demosys/loader/ResourceInfo.h"

class ScreenMetrics;
class Shader;
class ShaderCache;
class Timer;

// Turns the production's ResourceDefinition into loaded objects in the data pools, in a fixed
// order with one log line per step, while driving the progress bar. It also opens the screen,
// builds the timeline from the track files, creates the clock, and tears everything down.
//
// Demo owns one loader and calls, in this order: createDataPools, initScreen, loadDataFiles,
// createEffectObjects, createTrackData, loadSound, initDemo, dispose. A step that fails returns
// false; getErrorMessage() then says why. Objects made before a failure stay in their pools and are
// deleted by dispose().
class ResourceLoader {
public:
    // The optional debug lines are on when KRVIO::debug is set at construction.
    ResourceLoader();
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // Creates the eight pools into the registry. Always true.
    bool createDataPools();
    // Lets the production adjust the metrics, opens the window or full screen and records the GL
    // extensions into the registry.
    bool initScreen(ScreenMetrics* metrics, const char* title);
    // Runs the definition's resource and effect hooks, then loads shaders, scenes, textures (and
    // binds the scenes' materials to them), the shader cache, binaries and path animations behind
    // the progress bar.
    bool loadDataFiles();
    // Runs the definition's DefineEffectInstances. Always true.
    bool createEffectObjects();
    // Builds the track system from the track files for every instance that takes part in the
    // timeline, initialises every instance, and validates the tracks.
    bool createTrackData();
    // The music clock when the definition names music, else a plain timer.
    bool loadSound();
    // Positions the clock at the demo's start time; starts it when there is music.
    bool initDemo();
    // Deletes the progress bar, the plain shader cache if the loader made it (a production's own
    // cache lives as long as the program), the pools, the extension record, the track system and
    // the timer, then any GL texture still alive. Safe after a failure at any step, and twice.
    bool dispose();

    bool isValid() const { return valid; }
    std::string getErrorMessage() const { return errorMessage; }

    // Assembles (defines, includes) and compiles one shader pair from its description; false with
    // the loader invalid and the message set when a file is missing, an include fails, or a stage
    // does not compile or link.
    bool loadShader(Shader* shader, ResourceInfo::ShaderInfo info);

    // Makes the clock in loadSound in place of the music clock or the plain timer, from the music
    // file's path (empty without music) and the row rate; a development tool that drives the time
    // itself sets one before the load. The loader calls init() on what it returns.
    using TimerMaker = std::function<Timer*(const std::string& musicPath, unsigned int rowRate)>;
    void setTimerMaker(TimerMaker maker) { timerMaker = std::move(maker); }

    // Development tools (the main loop calls none of them). Rebuilds every pooled shader in place
    // from its description, each built aside first: at the first one that fails (false, the
    // message set) the rest are left alone and the failed one keeps its last good program.
    bool reloadShaders();
    // Reads the track pack again into KRVDemosys::tracks (after the timeline was recompiled); on
    // failure (false, the message set) the timeline stays as it was.
    bool reloadTrackData();
    // Writes a shell script that packs every file the demo read into the resource archive with
    // `packer`; meaningful after a complete load. False when the script cannot be written.
    bool createCopyScript(std::string packer, std::string scriptName);

private:
    bool fail(std::string message);
    bool loadShaders();
    bool loadScenes();
    bool loadTextures();
    bool loadAnimations();
    bool loadBinaries();
    // loadShader reading through the source cache that loadShaders and reloadShaders keep.
    bool loadShaderPair(Shader* shader, const ResourceInfo::ShaderInfo& info);
    bool assembleStage(Shader* shader, const ResourceInfo::ShaderInfo& info, bool vertex);
    // The lines of a shader source file, read once per shader load (or reload) however many
    // programs share it; null when it cannot be read. Emptied when each of those ends.
    const std::vector<std::string>* sourceLines(const std::string& path);
    void tickBar();
    // Shows a tick the bar held back, before a stretch of loading that makes no ticks.
    void flushBar();

    std::map<std::string, std::vector<std::string>> sources;
    TimerMaker timerMaker;
    // The plain cache created when the production supplied none; deleted by dispose().
    ShaderCache* ownShaderCache = nullptr;
    std::string errorMessage = "ResourceLoader : unknown";
    bool valid = true;
    bool debug = false;
};
