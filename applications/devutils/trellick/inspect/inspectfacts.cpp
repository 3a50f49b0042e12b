#include "inspectfacts.h"

const StringSectionFacts* InspectFacts::String(linkformat::StringSectionKind kind) const
{
    for (const StringSectionFacts& section : strings)
        if (section.kind == kind)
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
