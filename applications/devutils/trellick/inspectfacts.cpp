/*
 * Finds collected facts by linear search: the first match wins, null means none, and the pointer
 * lasts only until its vector grows.
 */
#include "inspectfacts.h"

#include <cstring>

const StringSectionFacts* InspectFacts::String(const char* key) const
{
    for (const StringSectionFacts& section : strings)
        if (std::strcmp(section.key, key) == 0)
            return &section;
    return nullptr;
}

const EnvironmentBlockFacts* InspectFacts::Environment(DWORD signature) const
{
    for (const EnvironmentBlockFacts& block : environments)
        if (block.signature == signature)
            return &block;
    return nullptr;
}
