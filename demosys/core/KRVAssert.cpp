/*
 * Reports a failed KRV_ASSERT on standard error and stops the program with abort.
 */
#include "demosys/core/KRVAssert.h"

#include <cstdio>
#include <cstdlib>

namespace krv {

void assertFailed(const char* condition, const char* file, const char* function) {
    // Flushed first so earlier standard-output lines appear before the message.
    std::fflush(stdout);
    std::fprintf(stderr, "Assertion failed: %s, file %s, function %s\n", condition, file, function);
    std::abort();
}

}  // namespace krv
