#include "framework/elements/HoCanvas.h"

#include "framework/elements/HoElement.h"
#include "framework/elements/PoElement.h"
#include "framework/foundation/ByteFlip.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/windowing/application/Appl.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/WindowFocus.h"

#include <cstring>

const char* const CHoCanvas::rootname = "$root element$";
const char* const CHoCanvas::prootname = "$root pointer$";

namespace {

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
    CElemCreate named(record);
    named.SetName(name);
    T* root = new T(canvas, named);
    if (root && root->IsValid()) {
        root->SetOptions(15, 1);
        root->SetPositioning(C2Vector(0.0f, 0.0f), 1);
        root->SetScaling(C2Vector(1.0f, 1.0f), 1);
    }
    return root;
}

} // namespace

CHoCanvas::CHoCanvas(const CiRect& destination, const CElemCreate* create, uint8_t visible, EStyle style,
    const CImVector* background, int32_t priority)
    : CImCanvas(destination, 0, style, background, priority)
{
    if (!CImCanvas::IsValid())
        return;
    const CElemCreate record
        = create ? *create : CElemCreate(CiRect(0, 0, destination.Height(), destination.Width()), 1, 1, 0);
    m_root = MakeRoot<CHoElement>(this, record, rootname);
    if (!m_root || !m_root->IsValid())
        return;
    m_proot = MakeRoot<CPoElement>(this, record, prootname);
    if (!m_proot || !m_proot->IsValid())
        return;
    CAppl* appl = CAppl::Appl();
    m_hbSubscribed = appl && appl->SubscribeToHCF(intptr_t(this), Heartbeat);
    if (IsValid() && visible)
        CImCanvas::Show(true);
    if (!create || create->Visible()) {
        m_root->Show(1);
        m_proot->Show(1);
    }
}

CHoCanvas::~CHoCanvas()
{
    if (m_hbSubscribed && CAppl::Appl())
        CAppl::Appl()->RemoveFromHCF(intptr_t(this));
    delete m_proot;
    delete m_root;
}

bool CHoCanvas::IsValid() const
{
    return CImCanvas::IsValid() && m_hbSubscribed;
}

void CHoCanvas::ReplaceHoElement_(CHoElement* root)
{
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
    return data ? reinterpret_cast<CHoCanvas*>(data->Message4()) : nullptr;
}

int32_t CHoCanvas::HandleButtonDown(CPlatformData* data)
{
    if (!data || !m_hbSubscribed || !Visible() || !m_root->Wanted(CElement::kWantsButton)
        || !m_root->Visible())
        return kErrNone;
    data->SetMessage4(reinterpret_cast<char*>(this));
    const C2iVector point = m_root->ParentToLocal(PelixDesktopToLocal(data->PointerLoc()));
    if (px::FocusWin() != DestWindow()) {
        px::SetActiveWin(DestWindow());
        px::SetFocusWin(DestWindow());
    }
    CElement* hit = nullptr;
    const int32_t result = m_root->Button(hit, point, *data);
    if (result != kErrNone && CAppl::Appl())
        CAppl::Appl()->Tell(result);
    return hit ? kErrNotHandled : kErrNone;
}

int32_t CHoCanvas::HandleKeyDown(CPlatformData* data)
{
    if (!data || !m_hbSubscribed || !Visible() || !m_root->Wanted(CElement::kWantsKey))
        return kErrNone;
    data->SetMessage4(reinterpret_cast<char*>(this));
    CElement* hit = nullptr;
    const int32_t result = m_root->Key(hit, *data);
    if (result != kErrNone && CAppl::Appl())
        CAppl::Appl()->Tell(result);
    return hit ? kErrNotHandled : kErrNone;
}

int32_t CHoCanvas::Heartbeat(intptr_t canvas, const CCFEntryParms* parms, CCFEntryData*)
{
    auto* self = reinterpret_cast<CHoCanvas*>(canvas);
    CHoElement* root = self->m_root;
    CAppl* appl = CAppl::Appl();
    if ((parms && parms->Value() != 0) || !root || !appl || !root->Wanted(CElement::kWantsHeartbeat)
        || !(root->Visible() || root->InvisibleBeats()))
        return kErrNone;
    const uint32_t now = CTimer::Ticks();
    if (now - self->m_hbLastTime < self->m_hbMinDelay)
        return kErrNone;
    self->m_hbLastTime = now;
    const C2iVector point = root->ParentToLocal(self->PelixDesktopToLocal(appl->PointerLoc()));
    const int32_t result = root->Heartbeat(point);
    if (result != kErrNone)
        self->TellThrottled_(result, now);
    return kErrNone;
}

void CHoCanvas::TellThrottled_(int32_t code, uint32_t now)
{
    if (PelixReportError_(code) && now - m_errLastTime >= m_errMinDelay && CAppl::Appl())
        CAppl::Appl()->Tell(code);
    m_errLastTime = now;
}

bool CHoCanvas::HocaStorageP(CSpoolMem* block, CSpoolMem::EStorageMsg message, void* arg)
{
    switch (message) {
    case CSpoolMem::kStReadPost:
        if (!block)
            return false;
        if (block->CMemBlock::Size() != kHocaResSize) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        FlipHoca(block);
        if (std::memcmp(block->Get(), "hoca", 4) != 0 || std::memcmp(block->Get() + 4, "0100", 4) != 0) {
            block->SetSmResult(kErrInvalidFormat);
            return false;
        }
        return true;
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
