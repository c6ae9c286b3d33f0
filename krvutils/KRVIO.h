#pragma once
// Every resource file the demo reads comes through here, from loose files under the working
// directory or from the archive "resources.7z" that holds the same relative paths.
// Everything returned is owned by the caller; a missing file gives a File whose exists() is
// false, or null. KRVIO itself prints nothing but the debug lines and the line for an archive that
// cannot be opened: the loaders report.
#include <string>

class File;
class Binary;
class Texture;

class KRVIO {
public:
    KRVIO() = delete;

    static constexpr int KRV_RESOURCES_FLAT = 0;  // loose files
    static constexpr int KRV_RESOURCES_7Z = 1;    // the archive

    static int ResourceType;
    static bool debug;  // print a line for each load
    static std::string ScenePath;
    static std::string TexturePath;
    static std::string MiscPath;
    static std::string SoundPath;
    static std::string ShaderPath;
    static std::string VideoPath;
    static std::string TrackPath;
    static const char* const ArchiveName;  // "resources.7z", in the working directory

    // Chooses where files come from; in archive mode opens it. A missing or damaged archive is
    // not an error here: one line says it could not be opened, and it shows up as missing files.
    static void init(int type);
    static void destroy();  // closes the archive once everything is in memory

    static File* loadFile(std::string path);
    static File* loadFile(std::string path, int type);      // null for an unknown type
    static File* loadTextFile(std::string path);
    static File* loadTextFile(std::string path, int type);  // null for an unknown type
    static Binary* loadBinary(std::string path);            // null when missing
    static Binary* loadBinary(std::string path, int type);  // null when missing or unknown type
    // From the archive: starts decoding the file on another thread, so that a large one (the
    // music) is ready by the time it is loaded; the next loadFile of it takes the bytes. Loose
    // files need nothing of the kind.
    static void prefetch(const std::string& path);
    // Decode an image and upload it as a texture (GL_TEXTURE_1D or GL_TEXTURE_2D); null when the
    // image is missing or cannot be decoded. Defined in KRVIOTexture.cpp, next to Texture.
    static Texture* loadTexture(std::string path, unsigned int target, bool mipmap);
    static Texture* loadTexture(std::string path, unsigned int target, bool mipmap, int type);

private:
    static File* open(const std::string& path, int type, const char* debugLine);
};
