// The runtime's wide string routines.

#include "platform/msvcrt.h"

SIZE_T wcslen(const WCHAR* text)
{
    SIZE_T length = 0;
    if (text != nullptr)
        while (text[length] != 0)
            ++length;
    return length;
}
