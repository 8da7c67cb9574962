#include "framework/windowing/canvas/Console.h"

#include "framework/foundation/MemPool.h"
#include "platform/ArgbSurface.h"
#include "platform/FixedText.h"

#include <cstdio>
#include <cstring>

CConsole::CConsole(uint32_t pageSize, uint32_t pages, const CiRect& destination, uint8_t visible,
    EStyle style, const CImVector* textColour, const CImVector* background, int32_t priority)
    : COfCanvas(destination, visible, style, background, priority)
{
    if (textColour)
        m_textColour = *textColour;
    if (!COfCanvas::IsValid() || pageSize == 0 || pages == 0 || pages == UINT32_MAX)
        return;
    const size_t bytes = size_t(pages + 1) * pageSize;
    m_pages = CMemPool::Objects() ? CMemPool::Objects()->Allocate(bytes) : nullptr;
    if (!m_pages)
        return;
    std::memset(m_pages, 0, bytes);
    m_pageCount = pages + 1;
    m_pageSize = pageSize;
    m_valid = 1;
}

CConsole::~CConsole()
{
    if (m_pages)
        CMemPool::Objects()->Dispose(m_pages);
    m_pages = nullptr;
}

char* CConsole::Buffer_()
{
    static char buffer[kFormatBytes];
    return buffer;
}

void CConsole::AllocateNextPage_()
{
    ++m_next;
    if (m_next == m_pageCount) {
        m_next = 0;
        m_current = m_pageCount - 1;
    } else {
        m_current = m_next - 1;
    }
    if (m_next == m_first)
        m_first = m_first + 1 == m_pageCount ? 0 : m_first + 1;
}

void CConsole::SetPage_(const char* text, uint8_t repaint)
{
    if (!m_valid)
        return;
    AllocateNextPage_();
    char* page = m_pages + size_t(m_current) * m_pageSize;
    const size_t length = text ? strnlen(text, m_pageSize - 1) : 0;
    std::memcpy(page, text ? text : "", length);
    page[length] = '\0';
    if (repaint)
        Repaint(nullptr);
}

void CConsole::Set(const char* text, uint8_t repaint)
{
    SetPage_(text, repaint);
}

// The formats come from the program's own code; the buffer bounds every result.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

void CConsole::SetS(const char* format, const char* s, uint8_t repaint)
{
    std::snprintf(Buffer_(), kFormatBytes, format, s);
    SetPage_(Buffer_(), repaint);
}

void CConsole::SetSS(const char* format, const char* s1, const char* s2, uint8_t repaint)
{
    std::snprintf(Buffer_(), kFormatBytes, format, s1, s2);
    SetPage_(Buffer_(), repaint);
}

void CConsole::SetN(const char* format, int32_t n, uint8_t repaint)
{
    std::snprintf(Buffer_(), kFormatBytes, format, n);
    SetPage_(Buffer_(), repaint);
}

void CConsole::SetNN(const char* format, int32_t n1, int32_t n2, uint8_t repaint)
{
    std::snprintf(Buffer_(), kFormatBytes, format, n1, n2);
    SetPage_(Buffer_(), repaint);
}

void CConsole::SetR(const char* format, float r, uint8_t repaint)
{
    std::snprintf(Buffer_(), kFormatBytes, format, double(r));
    SetPage_(Buffer_(), repaint);
}

void CConsole::SetRR(const char* format, float r1, float r2, uint8_t repaint)
{
    std::snprintf(Buffer_(), kFormatBytes, format, double(r1), double(r2));
    SetPage_(Buffer_(), repaint);
}

#pragma GCC diagnostic pop

void CConsole::ResetPages()
{
    m_next = 0;
    m_first = 0;
}

uint32_t CConsole::UsedPages() const
{
    return m_next >= m_first ? m_next - m_first : m_pageCount - m_first + m_next;
}

const char* CConsole::CurrentText() const
{
    return m_valid && HasText_() ? m_pages + size_t(m_current) * m_pageSize : "";
}

void CConsole::Moved_(uint32_t before, uint8_t repaint)
{
    if (repaint && m_current != before)
        Repaint(nullptr);
}

void CConsole::GotoNext(uint8_t repaint)
{
    const uint32_t before = m_current;
    if (m_current != Last_())
        m_current = m_current + 1 == m_pageCount ? 0 : m_current + 1;
    Moved_(before, repaint);
}

void CConsole::GotoPrevious(uint8_t repaint)
{
    const uint32_t before = m_current;
    if (m_current != m_first)
        m_current = m_current ? m_current - 1 : m_pageCount - 1;
    Moved_(before, repaint);
}

void CConsole::GotoFirst(uint8_t repaint)
{
    const uint32_t before = m_current;
    if (HasText_())
        m_current = m_first;
    Moved_(before, repaint);
}

void CConsole::GotoLast(uint8_t repaint)
{
    const uint32_t before = m_current;
    if (HasText_())
        m_current = Last_();
    Moved_(before, repaint);
}

bool CConsole::DoPaint(bool erase, const CiRect*)
{
    CArgbSurface* dc = WndDC();
    if (!dc)
        return false;
    Fill_(dc, Local());
    if (!erase && m_valid && HasText_()) {
        const CiRect l = Local();
        const tagRECT box {l.left + 1, l.top + 1, l.right - 1, l.bottom - 1};
        px::DrawFixedText(*dc, box, CurrentText(), m_textColour.Get() & 0x00FFFFFFu);
    }
    return true;
}
