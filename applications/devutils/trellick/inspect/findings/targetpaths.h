// Target paths compared as the shell resolves them, for the findings that
// set one source of a link's target against another: the forms that name the
// same file (slashes, device prefixes, case, 8.3 aliases, a mapped drive and
// its share, the variables whose value has a fixed shape) are one path.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One component of a path: its name and, for a shell item, the 8.3 alias the
// same item holds (empty when there is none).
struct PathComponent {
    std::u16string name;
    std::u16string alias;
};

// A path as its components after normalising: "C:\dir\a.exe" is {"C:", "dir",
// "a.exe"}, "\\server\share" is {"", "", "server", "share"}.
using ComponentPath = std::vector<PathComponent>;

// The share that a LinkInfo's network part names and the device ("Z:") it is
// mapped to: a path under the one is the same path under the other.
struct MappedShare {
    std::u16string share;
    std::u16string device;
};

enum class PathComparison { Same, Different, NotCompared };

// The path with '/' as '\', "\\?\UNC\" and "\\.\UNC\" as "\\", "\\?\" dropped
// and a trailing '\' dropped; its case is kept.
std::u16string NormalisedPath(std::u16string_view path);

// The components of a path's normalised form, without aliases.
ComponentPath ComponentsOf(std::u16string_view path);

// Appends a shell item's name (which may itself hold several components) and
// its 8.3 alias, which belongs to the name when the name is one component.
void AppendItem(ComponentPath& path, std::u16string_view name, std::u16string_view alias = {});

// Compares two paths. A path is compared when it is absolute (a drive or a
// UNC path) or starts with a variable of fixed shape (%SystemRoot%, %windir%,
// %SystemDrive%, %ProgramFiles%, %ProgramFiles(x86)%, %CommonProgramFiles%,
// %ProgramData%), which stands for each of its values on any drive; a path
// holding any other variable (%NAME%) is not compared.
PathComparison ComparePaths(const ComponentPath& first, const ComponentPath& second,
                            const std::optional<MappedShare>& mapping = std::nullopt);

// Of paths compared pairwise in order (the first with each after it, then
// the second...), the first pair that names different paths.
std::optional<std::pair<std::size_t, std::size_t>> FirstDifferentPaths(std::span<const ComponentPath> paths,
                                                                        const std::optional<MappedShare>& mapping);

// Whether the path names a file under the Windows folder (%SystemRoot%, or
// "X:\Windows" or "X:\WINNT" on any drive) that no "." or ".." leads out of.
bool IsUnderSystemRoot(const ComponentPath& path);

// The last component of a path's text ('\' or '/' separated) with trailing
// dots and spaces dropped, as Windows drops them when it opens a file.
std::u16string_view OpenedFileName(std::u16string_view path);

// A file name's extension without its dot, or empty.
std::u16string_view ExtensionOf(std::u16string_view fileName);
