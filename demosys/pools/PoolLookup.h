#pragma once
#include <string>

class Animation;
class Binary;
class Effect;
class FBO;
class KRVScene;
class Shader;
class Texture;

// Lookups that a production relies on, shared by Effect and ResourceDefinition: the object pooled
// under name in the registry's pool of that kind. A missing object (or a pool not created yet) is
// a programming error: the key is named on standard error ("Effect: no shader 'glow'" for file
// "demosys/Effect"), then the program stops with the lookup's assertion condition ("shader != NULL",
// "tex!=NULL", "fbo != NULL", "scene != NULL", "bin != NULL", "anim != NULL", "effect != NULL")
// naming file and function, as KRV_ASSERT at the call site would.
namespace krv {
Shader* pooledShader(const std::string& name, const char* file, const char* function);
Texture* pooledTexture(const std::string& name, const char* file, const char* function);
FBO* pooledFBO(const std::string& name, const char* file, const char* function);
KRVScene* pooledScene(const std::string& name, const char* file, const char* function);
Binary* pooledBinary(const std::string& name, const char* file, const char* function);
Animation* pooledAnimation(const std::string& name, const char* file, const char* function);
Effect* pooledEffect(const std::string& name, const char* file, const char* function);
}  // namespace krv
