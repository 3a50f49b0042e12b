// The platform's error codes for the host's errno values.
#pragma once

#include "platform/types.h"

// The Win32 error that matches a C library errno value.
DWORD Win32ErrorFromErrno(int error);
