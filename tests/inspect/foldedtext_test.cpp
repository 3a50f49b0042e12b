// Text compared without regard to case, past ASCII and past a null unit.

#include "foldedtext.h"
#include "testsupport.h"

namespace {

using namespace std::string_view_literals;

TEST(InspectFoldedText, ComparesEveryUnitUnderThePlatformsFolding)
{
    EXPECT_TRUE(SameTextIgnoringCase(u"Notepad.EXE", u"nOTEPAD.exe"));
    // The pairs lie 0x79, 1 and 0x20 apart, so no single ASCII-style offset matches all three.
    EXPECT_TRUE(SameTextIgnoringCase(u"\u0178\u0141\u03A3", u"\u00FF\u0142\u03C3"));
    EXPECT_FALSE(SameTextIgnoringCase(u"a.exe", u"a.ex"));
    // The sv suffix keeps the units after the null; a bare literal would convert to just "a".
    EXPECT_TRUE(SameTextIgnoringCase(u"a\0B"sv, u"A\0b"sv));
    EXPECT_FALSE(SameTextIgnoringCase(u"a\0b"sv, u"a\0c"sv));
    EXPECT_FALSE(SameTextIgnoringCase(u"a\0"sv, u"a "sv));
    EXPECT_TRUE(StartsWithIgnoringCase(u"\\\\?\\unc\\x", u"\\\\?\\UNC\\"));
    // The text agrees with the prefix for all its three units, then runs out.
    EXPECT_FALSE(StartsWithIgnoringCase(u"\\\\?", u"\\\\?\\UNC\\"));
    EXPECT_TRUE(HoldsIgnoringCase(u"\\\\x@ssl\\a", u"@SSL"));
    EXPECT_FALSE(HoldsIgnoringCase(u"\\\\x@SS", u"@SSL"));
}

}  // namespace
