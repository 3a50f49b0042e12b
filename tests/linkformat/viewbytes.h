// Bytes for the format views' tests, put together from little-endian values
// and text so that each case reads as the structure it builds.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "linkformat/boundedbytes.h"
#include "testsupport.h"

namespace viewtest {

using testsupport::Bytes;

// A run of pieces, each already bytes.
inline Bytes Cat(std::initializer_list<Bytes> pieces)
{
    Bytes bytes;
    for (const Bytes& piece : pieces)
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}
inline Bytes U16(unsigned value)
{
    Bytes bytes;
    testsupport::PutU16(bytes, value);
    return bytes;
}
inline Bytes U32(unsigned long value)
{
    Bytes bytes;
    testsupport::PutU32(bytes, value);
    return bytes;
}
inline Bytes Zeros(std::size_t count) { return Bytes(count, 0); }
// ANSI text (bytes as given), with its NUL unless told otherwise.
inline Bytes Ansi(const std::string& text, bool terminate = true)
{
    Bytes bytes;
    testsupport::PutText(bytes, text, terminate);
    return bytes;
}
// UTF-16 text from UTF-8, with its NUL unless told otherwise.
inline Bytes Utf16(const std::string& utf8, bool terminate = true)
{
    Bytes bytes;
    for (char16_t unit : testsupport::U16(utf8))
        testsupport::PutU16(bytes, unit);
    if (terminate)
        testsupport::PutU16(bytes, 0);
    return bytes;
}
// `bytes` padded with zeros (or cut) to `size` bytes.
inline Bytes Sized(Bytes bytes, std::size_t size)
{
    bytes.resize(size, 0);
    return bytes;
}

inline BoundedBytes View(const Bytes& bytes) { return BoundedBytes(bytes.data(), bytes.size()); }

}  // namespace viewtest
