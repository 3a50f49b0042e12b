// The 76-byte header at the start of a link file, read into the platform's
// SHELL_LINK_HEADER record field by field from its little-endian bytes, and
// written back the same way.
#pragma once

#include <array>
#include <optional>

#include "linkformat/boundedbytes.h"
#include "linkformat/linklayout.h"

namespace linkformat {

using HeaderBytes = std::array<BYTE, LinkHeaderSize>;

// The bytes that tell a link file from others: the header's size and class.
inline constexpr std::size_t LinkSignatureBytes = LinkClassIdOffset + sizeof(CLSID);

// The header at the start of `file`; nothing when the bytes are shorter than a
// header. Its size and class are not checked: see HasShellLinkSignature.
[[nodiscard]] std::optional<SHELL_LINK_HEADER> ReadHeader(const BoundedBytes& file);

// Whether `file` starts as a shell link's header does: HeaderSize 76 and the
// shell link class in its first LinkSignatureBytes bytes (a file that does,
// but is shorter than a header, is a link cut short).
bool HasShellLinkSignature(const BoundedBytes& file);

// The header's bytes as stored.
HeaderBytes WriteHeader(const SHELL_LINK_HEADER& header);

// The header of a new link: the shell link class, shown normally, nothing else.
SHELL_LINK_HEADER NewHeader();

}  // namespace linkformat
