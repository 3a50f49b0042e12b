// Bytes for the format views' tests: the shared link builders, a run of
// pieces put together, and a bounded view of a buffer.
#pragma once

#include <initializer_list>

#include "linkbuild.h"
#include "linkformat/boundedbytes.h"

namespace viewtest {

using namespace linkbuild;

inline Bytes Cat(std::initializer_list<Bytes> pieces)
{
    Bytes bytes;
    for (const Bytes& piece : pieces)
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

inline linkformat::BoundedBytes View(const Bytes& bytes) { return linkformat::BoundedBytes(bytes.data(), bytes.size()); }

}  // namespace viewtest
