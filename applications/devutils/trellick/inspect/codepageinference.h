// Which Windows code page a link's narrow (ANSI) text is in, inferred from the
// texts that the link holds both narrow and as Unicode: the LinkInfo's local
// base path and common suffix beside the ID list's long names, a shell item's
// primary name beside its long name, an environment block's ANSI text beside
// its Unicode text.
#pragma once

#include <span>
#include <string_view>

#include "platform/types.h"

// One text that a link holds twice.
struct NarrowTextTwin {
    std::string_view narrow;   // the bytes, without their terminator
    std::u16string_view twin;  // the Unicode text of the same name
};

// The code pages tried, in this order: the ANSI code pages of Windows, then
// the OEM ones.
inline constexpr UINT CodePageCandidates[] = {1252, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258,
                                              874,  932,  936,  949,  950,  437,  850,  866};

struct InferredCodePage {
    UINT codePage;
    bool inferred;  // false: no pair decided, and the code page is the default, 1252
};

// Whether a pair with this narrow text can decide: not when it is empty, when
// it holds '~' (an 8.3 alias: PROGRA~1), or when it is ASCII, which every
// candidate decodes as itself.
bool CanDecideCodePage(std::string_view narrow);

// The first candidate under which every pair that can decide decodes to its
// twin. A pair decodes to its twin when the texts are the same but for case
// and for '?' where the twin has a character past ASCII that the code page
// lacks (what Windows writes for it). A pair cannot decide when its narrow
// text holds '~' (an 8.3 alias: PROGRA~1), when either text is empty, or when
// it decodes to its twin under every candidate (ASCII) or under none (a short
// name that is no spelling of the long one). When no pair decides, or no
// candidate satisfies them all, the code page is 1252, not inferred.
InferredCodePage InferCodePage(std::span<const NarrowTextTwin> pairs);
