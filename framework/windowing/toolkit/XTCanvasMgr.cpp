#include "framework/windowing/toolkit/XTCanvasMgr.h"

#include "framework/windowing/canvas/Canvas.h"
#include "framework/windowing/messages/XTMsgAPI.h"
#include "framework/windowing/toolkit/XTCanvas.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

namespace {

// A counted reference to each canvas of a list, so that every canvas visited during a send or a
// close outlives its own turn even when it leaves the list on the way.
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
        for (CCanvas* canvas : m_canvases)
            canvas->Release();
    }

    std::vector<CCanvas*>& Canvases() { return m_canvases; }

private:
    std::vector<CCanvas*> m_canvases;
};

} // namespace

CXTCanvasMgr::~CXTCanvasMgr()
{
    DestroyCanvasList();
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
    if (!m_canvases)
        return 0;
    // A canvas released here may take itself out of the list while it goes, so each leaves the
    // list before it is released.
    while (!m_canvases->empty()) {
        CCanvas* canvas = m_canvases->front();
        m_canvases->pop_front();
        canvas->Release();
    }
    delete m_canvases;
    m_canvases = nullptr;
    return 0;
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
        std::vector<CCanvas*>& canvases = held.Canvases();
        if (flags & kBackwards)
            std::reverse(canvases.begin(), canvases.end());
        for (CCanvas* canvas : canvases) {
            if (!IsCanvasInTheList(canvas))
                continue;
            try {
                XTSendMsg(canvas, msg);
            } catch (const std::exception&) {
                result = 1;
            }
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
        for (CCanvas* canvas : held.Canvases()) {
            if (!IsCanvasInTheList(canvas))
                continue;
            if (canvas->IsOfType(CXTCanvas::kXTCanvasType)) {
                if (auto* toolkit = dynamic_cast<CXTCanvas*>(canvas))
                    toolkit->Destroy();
            }
            // A toolkit canvas whose Destroy did not reach this list leaves it all the same.
            if (IsCanvasInTheList(canvas))
                (void)Remove(canvas);
        }
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}
