/*
 * Keeps the three parts and the millisecond total in step. The setters store a part and recompute
 * ticks from all three. setTicks goes the other way and splits a total into normalised parts.
 */
#include "demosys/timing/KRVTime.h"

#include "krvutils/KRVUtils.h"
#include "krvutils/StringTokenizer.h"
#include "krvutils/StringUtils.h"

KRVTime::KRVTime() = default;

KRVTime::KRVTime(int m, int s, int ms) : minutes(m), seconds(s), milliseconds(ms) {
    updateTicks();
}

KRVTime::KRVTime(unsigned int t) { setTicks(t); }

KRVTime::KRVTime(std::string text) { setTimeAsString(std::move(text)); }

void KRVTime::updateTicks() {
    // Unsigned arithmetic: negative parts wrap like the stored 32-bit value would.
    ticks = static_cast<unsigned int>(minutes) * 60000u + static_cast<unsigned int>(seconds) * 1000u +
            static_cast<unsigned int>(milliseconds);
}

void KRVTime::setTicks(unsigned int t) {
    ticks = t;
    // E.g. 231000 splits into 3 minutes, 51 seconds and 0 milliseconds.
    minutes = static_cast<int>(t / 60000u);
    seconds = static_cast<int>((t % 60000u) / 1000u);
    milliseconds = static_cast<int>((t % 60000u) % 1000u);
}

void KRVTime::setMinutes(int m) {
    minutes = m;
    updateTicks();
}

void KRVTime::setSeconds(int s) {
    // E.g. 130 adds 2 to minutes and leaves 10; a negative s is stored as it is.
    while (s > 59) {
        s -= 60;
        ++minutes;
    }
    seconds = s;
    updateTicks();
}

void KRVTime::setMilliseconds(int ms) {
    // E.g. 2500 adds 2 to seconds and leaves 500; seconds may pass 59 here.
    while (ms > 999) {
        ms -= 1000;
        ++seconds;
    }
    milliseconds = ms;
    updateTicks();
}

void KRVTime::reset() {
    minutes = seconds = milliseconds = 0;
    ticks = 0;
}

void KRVTime::setTimeAsString(std::string text) {
    // Set first, so an earlier failed parse does not leave the time invalid.
    valid = true;
    StringTokenizer fields(text, ":");
    if (fields.countTokens() != 3) {
        reset();
        valid = false;
        return;
    }
    int* parts[3] = {&minutes, &seconds, &milliseconds};
    for (int* part : parts) {
        std::string field = fields.getNext();
        if (StringUtils::isInt(field))
            *part = KRVUtils::string2Int(field);
        else
            valid = false;
    }
    // A bad field leaves the earlier parts already written; reset clears them.
    if (valid)
        updateTicks();
    else
        reset();
}

std::string KRVTime::forceStringLength(std::string s, unsigned int n) {
    // Longer strings come back whole and are never cut.
    if (s.size() < n)
        s.insert(0, n - s.size(), '0');
    return s;
}

std::string KRVTime::toString() const {
    return "(" + forceStringLength(KRVUtils::int2string(static_cast<int>(ticks)), 10) + ")-[" +
           forceStringLength(KRVUtils::int2string(minutes), 2) + ":" +
           forceStringLength(KRVUtils::int2string(seconds), 2) + ":" +
           forceStringLength(KRVUtils::int2string(milliseconds), 3) + "]";
}
