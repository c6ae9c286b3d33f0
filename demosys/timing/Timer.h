#pragma once
// The demo's clock: milliseconds on the SDL tick counter, frozen while paused. Between anchoring
// points (setTime, play) it only reads the tick counter, so per-frame reads are cheap. Used as is
// when the production has no music (then it is never started and shows a still timeline);
// FMODTimer anchors the same clock to the music's position.
//
// Owned by KRVDemosys::timer: the loader creates it and deletes it at shutdown. Main thread only.
// All arithmetic is unsigned 32-bit; the row rate must not be 0 (callers pass 20).
#include <string>

class Timer {
public:
    // Spectrum channel selector for GetDirectSoundData.
    enum SoundChannel { LEFT = 0, RIGHT = 1, SUM = 2, AVERAGE = 3 };
    // Where "now" comes from; SDL_GetTicks unless a test drives the clock.
    typedef unsigned int (*TickSource)();

    explicit Timer(unsigned int rowRate);
    virtual ~Timer() = default;

    // End time ten minutes; anchors the clock at 0 now.
    virtual bool init();
    virtual bool dispose();
    virtual void pause();
    // Resumes from where the clock was frozen.
    virtual void play();
    virtual unsigned int getTime();
    // Start of the current row in milliseconds.
    virtual unsigned int getRowTime();
    virtual unsigned int getRow();
    virtual void setRow(unsigned int row);
    // Works paused or running: a paused clock then reads exactly ms.
    virtual void setTime(unsigned int ms);
    virtual bool isPaused();
    virtual unsigned int getEndTime();
    virtual unsigned int getEndRow();
    // Milliseconds since the time given on the previous call; 0 while paused.
    virtual unsigned int updateFrameTime(unsigned int time);
    virtual void updateSystem();
    virtual std::string getMessage();
    // Without music there is no spectrum: `count` random positive values (never infinite).
    virtual void GetDirectSoundData(Timer::SoundChannel channel, int count, float* out);

    void setTickSource(TickSource source) { tickSource = source; }

protected:
    Timer();  // for FMODTimer: only the empty message
    unsigned int now() const { return tickSource(); }
    void anchorAt(unsigned int ms);  // the clock reads ms from now on, without touching the sound

    unsigned int rowRate = 0;
    bool paused = false;
    std::string message;
    unsigned int endRow = 0;
    unsigned int anchor = 0;         // tick at which demo time 0 would have been
    unsigned int pauseTick = 0;      // tick at which the clock was frozen
    unsigned int lastFrameTime = 0;  // time given to the previous updateFrameTime
    unsigned int endTime = 0;
    TickSource tickSource;
};
