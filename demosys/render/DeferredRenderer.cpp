/*
 * Deferred shading over two framebuffers. The geometry pass draws the scene into the G-buffer, two
 * colour targets plus depth, and sets stencil 1 where geometry lands. The light passes then add
 * the scene's lights into the light buffer, reading the G-buffer and a 256-row per-material table
 * texture that UpdateMaterialTexture fills. init() must build the shared point and cone volume
 * meshes before any light pass. renderLightBuffer2 culls the light volumes with depth,
 * renderLightBuffer with a per-light stencil mask, and drawBuffers and drawLightVolumes draw debug
 * views.
 */
#include "demosys/render/DeferredRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "demosys/core/KRVAssert.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/FBO.h"
#include "demosys/gpu/FBOCube.h"
#include "demosys/gpu/FrameProfiler.h"
#include "demosys/gpu/Geometry.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/Texture.h"
#include "demosys/gpu/VBO.h"
#include "demosys/pools/DataShaderPool.h"
#include "demosys/pools/DataTexturePool.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"

// Static and shared by all renderers. Each init() builds them again and deletes the previous
// meshes.
VBO* DeferredRenderer::cube = nullptr;
VBO* DeferredRenderer::cone = nullptr;

namespace {

using Mat = Matrix<float, 4, 4, 16>;

// The material table has 4 RGBA texels per row (16 bytes) and 256 rows, and a material's ID picks
// its row.
const int kTableWidth = 4;
const int kTableRows = 256;

// 255 * v truncated, kept inside a byte: the scene effects drive glow and light amounts from
// decaying spectrum levels, which can dip below 0 or pass 1.
unsigned char toByte(float v) {
    // Example: 1.3 gives 331.5, clamped to 255; -0.2 gives 0; 0.5 gives 127.5, stored as 127.
    return static_cast<unsigned char>(std::clamp(255.0f * v, 0.0f, 255.0f));
}

void setNearest(Texture* t) {
    if (t)
        t->setInterpolation(GL_NEAREST);
}

// Depth textures keep the filters their creator set, so they are changed here directly.
void setNearestDepth(Texture* t) {
    if (!t)
        return;
    Texture::UploadScope scope(GL_TEXTURE_2D, t->getID());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Positions only: 3 floats per vertex, no other attributes.
VBO* uploadTriangles(const float* xyz, int vertices, const char* name) {
    VBO* mesh = new VBO();
    mesh->setName(name);
    mesh->setVertexBuffer(vertices, 3, 0, 0, const_cast<float*>(xyz));
    return mesh;
}

// Applies a column-major 4x4 matrix (translation in elements 12..14) to a point with w = 1,
// dropping the fourth row.
Vector<float, 3> viewPoint(const float* view, const Vector<float, 3>& p) {
    return Vector<float, 3>(view[0] * p.x + view[4] * p.y + view[8] * p.z + view[12],
                            view[1] * p.x + view[5] * p.y + view[9] * p.z + view[13],
                            view[2] * p.x + view[6] * p.y + view[10] * p.z + view[14]);
}

// A light without a shader is left out rather than drawn with whatever program is bound.
bool takesPart(KRVLight* light, unsigned int type) {
    return light->isActive() && light->getType() == type && light->getDeferredLightShader();
}

bool drawsVolume(KRVLight* light, unsigned int type) {
    // renderLightBuffer2 also skips volume lights of zero radius; renderLightBuffer tests only
    // takesPart.
    return takesPart(light, type) && light->radius != 0.0f;
}

}  // namespace

DeferredRenderer::DeferredRenderer(FBO* gbuffer, FBO* lightBuffer, Shader* stencilShader)
    : gbuffer(gbuffer), lightBuffer(lightBuffer), materialData(new unsigned char[16 * kTableRows]()),
      stencilShader(stencilShader) {
    auto* table = new Texture(kTableWidth, kTableRows, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, materialData.get());
    table->setInterpolation(GL_NEAREST);
    materialTexture = table;
    // When the registry's texture pool exists, it owns the table under "GeometryMaterials";
    // otherwise ownMaterialTexture holds it. materialTexture is the plain pointer used in both
    // cases.
    if (KRVDemosys::textureDataPool)
        KRVDemosys::textureDataPool->addTexture("GeometryMaterials", table);
    else
        ownMaterialTexture.reset(table);
    // Nearest filtering makes each fetch return one stored texel rather than a blend of
    // neighbouring colours, normals or depths.
    setNearest(FBO::getColorBuffer(lightBuffer, 0));
    setNearest(FBO::getColorBuffer(gbuffer, 0));
    setNearest(FBO::getColorBuffer(gbuffer, 1));
    setNearestDepth(FBO::getDepthBuffer(gbuffer));
}

DeferredRenderer::~DeferredRenderer() = default;

void DeferredRenderer::init() {
    // Both meshes are statics read by every light pass, so this must run before the first
    // renderLightBuffer or renderLightBuffer2.
    generateCubes();
    generateCones();
}

void DeferredRenderer::generateCubes() {
    // A point light's reach is the unit sphere under its volume matrix. Its volume is the sphere's
    // icosahedron split once (80 faces), pushed out until every face lies outside the sphere: it
    // covers about 40 % fewer pixels on screen than the cube round the sphere, and every pixel it
    // leaves out is one the light cannot reach. Counter-clockwise seen from outside.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector<float, 3>> corners = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                              {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    auto unit = [](Vector<float, 3> v) {
        v.normalize();
        return v;
    };
    std::vector<Vector<float, 3>> triangles;
    for (const auto& f : faces) {
        const Vector<float, 3> a = unit(corners[f[0]]), b = unit(corners[f[1]]), c = unit(corners[f[2]]);
        // Each face splits into four through its edge midpoints lifted to the sphere, with the
        // winding kept: 20 faces become 80 triangles, or 240 vertices.
        const Vector<float, 3> ab = unit(a + b), bc = unit(b + c), ca = unit(c + a);
        for (const Vector<float, 3>& v : {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca})
            triangles.push_back(v);
    }
    // The nearest face plane sets how far the corners (on the sphere) must move out.
    float nearest = 1.0f;
    for (size_t i = 0; i < triangles.size(); i += 3) {
        const Vector<float, 3>& a = triangles[i];
        Vector<float, 3> n = cross(triangles[i + 1] - a, triangles[i + 2] - a);
        n.normalize();
        // With all three corners on the unit sphere, |n·a| is the distance from the centre to the
        // triangle's plane. The smallest value over all 80 planes is how far any face dips inside
        // the sphere.
        nearest = std::min(nearest, std::fabs(n.dot(a)));
    }
    std::vector<float> xyz;
    for (const Vector<float, 3>& v : triangles)
        for (float c : {v.x, v.y, v.z})
            xyz.push_back(c * 1.0001f / nearest);
    delete cube;
    cube = uploadTriangles(xyz.data(), static_cast<int>(triangles.size()), "DeferredUnitCube");
}

void DeferredRenderer::generateCones() {
    // A cone light's reach is the cone from the apex at the origin along -Z, of length 1 and of
    // radius 0.5 there, under its volume matrix. Its volume is the octagonal pyramid round that
    // cone (the octagon's sides touch the circle): a sixth fewer pixels than the square one.
    // The base, then the sides; counter-clockwise seen from outside.
    const float pi = 3.14159265f;
    const float r = 0.5f / std::cos(pi / 8.0f);  // corner radius of the octagon of apothem 0.5
    float corner[8][2];
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5° puts flat sides, not corners, on the axes. r = 0.5 / cos 22.5° ≈
        // 0.541, which puts each side's midpoint at 0.5.
        corner[i][0] = r * std::cos(pi / 8.0f + static_cast<float>(i) * pi / 4.0f);
        corner[i][1] = r * std::sin(pi / 8.0f + static_cast<float>(i) * pi / 4.0f);
    }
    std::vector<float> v;
    auto vertex = [&v](float x, float y, float z) { v.insert(v.end(), {x, y, z}); };
    for (int i = 1; i + 1 < 8; ++i) {  // the base faces +Z-away (outward is -Z): clockwise from +Z
        // A fan from corner 0: i = 1..6 gives six triangles covering the octagon at z = -1.
        vertex(corner[0][0], corner[0][1], -1);
        vertex(corner[i + 1][0], corner[i + 1][1], -1);
        vertex(corner[i][0], corner[i][1], -1);
    }
    // Eight side triangles join each octagon edge to the apex at the origin. With the base this
    // makes 14 triangles, so v.size() / 3 is 42 vertices.
    for (int i = 0; i < 8; ++i) {
        const int n = (i + 1) % 8;
        vertex(corner[i][0], corner[i][1], -1);
        vertex(corner[n][0], corner[n][1], -1);
        vertex(0, 0, 0);
    }
    delete cone;
    cone = uploadTriangles(v.data(), static_cast<int>(v.size() / 3), "DeferredUnitCone");
}

void DeferredRenderer::UpdateMaterialTexture(KRVScene* scene) {
    // Objects without a material draw with the default one: its row comes first, so a scene
    // material of the same ID keeps the row.
    writeMaterialRow(KRVObject::defaultMaterial);
    // Materials are written in the map's key order, so when two materials share an ID, the later
    // key's values stay in the row.
    for (auto& entry : scene->getMaterialMap())
        writeMaterialRow(*entry.second);
    // Nearest filtering is set again before the upload so that a material-ID fetch never blends
    // two rows.
    materialTexture->setInterpolation(GL_NEAREST);
    materialTexture->updateTexture(kTableWidth, kTableRows, GL_RGBA, GL_RGBA, materialData.get());
}

void DeferredRenderer::writeMaterialRow(const KRVMaterial& m) {
    const int id = m.getId();
    if (id < 0 || id >= kTableRows)
        return;  // no row for it; its pixels read row (id mod 256) of the table
    unsigned char* row = materialData.get() + 16 * id;
    // Row layout: texel 0 holds glow, light and two 255s; texel 1 holds specular RGB and 255;
    // texel 2 holds shininess in all four bytes. Bytes 12..15 are never written and stay zero.
    row[0] = toByte(m.glowAmount);
    row[1] = toByte(m.lightAmount);
    row[2] = row[3] = 255;
    const Vector<float, 3> specular = m.getSpecular();
    row[4] = toByte(specular.x);
    row[5] = toByte(specular.y);
    row[6] = toByte(specular.z);
    row[7] = 255;
    // Clamped to 1..255, then truncated: 0.5 stores 1 and 300 stores 255.
    const int shininess = static_cast<int>(std::clamp(m.getShininess(), 1.0f, 255.0f));
    row[8] = row[9] = row[10] = row[11] = static_cast<unsigned char>(shininess);
}

void DeferredRenderer::renderGeometryBuffer(KRVScene* scene, bool useCurrentTarget) {
    FrameScope scope("geometry");
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    // Every fragment that passes depth writes the reference 1 into the stencil. Both light passes
    // test for it.
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // With useCurrentTarget the caller's framebuffer stays bound and is neither marked nor
    // unbound. Otherwise clearLater marks the G-buffer for DataFBOPool::clearFlaggedFBOs to clear.
    if (!useCurrentTarget) {
        FBO::bind(gbuffer);
        FBO::clearLater(gbuffer);
    }
    scene->drawInstanced();
    glDisable(GL_STENCIL_TEST);
    if (!useCurrentTarget)
        FBO::bind(nullptr);
}

Vector<float, 2> DeferredRenderer::projectionConstants() {
    ScreenMetrics* metrics = KRVDemosys::screenMetrics;
    KRV_ASSERT(metrics != NULL, "demosys/DeferredRenderer");
    const float n = metrics->getNear(), f = metrics->getFar();
    // Example with near 1 and far 200: (200/199, 200/-199), about (1.005, -1.005). The light
    // shaders receive these as ProjConst.
    return Vector<float, 2>(f / (f - n), f * n / (n - f));
}

void DeferredRenderer::setBufferUniforms(Shader* s, const Vector<float, 2>& projConst) {
    // Units 0..3 are the same for every light shader, and unit 4 is left for a cube map or spot
    // texture. screensize is taken from the light buffer, the target the light passes draw into.
    s->setTextureUnit(0, "diffuseBuffer", FBO::getColorBuffer(gbuffer, 0));
    s->setTextureUnit(1, "depthBuffer", FBO::getDepthBuffer(gbuffer));
    s->setTextureUnit(2, "normalBuffer", FBO::getColorBuffer(gbuffer, 1));
    s->setTextureUnit(3, "materialBuffer", materialTexture);
    s->setUniform2f("screensize", static_cast<float>(FBO::getWidth(lightBuffer)),
                    static_cast<float>(FBO::getHeight(lightBuffer)));
    s->setUniform2fv("ProjConst", projConst);
}

void DeferredRenderer::drawDirectionalLights(const std::map<std::string, KRVLight*>& lights, const float* view,
                                             const Vector<float, 2>& projConst) {
    FrameScope scope("directional");
    std::vector<KRVLight*> pending;
    for (auto& entry : lights)
        if (takesPart(entry.second, KRVLight::DIRECTIONAL))
            pending.push_back(entry.second);
    // The lights of one shader, a batch to a full-screen quad, in the order of the light map.
    while (!pending.empty()) {
        // Groups lights by shader. The first pending light's shader takes every light that shares
        // it, and the others wait for later rounds, so each shader is bound once per call.
        Shader* s = pending.front()->getDeferredLightShader();
        std::vector<KRVLight*> same, rest;
        for (KRVLight* light : pending)
            (light->getDeferredLightShader() == s ? same : rest).push_back(light);
        pending.swap(rest);
        // The batch size is the declared length of the shader's lightColour array; a result of 0
        // or below is treated as 1.
        const std::size_t batch = static_cast<std::size_t>(std::max(1, s->getUniformArraySize("lightColour")));
        s->use();
        setBufferUniforms(s, projConst);
        // Example: 5 lights with a batch of 4 draw two quads. The second quad holds one real light
        // and three black padding entries.
        for (std::size_t first = 0; first < same.size(); first += batch) {
            std::vector<float> directions, colours;
            for (std::size_t i = first; i < first + batch; ++i) {
                // A light's local -Y axis, turned into view space (not normalised); the padding of
                // a partial batch is black, along the batch's first light.
                KRVLight* light = same[i < same.size() ? i : first];
                const Mat& m = light->getMatrixRef();
                const Vector<float, 3> down(-m[4], -m[5], -m[6]);
                // Only the upper 3x3 of the view matrix is applied, so the camera's translation
                // does not move the direction.
                directions.insert(directions.end(), {view[0] * down.x + view[4] * down.y + view[8] * down.z,
                                                     view[1] * down.x + view[5] * down.y + view[9] * down.z,
                                                     view[2] * down.x + view[6] * down.y + view[10] * down.z});
                const Vector<float, 4> c = i < same.size() ? light->getColor() : Vector<float, 4>(0, 0, 0, 0);
                colours.insert(colours.end(), {c.x, c.y, c.z, c.w});
            }
            s->setUniform3fv("lightDirection", directions.data(), static_cast<int>(batch));
            s->setUniform4fv("lightColour", colours.data(), static_cast<int>(batch));
            Geometry::IdentityScope identity;
            Geometry::drawUnitQuad();
        }
        s->release();
    }
}

void DeferredRenderer::setPointUniforms(KRVLight* light, const float* view,
                                        const Vector<float, 2>& projConst, bool withCubeMap) {
    Shader* s = light->getDeferredLightShader();
    setBufferUniforms(s, projConst);
    // The cube map and objectMatrix are set only in the depth-culled pass and only when the light
    // has a cube map. The stencil variant passes false.
    if (withCubeMap && light->cubeMap) {
        s->setCubeTextureUnit(4, "cubeMap", light->cubeMap->getColorBufferID(0));
        s->setUniform4x4m("objectMatrix", light->objectMatrix.data());
    }
    s->setUniform1f("lightRadius", light->radius);
    // The point light's position is moved into view space here, while setConeUniforms sends the
    // global translation unchanged.
    s->setUniform3fv("lightPos", viewPoint(view, light->getMatrixRef().getTranslation()));
    s->setUniform4fv("color", light->getColor());
}

void DeferredRenderer::setConeUniforms(KRVLight* light, const Vector<float, 2>& projConst,
                                       bool withSpotTexture) {
    Shader* s = light->getDeferredLightShader();
    const Mat& g = light->getGlobalMatrix();
    // The cone axis is the -Z column of the global matrix (elements 8..10), normalised, matching
    // the cone mesh, which opens along -Z.
    Vector<float, 3> direction(-g[8], -g[9], -g[10]);
    direction.normalize();
    setBufferUniforms(s, projConst);
    // A spot texture takes the place of LinearAttenuation; without one, or when the stencil pass
    // passes false, the attenuation is set instead.
    if (withSpotTexture && light->spotTexture)
        s->setTextureUnit(4, "spotTexture", light->spotTexture);
    else
        s->setUniform1f("LinearAttenuation", light->linearAttenuation);
    s->setUniform1f("lightRadius", light->radius);
    s->setUniform3fv("lightPos", g.getTranslation());
    s->setUniform4fv("color", light->getColor());
    s->setUniform3fv("lightDirection", direction);
    // Cosine of half the cone angle in radians: a 60° cone gives cos 30° ≈ 0.866.
    s->setUniform1f("FallOff", std::cos(light->coneAngle * 0.5f * 3.1415927f / 180.0f));
}

void DeferredRenderer::drawVolume(KRVLight* light, VBO* mesh) {
    // The light's global matrix replaces the modelview, so it must already carry the camera
    // transform (calcGlobalLightData is given the view first). Push and pop restore the camera
    // matrix for the next light.
    glPushMatrix();
    glLoadMatrixf(light->getGlobalMatrix().data());
    mesh->drawInstanced();
    glPopMatrix();
}

void DeferredRenderer::renderLightBuffer2(KRVScene* scene, bool useCurrentTarget) {
    FrameScope scope("lights");
    if (!useCurrentTarget) {
        FBO::bind(lightBuffer);
        FBO::clearLater(lightBuffer);
    }
    glMatrixMode(GL_MODELVIEW);
    Mat view;
    // The current modelview is taken as the view matrix, so the camera must be loaded before this
    // call.
    glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
    scene->calcGlobalLightData(view);

    // Depth test off with additive blending: the directional quads cover the screen, and each
    // light adds into the buffer.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glCullFace(GL_BACK);
    const Vector<float, 2> projConst = projectionConstants();
    glEnable(GL_STENCIL_TEST);
    // Only pixels whose stencil bit is 1 are shaded, and this pass writes no stencil.
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    const std::map<std::string, KRVLight*> lights = scene->getLightMap();
    drawDirectionalLights(lights, view.data(), projConst);

    // The far faces of the volumes, so that a camera inside a volume is still lit. Where the light
    // buffer shares the G-buffer's depth, a far face that lies in front of the stored surface
    // cannot reach it (the volumes are convex and hold the whole reach of their light), so the
    // depth test drops those pixels before their shader runs.
    glCullFace(GL_FRONT);
    // Depth culling needs the light buffer bound and sharing the G-buffer's depth texture. With
    // useCurrentTarget or separate depth it stays off, and every back face is shaded.
    const bool depthCull = !useCurrentTarget && FBO::getDepthBuffer(lightBuffer) &&
                           FBO::getDepthBuffer(lightBuffer) == FBO::getDepthBuffer(gbuffer);
    GLint depthFunc = GL_LESS;
    if (depthCull) {
        // The previous depth function is saved to restore after the volumes. Depth writes go off
        // so the shared depth is not changed.
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_GEQUAL);
    }
    glPushMatrix();
    FrameScope points("points");
    cube->bindBuffers();
    for (auto& entry : lights) {
        KRVLight* light = entry.second;
        if (!drawsVolume(light, KRVLight::POINT))
            continue;
        Shader* s = light->getDeferredLightShader();
        s->use();
        setPointUniforms(light, view.data(), projConst, true);
        drawVolume(light, cube);
        s->release();
        if (light->cubeMap) {
            // The cube map is bound past the shader's unit table, so it is unbound here.
            glActiveTexture(GL_TEXTURE4);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            glActiveTexture(GL_TEXTURE0);
        }
    }
    cube->releaseBuffers();
    points.end();

    FrameScope cones("cones");
    cone->bindBuffers();
    for (auto& entry : lights) {
        KRVLight* light = entry.second;
        if (!drawsVolume(light, KRVLight::CONE))
            continue;
        Shader* s = light->getDeferredLightShader();
        s->use();
        setConeUniforms(light, projConst, true);
        drawVolume(light, cone);
        s->release();
    }
    cone->releaseBuffers();
    cones.end();

    glPopMatrix();
    // Restores the saved comparison and turns depth testing off again, matching how the pass
    // began.
    if (depthCull) {
        glDepthFunc(static_cast<GLenum>(depthFunc));
        glDisable(GL_DEPTH_TEST);
    }
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    if (!useCurrentTarget)
        FBO::bind(nullptr);
}

// Stencil-volume variant: for each point or cone light, the stencil is cleared, the front faces
// mark what lies in front of the volume, and the back faces then light only the unmarked pixels.
void DeferredRenderer::renderLightBuffer(KRVScene* scene, bool useCurrentTarget) {
    FrameScope scope("lights");
    if (!useCurrentTarget) {
        FBO::bind(lightBuffer);
        FBO::clearLater(lightBuffer);
    }
    glEnable(GL_CULL_FACE);
    // Depth writes stay off for the whole pass, so the volumes test against the scene depth
    // without changing it.
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_MODELVIEW);
    Mat view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.data());
    scene->calcGlobalLightData(view);
    const Vector<float, 2> projConst = projectionConstants();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    const std::map<std::string, KRVLight*> lights = scene->getLightMap();
    // Blending is on only around the directional quads; StencilBackPass_Init turns it on again for
    // each light.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    drawDirectionalLights(lights, view.data(), projConst);
    glDisable(GL_BLEND);

    glEnable(GL_DEPTH_TEST);
    // Each volume: mark what lies in front of it, then light what its back faces lie behind.
    auto maskedVolumes = [&](VBO* mesh, unsigned int type) {
        mesh->bindBuffers();
        for (auto& entry : lights) {
            KRVLight* light = entry.second;
            if (!takesPart(light, type))
                continue;
            // Each light starts from a cleared stencil, so one light's marks never mask another.
            glClear(GL_STENCIL_BUFFER_BIT);
            StencilFrontPass_Init();
            stencilShader->use();
            drawVolume(light, mesh);
            stencilShader->release();
            StencilFrontPass_End();
            StencilBackPass_Init();
            Shader* s = light->getDeferredLightShader();
            s->use();
            if (type == KRVLight::POINT)
                setPointUniforms(light, view.data(), projConst, false);
            else
                setConeUniforms(light, projConst, false);
            drawVolume(light, mesh);
            s->release();
            StencilBackPass_End();
        }
        mesh->releaseBuffers();
    };
    maskedVolumes(cube, KRVLight::POINT);
    maskedVolumes(cone, KRVLight::CONE);

    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    if (!useCurrentTarget)
        FBO::bind(nullptr);
}

// Front faces with LEQUAL: the stencil op writes 1 only where the depth test fails, where the
// stored surface lies in front of the front face. Colour writes are off, so this pass only marks.
void DeferredRenderer::StencilFrontPass_Init() {
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 1);
    glStencilOp(GL_KEEP, GL_REPLACE, GL_KEEP);
}

void DeferredRenderer::StencilFrontPass_End() {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Back faces with GEQUAL pass where the surface lies in front of the back face. Stencil 0 drops
// the pixels marked in front of the front face, leaving surfaces inside the volume, and each of
// them adds the light. REPLACE writes the reference 0, so the stencil stays 0.
void DeferredRenderer::StencilBackPass_Init() {
    glDepthFunc(GL_GEQUAL);
    glCullFace(GL_FRONT);
    glStencilFunc(GL_EQUAL, 0, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
}

void DeferredRenderer::StencilBackPass_End() {
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
}

// Debug aid: fills a full-screen quad only where the stencil bit is currently 1, without changing
// the stencil.
void DeferredRenderer::TestStencilResult() {
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    Geometry::drawUnitQuadFullscreen();
}

void DeferredRenderer::drawBuffers() {
    Geometry::IdentityScope identity;
    // Quarter-size thumbnails in a row at y -0.75: colour 0 at x -1, colour 1 at -0.75, depth at
    // -0.5 and the light buffer at -0.25.
    const Vector<float, 2> thumb(0.25f, 0.25f);
    Texture* colour0 = FBO::getColorBuffer(gbuffer, 0);
    Texture* colour1 = FBO::getColorBuffer(gbuffer, 1);
    Texture* depth = FBO::getDepthBuffer(gbuffer);
    Texture* light = FBO::getColorBuffer(lightBuffer, 0);
    if (colour0)
        colour0->drawQuadScaled(thumb, Vector<float, 2>(-1.0f, -0.75f));
    if (colour1)
        colour1->drawQuadScaled(thumb, Vector<float, 2>(-0.75f, -0.75f));
    if (depth) {
        // Depth is drawn through the pooled "linearize_depth" shader when it exists, with near and
        // far from the screen metrics (or 1 and 200 without them); otherwise the raw depth is
        // drawn.
        Shader* linearize = KRVDemosys::shaderDataPool ? KRVDemosys::shaderDataPool->getShader("linearize_depth")
                                                       : nullptr;
        if (linearize) {
            ScreenMetrics* metrics = KRVDemosys::screenMetrics;
            linearize->use();
            linearize->setTextureUnit(0, "depth", depth);
            linearize->setUniform1f("near", metrics ? metrics->getNear() : 1.0f);
            linearize->setUniform1f("far", metrics ? metrics->getFar() : 200.0f);
            depth->drawQuadScaled(thumb, Vector<float, 2>(-0.5f, -0.75f));
            linearize->release();
        } else {
            depth->drawQuadScaled(thumb, Vector<float, 2>(-0.5f, -0.75f));
        }
    }
    if (light)
        light->drawQuadScaled(thumb, Vector<float, 2>(-0.25f, -0.75f));
    materialTexture->drawQuadScaled(Vector<float, 2>(0.02f, 1.75f), Vector<float, 2>(-1.0f, 1.0f));
}

void DeferredRenderer::drawLightVolumes(KRVScene* scene, bool, bool b, bool c) {
    // The pushed groups cover every state changed below (enables, colour, depth mask, polygon
    // mode, blend), so the caller's state returns at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_COLOR_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    const std::map<std::string, KRVLight*> lights = scene->getLightMap();
    // Each active light of the type is drawn twice: filled additively (points at a fifth of their
    // colour, cones in dark red), then as a grey wireframe. Shader and radius are not checked
    // here, unlike in the light passes.
    auto volumes = [&](VBO* mesh, unsigned int type) {
        mesh->bindBuffers();
        for (auto& entry : lights) {
            KRVLight* light = entry.second;
            if (!light->isActive() || light->getType() != type)
                continue;
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            if (type == KRVLight::POINT) {
                const Vector<float, 4> col = light->getColor();
                glColor3f(0.2f * col.x, 0.2f * col.y, 0.2f * col.z);
            } else {
                glColor3f(0.1f, 0.0f, 0.0f);
            }
            drawVolume(light, mesh);
            glDisable(GL_BLEND);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glColor3f(0.5f, 0.5f, 0.5f);
            drawVolume(light, mesh);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        }
        mesh->releaseBuffers();
    };
    if (b)
        volumes(cube, KRVLight::POINT);
    // Each active cone also gets a cyan line from its apex to one unit along the -Z column of its
    // global matrix, drawn under an identity modelview.
    if (c) {
        volumes(cone, KRVLight::CONE);
        glColor3f(0.0f, 1.0f, 1.0f);
        glPushMatrix();
        glLoadIdentity();
        glBegin(GL_LINES);
        for (auto& entry : lights) {
            KRVLight* light = entry.second;
            if (!light->isActive() || light->getType() != KRVLight::CONE)
                continue;
            const Mat& g = light->getGlobalMatrix();
            glVertex3f(g[12], g[13], g[14]);
            glVertex3f(g[12] - g[8], g[13] - g[9], g[14] - g[10]);
        }
        glEnd();
        glPopMatrix();
    }
    glPopAttrib();
}
