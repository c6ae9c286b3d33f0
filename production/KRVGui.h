#pragma once
// The launcher dialog: screen mode, fullscreen, vertical sync and quality, then "Start!" or "Exit!".
// The choices live in static members that the entry point reads after Fl::run() returns. The dialog
// builds and shows itself in its constructor; its widgets are children of the window (FLTK deletes
// them with it).
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Pixmap.H>
#include <SDL.h>

#include <string>

class Fl_Choice;
class Fl_Widget;

class KRVGui : public Fl_Double_Window {
public:
    // Builds the dialog centred on the screen from SDL's list of full-screen modes.
    KRVGui(int w, int h, const char* title);
    // The same with a given mode list (null-terminated, SDL's layout); the list must outlive the dialog.
    KRVGui(int w, int h, const char* title, SDL_Rect** modes);

    static int getScreenWidth() { return screenWidth; }
    static int getScreenHeight() { return screenHeight; }
    static bool getFullscreen() { return fullscreen; }
    static int getAntialiasing() { return antialiasing; }
    static int getQuality() { return quality; }
    static bool checkQuit() { return quit; }
    static bool getVSync() { return vsync; }
    static int getAspectWidth() { return aspectWidth; }
    static int getAspectHeight() { return aspectHeight; }

    // Asks SDL for its 32-bit full-screen modes. When SDL answers "none" or "any size", offers
    // fallbackModes() for the desktop size instead.
    void getScreenmodes();
    // The desktop size followed by the common 16:9 and 16:10 sizes that fit in it, largest first;
    // 1280 x 720 stands in for an unknown desktop. Null-terminated; valid until the next call.
    static SDL_Rect** fallbackModes(int desktopWidth, int desktopHeight);

    static void screenMode_CB(Fl_Widget* w, void*);
    static void Fullscreen_CB(Fl_Widget* w, void*);
    static void VSync_CB(Fl_Widget* w, void*);
    static void quality_CB(Fl_Widget* w, void*);
    static void Initiate_CB(Fl_Widget* w, void*);
    static void Exit_CB(Fl_Widget* w, void*);
    // Hides every FLTK window, which makes Fl::run() return.
    static void fl_exit();

private:
    void build();
    void addModeItems(Fl_Choice* choice);

    static bool quit;
    static bool vsync;
    static bool fullscreen;
    static int quality;
    static int antialiasing;
    static int aspectWidth, aspectHeight;
    static int screenWidth, screenHeight;
    static SDL_Rect** screenModes;

    float ratio;
    std::string aspect;
    std::string item;
    Fl_Pixmap logo;
};
