// A Windows Installer descriptor, as a DARWIN block holds it: the product's
// code packed in 20 characters, the feature's name, then '>' and the
// component's code packed the same way ('<' or the end when there is none).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/guids.h"

namespace linkformat {

struct DarwinDescriptor {
    GUID productCode{};
    std::u16string featureName;
    std::optional<GUID> componentCode;
};

// Nothing when the text is not of that shape.
[[nodiscard]] std::optional<DarwinDescriptor> ReadDarwinDescriptor(std::u16string_view text);

}  // namespace linkformat
