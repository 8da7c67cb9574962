#include "framework/windowing/toolkit/XTCanvasMgr.h"

#include "framework/windowing/canvas/Canvas.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

namespace {

// A counted reference to each canvas of a list, so that a canvas visited during a send or a close
// outlives its own turn even when it leaves the list on the way. Each reference goes back once its
// canvas has had its turn.
class CHeldCanvases {
public:
    explicit CHeldCanvases(const std::list<CCanvas*>& canvases)
        : m_canvases(canvases.begin(), canvases.end())
    {
        for (CCanvas* canvas : m_canvases)
            canvas->AddRef();
    }
    CHeldCanvases(const CHeldCanvases&) = delete;
    CHeldCanvases& operator=(const CHeldCanvases&) = delete;
    ~CHeldCanvases()
    {
        for (CCanvas* canvas : m_canvases) {
            if (canvas)
                canvas->Release();
        }
    }

    size_t Size() const { return m_canvases.size(); }
    CCanvas* operator[](size_t i) const { return m_canvases[i]; }
    void Reverse() { std::reverse(m_canvases.begin(), m_canvases.end()); }
    // Gives back the reference of canvas i, which may delete it.
    void Drop(size_t i)
    {
        CCanvas* canvas = m_canvases[i];
        m_canvases[i] = nullptr;
        canvas->Release();
    }

private:
    std::vector<CCanvas*> m_canvases;
};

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
        canvas->Release();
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
    canvas->AddRef();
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
        canvas->Release();
    return 0;
}

int32_t CXTCanvasMgr::SendMsg(CXTMsg& msg, uint32_t flags)
{
    if (!m_canvases)
        return 1;
    int32_t result = 0;
    try {
        CHeldCanvases held(*m_canvases);
        if (flags & kBackwards)
            held.Reverse();
        for (size_t i = 0; i < held.Size(); ++i) {
            if (IsCanvasInTheList(held[i])) {
                try {
                    XTSendMsg(held[i], msg);
                } catch (const std::exception&) {
                    result = 1;
                }
            }
            held.Drop(i);
        }
    } catch (const std::exception&) {
        return 1;
    }
    return result;
}

int32_t CXTCanvasMgr::CloseAll()
{
    if (!m_canvases)
        return 1;
    try {
        CHeldCanvases held(*m_canvases);
        for (size_t i = 0; i < held.Size(); ++i) {
            CCanvas* canvas = held[i];
            if (IsCanvasInTheList(canvas)) {
                if (canvas->IsOfType(CXTCanvas::kXTCanvasType)) {
                    if (auto* toolkit = dynamic_cast<CXTCanvas*>(canvas))
                        toolkit->Destroy();
                }
                // A toolkit canvas whose Destroy did not reach this list leaves it all the same.
                if (IsCanvasInTheList(canvas))
                    (void)Remove(canvas);
            }
            held.Drop(i);
        }
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
