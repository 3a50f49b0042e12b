// The shell link object: identity, loading and refusing files, the setters and
// getters through a saved file, the Unicode switch, data blocks and flags, the
// target path, the icon extractor, the atomic save, and links that lnkinfo reads.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "linkbuild.h"
#include "linkreader.h"
#include "platform/shell32.h"
#include "shell32/linkbytesload.h"
#include "shell32/shelllinkclass.h"
#include "shelllinkobject.h"

namespace {

using namespace linkobject;
using linkbuild::operator+;
using linkbuild::AnsiSection;
using linkbuild::AsRecord;
using linkbuild::FilledBlock;
using linkbuild::TerminalBlock;
using linkbuild::U16;
using linkbuild::U32;
using linkbuild::WideSection;
using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::U16At;
using testsupport::U32At;
using testsupport::WriteBytes;
namespace fs = testsupport::fs;

// The low byte holds the presence bits, which a save derives from what the link holds; EXP_SZ lies
// above that byte, so SetFlags can set or clear it directly. The tests build their expected
// headers from these values and compare them with the 32-bit field at offset 20 of a saved file.
constexpr unsigned long IDLIST = 0x1, LINKINFO = 0x2, NAME = 0x4, RELPATH = 0x8, WORKINGDIR = 0x10, ARGS = 0x20,
                        ICONLOCATION = 0x40, UNICODE = 0x80, EXP_SZ = 0x200;

// The header that the link object writes: no attributes, these flags and show command.
Bytes Header(unsigned long flags, unsigned long showCommand = 1)
{
    // A field not set here keeps the default that HeaderFields gives it, so an expected file
    // differs from the builder's usual header only in flags, attributes and show command.
    linkbuild::HeaderFields fields;
    fields.flags = flags;
    fields.attributes = 0;
    fields.showCommand = showCommand;
    return linkbuild::Header(fields);
}

// Builds the data block that carries an environment path in two forms. Both texts must be shorter
// than their arrays: nothing checks the length, and the copies leave out the terminator.
EXP_SZ_LINK EnvironmentBlock(const std::string& ansi, const std::u16string& wide)
{
    // The zeroed block supplies the terminators, since the copies below bring only the characters
    // themselves. It also keeps the unused tail of both arrays fixed.
    EXP_SZ_LINK block{};
    block.cbSize = sizeof block;
    block.dwSignature = EXP_SZ_LINK_SIG;
    std::memcpy(block.szTarget, ansi.c_str(), ansi.size());
    std::memcpy(block.swzTarget, wide.c_str(), wide.size() * sizeof(WCHAR));
    return block;
}

// Writes the bytes to input.lnk and loads them into a new object. The link comes back even when
// the result is not the expected one, because the check is an EXPECT; a second call on the same
// folder overwrites the first input.
Ref<IShellLinkW> LoadBytes(const TempDir& dir, const Bytes& file, HRESULT expected = S_OK)
{
    WriteBytes(dir / "input.lnk", file);
    Ref<IShellLinkW> link = NewLink();
    EXPECT_EQ(LoadFile(link.get(), dir / "input.lnk"), expected);
    return link;
}

// Saves under a name of its own, so the bytes read back are those the object wrote and not the
// input file that LoadBytes left beside them.
Bytes SavedBytes(const TempDir& dir, IShellLinkW* link)
{
    EXPECT_EQ(SaveFile(link, dir / "saved.lnk"), S_OK);
    return ReadBytes(dir / "saved.lnk");
}

// The returned reference may be a temporary that ends with the statement: every facet belongs to
// one object, so a flag or block set through one query is seen through the next.
Ref<IShellLinkDataList> DataList(IShellLinkW* link) { return Query<IShellLinkDataList>(link, IID_IShellLinkDataList); }

std::u16string Path(IShellLinkW* link, DWORD flags, HRESULT expected = S_OK)
{
    // The buffer starts uninitialised, so the returned string depends on GetPath ending its text
    // with a null, also when it reports S_FALSE.
    WCHAR buffer[520];
    EXPECT_EQ(link->GetPath(buffer, 520, nullptr, flags), expected);
    return buffer;
}

using TextGetter = HRESULT (IShellLinkW::*)(LPWSTR, int);
// Takes the getter as a member pointer, so one helper serves each text getter of this shape. It
// expects S_OK for an unset string too, which reads as empty and is no failure.
std::u16string Text(IShellLinkW* link, TextGetter getter)
{
    WCHAR buffer[520];
    EXPECT_EQ((link->*getter)(buffer, 520), S_OK);
    return buffer;
}

// ---------------------------------------------------------------- identity

TEST(ShellLinkObject, OneObjectBehindEveryInterface)
{
    Ref<IShellLinkW> link = NewLink();
    ASSERT_TRUE(link);
    // COM defines identity by the pointer that a query for IUnknown returns. Each facet below may
    // have an address of its own, but must lead back to this one.
    Ref<IUnknown> identity = Query<IUnknown>(link.get(), IID_IUnknown);
    for (const IID* riid : {&IID_IShellLinkW, &IID_IPersist, &IID_IPersistStream, &IID_IPersistFile,
                            &IID_IShellLinkDataList, &IID_IExtractIconW}) {
        Ref<IUnknown> facet = Query<IUnknown>(link.get(), *riid);
        ASSERT_TRUE(facet);
        EXPECT_EQ(Query<IUnknown>(facet.get(), IID_IUnknown).get(), identity.get());
    }
    // The pointer starts out non-null, so the null seen after the failed query must have been
    // written by QueryInterface. The same trick serves the creation function below.
    void* none = &none;
    EXPECT_EQ(link->QueryInterface(IID_IStream, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // The facets of the loop have been released by now, each at the end of its round. A leaked
    // reference from any of the queries would make this count larger than 3.
    EXPECT_EQ(link->AddRef(), 3u);  // the link, the identity, this one
    EXPECT_EQ(link->Release(), 2u);

    CLSID classId{};
    EXPECT_EQ(Query<IPersistStream>(link.get(), IID_IPersistStream)->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, CLSID_ShellLink);

    void* created = &created;
    EXPECT_EQ(ShellLinkCreateInstance(IID_IStream, &created), E_NOINTERFACE);
    EXPECT_EQ(created, nullptr);
}

TEST(ShellLinkObject, NewLinkSavesAHeaderAndATerminalBlock)
{
    // An object nobody has set anything on still has to give a valid file: 76 bytes of header with
    // no flags, the show command 1, and the terminal block.
    TempDir dir;
    Ref<IShellLinkW> link = NewLink();
    EXPECT_TRUE(SavedBytes(dir, link.get()) == Header(0) + TerminalBlock());
    int show = 0;
    EXPECT_EQ(link->GetShowCmd(&show), S_OK);
    EXPECT_EQ(show, 1);
    // Seeded with its own address so that the null below proves GetIDList cleared it. A link
    // without a target answers S_FALSE, which still passes SUCCEEDED, so a caller has to look at
    // the pointer or the exact code.
    PIDLIST_ABSOLUTE list = reinterpret_cast<PIDLIST_ABSOLUTE>(&list);
    EXPECT_EQ(link->GetIDList(&list), S_FALSE);
    EXPECT_EQ(list, nullptr);
}

// ---------------------------------------------------------------- loading

struct Refusal {
    std::string name;
    Bytes file;
    HRESULT expected;
};
// GoogleTest finds this overload through the type's namespace and prints the case name; without it
// a failure would show the raw bytes of the structure.
void PrintTo(const Refusal& param, std::ostream* out) { *out << param.name; }

class RefusedFile : public testing::TestWithParam<Refusal> {};

// Sets a description first, then offers the damaged file. Both the getter and a full save must
// still show the old state, so a load has to finish its checking before it changes anything in the
// object.
TEST_P(RefusedFile, IsRefusedAndLeavesTheObjectAsItWas)
{
    TempDir dir;
    Ref<IShellLinkW> link = NewLink();
    ASSERT_EQ(link->SetDescription(u"kept"), S_OK);
    WriteBytes(dir / "input.lnk", GetParam().file);
    EXPECT_EQ(LoadFile(link.get(), dir / "input.lnk"), GetParam().expected);
    EXPECT_EQ(Text(link.get(), &IShellLinkW::GetDescription), u"kept");
    EXPECT_TRUE(SavedBytes(dir, link.get()) == Header(NAME | UNICODE) + WideSection(u"kept") + TerminalBlock());
}

// Copies size bytes starting at offset. The range must lie inside the bytes, as the iterators are
// not checked.
Bytes Part(const Bytes& bytes, std::size_t offset, std::size_t size)
{
    return Bytes(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + size));
}

// Makes a file that is right in everything but its class identifier. The identifier fills bytes 4
// to 19 of the header, so changing byte 19 alters only its last byte and leaves the header size
// good.
Bytes OtherClass()
{
    Bytes file = Header(0) + TerminalBlock();
    file[19] = 0x47;
    return file;
}

// The result tells the kinds of damage apart. A length that runs past the file gives HandleEof:
// IDListPastEnd claims 10 bytes where 4 follow. A length that contradicts its own structure gives
// InvalidData: in IDListItemPastList an item of 6 bytes sits in a list of 4, and a block of 6
// bytes cannot hold its 8 bytes of size and signature. A wrong header size or class gives
// BadFormat.
INSTANTIATE_TEST_SUITE_P(
    ShellLinkObject, RefusedFile,
    testing::Values(
        Refusal{"Empty", {}, HandleEof},
        Refusal{"ShortHeader", Part(Header(0), 0, 75), HandleEof},
        Refusal{"HeaderSizeNot76", U32(77) + Part(Header(0), 4, 72) + TerminalBlock(), BadFormat},
        Refusal{"OtherClass", OtherClass(), BadFormat},
        Refusal{"IDListPastEnd", Header(IDLIST) + U16(10) + Bytes{4, 0, 1, 2}, HandleEof},
        Refusal{"IDListItemPastList", Header(IDLIST) + U16(4) + Bytes{6, 0, 1, 2} + TerminalBlock(), InvalidData},
        Refusal{"LinkInfoSizeBelowItsField", Header(LINKINFO) + U32(3) + TerminalBlock(), InvalidData},
        Refusal{"LinkInfoPastEnd", Header(LINKINFO) + U32(1000) + Bytes(8, 0), HandleEof},
        Refusal{"StringPastEnd", Header(NAME | UNICODE) + U16(50) + Bytes(10, 'a'), HandleEof},
        Refusal{"HugeStringCount", Header(ARGS) + U16(0xFFFF), HandleEof},
        Refusal{"BlockPastEnd", Header(0) + U32(0x100000) + U32(0xA0000003) + Bytes(4, 0), HandleEof},
        Refusal{"BlockBelowItsHeader", Header(0) + U32(6) + Bytes(2, 0) + TerminalBlock(), InvalidData},
        Refusal{"PartOfATerminalBlock", Header(0) + Bytes(2, 0), HandleEof}),
    testsupport::CaseName());

// A file that departs from the usual layout and must still load. There is no expected result,
// since the file itself is what the save has to give.
struct KeptLayout {
    std::string name;
    Bytes file;
};
void PrintTo(const KeptLayout& param, std::ostream* out) { *out << param.name; }

class UnusualLayout : public testing::TestWithParam<KeptLayout> {};

// The object has to keep what it does not interpret. Input and output are separate files, so
// equality shows that the save wrote every byte again, trailing bytes and odd terminators
// included.
TEST_P(UnusualLayout, LoadsAndSavesBackByteForByte)
{
    TempDir dir;
    Ref<IShellLinkW> link = LoadBytes(dir, GetParam().file);
    EXPECT_TRUE(SavedBytes(dir, link.get()) == GetParam().file);
}

// Each case is something a tidy writer would normalise away. A terminal value of 3 ends the blocks
// because any size below 4 does, and the 3 must come back. In IDListWithBytesAfterItsEnd a zero
// item ends the list, yet the four bytes behind it belong to the counted 6. The damaged property
// store is sound as a block of 36 bytes; only a size of 40 within its 28-byte storage is wrong, so
// walking the blocks does not stumble on it.
INSTANTIATE_TEST_SUITE_P(
    ShellLinkObject, UnusualLayout,
    testing::Values(KeptLayout{"HeaderAlone", Header(0)},
                    KeptLayout{"BlocksWithoutTerminal",
                               Header(0) + FilledBlock(0xA0000005, 16) + FilledBlock(0x12345678, 12)},
                    KeptLayout{"NonzeroTerminalValue", Header(0) + U32(3)},
                    KeptLayout{"BytesAfterTheTerminal", Header(0) + TerminalBlock() + Bytes{'j', 'u', 'n', 'k'}},
                    KeptLayout{"IDListWithoutEndMarker", Header(IDLIST) + U16(4) + Bytes{4, 0, 1, 2} + TerminalBlock()},
                    KeptLayout{"IDListWithBytesAfterItsEnd",
                               Header(IDLIST) + U16(6) + Bytes{0, 0, 9, 9, 9, 9} + TerminalBlock()},
                    KeptLayout{"EmptyStringSections", Header(NAME | ARGS | UNICODE) + U16(0) + U16(0) + TerminalBlock()},
                    KeptLayout{"FlagsBeyondThePresenceBits", Header(0xF7FFFF00) + TerminalBlock()},
                    KeptLayout{"UnicodeFlagWithoutStrings", Header(UNICODE) + TerminalBlock()},
                    KeptLayout{"TwoBlocksOfOneSignature", Header(0) + FilledBlock(0xA0000003, 12) +
                                                              FilledBlock(0xA0000003, 20) + TerminalBlock()},
                    // The larger of the blocks and what follows them keeps the file's own buffer.
                    KeptLayout{"BlocksLargerThanWhatFollows",
                               Header(0) + FilledBlock(0x12345678, 64) + TerminalBlock() + Bytes{'M', 'Z'}},
                    KeptLayout{"MoreAfterTheTerminalThanInTheBlocks",
                               Header(0) + FilledBlock(0x12345678, 12) + TerminalBlock() + Bytes(100, 'x')},
                    // A property store damaged inside is kept as it is.
                    KeptLayout{"PropertyStoreDamagedInside", Header(0) + U32(36) + U32(0xA0000009) + U32(28) +
                                                                 U32(0x53505331) + Bytes(16, 0) + U32(40) +
                                                                 TerminalBlock() + Bytes{'M', 'Z'}}),
    testsupport::CaseName());

// The object loaded from bytes already held and walked holds what a load of
// the same file holds, and saves it back byte for byte; damaged sections give
// their reason and leave the object as it was.
TEST(ShellLinkObject, LoadsFromBytesAndSectionsHeldAsFromTheFile)
{
    TempDir dir;
    // One string, a block unknown to the object, the terminal and two trailing bytes make 76 + 8 +
    // 12 + 4 + 2 = 102 bytes, so each kind of section that the held bytes must yield, save a list
    // and a LinkInfo, is present.
    const Bytes file = Header(ARGS | UNICODE) + U16(3) + Bytes{'-', 0, 'a', 0, 'b', 0} +
                       FilledBlock(0x12345678, 12) + TerminalBlock() + Bytes{'M', 'Z'};
    Ref<IShellLinkW> link = NewLink();
    Ref<ILinkBytesLoad> load = Query<ILinkBytesLoad>(link.get(), IID_ILinkBytesLoad);
    std::vector<BYTE> held(file.begin(), file.end());
    // The sections are walked over the memory of held itself, and bytes and sections then go in
    // together. Sections read from another buffer would not describe the bytes handed over.
    const linkformat::LinkFileSections sections = linkformat::ReadLinkFileSections(linkformat::BoundedBytes(held.data(), held.size()));
    ASSERT_EQ(load->LoadBytes(held, sections), S_OK);
    WCHAR arguments[8] = {};
    EXPECT_EQ(link->GetArguments(arguments, 8), S_OK);
    EXPECT_EQ(std::u16string(arguments), u"-ab");
    EXPECT_TRUE(SavedBytes(dir, link.get()) == file);

    // Eighty bytes end inside the string: its count at offset 76 asks for 3 characters, 6 bytes up
    // to offset 84, and only 2 of them are left.
    std::vector<BYTE> cut(file.begin(), file.begin() + 80);
    const linkformat::LinkFileSections damaged = linkformat::ReadLinkFileSections(linkformat::BoundedBytes(cut.data(), cut.size()));
    // Reading the damaged sections does not fail by itself; the reason travels inside the result
    // and comes out here as the load's HRESULT.
    EXPECT_EQ(load->LoadBytes(cut, damaged), HandleEof);
    // A refused load must not take the vector away from its caller, who may still want the bytes.
    EXPECT_EQ(cut.size(), 80u);
    EXPECT_TRUE(SavedBytes(dir, link.get()) == file);
}

// The stored list is 4 bytes without an end marker, and a save must keep it so. A caller walks a
// list until it meets an item of size zero, so the copy handed out gets two zero bytes more, 6 in
// all.
TEST(ShellLinkObject, ListWithoutEndMarkerIsHandedOutWithOne)
{
    TempDir dir;
    Ref<IShellLinkW> link = LoadBytes(dir, Header(IDLIST) + U16(4) + Bytes{4, 0, 1, 2} + TerminalBlock());
    PIDLIST_ABSOLUTE list = nullptr;
    ASSERT_EQ(link->GetIDList(&list), S_OK);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ILGetSize(list), 6u);
    EXPECT_EQ(std::memcmp(list, "\x04\x00\x01\x02\x00\x00", 6), 0);
    // GetIDList hands over a copy that the caller owns, so each successful call needs its own
    // ILFree.
    ILFree(list);
}

// ---------------------------------------------------------------- setters and getters

// A loaded link remembers its ID list's path; a new target, set by path or
// by list, is what GetPath gives after.
TEST(ShellLinkObject, LoadedPathFollowsANewTarget)
{
    TempDir dir;
    // The file comes from a separate object, so the path read after the load can only come from
    // the file.
    Ref<IShellLinkW> made = NewLink();
    ASSERT_EQ(made->SetPath(u"C:\\Old\\old.exe"), S_OK);
    ASSERT_EQ(SaveFile(made.get(), dir / "a.lnk"), S_OK);
    Ref<IShellLinkW> link = NewLink();
    ASSERT_EQ(LoadFile(link.get(), dir / "a.lnk"), S_OK);
    EXPECT_EQ(Path(link.get(), 0), u"C:\\Old\\old.exe");

    // GetPath has been called once before this, so a path remembered from the loaded list would
    // still be at hand. The setter has to drop it.
    ASSERT_EQ(link->SetPath(u"D:\\New\\new.exe"), S_OK);
    EXPECT_EQ(Path(link.get(), 0), u"D:\\New\\new.exe");

    // Loading again puts the old path back in place, so that the list setter is tested against a
    // remembered path as well and not against the one SetPath has just replaced.
    ASSERT_EQ(LoadFile(link.get(), dir / "a.lnk"), S_OK);
    PIDLIST_ABSOLUTE list = nullptr;
    ASSERT_EQ(SHILCreateFromPath(u"E:\\Other\\other.exe", &list, nullptr), S_OK);
    ASSERT_EQ(link->SetIDList(list), S_OK);
    // The list is freed before the path is asked for, so the link must hold a copy of its own.
    ILFree(list);
    EXPECT_EQ(Path(link.get(), 0), u"E:\\Other\\other.exe");
}

// Every value is read from a second object that has seen only the file. The values differ from the
// defaults, so one that was not saved cannot pass by chance: the show command is 7 where a new
// link has 1, and the icon index is negative, which an unsigned field would lose.
TEST(ShellLinkObject, SettersSurviveASaveAndALoad)
{
    TempDir dir;
    Ref<IShellLinkW> link = NewLink();
    ASSERT_EQ(link->SetPath(u"C:\\Program Files\\Tool\\tool.exe"), S_OK);
    ASSERT_EQ(link->SetDescription(u"A tool \u263A"), S_OK);
    ASSERT_EQ(link->SetArguments(u"--run fast"), S_OK);
    ASSERT_EQ(link->SetWorkingDirectory(u"C:\\Work"), S_OK);
    ASSERT_EQ(link->SetRelativePath(u"..\\Tool\\tool.exe", 0), S_OK);
    ASSERT_EQ(link->SetIconLocation(u"C:\\Icons\\tool.ico", -3), S_OK);
    ASSERT_EQ(link->SetShowCmd(7), S_OK);
    ASSERT_EQ(link->SetHotkey(0x0641), S_OK);
    ASSERT_EQ(SaveFile(link.get(), dir / "a.lnk"), S_OK);

    Ref<IShellLinkW> again = NewLink();
    ASSERT_EQ(LoadFile(again.get(), dir / "a.lnk"), S_OK);
    EXPECT_EQ(Path(again.get(), 0), u"C:\\Program Files\\Tool\\tool.exe");
    // Only the component that does not fit the 8.3 form changes: Program Files becomes PROGRA~1,
    // while Tool and tool.exe are short already. The name is derived from the text, as no such
    // folder exists on the host.
    EXPECT_EQ(Path(again.get(), SLGP_SHORTPATH), u"C:\\PROGRA~1\\Tool\\tool.exe");
    EXPECT_EQ(Text(again.get(), &IShellLinkW::GetDescription), u"A tool \u263A");
    EXPECT_EQ(Text(again.get(), &IShellLinkW::GetArguments), u"--run fast");
    EXPECT_EQ(Text(again.get(), &IShellLinkW::GetWorkingDirectory), u"C:\\Work");
    WCHAR icon[520];
    int index = 0;
    EXPECT_EQ(again->GetIconLocation(icon, 520, &index), S_OK);
    EXPECT_EQ(std::u16string(icon), u"C:\\Icons\\tool.ico");
    EXPECT_EQ(index, -3);
    int show = 0;
    WORD hotkey = 0;
    EXPECT_EQ(again->GetShowCmd(&show), S_OK);
    EXPECT_EQ(again->GetHotkey(&hotkey), S_OK);
    EXPECT_EQ(show, 7);
    EXPECT_EQ(hotkey, 0x0641);
    DWORD flags = 0;
    EXPECT_EQ(DataList(again.get())->GetFlags(&flags), S_OK);
    // SetPath alone accounts for two of these bits, the ID list and the LinkInfo. Each remaining
    // presence bit stands for one string that was set, and UNICODE for the way they are stored.
    EXPECT_EQ(flags, IDLIST | LINKINFO | NAME | RELPATH | WORKINGDIR | ARGS | ICONLOCATION | UNICODE);
    // The strings are stored in file order: description, relative path,
    // working directory, arguments, icon location.
    const Bytes strings = WideSection(u"A tool \u263A") + WideSection(u"..\\Tool\\tool.exe") + WideSection(u"C:\\Work") +
                          WideSection(u"--run fast") + WideSection(u"C:\\Icons\\tool.ico");
    // The strings are found from their end, because the list and the LinkInfo before them have
    // lengths this test does not work out. Stepping back by the expected size must land exactly on
    // the first string.
    const Bytes file = ReadBytes(dir / "a.lnk");
    const std::size_t stringsEnd = testsupport::ReadLinkSections(file).stringsEnd;
    ASSERT_GE(stringsEnd, strings.size());
    EXPECT_TRUE(Bytes(file.begin() + static_cast<long>(stringsEnd - strings.size()),
                      file.begin() + static_cast<long>(stringsEnd)) == strings);
}

TEST(ShellLinkObject, TextGettersCutToTheBufferAndAlwaysTerminate)
{
    // With room for 4 units, the 11 characters are cut to Des plus a terminator at index 3. The
    // fill character at index 4 shows that nothing is written past the given size.
    Ref<IShellLinkW> link = NewLink();
    ASSERT_EQ(link->SetDescription(u"Description"), S_OK);
    WCHAR buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(link->GetDescription(buffer, 4), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"Des");
    EXPECT_EQ(buffer[4], u'#');
    // A size of 0 leaves no room even for the terminator, so the getters refuse it instead of
    // returning text that never ends. A null buffer is refused in the same way.
    EXPECT_EQ(link->GetDescription(buffer, 0), E_INVALIDARG);
    EXPECT_EQ(link->GetPath(buffer, 0, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(link->GetArguments(nullptr, 8), E_INVALIDARG);
    // Unset strings read as empty.
    EXPECT_EQ(link->GetArguments(buffer, 8), S_OK);
    // The buffer still held Des from the cut above, so the zero here was written by the getter.
    EXPECT_EQ(buffer[0], 0);
}

// The stored character count has 16 bits, so 65535 is the longest text a section can express;
// 65536 would wrap to 0. Arguments reach this format limit, unlike the strings limited to 259
// characters.
TEST(ShellLinkObject, SettersRefuseNullAndOverlongTextAndEmptyTextRemovesTheSection)
{
    TempDir dir;
    Ref<IShellLinkW> link = NewLink();
    EXPECT_EQ(link->SetArguments(nullptr), E_INVALIDARG);
    EXPECT_EQ(link->SetPath(nullptr), E_INVALIDARG);
    EXPECT_EQ(link->SetArguments(std::u16string(65536, u'a').c_str()), E_INVALIDARG);
    EXPECT_EQ(link->SetArguments(std::u16string(65535, u'a').c_str()), S_OK);
    EXPECT_EQ(link->SetDescription(u"d"), S_OK);
    EXPECT_EQ(link->SetArguments(u""), S_OK);
    EXPECT_TRUE(SavedBytes(dir, link.get()) == Header(NAME | UNICODE) + WideSection(u"d") + TerminalBlock());
}

// The description and the paths take at most 259 characters, all that Windows
// reads back of them; a longer text is refused and the object keeps what it had.
using SetText = std::function<HRESULT(IShellLinkW*, const std::u16string&)>;

// One text setter under a common signature, so that a single test body covers them all. The
// refusal is part of the case since the setters do not agree on it: the description gives
// E_INVALIDARG and the others NameTooLong.
struct LimitedSetter {
    std::string name;
    SetText set;
    HRESULT refusal;  // of a text of 260 characters or more
};

void PrintTo(const LimitedSetter& setter, std::ostream* out) { *out << setter.name; }

class LimitedSetters : public testing::TestWithParam<LimitedSetter> {};

TEST_P(LimitedSetters, RefuseTwoHundredSixtyCharactersAndTakeTwoHundredFiftyNine)
{
    TempDir dir;
    Ref<IShellLinkW> link = NewLink();
    // A short text goes in first, so a refused call that cleared the string would show. In the
    // icon case the index is the length of the text, 7 here, so a refused call that stored 260 as
    // the index would change the saved header too.
    ASSERT_EQ(GetParam().set(link.get(), u"C:\\kept"), S_OK);
    const Bytes before = SavedBytes(dir, link.get());
    // Covers the first length over the limit, the next one, and one far beyond it, so that neither
    // an off-by-one check nor a silent cut passes.
    for (std::size_t length : {260u, 261u, 1000u})
        EXPECT_EQ(GetParam().set(link.get(), std::u16string(length, u'x')), GetParam().refusal) << length;
    EXPECT_TRUE(SavedBytes(dir, link.get()) == before);
    const std::u16string longest(259, u'x');
    ASSERT_EQ(GetParam().set(link.get(), longest), S_OK);
    const Bytes saved = SavedBytes(dir, link.get());
    // Only one string is set, so its section is the last thing before the terminal, whichever
    // setter is tested. It takes 2 + 259 * 2 = 520 bytes, and 524 with the terminal.
    const Bytes section = WideSection(longest) + TerminalBlock();
    ASSERT_GT(saved.size(), section.size());
    EXPECT_TRUE(Bytes(saved.end() - static_cast<long>(section.size()), saved.end()) == section)
        << "the 259 characters are written whole, with their count";
}

// SetArguments is absent because it follows the larger limit of 65535 characters. A setter added
// here must write a string section, as the test looks for one at the end of the file.
INSTANTIATE_TEST_SUITE_P(
    ShellLinkObject, LimitedSetters,
    testing::Values(
        LimitedSetter{"Description", SetText([](IShellLinkW* link, const std::u16string& text) {
                          return link->SetDescription(text.c_str());
                      }),
                      E_INVALIDARG},
        LimitedSetter{"RelativePath", SetText([](IShellLinkW* link, const std::u16string& text) {
                          return link->SetRelativePath(text.c_str(), 0);
                      }),
                      NameTooLong},
        LimitedSetter{"WorkingDirectory", SetText([](IShellLinkW* link, const std::u16string& text) {
                          return link->SetWorkingDirectory(text.c_str());
                      }),
                      NameTooLong},
        LimitedSetter{"IconLocation", SetText([](IShellLinkW* link, const std::u16string& text) {
                          // A refused location leaves the index too.
                          return link->SetIconLocation(text.c_str(), static_cast<int>(text.size()));
                      }),
                      NameTooLong}),
    testsupport::CaseName());

// The whole file is compared and not just the path, because SetPath replaces both the list and the
// LinkInfo. A refusal halfway through would leave the two naming different targets.
TEST(ShellLinkObject, RefusedPathChangesNothing)
{
    TempDir dir;
    Ref<IShellLinkW> link = NewLink();
    ASSERT_EQ(link->SetPath(u"C:\\kept.txt"), S_OK);
    const Bytes before = SavedBytes(dir, link.get());
    EXPECT_EQ(link->SetPath(u"relative\\path"), E_INVALIDARG);
    EXPECT_TRUE(SavedBytes(dir, link.get()) == before);
}

// An ANSI link stays ANSI until a string changes; then every string is written
// as UTF-16 and the Unicode flag is set. Removing a string changes no other.
TEST(ShellLinkObject, ChangedStringTurnsEveryStringToUnicode)
{
    TempDir dir;
    // The byte 0x80 settles which code page applies: it is the euro sign in Windows-1252 but a
    // control character in Latin-1. The byte 0xE9 gives the same letter in both and would prove
    // nothing alone.
    const Bytes ansi = Header(NAME | ARGS) + AnsiSection("caf\xE9 \x80") + AnsiSection("-x") + TerminalBlock();
    Ref<IShellLinkW> link = LoadBytes(dir, ansi);
    EXPECT_EQ(Text(link.get(), &IShellLinkW::GetDescription), u"caf\u00E9 \u20AC");
    // Reading a string through a getter must not count as a change. The save after it still writes
    // the ANSI bytes as they were.
    EXPECT_TRUE(SavedBytes(dir, link.get()) == ansi);

    // Starts from the file again, so the removal is tested on a link whose other string is still
    // ANSI.
    Ref<IShellLinkW> removed = LoadBytes(dir, ansi);
    ASSERT_EQ(removed->SetArguments(u""), S_OK);
    EXPECT_TRUE(SavedBytes(dir, removed.get()) == Header(NAME) + AnsiSection("caf\xE9 \x80") + TerminalBlock());

    // The new text has a character that Windows-1252 cannot express. The Unicode flag covers all
    // strings of a file at once, so the untouched description has to be converted along with it.
    ASSERT_EQ(link->SetArguments(u"-y \u2713"), S_OK);
    EXPECT_TRUE(SavedBytes(dir, link.get()) ==
                Header(NAME | ARGS | UNICODE) + WideSection(u"caf\u00E9 \u20AC") + WideSection(u"-y \u2713") +
                    TerminalBlock());
}

// ---------------------------------------------------------------- flags and data blocks

TEST(ShellLinkObject, PresenceBitsFollowWhatTheLinkHolds)
{
    TempDir dir;
    Ref<IShellLinkW> link = LoadBytes(dir, Header(NAME | UNICODE) + WideSection(u"n") + TerminalBlock());
    // Asks for every bit, including sections the link does not have. Writing those bits would make
    // a reader look for sections that are not there and take the wrong bytes for them.
    ASSERT_EQ(DataList(link.get())->SetFlags(0xFFFFFFFF), S_OK);
    DWORD flags = 0;
    EXPECT_EQ(DataList(link.get())->GetFlags(&flags), S_OK);
    // The low byte is worked out from the contents: 0x04 for the description and 0x80 for UTF-16,
    // so 0xFFFFFFFF becomes 0xFFFFFF84. The upper 24 bits are kept as given.
    EXPECT_EQ(flags, 0xFFFFFF00 | NAME | UNICODE);
    const Bytes saved = SavedBytes(dir, link.get());
    // The flags follow the 4 bytes of header size and the 16 of the class identifier, hence offset
    // 20.
    EXPECT_EQ(U32At(saved, 20), 0xFFFFFF00 | NAME | UNICODE);
    // The strings are stored as UTF-16, so clearing the Unicode bit does not stick.
    ASSERT_EQ(DataList(link.get())->SetFlags(0), S_OK);
    // The bits above the low byte are gone, as asked, while the two that describe the contents
    // stay.
    EXPECT_TRUE(SavedBytes(dir, link.get()) == Header(NAME | UNICODE) + WideSection(u"n") + TerminalBlock());
}

// The replacement is larger than the block it replaces, 20 bytes for 12, so the blocks behind it
// have to move while the order stays the same. The third signature is new to the link and goes
// last, before the terminal.
TEST(ShellLinkObject, AddedBlockReplacesItsSignatureInPlaceOrIsAppended)
{
    TempDir dir;
    const Bytes first = FilledBlock(0xA0000003, 12, 1), second = FilledBlock(0xA0000005, 16, 2);
    Ref<IShellLinkW> link = LoadBytes(dir, Header(0) + first + second + TerminalBlock());
    Bytes replacement = FilledBlock(0xA0000003, 20, 3), added = FilledBlock(0xA000000B, 8);
    ASSERT_EQ(DataList(link.get())->AddDataBlock(AsRecord(replacement).data()), S_OK);
    ASSERT_EQ(DataList(link.get())->AddDataBlock(AsRecord(added).data()), S_OK);
    EXPECT_TRUE(SavedBytes(dir, link.get()) == Header(0) + replacement + second + added + TerminalBlock());

    Bytes tooSmall = FilledBlock(0xA0000001, 8);
    // Lowers the size field from 8 to 7, one less than the size and signature need. Such a block
    // would end a later walk with an error, so it must be refused before it gets in.
    tooSmall[0] = 7;
    EXPECT_EQ(DataList(link.get())->AddDataBlock(AsRecord(tooSmall).data()), E_INVALIDARG);
    EXPECT_EQ(DataList(link.get())->AddDataBlock(nullptr), E_INVALIDARG);

    void* copy = nullptr;
    ASSERT_EQ(DataList(link.get())->CopyDataBlock(0xA0000005, &copy), S_OK);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, AsRecord(second).data(), second.size()), 0);
    // CopyDataBlock allocates a block for the caller. Freeing it leaves the one in the link
    // untouched.
    SHFree(copy);
    // Seeded non-null again, so that the failed copy is seen to clear the pointer.
    copy = &copy;
    EXPECT_EQ(DataList(link.get())->CopyDataBlock(0xA0000001, &copy), E_FAIL);
    EXPECT_EQ(copy, nullptr);
}

// The two blocks to remove stand on either side of the one that stays. Stopping at the first match
// would leave the second in the file, and the later call would then return S_OK instead of
// S_FALSE.
TEST(ShellLinkObject, RemovingASignatureRemovesEveryBlockOfItOrReportsNone)
{
    TempDir dir;
    const Bytes kept = FilledBlock(0xA0000005, 16);
    Ref<IShellLinkW> link =
        LoadBytes(dir, Header(0) + FilledBlock(0xA0000003, 12) + kept + FilledBlock(0xA0000003, 20) + TerminalBlock());
    // A signature that is not there gives S_FALSE, which is a success code. Callers can remove
    // without asking first whether the block exists.
    EXPECT_EQ(DataList(link.get())->RemoveDataBlock(0xA0000001), S_FALSE);
    EXPECT_EQ(DataList(link.get())->RemoveDataBlock(0xA0000003), S_OK);
    EXPECT_TRUE(SavedBytes(dir, link.get()) == Header(0) + kept + TerminalBlock());
    EXPECT_EQ(DataList(link.get())->RemoveDataBlock(0xA0000003), S_FALSE);
}

// ---------------------------------------------------------------- the target path

TEST(ShellLinkObject, NoTargetGivesFalseAndAnEmptyBuffer)
{
    // The buffer is filled beforehand, since a caller who checks only for failure would otherwise
    // take whatever was in it for a path.
    Ref<IShellLinkW> link = NewLink();
    WCHAR buffer[8] = u"#######";
    EXPECT_EQ(link->GetPath(buffer, 8, nullptr, 0), S_FALSE);
    EXPECT_EQ(buffer[0], 0);
}

// A namespace target (This PC, a control panel) has no file-system path: in
// every mode GetPath gives S_FALSE and an empty buffer, as the platform does.
TEST(ShellLinkObject, NamespaceTargetGivesFalseAndAnEmptyBufferInEveryMode)
{
    Ref<IShellLinkW> link = NewLink();
    ASSERT_EQ(link->SetPath(u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\::{21EC2020-3AEA-1069-A2DD-08002B30309D}"),
              S_OK);
    // The plain mode and the short, raw and relative-priority modes are each tried, since they may
    // take different ways to the path and none may hand out the identifier text as one. The buffer
    // is filled anew for every round.
    for (DWORD flags : {0u, 0x1u, 0x4u, 0x8u}) {
        WCHAR buffer[8] = u"#######";
        EXPECT_EQ(link->GetPath(buffer, 8, nullptr, flags), S_FALSE) << flags;
        EXPECT_EQ(buffer[0], 0) << flags;
    }
}

TEST(ShellLinkObject, PathComesFromTheListThenTheLinkInfoThenTheEnvironmentBlock)
{
    TempDir dir;
    Ref<IShellLinkW> link = NewLink();
    ASSERT_EQ(link->SetPath(u"\\\\server\\share\\dir\\doc.txt"), S_OK);
    WIN32_FIND_DATAW found;
    // Filling the structure with 0xCC makes every zero checked below something that GetPath wrote,
    // so a caller's uninitialised structure comes back defined.
    std::memset(&found, 0xCC, sizeof found);
    WCHAR buffer[520];
    EXPECT_EQ(link->GetPath(buffer, 520, &found, 0), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"\\\\server\\share\\dir\\doc.txt");
    EXPECT_EQ(std::u16string(found.cFileName), u"doc.txt");
    EXPECT_EQ(found.dwFileAttributes, 0u);
    EXPECT_EQ(found.cAlternateFileName[0], 0);

    // The same file with its list left out: the LinkInfo names the target.
    const Bytes withList = SavedBytes(dir, link.get());
    // The list section is a 16-bit count followed by that many bytes, right behind the 76-byte
    // header. The end is therefore 76 + 2 + the count.
    const std::size_t listEnd = 76 + 2 + U16At(withList, 76);
    // A new header takes the place of the old one, because leaving the IDLIST bit set would make
    // the load read the LinkInfo as a list. The rest, LinkInfo and terminal, is carried over
    // unchanged.
    Bytes withoutList = Header(LINKINFO) + Bytes(withList.begin() + static_cast<long>(listEnd), withList.end());
    Ref<IShellLinkW> linkInfoOnly = LoadBytes(dir, withoutList);
    EXPECT_EQ(Path(linkInfoOnly.get(), 0), u"\\\\server\\share\\dir\\doc.txt");

    // Without list and LinkInfo, the environment block's wide path, else its ANSI one.
    Ref<IShellLinkW> environment = NewLink();
    // The two texts differ on purpose, so the result shows which of them was used. The variables
    // are not expanded: GetPath returns the text as stored.
    EXP_SZ_LINK block = EnvironmentBlock("%ANSI%\\a.exe", u"%SystemRoot%\\notepad.exe");
    ASSERT_EQ(DataList(environment.get())->AddDataBlock(&block), S_OK);
    EXPECT_EQ(Path(environment.get(), 0), u"%SystemRoot%\\notepad.exe");
    // Adding a block with the same signature replaces the first one, so the same object serves for
    // the second check.
    block = EnvironmentBlock("%ANSI%\\a.exe", u"");
    ASSERT_EQ(DataList(environment.get())->AddDataBlock(&block), S_OK);
    EXPECT_EQ(Path(environment.get(), 0), u"%ANSI%\\a.exe");
}

TEST(ShellLinkObject, RawPathIsTheEnvironmentPathWhenTheFlagSaysSo)
{
    // The target is C:\Windows\notepad.exe and the block says %SystemRoot%\notepad.exe, so each
    // result shows its source.
    Ref<IShellLinkW> link = NewLink();
    ASSERT_EQ(link->SetPath(u"C:\\Windows\\notepad.exe"), S_OK);
    EXP_SZ_LINK block = EnvironmentBlock("%SystemRoot%\\notepad.exe", u"%SystemRoot%\\notepad.exe");
    ASSERT_EQ(DataList(link.get())->AddDataBlock(&block), S_OK);
    // The block is in place but its flag is not: AddDataBlock does not set EXP_SZ, and the raw
    // path stays that of the target until SetFlags does.
    EXPECT_EQ(Path(link.get(), SLGP_RAWPATH), u"C:\\Windows\\notepad.exe");
    ASSERT_EQ(DataList(link.get())->SetFlags(EXP_SZ), S_OK);
    EXPECT_EQ(Path(link.get(), SLGP_RAWPATH), u"%SystemRoot%\\notepad.exe");
    // The flag matters to the raw mode alone. Here the list is present, so the plain and
    // relative-priority modes go on giving its path.
    EXPECT_EQ(Path(link.get(), 0), u"C:\\Windows\\notepad.exe");
    EXPECT_EQ(Path(link.get(), SLGP_RELATIVEPRIORITY), u"C:\\Windows\\notepad.exe");
    // A block that holds no path leaves the raw path to the target.
    block = EnvironmentBlock("", u"");
    ASSERT_EQ(DataList(link.get())->AddDataBlock(&block), S_OK);
    EXPECT_EQ(Path(link.get(), SLGP_RAWPATH), u"C:\\Windows\\notepad.exe");
}

// A list given directly brings no LinkInfo, and one from an earlier SetPath would name another
// target. It has to go, or the file would describe two targets at once.
TEST(ShellLinkObject, ListSetDirectlyHasNoLinkInfoAndNullRemovesIt)
{
    TempDir dir;
    Ref<IShellLinkW> source = NewLink();
    ASSERT_EQ(source->SetPath(u"C:\\dir\\file.txt"), S_OK);
    PIDLIST_ABSOLUTE list = nullptr;
    ASSERT_EQ(source->GetIDList(&list), S_OK);

    Ref<IShellLinkW> link = NewLink();
    // Gives the link a LinkInfo for a different target first, so there is something for SetIDList
    // to remove.
    ASSERT_EQ(link->SetPath(u"\\\\server\\share\\x"), S_OK);
    ASSERT_EQ(link->SetIDList(list), S_OK);
    PIDLIST_ABSOLUTE copy = nullptr;
    ASSERT_EQ(link->GetIDList(&copy), S_OK);
    // The returned list must be a separate allocation with equal contents. Both are freed here, so
    // sharing one would free it twice.
    EXPECT_NE(copy, list);
    ASSERT_EQ(ILGetSize(copy), ILGetSize(list));
    EXPECT_EQ(std::memcmp(copy, list, ILGetSize(list)), 0);
    ILFree(copy);
    EXPECT_EQ(Path(link.get(), 0), u"C:\\dir\\file.txt");
    const Bytes saved = SavedBytes(dir, link.get());
    EXPECT_EQ(U32At(saved, 20), IDLIST);
    // Header, count, list and terminal make up the whole file, which leaves no room for a
    // LinkInfo. ILGetSize includes the two bytes of the end marker.
    EXPECT_EQ(saved.size(), 76 + 2 + ILGetSize(list) + 4);
    ILFree(list);

    ASSERT_EQ(link->SetIDList(nullptr), S_OK);
    EXPECT_TRUE(SavedBytes(dir, link.get()) == Header(0) + TerminalBlock());
}

// ---------------------------------------------------------------- icon extractor

struct IconCase {
    std::string name;
    std::function<void(IShellLinkW*)> prepare;
    HRESULT result;
    std::u16string location;
    // The value 123456789, which the test puts in beforehand, stands for an index the extractor
    // did not touch.
    int index;
    UINT flags;
};
void PrintTo(const IconCase& param, std::ostream* out) { *out << param.name; }

class ExtractorIcon : public testing::TestWithParam<IconCase> {};

TEST_P(ExtractorIcon, ComesFromTheIconLocationOrTheTarget)
{
    Ref<IShellLinkW> link = NewLink();
    GetParam().prepare(link.get());
    Ref<IExtractIconW> extractor = Query<IExtractIconW>(link.get(), IID_IExtractIconW);
    // The buffer starts with a character no expected location has, so an empty location shows that
    // it was cleared.
    WCHAR buffer[520] = u"#";
    int index = 123456789;
    UINT flags = 0;
    EXPECT_EQ(extractor->GetIconLocation(0, buffer, 520, &index, &flags), GetParam().result);
    EXPECT_EQ(std::u16string(buffer), GetParam().location);
    EXPECT_EQ(index, GetParam().index);
    EXPECT_EQ(flags, GetParam().flags);
}

// The first case sets both a target and an icon location, and the location must win with its index
// 4. Its flag is GIL_PERINSTANCE, since two links to one target may have different icons; an icon
// taken from the target is reported with GIL_PERCLASS and index 0. With neither, the answer is
// S_FALSE and the caller's index stays.
INSTANTIATE_TEST_SUITE_P(
    ShellLinkObject, ExtractorIcon,
    testing::Values(
        IconCase{"IconLocation",
                 [](IShellLinkW* link) {
                     link->SetPath(u"C:\\a.exe");
                     link->SetIconLocation(u"C:\\i.ico", 4);
                 },
                 S_OK, u"C:\\i.ico", 4, GIL_PERINSTANCE},
        IconCase{"Target", [](IShellLinkW* link) { link->SetPath(u"C:\\a.exe"); }, S_OK, u"C:\\a.exe", 0, GIL_PERCLASS},
        IconCase{"Nothing", [](IShellLinkW*) {}, S_FALSE, u"", 123456789, 0}),
    testsupport::CaseName());

// ---------------------------------------------------------------- file persistence

TEST(ShellLinkObject, FileLoadRemembersTheFileAndSavingToItClearsDirty)
{
    // Follows one object through the life of a file: no file yet, loaded, changed, saved, and then
    // two loads that fail. The steps build on each other, so their order matters.
    TempDir dir;
    WriteBytes(dir / "a.lnk", Header(0) + TerminalBlock());
    Ref<IShellLinkW> link = NewLink();
    Ref<IPersistFile> file = Query<IPersistFile>(link.get(), IID_IPersistFile);
    LPOLESTR name = nullptr;
    EXPECT_EQ(file->GetCurFile(&name), S_FALSE);
    ASSERT_EQ(file->Load(Wide(dir / "a.lnk").c_str(), STGM_READ), S_OK);
    ASSERT_EQ(file->GetCurFile(&name), S_OK);
    EXPECT_EQ(std::u16string(name), Wide(dir / "a.lnk"));
    // GetCurFile allocates the name for the caller, and the pointer is used again for a later
    // call, so it is freed each time.
    SHFree(name);
    EXPECT_EQ(file->IsDirty(), S_FALSE);
    ASSERT_EQ(link->SetArguments(u"-a"), S_OK);
    // IsDirty answers S_OK for changed and S_FALSE for unchanged. Both are success codes, so it
    // has to be compared and cannot be tested with SUCCEEDED.
    EXPECT_EQ(file->IsDirty(), S_OK);
    // A null name means the remembered file. It works here only because the load succeeded before
    // it.
    ASSERT_EQ(file->Save(nullptr, TRUE), S_OK);
    EXPECT_EQ(file->IsDirty(), S_FALSE);
    EXPECT_TRUE(ReadBytes(dir / "a.lnk") == Header(ARGS | UNICODE) + WideSection(u"-a") + TerminalBlock());
    // A load that fails keeps the link and the file it came from.
    EXPECT_EQ(file->Load(Wide(dir / "missing.lnk").c_str(), STGM_READ), FileNotFound);
    // The missing file fails at opening and this one only after its bytes have been read. Together
    // they show that the remembered name changes only once the whole load has succeeded.
    WriteBytes(dir / "bad.lnk", OtherClass());
    EXPECT_EQ(file->Load(Wide(dir / "bad.lnk").c_str(), STGM_READ), BadFormat);
    ASSERT_EQ(file->GetCurFile(&name), S_OK);
    EXPECT_EQ(std::u16string(name), Wide(dir / "a.lnk"));
    SHFree(name);
    EXPECT_EQ(Text(link.get(), &IShellLinkW::GetArguments), u"-a");
}

TEST(ShellLinkObject, StreamSaveWritesTheFileThatAFileSaveWrites)
{
    TempDir dir;
    Ref<IShellLinkW> link = NewLink();
    ASSERT_EQ(link->SetPath(u"C:\\dir\\file.txt"), S_OK);
    ASSERT_EQ(link->SetArguments(u"-a"), S_OK);
    Ref<IPersistStream> persist = Query<IPersistStream>(link.get(), IID_IPersistStream);
    // The object is dirty from the setters although it has never had a file, since dirty means
    // changed since the last load or clearing save.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(SHCreateStreamOnFileW(Wide(dir / "stream.lnk").c_str(), STGM_CREATE | STGM_READWRITE, &stream), S_OK);
    EXPECT_EQ(persist->Save(stream, TRUE), S_OK);
    // The stream is released before its file is read, so the comparison sees a finished and closed
    // file.
    stream->Release();
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    const Bytes file = SavedBytes(dir, link.get());
    EXPECT_TRUE(ReadBytes(dir / "stream.lnk") == file);
    ULARGE_INTEGER size{};
    EXPECT_EQ(persist->GetSizeMax(&size), S_OK);
    // GetSizeMax may give an upper bound by its COM contract, but here it must be the exact size
    // of the saved file.
    EXPECT_EQ(size.QuadPart, file.size());
}

// Runs `body` in a child process (as the unprivileged user when this process is
// the superuser, so that permissions hold) and hands back its result.
HRESULT InChild(const std::function<HRESULT()>& body, bool unprivileged)
{
    int channel[2];
    if (pipe(channel) != 0)
        return E_FAIL;
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The group is changed first, because a process that has given up its superuser id may no
        // longer change its group.
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        HRESULT result = body();
        // Leaves through _exit, so the child does not run the exit handlers or flush the buffers
        // it inherited from the test program.
        _exit(write(channel[1], &result, sizeof result) == sizeof result ? 0 : 3);
    }
    // The parent has to close its own copy of the writing end. Otherwise a child that died without
    // writing would leave the read below waiting forever, as the pipe would never reach its end.
    close(channel[1]);
    HRESULT result = E_UNEXPECTED;
    // A short read means the child ended before it had a result. It becomes E_UNEXPECTED, which
    // none of the tests expects, so the failure shows.
    if (read(channel[0], &result, sizeof result) != sizeof result)
        result = E_UNEXPECTED;
    close(channel[0]);
    int status = 0;
    // Collects the child so that it does not stay behind as a zombie. Its exit status is not
    // looked at, as the pipe has already told the outcome.
    waitpid(child, &status, 0);
    return result;
}

// The object is new and has loaded nothing, so the check for a file changed since its load does
// not come into play, and a test sees only how the save itself deals with the path.
HRESULT SaveNewLink(const fs::path& file, const std::u16string& description)
{
    Ref<IShellLinkW> link = NewLink();
    link->SetDescription(description.c_str());
    return SaveFile(link.get(), file);
}

// A folder that takes no new file leaves the save to rewrite the file itself.
TEST(AtomicSave, UnwritableFolderHasTheFileRewrittenInPlace)
{
    TempDir dir;
    const fs::path folder = dir / "folder", file = folder / "a.lnk";
    fs::create_directory(folder);
    const Bytes old = Header(0) + TerminalBlock();
    WriteBytes(file, old);
    // The file itself may be written; only the folder may not.
    fs::permissions(dir.path(), fs::perms::all);
    // As the superuser, the file goes to the user that the child will become. For any other user
    // the chown may fail and the second half of the condition lets the test go on, since the file
    // is already their own.
    ASSERT_EQ(chown(file.c_str(), 65534, 65534) == 0 || geteuid() != 0, true);
    fs::permissions(file, fs::perms::all);
    // Reading and entering are left to everyone and writing to nobody, so no temporary file can be
    // made in the folder and none renamed within it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    // The inode tells the two ways of saving apart: a file rewritten in place keeps it, while one
    // put there by a rename brings a different one.
    const ino_t oldInode = status.st_ino;
    // The save runs without privileges, because the superuser may write to the folder whatever its
    // mode says.
    EXPECT_EQ(InChild([&] { return SaveNewLink(file, u"new"); }, true), S_OK);
    EXPECT_FALSE(ReadBytes(file) == old);
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_ino, oldInode);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"a.lnk"});
}

TEST(AtomicSave, WriteFailureLeavesTheOldFileAndNoTemporary)
{
    TempDir dir;
    // The old file is 80 bytes and fits the limit of 200 set below. The new one needs 76 + 2 + 200
    // * 2 + 4 = 482 bytes, so the write fails partway.
    const Bytes old = Header(0) + TerminalBlock();
    WriteBytes(dir / "a.lnk", old);
    // The new file is larger than the files this process may write.
    HRESULT result = InChild(
        [&] {
            // Going over the file size limit raises SIGXFSZ, which would end the child. Ignored,
            // it lets the write fail with an error that the save can turn into FileTooLarge.
            signal(SIGXFSZ, SIG_IGN);
            // The hard limit is lowered as well, and an ordinary process cannot raise it again.
            // That is why this runs in a child and not in the test process.
            rlimit limit{200, 200};
            setrlimit(RLIMIT_FSIZE, &limit);
            return SaveNewLink(dir / "a.lnk", std::u16string(200, u'x'));
        },
        false);
    EXPECT_EQ(result, FileTooLarge);
    EXPECT_TRUE(ReadBytes(dir / "a.lnk") == old);
    // The half-written temporary has to be removed on the way out, so only the old file remains.
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.lnk"});
}

TEST(AtomicSave, SaveThroughSymbolicLinksReplacesTheFileTheyEndAt)
{
    TempDir dir;
    fs::create_directory(dir / "real");
    WriteBytes(dir / "real" / "target.lnk", Header(0) + TerminalBlock());
    // The chain mixes a relative link and an absolute one. The relative text counts from the
    // folder that holds middle.lnk, not from the working directory, so the save has to resolve
    // each step against its own folder.
    fs::create_symlink("real/target.lnk", dir / "middle.lnk");
    fs::create_symlink(dir / "middle.lnk", dir / "first.lnk");
    fs::create_symlink("real/new.lnk", dir / "dangling.lnk");
    ASSERT_EQ(SaveNewLink(dir / "first.lnk", u"through"), S_OK);
    // As cp does, a save never writes through a link that leads nowhere.
    ASSERT_EQ(SaveNewLink(dir / "dangling.lnk", u"created"), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    // A rename onto the given name would have put a plain file where the link was. All three links
    // must still be links, so the save has to find the end of the chain before it replaces
    // anything.
    EXPECT_TRUE(fs::is_symlink(dir / "first.lnk"));
    EXPECT_TRUE(fs::is_symlink(dir / "middle.lnk"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.lnk"));
    EXPECT_TRUE(ReadBytes(dir / "real" / "target.lnk") ==
                Header(NAME | UNICODE) + WideSection(u"through") + TerminalBlock());
    // Shows two things: the refused save did not create new.lnk, and the successful one left no
    // temporary in the folder of the real file.
    EXPECT_EQ(FolderEntries(dir / "real"), (std::vector<std::string>{"target.lnk"}));
}

TEST(AtomicSave, ExistingFileKeepsItsModeAndOwnerAndANewOneFollowsTheUmask)
{
    TempDir dir;
    WriteBytes(dir / "old.lnk", Header(0) + TerminalBlock());
    const bool privileged = geteuid() == 0;
    if (privileged) {
        ASSERT_EQ(chown((dir / "old.lnk").c_str(), 65534, 65534), 0);
    }
    // The mode 0604 gives others more than the group, which a usual umask would not produce, so a
    // replacement file with default rights cannot pass.
    chmod((dir / "old.lnk").c_str(), 0604);
    ASSERT_EQ(SaveNewLink(dir / "old.lnk", u"x"), S_OK);
    // A new file starts from 0666, and 0666 with the bits of 027 taken away gives the 0640
    // expected below.
    mode_t previous = umask(027);
    HRESULT created = SaveNewLink(dir / "new.lnk", u"x");
    // The mask belongs to the whole process and is put back before the assertion, which would
    // otherwise leave the test early and pass the changed mask on to later tests.
    umask(previous);
    ASSERT_EQ(created, S_OK);
    struct stat status;
    ASSERT_EQ(stat((dir / "old.lnk").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    // Only the superuser can give a file to another user, so the owner is checked only where the
    // chown above took place.
    if (privileged) {
        EXPECT_EQ(status.st_uid, 65534u);
    }
    ASSERT_EQ(stat((dir / "new.lnk").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A writer, or a reader that denies writing, keeps a save of another process out.
TEST(AtomicSave, FileThatAWriterOrADenyWriteReaderHoldsIsNotReplaced)
{
    TempDir dir;
    const Bytes old = Header(0) + TerminalBlock();
    WriteBytes(dir / "a.lnk", old);
    // The first mode holds the file for writing, the second only reads but denies writing to
    // others. Each must block a save by itself, even though replacing a file by rename needs no
    // write access to the old one.
    for (DWORD held : {STGM_READWRITE | STGM_SHARE_DENY_WRITE, STGM_READ | STGM_SHARE_DENY_WRITE}) {
        SCOPED_TRACE(held);
        IStream* holder = nullptr;
        ASSERT_EQ(SHCreateStreamOnFileW(Wide(dir / "a.lnk").c_str(), held, &holder), S_OK);
        // The save runs in a child because the hold must work between processes. It is an EXPECT,
        // so the stream is released below even when the check fails.
        EXPECT_EQ(InChild([&] { return SaveNewLink(dir / "a.lnk", u"x"); }, false), SharingViolation);
        EXPECT_TRUE(ReadBytes(dir / "a.lnk") == old);
        holder->Release();
    }
    // With both streams released, the same save succeeds, so the refusals came from the holds and
    // left nothing behind that blocks.
    EXPECT_EQ(SaveNewLink(dir / "a.lnk", u"x"), S_OK);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.lnk"});
}

// What another writer may do to the file between this object's load and its
// save; the object's own saves never count as a change.
struct ChangeCase {
    std::string name;
    std::function<void(const fs::path&)> change;
};
void PrintTo(const ChangeCase& param, std::ostream* out) { *out << param.name; }

class ChangedAfterLoad : public testing::TestWithParam<ChangeCase> {};

// The link saves twice to its own file before the change, once through the remembered name and
// once by naming it. Both must refresh what the object knows of the file, or the object would take
// its own work for that of another writer.
TEST_P(ChangedAfterLoad, IsNotReplacedBySavingTheLoadedLink)
{
    TempDir dir;
    const fs::path file = dir / "a.lnk";
    WriteBytes(file, Header(0) + TerminalBlock());
    Ref<IShellLinkW> link = NewLink();
    Ref<IPersistFile> persist = Query<IPersistFile>(link.get(), IID_IPersistFile);
    ASSERT_EQ(persist->Load(Wide(file).c_str(), STGM_READ), S_OK);
    ASSERT_EQ(link->SetArguments(u"-a"), S_OK);
    ASSERT_EQ(persist->Save(nullptr, TRUE), S_OK);
    ASSERT_EQ(link->SetArguments(u"-b"), S_OK);
    ASSERT_EQ(persist->Save(Wide(file).c_str(), FALSE), S_OK);
    GetParam().change(file);
    // Taken after the change, so the state that must survive is the other writer's, and it may be
    // that there is no file at all.
    const bool exists = fs::exists(file);
    const Bytes theirs = exists ? ReadBytes(file) : Bytes{};
    EXPECT_EQ(persist->Save(nullptr, TRUE), SharingViolation);
    // For the removed file this shows that the save does not bring it back: a deletion counts as a
    // change like any other.
    EXPECT_EQ(fs::exists(file), exists);
    if (exists) {
        EXPECT_TRUE(ReadBytes(file) == theirs);
    }
    // Saving elsewhere is unaffected.
    EXPECT_EQ(persist->Save(Wide(dir / "b.lnk").c_str(), FALSE), S_OK);
    // With b.lnk added, the folder holds two files, or one where a.lnk was removed. A temporary
    // left by the refused save would raise the number.
    EXPECT_EQ(FolderEntries(dir.path()).size(), exists ? 2u : 1u);
}

// The cases cover different traces of a change: an append keeps the inode but alters size and
// time, a rename brings another file under the same name, and a removal leaves nothing to compare.
INSTANTIATE_TEST_SUITE_P(
    AtomicSave, ChangedAfterLoad,
    testing::Values(ChangeCase{"RewrittenInPlace",
                               [](const fs::path& file) {
                                   // The stream is a temporary that closes at the end of the
                                   // statement, so the added bytes are in the file before the save
                                   // is tried.
                                   std::ofstream(file, std::ios::binary | std::ios::app) << "more";
                               }},
                    ChangeCase{"ReplacedByRename",
                               [](const fs::path& file) {
                                   WriteBytes(file.string() + ".new", Header(NAME) + TerminalBlock());
                                   fs::rename(file.string() + ".new", file);
                               }},
                    ChangeCase{"Removed", [](const fs::path& file) { fs::remove(file); }}),
    testsupport::CaseName());

// The new content reaches the disk before it takes the file's place: the
// traced save flushes the file it wrote before the call that puts it there.
TEST(AtomicSave, WrittenFileIsFlushedBeforeItTakesThePlace)
{
    REQUIRE_STRACE();
    TempDir dir;
    WriteBytes(dir / "a.lnk", Header(0) + TerminalBlock());
    const fs::path trace = dir / "trace";
    // The -f option follows child processes and puts the process id before each line. The -y
    // option prints the path behind every descriptor, which the search below needs to tell a flush
    // of the file from one of the folder.
    const testsupport::RunResult run = testsupport::Run(testsupport::TracedTrellick(
        {"-f", "-y", "-qq", "-o", trace.string(), "-e", "trace=fsync,fdatasync,rename,renameat,renameat2,linkat"},
        {"Create", (dir / "a.lnk").string(), "/Path", "C:\\x.exe"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Lines like `123 fsync(3</tmp/.../a.lnk.1a2b3c4d~>) = 0`; a flush of the
    // folder itself does not count.
    const std::string folderFlush = dir.path().string() + ">)";
    // The loop ends at the first call that puts a file in place, so only a flush seen before it
    // can set flushed. One that comes later does not count.
    bool flushed = false, placed = false;
    std::istringstream lines(testsupport::ReadText(trace));
    for (std::string line; std::getline(lines, line) && !placed;) {
        // A flush counts only if it returned 0. The folder is left out by its ending: its line has
        // the folder path directly before the closing >), whereas that of a file goes on with a
        // slash and a name.
        if ((line.find(" fsync(") != std::string::npos || line.find(" fdatasync(") != std::string::npos) &&
            line.find(folderFlush) == std::string::npos && line.find(") = 0") != std::string::npos)
            flushed = true;
        // The text " rename" also matches renameat and renameat2, so it does not matter which of
        // them the C library calls. A linkat can put a file in place as well.
        placed = line.find(" rename") != std::string::npos || line.find(" linkat(") != std::string::npos;
    }
    EXPECT_TRUE(placed) << testsupport::ReadText(trace);
    EXPECT_TRUE(flushed) << testsupport::ReadText(trace);
}

TEST(AtomicSave, FolderInTheWayIsRefusedAndEscapedBytesNameTheFile)
{
    TempDir dir;
    // A folder already has the name of the link. The save must not replace it, nor put the file
    // inside it.
    fs::create_directory(dir / "folder.lnk");
    EXPECT_EQ(SaveNewLink(dir / "folder.lnk", u"x"), AccessDenied);
    // A lone surrogate U+DC80-U+DCFF stands for a raw byte of the host name.
    Ref<IShellLinkW> link = NewLink();
    // The low byte of the surrogate is the raw byte: 0xDCE9 less 0xDC00 is 0xE9. That byte before
    // a full stop is not valid UTF-8, so the file could not be named by ordinary text.
    std::u16string name = Wide(dir.path()) + u"/caf\xDCE9.lnk";
    ASSERT_EQ(Query<IPersistFile>(link.get(), IID_IPersistFile)->Save(name.c_str(), FALSE), S_OK);
    EXPECT_TRUE(fs::exists(dir / "caf\xE9.lnk"));
}

// ---------------------------------------------------------------- an independent reader

struct Reading {
    std::string name;
    std::u16string path;
    std::vector<std::string> lines;  // lines that lnkinfo must print
};
void PrintTo(const Reading& param, std::ostream* out) { *out << param.name; }

class ReadByLnkinfo : public testing::TestWithParam<Reading> {};

// The other tests read files back with the same code that wrote them, so a mistake made on both
// sides would cancel out. An outside program has to find the same values here.
TEST_P(ReadByLnkinfo, ShowsOurTargetAndStrings)
{
    REQUIRE_LNKINFO();
    TempDir dir;
    Ref<IShellLinkW> link = NewLink();
    ASSERT_EQ(link->SetPath(GetParam().path.c_str()), S_OK);
    ASSERT_EQ(link->SetDescription(u"Our description"), S_OK);
    ASSERT_EQ(link->SetArguments(u"--flag value"), S_OK);
    ASSERT_EQ(link->SetWorkingDirectory(u"C:\\Work dir"), S_OK);
    ASSERT_EQ(link->SetIconLocation(u"C:\\icons\\app.ico", 2), S_OK);
    ASSERT_EQ(SaveFile(link.get(), dir / "ours.lnk"), S_OK);
    const testsupport::RunResult run = testsupport::Run({testsupport::LnkinfoProgram(), (dir / "ours.lnk").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A copy, because the parameter is shared and constant and the common lines are added to it.
    std::vector<std::string> expected = GetParam().lines;
    for (const char* line : {"Description\t\t\t: Our description", "Command line arguments\t\t: --flag value",
                             "Working directory\t\t: C:\\Work dir", "Icon location\t\t\t: C:\\icons\\app.ico",
                             "Icon index\t\t\t: 2"})
        expected.push_back(line);
    // Each line is searched for with the tab before it and the line break after it, so it has to
    // match to its end. A value with something added, or cut short, is not found.
    for (const std::string& line : expected)
        EXPECT_NE(run.out.find("\t" + line + "\n"), std::string::npos) << line << "\n" << run.out;
}

// The three targets lead to different output: a drive path appears as a local path, a share as a
// network path, and a namespace target has no path, so its identifier is looked for, in lower case
// and without braces.
INSTANTIATE_TEST_SUITE_P(
    ShellLinkObject, ReadByLnkinfo,
    testing::Values(Reading{"DrivePath", u"C:\\Program Files\\Tool\\tool.exe",
                            {"Local path\t\t\t: C:\\Program Files\\Tool\\tool.exe"}},
                    Reading{"UncPath", u"\\\\SERVER\\SHARE\\dir\\doc.txt",
                            {"Network path\t\t\t: \\\\SERVER\\SHARE\\dir\\doc.txt"}},
                    Reading{"NamespacePath", u"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}",
                            {"Shell folder identifier\t: 20d04fe0-3aea-1069-a2d8-08002b30309d"}}),
    testsupport::CaseName());

}  // namespace
