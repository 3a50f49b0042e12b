// Streams for tests: the failure codes, an owning handle, and a read-only stream over bytes
// written to a file, positioned at a chosen offset.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/shlwapi.h"
#include "shlwapi/datablockreader.h"
#include "shlwapi/streambytesleft.h"
#include "testsupport.h"

namespace filestreams {

using testsupport::CaseName;

// The failures that streams and their readers give.
constexpr HRESULT FileNotFound = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT PathNotFound = static_cast<HRESULT>(0x80070003u);
constexpr HRESULT AccessDenied = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT InvalidHandle = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT InvalidData = static_cast<HRESULT>(0x8007000Du);
constexpr HRESULT SharingViolation = static_cast<HRESULT>(0x80070020u);
constexpr HRESULT HandleEof = static_cast<HRESULT>(0x80070026u);
constexpr HRESULT InvalidName = static_cast<HRESULT>(0x8007007Bu);
constexpr HRESULT NegativeSeek = static_cast<HRESULT>(0x80070083u);

// Releases the stream it holds.
class StreamHandle {
public:
    StreamHandle() = default;
    ~StreamHandle() { reset(); }
    StreamHandle(const StreamHandle&) = delete;
    StreamHandle& operator=(const StreamHandle&) = delete;
    IStream** put()
    {
        reset();
        return &stream_;
    }
    IStream* get() const { return stream_; }
    IStream* operator->() const { return stream_; }
    explicit operator bool() const { return stream_ != nullptr; }
    void reset()
    {
        if (stream_)
            stream_->Release();
        stream_ = nullptr;
    }

private:
    IStream* stream_ = nullptr;
};

inline std::u16string WidePath(const testsupport::fs::path& file) { return testsupport::U16(file.string()); }

inline HRESULT OpenStream(const testsupport::fs::path& file, DWORD mode, StreamHandle& stream)
{
    return SHCreateStreamOnFileW(WidePath(file).c_str(), mode, stream.put());
}

inline ULONGLONG Position(IStream* stream)
{
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position), S_OK);
    return position.QuadPart;
}

// Writes `bytes` to `name` in `dir` and opens it for reading at `offset`.
inline void StreamOver(const testsupport::TempDir& dir, const testsupport::Bytes& bytes, StreamHandle& stream,
                       LONGLONG offset = 0, const std::string& name = "stream.bin")
{
    testsupport::WriteBytes(dir / name, bytes);
    ASSERT_EQ(OpenStream(dir / name, STGM_READ | STGM_SHARE_DENY_NONE, stream), S_OK);
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{offset}, STREAM_SEEK_SET, nullptr), S_OK);
}

}  // namespace filestreams
