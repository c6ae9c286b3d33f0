#pragma once
#include <chrono>
#include <string>
#include <vector>

// The loading screen: a plain white bar that the ResourceLoader advances after each loaded scene,
// texture and animation, after setting up the sound and at the start of the demo. Each draw clears
// the screen, draws the whole loading screen and swaps the buffers itself, so the screen updates
// while loading blocks the main loop. A production subclasses it for its own loading screen.
// Created by the program (or by the loader when none was supplied) and deleted by the loader.
class ProgressBar {
public:
    // Height 0.125, width 1.8, centred at y = -0.9 (normalised device units), one tick in all.
    ProgressBar();
    ProgressBar(float height, float width, float centreY, int totalTicks);
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    virtual ~ProgressBar() = default;

    // Draws the loading screen and swaps buffers. Needs a current GL context.
    virtual void draw();
    // Loads what the bar draws; called once by the loader before the first draw.
    virtual void loadData() {}

    void setTicks(int total) { totalTicks = total; }
    // Advances one tick and redraws; ignored once the ticks reach the total (also a lowered one).
    // Each redraw swaps buffers (with vertical sync a swap waits for the display), so a tick that
    // comes sooner than the minimum interval after the previous redraw is left for a later one; the
    // first tick and the one that reaches the total always redraw.
    void tick();
    // Redraws when the last tick was not shown. The loader calls it before a stretch of loading
    // that makes no ticks, so the bar does not stand behind while that runs.
    void flush();
    // 15 ms by default (about one display refresh); 0 redraws on every tick.
    void setMinRedrawInterval(int milliseconds) {
        minRedrawInterval = std::chrono::milliseconds(milliseconds);
    }

    int getTicks() const { return ticks; }
    int getTotalTicks() const { return totalTicks; }
    float getProgress() const { return progress; }

    // Files the bar loads itself, for the packing script.
    int getResourceCount() const { return static_cast<int>(resourceFiles.size()); }
    // Empty past the last file.
    std::string getResource(int index) const;

protected:
    // The state both loading screens start from and hand back: saves the caller's GL state, loads
    // identity matrices, clears to black, turns off depth test, culling, texturing, blending and
    // lighting, and draws opaque white through colour material.
    static void beginScreen();
    // Restores what beginScreen saved and swaps buffers.
    static void endScreen();

    float height = 0.125f;
    float width = 1.8f;
    float centreY = -0.9f;
    float progress = 0.0f;
    int totalTicks = 1;
    int ticks = 0;
    std::vector<std::string> resourceFiles;

private:
    void redraw();

    std::chrono::steady_clock::duration minRedrawInterval = std::chrono::milliseconds(15);
    std::chrono::steady_clock::time_point lastRedraw;
    bool redrawn = false;  // whether tick() or flush() has drawn yet
    bool behind = false;   // a tick has not been drawn
};
