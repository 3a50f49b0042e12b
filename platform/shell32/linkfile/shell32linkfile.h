// The in-memory form of a link file, kept whole so that an unchanged link is
// written back byte for byte: the header, the ID list and LinkInfo as stored,
// the five strings, every extra data block in order, the end of the block list
// and whatever follows it.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/hostfilesave.h"
#include "linkformat/datablocks.h"
#include "linkformat/header.h"
#include "linkformat/linkfile.h"
#include "linkformat/stringsections.h"
#include "platform/com.h"
#include "platform/shelltypes.h"
#include "target/linktarget.h"

namespace shell32 {

using host::BytePiece;

// The string sections, in file order, as the format names them. They are
// read as Windows reads them: the description, relative path, working
// directory and icon location at most MAX_PATH characters, the last of which
// ends the text, the next section following them whatever the count says; the
// arguments whole.
using LinkStringKind = linkformat::StringSectionKind;
using linkformat::ArgumentsString;
using linkformat::IconLocationString;
using linkformat::NameString;
using linkformat::RelativePathString;
using linkformat::WorkingDirString;
inline constexpr int LinkStringCount = linkformat::StringSectionCount;

// Whether Windows reads a kind of string at most MAX_PATH characters long.
inline bool LinkStringReadLimited(LinkStringKind kind)
{
    return linkformat::WindowsReadPolicy[kind] == linkformat::StringReadPolicy::AsWindows;
}

struct LinkString {
    bool present = false;
    bool changed = false;   // `stored` no longer holds `text`
    bool unicode = false;   // `stored` holds UTF-16 units, else ANSI bytes
    WORD count = 0;         // the count field as loaded, which may claim more than was read
    Bytes stored;           // the characters read, without their count
    std::u16string text;    // the value
};

struct LinkFile {
    linkformat::SHELL_LINK_HEADER header = linkformat::NewHeader();  // as held; the presence bits are recomputed on save
    bool hasIDList = false;
    Bytes idList;  // the list's bytes as stored, without their 16-bit size
    // The list's path (long names) found when it was loaded from items decoded
    // already, so that it is not decoded again; dropped when the list changes.
    std::optional<std::u16string> idListPath;
    bool hasLinkInfo = false;
    Bytes linkInfo;  // the whole structure, its size field included
    std::array<LinkString, LinkStringCount> strings;
    bool unicodeStrings = false;   // the strings are written as UTF-16
    // Every extra data block in order, packed back to back as stored: each
    // starts with its size (at least 8, within the bytes) and its signature.
    Bytes blocks;
    bool terminal = true;          // the list ends with a terminal block, else at the end of the file
    DWORD terminalValue = 0;
    Bytes trailing;  // bytes after the terminal block
    DWORD forcedOn = 0;   // link flag bits written as set whatever the link holds
    DWORD forcedOff = 0;  // and as clear (forcedOn wins)

    DWORD HeldFlags() const { return header.LinkFlags; }
    void SetHeldFlags(DWORD flags) { header.LinkFlags = flags; }
    // The flags a save writes: the presence bits follow what the link holds.
    DWORD SavedFlags() const;

    // The first block with this signature (its offset counted among the
    // blocks); nothing when there is none.
    std::optional<linkformat::DataBlock> FindBlock(DWORD signature) const;
    // Replaces the first block with the new block's signature, or appends it.
    void PutBlock(const BYTE* block, std::size_t size);
    // Removes every block with the signature; false when there was none.
    bool RemoveBlocks(DWORD signature);
};

// Reads a whole link file from the stream's position; a stream with more than
// MaxLinkFileBytes left is refused (ERROR_FILE_TOO_LARGE) before anything is
// read. On failure `link` is left as it was.
HRESULT LoadLinkFile(IStream* stream, LinkFile& link);

// The model of a whole link file held in `file`, from the sections that
// ReadLinkFileSections gives for it: the result of their damage, if any (damage
// inside a block aside). The model takes the file's buffer, which is left
// empty or in pieces on success. On failure `link` is left as it was.
HRESULT LoadLinkFileBytes(Bytes& file, const linkformat::LinkFileSections& sections, LinkFile& link);

// The file that `link` is saved as, as pieces to be written one after
// another. The sections point into the model, which must outlive the pieces
// and stay unchanged; the few bytes that a save computes (the header with its
// flags, the size fields, converted strings) are held here. A save thus never
// holds a second copy of a large link.
class LinkFilePieces {
public:
    explicit LinkFilePieces(const LinkFile& link);
    LinkFilePieces(const LinkFilePieces&) = delete;
    LinkFilePieces& operator=(const LinkFilePieces&) = delete;

    const std::vector<BytePiece>& Pieces() const { return pieces_; }
    std::size_t Size() const;

private:
    void Hold(Bytes bytes);
    void Point(const Bytes& bytes);
    void AddString(const LinkString& string, bool unicode);

    std::deque<Bytes> held_;
    std::vector<BytePiece> pieces_;
};

}  // namespace shell32
