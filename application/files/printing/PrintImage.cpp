/*
 * Runs the page set-up and print commands on one printer object that is kept between them. Print
 * goes through SetUp, BeginDocument, then for each copy BeginPage, the bands and FinishPage, and
 * at the end FinishDocument. The printer lives on only while steps succeed, because Drop_ deletes
 * it on a failure.
 */
#include "application/files/printing/PrintImage.h"

#include "application/files/printing/PrintOptions.h"
#include "application/files/printing/Printer.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <algorithm>
#include <new>

// Defined here, where CPrinter is a complete type, as the unique_ptr needs that to delete it.
CPrintImage::~CPrintImage() = default;

int32_t CPrintImage::Drop_(int32_t result)
{
    if (result != kErrNone)
        m_printer.reset();
    return err_ = result;
}

int32_t CPrintImage::PageSetup()
{
    // The printer has to exist before the options are shown: its constructor resets DPI and
    // copies, and made later it would overwrite what the user just entered.
    if (!m_printer && PoolCreateOwned(m_printer, nullptr, CPrinter::kDefaultDpi) != kErrNone)
        return err_ = kErrMemory;
    if (!m_printer->IsValid())
        return Drop_(kErrMemory);
    return Drop_(ShowPrintOptions());
}

int32_t CPrintImage::SetUp(const char* name)
{
    // The name counts only when the printer is made here; a printer kept from an earlier command
    // keeps the name it has.
    if (!m_printer && PoolCreateOwned(m_printer, name, CPrinter::kDefaultDpi) != kErrNone)
        return err_ = kErrMemory;
    if (!m_printer->IsValid())
        return Drop_(kErrMemory);
    return Drop_(m_printer->SetUp());
}

int32_t CPrintImage::Print(CImage* image, const char* name)
{
    if (!image || !image->IsValid())
        return err_ = kErrGeneric;
    if (const int32_t r = SetUp(name); r != kErrNone)
        return r;
    const CiRect& active = image->ActiveArea();
    const int32_t width = active.Width();
    const int32_t height = active.Height();
    if (const int32_t r = m_printer->BeginDocument(width, height); r != kErrNone)
        return Drop_(r);
    CImNavigator nav(image);
    if (!nav.IsValid()) {
        // The document began: it ends unwritten.
        m_printer->AbortDocument();
        return Drop_(kErrMemory);
    }
    // The distance between rows is measured, since rows may be padded. A single row has no
    // neighbour to measure against, so its four bytes a pixel serve.
    const int32_t stride = height > 1
        ? int32_t(reinterpret_cast<const uint8_t*>(nav.Row(1)) - reinterpret_cast<const uint8_t*>(nav.Row(0)))
        : width * 4;
    int32_t result = kErrNone;
    // One page a copy.
    for (int32_t copy = 0; copy < CPrinter::Settings().copies && result == kErrNone; ++copy) {
        if ((result = m_printer->BeginPage()) != kErrNone)
            break;
        CProgress progress(uint32_t(height / kBandRows));
        // The last band is cut to what remains: 300 rows go out as 128, 128 and 44.
        for (int32_t offset = 0; offset < height && result == kErrNone; offset += kBandRows) {
            result = m_printer->PrintRows(reinterpret_cast<const uint32_t*>(nav.Row(uint32_t(offset))),
                stride, std::min(kBandRows, height - offset));
            static_cast<void>(progress.Advance(nullptr, 1));
        }
        // The page is closed even after a failed band, and the band's error takes precedence over
        // that of the closing.
        const int32_t finished = m_printer->FinishPage();
        if (result == kErrNone)
            result = finished;
    }
    // A failed page leaves no file.
    if (result != kErrNone) {
        m_printer->AbortDocument();
        return Drop_(result);
    }
    return Drop_(m_printer->FinishDocument());
}
