/*
 * The clock is an anchor tick. A read subtracts it from the current tick, or from the freeze tick
 * while paused. So every change of time only moves the anchor or the freeze point.
 */
#include "demosys/timing/Timer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace {
unsigned int sdlTicks() { return SDL_GetTicks(); }
}  // namespace

Timer::Timer() : tickSource(&sdlTicks) {}

Timer::Timer(unsigned int rowRate) : rowRate(rowRate), paused(true), tickSource(&sdlTicks) {}

bool Timer::init() {
    endTime = 600000;
    // With rowRate 20 a row is 50 ms, so ten minutes is row 12000.
    endRow = endTime / (1000 / rowRate);
    anchor = pauseTick = lastFrameTime = now();
    return true;
}

bool Timer::dispose() { return true; }

unsigned int Timer::getTime() { return (paused ? pauseTick : now()) - anchor; }

void Timer::pause() {
    paused = true;
    pauseTick = now();
}

void Timer::play() {
    unsigned int t = getTime();
    paused = false;
    // E.g. frozen at 5000 with the tick at 20000, the anchor becomes 15000 and the clock resumes
    // at 5000.
    anchor = now() - t;
    lastFrameTime = t;
}

void Timer::anchorAt(unsigned int ms) {
    unsigned int n = now();
    // When ms exceeds the tick this wraps around, and getTime's subtraction wraps back to ms.
    anchor = n - ms;
    pauseTick = n;
    lastFrameTime = ms;
}

void Timer::setTime(unsigned int ms) { anchorAt(ms); }

// E.g. 1234 ms at rate 20 is row 24, and getRowTime gives its start as 1200.
unsigned int Timer::getRow() { return getTime() * rowRate / 1000; }

unsigned int Timer::getRowTime() { return getRow() * 1000 / rowRate; }

void Timer::setRow(unsigned int row) { setTime(row * 1000 / rowRate); }

unsigned int Timer::updateFrameTime(unsigned int time) {
    if (paused)
        return 0;
    unsigned int delta = time - lastFrameTime;
    lastFrameTime = time;
    return delta;
}

bool Timer::isPaused() { return paused; }
unsigned int Timer::getEndTime() { return endTime; }
unsigned int Timer::getEndRow() { return endRow; }
void Timer::updateSystem() {}
std::string Timer::getMessage() { return message; }

void Timer::GetDirectSoundData(Timer::SoundChannel, int count, float* out) {
    // A raw value of 0 reads as 1 so that no bin is infinite.
    for (int i = 0; i < count; ++i)
        out[i] = 1.0f / static_cast<float>(std::max(1, std::rand() % 10000));
}
