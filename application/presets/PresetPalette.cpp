/*
 * Keeps a scrolling grid of presets, drawn into one picture, in step with the marks, the scroll
 * position, the texts and the preview. The Bind steps come first: they load the picture, find the
 * elements and give DrawPicture_ the image it copies at a repaint. ScrollByItems and ShiftGridRow
 * then hold that picture, shift the cells' images and take the frames from the marks again. A
 * cell's index plus m_firstVisible is its position in the preset table. Once SubscribeHeartbeat_
 * has run, OnHeartbeat passes the beats to the derived palette's Beat.
 */
#include "application/presets/PresetPalette.h"

#include "application/files/FileDialog.h"
#include "application/files/PersisFile.h"
#include "application/files/PresetDescription.h"
#include "application/presets/PresetGridImage.h"
#include "application/presets/PresetTableMarks.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/LoadImageFromResource.h"
#include "application/ui/StandardProcs.h"
#include "application/ui/UICmFunction.h"
#include "application/ui/UIMessage.h"
#include "application/views/preview/PreviewObject.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/Element.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/windowing/application/Appl.h"

#include <cstring>
#include <filesystem>
#include <system_error>

CPresetPalette::CPresetPalette(CUICmFunction* cmdFunction, CResourceEnv* resEnv)
    : CUIHostCanvas(cmdFunction, resEnv, kStylePopup)
{
    // Without room for the preview it stays null: the palette is not ready, and its uses test it.
    static_cast<void>(PoolCreate(m_preview));
}

CPresetPalette::~CPresetPalette()
{
    // Comes first, so that no beat can reach a palette whose picture and preview are already
    // deleted.
    UnsubscribeHeartbeat_();
    delete m_gridImage;
    delete m_preview;
}

int32_t CPresetPalette::OnHeartbeat(intptr_t palette, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* self = reinterpret_cast<CPresetPalette*>(palette);
    if (!self || !parms || self->IsInputBlocked(*parms))
        return 0;
    return self->Beat();
}

// ---- The preset table ----

uint32_t CPresetPalette::PresetCount() const
{
    return presets::TableCount(m_presetTable);
}

bool CPresetPalette::PresetAt(uint32_t position, int32_t& identity, int32_t& mark) const
{
    return presets::TableEntryAt(m_presetTable, position, identity, mark);
}

bool CPresetPalette::SetMark(uint32_t position, int32_t mark)
{
    return presets::SetTableMark(m_presetTable, position, mark);
}

bool CPresetPalette::AnyMarked() const
{
    for (uint32_t i = 0; i < PresetCount(); ++i) {
        int32_t identity = 0;
        int32_t mark = 0;
        if (PresetAt(i, identity, mark) && mark != 0)
            return true;
    }
    return false;
}

uint32_t CPresetPalette::ScrolledToEnd(uint32_t n)
{
    return presets::ScrolledToEnd(n, kGridColumns, kGridRows);
}

// ---- Set-up steps ----

int32_t CPresetPalette::BindGrid_(CResourceEnv& resEnv, const char* picture, const char* grid)
{
    delete m_gridImage;
    // Should the load below fail, the destructor must not find the deleted picture here, and the
    // scrolls test this pointer for null.
    m_gridImage = nullptr;
    {
        CImParms parms(true, CImResRef(picture, false));
        if (const int32_t r = LoadImageFromResource(m_gridImage, CImCreation(&resEnv), parms); r != kErrNone)
            return r;
    }
    // The thumbnails are drawn into it, so its pixels are kept from memory recovery, which would
    // bring back the resource's empty picture.
    m_gridImage->SetPurgeDisabled(true);
    if (const int32_t r = FindAndBindElement(grid, m_grid, {.button = ClickProc}); r != kErrNone)
        return r;
    m_grid->SetRender(&CPresetPalette::DrawPicture_);
    // DrawPicture_ is static and gets only the element, so the picture travels in the element's
    // user word. It has to be set again whenever m_gridImage is replaced.
    m_grid->SetUserData(CExObject::kUser1, intptr_t(m_gridImage));
    return kErrNone;
}

int32_t CPresetPalette::BindScrollBar_(const char* bar)
{
    if (const int32_t r = FindAndBindElement(bar, m_scrollParent, {.button = ClickProc}); r != kErrNone)
        return r;
    if (const int32_t r = m_bar.Bind(m_scrollParent); r != kErrNone)
        return r;
    // Copied only after Bind has succeeded, since the bar finds its own parts there.
    m_scrollUp = m_bar.Up();
    m_scrollDown = m_bar.Down();
    m_scroller = m_bar.Thumb();
    return kErrNone;
}

int32_t CPresetPalette::BindPreviewImage_(const char* name)
{
    if (const int32_t r = FindAndBindElement(name, m_previewImage, {.button = ClickProc}); r != kErrNone)
        return r;
    // Besides the preview, MoveCellImage_ takes its size from this rectangle, so this step has to
    // come before the first scroll.
    m_previewRect = m_previewImage->Location();
    if (!m_preview)
        return kErrMemory;
    // Binding again keeps a picture that exists, at the size of its first setup, even if the
    // element's size has changed since.
    if (!m_preview->m_pImage) {
        if (const int32_t r = m_preview->Setup(C2iVector(m_previewRect.Width(), m_previewRect.Height()),
                {.ownScene = true, .groundVisible = true});
            r != kErrNone)
            return r;
    }
    m_previewImage->SetRender(&CPresetPalette::DrawPicture_);
    m_previewImage->SetUserData(CExObject::kUser1, intptr_t(m_preview->m_pImage));
    return kErrNone;
}

int32_t CPresetPalette::BindTextFields_(const char* name, const char* description,
    std::initializer_list<std::pair<const char*, CTxElement**>> more)
{
    const auto bind = [this](const char* text, CTxElement*& slot) {
        CElement* found = nullptr;
        if (const int32_t r = FindAndBindElement(text, found, {.button = ClickProc}); r != kErrNone)
            return r;
        // An element of another class leaves the slot null and counts as not found. When the
        // search itself fails, the slot keeps its old value.
        slot = dynamic_cast<CTxElement*>(found);
        return slot ? kErrNone : kErrNotFound;
    };
    if (const int32_t r = bind(name, m_nameText); r != kErrNone)
        return r;
    if (const int32_t r = bind(description, m_descriptionText); r != kErrNone)
        return r;
    for (const auto& [text, slot] : more)
        if (const int32_t r = bind(text, *slot); r != kErrNone)
            return r;
    return m_fields.Create(this, m_nameText, m_descriptionText);
}

int32_t CPresetPalette::SubscribeHeartbeat_()
{
    // Without an application object the palette counts as set up but gets no beats. Otherwise an
    // earlier subscription is dropped first, so that subscribing twice does not leave two behind.
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return kErrNone;
    UnsubscribeHeartbeat_();
    m_subscribed = appl->SubscribeToHCF(intptr_t(this), &CPresetPalette::OnHeartbeat);
    return m_subscribed ? kErrNone : kErrCreation;
}

void CPresetPalette::UnsubscribeHeartbeat_()
{
    if (m_subscribed && CAppl::Appl())
        CAppl::Appl()->RemoveFromHCF(intptr_t(this));
    m_subscribed = false;
}

// ---- The grid and its scrolls ----

int32_t CPresetPalette::DrawPicture_(CElement* self, uint32_t, CImage* image)
{
    auto* source = self ? reinterpret_cast<CImage*>(self->UserData(CExObject::kUser1)) : nullptr;
    if (!source || !image)
        return kErrNone;
    return image->CopyIVs(source) ? kErrNone : kErrMemory;
}

void CPresetPalette::DrawCellFrame(CElement* cell, bool invalidate)
{
    // While the palette is hidden no grid element is passed on, and the frame concerns the picture
    // alone.
    presets::DrawCellFrame(m_gridImage, Visible() ? m_grid : nullptr, cell, invalidate);
}

uint32_t CPresetPalette::GridChildren_() const
{
    CElSystem* children = m_grid ? m_grid->Descendency() : nullptr;
    return children ? children->Count() : 0;
}

void CPresetPalette::MoveCellImage_(uint32_t from, uint32_t to)
{
    // A cell's picture has the size of the preview element, not a size read from the cells.
    presets::MoveCellImage(
        m_gridImage, Cell(from), Cell(to), C2iVector(m_previewRect.Width(), m_previewRect.Height()));
}

void CPresetPalette::RefreshSelection_(uint32_t cells)
{
    for (uint32_t i = 0; i < cells && i < CellCount(); ++i) {
        int32_t identity = 0;
        int32_t mark = 0;
        // Positions past the end of the table count as unmarked, which clears the frames of empty
        // cells. A negative mark shows no selection here, although AnyMarked and the walks over
        // marked presets count it.
        const bool marked = PresetAt(m_firstVisible + i, identity, mark) && mark > 0;
        static_cast<void>(m_cells[i]->SetState0(marked ? 1 : 0, 0));
        // The frames are drawn without invalidating, and the whole grid is invalidated once after
        // the loop instead of once per cell.
        DrawCellFrame(m_cells[i], false);
    }
    if (m_grid && Visible())
        static_cast<void>(m_grid->Invalidated(0));
}

void CPresetPalette::SetScrollItemImage_()
{
    auto* item = dynamic_cast<CImElement*>(m_scrollItem);
    if (!item)
        return;
    // With 31 children and 40 presets the end is 40 - 31 + 1 = 10: position 0 shows image 0,
    // positions 1 to 9 show image 1 and position 10 shows image 2.
    const uint32_t end = presets::ItemScrollEnd(GridChildren_(), PresetCount());
    const uint32_t index = m_firstVisible == 0 ? 0 : (m_firstVisible >= end ? 2 : 1);
    static_cast<void>(SetElementImageIndex(item, index, 1));
}

int32_t CPresetPalette::ScrollByItems(const CUIMessage& message, bool repeat)
{
    if (!m_grid || !m_presetTable || !m_gridImage)
        return kErrNone;
    // One hold spans the whole scroll, repeats included, because the moves and the thumbnails all
    // work on this picture's pixels.
    const CHolder hold(m_gridImage, true);
    // A failed hold must not pass for success, so a picture that reports no error of its own gives
    // the memory error.
    if (!hold.IsHeld())
        return m_gridImage->SmResult() != kErrNone ? m_gridImage->SmResult() : kErrMemory;
    presets::ScrollByItems(
        GridChildren_(), PresetCount(), m_firstVisible, message.m_point1.y, repeat,
        [this](uint32_t from, uint32_t to) { MoveCellImage_(from, to); },
        [this](uint32_t cell) { static_cast<void>(DrawThumbnail(cell)); },
        [this](uint32_t cells) {
            SetScrollItemImage_();
            RefreshSelection_(cells);
        });
    return kErrNone;
}

int32_t CPresetPalette::ShiftGridRow(bool down)
{
    if (!m_gridImage)
        return kErrNone;
    const CHolder hold(m_gridImage, true);
    if (!hold.IsHeld())
        return m_gridImage->SmResult() != kErrNone ? m_gridImage->SmResult() : kErrMemory;
    // The position changes before anything is drawn, because the new row's thumbnails depend on
    // it. Going down from 12 gives 18, and the bottom row's cells 24 to 29 then show presets 42 to
    // 47. The end of the table is not tested here, so a caller must know that another row follows.
    // Going up stops at 0: item scrolls can leave a position such as 4, and 4 - 6 would wrap
    // around in unsigned arithmetic.
    if (down)
        m_firstVisible += kGridColumns;
    else
        m_firstVisible = m_firstVisible >= kGridColumns ? m_firstVisible - kGridColumns : 0;
    presets::ShiftRowImages(
        down, [this](uint32_t from, uint32_t to) { MoveCellImage_(from, to); },
        [this](uint32_t cell) { static_cast<void>(DrawThumbnail(cell)); });
    // Only the pictures inside the cells were moved. The frames lie outside them and belong to the
    // presets now shown, so all 30 are taken from the marks again.
    RefreshSelection_(kGridCells);
    return kErrNone;
}

int32_t CPresetPalette::PlaceScrollThumb()
{
    m_bar.PlaceThumb(PresetCount(), m_firstVisible, Visible());
    return kErrNone;
}

int32_t CPresetPalette::ScrollRows(bool down, bool repeat)
{
    if (!m_presetTable)
        return kErrNone;
    return m_bar.ScrollRows(
        PresetCount(), m_firstVisible, down, repeat, [this](bool row) { return ShiftGridRow(row); });
}

int32_t CPresetPalette::DragScrollThumb()
{
    if (!m_presetTable)
        return kUITaken;
    return m_bar.DragThumb(PresetCount(), m_firstVisible, [this](bool row) { return ShiftGridRow(row); });
}

int32_t CPresetPalette::PageScroll()
{
    if (!m_presetTable)
        return kErrNone;
    return m_bar.PageScroll(
        PresetCount(), m_firstVisible, !m_popupTracking, [this](bool row) { return ShiftGridRow(row); });
}

int32_t CPresetPalette::UpdateScroller()
{
    if (!m_scrollParent)
        return kErrNone;
    // With 30 cells, 30 presets hide the bar and 31 show it. The thumb is placed first, so the bar
    // does not appear with it at an old position.
    if (PresetCount() > CellCount()) {
        static_cast<void>(PlaceScrollThumb());
        return m_scrollParent->Show(Visible() ? 1 : 0);
    }
    return m_scrollParent->Hide(Visible() ? 1 : 0);
}

void CPresetPalette::ForEachMarkedFromLast_(const std::function<bool(uint32_t, int32_t)>& visit)
{
    // The count is read once, at the start. Going backwards, a visit that removes its own preset
    // leaves the lower positions unchanged: after 9 is removed, 8 is still the next one. If a
    // visit removes more, the positions past the new end fail in PresetAt and are skipped. The
    // table pointer is tested before each step because a visit may close the collection.
    for (uint32_t i = PresetCount(); i > 0 && m_presetTable; --i) {
        int32_t identity = 0;
        int32_t mark = 0;
        if (!PresetAt(i - 1, identity, mark) || mark == 0)
            continue;
        if (!visit(i - 1, identity))
            return;
    }
}

// lastMarked is written only when a mark is found, so a caller must test the result or set a value
// beforehand.
bool CPresetPalette::ClearMarksKeepLast_(uint32_t& lastMarked)
{
    bool found = false;
    for (uint32_t i = 0; i < PresetCount(); ++i) {
        int32_t identity = 0;
        int32_t mark = 0;
        if (PresetAt(i, identity, mark) && mark != 0) {
            found = true;
            lastMarked = i;
            SetMark(i, 0);
        }
    }
    return found;
}

int32_t CPresetPalette::CellUnder_(const C2iVector& desktop) const
{
    // Cells without a preset are not tested: with 15 presets and position 12, only cells 0 to 2
    // can be hit.
    for (uint32_t i = 0; i < CellCount() && m_firstVisible + i < PresetCount(); ++i)
        if (m_cells[i]->LocalToPelixDesktop(m_cells[i]->LocalLocation()).Encloses(desktop))
            return int32_t(i);
    return -1;
}

void CPresetPalette::DropEveryMark_()
{
    uint32_t last = 0;
    // Clears the marks of the whole table, including presets scrolled out of view. The loop below
    // then needs to redraw only the cells that still show a selection, each after its state has
    // changed, since the frame's colour follows the state.
    ClearMarksKeepLast_(last);
    for (CElement* cell : m_cells)
        if (cell->State0() != 0) {
            static_cast<void>(cell->SetState0(0, 0));
            DrawCellFrame(cell, true);
        }
    m_chosen = 0;
}

void CPresetPalette::ShowFromStart_()
{
    // Must precede the last two calls, as both the thumb and the grid are laid out from this
    // position.
    m_firstVisible = 0;
    HideTexts_();
    static_cast<void>(UpdateScroller());
    static_cast<void>(DrawGrid());
}

void CPresetPalette::HoverLooks_()
{
    CAppl* appl = CAppl::Appl();
    if (!appl)
        return;
    const C2iVector pointer = appl->PointerLoc();
    // The texts expect the pointer in their own coordinates, while the bar takes it in desktop
    // coordinates.
    for (CTxElement* text : {m_nameText, m_descriptionText})
        if (text)
            static_cast<void>(
                CPresetTextFields::TextFieldPointerProc(text, text->PelixDesktopToLocal(pointer)));
    m_bar.Hover(pointer);
}

int32_t CPresetPalette::PreviewPass_()
{
    if (!m_preview)
        return kErrNone;
    const int32_t code = m_preview->DrawPreview(
        nullptr, CiRect(0, 0, m_previewRect.Height(), m_previewRect.Width()), kPreviewStepTicks);
    // The element is redrawn even after an unfinished pass, so the picture can build up on screen
    // from beat to beat.
    if (m_previewImage)
        static_cast<void>(m_previewImage->Invalidated(0));
    // A used-up budget goes on at the next beat.
    return code == kErrCancelled ? kErrNone : code;
}

// ---- The name and description fields ----

int32_t CPresetPalette::BeginTextEditing(const CUIMessage& message)
{
    if (m_chosen == 0)
        return kErrNone;
    // Any other name, or none, selects the description, so only clicks on these two fields should
    // be sent here.
    const bool name = message.m_name && std::strcmp(message.m_name, "preset name") == 0;
    CTxElement* field = name ? m_nameText : m_descriptionText;
    if (!field)
        return kUITaken;
    if (!m_fields.Open(field))
        m_textEdited = true;
    return m_fields.Begin(field, message.m_point1, CAppl::Appl() && CAppl::Appl()->ShiftDown());
}

int32_t CPresetPalette::FocusNextTextField(CElement* parent)
{
    return m_fields.FocusNext(parent, CAppl::Appl() && CAppl::Appl()->ShiftDown());
}

bool CPresetPalette::Repaint(const CiRect* rect)
{
    if (!Visible())
        return true;
    const bool painted = CUIHostCanvas::Repaint(rect);
    // The open edit is drawn after the canvas, which would otherwise paint over it. The result is
    // the canvas's alone.
    m_fields.Redraw(rect);
    return painted;
}

// ---- Texts ----

void CPresetPalette::HideTexts_()
{
    if (m_nameText)
        static_cast<void>(m_nameText->Hide(1));
    if (m_descriptionText)
        static_cast<void>(m_descriptionText->Hide(1));
}

void CPresetPalette::ShowTexts_(const std::string& name, const std::string& description)
{
    for (auto [text, value] : {std::pair {m_nameText, &name}, std::pair {m_descriptionText, &description}}) {
        if (!text)
            continue;
        // An empty text is stored as a single space, so code that reads the field back can meet "
        // " where the record holds nothing.
        m_fields.SetText(text, value->empty() ? " " : value->c_str(), -1);
        static_cast<void>(text->Show(1));
    }
}

bool CPresetPalette::ReadDescription_(
    const char* type, int32_t identity, std::string& name, std::string& text) const
{
    if (!m_collection)
        return false;
    CPresetDescription description {CSuCreation(m_collection, 0)};
    // On failure name and text keep what they held, since both are assigned only after a complete
    // read.
    if (ReadResourceBlock(m_collection, &description, CResRef(type, identity)) != kErrNone)
        return false;
    name = description.Name();
    text = description.Description();
    return true;
}

std::string CPresetPalette::NamesText_(uint32_t index, const char* fallback) const
{
    // The fallback becomes a std::string and so must not be null. It is used without an
    // environment, when the list cannot be loaded or held, and for an index past its end.
    if (!ResEnv())
        return fallback;
    CIxText texts(*ResEnv(), "names", CIxText::kNoIndex);
    // Declared after texts, so the hold ends before the list is destroyed. The result is a string
    // of its own for the same reason: the text found belongs to the list.
    CIxTxHolder hold(&texts, true);
    if (texts.Result() != kErrNone || hold.Result() != kErrNone || index >= texts.Entries())
        return fallback;
    const char* text = texts.Text(index);
    return text ? text : fallback;
}

// ---- File dialogs ----

int32_t CPresetPalette::AskFile_(const SFileDialogRequest& request, CFileSp& chosen)
{
    CUICmFunction* cf = CmdFunction();
    if (cf)
        cf->SetModalityLevel(cf->ModalityLevel() + 1);
    // The level is raised only while the dialog runs and lowered again whatever code it returns.
    const int32_t code = RunFileDialog(request, chosen);
    if (cf)
        cf->SetModalityLevel(cf->ModalityLevel() - 1);
    return code;
}

void CPresetPalette::RememberFolder_(size_t slot, const CFileSp& chosen)
{
    if (CPersisFile::RememberFolder(slot, chosen) != kErrNone && CApplCore::appl_)
        CApplCore::appl_->Tell(kErrGeneric);
}

int32_t CPresetPalette::AskExportTarget_(SFileDialogRequest& request, CFileSp& chosen, std::string& target,
    const std::function<std::string(const std::string&)>& finalPath)
{
    if (const int32_t code = AskFile_(request, chosen); code != kErrNone)
        return code;
    target = finalPath(chosen.Name());
    std::error_code error;
    // If finalPath appends ".mat", choosing "wood" gives "wood.mat", a name the dialog has not
    // shown; if that file exists, the question is put again. An unchanged path was already shown.
    // The error argument keeps the test from throwing, and a path that cannot be examined counts
    // as absent.
    if (target == chosen.Name() || !std::filesystem::exists(target, error))
        return kErrNone;
    // Asked once more, showing the final name; the answer stands.
    const std::string shown = std::filesystem::path(target).filename().string();
    const CFileSp folder(std::filesystem::path(target).parent_path().string().append("/").c_str());
    request.initialName = shown.c_str();
    request.startFolder = &folder;
    // When this second dialog is cancelled, target still holds the first final path, so callers
    // must look at the code before using it.
    if (const int32_t code = AskFile_(request, chosen); code != kErrNone)
        return code;
    target = finalPath(chosen.Name());
    return kErrNone;
}
