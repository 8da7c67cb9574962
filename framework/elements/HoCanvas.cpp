/*
 * Runs a window whose content and drawn mouse pointer are two element trees. Construction makes
 * the content root, the pointer root and then the heartbeat subscription, whose flag gates the
 * input handlers. Input points go from desktop to canvas to root coordinates before a tree sees
 * them, and tree errors are told to the application, not returned. Invalidated areas are painted
 * through Repaint, which holds m_rendering around RepaintDriver; HandlePointer reads that flag and
 * leaves the trees alone meanwhile. Resource setup runs the base canvas first, then an optional
 * record that fills both roots and names the ready and busy pointers.
 */
#include "framework/elements/HoCanvas.h"

#include "framework/elements/ElementRecord.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/PoElement.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImAcSaver.h"
#include "framework/imaging/Image.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "framework/windowing/application/ReceiverData.h"
#include "platform/WindowFocus.h"

#include <cstring>
#include <string>

const char* const CHoCanvas::rootname = "$root element$";
const char* const CHoCanvas::prootname = "$root pointer$";

namespace {

// Converts the record's five 32-bit fields in place: the root's number (24) and layers (60), the
// pointer root's number (64) and layers (100), and the options (232). The last one ends at byte
// 236, so the block must have kHocaResSize bytes before this is called.
void FlipHoca(CSpoolMem* block)
{
    char* data = block->Get();
    for (const uint32_t at : {24u, 60u, 64u, 100u, 232u}) {
        uint32_t v = 0;
        std::memcpy(&v, data + at, 4);
        v = PelixByteFlip_(v);
        std::memcpy(data + at, &v, 4);
    }
}

// A root from the record under the root's name, filling its canvas; null when memory runs out.
template<typename T> T* MakeRoot(CHoCanvas* canvas, const CElemCreate& record, const char* name)
{
    // The name goes into a copy, because the same record serves both roots under different names.
    CElemCreate named(record);
    static_cast<void>(named.SetName(name));
    T* root = nullptr;
    if (PoolCreate(root, canvas, named) == kErrNone && root->IsValid()) {
        static_cast<void>(root->SetOptions(15, 1));
        static_cast<void>(root->SetPositioning(C2Vector(0.0f, 0.0f), 1));
        static_cast<void>(root->SetScaling(C2Vector(1.0f, 1.0f), 1));
    }
    return root;
}

} // namespace

// Each early return leaves m_hbSubscribed at 0, so IsValid answers false and the destructor
// deletes whatever was made up to that point.
CHoCanvas::CHoCanvas(const CiRect& destination, const CElemCreate* create, uint8_t visible, EStyle style,
    const CImVector* background, int32_t priority)
    : CImCanvas(destination, 0, style, background, priority)
{
    if (!CImCanvas::IsValid())
        return;
    // The rectangle takes height before width: a destination 300 wide and 200 high gives CiRect(0,
    // 0, 200, 300). It starts at 0, 0 since the roots live in the canvas's coordinates, not the
    // destination's.
    const CElemCreate record
        = create ? *create : CElemCreate(CiRect(0, 0, destination.Height(), destination.Width()), 1, 1, 0);
    m_root = MakeRoot<CHoElement>(this, record, rootname);
    if (!m_root || !m_root->IsValid())
        return;
    m_proot = MakeRoot<CPoElement>(this, record, prootname);
    if (!m_proot || !m_proot->IsValid())
        return;
    CAppl* appl = CAppl::Appl();
    // The list keeps this object as a plain number that Heartbeat casts back, so the subscription
    // waits until both roots exist and must end before the canvas does.
    m_hbSubscribed = appl && appl->SubscribeToHCF(intptr_t(this), Heartbeat);
    if (IsValid() && visible)
        CImCanvas::Show(true);
    if (!create || create->Visible()) {
        static_cast<void>(m_root->Show(1));
        static_cast<void>(m_proot->Show(1));
    }
}

CHoCanvas::~CHoCanvas()
{
    // Leaving the list comes first; a beat after the deletes would reach a root that is gone.
    if (m_hbSubscribed && CAppl::Appl())
        CAppl::Appl()->RemoveFromHCF(intptr_t(this));
    delete m_proot;
    delete m_root;
}

bool CHoCanvas::IsValid() const
{
    // The constructor gets as far as subscribing only with two valid roots, so this flag vouches
    // for them too.
    return CImCanvas::IsValid() && m_hbSubscribed;
}

void CHoCanvas::ReplaceHoElement_(CHoElement* root)
{
    // The canvas owns the new root from here on and deletes it in its destructor. Do not pass the
    // current root, which is deleted before the assignment.
    delete m_root;
    m_root = root;
}

int32_t CHoCanvas::Notification(const CCFEntryParms&, CElement*)
{
    return kErrNone;
}

int32_t CHoCanvas::Custom(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms)
{
    return m_root ? m_root->Custom(hit, point, parms) : kErrNone;
}

CHoCanvas* CHoCanvas::GetHost(const CPlatformData* data)
{
    // Holds only for data that one of the handlers below has stamped with its own address; the
    // cast checks nothing.
    return data ? reinterpret_cast<CHoCanvas*>(data->Message4()) : nullptr;
}

int32_t CHoCanvas::HandleButtonDown(CPlatformData* data)
{
    if (!data || !m_hbSubscribed || !Visible() || !m_root->Wanted(CElement::kWantsButton)
        || !m_root->Visible())
        return kErrNone;
    // Stored before the tree runs, so that an element's procedure can find its canvas through
    // GetHost.
    data->SetMessage4(reinterpret_cast<char*>(this));
    const C2iVector point = m_root->ParentToLocal(PelixDesktopToLocal(data->PointerLoc()));
    // Focus moves before the press is delivered, so the procedure already runs in the active
    // window. It moves even when the press then hits no element.
    if (px::FocusWin() != DestWindow()) {
        px::SetActiveWin(DestWindow());
        px::SetFocusWin(DestWindow());
    }
    CElement* hit = nullptr;
    const int32_t result = m_root->Button(hit, point, *data);
    if (result != kErrNone && CAppl::Appl())
        CAppl::Appl()->Tell(result);
    // Only the hit decides the answer: an element that took the press and failed still counts as
    // having taken it.
    return hit ? kUITaken : kErrNone;
}

int32_t CHoCanvas::HandleKeyDown(CPlatformData* data)
{
    // A key has no position, so no point is converted, and the focus stays as it is.
    if (!data || !m_hbSubscribed || !Visible() || !m_root->Wanted(CElement::kWantsKey))
        return kErrNone;
    data->SetMessage4(reinterpret_cast<char*>(this));
    CElement* hit = nullptr;
    const int32_t result = m_root->Key(hit, *data);
    if (result != kErrNone && CAppl::Appl())
        CAppl::Appl()->Tell(result);
    return hit ? kUITaken : kErrNone;
}

// Called from the application's list, so the canvas arrives as a number. A beat whose parms carry
// a non-zero value is ignored, and an invisible root gets beats only if it asks for them through
// InvisibleBeats.
int32_t CHoCanvas::Heartbeat(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* self = reinterpret_cast<CHoCanvas*>(canvas);
    CHoElement* root = self->m_root;
    CAppl* appl = CAppl::Appl();
    if ((parms && parms->Value() != 0) || !root || !appl || !root->Wanted(CElement::kWantsHeartbeat)
        || !(root->Visible() || root->InvisibleBeats()))
        return kErrNone;
    const uint32_t now = CTimer::Ticks();
    // Unsigned subtraction keeps this right when the tick counter wraps: last 0xFFFFFFF0 and now
    // 0x10 give 32 ticks. With the initial delay of 0 no beat is held back.
    if (now - self->m_hbLastTime < self->m_hbMinDelay)
        return kErrNone;
    // Noted before the root runs, so a failing beat also waits out the delay.
    self->m_hbLastTime = now;
    const C2iVector point = root->ParentToLocal(self->PelixDesktopToLocal(appl->PointerLoc()));
    const int32_t result = root->Heartbeat(point);
    // Beats repeat, so their errors go through the throttle, unlike those of presses and keys,
    // which are told directly.
    if (result != kErrNone)
        self->TellThrottled_(result, now);
    return kErrNone;
}

// With the delay of 180, errors at ticks 1000, 1100 and 1180 are told, dropped and told.
// m_errReported lets the first error through; without it the initial m_errLastTime of 0 would
// silence errors during the first 180 ticks.
void CHoCanvas::TellThrottled_(int32_t code, uint32_t now)
{
    // The delay runs from the last report, so an error repeating faster than it is still told
    // once per delay.
    if (!PelixReportError_(code) || (m_errReported && now - m_errLastTime < m_errMinDelay))
        return;
    if (CAppl::Appl())
        CAppl::Appl()->Tell(code);
    m_errLastTime = now;
    m_errReported = 1;
}

int32_t CHoCanvas::FindPointer_(CPoElement* root, const char* path, CElement*& element)
{
    // Cleared first, so that a missing pointer root leaves null and not the caller's old value.
    element = nullptr;
    if (!root)
        return kErrStatus;
    return root->FindByPathName(path, element);
}

// Only notes the choice. The element is not owned here, and it is drawn once a later HandlePointer
// selects it.
int32_t CHoCanvas::SetPelixPointerReady(CElement* element)
{
    m_readyPointer = element;
    return kErrNone;
}

int32_t CHoCanvas::SetPelixPointerBusy(CElement* element)
{
    m_busyPointer = element;
    return kErrNone;
}

int32_t CHoCanvas::SetPelixPointerReady(const char* path)
{
    // The search fills a local, so a path that is not found keeps the previous pointer.
    CElement* found = nullptr;
    if (const int32_t r = FindPointer_(m_proot, path, found); r != kErrNone)
        return r;
    m_readyPointer = found;
    return kErrNone;
}

int32_t CHoCanvas::SetPelixPointerBusy(const char* path)
{
    CElement* found = nullptr;
    if (const int32_t r = FindPointer_(m_proot, path, found); r != kErrNone)
        return r;
    m_busyPointer = found;
    return kErrNone;
}

CiRect CHoCanvas::PointerRect_() const
{
    if (!m_pointer || !m_root)
        return CiRect();
    return m_pointer->Translate(m_pointer->LocalPhLocation(), m_root);
}

// Runs the trees' pointer procedures, then decides which element, if any, this canvas draws as the
// pointer. next stays null when the point is outside, the pointer is hidden or another canvas has
// handled it, and that null takes a drawn pointer away.
int32_t CHoCanvas::HandlePointer(CPlatformData* data)
{
    CAppl* appl = CAppl::Appl();
    if (!data || !appl || !m_hbSubscribed || !Visible() || !m_root || !m_proot)
        return kErrNone;
    // A message arriving in the middle of a repaint must not run procedures or move elements. A
    // pointer already drawn still claims the message, so that no second one appears.
    if (m_rendering) {
        if (m_pointer) {
            appl->MaskPointer();
            CReceiverData::SetPointerHandled(*data);
        }
        return kErrNone;
    }
    const C2iVector point = PelixDesktopToLocal(data->PointerLoc());
    // The pointer is drawn only where the pointer root and the canvas overlap; the test below is
    // half-open, so right and bottom are outside.
    const CiRect area = CiRect::Intersection(m_proot->PhLocation(), Local());
    CElement* next = nullptr;
    if (!appl->PointerHidden() && area.left <= point.x && point.x < area.right && area.top <= point.y
        && point.y < area.bottom) {
        data->SetMessage4(reinterpret_cast<char*>(this));
        if (m_root->Wanted(CElement::kWantsPointer) && m_root->Visible()) {
            CElement* hit = nullptr;
            if (const int32_t r = m_root->Pointer(hit, m_root->ParentToLocal(point), *data); r != kErrNone)
                appl->Tell(r);
        }
        // Chosen after the content tree has run, so a ready or busy pointer set by one of its
        // procedures counts for this same message. One set by the pointer tree below waits for the
        // next.
        next = appl->PointerBusy() ? m_busyPointer : m_readyPointer;
        if (m_proot->Wanted(CElement::kWantsPointer) && m_proot->Visible()) {
            CElement* hit = nullptr;
            if (const int32_t r = m_proot->Pointer(hit, m_proot->ParentToLocal(point), *data); r != kErrNone)
                appl->Tell(r);
        }
        if (!appl->PointerPelix(0xFFFFFFFFu) || CReceiverData::PointerHandled(*data))
            next = nullptr;
    }
    const C2iVector at = m_root->ParentToLocal(point);
    // A change of element, to or from null included, needs the full exchange; the same element is
    // merely moved.
    if (next != m_pointer)
        static_cast<void>(PoRender(next, at));
    else
        static_cast<void>(PoRerender(at));
    if (m_pointer) {
        appl->MaskPointer();
        CReceiverData::SetPointerHandled(*data);
    }
    return kErrNone;
}

// Exchanges the drawn pointer and repaints what the old one covered and the new one covers.
int32_t CHoCanvas::PoRender(CElement* element, const C2iVector& point)
{
    CiRect old;
    if (m_pointer) {
        // Measured while m_pointer still names the old element, since PointerRect_ reads that
        // member.
        old = PointerRect_();
        static_cast<void>(m_pointer->Hide(0));
    }
    m_pointer = element;
    m_proot->SetMustRender(1);
    // With m_pointer already null, the repaint finds no pointer to draw and restores the plain
    // content.
    if (!m_pointer) {
        Repaint(&old);
        return kErrNone;
    }
    static_cast<void>(m_pointer->Hide(0));
    // The element's location is in its parent's coordinates, so it is moved by a difference and
    // not set to the point. An origin at (40, 30) in the root and a target of (100, 50) shift it
    // by (60, 20).
    const C2iVector origin = m_pointer->Translate(C2iVector(0, 0), m_root);
    CiRect location = m_pointer->Location();
    location.Offset(point - origin);
    static_cast<void>(m_pointer->SetLocation(location, 0));
    const CiRect now = PointerRect_();
    static_cast<void>(m_pointer->Show(0));
    // Two distant rectangles are painted separately, because their union could span most of the
    // window. Overlapping ones are painted once as a union, so the shared part is not drawn first
    // without the pointer. For a first appearance old is empty and Repaint ignores it.
    if (CiRect::Intersection(old, now).Empty()) {
        Repaint(&old);
        Repaint(&now);
    } else {
        const CiRect both = CiRect::Union(old, now);
        Repaint(&both);
    }
    return kErrNone;
}

int32_t CHoCanvas::PoRerender(const C2iVector& point)
{
    if (!m_pointer)
        return kErrNone;
    const C2iVector origin = m_pointer->Translate(C2iVector(0, 0), m_root);
    return m_pointer->OffsetLocation(point - origin, 1);
}

bool CHoCanvas::Repaint(const CiRect* rect)
{
    if (!Visible())
        return true;
    // Clipping first means that a rectangle wholly outside the canvas costs nothing and reports
    // nothing.
    const CiRect area = rect ? CiRect::Intersection(Local(), *rect) : Local();
    if (area.Empty())
        return true;
    CAppl* appl = CAppl::Appl();
    // An element that invalidates itself while being rendered comes back here through the root's
    // InvalidatedPr. The inner request is told and dropped, because it would reset the lists the
    // outer repaint is walking.
    if (m_rendering) {
        if (appl)
            appl->Tell(kErrNesting);
        return true;
    }
    m_rendering = 1;
    const int32_t r = RepaintDriver(area);
    m_rendering = 0;
    // The throttled report carries a canvas code in place of the original one: memory stays
    // distinguishable, the rest become kErrCanvasUpdate.
    if (r != kErrNone && PelixReportError_(r))
        TellThrottled_(r == kErrMemory ? kErrCanvasMemory : kErrCanvasUpdate, CTimer::Ticks());
    return true;
}

int32_t CHoCanvas::RepaintDriver(const CiRect& area)
{
    if (!m_root || !m_proot)
        return kErrStatus;
    // RenderArea rebuilds the render list but only appends to the blit list, so stale entries
    // would be blitted again without this reset.
    m_root->ResetRenderingList();
    m_root->ResetBlittingList();
    m_proot->ResetRenderingList();
    m_proot->ResetBlittingList();
    const CiRect pointer = PointerRect_();
    const CiRect meet = CiRect::Intersection(pointer, area);
    // With no pointer in the area, the root renders and goes to the window at once.
    if (!m_pointer || meet.Empty()) {
        const int32_t r = m_root->RenderArea(area, m_root->MustRender());
        return r != kErrNone ? r : m_root->RenderBlitEntries(nullptr);
    }
    // These are RenderArea's steps written out, but the root's entries are not blitted here;
    // RenderPointer gets the last word on the overlap. The must-render flag therefore has to be
    // cleared by hand, and only after success.
    if (const int32_t r = m_root->RenderSetup(area); r != kErrNone)
        return r;
    const uint8_t must = m_root->MustRender();
    const int32_t r = m_root->m_processSwitch
        ? m_root->RenderProcess(area, 0, must)
        : m_root->RenderDirect(area, m_root->RenderingList().Count(), must);
    if (r != kErrNone)
        return r;
    m_root->SetMustRender(0);
    return m_proot->RenderPointer(meet, C2iVector(pointer.left, pointer.top));
}

int32_t CHoCanvas::RepaintNoPointer(const CiRect& area)
{
    if (!m_root)
        return kErrStatus;
    m_root->ResetRenderingList();
    m_root->ResetBlittingList();
    const int32_t r = m_root->RenderArea(area, m_root->MustRender());
    return r != kErrNone ? r : m_root->RenderBlitEntries(nullptr);
}

int32_t CHoCanvas::RasterizeOnto(CImage* target)
{
    if (!target)
        return kErrParam;
    if (!m_root)
        return CImCanvas::RasterizeOnto(target);
    const CiRect area = CiRect::Intersection(Local(), target->LogicalActiveArea());
    if (area.Empty())
        return kErrNone;
    // Narrows the target to the shared area for the length of this call.
    const CImAcSaver saver(target, area);
    m_root->ResetRenderingList();
    m_root->ResetBlittingList();
    const int32_t r = m_root->RenderArea(area, m_root->MustRender());
    return r != kErrNone ? r : m_root->RenderBlitEntries(target);
}

bool CHoCanvas::Resize(const C2iVector& size, bool redraw)
{
    if (!CImCanvas::Resize(size, redraw))
        return false;
    if (!m_root || !m_proot)
        return true;
    // Runs after the base's resize, because the root evaluates its location against the canvas's
    // new Local rectangle.
    int32_t r = m_root->SetLocation(0);
    if (r == kErrNone)
        r = m_proot->SetLocation(0);
    if (r != kErrNone) {
        if (CAppl::Appl())
            CAppl::Appl()->Tell(r);
        return false;
    }
    // Without these marks the next repaint could blit buffered images that still show the old
    // layout.
    m_root->SetMustRender(1);
    m_proot->SetMustRender(1);
    return true;
}

int32_t CHoCanvas::SetupFromRes(CResourceEnv& env, int32_t number, const char* name)
{
    // A canvas whose roots could not be made has nothing to set up.
    if (!m_root || !m_proot)
        return kErrMemory;
    if (const int32_t r = CImCanvas::SetupFromRes(env, number, name); r != kErrNone)
        return r;
    uint8_t rec[kHocaResSize] = {};
    const int32_t read = ReadRecord_(env, "hoca", number, name, kHocaResSize, &CHoCanvas::HocaStorageP, rec);
    // The record is optional: without it the canvas keeps what the base set up, and the roots stay
    // as constructed.
    if (read == kErrNotFound)
        return kErrNone;
    if (read != kErrNone)
        return read;
    const char* data = reinterpret_cast<const char*>(rec);
    // Names and paths are used up to their fields' ends whatever the file holds.
    const std::string rootName = CElementRecord::Text(data, 28, 32);
    const std::string pointerName = CElementRecord::Text(data, 68, 32);
    const std::string ready = CElementRecord::Text(data, 104, 64);
    const std::string busy = CElementRecord::Text(data, 168, 64);
    const auto options = uint32_t(CElementRecord::Word(data, 232));
    static_cast<void>(m_root->SetLayers(uint32_t(CElementRecord::Word(data, 60)), 1));
    int32_t r = kErrNone;
    // With options 0x01 the root is read by the number at byte 24, with 0x03 by the name at byte
    // 28. With 0x07 it takes the canvas's own name, or its own number if the canvas was requested
    // by number and name is null.
    if (options & kHocaRootSetup) {
        const bool own = (options & kHocaRootOwnReference) != 0;
        const int32_t n = own ? number : CElementRecord::Word(data, 24);
        const char* byName = own ? name : rootName.c_str();
        r = (options & kHocaRootByName) && byName ? m_root->SetupFromRes(&env, byName)
                                                  : m_root->SetupFromRes(&env, n, nullptr);
    }
    static_cast<void>(m_proot->SetLayers(uint32_t(CElementRecord::Word(data, 100)), 1));
    if (r == kErrNone && (options & kHocaPointerSetup)) {
        const bool own = (options & kHocaPointerOwnReference) != 0;
        const int32_t n = own ? number : CElementRecord::Word(data, 64);
        const char* byName = own ? name : pointerName.c_str();
        r = (options & kHocaPointerByName) && byName ? m_proot->SetupFromRes(&env, byName)
                                                     : m_proot->SetupFromRes(&env, n, nullptr);
    }
    // Paths are looked up last, since they name elements of the pointer tree that was filled just
    // above.
    if (r == kErrNone && !ready.empty())
        r = SetPelixPointerReady(ready.c_str());
    if (r == kErrNone && !busy.empty())
        r = SetPelixPointerBusy(busy.c_str());
    return r;
}

int32_t CHoCanvas::CreateFromRes_(CHoCanvas*& canvas, CResourceEnv& env, int32_t number, const char* name)
{
    canvas = nullptr;
    CHoCanvas* made = nullptr;
    if (PoolCreate(made, CiRect(), nullptr, 0, kStylePopup, nullptr, kResPriority) != kErrNone)
        return kErrMemory;
    // PoolCreate can succeed while the canvas's own construction did not, so the object exists and
    // must be deleted.
    if (!made->IsValid()) {
        delete made;
        return kErrCreation;
    }
    if (const int32_t r = made->SetupFromRes(env, number, name); r != kErrNone) {
        delete made;
        return r;
    }
    canvas = made;
    return kErrNone;
}

int32_t CHoCanvas::CreateFromRes(CHoCanvas*& canvas, CResourceEnv& env, int32_t number)
{
    return CreateFromRes_(canvas, env, number, nullptr);
}

int32_t CHoCanvas::CreateFromRes(CHoCanvas*& canvas, CResourceEnv& env, const char* name)
{
    return CreateFromRes_(canvas, env, 0, name);
}

bool CHoCanvas::HocaStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    case CSpoolMem::kStReadPost:
        if (!block)
            return false;
        // The size is checked before the flip, which touches bytes up to the end of the record.
        if (block->CMemBlock::Size() != kHocaResSize) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        FlipHoca(block);
        // Type and version are text outside the flipped fields, so they compare alike in either
        // byte order.
        if (std::memcmp(block->Get(), "hoca", 4) != 0 || std::memcmp(block->Get() + 4, "0100", 4) != 0) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        return true;
    // Flipped before the write into file order and flipped again after it, so the caller's block
    // returns to native order.
    case CSpoolMem::kStWritePre:
    case CSpoolMem::kStWritePost:
        if (!block || block->CMemBlock::Size() != kHocaResSize)
            return false;
        FlipHoca(block);
        return true;
    default:
        return CSpoolMem::StorageP(block, message, arg);
    }
}
