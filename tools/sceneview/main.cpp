// sceneview: checks a scene file without the whole demo. Lists its objects (with parent, mesh,
// material and translation), materials, lights and cameras, and renders it with plain lighting
// into a PNG from one of its cameras (or from a view that frames the whole scene).
//
//   sceneview resources/objects/Scene1.vbo
//   sceneview --archive --png shot.png --camera Camera Scene1.vbo
//   xvfb-run -a sceneview --png shot.png --size 1280x720 Scene1.vbo
#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/VBO.h"
#include "demosys/scene/KRVCamera.h"
#include "demosys/scene/KRVLight.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVObject.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/scene/KRVSceneLoader.h"
#include "krvutils/File.h"
#include "krvutils/KRVIO.h"
#include "tools/sceneview/DeferredRig.h"

namespace {

using Mat = Matrix<float, 4, 4, 16>;
using V3 = Vector<float, 3>;

const char* const kUsage =
    "Usage: sceneview [options] SCENE\n"
    "Lists a scene file's objects, materials, lights and cameras, and renders it to a PNG.\n"
    "SCENE is a path from the working directory, or a file name under resources/objects/.\n"
    "\n"
    "Options:\n"
    "  --archive        read SCENE from resources.7z instead of loose files\n"
    "  --png FILE       render the scene into FILE (needs an X display; use xvfb-run headless)\n"
    "  --camera NAME    view from the scene's camera NAME (default: the first camera by name,\n"
    "                   or a view framing the whole scene when there is none)\n"
    "  --frame          ignore the scene's cameras and frame the whole scene\n"
    "  --size WxH       picture size in pixels (default 960x540)\n"
    "  --fov DEGREES    vertical field of view (default 60)\n"
    "  --deferred       light the scene with its own lights through the deferred renderer\n"
    "                   (shaders from resources/shaders/) instead of plain lighting\n"
    "  --quiet          render without listing\n"
    "  --help           this text\n";

// Holds what parse reads from the command line, and each field keeps its default when its option
// is absent. An empty png means the scene is only listed, and an empty camera means the first
// camera in the scene's camera map is used.
struct Options {
    std::string scene;
    std::string png;
    std::string camera;
    bool archive = false;
    bool frame = false;
    bool quiet = false;
    bool deferred = false;
    int width = 960;
    int height = 540;
    float fov = 60;
};

// Walks argv once. Flags set their bools, valued options take the next argument through the value
// lambda, and the first argument without a leading dash becomes the scene. It returns true only
// when error is still empty at the end, so every failure path sets error first.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the consumed argument so the outer loop does not read it again as an
        // option or scene; it fails when the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (a == "--archive") {
            o.archive = true;
        } else if (a == "--frame") {
            o.frame = true;
        } else if (a == "--deferred") {
            o.deferred = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--png") {
            if (!value(o.png))
                return false;
        } else if (a == "--camera") {
            if (!value(o.camera))
                return false;
        } else if (a == "--size") {
            if (!value(v))
                return false;
            // Both numbers must be read and each must lie in 1 to 8192, so 1280x720 passes while
            // 0x720 or 1280 alone fail.
            if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0 ||
                o.width > 8192 || o.height > 8192) {
                error = "--size wants WxH, for example 1280x720";
                return false;
            }
        } else if (a == "--fov") {
            if (!value(v))
                return false;
            // A value that is not a number gives 0, which the range check rejects. The negated
            // comparison also rejects NaN, since every comparison with NaN is false.
            o.fov = std::strtof(v.c_str(), nullptr);
            if (!(o.fov > 1 && o.fov < 179)) {
                error = "--fov wants degrees between 1 and 179";
                return false;
            }
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (o.scene.empty()) {
            o.scene = a;
        } else {
            error = "one scene at a time";
            return false;
        }
    }
    if (o.scene.empty())
        error = "no scene file given";
    return error.empty();
}

// Rounding noise (4e-08, -0) is shown as 0.
float tidy(float f) {
    // For example 4e-08 and -0 both fall under 1e-5 and become a positive 0.0f, so neither "4e-08"
    // nor "-0" is printed.
    return std::fabs(f) < 1e-5f ? 0.0f : f;
}

std::string vec(const V3& v) {
    std::ostringstream s;
    s << "(" << tidy(v.x) << ", " << tidy(v.y) << ", " << tidy(v.z) << ")";
    return s.str();
}

const char* lightType(unsigned t) {
    switch (t) {
    case KRVLight::CONE: return "cone";
    case KRVLight::DIRECTIONAL: return "directional";
    case KRVLight::POINT: return "point";
    default: return "unknown";
    }
}

// Prints objects, materials, lights and cameras in that order, then the scene's bounding box.
// Objects are read by index from 0 to countObjects() - 1.
void list(KRVScene& scene) {
    std::cout << "Objects (" << scene.countObjects() << "):\n";
    for (int i = 0; i < scene.countObjects(); ++i) {
        KRVObject* o = scene.getObject(static_cast<unsigned>(i));
        std::cout << "  " << o->getName() << "  id " << o->getUniqueID();
        if (o->getParent())
            std::cout << "  parent " << o->getParent()->getName();
        if (VBO* m = o->getVBO())
            std::cout << "  mesh " << m->getName() << " (" << m->getVertexCount() / 3 << " triangles)";
        else
            std::cout << "  group";
        if (o->getMaterial())
            std::cout << "  material " << o->getMaterial()->getName();
        std::cout << "  at " << vec(o->getLocalTranslation()) << "\n";
    }
    auto materials = scene.getMaterialMap();
    std::cout << "Materials (" << materials.size() << "):\n";
    for (auto& [name, m] : materials) {
        std::cout << "  " << name << "  id " << m->getId() << "  ambient " << vec(m->getAmbient()) << "  diffuse "
                  << vec(m->getDiffuse()) << "  specular " << vec(m->getSpecular()) << "  shininess "
                  << m->getShininess();
        if (!m->getDiffuseMap().empty())
            std::cout << "  map " << m->getDiffuseMap();
        std::cout << "\n";
    }
    auto lights = scene.getLightMap();
    std::cout << "Lights (" << lights.size() << "):\n";
    for (auto& [name, l] : lights) {
        // The colour has four components; only the first three are printed.
        const Vector<float, 4> c = l->getColor();
        std::cout << "  " << name << "  " << lightType(l->getType()) << "  colour " << vec(V3(c.x, c.y, c.z))
                  << "  radius " << l->radius;
        if (l->getType() == KRVLight::CONE)
            std::cout << "  angle " << l->coneAngle;
        std::cout << "  at " << vec(l->getPosition());
        // Cone and directional lights also print a direction; point lights print only their
        // position.
        if (l->getType() != KRVLight::POINT)
            std::cout << "  towards " << vec(l->getDirection());
        std::cout << "\n";
    }
    auto cameras = scene.getCameraMap();
    std::cout << "Cameras (" << cameras.size() << "):\n";
    for (auto& [name, c] : cameras) {
        // The position is the placement matrix's translation. The view direction is its elements 8
        // to 10 negated, as the camera looks along the negative of that axis.
        const Mat& m = c->getMatrixRef();
        std::cout << "  " << name << "  at " << vec(m.getTranslation()) << "  looking "
                  << vec(-V3(m[8], m[9], m[10])) << "\n";
    }
    std::cout << "Bounds " << vec(scene.getBBoxMin()) << " to " << vec(scene.getBBoxMax()) << "\n";
}

// The GL attributes are set before SDL_SetVideoMode so they apply to the context it creates.
// glewInit runs last because it needs that context to be current.
bool openWindow(int w, int h, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (!SDL_SetVideoMode(w, h, 32, SDL_OPENGL)) {
        error = std::string("cannot open a GL window: ") + SDL_GetError();
        return false;
    }
    if (glewInit() != GLEW_OK) {
        error = "cannot initialise GLEW";
        return false;
    }
    return true;
}

// The view: the named or first camera's inverse placement, or a view from the front-top that
// frames the scene's box.
Mat chooseView(KRVScene& scene, const Options& o, std::string& error, float& sceneSize) {
    // sceneSize is the box diagonal, but never below 1. An empty or flat scene therefore still
    // gets usable clip planes, near 0.001 and far 10.
    const V3 lo = scene.getBBoxMin(), hi = scene.getBBoxMax();
    const V3 centre = (lo + hi) * 0.5f;
    sceneSize = std::max((hi - lo).length(), 1.0f);
    auto cameras = scene.getCameraMap();
    // A camera name that is not in the scene is only an error when not framing; with --frame the
    // name is ignored.
    if (!o.frame && !o.camera.empty() && !cameras.count(o.camera)) {
        error = "the scene has no camera '" + o.camera + "'";
        return Mat();
    }
    if (!o.frame && !cameras.empty()) {
        // The inverse of the camera's placement turns world coordinates into view coordinates.
        KRVCamera* c = o.camera.empty() ? cameras.begin()->second : cameras.at(o.camera);
        return c->getMatrixRef().getInverse();
    }
    // Half the diagonal over the tangent of half the field of view, plus half the diagonal. For
    // example, size 10 at 60 degrees gives 5 / 0.577 + 5 ≈ 13.66, so the eye sits at about centre
    // + (0, 6.11, 12.22).
    const float distance = 0.5f * sceneSize / std::tan(o.fov * 0.5f * 3.1415927f / 180.0f) + 0.5f * sceneSize;
    const V3 eye = centre + V3(0, 0.5f, 1).normalize() * distance;
    // Built with the engine's look-at convention, whose upright up vector is (0, -1, 0).
    return Mat::lookAt(eye, centre, V3(0, -1, 0));
}

// Declared here so that render can end by calling save.
bool save(const Options& o, std::string& error);

// Into the window main opened at the picture's size.
bool render(KRVScene& scene, const Options& o, std::string& error) {
    float sceneSize = 1;
    const Mat view = chooseView(scene, o, error, sceneSize);
    // When chooseView fails it returns a default matrix and sets error, so error is checked
    // instead of the matrix.
    if (!error.empty())
        return false;

    if (o.deferred) {
        // The demo's projection with planes that fit the scene.
        deferredrig::Rig rig(o.width, o.height, KRVIO::ShaderPath, sceneSize * 0.001f, sceneSize * 10.0f);
        if (!rig.ok()) {
            error = "deferred shaders did not build:\n" + rig.error();
            return false;
        }
        rig.setFieldOfView(o.fov);
        // The rig is wired to the scene before its one frame is drawn. save then reads the picture
        // while the rig is still in scope.
        rig.wire(&scene);
        rig.frame(&scene, view, nullptr);
        return save(o, error);
    }

    glViewport(0, 0, o.width, o.height);
    glClearColor(0.12f, 0.12f, 0.14f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The width is cast to double so the aspect is not an integer division; 960/540 gives 1.78
    // instead of 1.
    gluPerspective(o.fov, static_cast<double>(o.width) / o.height, sceneSize * 0.001, sceneSize * 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // Plain lighting: a white headlight over the viewer's shoulder and some ambient, so every
    // surface facing the camera shows its material colour.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    // Two-sided lighting also lights back faces, so open or inward-facing meshes do not come out
    // black.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    const GLfloat ambient[4] = {0.35f, 0.35f, 0.35f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // A w of 0 makes this a directional light coming from above, right and behind the viewer.
    const GLfloat headlight[4] = {0.3f, 0.5f, 1.0f, 0};
    const GLfloat white[4] = {0.8f, 0.8f, 0.8f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, headlight);  // eye space: set under the identity
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glEnable(GL_LIGHT0);

    // The view replaces the identity only after the light position is set, so the headlight stays
    // fixed to the camera while the scene is drawn in world space.
    glLoadMatrixf(view.data());
    scene.calcGlobalData(0.0f);
    scene.drawInstanced();
    return save(o, error);
}

// The window's picture into the PNG.
bool save(const Options& o, std::string& error) {
    // Any GL error left pending from the drawing fails before anything is written, so a broken
    // render produces no PNG.
    const GLenum glError = glGetError();
    if (glError != GL_NO_ERROR) {
        error = "GL error " + std::to_string(glError) + " while rendering";
        return false;
    }
    if (!fxrig::saveWindowPNG(o.png, o.width, o.height)) {
        error = "cannot write '" + o.png + "'";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        // Exit status 2 is for command-line mistakes, 1 for failures while running, and 0 for
        // success.
        std::cerr << "sceneview: " << error << "\n\n" << kUsage;
        return 2;
    }
    // KRVIO must be initialised before ScenePath is used below and before the loader reads files.
    KRVIO::init(o.archive ? KRVIO::KRV_RESOURCES_7Z : KRVIO::KRV_RESOURCES_FLAT);
    std::string path = o.scene;
    // A bare name is looked up under ScenePath, so Scene1.vbo becomes ScenePath + "Scene1.vbo",
    // while ./Scene1.vbo is used as given.
    if (path.find('/') == std::string::npos)
        path = KRVIO::ScenePath + path;

    // Meshes are uploaded while reading, so the GL context (at the picture's size) comes first.
    if (!openWindow(o.png.empty() ? 16 : o.width, o.png.empty() ? 16 : o.height, error)) {
        std::cerr << "sceneview: " << error << " (run under xvfb-run when there is no display)\n";
        return 1;
    }
    KRVSceneLoader loader(path);
    std::unique_ptr<KRVScene> scene(loader.loadScene());
    if (!scene) {
        std::cerr << "sceneview: " << loader.getErrorMessage() << "\n";
        return 1;
    }
    if (!o.quiet)
        list(*scene);
    if (!o.png.empty()) {
        if (!render(*scene, o, error)) {
            std::cerr << "sceneview: " << error << "\n";
            return 1;
        }
        std::cout << "Wrote " << o.png << " (" << o.width << "x" << o.height << ")\n";
    }
    // The scene is freed before KRVIO::destroy and SDL_Quit, while the IO layer and the GL context
    // it used still exist.
    scene.reset();
    KRVIO::destroy();
    SDL_Quit();
    return 0;
}
