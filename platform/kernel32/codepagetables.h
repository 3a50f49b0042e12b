// The tables of the Windows code pages beside CP_ACP and CP_UTF8, generated at
// build time (make-codepage-tables), and what MultiByteToWideChar needs of them.
#pragma once

#include <cstddef>

#include "platform/types.h"

// The pairs that start with one lead byte: the characters of trail bytes
// first to last, 0 where a pair is undefined.
struct LeadByteRow {
    bool isLead;
    BYTE firstTrail;
    BYTE lastTrail;
    unsigned offset;  // into the page's pairs
};

struct DoubleBytePage {
    const LeadByteRow* leads;  // bytes 0x80-0xFF
    const WCHAR* pairs;
    BYTE trailRanges[3][2];  // the bytes that may follow a lead byte
    std::size_t trailRangeCount;
    WCHAR defaultChar;
};

struct CodePageTable {
    UINT codePage;
    const WCHAR* high;  // bytes 0x80-0xFF alone; 0 where a byte has none
    const DoubleBytePage* doubleByte;  // null for a single-byte code page
};

extern const CodePageTable CodePageTables[16];
