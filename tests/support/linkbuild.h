// Link files built byte by byte for the tests: little-endian fields, text,
// string sections, the header, items and ID lists, extra data blocks.
#pragma once

#include <string>
#include <vector>

#include "platform/guids.h"
#include "testsupport.h"

namespace linkbuild {

using testsupport::Bytes;

inline Bytes operator+(Bytes left, const Bytes& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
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

// Narrow text, with its NUL unless told otherwise.
inline Bytes Narrow(const std::string& text, bool terminate = true)
{
    Bytes bytes;
    testsupport::PutText(bytes, text, terminate);
    return bytes;
}

// UTF-16 text, with its NUL unless told otherwise.
inline Bytes Wide(const std::u16string& units, bool terminate = true)
{
    Bytes bytes;
    for (char16_t unit : units)
        testsupport::PutU16(bytes, unit);
    if (terminate)
        testsupport::PutU16(bytes, 0);
    return bytes;
}
// The same from UTF-8.
inline Bytes Wide(const std::string& utf8, bool terminate = true) { return Wide(testsupport::U16(utf8), terminate); }

// A string section: its character count, then the characters without a NUL.
inline Bytes AnsiSection(const std::string& text) { return U16(text.size()) + Narrow(text, false); }
inline Bytes WideSection(const std::u16string& units) { return U16(units.size()) + Wide(units, false); }
inline Bytes WideSection(const std::string& utf8) { return WideSection(testsupport::U16(utf8)); }

inline Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// `bytes` padded with zeros (or cut) to `size` bytes.
inline Bytes Sized(Bytes bytes, std::size_t size)
{
    bytes.resize(size, 0);
    return bytes;
}

struct HeaderFields {
    unsigned long flags = 0;
    unsigned long attributes = 0x20;
    unsigned long fileSize = 0;
    long iconIndex = 0;
    unsigned long showCommand = 1;
    unsigned hotKey = 0;
};

// The 76-byte header with the shell link class.
inline Bytes Header(const HeaderFields& fields)
{
    Bytes bytes = U32(76) + Bytes{0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                  0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    bytes = bytes + U32(fields.flags) + U32(fields.attributes) + Zeros(24) + U32(fields.fileSize) +
            U32(static_cast<unsigned long>(fields.iconIndex)) + U32(fields.showCommand) + U16(fields.hotKey) +
            Zeros(10);
    return bytes;
}

inline Bytes Header(unsigned long flags)
{
    HeaderFields fields;
    fields.flags = flags;
    return Header(fields);
}

// One item: its 16-bit size, its type byte and the rest.
inline Bytes Item(unsigned type, const Bytes& rest)
{
    return U16(3 + rest.size()) + Bytes{static_cast<unsigned char>(type)} + rest;
}

// An item ID list: the items and the end marker.
inline Bytes IDList(const std::vector<Bytes>& items)
{
    Bytes list;
    for (const Bytes& item : items)
        list = list + item;
    return list + U16(0);
}

// The stored form of an ID list (LinkTargetIDList): its size, the items, the end marker.
inline Bytes StoredIDList(const std::vector<Bytes>& items)
{
    const Bytes list = IDList(items);
    return U16(list.size()) + list;
}

// An extra data block: its size, its signature, its data.
inline Bytes Block(unsigned long signature, const Bytes& data) { return U32(8 + data.size()) + U32(signature) + data; }
// A block that announces `size` bytes, its data padded or cut to fit.
inline Bytes BlockOfSize(unsigned long signature, std::size_t size, const Bytes& data = {})
{
    return U32(size) + U32(signature) + Sized(data, size - 8);
}
// A block of `size` bytes whose data is all `filler`.
inline Bytes FilledBlock(unsigned long signature, std::size_t size, unsigned char filler = 0xAB)
{
    return BlockOfSize(signature, size, Bytes(size - 8, filler));
}
inline Bytes TerminalBlock() { return U32(0); }
// A block as a program hands it to AddDataBlock: its header in the machine's
// own byte order, the rest as it is.
Bytes AsRecord(Bytes block);

// Bytes of a GUID as the file stores them, from its text form without braces.
Bytes GuidBytes(const std::string& text);
Bytes GuidBytes(const GUID& guid);

// A GUID item of 20 bytes: size, type, sort byte, GUID.
inline Bytes GuidItem(unsigned type, const GUID& guid) { return Item(type, Bytes{0x50} + GuidBytes(guid)); }
inline Bytes GuidItem(unsigned type, const std::string& guid) { return Item(type, Bytes{0x50} + GuidBytes(guid)); }
// A drive item of 25 bytes: size, type, drive text.
inline Bytes DriveItem(unsigned type, const std::string& text) { return Item(type, Sized(Narrow(text), 22)); }

}  // namespace linkbuild
