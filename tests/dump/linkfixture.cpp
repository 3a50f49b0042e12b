#include "linkfixture.h"

#include <stdexcept>

#include "dumpcommand.h"
#include "platform/ole32.h"

namespace dumptest {

Bytes GuidBytes(const std::string& text)
{
    std::string hex;
    for (char c : text)
        if (c != '-')
            hex += c;
    if (hex.size() != 32)
        throw std::invalid_argument("a GUID has 32 hexadecimal digits");
    Bytes raw;
    for (std::size_t i = 0; i < 32; i += 2)
        raw.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    // The first three groups are stored little-endian.
    return Bytes{raw[3], raw[2], raw[1], raw[0], raw[5], raw[4], raw[7], raw[6]} + Bytes(raw.begin() + 8, raw.end());
}

DumpRun DumpBytes(const Bytes& file)
{
    testsupport::TempDir dir;
    const auto path = dir / "fixture.lnk";
    testsupport::WriteBytes(path, file);
    const std::u16string widePath = testsupport::U16(path.string());
    HRESULT result = 0;
    const std::string out = testsupport::CaptureStdout([&] {
        HRESULT initialized = OleInitialize(nullptr);
        result = DumpCommand(widePath.c_str());
        if (SUCCEEDED(initialized))
            OleUninitialize();
    });
    DumpRun run{result, out, {}, false};  // no empty line: the raw pass alone
    const auto split = out.find("\n\n");
    if (split != std::string::npos) {
        run.raw = out.substr(0, split + 1);
        run.shell = out.substr(split + 2);
        run.shellPassRan = true;
    }
    return run;
}

}  // namespace dumptest
