// The print commands of a document window: page set-up shows the print options, print sends the
// rendered image to the printer on one page a copy. The printer is made on first use and deleted
// after any failed or cancelled step, so the next command starts from DPI 72 and one copy.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>
#include <memory>

class CImage;
class CPrinter;

class CPrintImage : public CBaseObject {
public:
    // Rows a band sends at a time.
    static constexpr int32_t kBandRows = 128;

    CPrintImage() = default;
    ~CPrintImage() override;
    CPrintImage(const CPrintImage&) = delete;
    CPrintImage& operator=(const CPrintImage&) = delete;

    // Each also leaves its result in err_.
    [[nodiscard]] virtual int32_t PageSetup();
    [[nodiscard]] virtual int32_t SetUp(const char* name);
    [[nodiscard]] virtual int32_t Print(CImage* image, const char* name);

    CPrinter* Printer() const { return m_printer.get(); }

private:
    int32_t Drop_(int32_t result);

    std::unique_ptr<CPrinter> m_printer;
};
