// Records objects replaced by objects of another kind: the originals in a delete action, the
// replacements in a create action, added in the same order so that undo pairs them by position.
// Undo and redo hand the links (parent, path attachment, children) from one to the other.
#pragma once

#include "application/editing/undo/UndoableAction.h"

#include <cstdint>

class C3dBaseSys;
class CCreateAction;
class CDeleteAction;

class CConvertAction : public CUndoableAction {
public:
    // Valid only when both inner actions exist and are valid.
    explicit CConvertAction(C3dBaseSys* system);
    ~CConvertAction() override;

    [[nodiscard]] int32_t Undo() override;
    [[nodiscard]] int32_t Redo() override;

    CDeleteAction* DeleteAction() const { return m_pDelete; }
    CCreateAction* CreateAction() const { return m_pCreate; }

private:
    // From the holding system of from to that of to, object by object.
    template<typename From, typename To> static int32_t TransferLinks_(From& from, To& to);

    CDeleteAction* m_pDelete = nullptr;
    CCreateAction* m_pCreate = nullptr;
};
