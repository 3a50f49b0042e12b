// Format and Chkdsk called through the loaded library, as the file-system
// utilities call them: their answers, the exit status and the debugger line.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "loadedmervane.h"
#include "writecapture.h"

namespace {

// Compared as a whole write, so spacing, path, line number and newline all count. The 45 is tied
// to the source by the last test in this file.
const std::string ChkdskWarning =
    "WARNING:  CdfsChkdsk at sdk/lib/fslib/cdfslib/cdfslib.cpp:45 is UNIMPLEMENTED!\n";

// Shared by the whole process, so the fixture resets it before each test. Atomic, so that a call
// from another thread would be counted correctly.
std::atomic<int> callbackCalls{0};

BOOLEAN CountingCallback(CALLBACKCOMMAND, ULONG, PVOID)
{
    // Counts and reports success; the tests expect the count to stay at 0.
    ++callbackCalls;
    return TRUE;
}

// Pointers the routines must not follow: reading through any of them crashes.
PUNICODE_STRING const PoisonedString = reinterpret_cast<PUNICODE_STRING>(0x10);
PVOID const PoisonedPointer = reinterpret_cast<PVOID>(0x18);

WCHAR driveText[] = u"E:\\";
// The lengths are in bytes, not characters: three UTF-16 units make 6, and the terminator brings
// the capacity to 8.
UNICODE_STRING DriveRoot{6, 8, driveText};
WCHAR labelText[] = u"DISC";
// Four units make a length of 8, and 10 with the terminator.
UNICODE_STRING Label{8, 10, labelText};

struct FormatCall {
    const char* name;
    PUNICODE_STRING driveRoot;
    PFMIFSCALLBACK callback;
    BOOLEAN quickFormat;
    BOOLEAN backwardCompatible;
    MEDIA_TYPE mediaType;
    PUNICODE_STRING label;
    ULONG clusterSize;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const FormatCall& value, std::ostream* out) { *out << value.name; }

// The rows go from no arguments to unusable ones. 0xFF is a BOOLEAN that is neither TRUE nor
// FALSE, so code comparing against TRUE would treat it differently.
const FormatCall FormatCalls[] = {
    {"NothingGiven", nullptr, nullptr, FALSE, FALSE, Unknown, nullptr, 0},
    {"QuickFixedDisk", &DriveRoot, CountingCallback, TRUE, FALSE, FixedMedia, &Label, 2048},
    {"FullRemovable", &DriveRoot, CountingCallback, FALSE, TRUE, RemovableMedia, &Label, 0xFFFFFFFF},
    {"PoisonedPointers", PoisonedString, CountingCallback, 0xFF, 0xFF, static_cast<MEDIA_TYPE>(15), PoisonedString,
     1},
};

// One call of an export with the loaded library and a fresh callback count.
template <typename Call>
class EntryPointCall : public ::testing::TestWithParam<Call> {
protected:
    // GoogleTest builds the fixture before SetUp, so the library is already loaded when the count
    // is cleared.
    void SetUp() override { callbackCalls = 0; }
    // A new fixture object is made for each test, so each case gets its own LoadedMervane.
    LoadedMervane library;
};

using FormatAnswer = EntryPointCall<FormatCall>;

TEST_P(FormatAnswer, IsFalseAndPrintsNothing)
{
    const FormatEntry format = library.Format();
    // Fatal, because the call below would go through a null pointer if the export were not found.
    ASSERT_NE(format, nullptr);
    const FormatCall& call = GetParam();

    // Starts as the opposite of the expected answer, so a result that was not stored fails the
    // test.
    BOOLEAN answer = TRUE;
    // Just the call runs inside the capture; loading the library and looking up the export happen
    // before it.
    const StandardWrites writes = CaptureStandardWrites([&] {
        answer = format(call.driveRoot, call.callback, call.quickFormat, call.backwardCompatible, call.mediaType,
                        call.label, call.clusterSize);
    });

    EXPECT_EQ(answer, FALSE);
    // The message is evaluated only on failure, when the list has an element, so front() is not
    // called on an empty one.
    EXPECT_TRUE(writes.out.empty()) << "wrote to standard output: " << writes.out.front();
    EXPECT_TRUE(writes.err.empty()) << "wrote to standard error: " << writes.err.front();
    EXPECT_EQ(callbackCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Arguments, FormatAnswer, ::testing::ValuesIn(FormatCalls),
                         testsupport::CaseName());

// One flag value fills four parameters and one reserved value fills four more, so a row does not
// tell apart parameters of the same group.
struct ChkdskCall {
    const char* name;
    PUNICODE_STRING driveRoot;
    PFMIFSCALLBACK callback;
    BOOLEAN flags;  // fix errors, verbose, check only if dirty and scan drive alike
    PVOID reserved;
    ULONG previousStatus;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ChkdskCall& value, std::ostream* out) { *out << value.name; }

// The previous statuses include 0, for which the stored result looks the same as an untouched one;
// the nonzero rows show that the store takes place.
const ChkdskCall ChkdskCalls[] = {
    {"NothingGiven", nullptr, nullptr, FALSE, nullptr, 0xDEADBEEF},
    {"EveryFlag", &DriveRoot, CountingCallback, TRUE, nullptr, 0xFFFFFFFF},
    {"StatusAlreadyZero", &DriveRoot, CountingCallback, FALSE, nullptr, 0},
    {"PoisonedPointers", PoisonedString, CountingCallback, 0xFF, PoisonedPointer, 1},
};

using ChkdskAnswer = EntryPointCall<ChkdskCall>;

TEST_P(ChkdskAnswer, IsTrueStoresZeroAndWarnsOnce)
{
    const ChkdskEntry chkdsk = library.Chkdsk();
    ASSERT_NE(chkdsk, nullptr);
    const ChkdskCall& call = GetParam();
    // The status is 32 bits: the words around it must keep their values.
    constexpr ULONG Guard = 0xA5A5A5A5;
    // The routine gets the address of the middle element. A store wider than 32 bits would spill
    // into a neighbour and change its guard.
    ULONG status[3] = {Guard, call.previousStatus, Guard};

    BOOLEAN answer = FALSE;
    const StandardWrites writes = CaptureStandardWrites([&] {
        answer = chkdsk(call.driveRoot, call.callback, call.flags, call.flags, call.flags, call.flags, call.reserved,
                        call.reserved, call.reserved, call.reserved, &status[1]);
    });

    EXPECT_EQ(answer, TRUE);
    EXPECT_EQ(status[1], 0u);
    EXPECT_EQ(status[0], Guard);
    EXPECT_EQ(status[2], Guard);
    // A list of one string checks both the text and that it came out in a single write.
    EXPECT_EQ(writes.err, std::vector<std::string>{ChkdskWarning});
    EXPECT_TRUE(writes.out.empty()) << "wrote to standard output: " << writes.out.front();
    EXPECT_EQ(callbackCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ChkdskAnswer, ::testing::ValuesIn(ChkdskCalls),
                         testsupport::CaseName());

// Returns what the call left in the status. Each call has its own local, so threads can use this
// helper together without sharing storage.
ULONG CallChkdsk(ChkdskEntry chkdsk, ULONG previous)
{
    ULONG status = previous;
    chkdsk(&DriveRoot, nullptr, FALSE, FALSE, FALSE, FALSE, nullptr, nullptr, nullptr, nullptr, &status);
    return status;
}

TEST(Chkdsk, WarnsOnceForEachCall)
{
    LoadedMervane library;
    const ChkdskEntry chkdsk = library.Chkdsk();
    ASSERT_NE(chkdsk, nullptr);

    // Descriptor 2 is standard error. One capture spans the three calls, so the writes add up in
    // it.
    WriteCapture err(2);
    std::vector<ULONG> statuses;
    for (ULONG previous : {0xDEADBEEFu, 7u, 0u})
        statuses.push_back(CallChkdsk(chkdsk, previous));
    const std::vector<std::string> writes = err.Finish();

    EXPECT_EQ(statuses, (std::vector<ULONG>{0, 0, 0}));
    // Three equal entries rule out a warning that is printed just the first time.
    EXPECT_EQ(writes, std::vector<std::string>(3, ChkdskWarning));
}

// Four threads of 25 calls each must give 100 separate writes. The lines are identical, so the
// order in which the threads run does not affect the comparison.
TEST(Chkdsk, LinesOfConcurrentCallersStayWhole)
{
    LoadedMervane library;
    const ChkdskEntry chkdsk = library.Chkdsk();
    ASSERT_NE(chkdsk, nullptr);
    constexpr int Threads = 4;
    constexpr int CallsEach = 25;
    // Worker threads count failures here and the main thread checks the total after the joins.
    std::atomic<int> nonzero{0};

    // Capture starts before the first thread does, and Finish comes after the last join, so no
    // warning falls outside it.
    WriteCapture err(2);
    std::vector<std::thread> callers;
    for (int thread = 0; thread < Threads; ++thread)
        callers.emplace_back([&] {
            // A thread repeats its calls to make overlap with the others likely; a line written in
            // pieces would then show up as extra or mixed entries.
            for (int call = 0; call < CallsEach; ++call)
                if (CallChkdsk(chkdsk, 0xDEADBEEF) != 0)
                    ++nonzero;
        });
    for (std::thread& caller : callers)
        caller.join();
    const std::vector<std::string> writes = err.Finish();

    EXPECT_EQ(nonzero, 0);
    EXPECT_EQ(writes, std::vector<std::string>(Threads * CallsEach, ChkdskWarning));
}

// A caller that passes no status storage gets the answer, not a crash.
TEST(Chkdsk, WithoutStatusStorageStillAnswers)
{
    LoadedMervane library;
    const ChkdskEntry chkdsk = library.Chkdsk();
    ASSERT_NE(chkdsk, nullptr);

    WriteCapture err(2);
    // The last argument is the status pointer, null here; the warning and the answer must still
    // come.
    const BOOLEAN answer =
        chkdsk(&DriveRoot, nullptr, FALSE, FALSE, FALSE, FALSE, nullptr, nullptr, nullptr, nullptr, nullptr);
    const std::vector<std::string> writes = err.Finish();

    EXPECT_EQ(answer, TRUE);
    EXPECT_EQ(writes, std::vector<std::string>{ChkdskWarning});
}

// The warning names a line of a file in the tree; that line must be the call
// that prints it, so that an edit which moves the call is caught.
TEST(Chkdsk, WarningNamesTheLineOfTheCall)
{
    // The path starts at the source root given by the build, so the test needs the source tree at
    // run time and not just the built library.
    const std::filesystem::path source = std::filesystem::path(TRELLICK_SOURCE_ROOT) / "sdk/lib/fslib/cdfslib/cdfslib.cpp";
    std::ifstream in(source);
    ASSERT_TRUE(in) << "cannot read " << source;
    std::string line;
    // The empty body is intended: the condition does the reading, and the loop leaves the 45th
    // line in the variable.
    for (int number = 1; number <= 45 && std::getline(in, line); ++number) {
    }
    // The backslashes are doubled because this searches source text, where the newline is still
    // written as a backslash and an n.
    EXPECT_NE(line.find("DbgPrint(\"WARNING:  %s at %s:%d is UNIMPLEMENTED!\\n\", \"CdfsChkdsk\","),
              std::string::npos)
        << "line 45 of " << source << " is: " << line;
    // __LINE__ has to stand on this same line, as its value is the number printed in the warning.
    // Moving the call means changing 45 here, in the loop and in the expected text.
    EXPECT_NE(line.find("__LINE__"), std::string::npos) << "line 45 of " << source << " is: " << line;
}

}  // namespace
