// The web links: reading links files (well formed, damaged, too many, missing, read again), what a
// pair's fields are cut to, the links menu they fill, and opening them only through the shell's
// checked opener.
#include "application/ui/WebLinks.h"
#include "application/shell/ShellOpen.h"
#include "application/ui/Menu.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "platform/NativeMenu.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResBuild.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Four items, the last a separator, come from the resource. Links are appended after them, so link
// 0 becomes item 4.
constexpr const char* kManifest = R"(
menu 5 "Links"
    header "Links" 0 - 0 -1
    item "Home page" - - - home
    item "Read links again" - - - rflk
    item "About" - - - abou
    item "" - - separator 0
end
)";

std::vector<std::string> g_opened;

// Stands in for the shell's launcher, so no program is started. What lands in g_opened are the
// targets that were let through to it.
int32_t Observe(const char* target)
{
    g_opened.emplace_back(target);
    return kErrNone;
}

// Every line ends in a break, which the reader demands of a complete pair. Pairs(2) gives "Link 0"
// and "Link 1".
std::string Pairs(int32_t n)
{
    std::string text;
    for (int32_t i = 0; i < n; ++i)
        text += "\"Link " + std::to_string(i) + "\",\"https://example.org/" + std::to_string(i) + "\"\n";
    return text;
}

class WebLinksTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_opened.clear();
        // The launcher is process-wide, so the old one is kept for TearDown to put back.
        previousLauncher = SetShellLauncher(&Observe);
    }

    void TearDown() override { SetShellLauncher(previousLauncher); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder.Path() + "/" + name;
        // Binary mode keeps the bytes as written. In text mode a platform may turn \n into \r\n,
        // and the line-break cases would no longer test what they say.
        FILE* out = std::fopen(path.c_str(), "wb");
        EXPECT_NE(out, nullptr);
        if (out) {
            std::fwrite(text.data(), 1, text.size(), out);
            std::fclose(out);
        }
        return path;
    }

    // Overwrites the same file on each call, but adds to the links already held. A test that wants
    // a fresh list has to call Clear first.
    int32_t Read(const std::string& text)
    {
        return links.ReadFile(CFileSp(Write("links.txt", text).c_str()));
    }

    ScratchFolder folder;
    CWebLinks links;
    ShellLauncher previousLauncher = nullptr;
};

} // namespace

TEST_F(WebLinksTest, ThreeWellFormedLinesGiveThreeLinksInOrder)
{
    // The three lines end in \n, \r\n and a lone \r, and the second has blanks around its comma;
    // all of these are accepted.
    ASSERT_EQ(Read("\"Home\",\"https://example.org/\"\n\"Docs\" , \"https://example.org/docs\"\r\n"
                   "\"Forum\",\"http://example.org/forum\"\r"),
        kErrNone);
    ASSERT_EQ(links.Count(), 3u);
    EXPECT_STREQ(links.Link(0).title, "Home");
    EXPECT_STREQ(links.Link(1).address, "https://example.org/docs");
    EXPECT_STREQ(links.Link(2).title, "Forum");
}

TEST_F(WebLinksTest, WrittenLinksReadBackTheSame)
{
    // Seven pairs, a separator and two more make ten, with the separator at index 7. The text uses
    // no blanks, so writing the links out again can match it exactly.
    const std::string text = Pairs(7) + "\"-\",\"-\"\n" + Pairs(2);
    ASSERT_EQ(Read(text), kErrNone);
    ASSERT_EQ(links.Count(), 10u);
    std::string written;
    for (uint32_t i = 0; i < links.Count(); ++i)
        written += std::string("\"") + links.Link(i).title + "\",\"" + links.Link(i).address + "\"\n";
    EXPECT_EQ(written, text);
    EXPECT_TRUE(CWebLinks::IsSeparator(links.Link(7)));
}

TEST_F(WebLinksTest, DamagedFilesStopWithTheirCodeAndKeepThePairsBefore)
{
    struct SCase {
        const char* what;
        std::string text;
        int32_t result;
        uint32_t kept;
    };
    // A full pair with no line break after it is damage and is not kept, which is why two pairs on
    // one line keep none. An unclosed title at the end is no error: the reading ends there with
    // the pairs found so far.
    const SCase cases[] = {
        {"last line without a line break", Pairs(2) + "\"Last\",\"https://example.org/last\"", kErrDamaged,
            2},
        {"semicolon for the comma", Pairs(1) + "\"Semi\";\"https://example.org/\"\n" + Pairs(1), kErrDamaged,
            1},
        {"two pairs on one line", "\"A\",\"https://a.org/\" \"B\",\"https://b.org/\"\n", kErrDamaged, 0},
        {"the 101st pair", Pairs(101), kErrTooMany, 100},
        {"an unclosed title", Pairs(1) + "\"Open", kErrNone, 1},
        {"an empty file", "", kErrNone, 0},
        {"no quotes at all", "just text\n", kErrNone, 0},
    };
    for (const SCase& c : cases) {
        // Without this the counts would include the links of the cases before.
        links.Clear();
        EXPECT_EQ(Read(c.text), c.result) << c.what;
        EXPECT_EQ(links.Count(), c.kept) << c.what;
    }
}

TEST_F(WebLinksTest, ReadingAgainAfterClearGivesTheSameLinksAndAMissingFileAddsNothing)
{
    ASSERT_EQ(Read(Pairs(3)), kErrNone);
    EXPECT_EQ(links.Clear(), kErrNone);
    EXPECT_EQ(links.Count(), 0u);
    ASSERT_EQ(Read(Pairs(3)), kErrNone);
    EXPECT_EQ(links.Count(), 3u);
    // Without Clear the links add to those held.
    ASSERT_EQ(Read(Pairs(1)), kErrNone);
    EXPECT_EQ(links.Count(), 4u);
    const std::string missing = folder.Path() + "/none.txt";
    EXPECT_EQ(links.ReadFile(CFileSp(missing.c_str())), kErrFileNotFound);
    EXPECT_EQ(links.Count(), 4u);
    // Index 3 holds the single pair of the third read, whose numbering starts again at "Link 0".
    // The failed read left it in place.
    EXPECT_STREQ(links.Link(3).title, "Link 0");
}

TEST_F(WebLinksTest, LongFieldsAreCutAndTerminatedAndEmptyOnesSkipped)
{
    const std::string title(40, 'T');
    const std::string address = "https://example.org/" + std::string(300, 'a');
    ASSERT_EQ(
        Read("\"" + title + "\",\"" + address + "\"\n\"\",\"https://example.org/\"\n\"No address\",\"\"\n"),
        kErrNone);
    // One of three lines remains: the second lacks a title and the third an address, and neither
    // makes the read fail.
    ASSERT_EQ(links.Count(), 1u);
    // The title is cut from 40 characters to 31 and the address from 320 to 255. MakeLink applies
    // the same limits.
    EXPECT_EQ(std::string(links.Link(0).title), title.substr(0, 31));
    EXPECT_EQ(std::string(links.Link(0).address), address.substr(0, 255));
    const CWebLinks::LinkInfo made = CWebLinks::MakeLink(title.c_str(), address.c_str());
    EXPECT_EQ(std::string(made.title).size(), 31u);
    EXPECT_EQ(std::string(made.address).size(), 255u);
}

TEST_F(WebLinksTest, AppendingStopsAt100AndRemovingFindsByIndexOrTitle)
{
    for (int32_t i = 0; i < 100; ++i)
        ASSERT_EQ(links.AppendLink(("L" + std::to_string(i)).c_str(), "https://example.org/"), kErrNone);
    EXPECT_EQ(links.AppendLink("more", "https://example.org/"), kErrTooMany);
    // An index past the end removes nothing and is still answered with kErrNone, unlike an unknown
    // title, which gives kErrNotFound.
    EXPECT_EQ(links.RemoveAt(500), kErrNone);
    EXPECT_EQ(links.Count(), 100u);
    EXPECT_EQ(links.RemoveAt(0), kErrNone);
    EXPECT_STREQ(links.Link(0).title, "L1");
    EXPECT_EQ(links.RemoveByTitle("L5"), kErrNone);
    EXPECT_EQ(links.RemoveByTitle("L5"), kErrNotFound);
    // Two of the hundred are gone, "L0" by index and "L5" by title.
    EXPECT_EQ(links.Count(), 98u);
    links.Clear();
    EXPECT_EQ(links.RemoveByTitle("L1"), kErrNotFound);
}

TEST_F(WebLinksTest, LinksOpenOnlyThroughTheCheckedOpener)
{
    ASSERT_EQ(Read("\"Home\",\"https://example.org/\"\n\"Passwords\",\"/etc/passwd\"\n"
                   "\"Script\",\"javascript:alert(1)\"\n\"Options\",\"--help\"\n"),
        kErrNone);
    // Reading keeps all four, whatever their addresses; the check comes at opening.
    ASSERT_EQ(links.Count(), 4u);
    EXPECT_EQ(links.OpenLink(0), kErrNone);
    EXPECT_EQ(links.OpenLink(int32_t(links.Count())), kErrNotFound);
    EXPECT_EQ(links.OpenLink(-1), kErrNotFound);
    // A file path, a script address and a command-line option are refused with the same code as an
    // index out of range, so a caller cannot tell these cases apart by the result.
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(links.OpenLink(i), kErrNotFound) << i;
    EXPECT_EQ(links.OpenByTitle("Script"), kErrNotFound);
    // Titles are compared with regard to case, so "home" does not find "Home".
    EXPECT_EQ(links.OpenByTitle("home"), kErrNotFound);
    EXPECT_EQ(links.OpenByTitle("Home"), kErrNone);
    EXPECT_EQ(links.OpenDefault(), kErrNotFound);
    // SetDefault takes the link as it is, and OpenDefault is where the address gets refused.
    links.SetDefault(CWebLinks::MakeLink("Maker", "javascript:void(0)"));
    EXPECT_EQ(links.OpenDefault(), kErrNotFound);
    links.SetDefault(CWebLinks::MakeLink("Maker", "https://example.com/"));
    EXPECT_EQ(links.OpenDefault(), kErrNone);
    CWebLinks::LinkInfo back;
    links.GetDefault(back);
    EXPECT_STREQ(back.title, "Maker");
    // Three launches: link 0, the title "Home" and the second default. None of the refused targets
    // reached the launcher.
    EXPECT_EQ(g_opened,
        (std::vector<std::string> {"https://example.org/", "https://example.org/", "https://example.com/"}));
}

TEST_F(WebLinksTest, TheMenuKeepsItsFirstFourItemsAndGetsOneItemALink)
{
    CSpoolEnv* previousSpool = CApplCore::appl_->SpoolEnv();
    auto spool = std::make_unique<CSpoolEnv>();
    // Resources are loaded through the application's spool environment, so the test lends it one
    // of its own. The inner block ends before the old one is put back, so menu and resource file
    // are gone while this spool is still in use.
    CApplCore::appl_->SetSpoolEnv(spool.get());
    {
        CManifest manifest;
        std::string error;
        ASSERT_TRUE(manifest.Parse(kManifest, "m.manifest", folder.Path(), error)) << error;
        const std::string path = folder.Path() + "/menus.dat";
        ASSERT_TRUE(BuildResourceFile(manifest, path, error)) << error;
        CResourceEnv env(CFileSp(path.c_str()), CFile::kPermRead);
        ASSERT_TRUE(env.IsValid());
        CMenu* made = nullptr;
        ASSERT_EQ(CMenu::CreateMenuFromRes(&env, 5, made, 0), kErrNone);
        // CreateMenuFromRes hands back a raw pointer, which is owned from here on.
        std::unique_ptr<CMenu> menu(made);
        ASSERT_EQ(
            Read("\"Home\",\"https://example.org/\"\n\"-\",\"-\"\n\"Docs\",\"https://example.org/d\"\n"),
            kErrNone);
        // The second pass shows that filling replaces the earlier links instead of adding to them:
        // four items plus three links make 7 both times.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(links.FillMenu(*menu), kErrNone);
            ASSERT_EQ(menu->Count(), 7u) << pass;
            // A command is four characters packed into 32 bits with the first in the top byte,
            // here "rflk" from the manifest.
            EXPECT_EQ(menu->ItemCommand(1), uint32_t('r') << 24 | uint32_t('f') << 16 | 'l' << 8 | 'k');
            EXPECT_EQ(menu->ItemCommand(4), CWebLinks::LinkCommand(0));
            {
                // The entries are read while the menu is held; the small block gives up the hold
                // before the menu is used further.
                const CHolder hold(menu.get());
                ASSERT_TRUE(hold.IsHeld());
                EXPECT_STREQ(menu->Entries()[4].Text(), "Home");
                EXPECT_NE(menu->Entries()[5].m_flags & CMenuItem::kItemSeparator, 0);
            }
            // The separator pair takes up a number too, so "Docs" at item 6 is link 2, not 1.
            EXPECT_EQ(menu->ItemCommand(6), CWebLinks::LinkCommand(2));
            // The native menu is checked as well, since it must match the entries item for item.
            EXPECT_EQ(px::GetMenuItemCount(menu->NativeMenu()), 7);
            std::string text;
            EXPECT_TRUE(px::GetMenuString(menu->NativeMenu(), 6, px::kMfByPosition, text));
            EXPECT_EQ(text, "Docs");
            EXPECT_NE(px::GetMenuState(menu->NativeMenu(), 5, px::kMfByPosition) & px::kMfSeparator, 0);
        }
        EXPECT_EQ(CWebLinks::LinkCommand(0), uint32_t('l') << 24 | uint32_t('k') << 16 | '0' << 8 | '0');
        // The number is written as two digits after "lk", so the last of 100 links, index 99,
        // gives "lk99" and still fits.
        EXPECT_EQ(CWebLinks::LinkCommand(99), uint32_t('l') << 24 | uint32_t('k') << 16 | '9' << 8 | '9');
        links.Clear();
        ASSERT_EQ(links.FillMenu(*menu), kErrNone);
        // Filling from an empty list takes the old links out and leaves the four items of the
        // resource.
        EXPECT_EQ(menu->Count(), 4u);
    }
    CApplCore::appl_->SetSpoolEnv(previousSpool);
}
