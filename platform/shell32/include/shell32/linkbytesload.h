// Offered by the shell link object: a load from the bytes of a whole link file
// that the caller already holds and has walked, so that a reader which shows
// the sections and the object's view of them reads and walks the file once.
#pragma once

#include <vector>

#include "linkformat/linkfile.h"
#include "platform/com.h"

inline constexpr IID IID_ILinkBytesLoad = {0x5E3A9C41, 0x0B7D, 0x4F2A, {0x8C, 0x16, 0x93, 0xD4, 0x27, 0xE1, 0x6B, 0x05}};

struct ILinkBytesLoad : IUnknown {
    // Loads as IPersistStream::Load does from a stream of `file`; `sections`
    // are what ReadLinkFileSections gives for its bytes. The object takes the
    // bytes: `file` is left empty or in pieces, and the sections' views of it
    // are no longer to be read.
    virtual HRESULT LoadBytes(std::vector<BYTE>& file, const linkformat::LinkFileSections& sections) = 0;

protected:
    ~ILinkBytesLoad() = default;
};
