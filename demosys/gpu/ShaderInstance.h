#pragma once
// A Shader paired with the per-object way of feeding it: subclasses (the geometry shader bindings)
// override use() to set their uniforms from the material and the object as well. The shader is
// not owned (it belongs to the shader pool). Instances are owned by the ShaderCache when
// registered there, otherwise by whoever made them.
class Shader;
class KRVMaterial;

class ShaderInstance {
public:
    ShaderInstance() = default;
    explicit ShaderInstance(Shader* shader) : shader(shader) {}
    virtual ~ShaderInstance() = default;

    // Makes the shader current for drawing with material `m`.
    virtual void use(KRVMaterial* m);
    virtual void release();

    Shader* getShader() const { return shader; }

protected:
    Shader* shader = nullptr;
};
