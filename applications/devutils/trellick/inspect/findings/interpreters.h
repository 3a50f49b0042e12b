// The programs that run commands or scripts given to them: a minimised one
// among a link's targets runs something the user does not see.
#pragma once

#include <string_view>

// Whether a path (or a shell item's name) names an interpreter: cmd,
// powershell, pwsh, wscript, cscript, mshta, rundll32, regsvr32, conhost,
// forfiles, msiexec, certutil, bitsadmin, wmic or %COMSPEC%. The last
// component is matched after its trailing dots and spaces are dropped, in any
// case, with any extension or none; an 8.3 alias "STEM~N" matches when STEM is
// the first six letters of an interpreter's name, or the whole name when it is
// shorter ("POWERS~1.EXE", "CMD~1"). `alias`, the 8.3 name a shell item holds
// beside its long name, is matched as well.
bool NamesInterpreter(std::u16string_view path, std::u16string_view alias = {});
