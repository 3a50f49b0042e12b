// What a fuzz target asserts of the code under test: a condition that does not
// hold stops the run, naming its line, so that the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void FuzzRequire(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "the condition at line %d does not hold\n", line);
    std::abort();
}
#define Check(condition) FuzzRequire(condition, __LINE__)
