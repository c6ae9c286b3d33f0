#pragma once
// Deferred shading of one scene. The geometry pass draws every object once into the G-buffer
// (albedo and material ID, view-space normal, depth); a 4 x 256 material table holds the shading
// parameters of every material ID; the light pass then adds each active light into the light
// buffer, directional lights as full-screen quads (the lights that share a shader several to a quad,
// so that the G-buffer is read once for all of them), point and cone lights as a unit volume
// (80-face hull round the sphere, octagonal pyramid) under the light's volume matrix
// (KRVLight::calcGlobal), each with the light's own shader reading the G-buffer. The scene effect
// finally combines albedo and light buffer.
//
// Ownership: the framebuffers and the stencil shader belong to the pools. The material table
// texture is registered in the texture pool as "GeometryMaterials" (each new renderer replaces
// the entry; the pool keeps and deletes them all); without a texture pool the renderer keeps it.
// The unit volumes are class-wide, made by init() and shared by every renderer.
//
// Per frame, with the scene's view on the modelview matrix:
//   renderer->UpdateMaterialTexture(scene);
//   renderer->renderGeometryBuffer(scene, false);
//   renderer->renderLightBuffer2(scene, false);
//   ... combine getGbuffer(), getLightbuffer() and GetMaterialTexture() into the target.
//
// What the shaders read and write is the G-buffer contract in resources/shaders/GBuffer.glsl.
// GL-context thread only.
#include <map>
#include <memory>
#include <string>

#include "demosys/math/Vector.h"

class FBO;
class Texture;
class Shader;
class VBO;
class KRVScene;
class KRVLight;
class KRVMaterial;

class DeferredRenderer {
public:
    // Stores the targets and the stencil shader, makes the zeroed material table and sets nearest
    // filtering on the buffers the light shaders sample.
    DeferredRenderer(FBO* gbuffer, FBO* lightBuffer, Shader* stencilShader);
    ~DeferredRenderer();
    DeferredRenderer(const DeferredRenderer&) = delete;
    DeferredRenderer& operator=(const DeferredRenderer&) = delete;

    FBO* getGbuffer() const { return gbuffer; }
    FBO* getLightbuffer() const { return lightBuffer; }
    Texture* GetMaterialTexture() const { return materialTexture; }
    // The 16 bytes of material ID `id`'s row.
    const unsigned char* getMaterialRow(int id) const { return materialData.get() + 16 * id; }

    // Makes the unit cube and cone (again); once, during loading, with a GL context.
    static void init();
    static void generateCubes();
    static void generateCones();
    static VBO* getUnitCube() { return cube; }
    static VBO* getUnitCone() { return cone; }

    // Writes the rows of the scene's materials and of KRVObject::defaultMaterial (which objects
    // without a material draw with; a scene material of its ID wins the row) and uploads the
    // table; before the geometry pass.
    void UpdateMaterialTexture(KRVScene* scene);
    // Draws the scene into the G-buffer (or, with useCurrentTarget, into whatever is bound).
    void renderGeometryBuffer(KRVScene* scene, bool useCurrentTarget);
    // Adds every active light into the light buffer (or into what is bound). Lights of radius 0
    // are skipped. When drawing into its own light buffer and that shares the G-buffer's depth,
    // the volumes are depth-tested (GL_GEQUAL, no depth writes); the depth function is put back.
    // Leaves depth test, blending and stencil test off, depth writes on, back faces culled.
    void renderLightBuffer2(KRVScene* scene, bool useCurrentTarget);
    // The older light pass that masks each volume through the stencil buffer first.
    void renderLightBuffer(KRVScene* scene, bool useCurrentTarget);

    // Stencil states of renderLightBuffer: the front pass marks pixels whose surface lies in
    // front of the volume's front faces; the back pass lights the unmarked ones behind which the
    // volume's back faces lie.
    static void StencilFrontPass_Init();
    static void StencilFrontPass_End();
    static void StencilBackPass_Init();
    static void StencilBackPass_End();
    // Debug views: the marked stencil pixels as a full-screen quad; the buffers as thumbnails
    // along the bottom with the material table at the left; the light volumes (a is unused, b
    // point lights, c cone lights).
    static void TestStencilResult();
    void drawBuffers();
    void drawLightVolumes(KRVScene* scene, bool a, bool b, bool c);

private:
    // The far / (far - near) and far * near / (near - far) of the screen metrics.
    static Vector<float, 2> projectionConstants();
    // The four G-buffer samplers, "screensize" and "ProjConst", on the shader in use.
    void setBufferUniforms(Shader* s, const Vector<float, 2>& projConst);
    // The active directional lights as full-screen quads: those sharing a shader a batch at a
    // time, as many as its "lightColour" array holds (directions in "lightDirection").
    void drawDirectionalLights(const std::map<std::string, KRVLight*>& lights, const float* view,
                               const Vector<float, 2>& projConst);
    // Uniforms of a point light (cube map too when `withCubeMap`).
    void setPointUniforms(KRVLight* light, const float* view, const Vector<float, 2>& projConst,
                          bool withCubeMap);
    // Uniforms of a cone light; the spot texture replaces the attenuation when `withSpotTexture`.
    void setConeUniforms(KRVLight* light, const Vector<float, 2>& projConst, bool withSpotTexture);
    // Fills the row of the material's ID; IDs outside the table have none.
    void writeMaterialRow(const KRVMaterial& m);
    // Draws `mesh` (bound) under the light's volume matrix.
    static void drawVolume(KRVLight* light, VBO* mesh);

    FBO* gbuffer;
    FBO* lightBuffer;
    Texture* materialTexture = nullptr;
    std::unique_ptr<Texture> ownMaterialTexture;  // only when there is no texture pool
    std::unique_ptr<unsigned char[]> materialData;  // 16 bytes per material ID
    Shader* stencilShader;

    static VBO* cube;
    static VBO* cone;
};
