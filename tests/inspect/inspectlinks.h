// Link files built byte by byte for Inspect's tests, the program run on them,
// and its records read back as JSON.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "linkbuild.h"
#include "platform/guids.h"
#include "testsupport.h"

namespace inspecttest {

using testsupport::Bytes;
namespace fs = std::filesystem;

using linkbuild::Block;
using linkbuild::GuidBytes;
using linkbuild::Item;
using linkbuild::operator+;

inline void Append(Bytes& to, const Bytes& bytes) { to = to + bytes; }

inline void PutU64(Bytes& bytes, unsigned long long value)
{
    testsupport::PutU32(bytes, static_cast<unsigned long>(value & 0xFFFFFFFF));
    testsupport::PutU32(bytes, static_cast<unsigned long>(value >> 32));
}

inline Bytes RootItem(const GUID& folder = CLSID_MyComputer) { return linkbuild::GuidItem(0x1F, folder); }

inline Bytes DriveItem(char letter) { return linkbuild::DriveItem(0x2F, std::string{letter, ':', '\\'}); }

// A file entry with a version-9 extension block (long name, times, MFT reference).
inline Bytes FileEntryItem(unsigned char type, const std::string& shortName, const std::u16string& longName,
                           unsigned long size, unsigned date, unsigned time, const std::u16string& localizedName = u"")
{
    Bytes rest = {0};
    testsupport::PutU32(rest, size);
    testsupport::PutU16(rest, date);
    testsupport::PutU16(rest, time);
    testsupport::PutU16(rest, type == 0x31 ? 0x10 : 0x20);
    testsupport::PutText(rest, shortName);
    if ((rest.size() + 3) % 2)
        rest.push_back(0);
    const std::size_t extensionOffset = rest.size() + 3;
    Bytes extension;
    testsupport::PutU16(extension, 0);  // its size, set below
    testsupport::PutU16(extension, 9);
    testsupport::PutU32(extension, 0xBEEF0004);
    testsupport::PutU16(extension, 0x5A21);  // created: 2025-01-01
    testsupport::PutU16(extension, 0x6000);  // 12:00:00
    testsupport::PutU16(extension, 0x5A22);  // accessed: 2025-01-02
    testsupport::PutU16(extension, 0x6001);  // 12:00:02
    testsupport::PutU16(extension, 0x2E);    // identifier
    testsupport::PutU16(extension, 0);
    PutU64(extension, 0x0005000000001234ull);  // MFT entry 0x1234, sequence 5
    PutU64(extension, 0);
    testsupport::PutU16(extension, static_cast<unsigned>(localizedName.empty() ? 0 : localizedName.size() + 1));
    testsupport::PutU32(extension, 0);
    testsupport::PutU32(extension, 0);
    Append(extension, linkbuild::Wide(longName));
    if (!localizedName.empty())
        Append(extension, linkbuild::Wide(localizedName));
    testsupport::PutU16(extension, static_cast<unsigned>(extensionOffset));
    extension[0] = static_cast<unsigned char>(extension.size());
    extension[1] = static_cast<unsigned char>(extension.size() >> 8);
    Append(rest, extension);
    return Item(type, rest);
}

// The 780 bytes of an environment block's two texts.
inline Bytes EnvironmentData(const std::string& ansi, const std::u16string& unicode)
{
    Bytes data(780, 0);
    std::copy(ansi.begin(), ansi.end(), data.begin());
    for (std::size_t i = 0; i < unicode.size(); ++i) {
        data[260 + 2 * i] = static_cast<unsigned char>(unicode[i]);
        data[261 + 2 * i] = static_cast<unsigned char>(unicode[i] >> 8);
    }
    return data;
}

struct LinkSpec {
    unsigned long flags = 0x80;  // UNICODE
    unsigned long attributes = 0;
    unsigned long long times[3] = {};
    unsigned long fileSize = 0;
    unsigned long iconIndex = 0;  // as stored: 0xFFFFFFFF is -1
    unsigned long showCommand = 1;
    unsigned hotKey = 0;
    std::vector<Bytes> items;  // with IDLIST in the flags
    Bytes storedIdList;        // with IDLIST: the list as stored (its size first), in place of the items
    Bytes linkInfo;            // with LINKINFO in the flags
    // Each section present in the flags, in file order: its count and its UTF-16 text.
    std::vector<std::pair<unsigned, std::u16string>> strings;
    std::vector<Bytes> blocks;
    bool terminal = true;
    Bytes trailing;

    Bytes Build() const
    {
        linkbuild::HeaderFields fields;
        fields.flags = flags;
        fields.attributes = attributes;
        fields.fileSize = fileSize;
        fields.iconIndex = static_cast<long>(iconIndex);
        fields.showCommand = showCommand;
        fields.hotKey = hotKey;
        Bytes file = linkbuild::Header(fields);
        // The three times, which the shared header leaves at zero.
        Bytes timeBytes;
        for (unsigned long long time : times)
            PutU64(timeBytes, time);
        std::copy(timeBytes.begin(), timeBytes.end(), file.begin() + 28);
        if (flags & 0x1)
            Append(file, storedIdList.empty() ? linkbuild::StoredIDList(items) : storedIdList);
        Append(file, linkInfo);
        for (const auto& [count, text] : strings)
            Append(file, linkbuild::U16(count) + linkbuild::Wide(text, false));
        for (const Bytes& block : blocks)
            Append(file, block);
        if (terminal)
            Append(file, linkbuild::TerminalBlock());
        Append(file, trailing);
        return file;
    }
};

// A LinkInfo of the 28-byte header: its flags, the offsets of its parts (0
// for none), and the parts that follow in that order; its size set.
inline Bytes LinkInfoOf(unsigned long flags, unsigned long volume, unsigned long base, unsigned long network,
                        unsigned long suffix, const Bytes& parts)
{
    Bytes info;
    testsupport::PutU32(info, static_cast<unsigned long>(0x1C + parts.size()));
    for (unsigned long field : {0x1CUL, flags, volume, base, network, suffix})
        testsupport::PutU32(info, field);
    Append(info, parts);
    return info;
}

// A LinkInfo for a local path on a fixed drive with a label.
inline Bytes LocalLinkInfo(const std::string& path, unsigned long serial = 0x1234ABCD, const std::string& label = "DISK")
{
    Bytes volume;
    testsupport::PutU32(volume, 0);  // size, set below
    testsupport::PutU32(volume, 3);  // DRIVE_FIXED
    testsupport::PutU32(volume, serial);
    testsupport::PutU32(volume, 0x10);
    testsupport::PutText(volume, label);
    volume[0] = static_cast<unsigned char>(volume.size());
    const unsigned long base = static_cast<unsigned long>(0x1C + volume.size());
    Bytes parts = volume;
    testsupport::PutText(parts, path);
    testsupport::PutText(parts, "");
    // linkformat::VolumeIDAndLocalBasePath
    return LinkInfoOf(1, 0x1C, base, 0, static_cast<unsigned long>(base + path.size() + 1), parts);
}

// A LinkInfo for a file on a share mapped to a drive: the network part names
// the share and the device, the suffix the rest of the path.
inline Bytes ShareLinkInfo(const std::string& share, const std::string& device, const std::string& suffix)
{
    Bytes network;
    testsupport::PutU32(network, 0);  // size, set below
    testsupport::PutU32(network, 1);  // ValidDevice
    testsupport::PutU32(network, 0x14);
    testsupport::PutU32(network, static_cast<unsigned long>(0x14 + share.size() + 1));
    testsupport::PutU32(network, 0);
    testsupport::PutText(network, share);
    testsupport::PutText(network, device);
    network[0] = static_cast<unsigned char>(network.size());
    Bytes parts = network;
    testsupport::PutText(parts, suffix);
    // linkformat::CommonNetworkRelativeLinkAndPathSuffix
    return LinkInfoOf(2, 0, 0, 0x1C, static_cast<unsigned long>(0x1C + network.size()), parts);
}

// The program's record of each file, one JSON document a line.
struct Inspection {
    int exitCode;
    std::string out;
    std::string err;
    std::vector<std::string> lines;
};

inline Inspection Inspect(const std::vector<std::string>& paths)
{
    std::vector<std::string> args = {"Inspect"};
    args.insert(args.end(), paths.begin(), paths.end());
    testsupport::RunResult run = testsupport::RunTrellick(args);
    Inspection inspection{run.exitCode, run.out, run.err, {}};
    std::size_t start = 0;
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
        inspection.lines.push_back(run.out.substr(start, end - start));
    return inspection;
}

// The compact JSON text of the value at `pointer` of a record ("<absent>" when none).
inline std::string At(const std::string& record, const std::string& pointer)
{
    rapidjson::Document document;
    document.Parse(record.c_str());
    if (document.HasParseError())
        return "<not JSON>";
    const rapidjson::Value* value = rapidjson::Pointer(pointer.c_str()).Get(document);
    if (!value)
        return "<absent>";
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value->Accept(writer);
    return text.GetString();
}

// The record of one file built from `spec`.
inline std::string RecordOf(const testsupport::TempDir& dir, const Bytes& file, int* exitCode = nullptr)
{
    const fs::path path = dir / "link.lnk";
    testsupport::WriteBytes(path, file);
    Inspection inspection = Inspect({path.string()});
    if (exitCode)
        *exitCode = inspection.exitCode;
    return inspection.lines.size() == 1 ? inspection.lines[0] : "<" + std::to_string(inspection.lines.size()) + " lines>";
}

}  // namespace inspecttest
