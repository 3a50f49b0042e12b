// The working state of one Create command, and the contract of its option handlers.
#pragma once

#include "platform/shellinterfaces.h"
#include "platform/shlwapi.h"

struct CreateState {
    IShellLinkW* Link = nullptr;            // the link being built
    PIDLIST_ABSOLUTE TargetList = nullptr;  // the target list made or fetched last; freed at the end
    unsigned int TargetCount = 0;           // successful target-setting steps
    unsigned int DumpCount = 0;             // "/Dump" words seen
    DWORD ForceSetFlags = 0;                // bits forced on in the saved header
    DWORD ForceClearFlags = 0;              // bits forced off in the saved header
};

// An option handler gets the position of its option word, reads the argument
// words after it, moves the position to the last word it consumed and returns
// the step result. The option table guarantees the words it needs are there.
using OptionHandler = HRESULT (*)(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);

// The marker word that "/Pidl", "/AddSLDF" and "/RemoveSLDF" may take before their argument.
inline constexpr WCHAR ForceMarker[] = u"/Force";

// The argument word of an option that takes the marker "/Force". The marker
// counts only when a further word follows it; as the last word it is the
// argument itself. Moves the position to the word taken.
inline WCHAR* TakeMarkedArgument(WCHAR** options, unsigned int count, unsigned int& position, bool& forced)
{
    forced = count - position > 2 && StrCmpIW(options[position + 1], ForceMarker) == 0;
    position += forced ? 2 : 1;
    return options[position];
}
