// One kind of placement change applied to every object of a list of states saved when the gesture
// began, so that each pass computes from those states and replaces the pass before it. The caller
// fills the list, sets the parameters on every step and calls ApplyToAll; undo is the caller's
// CMatrixAction.
#pragma once

#include "application/math/34Matrix.h"
#include "application/math/3dVector.h"
#include "framework/foundation/BaseObject.h"
#include "framework/foundation/DynTable.h"

#include <cstdint>

class C3dObject;

struct SOrigObjInfo {
    C34Matrix m_offsetMatrix;
    C3dVector m_ownTranslation;
    C3dVector m_halfSize;
    C3dObject* m_pObject = nullptr;
};

// The state of object now, as a gesture's list records it.
SOrigObjInfo SaveOrigObjInfo(C3dObject& object);

class CManipulation : public CBaseObject {
public:
    CManipulation() = default;
    CManipulation(const CManipulation&) = delete;
    CManipulation& operator=(const CManipulation&) = delete;
    // Deletes the list when it was adopted.
    ~CManipulation() override;

    // The manipulation owns its list from now on. 0.
    virtual int32_t AdoptList(void* unused1 = nullptr, void* unused2 = nullptr);
    // Every entry not locked (and not a camera with skipCameras), notified after each; 6 without a
    // list, the first failure of ApplyTo.
    [[nodiscard]] virtual int32_t ApplyToAll(bool skipCameras);
    [[nodiscard]] virtual int32_t ApplyTo(C3dObject& object, const SOrigObjInfo& info) = 0;
    // The entry at the current index, not notified; 6 without a list, 0 for a locked object.
    [[nodiscard]] virtual int32_t ApplyToCurrent();

    void SetList(CDynTable<SOrigObjInfo>* list) { m_pObjects = list; }
    CDynTable<SOrigObjInfo>* List() const { return m_pObjects; }
    int32_t Current() const { return m_nCurrent; }
    // The entry ApplyToCurrent works on.
    void SetCurrent(int32_t index) { m_nCurrent = index; }

protected:
    int32_t m_nCurrent = 0;
    uint8_t m_bOwnsList = 0;
    CDynTable<SOrigObjInfo>* m_pObjects = nullptr;
};
