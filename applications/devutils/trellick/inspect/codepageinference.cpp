/*
 * Finds the code page by elimination: each candidate decodes the narrow half of a pair, and
 * MatchesTwin compares the result with the Unicode half. Only pairs that tell the candidates apart
 * are counted, and a candidate stays in the running while it matches each of those. The earliest
 * survivor in the order of CodePageCandidates is returned, so that order settles ties. Nothing is
 * kept between calls.
 */
#include "codepageinference.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/kernel32.h"
#include "platform/shlwapi.h"

namespace {

constexpr UINT DefaultCodePage = 1252;
constexpr std::size_t CandidateCount = std::size(CodePageCandidates);

bool IsSurrogatePair(std::u16string_view text, std::size_t at)
{
    return at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF && text[at + 1] >= 0xDC00 &&
           text[at + 1] <= 0xDFFF;
}

std::u16string Decoded(UINT codePage, std::string_view narrow)
{
    // Each byte of these code pages gives at most one UTF-16 unit.
    std::u16string wide(narrow.size(), u'\0');
    const int length = MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(),
                                           static_cast<int>(wide.size()));
    // A failed conversion returns 0, so the text becomes empty, and MatchesTwin rejects that for
    // any twin that is not empty.
    wide.resize(static_cast<std::size_t>(std::max(length, 0)));
    return wide;
}

// The decoded text is the twin, but for case and for '?' where the twin has a
// character past ASCII (a surrogate pair is one character).
bool MatchesTwin(const std::u16string& decoded, std::u16string_view twin)
{
    // The twin's own character is copied in wherever '?' stands for it, so one case-blind
    // comparison at the end settles the rest: decoded "?a" against the twin "ЖA" is spelled "Жa",
    // which matches.
    std::u16string spelled;
    std::size_t at = 0;
    for (char16_t unit : decoded) {
        if (at >= twin.size())
            return false;
        const std::size_t units = IsSurrogatePair(twin, at) ? 2 : 1;
        if (unit == u'?' && twin[at] >= 0x80)
            spelled.append(twin.substr(at, units));
        else if (units == 1)
            spelled.push_back(unit);
        else
            return false;
        at += units;
    }
    return at == twin.size() && StrCmpIW(spelled.c_str(), std::u16string(twin).c_str()) == 0;
}

}  // namespace

bool CanDecideCodePage(std::string_view narrow)
{
    // Where char is signed, a byte such as 0xE9 is negative; the cast makes it 233, so that the
    // comparison sees it as past ASCII.
    return narrow.find('~') == std::string_view::npos &&
           std::any_of(narrow.begin(), narrow.end(), [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

InferredCodePage InferCodePage(std::span<const NarrowTextTwin> pairs)
{
    // For each candidate, whether every deciding pair so far decodes to its twin.
    std::array<bool, CandidateCount> fits;
    fits.fill(true);
    bool decided = false;
    for (const NarrowTextTwin& pair : pairs) {
        if (pair.twin.empty() || !CanDecideCodePage(pair.narrow))
            continue;
        std::array<bool, CandidateCount> matches;
        for (std::size_t index = 0; index < CandidateCount; ++index)
            matches[index] = MatchesTwin(Decoded(CodePageCandidates[index], pair.narrow), pair.twin);
        const auto matching = std::count(matches.begin(), matches.end(), true);
        // A pair that no candidate matches would clear every entry of fits, so it must be dropped
        // before the entries are combined.
        if (matching == 0 || matching == static_cast<std::ptrdiff_t>(CandidateCount))
            continue;
        decided = true;
        for (std::size_t index = 0; index < CandidateCount; ++index)
            fits[index] = fits[index] && matches[index];
    }
    if (decided)
        for (std::size_t index = 0; index < CandidateCount; ++index)
            if (fits[index])
                return {CodePageCandidates[index], true};
    return {DefaultCodePage, false};
}
