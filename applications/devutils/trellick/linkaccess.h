// Reaching link files: as a stream, as a loaded shell link object, saving,
// removing and adding data blocks and changing link flags through the object.
#pragma once

#include <vector>

#include "linkformat/linkfile.h"
#include "platform/shellinterfaces.h"

HRESULT Open(const WCHAR* path, IStream** stream, IShellLinkW** link, unsigned int mode);
// A new shell link object in `linkPlace`, loaded from the stream when `load`
// is true; the stream is rewound after a load, whether it worked or not. On
// failure the place is null.
HRESULT CreateLink(IStream* stream, bool load, IShellLinkW** linkPlace);
// A new shell link object in `linkPlace`, loaded from the bytes of a whole
// link file and the sections walked in them, which it takes (as
// ILinkBytesLoad::LoadBytes). On failure the place is null.
HRESULT CreateLinkFromBytes(std::vector<BYTE>& file, const linkformat::LinkFileSections& sections,
                            IShellLinkW** linkPlace);
HRESULT Save(IShellLinkW* link, const WCHAR* path);
HRESULT RemoveDatablock(IShellLinkW* link, unsigned int signature, unsigned int clear, unsigned int set);

template <class Record>
HRESULT AddDataBlock(IShellLinkW* link, Record& record)
{
    IShellLinkDataList* dataList = nullptr;
    HRESULT result = link->QueryInterface(IID_IShellLinkDataList, reinterpret_cast<void**>(&dataList));
    if (FAILED(result))
        return result;
    result = dataList->AddDataBlock(&record);
    dataList->Release();
    return result;
}
