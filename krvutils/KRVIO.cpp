/*
 * Resolves every resource load against one process-wide source chosen by init: loose files read
 * from disk, or entries pulled from the archive. The public loaders only pick a debug label and
 * forward to open, which builds a File either way; loadBinary then copies its bytes into a Binary
 * and frees the File. init has to run before any archive load, and destroy closes the archive
 * again.
 */
#include "krvutils/KRVIO.h"

#include <iostream>

#include "krvutils/Binary.h"
#include "krvutils/File.h"
#include "krvutils/KRVArchive.h"

// Flat mode by default, so loads made before init read loose files.
int KRVIO::ResourceType = KRVIO::KRV_RESOURCES_FLAT;
bool KRVIO::debug = false;
std::string KRVIO::ScenePath = "resources/objects/";
std::string KRVIO::TexturePath = "resources/graphics/";
std::string KRVIO::MiscPath = "resources/misc/";
std::string KRVIO::SoundPath = "resources/sound/";
std::string KRVIO::ShaderPath = "resources/shaders/";
std::string KRVIO::VideoPath = "resources/video/";
std::string KRVIO::TrackPath = "resources/tracks/";
const char* const KRVIO::ArchiveName = "resources.7z";

void KRVIO::init(int type) {
    ResourceType = type;
    // Loading goes on without the archive; this line says why every file is missing later.
    if (type == KRV_RESOURCES_7Z && !arc_load(ArchiveName))
        std::cout << "Cannot open the resource archive " << ArchiveName
                  << " (missing or damaged): no resource file will be found" << std::endl;
    // Every init resets debug, so debug output has to be switched on after init.
    debug = false;
}

void KRVIO::destroy() {
    // Keyed on the current ResourceType, so destroy closes the archive only while archive mode is
    // still selected.
    if (ResourceType == KRV_RESOURCES_7Z)
        arc_close();
}

void KRVIO::prefetch(const std::string& path) {
    if (ResourceType == KRV_RESOURCES_7Z)
        arc_prefetch(path);
}

// Both branches return a File the caller must delete, even for a missing file: a disk read in mode
// 0 or a failed extraction leaves exists() false.
File* KRVIO::open(const std::string& path, int type, const char* debugLine) {
    if (type != KRV_RESOURCES_FLAT && type != KRV_RESOURCES_7Z)
        return nullptr;
    if (debug)
        std::cout << debugLine << path << std::endl;
    if (type == KRV_RESOURCES_FLAT)
        return new File(path, 0);
    File* file = new File(path);
    arc_getFile(file);
    return file;
}

File* KRVIO::loadFile(std::string path) { return loadFile(path, ResourceType); }

File* KRVIO::loadFile(std::string path, int type) { return open(path, type, "Loading file : "); }

File* KRVIO::loadTextFile(std::string path) { return loadTextFile(path, ResourceType); }

File* KRVIO::loadTextFile(std::string path, int type) { return open(path, type, "Loading text file : "); }

Binary* KRVIO::loadBinary(std::string path) { return loadBinary(path, ResourceType); }

Binary* KRVIO::loadBinary(std::string path, int type) {
    File* file = open(path, type, "Loading binary file : ");
    if (!file)
        return nullptr;
    // getUnsigned hands back a copy of the data, so the File can be deleted right after; a missing
    // file gives null rather than an empty Binary.
    Binary* binary = file->exists() ? new Binary(file->getUnsigned()) : nullptr;
    delete file;
    return binary;
}
