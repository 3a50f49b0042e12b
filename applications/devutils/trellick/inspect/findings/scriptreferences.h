// Scripts named where the Properties dialog does not show them: an
// environment block's path, and arguments that build their command from
// slices of a variable or from PowerShell's environment drive.
#pragma once

#include <string_view>

// A path whose file (trailing dots and spaces dropped) has the extension of a
// script: .bat .cmd .ps1 .js .jse .vbs .vbe .wsf .hta .py, in any case.
bool NamesScript(std::u16string_view path);

// Arguments that slice a variable, "%NAME:~n%" or "%NAME:~n,m%" (n and m
// decimal, perhaps negative), or read "$env:" or "${env:", in any case.
bool SlicesVariablesOrReadsEnv(std::u16string_view arguments);
