// The Create verb: builds a link from option words and saves it.
#pragma once

#include "createstate.h"
#include "platform/types.h"

struct CreateOption {
    const WCHAR* Word;
    unsigned int WordsNeeded;  // argument words that must follow for the word to count as this option
    OptionHandler Handler;
};

// Every option word of the verb, with its handler.
extern const CreateOption CreateOptions[17];

HRESULT CreateCommand(const WCHAR* path, unsigned int count, WCHAR** options);
