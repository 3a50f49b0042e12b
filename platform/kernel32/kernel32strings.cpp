// Narrow and wide string routines of the kernel.

#include "platform/kernel32.h"

namespace {

// Windows-1252 case folding: ASCII, the Latin-1 letters, and the letters
// the code page places in 0x80-0x9F (Š Œ Ž Ÿ).
unsigned char FoldCase(unsigned char byte)
{
    if (byte >= 'A' && byte <= 'Z')
        return static_cast<unsigned char>(byte + 0x20);
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)
        return static_cast<unsigned char>(byte + 0x20);
    switch (byte) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return static_cast<unsigned char>(byte + 0x10);
    case 0x9F:
        return 0xFF;
    default:
        return byte;
    }
}

}  // namespace

// A null string sorts before every other and equals another null.
int lstrcmpiA(LPCSTR first, LPCSTR second)
{
    if (first == nullptr || second == nullptr)
        return first == second ? 0 : first == nullptr ? -1 : 1;
    for (SIZE_T index = 0;; ++index) {
        unsigned char a = FoldCase(static_cast<unsigned char>(first[index]));
        unsigned char b = FoldCase(static_cast<unsigned char>(second[index]));
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

// Copies at most capacity - 1 characters and always terminates; a capacity
// of 0 or less writes nothing.
LPWSTR lstrcpynW(LPWSTR target, LPCWSTR source, int capacity)
{
    if (target == nullptr || source == nullptr)
        return nullptr;
    if (capacity <= 0)
        return target;
    int index = 0;
    for (; index < capacity - 1 && source[index] != 0; ++index)
        target[index] = source[index];
    target[index] = 0;
    return target;
}
