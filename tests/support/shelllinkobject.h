// The shell link object as the tests use it: created through COM, loaded from
// and saved to real files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comref.h"
#include "hresults.h"
#include "platform/ole32.h"
#include "platform/shellinterfaces.h"
#include "platform/shlwapi.h"
#include "testsupport.h"

namespace linkobject {

using testsupport::Bytes;
using testsupport::Ref;
using testsupport::fs::path;
using namespace testsupport::hresults;

// A failed creation is reported but does not stop the test; the caller then gets an empty Ref.
inline Ref<IShellLinkW> NewLink()
{
    OleInitialize(nullptr);  // counted; the tests never uninitialise
    Ref<IShellLinkW> link;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.putVoid()), S_OK);
    return link;
}

// The returned Ref owns the reference that QueryInterface added. `riid` must be the ID of
// `Interface`, because the void pointer hides a mismatch from the compiler.
template <typename Interface>
Ref<Interface> Query(IUnknown* object, REFIID riid)
{
    Ref<Interface> result;
    EXPECT_EQ(object->QueryInterface(riid, result.putVoid()), S_OK);
    return result;
}

inline std::u16string Wide(const path& file) { return testsupport::U16(file.string()); }

inline HRESULT LoadFile(IShellLinkW* link, const path& file)
{
    IStream* stream = nullptr;
    HRESULT result = SHCreateStreamOnFileW(Wide(file).c_str(), STGM_READ | STGM_SHARE_DENY_NONE, &stream);
    if (FAILED(result))
        return result;
    // The temporary Ref lasts until the end of this statement, so the interface is held throughout
    // Load.
    result = Query<IPersistStream>(link, IID_IPersistStream)->Load(stream);
    // Released before the result is returned, so a failed load does not keep the stream's
    // reference either.
    stream->Release();
    return result;
}

inline HRESULT SaveFile(IShellLinkW* link, const path& file)
{
    // FALSE asks for a copy: the object is not to take this file as its current one.
    return Query<IPersistFile>(link, IID_IPersistFile)->Save(Wide(file).c_str(), FALSE);
}

}  // namespace linkobject
