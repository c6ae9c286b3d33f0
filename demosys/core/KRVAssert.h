#pragma once
// Assertions for programming errors (a name the production relies on is missing, an index out of
// range). Unlike assert() they stay in release builds: the message names the condition, the source
// file and the function, then the program stops.
//
//   KRV_ASSERT(shader != NULL, "demosys/ResourceDefinition");

namespace krv {
[[noreturn]] void assertFailed(const char* condition, const char* file, const char* function);
}

#define KRV_ASSERT(cond, file) \
    ((cond) ? (void)0 : ::krv::assertFailed(#cond, (file), __func__))
