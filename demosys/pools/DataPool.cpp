/*
 * Default size and text report, both read from the count the subclasses keep.
 */
#include "demosys/pools/DataPool.h"

#include "krvutils/KRVUtils.h"

int DataPool::size() {
    return count;
}

std::string DataPool::toString() {
    return "DataPool { size = " + KRVUtils::int2string(count) + " }\n";
}
