/*
 * Checks KRVTime, a time kept as minutes, seconds and milliseconds with a tick count in
 * milliseconds. The tests cover parsing colon-separated text, splitting ticks into parts, the
 * bracketed text form, setters that carry one level, and zero padding. Each test builds its own
 * values, so no state is shared between them.
 */
#include <gtest/gtest.h>

#include "demosys/timing/KRVTime.h"

namespace {

TEST(KRVTime, ParsesMinutesSecondsMilliseconds) {
    struct Case {
        const char* text;
        bool valid;
        int minutes, seconds, milliseconds;
        unsigned int ticks;
    } cases[] = {
        {"03:51:00", true, 3, 51, 0, 231000},
        {"3:51:0", true, 3, 51, 0, 231000},
        {"00:00:50", true, 0, 0, 50, 50},  // milliseconds, not hundredths
        {"99:00:00", true, 99, 0, 0, 5940000},
        {"00:90:00", true, 0, 90, 0, 90000},  // kept as given, not normalised
        {"00:00:1500", true, 0, 0, 1500, 1500},
        {"03:51", false, 0, 0, 0, 0},
        {"03:51:00:00", false, 0, 0, 0, 0},
        {"03:xx:00", false, 0, 0, 0, 0},
        {"03:5.1:00", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"::", false, 0, 0, 0, 0},
    };
    // Every part is compared, not just validity, so a failed parse must leave all fields at zero.
    // A half-parsed row such as "03:xx:00" must not keep its 3 minutes.
    for (const Case& c : cases) {
        KRVTime t{std::string(c.text)};
        EXPECT_EQ(t.isValid(), c.valid) << c.text;
        EXPECT_EQ(t.getMinutes(), c.minutes) << c.text;
        EXPECT_EQ(t.getSeconds(), c.seconds) << c.text;
        EXPECT_EQ(t.getMilliseconds(), c.milliseconds) << c.text;
        EXPECT_EQ(t.getTicks(), c.ticks) << c.text;
    }
    // A failed parse clears a time that was set before; a later good one makes it valid again.
    KRVTime t(5, 5, 5);
    t.setTimeAsString("1:2");
    EXPECT_FALSE(t.isValid());
    EXPECT_EQ(t.getTicks(), 0u);
    t.setTimeAsString("0:1:2");
    EXPECT_TRUE(t.isValid());
    EXPECT_EQ(t.getTicks(), 1002u);
}

TEST(KRVTime, TicksSplitAndFormat) {
    KRVTime t(61001u);
    EXPECT_EQ(t.getMinutes(), 1);
    EXPECT_EQ(t.getSeconds(), 1);
    EXPECT_EQ(t.getMilliseconds(), 1);
    // Ticks are padded to ten digits, and the parts to two, two and three digits. For 61001 that
    // gives 01:01:001; a minutes value of 100 widens the field rather than being cut.
    EXPECT_EQ(t.toString(), "(0000061001)-[01:01:001]");
    EXPECT_EQ(KRVTime(std::string("03:51:00")).toString(), "(0000231000)-[03:51:000]");
    EXPECT_EQ(KRVTime().toString(), "(0000000000)-[00:00:000]");
    EXPECT_EQ(KRVTime(std::string("00:90:00")).toString(), "(0000090000)-[00:90:000]");
    EXPECT_EQ(KRVTime(100, 0, 0).toString(), "(0006000000)-[100:00:000]");
    // The largest unsigned 32-bit tick count converts to a double exactly.
    EXPECT_EQ(KRVTime(4294967295u).getTicksAsDouble(), 4294967295.0);
    // A tick count of zero is still valid, unlike an empty string.
    EXPECT_TRUE(KRVTime(0u).isValid());
}

TEST(KRVTime, SettersCarryOneLevel) {
    KRVTime t;
    t.setMilliseconds(2500);
    EXPECT_EQ(t.getSeconds(), 2);
    EXPECT_EQ(t.getMilliseconds(), 500);
    EXPECT_EQ(t.getTicks(), 2500u);

    KRVTime s;
    s.setSeconds(125);
    EXPECT_EQ(s.getMinutes(), 2);
    EXPECT_EQ(s.getSeconds(), 5);
    EXPECT_EQ(s.getTicks(), 125000u);

    // Seconds carried out of milliseconds are not carried on into minutes.
    KRVTime m(0, 59, 0);
    m.setMilliseconds(1000);
    EXPECT_EQ(m.getMinutes(), 0);
    EXPECT_EQ(m.getSeconds(), 60);
    EXPECT_EQ(m.getTicks(), 60000u);

    // Ticks follow the stored parts: 2 minutes plus 60 seconds is 120000 + 60000 = 180000.
    m.setMinutes(2);
    EXPECT_EQ(m.getTicks(), 180000u);
    // setTicks splits afresh, so 61001 becomes 1 min 1 s 1 ms and the earlier 60 seconds are gone.
    m.setTicks(61001);
    EXPECT_EQ(m.getSeconds(), 1);
    m.reset();
    EXPECT_EQ(m.getTicks(), 0u);
    EXPECT_EQ(m.getMinutes(), 0);
}

TEST(KRVTime, ForceStringLength) {
    // Padding adds zeros on the left and never truncates, and a width of 0 returns the input
    // unchanged.
    EXPECT_EQ(KRVTime::forceStringLength("7", 3), "007");
    EXPECT_EQ(KRVTime::forceStringLength("12345", 3), "12345");
    EXPECT_EQ(KRVTime::forceStringLength("", 2), "00");
    EXPECT_EQ(KRVTime::forceStringLength("ab", 0), "ab");
}

}  // namespace
