// The shell link object as the tests use it: created through COM, loaded from
// and saved to real files, and an independent walk of a link file's sections
// to say where each part of the file lies.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ole32.h"
#include "platform/shellinterfaces.h"
#include "platform/shlwapi.h"
#include "testsupport.h"

namespace linkobject {

using testsupport::Bytes;
using testsupport::fs::path;

constexpr HRESULT AccessDenied = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT BadFormat = static_cast<HRESULT>(0x8007000Bu);
constexpr HRESULT InvalidData = static_cast<HRESULT>(0x8007000Du);
constexpr HRESULT SharingViolation = static_cast<HRESULT>(0x80070020u);
constexpr HRESULT HandleEof = static_cast<HRESULT>(0x80070026u);
constexpr HRESULT FileTooLarge = static_cast<HRESULT>(0x800700DFu);

// Holds one reference to an interface and releases it.
template <typename Interface>
class Ref {
public:
    Ref() = default;
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : pointer_(other.pointer_) { other.pointer_ = nullptr; }
    Interface** put()
    {
        reset();
        return &pointer_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    void reset()
    {
        if (pointer_)
            pointer_->Release();
        pointer_ = nullptr;
    }

private:
    Interface* pointer_ = nullptr;
};

inline Ref<IShellLinkW> NewLink()
{
    OleInitialize(nullptr);  // counted; the tests never uninitialise
    Ref<IShellLinkW> link;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.putVoid()), S_OK);
    return link;
}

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
    result = Query<IPersistStream>(link, IID_IPersistStream)->Load(stream);
    stream->Release();
    return result;
}

inline HRESULT SaveFile(IShellLinkW* link, const path& file)
{
    return Query<IPersistFile>(link, IID_IPersistFile)->Save(Wide(file).c_str(), FALSE);
}

// Where the sections of a well-formed link file lie, found by walking its size
// fields (without the object).
struct Layout {
    struct Block {
        std::size_t offset, size;
        unsigned long signature;
    };
    std::size_t stringsEnd = 0;  // where the extra data starts
    std::vector<Block> blocks;
    std::size_t terminalEnd = 0;  // the offset after the terminal block; 0 without one
};

inline unsigned long U32At(const Bytes& bytes, std::size_t offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<unsigned long>(bytes[offset + 3]) << 24;
}
inline unsigned U16At(const Bytes& bytes, std::size_t offset) { return bytes[offset] | bytes[offset + 1] << 8; }

inline Layout LayoutOf(const Bytes& file)
{
    Layout layout;
    const unsigned long flags = U32At(file, 20);
    std::size_t offset = 76;
    if (flags & 0x1)
        offset += 2 + U16At(file, offset);
    if (flags & 0x2)
        offset += U32At(file, offset);
    for (unsigned long bit = 0x4; bit <= 0x40; bit <<= 1)
        if (flags & bit)
            offset += 2 + U16At(file, offset) * ((flags & 0x80) ? 2 : 1);
    layout.stringsEnd = offset;
    while (offset + 4 <= file.size() && U32At(file, offset) >= 4) {
        layout.blocks.push_back({offset, U32At(file, offset), U32At(file, offset + 4)});
        offset += U32At(file, offset);
    }
    if (offset + 4 <= file.size())
        layout.terminalEnd = offset + 4;
    return layout;
}

}  // namespace linkobject
