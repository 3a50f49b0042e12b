// A part of a buffer read from a link file, through which every read stays
// inside the buffer.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "platform/types.h"
#include "visibletext.h"

struct BoundedBytes {
    const BYTE* base;
    std::size_t available;  // the bytes from base to the buffer's end

    // The part that starts `offset` bytes in; empty when that lies past the end.
    BoundedBytes At(std::size_t offset) const
    {
        return offset < available ? BoundedBytes{base + offset, available - offset} : BoundedBytes{base + available, 0};
    }

    // The little-endian field at `offset`, when the buffer holds all of it.
    template <class Value>
    std::optional<Value> Field(std::size_t offset) const
    {
        if (offset > available || available - offset < sizeof(Value))
            return std::nullopt;
        Value value;
        std::memcpy(&value, base + offset, sizeof value);
        return value;
    }

    // The text at `offset` made visible (see visibletext.h); CutMarker alone
    // when the text would start past the end.
    std::u16string WideText(std::size_t offset, std::size_t maxChars = NoPrecision) const
    {
        return offset < available ? VisibleWideText(base + offset, available - offset, maxChars)
                                  : std::u16string(CutMarker);
    }
    std::u16string NarrowText(std::size_t offset, std::size_t maxChars = NoPrecision) const
    {
        return offset < available ? VisibleNarrowText(base + offset, available - offset, maxChars)
                                  : std::u16string(CutMarker);
    }
};
