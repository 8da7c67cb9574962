// The picture library's operations on the pictures of the global list: asking before a change,
// deleting, copying to and pasting from the clipboard, loading files, making blank pictures,
// filling and inverting planes, the filter host and its one level of undo.
#include "application/materiallab/PictTextures.h"

#include "application/dialogs/SaveNewTexture.h"
#include "application/files/FileBytes.h"
#include "application/files/PersisFile.h"
#include "application/files/imio/ImIO.h"
#include "application/files/imio/ImageIO_PSHost.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/presets/DeletePreset.h"
#include "application/ui/Clipboard.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/ModalInterface.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/spool/IntlSupport.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PointerGuards.h"
#include "platform/SystemClipboard.h"
#include "platform/WinBitmap.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using CImageList = CPictTexture::CImageList;

constexpr uint32_t kSlots[3] = {CPersisFile::kSlotPictureLibraryImage, CPersisFile::kSlotPictureLibraryColour,
    CPersisFile::kSlotPictureLibraryAlpha};

// The image library's filter host: it lets the user pick a filter and runs it from the source into
// the result; 0 when it ran. A wrapper that cannot be made runs nothing.
int32_t RunHostFilter(CImage* source, CImage* result)
{
    const char name[256] = {};
    return CImageIO_PSHost::RunFilter(name, source, result);
}

CPictTextures::FFilter s_filter = &RunHostFilter;

// The text lists of the confirmation's questions are named after the commands they ask about.
constexpr const char* kConfirmList = "confirm ";
constexpr const char* kPictureButtons[] = {"pict load", "pict copy", "pict paste", "pict white", "pict black",
    "alpha load", "alpha copy", "alpha paste", "alpha invert", "alpha white", "alpha black"};

bool Available(const CImage* picture)
{
    return picture != nullptr && picture->IsValid();
}

// The picture as the clipboard's bitmap: 32 bits as it is (blue, green, red, alpha), or its alpha
// as 24-bit grey; rows bottom up, each padded to four bytes.
int32_t HandBuiltBitmap(CImage* picture, bool alphaOnly, std::vector<uint8_t>& dib)
{
    const int32_t width = int32_t(picture->UnitsPerRow());
    const int32_t height = int32_t(picture->TotalRows());
    const uint32_t bits = alphaOnly ? 24 : 32;
    const uint64_t rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    dib.assign(px::kBitmapInfoHeaderBytes + rowBytes * uint64_t(height), 0);
    uint8_t* header = dib.data();
    imbytes::PutLE32(header, px::kBitmapInfoHeaderBytes);
    imbytes::PutLE32(header + 4, uint32_t(width));
    imbytes::PutLE32(header + 8, uint32_t(height));
    imbytes::PutLE16(header + 12, 1);
    imbytes::PutLE16(header + 14, uint16_t(bits));
    CImNavigator pixels(picture, nullptr);
    if (!pixels.IsValid())
        return PelixError_(picture->SmResult());
    for (int32_t y = 0; y < height; ++y) {
        const CImVector* row = pixels.Row(uint32_t(y));
        uint8_t* out = header + px::kBitmapInfoHeaderBytes + rowBytes * uint64_t(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t v = row[x].Get();
            if (alphaOnly) {
                out[0] = out[1] = out[2] = uint8_t(v >> 24);
                out += 3;
            } else {
                imbytes::PutLE32(out, v);
                out += 4;
            }
        }
    }
    return kErrNone;
}

} // namespace

void CPictTextures::SetFilter(FFilter filter)
{
    s_filter = filter != nullptr ? filter : &RunHostFilter;
}

bool CPictTextures::HasAvailablePicture_(bool beep) const
{
    const bool available = Available(CurrentPicture());
    if (!available && beep)
        PelixBeep_();
    return available;
}

void CPictTextures::SetPictureButtonsHidden(bool hide)
{
    for (const char* name : kPictureButtons)
        if (CElement* button = FindChildElement(HoElement(), name))
            static_cast<void>(hide ? button->Hide(1) : button->Show(1));
}

void CPictTextures::DropNavigator_(C3dCImage* picture)
{
    CImageList* list = CImageList::Global();
    if (list == nullptr)
        return;
    for (uint32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i].picture == picture) {
            delete (*list)[i].navigator;
            (*list)[i].navigator = nullptr;
        }
}

void CPictTextures::TakeNewest_(C3dCImage* picture)
{
    CImElement* cell = NewestCell();
    static_cast<void>(ShowPicture(picture));
    if (cell == nullptr)
        return;
    cell->SetUserData(CExObject::kUser0, intptr_t(picture));
    if (cell->UserData(CExObject::kUser1) != 0) {
        picture->SetLibraryFlag(0, 1);
        picture->SetLibraryFlag(1, 0);
    }
    static_cast<void>(RefreshCell(cell, true));
}

int32_t CPictTextures::AskConfirmation(const char* command, bool direct)
{
    if (HasAvailablePicture_(false)) {
        if (m_pDeletePreset == nullptr)
            return kUITaken;
        if (const int32_t r = m_pDeletePreset->EnsureSetUp(); r != kErrNone)
            return r;
        m_pendingCommand = command;
        // The dialog asks this window's own question about the command, not the presets' one.
        const std::string list = std::string(kConfirmList) + command;
        const std::string question = TextItem_(list.c_str(), 0);
        const std::string note = TextItem_(list.c_str(), 1);
        const std::string action = TextItem_(list.c_str(), 2);
        m_pDeletePreset->SetTexts(question.empty() ? nullptr : question.c_str(),
            note.empty() ? nullptr : note.c_str(), action.empty() ? nullptr : action.c_str());
        m_pDeletePreset->EnterModality(0);
        return kUITaken;
    }
    if (direct) {
        CUIMessage message(CUIMessage::kCommand, command, "", CDeletePreset::kTree, 0);
        return HandleUIMessage(message);
    }
    PelixBeep_();
    return kUITaken;
}

int32_t CPictTextures::DeletePictures(bool all)
{
    CImageList* list = CImageList::Global();
    C3dCImage* current = CurrentPicture();
    if (!HasAvailablePicture_(true) || list == nullptr)
        return kUITaken;
    if (all || m_undoPicture == current)
        m_undoPicture = nullptr;
    if (all) {
        for (uint32_t i = list->Count(); i > 0; --i)
            static_cast<void>(list->Remove((*list)[i - 1].picture));
    } else {
        static_cast<void>(list->Remove(current));
    }
    if (CImElement* cell = CurrentCell()) {
        cell->SetUserData(CExObject::kUser0, 0);
        cell->SetUserData(CExObject::kUser1, 0);
        static_cast<void>(cell->Hide(1));
    }
    ForgetCurrent_();
    const int32_t r = Prepare(nullptr);
    UpdateStatusText(nullptr);
    return r;
}

int32_t CPictTextures::TransferClipboard(bool copy, int32_t plane)
{
    C3dCImage* current = CurrentPicture();
    if (copy) {
        if (!HasAvailablePicture_(true))
            return kUITaken;
        if (plane == kColour) {
            CClipboard clipboard(DestWindow());
            return clipboard.CopyImage(current) ? kErrNone : kErrMemory;
        }
        std::vector<uint8_t> dib;
        if (const int32_t r = HandBuiltBitmap(current, plane == kAlpha, dib); r != kErrNone)
            return r;
        return px::ClipboardPutDib(dib.data(), dib.size()) ? kErrNone : kErrMemory;
    }
    const CPointerBusy busy;
    CClipboard clipboard(DestWindow());
    if (plane == kWhole) {
        if (!clipboard.HasImage())
            return kUITaken;
        C3dCImage* picture = clipboard.PastePicture();
        if (picture == nullptr)
            return kErrMemory;
        if (!Available(picture)) {
            delete picture;
            return kErrMemory;
        }
        CImageList* list = CImageList::Global();
        if (list == nullptr) {
            delete picture;
            return kErrMemory;
        }
        if (const int32_t r = list->Add(picture); r != kErrNone) {
            delete picture;
            return r;
        }
        DropNavigator_(picture);
        if (!EnsureTwoImageRows(*picture)) {
            static_cast<void>(list->Remove(picture));
            return kErrMemory;
        }
        static_cast<void>(picture->SetPictureName(NewPictureName().c_str()));
        ++m_pictureCounter;
        TakeNewest_(picture);
        return kErrNone;
    }
    CImage* image = clipboard.PasteImage();
    if (image == nullptr)
        return kErrMemory;
    if (!Available(image) || !EnsureTwoImageRows(*image)) {
        delete image;
        return kErrMemory;
    }
    const int32_t r = plane == kColour ? ReplaceColour(image) : ReplaceAlpha(image);
    delete image;
    static_cast<void>(RefreshCell(CurrentCell(), true));
    return r;
}

int32_t CPictTextures::LoadPicture(int32_t plane)
{
    CImageList* list = CImageList::Global();
    if (list == nullptr)
        return kErrMemory;
    C3dCImage* made = nullptr;
    if (plane == kWhole)
        if (const int32_t r = list->AddImage(made, 8, 8); r != kErrNone)
            return r;
    CImage* image = made;
    CFileSp file;
    CFileSp folder = CPersisFile::RememberedFolder(kSlots[plane]);
    int32_t result = kErrNone;
    {
        const CModalInterface modal(CmdFunction());
        if (made != nullptr)
            DropNavigator_(made);
        result = imIO::Get(image, file, &folder);
    }
    list->RenumberWithIdentities();
    if (result == kErrNone && Available(image) && !EnsureTwoImageRows(*image))
        result = kErrMemory;
    if (result == kErrNone) {
        // The picture is used whether or not its folders can be kept; that failure is told once.
        int32_t kept = CPersisFile::RememberFolder(kSlots[kWhole], file);
        if (plane != kWhole && kept == kErrNone)
            kept = CPersisFile::RememberFolder(kSlots[plane], file);
        if (kept != kErrNone && !m_toldPrefs && CApplCore::appl_ != nullptr) {
            m_toldPrefs = true;
            CApplCore::appl_->Tell(kErrGeneric);
        }
    }
    if (result != kErrNone || !Available(image)) {
        if (result == kErrNone)
            result = kErrMemory;
        if (plane != kWhole)
            delete image;
        else if (list->Remove(made) == kErrNotFound)
            delete made;
        // A file that cannot be read is told; a cancelled dialog is not.
        if (result != kErrCancelled && CApplCore::appl_ != nullptr)
            CApplCore::appl_->Tell(result);
        return result;
    }
    CompleteAlpha(image);
    if (plane == kColour || plane == kAlpha) {
        result = plane == kColour ? ReplaceColour(image) : ReplaceAlpha(image);
        delete image;
    } else {
        const std::string base
            = std::filesystem::path(file.Name() != nullptr ? file.Name() : "").stem().string();
        char name[CSaveNewTexture::kNameLimit] = {};
        CIntlSupport::ConvertFromSys(name, sizeof name, base.c_str(), CIntlSupport::kSystem8Bit);
        static_cast<void>(made->SetPictureName(name));
        TakeNewest_(made);
    }
    static_cast<void>(RefreshCell(CurrentCell(), true));
    UpdateStatusText(nullptr);
    return result;
}

int32_t CPictTextures::CreatePicture(const char* name, int32_t width, int32_t height, uint32_t colour)
{
    CImageList* list = CImageList::Global();
    if (list == nullptr)
        return kErrMemory;
    C3dCImage* picture = nullptr;
    if (const int32_t r = list->AddImage(picture, uint32_t(width), uint32_t(height)); r != kErrNone)
        return r;
    if (!picture->SetIVs(colour)) {
        static_cast<void>(list->Remove(picture));
        return kErrMemory;
    }
    CompleteAlpha(picture);
    char converted[CSaveNewTexture::kNameLimit] = {};
    CIntlSupport::ConvertFromSys(converted, sizeof converted, name, CIntlSupport::kSystem8Bit);
    static_cast<void>(picture->SetPictureName(converted));
    TakeNewest_(picture);
    return kErrNone;
}

uint8_t CPictTextures::CompleteAlpha(CImage* image)
{
    if (image == nullptr)
        return 0;
    {
        CImNavigator pixels(image);
        if (!pixels.IsValid())
            return 0;
        // Every pixel is looked at: a small opaque part is alpha of the picture's own.
        for (uint32_t y = 0; y < image->TotalRows(); ++y) {
            const CImVector* row = pixels.Row(y);
            for (uint32_t x = 0; x < image->UnitsPerRow(); ++x)
                if (CImVector::A_(row[x].Get()) != 0)
                    return 1;
        }
    }
    return image->SetIVsA(255) ? 1 : 0;
}

int32_t CPictTextures::ReplaceColour(CImage* image)
{
    C3dCImage* current = CurrentPicture();
    if (CurrentCell() == nullptr || !HasAvailablePicture_(true) || image == nullptr)
        return kUITaken;
    DropNavigator_(current);
    if (!m_workImage->Resize(image->UnitsPerRow(), image->TotalRows(), 0))
        return kErrMemory;
    if (!m_workImage->Resample(current, CImage::kBilinear) || !m_workImage->CopyIVsRGB(image))
        return kErrMemory;
    if (!current->Resize(image->UnitsPerRow(), image->TotalRows(), 0) || !current->CopyIVs(m_workImage))
        return kErrMemory;
    static_cast<void>(Preview(0) != nullptr ? Preview(0)->ZeroIVs() : false);
    if (const int32_t r = DrawFitted(Preview(0), current); r != kErrNone)
        return r;
    m_workImage->Resize(10, 10, 0);
    if (AlphaToGrey(Preview(0), Preview(1)) != kErrNone)
        return kErrMemory;
    return RefreshPreviews();
}

int32_t CPictTextures::ReplaceAlpha(CImage* image)
{
    C3dCImage* current = CurrentPicture();
    if (!HasAvailablePicture_(true) || image == nullptr)
        return kUITaken;
    if (!m_workImage->Resize(current->UnitsPerRow(), current->TotalRows(), 0))
        return kErrMemory;
    if (!m_workImage->Resample(image, CImage::kBilinear) || !m_workImage->DesaturateIVs())
        return kErrMemory;
    if (const int32_t r = GreyToAlpha(m_workImage, m_workImage); r != kErrNone)
        return r;
    static_cast<void>(Preview(1) != nullptr ? Preview(1)->ZeroIVs() : false);
    if (const int32_t r = DrawFitted(Preview(1), m_workImage); r != kErrNone)
        return r;
    if (AlphaToGrey(Preview(1), Preview(1)) != kErrNone || !current->CopyIVsA(m_workImage))
        return kErrMemory;
    m_workImage->Resize(10, 10, 0);
    return RefreshPreviews();
}

int32_t CPictTextures::FillColour(uint32_t colour)
{
    C3dCImage* current = CurrentPicture();
    if (!HasAvailablePicture_(true))
        return kUITaken;
    if (Preview(0) != nullptr)
        Preview(0)->SetIVs(colour);
    if (!current->SetIVsRGB(colour))
        return kErrMemory;
    static_cast<void>(RefreshCell(CurrentCell(), true));
    return RefreshPreviews();
}

int32_t CPictTextures::FillAlpha(uint32_t value)
{
    C3dCImage* current = CurrentPicture();
    if (!HasAvailablePicture_(true))
        return kUITaken;
    if (Preview(1) != nullptr)
        Preview(1)->SetIVs(value);
    if (!current->SetIVsA(uint8_t(value)))
        return kErrMemory;
    return RefreshPreviews();
}

int32_t CPictTextures::InvertAlpha()
{
    C3dCImage* current = CurrentPicture();
    if (!HasAvailablePicture_(true))
        return kUITaken;
    if (Preview(1) != nullptr)
        Preview(1)->NegateIVsRGB();
    static_cast<void>(InvertImageAlpha(*current));
    static_cast<void>(RefreshPreviews());
    return kUITaken;
}

int32_t CPictTextures::ApplyFilter(const char* element)
{
    C3dCImage* current = CurrentPicture();
    if (!Available(current))
        return kErrNotFound;
    const std::string which = element != nullptr ? element : "";
    const uint32_t width = current->UnitsPerRow();
    const uint32_t height = current->TotalRows();
    if (!m_filterSource->Resize(width, height, 0) || !m_filterResult->Resize(width, height, 0))
        return kErrMemory;
    if (which == "pict plugin") {
        if (!m_filterSource->SetIVsA(255) || !m_filterSource->CopyIVsRGB(current))
            return kErrMemory;
    } else if (which == "alpha plugin") {
        if (AlphaToGrey(current, m_filterSource) != kErrNone || !m_filterSource->SetIVsA(255))
            return kErrMemory;
    } else if (!m_filterSource->CopyIVs(current)) {
        return kErrMemory;
    }
    if (s_filter(m_filterSource, m_filterResult) != kErrNone)
        return kUITaken;
    if (m_undoSnapshot == nullptr) {
        CSpoolEnv* spool = CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
        if (spool != nullptr && PoolCreate(m_undoSnapshot, CImCreation(spool, width, height)) != kErrNone)
            return kErrMemory;
    }
    if (m_undoSnapshot == nullptr || !m_undoSnapshot->Resize(width, height, 0)
        || !m_undoSnapshot->CopyIVs(current))
        return kErrMemory;
    m_undoPicture = current;
    bool written = true;
    if (which == "pict plugin")
        written = current->CopyIVsRGB(m_filterResult);
    else if (which == "alpha plugin")
        written = GreyToAlpha(m_filterResult, current) == kErrNone;
    else
        written = current->CopyIVs(m_filterResult);
    if (!written)
        return kErrMemory;
    if (CurrentCell() != nullptr) {
        static_cast<void>(ShowPicture(current));
        static_cast<void>(RefreshCell(CurrentCell(), true));
    }
    return kErrNone;
}

int32_t CPictTextures::Undo()
{
    if (m_undoPicture == nullptr || m_undoSnapshot == nullptr)
        return kErrNone;
    CSpoolEnv* spool = CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (spool == nullptr)
        return kErrMemory;
    CImage swap(CImCreation(spool, m_undoPicture->UnitsPerRow(), m_undoPicture->TotalRows()));
    if (!swap.IsValid())
        return kErrMemory;
    // A second undo gives the filter's result back.
    if (!swap.CopyIVs(m_undoPicture) || !m_undoPicture->CopyIVs(m_undoSnapshot)
        || !m_undoSnapshot->CopyIVs(&swap))
        return kErrMemory;
    for (CImElement* cell : m_cells)
        if (RefreshCell(cell, true) != kErrNone)
            break;
    if (m_undoPicture == CurrentPicture())
        static_cast<void>(ShowPicture(m_undoPicture));
    return kErrNone;
}
