/*
 * Runs the launcher dialog. A mode list, taken from SDL or from a fallback table, fills a choice
 * widget, and the widget callbacks write the user's picks into static members that outlive the
 * window. build() lays out the widgets and resets the statics to match their initial states. Start
 * and Exit both set quit and hide every window, so Fl::run() returns. Each menu item carries its
 * index into screenModes, which screenMode_CB uses to look up the width, height and aspect class.
 */
#include "production/KRVGui.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>

#include <cstdint>
#include <vector>

#include "production/BrimlockGUILogo.xpm"

// quit starts true, so closing the window without pressing Start counts as quitting.
bool KRVGui::quit = true;
bool KRVGui::vsync = true;
bool KRVGui::fullscreen = true;
int KRVGui::quality = 0;
int KRVGui::antialiasing = 0;
int KRVGui::aspectWidth = 0;
int KRVGui::aspectHeight = 0;
int KRVGui::screenWidth = 0;
int KRVGui::screenHeight = 0;
SDL_Rect** KRVGui::screenModes = nullptr;

namespace {

struct AspectClass {
    int width, height;
    const char* label;
};

// The named shape of a width / height ratio; null below 5:4.
const AspectClass* classify(float ratio) {
    static const AspectClass classes[] = {{16, 9, "(16:9)"}, {16, 10, "(16:10)"}, {4, 3, "(4:3)"}, {5, 4, "(5:4)"}};
    // Thresholds run from wide to narrow (16:9, 16:10, 4:3, 5:4), so the first one the ratio
    // reaches wins. For example, 1366 x 768 gives about 1.779, which is 16:9; 1280 x 1024 gives
    // 1.25, which is 5:4; 1024 x 768 gives 1.333, which is 4:3.
    if (static_cast<double>(ratio) >= 1.7777777777777777) return &classes[0];
    if (static_cast<double>(ratio) >= 1.6) return &classes[1];
    if (static_cast<double>(ratio) >= 1.3333333333333333) return &classes[2];
    if (ratio >= 1.25f) return &classes[3];
    return nullptr;
}

float ratioOf(const SDL_Rect* mode) {
    return static_cast<float>(mode->w) / static_cast<float>(mode->h);
}

// Items carry their index into screenModes: FLTK merges items with equal text, so the menu
// position alone cannot be trusted to match the mode list.
int modeIndexOf(Fl_Choice* choice) {
    const Fl_Menu_Item* selected = choice->mvalue();
    // With no item selected, mvalue() is null and the result is -1, which screenMode_CB ignores.
    return selected ? static_cast<int>(reinterpret_cast<std::intptr_t>(selected->user_data())) : -1;
}

void styleLabel(Fl_Widget* w, Fl_Color labelColor, Fl_Align align) {
    w->color(0);
    w->labelfont(FL_HELVETICA_BOLD);
    w->labelcolor(labelColor);
    w->align(align);
}

}  // namespace

KRVGui::KRVGui(int w, int h, const char* title)
    : Fl_Double_Window((Fl::w() - w) / 2, (Fl::h() - h) / 2, w, h, title),
      ratio(0.0f), logo(BrimlockGUILogo_xpm) {
    // This constructor queries SDL itself; the other takes the list as given and does not call
    // SDL_Init.
    getScreenmodes();
    build();
}

KRVGui::KRVGui(int w, int h, const char* title, SDL_Rect** modes)
    : Fl_Double_Window((Fl::w() - w) / 2, (Fl::h() - h) / 2, w, h, title),
      ratio(0.0f), logo(BrimlockGUILogo_xpm) {
    screenModes = modes;
    build();
}

void KRVGui::getScreenmodes() {
    SDL_Init(SDL_INIT_VIDEO);
    ratio = 0.0f;
    aspect.clear();
    SDL_PixelFormat format = {};
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
    screenModes = SDL_ListModes(&format, SDL_FULLSCREEN | SDL_HWSURFACE);
    // SDL reports no modes as null and any size as (SDL_Rect**)-1. Neither is a list that can be
    // walked, so both cases fall back to the desktop size.
    if (screenModes == nullptr || screenModes == reinterpret_cast<SDL_Rect**>(-1)) {
        const SDL_VideoInfo* info = SDL_GetVideoInfo();
        screenModes = fallbackModes(info ? info->current_w : 0, info ? info->current_h : 0);
    }
}

SDL_Rect** KRVGui::fallbackModes(int desktopWidth, int desktopHeight) {
    static const SDL_Rect common[] = {
        {0, 0, 3840, 2160}, {0, 0, 2560, 1600}, {0, 0, 2560, 1440}, {0, 0, 1920, 1200},
        {0, 0, 1920, 1080}, {0, 0, 1680, 1050}, {0, 0, 1600, 900},  {0, 0, 1440, 900},
        {0, 0, 1366, 768},  {0, 0, 1280, 800},  {0, 0, 1280, 720},
    };
    // Static storage keeps the returned list valid after return, until the next call overwrites
    // it.
    static std::vector<SDL_Rect> modes;
    static std::vector<SDL_Rect*> list;
    if (desktopWidth <= 0 || desktopHeight <= 0) {
        desktopWidth = 1280;
        desktopHeight = 720;
    }
    // The desktop size comes first and is skipped in the table below, so it is not listed twice.
    // For a 1920 x 1080 desktop the list becomes 1920 x 1080, 1680 x 1050, 1600 x 900, 1440 x 900,
    // 1366 x 768, 1280 x 800 and 1280 x 720.
    modes.assign(1, SDL_Rect{0, 0, static_cast<Uint16>(desktopWidth), static_cast<Uint16>(desktopHeight)});
    for (const SDL_Rect& m : common)
        if (m.w <= desktopWidth && m.h <= desktopHeight && !(m.w == desktopWidth && m.h == desktopHeight))
            modes.push_back(m);
    // Pointers are taken only after modes stops growing, since a push_back that reallocates would
    // leave earlier pointers dangling.
    list.clear();
    for (SDL_Rect& m : modes)
        list.push_back(&m);
    list.push_back(nullptr);
    return list.data();
}

void KRVGui::build() {
    // One dialog per run, but keep the statics in step with the widgets as they are built.
    quit = true;
    fullscreen = true;
    vsync = true;
    color(0);

    Fl_Box* logoBox = new Fl_Box(0, 0, 450, 100);
    logoBox->image(logo);

    Fl_Choice* modes = new Fl_Choice(125, 120, 200, 25, "Available resolutions:");
    styleLabel(modes, FL_WHITE, FL_ALIGN_TOP);
    modes->textcolor(FL_WHITE);
    addModeItems(modes);
    modes->callback(screenMode_CB);

    Fl_Check_Button* fs = new Fl_Check_Button(175, 160, 30, 30, "Fullscreen: ");
    Fl_Check_Button* vs = new Fl_Check_Button(325, 160, 30, 30, "Vertical sync: ");
    fs->tooltip("Enable to view in fullscreen.");
    vs->tooltip("Enable to force Wait for Vertical Sync.");
    fs->callback(Fullscreen_CB);
    vs->callback(VSync_CB);
    for (Fl_Check_Button* b : {fs, vs}) {
        styleLabel(b, FL_WHITE, FL_ALIGN_LEFT);
        b->down_box(FL_DOWN_BOX);
        b->type(FL_TOGGLE_BUTTON);
        b->when(FL_WHEN_CHANGED);
        // Both boxes start checked, in step with fullscreen and vsync being set true above.
        b->value(1);
    }

    Fl_Choice* qualityChoice = new Fl_Choice(200, 200, 100, 25, "Quality: ");
    styleLabel(qualityChoice, FL_WHITE, FL_ALIGN_LEFT);
    qualityChoice->textcolor(FL_WHITE);
    for (const char* level : {"Low", "Medium", "High", "Ultra"})
        qualityChoice->add(level);
    qualityChoice->value(2);
    qualityChoice->callback(quality_CB);
    // Called once by hand so that quality holds the preselected High (2) even if the user never
    // touches the choice.
    quality_CB(qualityChoice, nullptr);

    Fl_Button* start = new Fl_Button(125, 240, 95, 40, "Start!");
    styleLabel(start, fl_rgb_color(0xC4, 0x00, 0x00), FL_ALIGN_CENTER);
    start->tooltip("Starts the Demo with the chosen resolution and settings.");
    start->down_box(FL_FLAT_BOX);
    start->callback(Initiate_CB);

    Fl_Button* exitButton = new Fl_Button(225, 240, 95, 40, "Exit!");
    styleLabel(exitButton, fl_rgb_color(0xA1, 0xA1, 0xA1), FL_ALIGN_CENTER);
    exitButton->tooltip("Exit without watching the Demo.");
    exitButton->down_box(FL_FLAT_BOX);
    exitButton->callback(Exit_CB);

    end();
    show();
}

void KRVGui::addModeItems(Fl_Choice* choice) {
    for (int i = 0; screenModes && screenModes[i]; ++i) {
        ratio = ratioOf(screenModes[i]);
        if (const AspectClass* c = classify(ratio))
            aspect = c->label;  // otherwise the previous mode's label stays
        item = std::to_string(screenModes[i]->w) + " X " + std::to_string(screenModes[i]->h) + " " + aspect;
        choice->add(item.c_str(), 0, nullptr, reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
    }
    // The first mode is preselected and its size stored; the aspect statics are only set once a
    // mode is picked through the callback.
    if (screenModes && screenModes[0]) {
        choice->value(0);
        screenWidth = screenModes[0]->w;
        screenHeight = screenModes[0]->h;
    }
}

void KRVGui::screenMode_CB(Fl_Widget* w, void*) {
    const int index = modeIndexOf(static_cast<Fl_Choice*>(w));
    // This check also covers a dialog built with a null mode list.
    if (index < 0 || !screenModes)
        return;
    const SDL_Rect* mode = screenModes[index];
    screenWidth = mode->w;
    screenHeight = mode->h;
    // A mode narrower than 5:4 leaves the previous aspect values in place.
    if (const AspectClass* c = classify(ratioOf(mode))) {
        aspectWidth = c->width;
        aspectHeight = c->height;
    }
}

void KRVGui::Fullscreen_CB(Fl_Widget* w, void*) {
    fullscreen = static_cast<Fl_Check_Button*>(w)->value() != 0;
}

void KRVGui::VSync_CB(Fl_Widget* w, void*) {
    vsync = static_cast<Fl_Check_Button*>(w)->value() != 0;
}

void KRVGui::quality_CB(Fl_Widget* w, void*) {
    quality = static_cast<Fl_Choice*>(w)->value();
}

void KRVGui::Initiate_CB(Fl_Widget*, void*) {
    // quit is cleared before the windows close, since the entry point reads it once Fl::run()
    // returns.
    quit = false;
    fl_exit();
}

void KRVGui::Exit_CB(Fl_Widget*, void*) {
    quit = true;
    fl_exit();
}

void KRVGui::fl_exit() {
    // Hiding the first window drops it from the shown list, so the loop ends when no window is
    // left shown.
    while (Fl::first_window())
        Fl::first_window()->hide();
}
