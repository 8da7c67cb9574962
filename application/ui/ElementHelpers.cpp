#include "application/ui/ElementHelpers.h"

#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/foundation/WindowsEnv.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/IxImage.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/ExSysCreation.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/canvas/Canvas.h"
#include "platform/ArgbSurface.h"
#include "platform/WindowSystem.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kPointerNameMax = 255;

int32_t gPointerKind = 0;
char gPointerName[kPointerNameMax + 1] = {};

void Forget()
{
    gPointerKind = 0;
    gPointerName[0] = 0;
}

// The arrow, restoring the ready pointer, only when something else shows.
void Arrow()
{
    CAppl* appl = CAppl::Appl();
    if ((appl && appl->PointerBusy()) || gPointerKind != 0 || gPointerName[0]) {
        if (appl)
            appl->SetPointerReady();
        px::SetCursorShape(px::Cursor::kArrow);
    }
    Forget();
}

// A busy pointer gives way: the remembered values go with it.
void LeaveBusy()
{
    CAppl* appl = CAppl::Appl();
    if (appl && appl->PointerBusy()) {
        Forget();
        appl->SetPointerReady();
    }
}

// The built-in colour cursor, when a registered module has one.
void ShowCursorResource(const void* cursor)
{
    if (cursor)
        px::SetColourCursor(static_cast<const px::ColourCursor*>(cursor));
}

void ShowAgain(uint8_t show)
{
    CAppl* appl = CAppl::Appl();
    if (show && appl && appl->PointerHidden())
        appl->ShowPointer();
}

} // namespace

void SetPointerKind(int32_t kind, uint8_t show)
{
    if (kind == 0) {
        Arrow();
        return;
    }
    LeaveBusy();
    if (kind == gPointerKind)
        return;
    gPointerKind = kind;
    if (kind == 1)
        px::SetCursorShape(px::Cursor::kBusy);
    else if (kind == 2)
        px::SetCursorShape(px::Cursor::kIBeam);
    else
        ShowCursorResource(CWindowsEnv::GetCursorResource(kind));
    ShowAgain(show);
}

void SetPointerByName(const char* name, uint8_t show)
{
    if (!name || !name[0]) {
        Arrow();
        return;
    }
    LeaveBusy();
    const size_t n = strnlen(name, kPointerNameMax);
    if (std::strncmp(name, gPointerName, n) == 0 && gPointerName[n] == 0)
        return;
    // Longer names are cut to what the record holds, always terminated.
    std::memcpy(gPointerName, name, n);
    gPointerName[n] = 0;
    ShowCursorResource(CWindowsEnv::GetCursorResource(gPointerName));
    ShowAgain(show);
}

int32_t RememberedPointerKind()
{
    return gPointerKind;
}

const char* RememberedPointerName()
{
    return gPointerName;
}

// ---- Binding ----

CElement* FindChildElement(CElement* parent, const char* name)
{
    CElSystem* system = parent ? parent->Descendency() : nullptr;
    if (system == nullptr || name == nullptr)
        return nullptr;
    CElement* found = nullptr;
    if (system->FindByName(name, found) == kErrNone && found)
        return found;
    CElement* child = nullptr;
    for (uint32_t i = 0; system->Element(i, child) == kErrNone; ++i)
        if (CElement* inner = FindChildElement(child, name))
            return inner;
    return nullptr;
}

int32_t FindAndBindChildElement(
    CElement* parent, const char* name, CElement*& element, const SElementProcs& procs)
{
    element = FindChildElement(parent, name);
    if (element == nullptr)
        return kErrNotFound;
    element->SetButton(procs.button);
    element->SetHeartbeat(procs.heartbeat);
    element->SetKey(procs.key);
    // An element given a key procedure is offered the keys, and so are the elements it lies in, which
    // pass them down: the resources of the dialogs' buttons and of the panels around them leave that
    // bit clear, and Return and Escape would reach nobody.
    if (procs.key != nullptr)
        for (CElement* taking = element; taking != nullptr; taking = taking->Parent())
            static_cast<void>(taking->SetWanted(CElement::kWantsKey, 1));
    return kErrNone;
}

int32_t AddCoverElement(CElement* element, const char* name, CElement::FRender render)
{
    if (element == nullptr)
        return kErrNone;
    CElement* cover = nullptr;
    if (const int32_t code = PoolCreate(cover, CElemCreate(element->LocalLocation(), 1, 1, 0, name));
        code != kErrNone)
        return code;
    static_cast<void>(cover->Deactivate(0));
    cover->SetRender(render);
    static_cast<void>(cover->Hide(0));
    if (const int32_t code = element->AddDescendent(cover, 0x3FFFFFFF, 0, nullptr, CExSysCreation());
        code != kErrNone) {
        delete cover;
        return code;
    }
    return kErrNone;
}

int32_t VeilCoverRender(CElement* cover, uint32_t layer, CImage* image)
{
    // Drawn in its element's layer, after the element, over the part of the band it covers.
    const CImElement* under = cover != nullptr ? CImElement::Cast(cover->Parent()) : nullptr;
    if (cover == nullptr || image == nullptr || cover->Active() != 0 || under == nullptr
        || layer != under->ImLayer()
        || CiRect::Intersection(cover->LocalLocation(), image->LogicalActiveArea()).Empty())
        return kErrNone;
    const CiRect grid = image->ActiveArea();
    CImNavigator pixels(image, &grid, {.changed = true, .write = true});
    if (!pixels.IsValid())
        return kErrMemory;
    for (int32_t y = 0; y < grid.Height(); ++y) {
        CImVector* row = pixels.Row(uint32_t(y));
        for (int32_t x = 0; x < grid.Width(); ++x)
            row[x] = ((row[x].Get() >> 1) & 0x7F7F7F7Fu) + 0x7F7F7F7Fu;
    }
    return kErrNone;
}

void VeilElement(CElement* element, const char* cover, bool veiled)
{
    if (element == nullptr)
        return;
    static_cast<void>(veiled ? element->Deactivate(0) : element->Activate(0));
    if (CElement* veil = FindChildElement(element, cover))
        static_cast<void>(veiled ? veil->Show(0) : veil->Hide(0));
}

int32_t BindChildElement(CElement* parent, const char* name, const SElementProcs& procs)
{
    CElement* element = nullptr;
    return FindAndBindChildElement(parent, name, element, procs);
}

// ---- Images and texts ----

namespace {

// The style's line step: the leading in font units scaled by the style's vertical size.
float LineHeight(const CTxElement* element)
{
    const CFoStyle* style = element->TxStyle();
    if (style == nullptr)
        return 0.0f;
    const C22Matrix& m = style->Trans();
    return style->Leading() * std::hypot(m.m[0][1], m.m[1][1]);
}

} // namespace

CImage* NewImage(uint32_t width, uint32_t height)
{
    CSpoolEnv* spool = CApplCore::appl_ != nullptr ? CApplCore::appl_->SpoolEnv() : nullptr;
    if (spool == nullptr)
        return nullptr;
    CImage* image = nullptr;
    if (PoolCreate(image, CImCreation(spool, width, height)) != kErrNone || !image->IsValid()) {
        delete image;
        return nullptr;
    }
    return image;
}

int32_t SetElementImage(CImElement* element, CImage* image, uint8_t invalidate)
{
    return element ? element->SetImage(image, 0, 1, 1, 1, invalidate) : kErrParam;
}

int32_t SetElementImageIndex(CImElement* element, uint32_t index, uint8_t invalidate)
{
    return element ? element->SetImage(index, 1, 1, 1, invalidate) : kErrParam;
}

void ShowImageEntry(CImElement* element, uint32_t index)
{
    const CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    if (list == nullptr || index >= list->Entries() || element->Image() == list->Image(index))
        return;
    static_cast<void>(SetElementImageIndex(element, index, 1));
}

bool ImageEntryPixel(CImElement* element, uint32_t index, const C2iVector& point, uint32_t& argb)
{
    CIxImage* list = element != nullptr ? element->IxImage() : nullptr;
    CImage* image = list != nullptr && index < list->Entries() ? list->Image(index) : nullptr;
    if (image == nullptr)
        return false;
    const CiRect& active = image->ActiveArea();
    if (point.x < 0 || point.y < 0 || point.x >= active.Width() || point.y >= active.Height())
        return false;
    CImNavigator nav(image);
    if (!nav.IsValid())
        return false;
    argb = nav.Row(uint32_t(point.y))[point.x];
    return true;
}

namespace {

// The text's width and line height, measured from the logical origin (0, 0), where it is left.
C2Vector MeasureTextAtOrigin(CTxElement* element)
{
    static_cast<void>(element->SetTxLogicalOrigin(C2Vector(0.0f, 0.0f), 1, 1, 0));
    CiRect coverage;
    static_cast<void>(element->TxCoverage(coverage, 0, 0, CTxElement::kClipNone));
    return C2Vector(float(coverage.Width()), float(int32_t(LineHeight(element) - 1.0f)));
}

} // namespace

int32_t ScrollTextElementTo(CTxElement* element, int32_t horizontal, int32_t vertical)
{
    if (element == nullptr || (horizontal < 0 && vertical < 0))
        return kErrNone;
    const C2Vector text = MeasureTextAtOrigin(element);
    const float textHeight = text.y;
    const float textWidth = text.x;
    const CiRect location = element->Location();
    const float width = float(location.Width());
    const float height = float(location.Height());
    C2Vector origin(0.0f, 0.0f);
    if (horizontal == 0)
        origin.x = width / 2 - textWidth / 2;
    else if (horizontal == 1)
        origin.x = width - textWidth - 1;
    if (vertical == 0)
        origin.y = height / 2 - textHeight / 2;
    else if (vertical == 1)
        origin.y = height - textHeight;
    static_cast<void>(element->SetTxLogicalOrigin(origin, 1, 1, 0));
    return kErrNone;
}

int32_t PlaceElementText(CTxElement* element, int32_t horizontal, int32_t vertical, bool redraw)
{
    if (element == nullptr)
        return kErrParam;
    const C2Vector text = MeasureTextAtOrigin(element);
    const CiRect location = element->Location();
    const float width = float(location.Width());
    const float height = float(location.Height());
    C2Vector origin(0.0f, 0.0f);
    if (horizontal == kPlaceCentred)
        origin.x = width / 2 - text.x / 2;
    else if (horizontal == kPlaceLeft)
        origin.x = kPlaceLeftInset;
    else if (horizontal == kPlaceRight)
        origin.x = width - text.x - kPlaceRightInset;
    if (vertical == kPlaceCentred)
        origin.y = height / 2 - text.y / 2;
    else if (vertical == kPlaceTop)
        origin.y = 0;
    else if (vertical == kPlaceBottom)
        origin.y = height - text.y;
    static_cast<void>(element->SetTxLogicalOrigin(origin, 1, 1, 0));
    return redraw ? element->Invalidated(0) : kErrNone;
}

namespace {

int32_t AlignAndInvalidate(CTxElement* element, uint8_t invalidate, int32_t alignment)
{
    if (alignment >= 0)
        static_cast<void>(ScrollTextElementTo(element, alignment, -1));
    return invalidate ? element->Invalidated(0) : kErrNone;
}

} // namespace

int32_t SetElementText(CTxElement* element, const char* text, uint8_t invalidate, int32_t alignment)
{
    if (element == nullptr)
        return kErrParam;
    static_cast<void>(element->SetTxString(text, 1, 1, 1, 0));
    return AlignAndInvalidate(element, invalidate, alignment);
}

int32_t SetElementLocalText(CTxElement* element, const char* text, uint8_t invalidate, int32_t alignment)
{
    if (element == nullptr)
        return kErrParam;
    static_cast<void>(element->SetTxLocalString(text, 0, 1, 1, 1, 0, CIntlSupport::kSystem8Bit));
    return AlignAndInvalidate(element, invalidate, alignment);
}

int32_t SetElementTextIndex(CTxElement* element, uint32_t index, uint8_t invalidate, int32_t alignment)
{
    if (element == nullptr)
        return kErrParam;
    static_cast<void>(element->SetTxTextIndex(index, 1, 1, 1, 1, 0));
    return AlignAndInvalidate(element, invalidate, alignment);
}

int32_t ElementUserData3(const CElement* element)
{
    return element ? int32_t(element->UserData(CExObject::kUser3)) : 0;
}

// ---- Double clicks and the pointer ----

namespace {

const void* gClickTarget = nullptr;
uint32_t gClickTick = 0;

} // namespace

bool IsDoubleClick(const void* target)
{
    const uint32_t now = CTimer::Ticks();
    if (target != nullptr && target == gClickTarget && now - gClickTick < kDoubleClickTicks) {
        gClickTarget = nullptr;
        return true;
    }
    gClickTarget = target;
    gClickTick = now;
    return false;
}

bool WaitForDoubleClick(CElement* element)
{
    if (element == nullptr)
        return false;
    // The element's location in its window's client coordinates.
    const CiRect at = element->Translate(element->LocalLocation(), nullptr);
    const uint32_t start = CTimer::Ticks();
    const uint32_t press = px::kWmLButtonDown;
    for (uint32_t passed = 0; (passed = CTimer::Ticks() - start) < kDoubleClickTicks;) {
        // Asleep until input comes or the double-click time is over (a tick is 50/3 ms).
        CAppl::PauseForInput((kDoubleClickTicks - passed) * 50u / 3u + 1u);
        px::PumpSdl();
        px::Msg msg;
        if (px::PeekMsgOf(msg, &press, 1, true)) {
            const int32_t x = px::PointX(msg.lParam);
            const int32_t y = px::PointY(msg.lParam);
            return at.left < x && x < at.right && at.top < y && y < at.bottom;
        }
    }
    return false;
}

void MovePointerTo(int32_t x, int32_t y)
{
    if (CAppl* appl = CAppl::Appl())
        appl->SetPointerLoc(C2iVector(x, y));
    px::WarpPointer(x, y);
}

bool IsOwnWindowAt(const CCanvas& canvas, const C2iVector& point)
{
    const intptr_t own = canvas.DestWindow();
    return !px::IsWin(own) || px::WindowFromPoint(point.x, point.y) == own;
}

// ---- Screen pixels ----

namespace {

// The surface's pixels into the image's whole grid.
bool SurfaceToImage(const CArgbSurface& surface, CImage* image)
{
    const CiRect total = image->TotalArea();
    const CImNavigator nav(image, &total, {.changed = true, .write = true});
    if (!nav.IsValid())
        return false;
    for (int32_t y = 0; y < total.Height(); ++y) {
        CImVector* row = nav.Row(uint32_t(y));
        const uint32_t* from = surface.Row(y);
        for (int32_t x = 0; x < total.Width(); ++x)
            row[x] = CImVector(from[x]);
    }
    return true;
}

std::unique_ptr<CArgbSurface> SurfaceFor(const CImage* image)
{
    const CiRect total = image->TotalArea();
    return std::unique_ptr<CArgbSurface>(CArgbSurface::Create(total.Width(), total.Height()));
}

} // namespace

bool FillGridPart(CImage* image, const CiRect& part, uint32_t pixel)
{
    const CiRect clipped = CiRect::Intersection(part, image->LogicalActiveArea());
    if (clipped.Empty())
        return true;
    const CImAcSaver keep(image, clipped);
    return image->SetIVs(pixel);
}

bool CopyDCToImage(CArgbSurface* dc, CImage* image, const C2iVector& point)
{
    if (dc == nullptr || image == nullptr)
        return false;
    const std::unique_ptr<CArgbSurface> copy = SurfaceFor(image);
    if (!copy)
        return false;
    const px::Window window = px::WindowOfSurface(dc);
    if (window != px::kNoWindow && px::WinVisible(window)) {
        tagPOINT at {point.x, point.y};
        px::ClientToScreen(window, at);
        px::ReadDesktop(at.x, at.y, *copy);
    } else {
        const tagRECT source {point.x, point.y, point.x + copy->Width(), point.y + copy->Height()};
        copy->CopyFrom(*dc, source, 0, 0);
    }
    return SurfaceToImage(*copy, image);
}

bool CaptureScreenToImage(CImage* image, const C2iVector& point)
{
    if (image == nullptr)
        return false;
    const std::unique_ptr<CArgbSurface> copy = SurfaceFor(image);
    if (!copy)
        return false;
    px::ReadDesktop(point.x, point.y, *copy);
    return SurfaceToImage(*copy, image);
}

bool BlitImageToScreen(CImage* image, const C2iVector& point)
{
    if (image == nullptr)
        return false;
    const std::unique_ptr<CArgbSurface> picture(image->RasterizePicture());
    if (!picture)
        return false;
    px::DrawOnDesktop(*picture, point.x, point.y);
    return true;
}
