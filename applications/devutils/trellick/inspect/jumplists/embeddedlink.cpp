#include "embeddedlink.h"

#include "inspectrecord.h"
#include "jumplistfindings.h"

void WriteEmbeddedLink(FieldSink& sink, const linkformat::BoundedBytes* bytes, const std::string& where,
                       std::vector<Finding>& findings)
{
    sink.Key("link");
    if (!bytes) {
        sink.Null();
        return;
    }
    LinkBytes link{std::vector<BYTE>(bytes->data(), bytes->data() + bytes->size()), bytes->size(), S_OK, {}};
    (void)WriteLinkRecord(sink, link);
    AddEmbeddedFindings(findings, link.findings, where);
}
