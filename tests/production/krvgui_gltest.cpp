// The launcher dialog under Xvfb: the resolution list built from a mode list, the defaults and
// what each widget's callback records.
#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "production/KRVGui.h"

namespace {

// A null-terminated SDL-style mode list.
struct Modes {
    // list holds pointers into rects, so they stay valid only while rects is not resized; a copied
    // Modes would keep pointing into the source's rects, and the trailing nullptr ends the list.
    explicit Modes(std::vector<SDL_Rect> m) : rects(std::move(m)) {
        for (SDL_Rect& r : rects) list.push_back(&r);
        list.push_back(nullptr);
    }
    std::vector<SDL_Rect> rects;
    std::vector<SDL_Rect*> list;
};

// x and y stay zero, and width and height are narrowed to Uint16.
SDL_Rect mode(int w, int h) { return SDL_Rect{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)}; }

// Children in the order the dialog adds them.
Fl_Choice* resolutions(KRVGui& g) { return static_cast<Fl_Choice*>(g.child(1)); }
Fl_Check_Button* fullscreenBox(KRVGui& g) { return static_cast<Fl_Check_Button*>(g.child(2)); }
Fl_Check_Button* vsyncBox(KRVGui& g) { return static_cast<Fl_Check_Button*>(g.child(3)); }
Fl_Choice* qualityChoice(KRVGui& g) { return static_cast<Fl_Choice*>(g.child(4)); }

// For a choice with no items, size() is 0, so the bound is -1 and the loop does not run.
std::vector<std::string> itemTexts(Fl_Choice* c) {
    std::vector<std::string> out;
    for (int i = 0; i < c->size() - 1; ++i)  // size() counts the terminating item
        out.push_back(c->menu()[i].label());
    return out;
}

// value() alone only moves the selection; do_callback() then runs the widget's callback as a user
// pick would, so the dialog's recorded settings follow.
void pick(Fl_Choice* c, int index) {
    c->value(index);
    c->do_callback();
}

// Seven modes mixing 16:9, 16:10, 4:3 and 5:4 widths, plus a square 1024 x 1024, rebuilt for each
// test.
class Launcher : public ::testing::Test {
protected:
    Modes modes{{mode(1920, 1080), mode(1280, 800), mode(1024, 768), mode(1024, 1024), mode(1280, 1024),
                 mode(1366, 768), mode(1360, 768)}};
};

}  // namespace

TEST_F(Launcher, LabelsEveryModeByItsAspectAndSelectsTheFirst) {
    KRVGui gui(450, 300, "Launcher test", modes.list.data());
    EXPECT_EQ((std::vector<std::string>{"1920 X 1080 (16:9)", "1280 X 800 (16:10)", "1024 X 768 (4:3)",
                                        "1024 X 1024 (4:3)",  // narrower than 5:4: repeats the previous label
                                        "1280 X 1024 (5:4)", "1366 X 768 (16:9)", "1360 X 768 (16:10)"}),
              itemTexts(resolutions(gui)));
    EXPECT_EQ(0, resolutions(gui)->value());
    // The getters are static, so the first mode's size can be read without the dialog object.
    EXPECT_EQ(1920, KRVGui::getScreenWidth());
    EXPECT_EQ(1080, KRVGui::getScreenHeight());
}

TEST_F(Launcher, FirstModeNarrowerThanFiveByFourHasNoLabel) {
    Modes narrow{{mode(1024, 1024), mode(800, 600)}};
    KRVGui gui(450, 300, "Launcher test", narrow.list.data());
    // With no earlier label to repeat, the square mode keeps only the space that precedes the
    // aspect.
    EXPECT_EQ((std::vector<std::string>{"1024 X 1024 ", "800 X 600 (4:3)"}), itemTexts(resolutions(gui)));
}

TEST_F(Launcher, DefaultsAreFullscreenVSyncHighQualityAndQuit) {
    KRVGui gui(450, 300, "Launcher test", modes.list.data());
    EXPECT_TRUE(gui.shown());
    EXPECT_TRUE(KRVGui::checkQuit());  // closing the dialog without "Start!" quits
    EXPECT_TRUE(KRVGui::getFullscreen());
    EXPECT_TRUE(KRVGui::getVSync());
    EXPECT_EQ(2, KRVGui::getQuality());
    EXPECT_EQ(0, KRVGui::getAntialiasing());
    EXPECT_EQ(1, fullscreenBox(gui)->value());
    EXPECT_EQ(1, vsyncBox(gui)->value());
    EXPECT_STREQ("High", qualityChoice(gui)->text());
}

TEST_F(Launcher, CallbacksRecordTheChoices) {
    KRVGui gui(450, 300, "Launcher test", modes.list.data());

    // Index 2 is 1024 x 768, which also sets the aspect to 4:3.
    pick(resolutions(gui), 2);
    EXPECT_EQ(1024, KRVGui::getScreenWidth());
    EXPECT_EQ(768, KRVGui::getScreenHeight());
    EXPECT_EQ(4, KRVGui::getAspectWidth());
    EXPECT_EQ(3, KRVGui::getAspectHeight());
    pick(resolutions(gui), 3);  // 1024 x 1024: below 5:4, the aspect stays
    EXPECT_EQ(1024, KRVGui::getScreenHeight());
    EXPECT_EQ(4, KRVGui::getAspectWidth());
    pick(resolutions(gui), 1);
    EXPECT_EQ(16, KRVGui::getAspectWidth());
    EXPECT_EQ(10, KRVGui::getAspectHeight());

    fullscreenBox(gui)->value(0);
    fullscreenBox(gui)->do_callback();
    vsyncBox(gui)->value(0);
    vsyncBox(gui)->do_callback();
    pick(qualityChoice(gui), 0);
    EXPECT_FALSE(KRVGui::getFullscreen());
    EXPECT_FALSE(KRVGui::getVSync());
    EXPECT_EQ(0, KRVGui::getQuality());

    // Called directly with null widget and data, as no button is pressed here.
    KRVGui::Initiate_CB(nullptr, nullptr);
    EXPECT_FALSE(KRVGui::checkQuit());
    EXPECT_FALSE(gui.shown());  // Fl::run() would return now
    gui.show();
    // Exit_CB is checked after show() so that closing a visible dialog is what sets quit again.
    KRVGui::Exit_CB(nullptr, nullptr);
    EXPECT_TRUE(KRVGui::checkQuit());
    EXPECT_FALSE(Fl::first_window());
}

TEST_F(Launcher, RepeatedModesStillSelectTheRightSize) {
    // FLTK folds items with equal text into one, which shifts the positions of later items.
    Modes repeated{{mode(1280, 720), mode(1280, 720), mode(1024, 768)}};
    KRVGui gui(450, 300, "Launcher test", repeated.list.data());
    Fl_Choice* c = resolutions(gui);
    ASSERT_EQ(3, c->size());  // two items and the terminator
    // With the two equal 1280 x 720 entries folded into one, index size() - 2 = 1 is the last
    // item, and it must still map to the third mode, 1024 x 768.
    pick(c, c->size() - 2);  // the last item
    EXPECT_EQ(1024, KRVGui::getScreenWidth());
    EXPECT_EQ(768, KRVGui::getScreenHeight());
}

// The desktop size comes first, then each common wide size that fits within it; at 1024 x 768 none
// does, and an unknown 0 x 0 desktop yields only 1280 x 720.
TEST(LauncherFallback, OffersTheDesktopThenCommonWideSizesThatFit) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> expected;
    } cases[] = {
        {1280, 800, {{1280, 800}, {1280, 720}}},
        {1920, 1080, {{1920, 1080}, {1680, 1050}, {1600, 900}, {1440, 900}, {1366, 768}, {1280, 800}, {1280, 720}}},
        {1024, 768, {{1024, 768}}},
        {0, 0, {{1280, 720}}},  // desktop size unknown
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        // The returned list is null-terminated like an SDL mode list, so the walk stops at the
        // first null pointer.
        for (SDL_Rect** m = KRVGui::fallbackModes(c.w, c.h); *m; ++m)
            got.emplace_back((*m)->w, (*m)->h);
        EXPECT_EQ(c.expected, got) << "desktop " << c.w << "x" << c.h;
    }
}
