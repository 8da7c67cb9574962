/*
 * Keeps a table of title and address pairs, fills it from quoted text, shows it as menu items and
 * opens its addresses. ReadFile loads the bytes and hands them to ReadText, which passes each
 * accepted pair to Append, where the limit and the terminators are enforced. The title searches
 * rely on those terminators. FillMenu numbers its commands by table position, so the menu has to
 * be filled again after links are added or removed.
 */
#include "application/ui/WebLinks.h"

#include "application/shell/ShellOpen.h"
#include "application/ui/Menu.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/Holder.h"

#include <cstring>
#include <string_view>

namespace {

void CopyField(char* field, size_t width, std::string_view text)
{
    // One byte is reserved for the terminator, so width must be at least 1: a 40-character text in
    // a 32-byte field keeps 31 characters. The rest of the field is zeroed, which terminates it.
    const size_t n = std::min(text.size(), width - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, width - n);
}

// The next piece of the text up to a double quote, and whether a quote ended it.
bool NextPiece(std::string_view& rest, std::string_view& piece)
{
    const size_t quote = rest.find('"');
    if (quote == std::string_view::npos) {
        piece = rest;
        rest = {};
        return false;
    }
    // The quote itself is dropped from both parts: from T","A the piece is T and the rest starts
    // at the comma.
    piece = rest.substr(0, quote);
    rest = rest.substr(quote + 1);
    return true;
}

} // namespace

CWebLinks::CWebLinks() = default;

CWebLinks::~CWebLinks() = default;

CWebLinks::LinkInfo CWebLinks::MakeLink(const char* title, const char* address)
{
    LinkInfo link;
    CopyField(link.title, sizeof link.title, title ? title : "");
    CopyField(link.address, sizeof link.address, address ? address : "");
    return link;
}

void CWebLinks::SetDefault(const LinkInfo& link)
{
    // Fields from elsewhere may lack their terminators.
    m_default = link;
    m_default.title[sizeof m_default.title - 1] = 0;
    m_default.address[sizeof m_default.address - 1] = 0;
}

void CWebLinks::GetDefault(LinkInfo& link) const
{
    link = m_default;
}

int32_t CWebLinks::Append(const LinkInfo& link)
{
    // The limit also keeps every index within the two digits that LinkCommand can write.
    if (m_links.Count() >= kMaxLinks)
        return kErrTooMany;
    // The caller's link is const and may fill its fields to the last byte, so the terminators are
    // set in a copy.
    LinkInfo copy = link;
    copy.title[sizeof copy.title - 1] = 0;
    copy.address[sizeof copy.address - 1] = 0;
    return m_links.Append(&copy) ? kErrNone : kErrMemory;
}

int32_t CWebLinks::AppendLink(const char* title, const char* address)
{
    return Append(MakeLink(title, address));
}

int32_t CWebLinks::RemoveAt(uint32_t index)
{
    m_links.RemoveAt(index);
    return kErrNone;
}

int32_t CWebLinks::RemoveByTitle(const char* title)
{
    for (uint32_t i = 0; title && i < m_links.Count(); ++i)
        if (std::strcmp(m_links[i].title, title) == 0) {
            // Later links move down by one, and their menu commands with them, so the search stops
            // here instead of going on with a stale index.
            m_links.RemoveAt(i);
            return kErrNone;
        }
    return kErrNotFound;
}

int32_t CWebLinks::Clear()
{
    m_links = CDynTable<LinkInfo>(CDynParms(0, kGrowStep));
    return kErrNone;
}

int32_t CWebLinks::OpenDefault()
{
    return ShellOpen(m_default.address) == kErrNone ? kErrNone : kErrNotFound;
}

int32_t CWebLinks::OpenLink(int32_t index)
{
    // The sign is tested before the conversion, since a negative index would otherwise become a
    // large unsigned one.
    if (index < 0 || uint32_t(index) >= m_links.Count())
        return kErrNotFound;
    return ShellOpen(m_links[uint32_t(index)].address) == kErrNone ? kErrNone : kErrNotFound;
}

int32_t CWebLinks::OpenByTitle(const char* title)
{
    for (uint32_t i = 0; title && i < m_links.Count(); ++i)
        if (std::strcmp(m_links[i].title, title) == 0)
            return OpenLink(int32_t(i));
    return kErrNotFound;
}

int32_t CWebLinks::ReadFile(const CFileSp& spec)
{
    CFile file(spec);
    if (const int32_t r = file.Open(CFile::kPermRead); r != kErrNone)
        return r;
    uint32_t size = 0;
    int32_t r = file.GetSize(size);
    CMemBlock bytes(0, CMemPool::Objects());
    // From here on a failure is kept in r and skips the later steps, so that the file is closed on
    // every path once it has been opened.
    if (r == kErrNone && (!bytes.IsValid() || !bytes.Resize(size, false)))
        r = kErrMemory;
    uint32_t count = size;
    if (r == kErrNone && size > 0)
        r = file.Read(count, bytes.Get());
    // Read reports through count how much it delivered; a short read is an error, and none of its
    // text is parsed. An empty file skips the read and adds no links.
    if (r == kErrNone && count != size)
        r = kErrEndOfFile;
    static_cast<void>(file.Close());
    if (r != kErrNone)
        return r;
    return ReadText(bytes.Get(), size);
}

int32_t CWebLinks::ReadText(const char* text, uint32_t size)
{
    std::string_view rest(text ? text : "", text ? size : 0);
    std::string_view piece;
    // Whatever comes before the first title's opening quote is not a pair.
    if (!NextPiece(rest, piece))
        return kErrNone;
    // Each pass starts just behind a title's opening quote. For "T","A" and a line break, the
    // pieces are T, the comma, A and the line break; taking the last one also consumes the opening
    // quote of the next pair, which readies the next pass.
    for (;;) {
        std::string_view title;
        std::string_view address;
        if (!NextPiece(rest, title))
            return kErrNone;
        const bool more = NextPiece(rest, piece);
        // The comma is tested before the end of the text: a title followed by no comma is damaged,
        // while text that stops after the comma, or inside the address, ends the reading without
        // an error and drops the unfinished pair.
        if (piece.find(',') == std::string_view::npos)
            return kErrDamaged;
        if (!more || !NextPiece(rest, address))
            return kErrNone;
        // A pair is taken only when a line break follows its address.
        NextPiece(rest, piece);
        // This holds for the last pair too: an address that ends the text without a line break
        // after it gives kErrDamaged.
        if (piece.find_first_of("\r\n") == std::string_view::npos)
            return kErrDamaged;
        // A field ends at a NUL byte too, as its copy would.
        title = title.substr(0, title.find('\0'));
        address = address.substr(0, address.find('\0'));
        // Skipping here is possible because the pair has been consumed whole and rest already
        // stands at the next title.
        if (title.empty() || address.empty())
            continue;
        LinkInfo link;
        CopyField(link.title, sizeof link.title, title);
        CopyField(link.address, sizeof link.address, address);
        if (const int32_t r = Append(link); r != kErrNone)
            return r;
    }
}

bool CWebLinks::IsSeparator(const LinkInfo& link)
{
    return std::strcmp(link.title, "-") == 0 && std::strcmp(link.address, "-") == 0;
}

uint32_t CWebLinks::LinkCommand(uint32_t index)
{
    // Builds a four-character code, first character in the highest byte: index 7 gives 'lk07' and
    // 42 gives 'lk42'. From 100 on the digits would repeat, 100 giving 'lk00' again.
    return uint32_t('l') << 24 | uint32_t('k') << 16 | uint32_t('0' + index / 10 % 10) << 8
        | uint32_t('0' + index % 10);
}

int32_t CWebLinks::FillMenu(CMenu& menu)
{
    const CHolder hold(&menu);
    if (!hold.IsHeld())
        return kErrMemory;
    // Removal runs from the end so that the positions still to be visited do not shift. With six
    // items, positions 5 and 4 go and 0 to 3 stay.
    for (uint32_t i = menu.Count(); i > kFixedItems; --i)
        menu.RemoveItems(i - 1, 1);
    for (uint32_t i = 0; i < m_links.Count(); ++i) {
        const LinkInfo& link = m_links[i];
        // A separator carries no command but still uses up its index: with a separator at index 2,
        // the next link gets 'lk03', which matches the index OpenLink expects.
        const CMenuItem item = IsSeparator(link) ? CMenuItem("", 0, CMenuItem::kItemSeparator, 0)
                                                 : CMenuItem(link.title, LinkCommand(i), 0, 0);
        if (!menu.AppendItem(item))
            return kErrMemory;
    }
    return kErrNone;
}
