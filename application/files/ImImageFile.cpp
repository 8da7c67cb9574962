/*
 * Opens an image file through a reader chosen by format and copies its picture into an image in
 * bands. Open must succeed before ReadImage, which takes the size from the reader and lets it
 * write straight into the image's rows. The reader keeps its own row position, so the bands have
 * to be requested in order from the top.
 */
#include "application/files/ImImageFile.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"

#include "application/files/FileBytes.h"
#include "application/files/ImFile.h"
#include "application/files/ImageFormats.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/File.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"

#include <cstring>

namespace {

constexpr uint32_t kTwain = FourCharCode("TWAN");

} // namespace

CImImageFile::CImImageFile(int32_t bandRows)
    : m_bandRows(bandRows)
{
    T55_ASSERT(bandRows >= 1);
}

CImImageFile::~CImImageFile()
{
    delete m_file;
}

int32_t CImImageFile::Width() const
{
    return m_file ? m_file->Width() : 0;
}

int32_t CImImageFile::Height() const
{
    return m_file ? m_file->Height() : 0;
}

float CImImageFile::HorzResolution() const
{
    return m_file ? m_file->HorzResolution() : 0.0f;
}

float CImImageFile::VertResolution() const
{
    return m_file ? m_file->VertResolution() : 0.0f;
}

int32_t CImImageFile::BitsPerPixel() const
{
    return m_file ? m_file->BitsPerPixel() : 0;
}

int32_t CImImageFile::Open(const CFileSp& spec, int32_t mode, bool headerOnly)
{
    // The former reader goes even if this open then fails; with the pointer cleared, the size
    // getters answer 0 for a missing file.
    delete m_file;
    m_file = nullptr;
    m_open = false;
    if (mode == kModeTwain) {
        m_formatCode = kTwain;
    } else {
        m_formatCode = FormatOf(&spec);
        if (CFile(spec).Exists() != kErrNone)
            return kErrFileNotFound;
    }
    // On success this call must have left a reader in m_file, because BeginRead is called through
    // it without a check.
    if (const int32_t code = OpenFormatFile(spec, *this))
        return code;
    if (const int32_t code = m_file->BeginRead(headerOnly))
        return code;
    m_open = true;
    m_width = m_file->Width();
    m_height = m_file->Height();
    return kErrNone;
}

int32_t CImImageFile::ReadImage(CImage*& image)
{
    // A reader opened with headerOnly can be prepared too, as the Photoshop one is; its ReadRow
    // then refuses the first band.
    if (!m_file || !m_file->IsPrepared() || m_file->Width() <= 0 || m_file->Height() <= 0)
        return kErrStatus;
    const int32_t height = m_file->Height();
    const uint32_t w = uint32_t(m_file->Width());
    const uint32_t h = uint32_t(height);
    CImage* target = image;
    if (target) {
        if (!target->Resize(w, h, 0))
            return kErrMemory;
    } else {
        CSpoolEnv* spool = CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
        if (!spool)
            return kErrMemory;
        if (PoolCreate(target, CImCreation(spool, w, h), CImParms()) != kErrNone || !target->IsValid()) {
            delete target;
            return kErrMemory;
        }
    }
    int32_t result = kErrNone;
    {
        // The inner scope ends the navigator before a failed target is deleted below.
        const CiRect all = target->TotalArea();
        CImNavigator nav(target, &all, {.changed = true});
        if (!nav.IsValid()) {
            result = kErrMemory;
        } else {
            const int32_t stride = int32_t(nav.BytesPerRow());
            auto* first = reinterpret_cast<char*>(nav.Row(0));
            // The step must match the rows the reader delivers per call. With 100 rows and bands
            // of 32 the calls start at 0, 32, 64 and 96, and the reader cuts the last one to 4
            // rows.
            for (int32_t row = 0; row < height && result == kErrNone; row += m_bandRows)
                result = m_file->ReadRow(first + size_t(row) * size_t(stride), stride);
        }
    }
    if (result != kErrNone) {
        if (target != image)
            delete target;
        return result;
    }
    image = target;
    return kErrNone;
}

uint32_t CImImageFile::FormatOf(const CFileSp* spec) const
{
    if (!spec || m_formatCode == kTwain)
        return kTwain;
    const char* name = spec->Name();
    // The dot is sought only after the last slash, so "a.b/pic" has no extension while
    // "a.b/pic.psd" has ".psd".
    const char* slash = std::strrchr(name, '/');
    const char* dot = std::strrchr(slash ? slash : name, '.');
    return TypeOfExtensionText(dot ? dot : "");
}
