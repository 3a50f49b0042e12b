// The raw pass's reads of a structure's fields, through the bounded reader:
// a number that the bytes do not hold is absent, text is made visible.
#pragma once

#include <optional>
#include <string>

#include "linkformat/boundedbytes.h"
#include "visibletext.h"

inline std::optional<DWORD> FieldU32(const BoundedBytes& bytes, std::size_t offset)
{
    DWORD value;
    return bytes.U32(offset, value) ? std::optional<DWORD>(value) : std::nullopt;
}

inline std::optional<GUID> FieldGuid(const BoundedBytes& bytes, std::size_t offset)
{
    GUID value;
    return bytes.Guid(offset, value) ? std::optional<GUID>(value) : std::nullopt;
}

// The text at `offset` made visible (see visibletext.h); CutMarker alone when
// the text would start past the end.
inline std::u16string WideTextAt(const BoundedBytes& bytes, std::size_t offset, std::size_t maxChars = NoPrecision)
{
    return offset < bytes.size() ? VisibleWideText(bytes.data() + offset, bytes.size() - offset, maxChars)
                                 : std::u16string(CutMarker);
}

inline std::u16string NarrowTextAt(const BoundedBytes& bytes, std::size_t offset, std::size_t maxChars = NoPrecision)
{
    return offset < bytes.size() ? VisibleNarrowText(bytes.data() + offset, bytes.size() - offset, maxChars)
                                 : std::u16string(CutMarker);
}
