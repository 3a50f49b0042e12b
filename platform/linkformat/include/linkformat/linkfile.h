// A whole link file held in memory, its sections located in file order: the
// header, the target ID list, the LinkInfo, the string sections (read as
// Windows reads them), the extra data blocks and whatever follows the
// terminal block. A file damaged part way keeps every section before the damage.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "linkformat/boundedbytes.h"
#include "linkformat/datablocks.h"
#include "linkformat/header.h"
#include "linkformat/idlist.h"
#include "linkformat/linkinfo.h"
#include "linkformat/shellitem.h"
#include "linkformat/stringsections.h"

namespace linkformat {

enum class LinkSection { File, Header, TargetIdList, LinkInfo, Strings, ExtraData };

// How the target ID list ended: its items within its size, an item cut by
// the list's size, or the list running past the end of the file.
enum class IdListSectionEnd { Terminal, Cut, PastEnd };

struct LinkFileSections {
    std::optional<SHELL_LINK_HEADER> header;
    // The ID list's items (from offset 78, after its 16-bit size); for a list
    // that runs past the end of the file, the bytes to the end.
    std::optional<IdListView> idList;
    std::vector<ShellItem> items;  // the list's whole items, decoded
    WORD idListSize = 0;           // the list's size field
    IdListSectionEnd idListEnd = IdListSectionEnd::Terminal;
    // The LinkInfo structure: where it starts and its bytes by its own size; the
    // view when it holds at least its 28-byte header.
    std::optional<std::size_t> linkInfoOffset;
    BoundedBytes linkInfoBytes;
    std::optional<LinkInfoView> linkInfo;
    std::array<std::optional<StringSection>, StringSectionCount> strings;
    std::optional<DataBlockListView> blocks;  // the whole blocks; see blocksEnd for how the list ended
    DataBlockListEnd blocksEnd;
    // The bytes after the terminal block.
    std::size_t overlayOffset = 0;
    BoundedBytes overlay;

    // Damage: the section and the offset where it was found, and why the
    // platform refuses it (ERROR_HANDLE_EOF for a section past the end,
    // ERROR_INVALID_DATA for one whose contents do not fit, ERROR_BAD_FORMAT for
    // a file that is not a link).
    struct Damage {
        LinkSection section;
        std::size_t offset;
        HRESULT result;
    };
    // Where the file could not be read further.
    std::optional<Damage> damage;
    // The first block damaged inside (a property store or an ID list whose
    // parts do not fit it): the walk of the list goes on past it.
    std::optional<Damage> blockDamage;

    // The damage that comes first in the file.
    std::optional<Damage> FirstDamage() const { return blockDamage ? blockDamage : damage; }
};

// How a walk reads the parts that a loader and a dump of the bytes read apart.
enum class LinkReading {
    // As the shell's loader: a header that is not a shell link's is damage, and
    // each string section is read as Windows reads its kind.
    AsWindows,
    // As a dump shows what is stored: the sections behind any header are read,
    // each string section whole by its count, and a LinkInfo whose size is
    // below its own size field is that field alone.
    Stored,
};

// The sections of `file`, as the shell's loader reads them: a header that is
// not a shell link's is damage in the header, an ID list whose items do not fit
// its size is damage in the list, a section that runs past the end is damage
// where it starts, and the block list must end at a terminal block or at the
// end of the file. This is the one walk of a link's sections.
LinkFileSections ReadLinkFileSections(const BoundedBytes& file, LinkReading reading = LinkReading::AsWindows);

}  // namespace linkformat
