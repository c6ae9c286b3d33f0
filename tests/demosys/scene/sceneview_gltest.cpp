// The scene viewer run as a program on a scene built with the scene writer: listing, refusal of a
// damaged file, and a picture from the scene's camera that shows its objects in their colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "krvutils/Image.h"
#include "support/ResourceDirTest.h"
#include "support/TempDir.h"
#include "tools/scenekit/SceneWriter.h"

using namespace scenekit;

namespace {

// Runs the viewer in the test's folder; returns its exit status and standard output.
int run(const std::string& arguments, std::string* out) {
    const std::string command = std::string(KRV_BINARY_DIR) + "/tools/sceneview/sceneview " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out->append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SceneViewTest : public ResourceDirTest {};

}  // namespace

TEST_F(SceneViewTest, ListsAndRendersFromTheScenesCamera) {
    SceneWriter s;
    auto ball = s.mesh("Ball", sphere(1, 24, 16));
    auto& red = s.material("Red").colour(1, 0, 0);
    auto& blue = s.material("Blue").colour(0, 0, 1);
    s.object("Floor", s.mesh("Floor", plane(20, 20)), blue).at(0, -1, 0);
    auto& pair = s.group("Pair");
    s.object("Left", ball, red).parent(pair).at(-2, 0, 0);
    s.object("Right", ball, red).parent(pair).at(2, 0, 0);
    s.coneLight("Spot", {1, 1, 1}, 10, 40).at(0, 6, 0);
    s.camera("Camera").at(0, 0, 8).lookAt(0, 0, 0);
    ASSERT_TRUE(s.save("resources/objects/pair.vbo"));

    std::string out;
    ASSERT_EQ(0, run("--png shot.png --size 160x90 pair.vbo", &out)) << out;
    for (const char* line : {"  Left  id 3  parent Pair  mesh Ball (768 triangles)  material Red  at (-2, 0, 0)",
                             "  Spot  cone  colour (1, 1, 1)  radius 10  angle 40  at (0, 6, 0)  towards (0, -1, 0)",
                             "  Camera  at (0, 0, 8)  looking (0, 0, -1)", "Wrote shot.png (160x90)"})
        EXPECT_NE(std::string::npos, out.find(line)) << line << "\n" << out;

    Image shot(dir.path() + "/shot.png");
    ASSERT_TRUE(shot.exists());
    ASSERT_EQ(160, shot.getWidth());
    auto at = [&](int x, int y) {  // from the top left; rows are stored bottom-up
        const unsigned char* p = shot.getData() + ((89 - y) * 160 + x) * shot.getPixelSize();
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The balls sit left and right of the centre at eye height, the floor below them.
    for (int x : {60, 100}) {
        const std::vector<int> ball = at(x, 45);
        EXPECT_GT(ball[0], 100) << x;
        EXPECT_LT(ball[2], 60) << x;
    }
    EXPECT_GT(at(80, 85)[2], 100);
    EXPECT_LT(at(80, 85)[0], 60);
}

TEST_F(SceneViewTest, RefusesDamagedFilesAndUnknownCameras) {
    SceneWriter s;
    s.object("Box", s.mesh("Box", box(1, 1, 1)));
    const std::string bytes = s.bytes();
    dir.write("resources/objects/cut.vbo", bytes.substr(0, bytes.size() / 2));
    dir.write("resources/objects/box.vbo", bytes);

    std::string out;
    EXPECT_EQ(1, run("cut.vbo", &out));
    EXPECT_NE(std::string::npos, out.find("Damaged object file 'resources/objects/cut.vbo'")) << out;
    out.clear();
    EXPECT_EQ(1, run("--png x.png --camera Nobody box.vbo", &out));
    EXPECT_NE(std::string::npos, out.find("no camera 'Nobody'")) << out;
    out.clear();
    EXPECT_EQ(2, run("--size big box.vbo", &out));
    EXPECT_NE(std::string::npos, out.find("Usage: sceneview")) << out;
}
