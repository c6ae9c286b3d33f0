#pragma once
#include <string>
#include <vector>

// Descriptions of what to load. A production appends them through its ResourceDefinition; the
// registry keeps them in lists and the ResourceLoader loads each list in the order of the adds.
// Plain records, copied by value.
struct ResourceInfo {
    struct SceneInfo {
        std::string name;  // pool key
        std::string file;  // relative to resources/objects/
    };
    struct TextureInfo {
        std::string name;          // pool key
        std::string file;          // relative to resources/graphics/
        unsigned int target = 0;   // GL_TEXTURE_2D or GL_TEXTURE_1D
        bool mipmap = false;       // build mipmaps, trilinear minification
    };
    struct ShaderInfo {
        std::string name;                  // pool key
        std::string file;                  // stem relative to resources/shaders/: stem.vert + stem.frag
        std::vector<std::string> defines;  // written as "#define NAME" ahead of both sources, in order
    };
    struct BinaryInfo {
        std::string name;  // pool key
        std::string file;  // relative to resources/misc/
    };
    struct AnimationInfo {
        std::string name;  // pool key
        std::string file;  // relative to resources/misc/
    };
    struct VideoInfo {
        std::string name;
        std::string file;  // counted by the progress bar, never loaded
    };
};
