// The code page of one link's narrow (ANSI) text: the one the options name,
// else the one inferred from the texts that the link holds both narrow and as
// Unicode, else the system's.
#pragma once

#include <optional>

#include "linkformat/linkfile.h"
#include "platform/types.h"

struct LinkCodePage {
    UINT value;
    const char* source;  // "option", "inferred" or "default"
};

LinkCodePage ChooseLinkCodePage(const linkformat::LinkFileSections& sections, std::optional<UINT> option);
