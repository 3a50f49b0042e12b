// The shell-object pass of the Dump verb: what the loaded link object reports.
#pragma once

#include "platform/shellinterfaces.h"

// Prints an empty line, then one line for each query of the link object.
void PrintShellObjectView(IShellLinkW* link);
