#include "linkcodepage.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codepageinference.h"
#include "idlistpath.h"

using namespace linkformat;

namespace {

// A text's bytes up to its NUL, `maxBytes` or the end; nothing for UTF-16 text.
std::optional<std::string> NarrowBytes(const TextAt& text, std::size_t maxBytes = NoCharacterLimit)
{
    if (text.encoding != TextEncoding::Ansi)
        return std::nullopt;
    const std::size_t most = std::min(maxBytes, text.bytes.size());
    const char* start = reinterpret_cast<const char*>(text.bytes.data());
    const void* nul = most == 0 ? nullptr : std::memchr(start, 0, most);
    return std::string(start, nul ? static_cast<const char*>(nul) : start + most);
}

// The pairs of texts that the link holds twice, each narrow one beside its
// Unicode twin.
class TwinTexts {
public:
    void Add(std::optional<std::string> narrow, std::u16string twin)
    {
        if (narrow && CanDecideCodePage(*narrow) && !twin.empty())
            pairs_.push_back({std::move(*narrow), std::move(twin)});
    }

    InferredCodePage Infer() const
    {
        std::vector<NarrowTextTwin> views;
        for (const auto& [narrow, twin] : pairs_)
            views.push_back({narrow, twin});
        return InferCodePage(views);
    }

private:
    std::vector<std::pair<std::string, std::u16string>> pairs_;
};

// The LinkInfo's local base path joined with its common suffix, as the shell
// joins them, beside the path that the ID list names.
void AddLinkInfoPath(const LinkFileSections& sections, TwinTexts& twins)
{
    if (!sections.linkInfo || !sections.idList || !sections.linkInfo->HasVolumeAndLocalBasePath())
        return;
    const std::optional<std::optional<TextAt>> base = sections.linkInfo->LocalBasePath();
    const std::optional<std::optional<TextAt>> suffix = sections.linkInfo->CommonPathSuffix();
    if (!base || !*base || !suffix)
        return;
    std::optional<std::string> narrow = NarrowBytes(**base);
    const std::optional<std::string> rest = *suffix ? NarrowBytes(**suffix) : std::string();
    if (!narrow || !rest)
        return;
    if (!rest->empty() && !narrow->ends_with('\\'))
        *narrow += '\\';
    *narrow += *rest;
    // The ID list's path is built only for a text that can decide.
    if (!CanDecideCodePage(*narrow))
        return;
    if (const std::optional<std::u16string> twin = IdListPath(sections))
        twins.Add(std::move(narrow), *twin);
}

// Each file entry's primary name beside its long name.
void AddItemNames(const LinkFileSections& sections, TwinTexts& twins)
{
    for (const ShellItem& item : sections.items) {
        const FileEntryItem* entry = nullptr;
        if (const auto* file = std::get_if<FileEntryShellItem>(&item.contents))
            entry = &file->entry;
        else if (const auto* delegate = std::get_if<DelegateShellItem>(&item.contents))
            entry = &delegate->delegate.entry;
        if (entry && entry->extension && entry->extension->longName)
            twins.Add(NarrowBytes(entry->shortName), *entry->extension->longName);
    }
}

// Each environment block's ANSI text beside its Unicode text.
void AddEnvironmentTexts(const LinkFileSections& sections, TwinTexts& twins)
{
    if (!sections.blocks)
        return;
    for (const DataBlock& block : *sections.blocks) {
        const BlockContents contents = DecodeBlock(block);
        if (const auto* texts = std::get_if<EnvironmentBlock>(&contents))
            twins.Add(NarrowBytes(texts->ansi, MAX_PATH), texts->unicode.UpTo(MAX_PATH));
    }
}

}  // namespace

LinkCodePage ChooseLinkCodePage(const LinkFileSections& sections, std::optional<UINT> option)
{
    if (option)
        return {*option, "option"};
    TwinTexts twins;
    AddLinkInfoPath(sections, twins);
    AddItemNames(sections, twins);
    AddEnvironmentTexts(sections, twins);
    const InferredCodePage inferred = twins.Infer();
    return {inferred.codePage, inferred.inferred ? "inferred" : "default"};
}
