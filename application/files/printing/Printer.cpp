/*
 * Prints an image as a series of stretched 24-bit bitmaps on the page of a print device. The calls
 * must come in the order SetUp, BeginDocument, BeginPage, PrintRows from the top down, FinishPage,
 * FinishDocument; AbortDocument may end the job early. SetUpDevice_ derives the scales from the
 * device and the settings, BeginPage shrinks them to fit and centres the image, and PrintRows
 * moves m_y and m_rowsPrinted on from band to band. The settings belong to the process, and
 * constructing a printer resets their DPI and copies.
 */
#include "application/files/printing/Printer.h"

#include "application/files/printing/PrintDialog.h"
#include "application/shell/TelmoApp.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"
#include "platform/ClipboardImage.h"
#include "platform/GdiDC.h"
#include "platform/WinBitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// A description and its pattern, each ended by a null; the literal's own closing null ends the
// list.
constexpr const char* kPdfFilter = "PDF files\0*.pdf\0";
constexpr const char* kOutputTitle = "Print to file";

} // namespace

CPrinter::SSettings& CPrinter::Settings()
{
    static SSettings settings;
    return settings;
}

CPrinter::CPrinter(const char* name, int32_t dpi)
{
    Settings().dpi = dpi;
    Settings().copies = 1;
    if (name) {
        // The name is cut to its field, always terminated.
        std::strncpy(m_name, name, kNameSize - 1);
        m_name[kNameSize - 1] = '\0';
    }
    // Points into this object's own buffer, so the information is good only while the printer
    // lives.
    m_docInfo.documentName = m_name;
    m_valid = true;
}

CPrinter::~CPrinter()
{
    // A document still open is dropped, so deleting the printer midway does not write it.
    AbortDocument();
}

int32_t CPrinter::SetUp()
{
    SSettings& settings = Settings();
    if (settings.centre)
        settings.placement = 0;
    // Only the copies are taken from the settings. The DPI in choice.page is the device's
    // resolution; Settings().dpi is the one the image is printed at, and the two meet in the
    // scales of SetUpDevice_.
    SPrintChoice choice;
    choice.copies = settings.copies;
    if (const int32_t r = RunPrintDialog(choice); r != kErrNone)
        return r;
    // The cast gives null without an application or for one of another type, and the pump is then
    // skipped.
    if (auto* app = dynamic_cast<CTelmoApp*>(CApplCore::appl_))
        static_cast<void>(app->PumpMessages(false));
    return SetUpDevice_(choice);
}

int32_t CPrinter::SetUpDevice_(const SPrintChoice& choice)
{
    // Only the PDF printer has a device here.
    if (choice.printer != SPrintChoice::kPdfPrinter || choice.page.dpi < 1)
        return kErrMemory;
    Settings().copies = std::max(choice.copies, 1);
    auto* dc = new (std::nothrow) CPrintDC(choice.page);
    if (!dc)
        return kErrMemory;
    // The previous device goes with its document.
    m_started = false;
    // Replaced only now that the new device exists, so a failed allocation leaves the old one in
    // place.
    m_dc.reset(dc);
    m_dc->SetStretchBltMode(px::kColorOnColor);
    m_docInfo.documentName = m_name;
    m_docInfo.output = nullptr;
    if (choice.port == SPrintChoice::kFilePort) {
        // "FILE:" takes six bytes with its terminator, within the eight of m_output.
        std::strcpy(m_output, SPrintChoice::kFilePort);
        m_docInfo.output = m_output;
    }
    m_horzDpi = float(m_dc->GetDeviceCaps(px::kLogPixelsX));
    m_vertDpi = float(m_dc->GetDeviceCaps(px::kLogPixelsY));
    m_printableWidth = m_dc->GetDeviceCaps(px::kHorzRes);
    m_printableHeight = m_dc->GetDeviceCaps(px::kVertRes);
    // Device pixels per image pixel: a 300 DPI device with the image at 150 DPI gives 2, so 400
    // image pixels cover 800 on the page.
    const double dpi = Settings().dpi;
    m_horzScale = float(double(m_horzDpi) / dpi);
    m_vertScale = float(double(m_vertDpi) / dpi);
    m_setUp = true;
    return kErrNone;
}

int32_t CPrinter::BeginDocument(int32_t width, int32_t height)
{
    // Kept for BeginPage, which works out the placement, and for PrintRows, which takes its row
    // width and row limit from them.
    m_imageWidth = width;
    m_imageHeight = height;
    if (!m_dc || m_dc->DocumentOpen())
        return kErrMemory;
    // The PDF printer asks for its file, whatever the port.
    std::string name = m_name[0] ? std::string(m_name) + ".pdf" : std::string("untitled.pdf");
    CFileSp chosen;
    CFileSp folder;
    uint8_t exists = 0;
    CAppl* appl = CAppl::Appl();
    if (!appl || appl->PutFile(chosen, exists, folder, kPdfFilter, kOutputTitle, name.c_str()) != kErrNone)
        return kErrMemory;
    if (m_dc->StartDoc(m_name, chosen.Name()) <= 0)
        return kErrMemory;
    m_started = true;
    return kErrNone;
}

int32_t CPrinter::BeginPage()
{
    m_rowsPrinted = 0;
    m_printedWidth = int32_t(float(m_imageWidth) * m_horzScale);
    m_printedHeight = int32_t(float(m_imageHeight) * m_vertScale);
    // Width is fitted first, then the already reduced height, each time shrinking both sides by
    // one factor to keep the proportions. On a printable area of 1000 by 300, an image of 2000 by
    // 1200 becomes 1000 by 600 and then 500 by 300. The scales shrink along, as PrintRows sizes
    // its bands by them, and they stay reduced for the next copy.
    if (m_printedWidth > m_printableWidth) {
        const float f = float(m_printableWidth) / float(m_printedWidth);
        m_printedHeight = int32_t(float(m_printedHeight) * f);
        m_horzScale *= f;
        m_vertScale *= f;
        m_printedWidth = m_printableWidth;
    }
    if (m_printedHeight > m_printableHeight) {
        const float f = float(m_printableHeight) / float(m_printedHeight);
        m_printedWidth = int32_t(float(m_printedWidth) * f);
        m_horzScale *= f;
        m_vertScale *= f;
        m_printedHeight = m_printableHeight;
    }
    // Half of the space left over goes on each side: 500 wide on 1000 starts at 250. From here on
    // m_y is the top of the next band.
    m_x = (m_printableWidth - m_printedWidth) / 2;
    m_y = (m_printableHeight - m_printedHeight) / 2;
    if (!m_dc || m_dc->StartPage() <= 0)
        return kErrMemory;
    m_started = true;
    return kErrNone;
}

int32_t CPrinter::PrintRows(const uint32_t* pixels, int32_t stride, int32_t count)
{
    if (!m_started || !m_dc)
        return kErrStatus;
    // Every row of the image is printed; only rows past its end are cut off.
    count = std::min(count, m_imageHeight - m_rowsPrinted);
    // A call after the last row succeeds and draws nothing.
    if (count <= 0 || m_imageWidth <= 0)
        return kErrNone;
    // Rows of a 24-bit bitmap are padded to a multiple of four bytes: 5 pixels take 15 bytes,
    // stored as 16.
    const uint64_t rowBytes = px::DibRowBytes(uint64_t(m_imageWidth), 24);
    std::vector<uint8_t> bits;
    try {
        bits.assign(rowBytes * uint64_t(count), 0);
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
    // The band's last row is the bitmap's first.
    for (int32_t y = 0; y < count; ++y) {
        // The stride counts bytes, so the step is made on a byte pointer.
        const auto* in = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(pixels) + ptrdiff_t(stride) * ptrdiff_t(y));
        uint8_t* out = bits.data() + rowBytes * uint64_t(count - 1 - y);
        for (int32_t x = 0; x < m_imageWidth; ++x, out += 3) {
            // The bitmap wants blue, green, red: 0xFF112233 is stored as 33 22 11, and the alpha
            // byte is dropped.
            out[0] = uint8_t(in[x]);
            out[1] = uint8_t(in[x] >> 8);
            out[2] = uint8_t(in[x] >> 16);
        }
    }
    BITMAPINFO info;
    info.bmiHeader.biSize = px::kBitmapInfoHeaderBytes;
    info.bmiHeader.biWidth = m_imageWidth;
    // A positive height declares the rows as bottom up, which is why they were flipped above; a
    // negative one would turn each band upside down.
    info.bmiHeader.biHeight = count;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // At a vertical scale of 1.5 a band of 128 rows covers 192 device rows, and the next band
    // starts 192 further down.
    const int32_t height = int32_t(float(count) * m_vertScale);
    if (m_dc->StretchDIBits(m_x, m_y, m_printedWidth, height, 0, 0, m_imageWidth, count, bits.data(), &info,
            px::kDibRgbColors, px::kSrcCopy)
        <= 0)
        return kErrMemory;
    // Position and row count move only after the band was drawn, so a failed band is not counted
    // as printed.
    m_y = int32_t(float(m_y) + float(count) * m_vertScale);
    m_rowsPrinted += count;
    return kErrNone;
}

int32_t CPrinter::FinishPage()
{
    return m_dc && m_dc->EndPage() > 0 ? kErrNone : kErrMemory;
}

int32_t CPrinter::FinishDocument()
{
    // Cleared before the outcome is known, so PrintRows refuses further rows even when EndDoc
    // fails.
    m_started = false;
    return m_dc && m_dc->EndDoc() > 0 ? kErrNone : kErrMemory;
}

void CPrinter::AbortDocument()
{
    // The device is touched only while it has a document open, so repeated calls, or one before
    // SetUp, do no harm.
    if (m_dc && m_dc->DocumentOpen())
        m_dc->AbortDoc();
    m_started = false;
}
