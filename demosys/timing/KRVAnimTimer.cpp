/*
 * Plain accessors that store and return the time and type as given.
 */
#include "demosys/timing/KRVAnimTimer.h"

void KRVAnimTimer::updateTime(float t) { time = t; }
float KRVAnimTimer::getTime() const { return time; }
void KRVAnimTimer::setType(unsigned int t) { type = t; }
