/*
 * Owns a window's edit fields through a growing table of pointers. CreateEdit adds a field only
 * once it is completely made, and DeleteAll, which the destructor also runs, frees them. Hiding
 * and showing keep two states in step, the edit's own m_shown and that of its drawn CTextField. An
 * empty slot counts as nothing to do, not as an error.
 */
#include "application/ui/TextEditTable.h"

#include "application/ui/TextEdit.h"
#include "application/ui/TextField.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/spool/IntlSupport.h"
#include "platform/WindowSystem.h"

CTextEditTable::CTextEditTable(uint32_t growBy)
    : CDynTable<CTextEdit*>(CDynParms(0, growBy))
{
}

CTextEditTable::~CTextEditTable()
{
    static_cast<void>(DeleteAll());
}

int32_t CTextEditTable::CreateEdit(const CTextEditCreation& creation, CTextEdit*& edit)
{
    // Cleared first, so that a caller holds null after either error return.
    edit = nullptr;
    CTextEdit* made = nullptr;
    if (PoolCreate(made, creation) != kErrNone)
        return kErrMemory;
    // Until Append succeeds this method still owns the field, so both failures delete it here.
    if (!made->m_created || !Append(&made)) {
        delete made;
        return kErrMemory;
    }
    edit = made;
    return kErrNone;
}

int32_t CTextEditTable::HideEdit(uint32_t index)
{
    if (index >= Count())
        return kErrParam;
    CTextEdit* edit = (*this)[index];
    if (!edit)
        return kErrNone;
    edit->m_active = 0;
    edit->SetSelection(0, 0);
    edit->m_shown = 0;
    if (CTextField* field = edit->Field()) {
        field->Show(false);
        // Filled member by member because tagRECT starts with left, whereas CiRect is built with
        // top first.
        tagRECT area {edit->m_rect.left, edit->m_rect.top, edit->m_rect.right, edit->m_rect.bottom};
        px::InvalidateWin(edit->m_parent, &area);
    }
    edit->SetSelection(0, CTextField::kToEnd);
    return kErrNone;
}

int32_t CTextEditTable::ShowEdit(uint32_t index)
{
    if (index >= Count())
        return kErrParam;
    CTextEdit* edit = (*this)[index];
    if (!edit)
        return kErrNone;
    edit->m_shown = 1;
    if (CTextField* field = edit->Field())
        field->Show(true);
    edit->Redraw(true);
    return kErrNone;
}

int32_t CTextEditTable::HideAll()
{
    for (uint32_t i = 0; i < Count(); ++i)
        static_cast<void>(HideEdit(i));
    return kErrNone;
}

int32_t CTextEditTable::ShowAll()
{
    for (uint32_t i = 0; i < Count(); ++i)
        static_cast<void>(ShowEdit(i));
    return kErrNone;
}

int32_t CTextEditTable::DeleteAll()
{
    for (uint32_t i = 0; i < Count(); ++i) {
        // The slot is nulled straight after its delete, so it never names a freed field while
        // later ones are destroyed.
        delete (*this)[i];
        (*this)[i] = nullptr;
    }
    RemoveAt(0, Count());
    return kErrNone;
}

bool CTextEditTable::Redraw(const CiRect* rect)
{
    if (Count() == 0)
        return false;
    for (uint32_t i = 0; i < Count(); ++i) {
        CTextEdit* edit = (*this)[i];
        if (!edit)
            continue;
        // Right and bottom are exclusive: a field starting at x 10 does not meet a rectangle whose
        // right is 10 and is passed over.
        const CiRect meet = rect ? CiRect::Intersection(edit->m_rect, *rect) : edit->m_rect;
        if (meet.right <= meet.left || meet.bottom <= meet.top)
            continue;
        edit->Redraw(true);
    }
    return true;
}
