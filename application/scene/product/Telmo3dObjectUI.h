// The program's interface companion of a scene object: the model-level work of C3dObjectUI and the
// object's grab handles, one origin handle and one trajectory handle per key of its motion path (k,
// or k - 1 for a closed loop), each in its own handle table. The tables are registered with the
// current document's grab-handle manager while the object is selected; the key handles are rebuilt
// when keys are recorded, when the object is registered and when the drawn path no longer matches
// them. The companion owns the handles of its tables; the tables never do.
#pragma once

#include "application/editing/OriginHandle.h"
#include "application/editing/VertexHandleTable.h"
#include "application/scene/objects/3dObjectUI.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"

#include <cstdint>

class CTelmo3dObjectUI : public C3dObjectUI {
public:
    // First flag word: the object shows its origin; its handles are inactive.
    static constexpr uint32_t kShowsOrigin = 0x1000;
    static constexpr uint32_t kHandlesInactive = 0x40000000;

    // A companion with its tables, or null when memory runs out.
    static C3dObjectUI* Create();

    CTelmo3dObjectUI() = default;
    // Deletes the handles it still owns; each table withdraws itself.
    ~CTelmo3dObjectUI() override;

    // The origin handle joins its table and the key table is drawn by its owner; false when the
    // table cannot grow.
    bool SetObject(C3dObject* object) override;
    void Detach() override;
    void RegisterHandles() override;
    void UnregisterHandles() override;
    void Unhook() override;
    [[nodiscard]] int32_t KeyChanges(double time, bool& changed, const SKeying& keying) override;
    // Rebuilds and registers the key handles while the path is shown, else clears them.
    [[nodiscard]] int32_t UpdateHandles() override;
    // Places and draws the key handles, then the path.
    bool DrawTrajectory(C3dDraw& view, bool placeHandles) override;
    // The origin line, then the origin handle placed at the pivot.
    [[nodiscard]] int32_t DrawOrigin(C3dDraw& view) override;
    // The family's colour; families of 25 or more draw in family 0's.
    uint32_t FamilyColor() override;
    bool IsValid() override;
    CGrabHandle* PlaceVertexHandle(int32_t x, int32_t y) override;
    // Places the key handles at the keys the preview shows and draws their points, then the path.
    bool DrawHandles(C3dDraw& view, bool placeHandles) override;
    // The handles the preview showed, filled blue.
    bool DrawKeyMarks(CArgbSurface& surface) override;

    virtual COriginHandle* VertexHandle() { return &m_originHandle; }
    // One trajectory handle per key of the motion path (none below two keys); 9 when one cannot be
    // made, the handles made so far kept.
    [[nodiscard]] virtual int32_t BuildTrajectoryHandles();
    // The key handles withdrawn, deleted and removed.
    [[nodiscard]] virtual int32_t ClearHandles();

    CVertexHandleTable& KeyHandles() { return m_keyHandles; }
    CVertexHandleTable& OriginHandles() { return m_originHandles; }
    CVertexHandleTable& VertexHandles() { return m_vertexHandles; }

    // The preview's blue of key and vertex marks on the window's surface.
    static constexpr uint32_t kMarkColor = 0xFF0000FF;

protected:
    // The Create of a companion class T: a valid new one, or null when memory runs out or it is not
    // valid.
    template<typename T> static C3dObjectUI* CreateValid_()
    {
        T* ui = nullptr;
        if (PoolCreate(ui) != kErrNone)
            return nullptr;
        if (!ui->IsValid()) {
            delete ui;
            return nullptr;
        }
        return ui;
    }
    // Fills the rectangles (right and bottom inclusive) of the table's handles the preview showed.
    static void FillShownHandles_(const CGrabHandleTable& table, CArgbSurface& surface);
    // count trajectory handles of the vertex kind, indices 0 to count - 1, at the table's end; 9
    // when one cannot be made.
    [[nodiscard]] int32_t AppendHandles_(CGrabHandleTable& table, int32_t kind, uint32_t count);
    // Deletes and removes every handle of the table.
    static void DeleteHandles_(CGrabHandleTable& table);
    // Registers the table with the current document's manager unless it is registered.
    [[nodiscard]] static int32_t Register_(CGrabHandleTable& table);

    CVertexHandleTable m_keyHandles;
    CVertexHandleTable m_originHandles;
    CVertexHandleTable m_vertexHandles;
    COriginHandle m_originHandle;
};
