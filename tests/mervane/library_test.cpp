// mervane.so as its callers and the dynamic loader see it: what it exports,
// what it imports, and that it loads and unloads every time.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "elfsymbols.h"
#include "loadedmervane.h"
#include "testsupport.h"

namespace {

// Whether this build, and so the library, is instrumented by the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// The sanitizer build instruments the library, which then calls its runtime.
bool IsSanitizerRuntime(const std::string& name)
{
    for (const char* prefix : {"__asan", "__ubsan", "__sanitizer", "__lsan", "libasan.so", "libubsan.so"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

DynamicSymbols BuiltLibrarySymbols()
{
    const auto symbols = ReadDynamicSymbols(testsupport::MervaneLibrary());
    if (!symbols) {
        ADD_FAILURE() << testsupport::MervaneLibrary() << " has no readable dynamic symbol table";
        return {};
    }
    return *symbols;
}

TEST(MervaneLibrary, ExportsExactlyChkdskAndFormat)
{
    EXPECT_EQ(BuiltLibrarySymbols().exports, (std::set<std::string>{"Chkdsk", "Format"}));
}

TEST(MervaneLibrary, ImportsOnlyTheCLibraryCallsOfTheDebuggerPrint)
{
    // DbgPrint formats, writes and keeps errno; the weak start-up hooks of the
    // C run-time's own objects come with every shared library.
    const std::set<std::string> allowed{
        "write", "vsnprintf", "__vsnprintf_chk", "__errno_location", "__stack_chk_fail",
        "__cxa_finalize", "__gmon_start__", "_ITM_deregisterTMCloneTable", "_ITM_registerTMCloneTable"};
    const DynamicSymbols symbols = BuiltLibrarySymbols();
    for (const std::string& name : symbols.imports)
        EXPECT_TRUE(allowed.count(name) != 0 || (Sanitized && IsSanitizerRuntime(name)))
            << "unexpected import " << name;
    EXPECT_TRUE(symbols.imports.count("write") != 0) << "DbgPrint writes with write(2)";
    for (const std::string& name : symbols.needed)
        EXPECT_TRUE(name == "libc.so.6" || (Sanitized && IsSanitizerRuntime(name)))
            << "unexpected needed library " << name;
}

TEST(MervaneLibrary, DynamicLookupFindsTheExportsAndNothingBehindThem)
{
    LoadedMervane library;
    ASSERT_NE(library.Handle(), nullptr);
    EXPECT_NE(library.Symbol("Chkdsk"), nullptr);
    EXPECT_NE(library.Symbol("Format"), nullptr);
    for (const char* hidden : {"CdfsChkdsk", "CdfsFormat", "DllMain", "DbgPrint"})
        EXPECT_EQ(library.Symbol(hidden), nullptr) << hidden << " is visible";
}

TEST(MervaneLibrary, LoadsAndUnloadsEveryTime)
{
    const std::string path = testsupport::MervaneLibrary();
    for (int round = 0; round < 25; ++round) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << "round " << round << ": " << dlerror();
        ASSERT_NE(dlsym(handle, "Chkdsk"), nullptr) << "round " << round;
        ASSERT_EQ(dlclose(handle), 0) << "round " << round << ": " << dlerror();
        // Nothing pins the library: it is really gone, so the next round
        // attaches afresh.
        void* stillLoaded = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_EQ(stillLoaded, nullptr) << "round " << round << ": the library stayed loaded";
        if (stillLoaded != nullptr)
            dlclose(stillLoaded);
    }
}

}  // namespace
