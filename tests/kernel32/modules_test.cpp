// LoadLibraryA and GetProcAddress over the export tables.

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel32.h"
#include "platform/results.h"
#include "platform/shell32.h"

namespace {

// GoogleTest runs each TEST_P of a fixture on all the values of that fixture, so names that load
// and names that must not need one fixture each.
class ModuleName : public ::testing::TestWithParam<std::string> {};
class NotAModuleName : public ::testing::TestWithParam<std::string> {};

TEST_P(ModuleName, LoadsTheShell)
{
    HMODULE module = LoadLibraryA(GetParam().c_str());
    ASSERT_NE(module, nullptr);
    // Every accepted spelling must give the very same handle, not just one that works.
    EXPECT_EQ(module, LoadLibraryA("SHELL32"));
    EXPECT_TRUE(FreeLibrary(module));
}

TEST_P(NotAModuleName, IsNotFound)
{
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(GetParam().c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

INSTANTIATE_TEST_SUITE_P(Names, ModuleName,
                         ::testing::Values("SHELL32", "shell32", "Shell32", "SHELL32.DLL", "shell32.dll",
                                           "Shell32.Dll"));
// Near misses on both sides of the accepted names: cut short, too long, a bare dot, half an
// extension, a leading space. Only the whole name, alone or with the whole .DLL, may match.
INSTANTIATE_TEST_SUITE_P(Names, NotAModuleName,
                         ::testing::Values("", "SHELL", "SHELL3", "SHELL32X", "SHELL32.", "SHELL32.DL",
                                           "SHELL32.DLLX", "SHELL32.EXE", " SHELL32", "USER32", "ole32"));

TEST(Exports, TheListReaderHasTwoOrdinals)
{
    HMODULE shell = LoadLibraryA("SHELL32");
    ASSERT_NE(shell, nullptr);
    // MAKEINTRESOURCEA puts the number in the place of the name pointer; a value that fits in 16
    // bits is read as an ordinal and never followed as an address.
    FARPROC first = GetProcAddress(shell, MAKEINTRESOURCEA(26));
    FARPROC second = GetProcAddress(shell, MAKEINTRESOURCEA(846));
    EXPECT_EQ(first, reinterpret_cast<FARPROC>(&ILLoadFromStream));
    EXPECT_EQ(second, first);
}

TEST(Exports, NamesMatchExactly)
{
    HMODULE shell = LoadLibraryA("shell32.dll");
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(GetProcAddress(shell, "SHParseDisplayName"), reinterpret_cast<FARPROC>(&SHParseDisplayName));
    // The empty string is a real pointer, so it is looked up as a name and must not match as a
    // prefix of one.
    for (const char* name : {"shparsedisplayname", "SHParseDisplayNameW", "SHParseDisplay", ""}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(shell, name), nullptr) << name;
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << name;
    }
    // 27 and 845 lie right beside the valid ordinals 26 and 846, and 0 turns into a null name
    // pointer.
    for (WORD ordinal : {0, 1, 27, 845, 9999}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(shell, MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << ordinal;
    }
}

TEST(Exports, AHandleThatIsNoModuleFails)
{
    // The address of a local variable is not null, yet no load gave it out, so a check for null
    // alone would let it through.
    int notAModule = 0;
    auto handle = reinterpret_cast<HMODULE>(&notAModule);
    EXPECT_EQ(GetProcAddress(handle, "SHParseDisplayName"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Ordinal 26 exists in the shell, so it is the null handle that makes this fail.
    EXPECT_EQ(GetProcAddress(nullptr, MAKEINTRESOURCEA(26)), nullptr);
    EXPECT_FALSE(FreeLibrary(handle));
}

}  // namespace
