/*
 * Drives the demo's start-up and shutdown through the global KRVDemosys state. It creates the
 * pools, opens the screen and runs the production's ResourceDefinition hooks. It then loads
 * shaders, scenes, textures, binaries and animations into the pools, builds the timeline,
 * initialises the effects, sets up the timer and starts playback, and at the end deletes it all.
 * Each step returns false through fail(), which keeps the message and marks the loader invalid.
 * The progress bar is ticked per loaded item and flushed before stretches of work that make no
 * ticks.
 */
#include "demosys/loader/ResourceLoader.h"

#include <GL/glew.h>
#include <SDL.h>

#include <iostream>
#include <memory>

#include "demosys/animation/Animation.h"
#include "demosys/animation/AnimationParser.h"
#include "demosys/pools/DataAnimationPool.h"
#include "demosys/pools/DataBinaryPool.h"
#include "demosys/pools/DataEffectPool.h"
#include "demosys/pools/DataFBOPool.h"
#include "demosys/pools/DataObjectPool.h"
#include "demosys/pools/DataShaderPool.h"
#include "demosys/pools/DataTexturePool.h"
#include "demosys/effect/Effect.h"
#include "demosys/timing/FMODTimer.h"
#include "demosys/core/GLExtensions.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/timing/KRVTime.h"
#include "demosys/loader/ProgressBar.h"
#include "demosys/loader/ResourceDefinition.h"
#include "demosys/loader/ShaderAssembler.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/scene/KRVSceneLoader.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/ShaderCache.h"
#include "demosys/gpu/Texture.h"
#include "demosys/timing/Timer.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "krvutils/Binary.h"
#include "krvutils/File.h"
#include "krvutils/KRVIO.h"
#include "krvutils/KRVUtils.h"

namespace {

// The row rate of the timeline; the clock follows the track system's once it exists.
const int kRowsPerSecond = 20;

// Before createTrackData has made the track system, the timer uses 20 rows a second. Afterwards it
// reads the track system's rate, which createTrackData sets to the same 20.
int rowRate() {
    return KRVDemosys::tracks ? KRVDemosys::tracks->getRowRate() : kRowsPerSecond;
}

// Takes the global pointer by reference so that it is nulled after deletion. This is why dispose()
// leaves no stale globals and can meet pointers that were never set.
template <class T>
void deleteAndClear(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

// debug is copied from KRVIO::debug once, at construction.
ResourceLoader::ResourceLoader() : debug(KRVIO::debug) {}

// Returning false lets each step end with return fail(...). errorMessage keeps only the latest
// failure.
bool ResourceLoader::fail(std::string message) {
    errorMessage = std::move(message);
    valid = false;
    return false;
}

void ResourceLoader::tickBar() {
    if (KRVDemosys::pBar)
        KRVDemosys::pBar->tick();
}

void ResourceLoader::flushBar() {
    if (KRVDemosys::pBar)
        KRVDemosys::pBar->flush();
}

// This must run before the definition hooks, because AddFBO, AddEffect and CreateEffectInstance
// write into these pools. Prototypes and instances get two separate effect pools.
bool ResourceLoader::createDataPools() {
    std::cout << "[Creating DataPools]" << std::endl;
    KRVDemosys::sceneDataPool = new DataObjectPool();
    KRVDemosys::textureDataPool = new DataTexturePool();
    KRVDemosys::animDataPool = new DataAnimationPool();
    KRVDemosys::effectTemplateDataPool = new DataEffectPool();
    KRVDemosys::effectDataPool = new DataEffectPool();
    KRVDemosys::binaryDataPool = new DataBinaryPool();
    KRVDemosys::shaderDataPool = new DataShaderPool();
    KRVDemosys::fboDataPool = new DataFBOPool();
    return true;
}

// DefineDemoParameters runs here, before the window opens, so the production's resolution,
// fullscreen choice and start and end times are in place when the screen is chosen.
bool ResourceLoader::initScreen(ScreenMetrics* metrics, const char* title) {
    KRVDemosys::resources->DefineDemoParameters(metrics);
    const bool open = metrics->isFullscreen() ? KRVDemosys::screenOpen(metrics)
                                              : KRVDemosys::windowOpen(metrics, title, NULL);
    if (!open)
        return fail("Failed to open screen : " + KRVUtils::int2string(metrics->getWidth()) + "x" +
                    KRVUtils::int2string(metrics->getHeight()) + KRVDemosys::getMessage());
    KRVDemosys::screenMetrics->initView();
    KRVDemosys::screenMetrics->setView();
    std::cout << "[Supported OpenGL Extensions]" << std::endl;
    // GLExtensions is created only after the window has opened, once a GL context exists.
    KRVDemosys::glExtensions = new GLExtensions();
    std::cout << KRVDemosys::glExtensions->toString() << std::flush;  // ends with its own line feed
    return true;
}

// Runs DefineResouces and DefineEffects, sizes and shows the bar, then loads every list.
// DefineEffectInstances is left to createEffectObjects, whose Get... lookups need the pools filled
// here.
bool ResourceLoader::loadDataFiles() {
    std::cout << "[Defining Resources]" << std::endl;
    KRVDemosys::resources->DefineResouces();
    // The music is the largest entry of the archive: it decodes on another core while the rest loads.
    if (!KRVDemosys::MusicFile.empty())
        KRVIO::prefetch(KRVIO::SoundPath + KRVDemosys::MusicFile);
    std::cout << "[Define Effects]" << std::endl;
    KRVDemosys::resources->DefineEffects();

    // The total is one tick per scene, texture, animation, binary and video, plus 3 fixed ticks.
    // For example, 2 scenes, 5 textures and 1 animation give 2 + 5 + 3 + 1 = 11.
    const int total = static_cast<int>(KRVDemosys::SceneList.size() + KRVDemosys::TextureList.size() +
                                       3 + KRVDemosys::AnimationList.size() +
                                       KRVDemosys::BinaryList.size() + KRVDemosys::VideoList.size());
    // A production may install its own bar before this point. Otherwise a default bar is made, 1.2
    // wide and 0.09 high, centred on y = 0. Either way setTicks then overwrites the bar's total.
    if (!KRVDemosys::pBar)
        KRVDemosys::pBar = new ProgressBar(0.09f, 1.2f, 0.0f, total);
    KRVDemosys::pBar->setTicks(total);
    KRVDemosys::pBar->loadData();
    // The bar is drawn once at zero progress before shader compilation starts, so the screen is
    // not left blank while it runs.
    KRVDemosys::pBar->draw();

    // mapTextureData runs only after both scenes and textures are in their pools. An error from
    // any of these three steps stops the load.
    if (!loadShaders() || !loadScenes() || !loadTextures())
        return false;
    DataObjectPool* scenes = KRVDemosys::sceneDataPool;
    // Null entries in the scene pool are skipped.
    for (int i = 0; i < scenes->size(); ++i)
        if (KRVScene* scene = scenes->getObject(i))
            scene->mapTextureData();
    // The shader cache's init makes no ticks, so any tick that was held back is drawn before it
    // runs.
    flushBar();
    // A cache the program supplied is used but not owned. Only a cache made here is recorded in
    // ownShaderCache, for dispose() to delete.
    if (!KRVDemosys::shaderCache)
        KRVDemosys::shaderCache = ownShaderCache = new ShaderCache();
    KRVDemosys::shaderCache->init();
    if (!loadBinaries() || !loadAnimations())
        return false;
    flushBar();
    return true;
}

bool ResourceLoader::loadScenes() {
    std::cout << "[Loading 3D Objects]" << std::endl;
    for (const ResourceInfo::SceneInfo& info : KRVDemosys::SceneList) {
        const std::string path = KRVIO::ScenePath + info.file;
        std::cout << "Loading : '" << path << std::endl;
        KRVSceneLoader loader(path);
        KRVScene* scene = loader.loadScene();
        if (!loader.isValid())
            return fail(loader.getErrorMessage());
        KRVDemosys::sceneDataPool->addObject(info.name, scene);
        tickBar();
    }
    return true;
}

bool ResourceLoader::loadAnimations() {
    std::cout << "[Loading Animation Data]" << std::endl;
    for (const ResourceInfo::AnimationInfo& info : KRVDemosys::AnimationList) {
        const std::string path = KRVIO::MiscPath + info.file;
        AnimationParser parser(path);
        Animation* animation = parser.parse();
        if (!parser.isValid())
            return fail(parser.getErrorMessage());
        KRVDemosys::animDataPool->addAnimation(info.name, animation);
        std::cout << "Loaded '" << path << "' using alias " << info.name << std::endl;
        tickBar();
    }
    return true;
}

bool ResourceLoader::loadShaders() {
    std::cout << "[Loading Shaders]" << std::endl;
    // sources caches file lines by path for one pass, so a file included by several shaders is
    // read once. It is cleared at both ends so that the next pass rereads the disk.
    sources.clear();
    bool loaded = true;
    for (const ResourceInfo::ShaderInfo& info : KRVDemosys::ShaderList) {
        std::cout << "-> Loading " << info.file << std::endl;
        // The unique_ptr deletes a shader that fails to build when the loop breaks. Ownership is
        // handed over with release() only after the pool has taken the pointer.
        auto shader = std::make_unique<Shader>();
        // The assignment keeps the failure in loaded for the return value. fail() has already
        // stored the message.
        if (!(loaded = loadShaderPair(shader.get(), info)))
            break;
        KRVDemosys::shaderDataPool->addShader(info.name, shader.get());
        Shader* pooled = shader.release();
        if (debug)
            std::cout << "Adding shader '" << info.name << "' = " << pooled->toString() << std::endl;
        pooled->use();
        pooled->release();
    }
    sources.clear();
    return loaded;
}

bool ResourceLoader::loadTextures() {
    std::cout << "[Loading Textures]" << std::endl;
    for (const ResourceInfo::TextureInfo& info : KRVDemosys::TextureList) {
        // One upload per image file: a second description of the same file adds no name.
        if (!KRVDemosys::textureDataPool->isFileInPool(info.file)) {
            const std::string path = KRVIO::TexturePath + info.file;
            std::cout << "Load : " << path << std::endl;
            Texture* texture = KRVIO::loadTexture(path, info.target, info.mipmap);
            if (!texture)
                return fail("Failed to load texture!\nFile : '" + path + "'");
            // The file name relative to TexturePath is stored on the texture. createCopyScript
            // later packs the pool's filemap entries under TexturePath.
            texture->setFilename(info.file);
            KRVDemosys::textureDataPool->addTexture(info.name, texture);
        }
        // A tick is made for each description, whether it was loaded or skipped, which matches the
        // one-per-texture count in loadDataFiles.
        tickBar();
    }
    return true;
}

bool ResourceLoader::loadBinaries() {
    std::cout << "[Loading Binary Data]" << std::endl;
    for (const ResourceInfo::BinaryInfo& info : KRVDemosys::BinaryList) {
        const std::string path = KRVIO::MiscPath + info.file;
        std::cout << "Loading binary : '" << path << "'" << std::endl;
        Binary* binary = KRVIO::loadBinary(path);
        if (!binary)
            return fail("Failed to binary data!\nFile : '" + path + "'");
        KRVDemosys::binaryDataPool->addData(info.name, binary);
    }
    return true;
}

bool ResourceLoader::createEffectObjects() {
    KRVDemosys::resources->DefineEffectInstances();
    return true;
}

bool ResourceLoader::createTrackData() {
    std::cout << "[Create track data]" << std::endl;
    TrackSystemIO io(KRVIO::TrackPath);
    DataEffectPool* effects = KRVDemosys::effectDataPool;
    std::vector<std::string> names;
    std::vector<Effect*> timelineEffects;
    // Only instances with useTrackGroup get tracks. names and timelineEffects are filled in step,
    // so both are in the same order when passed to loadPack.
    for (int i = 0; i < effects->size(); ++i) {
        const std::string name = effects->getKey(i);
        Effect* effect = effects->getEffect(name);
        if (effect->useTrackGroup) {
            names.push_back(name);
            timelineEffects.push_back(effect);
        }
    }

    std::cout << "Loading track data from index file" << std::endl;
    // A definition whose effects all stay off the timeline needs no track files.
    TrackSystem* tracks = names.empty() ? new TrackSystem() : io.loadPack(names, timelineEffects);
    if (!tracks)
        return fail(io.getErrorMessage());
    // Only the fresh empty system builds its priority system here. A loaded pack is used as it
    // returns.
    if (names.empty())
        tracks->createPrioritySystem();
    KRVDemosys::tracks = tracks;
    // The row rate is set to 20 whatever the pack held, which keeps the timer's rowRate() at the
    // same value.
    KRVDemosys::tracks->setRowRate(kRowsPerSecond);

    std::cout << "[Initializing Effect Instances]" << std::endl;
    // Every pooled instance is initialised, whether on the timeline or not, and only once
    // KRVDemosys::tracks is set. Each init is followed by a GL error report tagged with the
    // instance's name.
    for (int i = 0; i < effects->size(); ++i) {
        const std::string name = effects->getKey(i);
        std::cout << "-> Initializing " << name << std::endl;
        effects->getEffect(name)->init();
        KRVDemosys::glErrPrint(name + ":init()");
    }
    // Either validation failing gives the same start/stop message.
    if (!KRVDemosys::tracks->validateStartStopTracks() || !KRVDemosys::tracks->validateInterpolateTracks())
        return fail("Track data '" + KRVIO::TrackPath + "track.data': a start/stop track's starts and stops do not "
                    "alternate (the log above names it)");
    return true;
}

bool ResourceLoader::loadSound() {
    std::cout << "[Setting up sound]" << std::endl;
    // A timerMaker supplied by the program gets the full music path, or an empty string when there
    // is no music. Otherwise an FMODTimer plays the music, and with no music a plain Timer keeps
    // time.
    if (timerMaker) {
        const std::string music = KRVDemosys::MusicFile.empty() ? "" : KRVIO::SoundPath + KRVDemosys::MusicFile;
        KRVDemosys::timer = timerMaker(music, rowRate());
        if (!KRVDemosys::timer->init())
            return fail("Failed to load sound!\nFile : '" + KRVDemosys::MusicFile + "'\n" +
                        KRVDemosys::timer->getMessage());
    } else if (!KRVDemosys::MusicFile.empty()) {
        std::cout << "Play : " << KRVDemosys::MusicFile << std::endl;
        KRVDemosys::timer = new FMODTimer(KRVIO::SoundPath + KRVDemosys::MusicFile, rowRate());
        if (!KRVDemosys::timer->init())
            return fail("Failed to load sound!\nFile : '" + KRVDemosys::MusicFile + "'");
    } else {
        KRVDemosys::timer = new Timer(rowRate());
        KRVDemosys::timer->init();
    }
    // This is one of the fixed ticks added to the total in loadDataFiles, not a per-item tick.
    tickBar();
    return true;
}

bool ResourceLoader::initDemo() {
    if (debug) {
        std::cout << "[Getting Startpos]" << std::endl;
        std::cout << "startpos = " << KRVDemosys::DemoStartTime.toString() << std::endl;
    }
    // The timer starts at the definition's DemoStartTime, so "00:00:00" starts at the beginning.
    KRVDemosys::timer->setTime(KRVDemosys::DemoStartTime.getTicks());
    tickBar();
    std::cout << "[Demo Init]" << std::endl;
    // Playback starts and the cursor is hidden only when there is music.
    if (!KRVDemosys::MusicFile.empty()) {
        KRVDemosys::timer->play();
        SDL_ShowCursor(SDL_DISABLE);
    }
    if (debug)
        std::cout << "[Demo Init END]" << std::endl;
    return true;
}

bool ResourceLoader::dispose() {
    // The bar is deleted first, whether the program or the loader made it.
    deleteAndClear(KRVDemosys::pBar);
    // Before the pools: its shader instances point into them.
    if (ownShaderCache) {
        // The global is cleared only while it still points at this loader's cache. A different
        // cache installed by the program is left in place.
        if (KRVDemosys::shaderCache == ownShaderCache)
            KRVDemosys::shaderCache = nullptr;
        deleteAndClear(ownShaderCache);
    }
    std::cout << "[Deleting Pools]" << std::endl;
    deleteAndClear(KRVDemosys::sceneDataPool);
    deleteAndClear(KRVDemosys::textureDataPool);
    deleteAndClear(KRVDemosys::animDataPool);
    deleteAndClear(KRVDemosys::effectTemplateDataPool);
    deleteAndClear(KRVDemosys::effectDataPool);
    deleteAndClear(KRVDemosys::binaryDataPool);
    deleteAndClear(KRVDemosys::shaderDataPool);
    deleteAndClear(KRVDemosys::fboDataPool);
    if (KRVDemosys::glExtensions) {
        std::cout << "delete KRVDemosys::glExtensions" << std::endl;
        deleteAndClear(KRVDemosys::glExtensions);
    }
    std::cout << "delete KRVDemosys::tracks" << std::endl;
    deleteAndClear(KRVDemosys::tracks);
    std::cout << "delete KRVDemosys::timer" << std::endl;
    deleteAndClear(KRVDemosys::timer);

    std::cout << "Query GL for remaining texture objects (1-250)" << std::endl;
    // Without a GL window (the screen never opened) there is nothing to query.
    SDL_Surface* surface = SDL_GetVideoSurface();
    if (surface && (surface->flags & SDL_OPENGL)) {
        // Texture names 1 to 249 are probed, and any that GL still knows as textures are deleted.
        // Higher names are not checked.
        for (GLuint name = 1; name < 250; ++name) {
            if (glIsTexture(name)) {
                glDeleteTextures(1, &name);
                std::cout << "- " << name << " deleted" << std::endl;
            }
        }
    }
    return true;
}

// Results are cached per path. A missing file returns null and is not cached, so it is tried again
// on the next request.
const std::vector<std::string>* ResourceLoader::sourceLines(const std::string& path) {
    auto cached = sources.find(path);
    if (cached != sources.end())
        return &cached->second;
    std::unique_ptr<File> file(KRVIO::loadTextFile(path));
    if (!file || !file->exists())
        return nullptr;
    return &sources.emplace(path, file->getAsLines()).first->second;
}

bool ResourceLoader::assembleStage(Shader* shader, const ResourceInfo::ShaderInfo& info, bool vertex) {
    const std::string file = info.file + (vertex ? ".vert" : ".frag");
    const std::vector<std::string>* source = sourceLines(KRVIO::ShaderPath + file);
    if (!source)
        return fail(vertex ? "Vertex shader '" + file + "' not found"
                           : "Fragement shader '" + file + "' not found");
    // Includes are resolved through the same cache, relative to ShaderPath, so they share this
    // pass's reads.
    ShaderAssembler assembler([this](const std::string& path) { return sourceLines(path); }, KRVIO::ShaderPath);
    std::string text;
    const bool assembled = assembler.assemble(text, *source, file, info.defines);
    // Included paths are recorded before the result is checked. Files reached before an error are
    // therefore still listed for the archive script.
    for (const std::string& path : assembler.getIncludedPaths())
        KRVDemosys::addMiscResources(path);
    if (!assembled)
        return fail(assembler.getErrorMessage());
    // Each stage is compiled as soon as it is assembled, so a vertex error stops before the
    // fragment file is read.
    const bool compiled = vertex ? shader->setVertexSource(text) : shader->setFragmentSource(text);
    if (!compiled)
        return fail(std::string(vertex ? "Error while compiling vertex shader\n"
                                       : "Error while compiling fragment shader\n") +
                    "Shader: " + file + "\n" + shader->getErrorMessage());
    return true;
}

// Builds one shader outside a full pass, with the cache cleared on both sides so that no lines
// from an earlier pass are reused.
bool ResourceLoader::loadShader(Shader* shader, ResourceInfo::ShaderInfo info) {
    sources.clear();
    const bool loaded = loadShaderPair(shader, info);
    sources.clear();
    return loaded;
}

bool ResourceLoader::loadShaderPair(Shader* shader, const ResourceInfo::ShaderInfo& info) {
    // The order is vertex, then fragment, then link. Uniform locations are looked up only after a
    // successful link.
    if (!assembleStage(shader, info, true) || !assembleStage(shader, info, false))
        return false;
    if (!shader->link())
        return fail("Error while linking shader pair\nShader: " + info.file + "\n" +
                    shader->getErrorMessage());
    shader->precalculateUniformLocations();
    return true;
}

bool ResourceLoader::reloadShaders() {
    std::cout << "[Reloading Shaders]" << std::endl;
    // A failed reload is reported but does not spoil a load that worked.
    const bool wasValid = valid;
    sources.clear();
    bool loaded = true;
    for (const ResourceInfo::ShaderInfo& info : KRVDemosys::ShaderList) {
        Shader* shader = KRVDemosys::shaderDataPool->getShader(info.name);
        // Built aside and exchanged only when it compiles and links: a shader that no longer
        // builds keeps drawing with its last good program.
        Shader rebuilt;
        // A name that is missing from the pool also fails and stops the reload.
        loaded = shader ? loadShaderPair(&rebuilt, info) : fail("Shader '" + info.name + "' is not in the pool");
        if (!loaded) {
            std::cout << "Error while recompiling '" << info.name << "' : " << std::endl;
            std::cout << errorMessage << std::endl;
            // The reload stops at the first failure. Shaders before it keep their new programs and
            // those after it keep their old ones.
            break;
        }
        // The pooled pointer stays the same, so effects holding it draw with the new program.
        shader->exchangeProgram(rebuilt);
        KRVDemosys::shaderDataPool->addShader(info.name, shader);
        std::cout << "Adding shader '" << info.name << "' = " << shader->toString() << std::endl;
        shader->use();
        shader->release();
    }
    sources.clear();
    // fail() above may have cleared valid, and restoring it here keeps the earlier result.
    // errorMessage still holds the reload error.
    valid = wasValid;
    if (loaded)
        std::cout << "[Reloading Shaders] ... Done!" << std::endl;
    return loaded;
}

bool ResourceLoader::reloadTrackData() {
    std::cout << "[Reloading track data]" << std::endl;
    TrackSystemIO io(KRVIO::TrackPath);
    // With no timeline loaded there is nothing to reload into. This path does not call fail(), so
    // valid is unchanged.
    if (!KRVDemosys::tracks || !io.reloadPack(KRVDemosys::tracks)) {
        // Reported without spoiling a load that worked.
        errorMessage = KRVDemosys::tracks ? io.getErrorMessage() : "No timeline is loaded";
        std::cout << "Error while reloading the timeline : " << std::endl << errorMessage << std::endl;
        return false;
    }
    std::cout << "[Reloading track data] ... Done!" << std::endl;
    return true;
}

// Builds a shell script that removes the old archive and its log, then adds each resource file
// with packer, appending the output to the log. For example, packer "7z" and a texture "a.png"
// give: 7z a -ms=off -mx=9 resources.7z followed by TexturePath + "a.png" and >> resources.7z.log.
bool ResourceLoader::createCopyScript(std::string packer, std::string scriptName) {
    const std::string archive = "resources.7z";
    const std::string add = " a -ms=off -mx=9 ";
    const std::string target = " " + archive + " ";
    const std::string log = " >> " + archive + ".log ";
    std::string script = "rm " + target + "\n";
    script += "rm " + archive + ".log\n";
    auto pack = [&](const std::string& path) { script += packer + add + target + path + log + "\n"; };

    if (!KRVDemosys::MusicFile.empty())
        pack(KRVIO::SoundPath + KRVDemosys::MusicFile);
    // Textures are packed from the pool's filemap rather than TextureList, so a file shared by
    // several descriptions is packed once. The filemap is filled only after loadTextures has run.
    if (KRVDemosys::textureDataPool)
        for (auto& entry : KRVDemosys::textureDataPool->getFilemap())
            pack(KRVIO::TexturePath + entry.first);
    for (const ResourceInfo::SceneInfo& info : KRVDemosys::SceneList) {
        pack(KRVIO::ScenePath + info.file);
        // A scene's .kf file beside it is packed only when it exists on disk.
        if (File::exists(KRVIO::ScenePath + info.file + ".kf"))
            pack(KRVIO::ScenePath + info.file + ".kf");
    }
    for (const ResourceInfo::AnimationInfo& info : KRVDemosys::AnimationList)
        pack(KRVIO::MiscPath + info.file);
    for (const ResourceInfo::BinaryInfo& info : KRVDemosys::BinaryList)
        pack(KRVIO::MiscPath + info.file);
    for (const ResourceInfo::ShaderInfo& info : KRVDemosys::ShaderList) {
        pack(KRVIO::ShaderPath + info.file + ".vert");
        pack(KRVIO::ShaderPath + info.file + ".frag");
    }
    // The track index and data are packed in every case, even when no effect is on the timeline.
    pack(KRVIO::TrackPath + "index.list");
    pack(KRVIO::TrackPath + "track.data");
    // These are the shader include paths that assembleStage recorded through addMiscResources.
    for (const std::string& path : KRVDemosys::miscResources)
        pack(path);
    // The bar's own files are packed as well, for a production whose loading screen loads data.
    if (KRVDemosys::pBar)
        for (int i = 0; i < KRVDemosys::pBar->getResourceCount(); ++i)
            pack(KRVDemosys::pBar->getResource(i));

    File out(scriptName, 2);
    out.put(script);
    // The result of writing the script is the method's result.
    return out.write();
}
