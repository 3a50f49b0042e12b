// The COM runtime: OLE initialisation, creating the shell link, GUID text.

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel32.h"
#include "platform/ole32.h"

namespace {

// Each test leaves OLE as it found it, not initialised on this thread, even
// when an assertion ends it early.
class ComRuntime : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Undoes whatever nesting a test left behind. The bound of 16 keeps a count that never
        // reaches zero from hanging the run.
        for (int count = 0; count < 16 && Initialized(); ++count)
            OleUninitialize();
    }
    static HRESULT Create(REFCLSID classId, IUnknown* outer, DWORD context, REFIID riid, void** object)
    {
        return CoCreateInstance(classId, outer, context, riid, object);
    }
    // Reads the state by attempting a creation with no context bits: whatever the answer, anything
    // other than CO_E_NOTINITIALIZED counts as initialised.
    static bool Initialized()
    {
        void* object = nullptr;
        return Create(CLSID_ShellLink, nullptr, 0, IID_IUnknown, &object) != CO_E_NOTINITIALIZED;
    }
};

// Three initialisations bring the count to 3, two releases leave 1, and only the third ends the
// initialised state.
TEST_F(ComRuntime, NestedInitialisationIsCounted)
{
    EXPECT_FALSE(Initialized());
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    // S_FALSE is still a success and needs its own OleUninitialize, like the first call that gave
    // S_OK.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    OleUninitialize();
    OleUninitialize();
    EXPECT_TRUE(Initialized());
    OleUninitialize();
    EXPECT_FALSE(Initialized());
    OleUninitialize();  // one too many does no harm
    // S_OK instead of S_FALSE shows that the count was back at zero, and the surplus call did not
    // upset the next initialisation.
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    OleUninitialize();
}

TEST_F(ComRuntime, CreationBeforeInitialisationFails)
{
    // Any non-null value would do; it lets the test see that the failing call itself clears the
    // result.
    IUnknown* marker = reinterpret_cast<IUnknown*>(this);
    void* object = marker;
    EXPECT_EQ(Create(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
}

TEST_F(ComRuntime, RefusesWhatItCannotCreate)
{
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    IUnknown* outer = reinterpret_cast<IUnknown*>(this);  // never called
    struct Refusal {
        const char* label;
        CLSID classId;
        IUnknown* outer;
        DWORD context;
        HRESULT expected;
    };
    // One thing is wrong in each row while the rest is acceptable, so the expected code can be
    // traced to a single cause.
    const Refusal refusals[] = {
        {"an outer object", CLSID_ShellLink, outer, CLSCTX_INPROC_SERVER, CLASS_E_NOAGGREGATION},
        {"no in-process context", CLSID_ShellLink, nullptr, 0x4 /* local server */, REGDB_E_CLASSNOTREG},
        {"another class", CLSID_MyComputer, nullptr, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {"the null class", GUID_NULL, nullptr, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
    };
    for (const Refusal& refusal : refusals) {
        // Set to non-null again for each row, otherwise a null left by the row before would pass
        // the check.
        void* object = outer;
        EXPECT_EQ(Create(refusal.classId, refusal.outer, refusal.context, IID_IUnknown, &object), refusal.expected)
            << refusal.label;
        EXPECT_EQ(object, nullptr) << refusal.label;
    }
    // Without a place for the result there is nothing to clear, so the code alone is checked.
    EXPECT_EQ(Create(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
    OleUninitialize();
}

TEST_F(ComRuntime, CreatesTheShellLink)
{
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    for (const IID& riid : {IID_IUnknown, IID_IShellLinkW, IID_IPersistFile, IID_IPersistStream}) {
        void* object = nullptr;
        // The extra local-server bit does no harm while the in-process bit is present; on its own
        // it was refused in the test above.
        ASSERT_EQ(Create(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | 0x4, riid, &object), S_OK);
        ASSERT_NE(object, nullptr);
        // COM interfaces begin with the methods of IUnknown, so the pointer can be released this
        // way whichever interface was asked for.
        static_cast<IUnknown*>(object)->Release();
    }
    // The class is known but the interface is not, which gives E_NOINTERFACE and again a cleared
    // result.
    void* object = this;
    EXPECT_EQ(Create(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IStream, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    OleUninitialize();
}

// The runtime reaches the shell link the way it reaches any in-process class:
// the module's exported class object.
TEST(ClassObject, TheShellServesTheShellLinkClass)
{
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
    HMODULE shell = LoadLibraryA("SHELL32");
    ASSERT_NE(shell, nullptr);
    // GetProcAddress returns a pointer without the real signature, so the alias above must match
    // the exported function.
    auto getClassObject = reinterpret_cast<GetClassObject>(GetProcAddress(shell, "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);

    // Its own address serves as a handy non-null value that the failing call must replace with
    // null.
    void* object = &object;
    // Asked directly, the module answers CLASS_E_CLASSNOTAVAILABLE, whereas CoCreateInstance
    // answers REGDB_E_CLASSNOTREG for the same class.
    EXPECT_EQ(getClassObject(CLSID_MyComputer, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    object = &object;
    EXPECT_EQ(getClassObject(CLSID_ShellLink, IID_IStream, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(getClassObject(CLSID_ShellLink, IID_IClassFactory, nullptr), E_POINTER);

    IClassFactory* factory = nullptr;
    // This works without OleInitialize, which the test never calls: the initialisation check
    // belongs to CoCreateInstance and not to the module's factory.
    ASSERT_EQ(getClassObject(CLSID_ShellLink, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ASSERT_NE(factory, nullptr);
    IUnknown* outer = reinterpret_cast<IUnknown*>(&object);  // never called
    object = &object;
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    // The same factory still creates an object after refusing the outer one. Object and factory
    // are separate references and are released separately.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IShellLinkW, &object), S_OK);
    ASSERT_NE(object, nullptr);
    static_cast<IUnknown*>(object)->Release();
    factory->Release();
}

TEST(GuidText, IsBracedUpperCaseHex)
{
    struct Case {
        GUID guid;
        std::u16string text;
    };
    const Case cases[] = {
        {CLSID_ShellLink, u"{00021401-0000-0000-C000-000000000046}"},
        {CLSID_MyComputer, u"{20D04FE0-3AEA-1069-A2D8-08002B30309D}"},
        {IID_IShellLinkDataList, u"{45E2B4AE-B1C3-11D0-B92F-00A0C90312E1}"},
        {GUID_NULL, u"{00000000-0000-0000-0000-000000000000}"},
        {{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
    };
    for (const Case& c : cases) {
        WCHAR buffer[39];
        // 32 hex digits, four hyphens and two braces make 38 characters, and the terminator makes
        // 39. The returned count includes it, unlike that of vswprintf_s.
        EXPECT_EQ(StringFromGUID2(c.guid, buffer, 39), 39);
        EXPECT_EQ(std::u16string(buffer), c.text);
    }
}

TEST(GuidText, ASmallBufferIsLeftAlone)
{
    WCHAR buffer[40];
    // The filler makes a stray write visible anywhere in the 40 units.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // 38 units would hold the text but not its terminator, so the function returns 0 and writes
    // nothing, not even an empty string.
    EXPECT_EQ(StringFromGUID2(CLSID_ShellLink, buffer, 38), 0);
    EXPECT_EQ(StringFromGUID2(CLSID_ShellLink, buffer, 0), 0);
    EXPECT_EQ(std::u16string(buffer, 40), std::u16string(40, u'#'));
    EXPECT_EQ(StringFromGUID2(CLSID_ShellLink, buffer, 40), 39);
    // Index 39 lies just past the terminator; the filler there shows that spare room is not
    // cleared.
    EXPECT_EQ(buffer[39], u'#');
}

}  // namespace
