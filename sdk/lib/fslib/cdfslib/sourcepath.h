// The path of a source file as the warnings name it: relative to the root of
// the source tree, worked out from __FILE__ while compiling.
#pragma once

// The build defines TRELLICK_SOURCE_ROOT as the absolute root with a trailing
// slash. The root prefix is removed, then any leading "./" or "../" parts, so
// that the same file is named the same way whatever path the build used.
constexpr const char* RelativeSourcePath(const char* path)
{
    const char* root = TRELLICK_SOURCE_ROOT;
    const char* rest = path;
    while (*root != '\0' && *rest == *root) {
        ++root;
        ++rest;
    }
    if (*root != '\0')
        rest = path;
    for (;;) {
        if (rest[0] == '.' && rest[1] == '/')
            rest += 2;
        else if (rest[0] == '.' && rest[1] == '.' && rest[2] == '/')
            rest += 3;
        else
            return rest;
    }
}
