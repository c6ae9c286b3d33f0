// Progress bar bookkeeping: ticks, the fraction shown, redraws, and ticks past the total.
#include <gtest/gtest.h>

#include <thread>

#include "demosys/loader/ProgressBar.h"

namespace {
class CountingBar : public ProgressBar {
public:
    using ProgressBar::ProgressBar;
    void draw() override { ++draws; }
    int draws = 0;
};
}  // namespace

TEST(ProgressBar, TicksUpToTheTotalAndIgnoresTheRest) {
    // Four ticks make the total, so each counted tick adds 0.25 to the fraction; the three leading
    // floats are passed to the ProgressBar constructor as they stand.
    CountingBar bar(0.09f, 1.2f, 0.0f, 4);
    // With a redraw interval of zero no tick is held back, so the draw count follows the tick
    // count one for one until the total is reached.
    bar.setMinRedrawInterval(0);
    EXPECT_FLOAT_EQ(0.0f, bar.getProgress());
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (float fraction : expected) {
        bar.tick();
        EXPECT_FLOAT_EQ(fraction, bar.getProgress());
    }
    EXPECT_EQ(4, bar.draws);
    // The fifth tick finds the count already at the total of four, so getTicks and the draw count
    // both stay at four.
    bar.tick();  // past the total: no change, no redraw
    EXPECT_EQ(4, bar.getTicks());
    EXPECT_EQ(4, bar.draws);

    bar.setTicks(6);  // a later total lets it go on
    bar.tick();
    EXPECT_EQ(5, bar.getTicks());
    // The total was raised to six after four ticks, so the fifth tick counts and the fraction
    // becomes 5/6.
    EXPECT_FLOAT_EQ(5.0f / 6.0f, bar.getProgress());

    bar.setTicks(3);  // a total lowered below the ticks: further ticks are ignored too
    bar.tick();
    // With five ticks already past the lowered total of three, tick() leaves both the count and
    // the draw count at five.
    EXPECT_EQ(5, bar.getTicks());
    EXPECT_EQ(5, bar.draws);
}

TEST(ProgressBar, QuickTicksWaitForTheNextRedrawOrAFlush) {
    CountingBar bar(0.09f, 1.2f, 0.0f, 4);
    // An hour-long interval means time never releases a redraw here; only the first tick, a flush
    // with a held-back tick, and the tick that reaches the total draw.
    bar.setMinRedrawInterval(60 * 60 * 1000);
    bar.flush();
    EXPECT_EQ(0, bar.draws) << "nothing held back yet";
    bar.tick();
    EXPECT_EQ(1, bar.draws) << "the first tick draws";
    bar.tick();
    bar.tick();
    EXPECT_EQ(1, bar.draws);
    EXPECT_FLOAT_EQ(0.75f, bar.getProgress()) << "counted although not drawn";
    bar.flush();
    // The second flush draws nothing, because the first one already showed the only held-back
    // tick.
    bar.flush();
    EXPECT_EQ(2, bar.draws) << "one flush shows the held-back tick";
    bar.tick();
    EXPECT_EQ(3, bar.draws) << "the tick that completes the bar draws";
    bar.flush();
    EXPECT_EQ(3, bar.draws);

    // A 5 ms interval and a 10 ms sleep between two ticks exercise the path where elapsed time
    // alone allows the redraw.
    CountingBar paced(0.09f, 1.2f, 0.0f, 4);
    paced.setMinRedrawInterval(5);
    paced.tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    paced.tick();
    EXPECT_EQ(2, paced.draws) << "a tick after the interval draws";
}

TEST(ProgressBar, DefaultsAndResourceList) {
    CountingBar bar;
    EXPECT_EQ(1, bar.getTotalTicks());
    EXPECT_EQ(0, bar.getResourceCount());
    // A resource index past the empty list gives an empty string.
    EXPECT_EQ("", bar.getResource(0));
}
