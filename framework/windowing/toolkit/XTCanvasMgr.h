// The application's list of canvases, in the order they were added. The list holds one reference to
// each canvas (AddRef when added, Release when removed), so a toolkit canvas made with a count of 0
// is owned by the list. The manager itself is counted: Release deletes it at 0, so it lives on the
// heap. Main thread only.
#pragma once

#include "framework/foundation/BaseObject.h"

#include <cstdint>
#include <list>

class CCanvas;
class CXTMsg;

class CXTCanvasMgr : public CBaseObject {
public:
    // Bit 0 of SendMsg's flags: from the last canvas added to the first.
    static constexpr uint32_t kBackwards = 1;

    CXTCanvasMgr() = default;
    CXTCanvasMgr(const CXTCanvasMgr&) = delete;
    CXTCanvasMgr& operator=(const CXTCanvasMgr&) = delete;
    // Releases every canvas still in the list.
    ~CXTCanvasMgr() override;

    [[nodiscard]] int32_t AddRef() { return int32_t(++m_refCount); }
    // Deletes the manager when the count reaches 0; answers the new count.
    [[nodiscard]] int32_t Release();

    // CreateCanvasList and DestroyCanvasList.
    [[nodiscard]] virtual int32_t Create();
    [[nodiscard]] virtual int32_t Destroy();
    // Sends msg to every canvas, whatever each answers: first to last, or last to first with bit 0 of
    // flags. A canvas taken out of the list before its turn is passed over. 0, or 1 without a list or
    // when a canvas raised an error.
    [[nodiscard]] virtual int32_t SendMsg(CXTMsg& msg, uint32_t flags);
    // 16 for null, 1 without a list or when the canvas is in it already; else appends it; 0.
    [[nodiscard]] virtual int32_t Add(CCanvas* canvas);
    // 16 for null, 1 without a list or when the canvas is not in it; else takes it out; 0.
    [[nodiscard]] virtual int32_t Remove(CCanvas* canvas);
    // In list order, destroys each toolkit canvas (its Destroy takes it out of the list) and takes
    // every other canvas out; the list ends empty. 1 without a list or when a canvas raised an
    // error, else 0.
    [[nodiscard]] virtual int32_t CloseAll();
    // 1 when the list exists or cannot be made; else 0 with an empty list.
    [[nodiscard]] virtual int32_t CreateCanvasList();
    // Takes every canvas out and frees the list; 0.
    [[nodiscard]] virtual int32_t DestroyCanvasList();
    virtual bool IsCanvasInTheList(const CCanvas* canvas) const;

private:
    void FreeList_();

    std::list<CCanvas*>* m_canvases = nullptr;
    uint32_t m_refCount = 0;
};
