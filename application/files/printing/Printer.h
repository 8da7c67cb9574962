// The printer: the print dialog, its device context (a PDF page, see CPrintDC), the placement of
// the image on the page and the banded output of pixel rows as 24-bit bitmaps. The print settings
// (centre, DPI, copies, placement) are one set for the process. Invariant: rows are printed only
// between BeginDocument and FinishDocument, inside a page.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "platform/PrintDC.h"

#include <cstdint>
#include <memory>

struct SPrintChoice;

class CPrinter : public CBaseObject {
public:
    static constexpr uint32_t kNameSize = 64;
    static constexpr int32_t kDefaultDpi = 72;

    // The process's print settings.
    struct SSettings {
        uint8_t centre = 1;
        int32_t dpi = kDefaultDpi;
        int32_t copies = 1;
        // 0: centred, the only placement.
        int32_t placement = 0;
    };
    static SSettings& Settings();

    // The document's information as the device takes it.
    struct SDocInfo {
        static constexpr int32_t kSize = 20;
        int32_t size = kSize;
        const char* documentName = nullptr;
        // "FILE:" or none.
        const char* output = nullptr;
        const char* dataType = nullptr;
        uint32_t flags = 0;
    };

    // name: the document's, cut at 63 characters; null for none. Sets DPI to dpi and copies to 1.
    CPrinter(const char* name, int32_t dpi);
    ~CPrinter() override;
    CPrinter(const CPrinter&) = delete;
    CPrinter& operator=(const CPrinter&) = delete;

    virtual bool IsValid() const { return m_valid; }
    virtual int32_t PrintableWidth() const { return m_printableWidth; }
    virtual int32_t PrintableHeight() const { return m_printableHeight; }
    virtual float HorzDpi() const { return m_horzDpi; }
    virtual float VertDpi() const { return m_vertDpi; }
    // The print dialog and the device context: 0, 24 when cancelled, 9 without a device.
    [[nodiscard]] virtual int32_t SetUp();
    // 0, or 9 when the document cannot start (its output file not chosen or made).
    [[nodiscard]] virtual int32_t BeginDocument(int32_t width, int32_t height);
    [[nodiscard]] virtual int32_t BeginPage();
    // Rows top first, stride bytes apart, 0xAARRGGBB words; 15 before a document, 9 on failure.
    [[nodiscard]] virtual int32_t PrintRows(const uint32_t* pixels, int32_t stride, int32_t count);
    virtual int32_t FinishPage();
    virtual int32_t FinishDocument();
    // Ends a started document without writing it.
    void AbortDocument();

    bool IsSetUp() const { return m_setUp; }
    const char* DocumentName() const { return m_name; }
    const SDocInfo& DocInfo() const { return m_docInfo; }
    float HorzScale() const { return m_horzScale; }
    float VertScale() const { return m_vertScale; }
    int32_t X() const { return m_x; }
    int32_t Y() const { return m_y; }
    int32_t PrintedWidth() const { return m_printedWidth; }
    int32_t PrintedHeight() const { return m_printedHeight; }
    int32_t RowsPrinted() const { return m_rowsPrinted; }
    bool Started() const { return m_started; }
    CPrintDC* Device() const { return m_dc.get(); }

private:
    [[nodiscard]] int32_t SetUpDevice_(const SPrintChoice& choice);

    bool m_valid = false;
    bool m_setUp = false;
    int32_t m_imageWidth = 0;
    int32_t m_imageHeight = 0;
    int32_t m_rowsPrinted = 0;
    char m_name[kNameSize] = {};
    int32_t m_printableWidth = 0;
    int32_t m_printableHeight = 0;
    float m_horzDpi = 0;
    float m_vertDpi = 0;
    float m_horzScale = 0;
    float m_vertScale = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_printedWidth = 0;
    int32_t m_printedHeight = 0;
    bool m_started = false;
    std::unique_ptr<CPrintDC> m_dc;
    SDocInfo m_docInfo;
    char m_output[8] = {};
};
