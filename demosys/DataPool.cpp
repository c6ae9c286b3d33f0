/*
 * Reports the pool's stored count, either alone or as one line of text.
 */
#include "demosys/DataPool.h"

int DataPool::size() {
    return count;
}

std::string DataPool::toString() {
    return "DataPool { size = " + std::to_string(count) + " }\n";
}
