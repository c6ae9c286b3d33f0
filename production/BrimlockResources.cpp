/*
 * Holds the demo's resources as constant tables of keys and file names and turns them into the
 * loader's calls. DefineResouces walks the scene, texture and shader tables and builds the
 * framebuffers, sized from the window and the quality level. DefineEffects registers one prototype
 * per effect class. DefineEffectInstances creates the timeline's instances and wires each to
 * resources looked up by the keys added earlier, so a key renamed in a table must be renamed in
 * those lookups too. makeEffect is the one mapping from class name to object, shared by
 * DefineEffects and timelineNames.
 */
#include "production/BrimlockResources.h"

#include <GL/glew.h>

#include <memory>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/FBO.h"
#include "demosys/render/DeferredRenderer.h"
#include "demosys/timeline/TrackInterpolate.h"
#include "production/effects/CameraLensEffect.h"
#include "production/effects/DOFEffect.h"
#include "production/effects/GlowEffect.h"
#include "production/effects/PostProcessEffect.h"
#include "production/effects/RadialBlurEffect.h"
#include "production/effects/Scene1Effect.h"
#include "production/effects/Scene2Effect.h"
#include "production/effects/Scene3Effect.h"
#include "production/effects/Scene4Effect.h"
#include "production/effects/Scene5Effect.h"
#include "production/effects/Scene6Effect.h"
#include "production/effects/TitleEffect.h"
#include "production/effects/WarpspeedEffect.h"

namespace {

struct SceneRow {
    const char* key;
    const char* file;
};

// There is no scene3 row: no instance below looks up that key.
const SceneRow kScenes[] = {
    {"scene1", "Scene1.vbo"}, {"scene2", "Scene2Alternativ.vbo"}, {"scene4", "Scene4.vbo"},
    {"scene5", "Scene5+.vbo"}, {"scene6", "Scene6.vbo"},
};

struct TextureRow {
    const char* key;
    const char* file;
    unsigned int target;
    bool mipmap;
};

// target is the GL texture target passed to AddTexture, and only distort_noise is one-dimensional.
// mipmap is set for the three normal maps, both warpspeed textures and smooth_noise, and for no
// other row.
const TextureRow kTextures[] = {
    {"color_noise", "Noise.png", GL_TEXTURE_2D, false},
    {"overlay0", "OverlayWide.png", GL_TEXTURE_2D, false},
    {"overlay1", "OverlayTall.png", GL_TEXTURE_2D, false},
    {"overlay2", "OverlayWhiteLeftBorder.png", GL_TEXTURE_2D, false},
    {"overlay3", "OverlayRedSideBorders.png", GL_TEXTURE_2D, false},
    {"overlay4", "OverlayWhiteBottomBorder.png", GL_TEXTURE_2D, false},
    {"brimlock1", "BrimlockFrame1.png", GL_TEXTURE_2D, false},
    {"brimlock2", "BrimlockFrame2.png", GL_TEXTURE_2D, false},
    {"brimlock3", "BrimlockFrame3.png", GL_TEXTURE_2D, false},
    {"brimlock4", "BrimlockFrame4.png", GL_TEXTURE_2D, false},
    {"brimlock5", "BrimlockFrame5.png", GL_TEXTURE_2D, false},
    {"krvlogo", "KorvaneLogo.png", GL_TEXTURE_2D, false},
    {"credit_1", "Credit1.png", GL_TEXTURE_2D, false},
    {"credit_2", "Credit2.png", GL_TEXTURE_2D, false},
    {"credit_3", "Credit3.png", GL_TEXTURE_2D, false},
    {"credit_4", "Credit4.png", GL_TEXTURE_2D, false},
    {"credit_5", "Credit5.png", GL_TEXTURE_2D, false},
    {"light_sprite", "LightSprite.png", GL_TEXTURE_2D, false},
    // The normal maps are keyed by their file names: scene materials name them that way.
    {"Concrete2048NormalMap.png", "Concrete2048NormalMap.png", GL_TEXTURE_2D, true},
    {"asphaltNormalMap.png", "asphaltNormalMap.png", GL_TEXTURE_2D, true},
    {"FloorTileNormals.png", "FloorTileNormals.png", GL_TEXTURE_2D, true},
    {"dotlight", "dot.png", GL_TEXTURE_2D, false},
    {"distort_noise", "DistortNoise.png", GL_TEXTURE_1D, false},
    {"warpspeed_texture", "WarpspeedTexture.png", GL_TEXTURE_2D, true},
    {"warpspeed_texture2", "WarpspeedTexture2.png", GL_TEXTURE_2D, true},
    {"smooth_noise", "SmoothNoise.png", GL_TEXTURE_2D, true},
    {"greet_1", "Greet1.png", GL_TEXTURE_2D, false},
    {"greet_2", "Greet2.png", GL_TEXTURE_2D, false},
    {"greet_3", "Greet3.png", GL_TEXTURE_2D, false},
    {"greet_4", "Greet4.png", GL_TEXTURE_2D, false},
    {"greet_5", "Greet5.png", GL_TEXTURE_2D, false},
    {"greet_6", "Greet6.png", GL_TEXTURE_2D, false},
};

struct ShaderRow {
    const char* key;
    const char* stem;
    const char* define;  // null: none
};

// Keys are unique but stems repeat: geometry is added three times, under geometry_color with
// COLOR, geometry_texture with TEXTURE and geometry_normalmap with NORMALMAP, giving three shader
// entries; deferred_light likewise gives three, one per light define.
const ShaderRow kShaders[] = {
    {"standard_light", "standard_light", nullptr},
    {"point_light", "point_light", nullptr},
    {"point_light_fog", "point_light_fog", nullptr},
    {"point_light_texture", "point_light_texture", nullptr},
    {"directional_light", "directional_light", nullptr},
    {"directional_light_fog", "directional_light_fog", nullptr},
    {"b_n_c_shader", "BrightnessContrast", nullptr},
    {"blur_x", "Gaussian_x", nullptr},
    {"blur_y", "Gaussian_y", nullptr},
    {"copy", "Copy", nullptr},
    {"screen", "Screen", nullptr},
    {"post_process_shader", "PostProcess", nullptr},
    {"zoom_blend", "ZoomBlend", nullptr},
    {"color_shader", "Color", nullptr},
    {"dummy", "deferred_dummy", nullptr},
    {"ambient_combine", "deferred_combine_ambient", nullptr},
    {"ambient_combine_fog", "deferred_combine_ambient_fog", nullptr},
    {"geometry_color", "geometry", "COLOR"},
    {"geometry_texture", "geometry", "TEXTURE"},
    {"geometry_normalmap", "geometry", "NORMALMAP"},
    {"deferred_pointlight", "deferred_light", "POINT_LIGHT"},
    {"deferred_conelight", "deferred_light", "CONE_LIGHT"},
    {"deferred_directonallight", "deferred_light", "DIRECTIONAL_LIGHT"},
    {"deferred_pointcube", "deferred_light_cube", nullptr},
    {"volume_meters_shader", "VolumeMeters", nullptr},
    {"dof", "DOF", nullptr},
    {"point_sprite_shader", "pointsprite", nullptr},
    {"geometry_scene2floor", "geometry_scene2floor", nullptr},
    {"warpspeed_shader", "Warpspeed", nullptr},
    {"reflect_mask", "scene2_reflectmask", nullptr},
    {"geometry_texture_scroll", "geometry_texture_scroll", nullptr},
    {"deferred_light_spot_texture", "deferred_light_spot_texture", nullptr},
    {"refract", "refract", nullptr},
    {"volumeter1", "geometry_volumeter1", nullptr},
    {"volumeter2", "geometry_volumeter2", nullptr},
};

// Square sizes of the quality-dependent framebuffers; 0 stands for the window's size.
struct QualitySizes {
    int offscreen, staging, glowPre, blurPre, blur;
};
// Indexed by the screen's quality, 0 to 3. At quality 2 in a 1280x720 window the offscreen targets
// are 2048x2048, the staging targets 1280x720, glow_pre 1024x1024, and blur_pre and both blur
// targets 512x512. Quality 3 keeps the offscreen and staging targets at window size.
const QualitySizes kQualitySizes[] = {
    {1024, 1024, 512, 128, 128},
    {1024, 2048, 512, 256, 128},
    {2048, 0, 1024, 512, 512},
    {0, 0, 1024, 512, 256},
};

// Effect classes in registration order.
const char* const kEffectClasses[] = {"CameraLensEffect", "PostProcessEffect", "GlowEffect", "RadialBlurEffect",
                                      "Scene1Effect",     "Scene2Effect",      "Scene3Effect", "Scene4Effect",
                                      "Scene5Effect",     "Scene6Effect",      "TitleEffect",  "DOFEffect",
                                      "WarpspeedEffect"};

// The instances the timeline drives (instance name, class name), as DefineEffectInstances creates
// them; a test keeps the two in step.
const char* const kInstances[][2] = {
    {"cameralens_effect", "CameraLensEffect"}, {"postprocess_effect", "PostProcessEffect"},
    {"glow_effect", "GlowEffect"},             {"radial_blur_effect", "RadialBlurEffect"},
    {"scene_1_effect", "Scene1Effect"},        {"scene_2_effect", "Scene2Effect"},
    {"scene_4_effect", "Scene4Effect"},        {"scene_5_effect", "Scene5Effect"},
    {"scene_6_effect", "Scene6Effect"},        {"title_effect", "TitleEffect"},
    {"warpspeed_effect", "WarpspeedEffect"},
};

// Returns a new object of the named class, which the caller takes over, or null for a name it does
// not know. Every name in kEffectClasses and kInstances is covered, and DefineEffects and
// timelineNames rely on that, since neither checks for null.
Effect* makeEffect(const std::string& className) {
    if (className == "CameraLensEffect") return new CameraLensEffect();
    if (className == "PostProcessEffect") return new PostProcessEffect();
    if (className == "GlowEffect") return new GlowEffect();
    if (className == "RadialBlurEffect") return new RadialBlurEffect();
    if (className == "Scene1Effect") return new Scene1Effect();
    if (className == "Scene2Effect") return new Scene2Effect();
    if (className == "Scene3Effect") return new Scene3Effect();
    if (className == "Scene4Effect") return new Scene4Effect();
    if (className == "Scene5Effect") return new Scene5Effect();
    if (className == "Scene6Effect") return new Scene6Effect();
    if (className == "TitleEffect") return new TitleEffect();
    if (className == "DOFEffect") return new DOFEffect();
    if (className == "WarpspeedEffect") return new WarpspeedEffect();
    return nullptr;
}

}  // namespace

BrimlockResources::BrimlockResources() = default;
BrimlockResources::~BrimlockResources() = default;

// Builds a throwaway effect per instance row only to read its tracks, which registerTracks fills
// in; the unique_ptr deletes it at the end of each pass. Instance and track names join with a dot,
// so an instance with tracks a and b gives instance.a and instance.b.
std::vector<std::string> BrimlockResources::timelineNames() {
    std::vector<std::string> names;
    for (const auto& row : kInstances) {
        std::unique_ptr<Effect> effect(makeEffect(row[1]));
        effect->registerTracks();
        if (effect->getTrackCount() == 0)
            names.push_back(row[0]);
        for (int i = 0; i < effect->getTrackCount(); ++i)
            names.push_back(std::string(row[0]) + "." + effect->getTrackPointer(i)->getName());
    }
    return names;
}

void BrimlockResources::DefineDemoParameters(ScreenMetrics* metrics) {
    metrics->setNear(1.0f);
    metrics->setFar(200.0f);
    metrics->setFSAASamples(0);
    KRVDemosys::DemoStartTime.setTimeAsString("00:00:00");
    KRVDemosys::DemoEndTime.setTimeAsString("03:51:00");
}

void BrimlockResources::DefineResouces() {
    SetMusic("korvane-brimlock.mp3");
    for (const SceneRow& row : kScenes)
        AddScene({row.key, row.file});
    for (const TextureRow& t : kTextures)
        AddTexture({t.key, t.file, t.target, t.mipmap});
    for (const ShaderRow& s : kShaders) {
        // Defines start empty; a row with a define adds exactly one.
        ResourceInfo::ShaderInfo info{s.key, s.stem, {}};
        if (s.define)
            info.defines.push_back(s.define);
        AddShader(info);
    }

    ScreenMetrics* screen = KRVDemosys::screenMetrics;
    const int width = screen->getWidth(), height = screen->getHeight();
    // The G-buffer is window-sized, with 8-bit RGBA as its first colour attachment, half-float
    // RGBA as its second and a 24-bit depth texture. It must exist before the light buffers, which
    // take its depth buffer.
    FBO* gbuffer = new FBO(width, height);
    gbuffer->addColorTextureBuffer(GL_RGBA8, GL_RGBA);
    gbuffer->addColorTextureBuffer(GL_RGBA16F_ARB, GL_RGBA);
    gbuffer->setDepthTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT);
    AddFBO("gbuffer", gbuffer);
    // Both light buffers are window-sized with one RGBA colour texture and use the G-buffer's
    // depth buffer as theirs, so all three share one depth buffer.
    for (const char* name : {"lightBuffer", "lightBuffer2"}) {
        FBO* light = new FBO(width, height);
        light->addColorTextureBuffer(GL_RGBA, GL_RGBA);
        light->setDepthTexture(FBO::getDepthBuffer(gbuffer));
        AddFBO(name, light);
    }

    if (screen->quality < 0 || screen->quality > 3)
        return;  // no quality-dependent targets: the first lookup of one stops the program
    // The range check above keeps this index within the table's four rows.
    const QualitySizes& q = kQualitySizes[screen->quality];
    auto add = [&](const char* name, int size, bool depth) {
        // A size of 0 takes both the window's width and height, so such a target keeps the
        // window's aspect ratio; any other size gives a square target.
        const int w = size ? size : width, h = size ? size : height;
        AddFBO(name, new FBO(w, h, depth, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE));
    };
    // The two offscreen targets are the only quality-dependent ones created with depth.
    add("offscreen0", q.offscreen, true);
    add("offscreen1", q.offscreen, true);
    // Nothing depth-tests in the staging targets: colour only.
    add("staging0", q.staging, false);
    add("staging1", q.staging, false);
    add("glow_pre", q.glowPre, false);
    add("blur_pre", q.blurPre, false);
    // blurx and blury share one size; GlowEffect and RadialBlurEffect below both use them as work
    // targets.
    add("blurx", q.blur, false);
    add("blury", q.blur, false);
}

// Registration follows kEffectClasses, which includes Scene3Effect and DOFEffect although
// DefineEffectInstances creates no instance of either.
void BrimlockResources::DefineEffects() {
    for (const char* name : kEffectClasses)
        AddEffect(name, makeEffect(name));
}

// Relies on DefineResouces having run, since every Get call below looks up a key it added. With a
// quality outside 0 to 3, the GetFBO of staging0 for postprocess_effect is the first lookup of a
// quality-dependent target. The eleven instances created here are the ones kInstances lists, in
// the same order.
void BrimlockResources::DefineEffectInstances() {
    CreateEffectInstance("CameraLensEffect", "cameralens_effect", true);

    // Each static_cast assumes CreateEffectInstance returns an object of the class named in its
    // first argument, so the name and the cast type must change together.
    auto* post = static_cast<PostProcessEffect*>(CreateEffectInstance("PostProcessEffect", "postprocess_effect", true));
    post->overlay1 = GetTexture("overlay0");
    post->overlay2 = GetTexture("overlay1");
    post->overlay3 = GetTexture("overlay2");
    post->overlay4 = GetTexture("overlay3");
    post->overlay5 = GetTexture("overlay4");
    post->noiseTexture = GetTexture("color_noise");
    post->distortTexture = GetTexture("distort_noise");
    post->shader = GetShader("post_process_shader");
    // postprocess_effect and title_effect both read staging0 as their source.
    post->sourceFBO = GetFBO("staging0");

    auto* glow = static_cast<GlowEffect*>(CreateEffectInstance("GlowEffect", "glow_effect", true));
    glow->blurSource = GetFBO("blur_pre");
    glow->horizontalTarget = GetFBO("blurx");
    glow->verticalTarget = GetFBO("blury");
    glow->glowSource = GetFBO("glow_pre");
    glow->blurX = GetShader("blur_x");
    glow->blurY = GetShader("blur_y");
    glow->mix = GetShader("screen");
    glow->colorShader = GetShader("b_n_c_shader");

    auto* radial = static_cast<RadialBlurEffect*>(CreateEffectInstance("RadialBlurEffect", "radial_blur_effect", true));
    radial->source = GetFBO("staging1");
    radial->workA = GetFBO("blurx");
    radial->workB = GetFBO("blury");
    radial->zoomShader = GetShader("zoom_blend");
    radial->mix = GetShader("screen");

    // Every scene effect has a renderer of its own; all of them share the G-buffer and the light buffer.
    auto renderer = [this] {
        // Each call makes a new renderer on the same G-buffer, light buffer and dummy shader and
        // stores it in renderers, which owns it. The returned pointer stays valid as the vector
        // grows, because only the unique_ptrs move. The five scene instances below make five
        // renderers.
        renderers.push_back(std::make_unique<DeferredRenderer>(GetFBO("gbuffer"), GetFBO("lightBuffer"), GetShader("dummy")));
        return renderers.back().get();
    };

    auto* scene1 = static_cast<Scene1Effect*>(CreateEffectInstance("Scene1Effect", "scene_1_effect", true));
    scene1->renderer = renderer();
    scene1->scene = GetScene("scene1");
    scene1->pointLightShader = GetShader("point_light");
    scene1->colorShader = GetShader("color_shader");
    scene1->screenShader = GetShader("screen");
    scene1->offscreen = GetFBO("offscreen0");
    scene1->lightSprite = GetTexture("light_sprite");

    auto* scene2 = static_cast<Scene2Effect*>(CreateEffectInstance("Scene2Effect", "scene_2_effect", true));
    scene2->renderer = renderer();
    scene2->scene = GetScene("scene2");
    scene2->reflectMask = GetShader("reflect_mask");
    scene2->combineFog = GetShader("ambient_combine_fog");
    // scene_2_effect and scene_5_effect also get lightBuffer2, which the renderers are not given.
    scene2->lightBuffer2 = GetFBO("lightBuffer2");

    auto* scene4 = static_cast<Scene4Effect*>(CreateEffectInstance("Scene4Effect", "scene_4_effect", true));
    scene4->renderer = renderer();
    scene4->scene = GetScene("scene4");
    scene4->spotTextureShader = GetShader("deferred_light_spot_texture");

    auto* scene5 = static_cast<Scene5Effect*>(CreateEffectInstance("Scene5Effect", "scene_5_effect", true));
    scene5->renderer = renderer();
    scene5->scene = GetScene("scene5");
    scene5->colorShader = GetShader("color_shader");
    scene5->refractShader = GetShader("refract");
    scene5->volumeMetersShader = GetShader("volume_meters_shader");
    scene5->pointLightTexture = GetShader("point_light_texture");
    scene5->dotLight = GetTexture("dotlight");
    scene5->lightSprite = GetTexture("light_sprite");
    scene5->lightBuffer2 = GetFBO("lightBuffer2");
    scene5->smoothNoise = GetTexture("smooth_noise");
    scene5->combine = GetShader("ambient_combine");

    auto* scene6 = static_cast<Scene6Effect*>(CreateEffectInstance("Scene6Effect", "scene_6_effect", true));
    scene6->renderer = renderer();
    scene6->scene = GetScene("scene6");
    scene6->colorShader = GetShader("color_shader");
    scene6->combine = GetShader("ambient_combine");

    auto* title = static_cast<TitleEffect*>(CreateEffectInstance("TitleEffect", "title_effect", true));
    title->title1 = GetTexture("brimlock1");
    title->title2 = GetTexture("brimlock2");
    title->title3 = GetTexture("brimlock3");
    title->title4 = GetTexture("brimlock4");
    title->title5 = GetTexture("brimlock5");
    title->logo = GetTexture("krvlogo");
    title->credit1 = GetTexture("credit_1");
    title->credit2 = GetTexture("credit_2");
    title->credit3 = GetTexture("credit_3");
    title->credit4 = GetTexture("credit_4");
    title->credit5 = GetTexture("credit_5");
    // The title draws from the same staging0 target as postprocess_effect.
    title->sourceFBO = GetFBO("staging0");

    auto* warp = static_cast<WarpspeedEffect*>(CreateEffectInstance("WarpspeedEffect", "warpspeed_effect", true));
    warp->shader = GetShader("warpspeed_shader");
    warp->texture1 = GetTexture("warpspeed_texture");
    warp->texture2 = GetTexture("warpspeed_texture2");
}
