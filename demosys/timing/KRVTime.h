#pragma once
#include <string>

// A point in demo time as minutes, seconds and milliseconds, plus the same time in milliseconds
// (ticks). The parts are kept as given and need not be normalised: "00:90:00" keeps 90 seconds.
// ticks == minutes * 60000 + seconds * 1000 + milliseconds after every operation.
class KRVTime {
public:
    KRVTime();
    KRVTime(int minutes, int seconds, int milliseconds);
    explicit KRVTime(unsigned int ticks);
    explicit KRVTime(std::string text);

    void setTicks(unsigned int t);  // splits t into normalised parts
    unsigned int getTicks() const { return ticks; }
    int getMinutes() const { return minutes; }
    int getSeconds() const { return seconds; }
    int getMilliseconds() const { return milliseconds; }
    double getTicksAsDouble() const { return static_cast<double>(ticks); }

    void setMinutes(int m);
    void setSeconds(int s);        // carries whole minutes out of s
    void setMilliseconds(int ms);  // carries whole seconds out of ms (not on into minutes)
    void reset();                  // zero time; the valid flag is left alone
    bool isValid() const { return valid; }

    // "MM:SS:mmm" with three integer fields (the last one is milliseconds, not hundredths).
    // Anything else gives a zero time and isValid() false.
    void setTimeAsString(std::string text);
    // "(" ticks padded to 10 ")-[" MM ":" SS ":" mmm "]", e.g. (0000231000)-[03:51:000].
    std::string toString() const;
    // s with "0" put in front until it is at least n characters long.
    static std::string forceStringLength(std::string s, unsigned int n);

private:
    void updateTicks();

    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    unsigned int ticks = 0;
    bool valid = true;
};
