// Carves links from compound files built from the input. Its last byte says
// which of three streams to remove (its entry left unused or wiped, its
// sectors freed), the version and the size of the two streams around the
// middle one; the byte before it how many 3-byte changes (a 16-bit offset and
// a byte) to make to the built file, which come before it; the rest is the
// middle stream's bytes, so that a link seeded from the corpus is what comes
// back. The carving must never fault, and every link it gives is a whole one
// within the file.
#include <cstring>

#include "compoundbuild.h"
#include "fuzzcheck.h"
#include "inspect/jumplists/recoveredlinks.h"
#include "linkformat/linkfile.h"
#include "platform/ole32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t control = data[size - 1];
    const size_t changes = std::min<size_t>(data[size - 2], (size - 2) / 3);
    const uint8_t* change = data + size - 2 - 3 * changes;
    const testsupport::Bytes filler(64u * (control >> 4), 0xF1);
    compoundbuild::Layout layout = compoundbuild::Build(
        {{u"1", filler}, {u"2", testsupport::Bytes(data, change)}, {u"3", filler}}, control & 8 ? 4 : 3);
    // 0 removes the middle stream, 1 the last, 2 none, 3 the first.
    const unsigned removed = ((control & 3) + 1) % 4;
    if (removed < 3)
        compoundbuild::RemoveStream(layout, removed, (control & 4) != 0);
    for (; change + 3 <= data + size - 2; change += 3) {
        const size_t offset = static_cast<size_t>(change[0] | change[1] << 8);
        if (offset < layout.file.size())
            layout.file[offset] = change[2];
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
