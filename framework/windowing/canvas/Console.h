// A small text window for diagnostics: an off-screen canvas keeping a ring of fixed-size text pages
// and showing one page at a time in a fixed-pitch face. New text always goes to a new page, dropping
// the oldest when the ring is full; one slot of the ring always stays free. Main thread only.
#pragma once

#include "framework/windowing/canvas/OfCanvas.h"

#include <cstdint>

class CConsole : public COfCanvas {
public:
    // Bytes of the formatting buffer that every console shares, its NUL included.
    static constexpr uint32_t kFormatBytes = 1024;

    // pageSize bytes per page (the NUL included), pages kept; a null text colour is white.
    CConsole(uint32_t pageSize, uint32_t pages, const CiRect& destination, uint8_t visible, EStyle style,
        const CImVector* textColour, const CImVector* background, int32_t priority);
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;
    ~CConsole() override;

    bool IsValid() const { return COfCanvas::IsValid() && m_valid; }

    // Stores the text in a new page, cut to the page size less its NUL, and shows it.
    void Set(const char* text, uint8_t repaint);
    // The text formatted (cut at kFormatBytes - 1 bytes) and stored as Set does.
    void SetS(const char* format, const char* s, uint8_t repaint);
    void SetSS(const char* format, const char* s1, const char* s2, uint8_t repaint);
    void SetN(const char* format, int32_t n, uint8_t repaint);
    void SetNN(const char* format, int32_t n1, int32_t n2, uint8_t repaint);
    void SetR(const char* format, float r, uint8_t repaint);
    void SetRR(const char* format, float r1, float r2, uint8_t repaint);
    // No text; the page shown stays.
    void ResetPages();

    // Each repaints with the flag when the page shown changed.
    void GotoNext(uint8_t repaint);
    void GotoPrevious(uint8_t repaint);
    void GotoFirst(uint8_t repaint);
    void GotoLast(uint8_t repaint);

    bool HasNext() const { return m_current != Last_(); }
    bool HasPrevious() const { return m_current != m_first; }
    uint32_t UsedPages() const;
    uint32_t FreePages() const { return m_pageCount - 1 - UsedPages(); }
    const CImVector& TxColor() const { return m_textColour; }
    // The page shown (empty when there is no text).
    const char* CurrentText() const;

    // The background over the client area, then the page shown (unless erasing) inside it less one
    // pixel on every side.
    bool DoPaint(bool erase, const CiRect* rect) override;

private:
    bool HasText_() const { return m_first != m_next; }
    uint32_t Last_() const { return m_next ? m_next - 1 : m_pageCount - 1; }
    // Moves next on, making current the slot to write and dropping the oldest page when full.
    void AllocateNextPage_();
    void SetPage_(const char* text, uint8_t repaint);
    void Moved_(uint32_t before, uint8_t repaint);
    static char* Buffer_();

    char* m_pages = nullptr;
    uint32_t m_pageCount = 0;
    uint32_t m_pageSize = 0;
    uint32_t m_current = 0;
    uint32_t m_first = 0;
    uint32_t m_next = 0;
    CImVector m_textColour {0x00FFFFFFu};
    uint8_t m_valid = 0;
};
