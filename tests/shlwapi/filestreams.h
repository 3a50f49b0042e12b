// Streams for tests: opening a file's stream, its position, and a read-only
// stream over bytes written to a file, positioned at a chosen offset.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "comref.h"
#include "hresults.h"
#include "platform/shlwapi.h"
#include "shlwapi/datablockreader.h"
#include "shlwapi/streambytesleft.h"
#include "testsupport.h"

namespace filestreams {

using testsupport::CaseName;
using testsupport::Ref;
using namespace testsupport::hresults;

inline std::u16string WidePath(const testsupport::fs::path& file) { return testsupport::U16(file.string()); }

inline HRESULT OpenStream(const testsupport::fs::path& file, DWORD mode, Ref<IStream>& stream)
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
inline void StreamOver(const testsupport::TempDir& dir, const testsupport::Bytes& bytes, Ref<IStream>& stream,
                       LONGLONG offset = 0, const std::string& name = "stream.bin")
{
    testsupport::WriteBytes(dir / name, bytes);
    ASSERT_EQ(OpenStream(dir / name, STGM_READ | STGM_SHARE_DENY_NONE, stream), S_OK);
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{offset}, STREAM_SEEK_SET, nullptr), S_OK);
}

}  // namespace filestreams
