/*
 * Captures everything DumpCommand prints for a temporary file, then cuts it at the first empty
 * line. Without one, the whole output counts as the raw pass and shellPassRan stays false.
 */
#include "linkfixture.h"

#include "dumpcommand.h"
#include "platform/ole32.h"

namespace dumptest {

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
    // The cut keeps the newline of the raw pass's last line: "A\n\nB" gives "A\n" and "B".
    const auto split = out.find("\n\n");
    if (split != std::string::npos) {
        run.raw = out.substr(0, split + 1);
        run.shell = out.substr(split + 2);
        run.shellPassRan = true;
    }
    return run;
}

}  // namespace dumptest
