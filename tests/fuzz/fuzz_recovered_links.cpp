// Carves links from compound files built from the input: its first bytes give
// the sizes of three streams and which one to remove (its entry left unused
// or wiped, its sectors freed), the next ones the streams' bytes (seeded with
// real links, these are what comes back), the rest bytes to change in the
// built file. The carving must never fault, and every link it gives is a
// whole one within the file, read from its bytes.
#include <cstring>

#include "compoundbuild.h"
#include "fuzzcheck.h"
#include "inspect/jumplists/recoveredlinks.h"
#include "linkformat/linkfile.h"
#include "platform/ole32.h"

namespace {

constexpr size_t ControlBytes = 7;
constexpr unsigned FreeSector = 0xFFFFFFFF;

void RemoveStream(compoundbuild::Layout& layout, unsigned index, bool wipe)
{
    testsupport::Bytes& file = layout.file;
    const unsigned entry = layout.entryOffsets[index + 1];
    const unsigned before = index == 0 ? layout.entryOffsets[0] + 76 : layout.entryOffsets[index] + 72;
    compoundbuild::SetU32(file, before, compoundbuild::GetU32(file, entry + 72));
    const bool mini = compoundbuild::GetU32(file, entry + 120) < 4096;
    if (wipe)
        std::memset(file.data() + entry, 0, 128);
    else
        file[entry + 66] = 0;
    const unsigned table = mini ? layout.miniFatOffset : layout.fatOffset;
    for (unsigned sector = 0; sector < layout.sectorCounts[index]; ++sector)
        compoundbuild::SetU32(file, table + 4 * (layout.firstSectors[index] + sector), FreeSector);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < ControlBytes)
        return 0;
    std::vector<compoundbuild::Stream> streams;
    size_t at = ControlBytes;
    for (int index = 0; index < 3; ++index) {
        const size_t wanted = static_cast<size_t>(data[2 * index] | data[2 * index + 1] << 8);
        const size_t length = std::min(wanted, size - at);
        streams.push_back({std::u16string(1, static_cast<char16_t>(u'1' + index)),
                           testsupport::Bytes(data + at, data + at + length)});
        at += length;
    }
    compoundbuild::Layout layout = compoundbuild::Build(streams, data[6] & 0x80 ? 4 : 3);
    if ((data[6] & 3) != 3)
        RemoveStream(layout, data[6] & 3, (data[6] & 4) != 0);
    // The rest: pairs of a 16-bit offset and the byte to put there.
    for (; at + 3 <= size; at += 3) {
        const size_t offset = static_cast<size_t>(data[at] | data[at + 1] << 8);
        if (offset < layout.file.size())
            layout.file[offset] = data[at + 2];
    }

    const testsupport::Bytes& file = layout.file;
    IStorage* root = nullptr;
    ole32::StorageFault fault;
    if (FAILED(ole32::OpenCompoundFile(file.data(), file.size(), &root, &fault)))
        return 0;
    ole32::ICompoundFileLayout* view = nullptr;
    Check(SUCCEEDED(root->QueryInterface(ole32::IID_ICompoundFileLayout, reinterpret_cast<void**>(&view))));
    const std::vector<RecoveredLink> links = FindRecoveredLinks(file.data(), file.size(), *view);
    size_t last = 0;
    for (const RecoveredLink& link : links) {
        Check(link.offset >= last && link.offset < file.size() && link.size == link.bytes.size());
        Check(link.size <= file.size());
        last = link.offset;
        const linkformat::LinkFileSections sections =
            linkformat::ReadLinkFileSections(linkformat::BoundedBytes(link.bytes.data(), link.bytes.size()));
        Check(!sections.FirstDamage() && sections.blocksEnd.kind == linkformat::DataBlockListEnd::Terminal &&
              sections.overlay.empty());
        Check(std::strcmp(link.from, "free_sector") == 0 || std::strcmp(link.from, "free_mini_sector") == 0 ||
              std::strcmp(link.from, "stream_slack") == 0 || std::strcmp(link.from, "unused_directory_entry") == 0);
    }
    view->Release();
    root->Release();
    return 0;
}
