#include "customdestinations.h"

#include <cstdio>
#include <string>

#include "embeddedlink.h"
#include "jumplistfindings.h"
#include "linkformat/customdestinations.h"
#include "linkformat/text.h"
#include "overlayfields.h"

using namespace linkformat;

namespace {

const char* CategoryTypeName(DWORD type)
{
    switch (static_cast<CustomCategoryType>(type)) {
    case CustomCategoryType::Custom:
        return "custom";
    case CustomCategoryType::Known:
        return "known";
    case CustomCategoryType::Tasks:
        return "tasks";
    }
    return nullptr;
}

const char* KnownCategoryName(DWORD category)
{
    return category == 1 ? "frequent" : category == 2 ? "recent" : nullptr;
}

std::string GuidText(const GUID& guid)
{
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

void WriteCategory(FieldSink& sink, const CustomDestinationCategory& category, std::size_t index,
                   JumpListOutcome& outcome)
{
    sink.BeginObject();
    KeyUnsigned(sink, "offset", category.offset);
    sink.Key("type");
    if (const char* name = CategoryTypeName(category.type))
        sink.Ascii(name);
    else
        sink.Unsigned(category.type);
    KeyTextOrNull(sink, "name", category.type == static_cast<DWORD>(CustomCategoryType::Custom)
                                    ? std::optional(DecodeUtf16(category.name))
                                    : std::nullopt);
    KeyAsciiOrNull(sink, "known_category", category.knownCategory ? KnownCategoryName(*category.knownCategory) : nullptr);
    sink.Key("entries");
    sink.BeginArray();
    for (std::size_t entry = 0; entry < category.entries.size(); ++entry) {
        const CustomDestinationEntry& destination = category.entries[entry];
        sink.BeginObject();
        KeyUnsigned(sink, "offset", destination.offset);
        KeyGuid(sink, "clsid", destination.clsid);
        WriteEmbeddedLink(sink, &destination.link,
                          "Category " + std::to_string(index) + " entry " + std::to_string(entry) + " (offset " +
                              std::to_string(destination.offset) + ")",
                          outcome.findings);
        sink.EndObject();
    }
    sink.EndArray();
    sink.EndObject();
    if (category.unmeasurableEntry)
        outcome.findings.push_back(JumpListFinding(
            JumpListCode::UnmeasurableEntry, "The entry at offset " + std::to_string(*category.unmeasurableEntry) +
                                                 " is of the class " + GuidText(*category.unmeasurableClsid) +
                                                 ", whose length cannot be told; its category ends there."));
}

}  // namespace

bool HasCustomDestinationsHeader(const BYTE* head, SIZE_T size)
{
    return BoundedBytes(head, size).U32(0) == CustomDestinationsVersion;
}

void WriteCustomDestinations(FieldSink& sink, const std::vector<BYTE>& bytes, JumpListOutcome& outcome)
{
    const CustomDestinationsView view = ReadCustomDestinations(BoundedBytes(bytes.data(), bytes.size()));
    KeyUnsigned(sink, "version", view.version);
    sink.Key("categories");
    sink.BeginArray();
    for (std::size_t index = 0; index < view.categories.size(); ++index)
        WriteCategory(sink, view.categories[index], index, outcome);
    sink.EndArray();
    WriteOverlay(sink, view.overlayOffset, view.overlay);
    if (view.damage) {
        const std::string what(view.damage->what);
        const bool invalid = what == "category type" || what == "footer";
        outcome.error = JumpListError{HRESULT_FROM_WIN32(invalid ? ERROR_INVALID_DATA : ERROR_HANDLE_EOF),
                                      what, view.damage->offset};
    }
}
