#include "framework/windowing/toolkit/XTCanvasMgr.h"

#include "framework/windowing/canvas/Canvas.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

namespace {

// The canvases now in the list, for a pass that must outlive changes to it; false when there is
// no list or no room for the copy.
bool Snapshot(const std::list<CCanvas*>* list, std::vector<CCanvas*>& canvases)
{
    if (!list)
        return false;
    try {
        canvases.assign(list->begin(), list->end());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

CXTCanvasMgr::~CXTCanvasMgr()
{
    FreeList_();
}

int32_t CXTCanvasMgr::Release()
{
    const int32_t count = int32_t(--m_refCount);
    if (count == 0)
        delete this;
    return count;
}

int32_t CXTCanvasMgr::Create()
{
    return CreateCanvasList();
}

int32_t CXTCanvasMgr::Destroy()
{
    return DestroyCanvasList();
}

int32_t CXTCanvasMgr::CreateCanvasList()
{
    if (m_canvases)
        return 1;
    m_canvases = new (std::nothrow) std::list<CCanvas*>;
    return m_canvases ? 0 : 1;
}

int32_t CXTCanvasMgr::DestroyCanvasList()
{
    FreeList_();
    return 0;
}

void CXTCanvasMgr::FreeList_()
{
    if (!m_canvases)
        return;
    // A canvas released here may try to take itself out of the list while it goes, so each leaves
    // the list before it is released.
    while (!m_canvases->empty()) {
        CCanvas* canvas = m_canvases->front();
        m_canvases->pop_front();
        static_cast<void>(canvas->Release());
    }
    delete m_canvases;
    m_canvases = nullptr;
}

bool CXTCanvasMgr::IsCanvasInTheList(const CCanvas* canvas) const
{
    return canvas && m_canvases
        && std::find(m_canvases->begin(), m_canvases->end(), canvas) != m_canvases->end();
}

int32_t CXTCanvasMgr::Add(CCanvas* canvas)
{
    if (!canvas)
        return 16;
    if (!m_canvases || IsCanvasInTheList(canvas))
        return 1;
    try {
        m_canvases->push_back(canvas);
    } catch (const std::exception&) {
        return 1;
    }
    static_cast<void>(canvas->AddRef());
    return 0;
}

int32_t CXTCanvasMgr::Remove(CCanvas* canvas)
{
    if (!canvas)
        return 16;
    if (!IsCanvasInTheList(canvas))
        return 1;
    // The list's reference goes last: releasing it may delete the canvas.
    int32_t held = 0;
    for (auto it = m_canvases->begin(); it != m_canvases->end();) {
        if (*it == canvas) {
            it = m_canvases->erase(it);
            ++held;
        } else {
            ++it;
        }
    }
    while (held-- > 0)
        static_cast<void>(canvas->Release());
    return 0;
}

// A send or a close visits the canvases that were in the list when it began. Each is touched only
// while it is still in the list, so a canvas taken out and deleted on the way is never reached, and
// is held for its own turn, so one that leaves the list during its turn outlives it.
int32_t CXTCanvasMgr::SendMsg(CXTMsg& msg, uint32_t flags)
{
    std::vector<CCanvas*> canvases;
    if (!Snapshot(m_canvases, canvases))
        return 1;
    if (flags & kBackwards)
        std::reverse(canvases.begin(), canvases.end());
    int32_t result = 0;
    for (CCanvas* canvas : canvases) {
        if (!IsCanvasInTheList(canvas))
            continue;
        static_cast<void>(canvas->AddRef());
        try {
            static_cast<void>(XTSendMsg(canvas, msg));
        } catch (...) {
            result = 1;
        }
        static_cast<void>(canvas->Release());
    }
    return result;
}

int32_t CXTCanvasMgr::CloseAll()
{
    std::vector<CCanvas*> canvases;
    if (!Snapshot(m_canvases, canvases))
        return 1;
    int32_t result = 0;
    for (CCanvas* canvas : canvases) {
        if (!IsCanvasInTheList(canvas))
            continue;
        static_cast<void>(canvas->AddRef());
        try {
            if (canvas->IsOfType(CXTCanvas::kXTCanvasType)) {
                if (auto* toolkit = dynamic_cast<CXTCanvas*>(canvas))
                    static_cast<void>(toolkit->Destroy());
            }
        } catch (...) {
            result = 1;
        }
        // A toolkit canvas whose Destroy did not reach this list leaves it all the same.
        if (IsCanvasInTheList(canvas))
            (void)Remove(canvas);
        static_cast<void>(canvas->Release());
    }
    return result;
}
