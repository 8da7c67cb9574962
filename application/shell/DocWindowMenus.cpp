/*
 * Works out which menu commands the document window offers and passes that on to its menu bar.
 * UpdateMenuStates reads the selection, the undo ring, the clipboard and the window's flags, and
 * turns each finding into an EnableMenuGroup call, which looks the group up in a table of
 * commands. A command may stand in more than one group, so the order of those calls decides its
 * final state. A render switches all items off; its end switches them on again before the states
 * are worked out anew.
 */
#include "application/shell/DocWindow.h"

#include "application/editing/undo/UndoManager.h"
#include "application/editing/undo/UndoableAction.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/PaletteManager.h"
#include "application/ui/MenuBar.h"
#include "framework/elements/Element.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/ResultCodes.h"

#include <iterator>

namespace {

// The commands of each group, by group bit ('save' stands for itself); 0 ends a short list.
struct SMenuGroup {
    uint32_t group;
    uint32_t commands[18];
};

// The selection group fills all 18 places, so one more command there needs a larger array in
// SMenuGroup. 'edit', 'grup' and 'ugrp' stand in it and again in groups of their own.
const SMenuGroup kMenuGroups[] = {
    {CDocWindow::kGroupSelection,
        {FourCharCode("cut "), FourCharCode("copy"), FourCharCode("cler"), FourCharCode("cpmt"),
            FourCharCode("pamt"), FourCharCode("cpma"), FourCharCode("pama"), FourCharCode("dupl"),
            FourCharCode("repl"), FourCharCode("mrep"), FourCharCode("desa"), FourCharCode("invs"),
            FourCharCode("edit"), FourCharCode("attr"), FourCharCode("obox"), FourCharCode("olat"),
            FourCharCode("grup"), FourCharCode("ugrp")}},
    {CDocWindow::kGroupSameKind, {FourCharCode("edit")}},
    {CDocWindow::kGroupRevert, {FourCharCode("rvrt")}},
    {CDocWindow::kGroupGroupable, {FourCharCode("grup")}},
    {CDocWindow::kGroupGroupSelected, {FourCharCode("ugrp")}},
    {CDocWindow::kGroupUndo, {FourCharCode("undo")}},
    {CDocWindow::kGroupPathFromMotion, {FourCharCode("crep")}},
    {CDocWindow::kGroupExport, {FourCharCode("expt")}},
    {CDocWindow::kGroupRedo, {FourCharCode("redo")}},
    {CDocWindow::kGroupPaste, {FourCharCode("pste")}},
    {CDocWindow::kGroupLibraryMark, {FourCharCode("bvok")}},
    {CDocWindow::kGroupSave, {FourCharCode("save")}},
};

// The third timeline is the key count slot: more than one key on it makes a path from the motion.
constexpr int32_t kKeyTrack = 2;
// Bit of the third state word: the object came from the scene library.
constexpr uint32_t kLibraryMark = 0x4000;

bool HasMotionKeys(const C3dObject& object)
{
    const z3dCTimelineList& timelines = object.Timelines();
    // The length is tested first because the slot may not exist: with two timelines 2 > 2 fails
    // and TimelineAt(2) is not reached. A single key gives no motion, hence more than one.
    return timelines.Length() > uint32_t(kKeyTrack) && timelines.TimelineAt(kKeyTrack) != nullptr
        && object.TimelineKeyCount(kKeyTrack) > 1;
}

} // namespace

// The group is compared for equality with one table entry, so several group bits combined in one
// call match nothing and change nothing.
void CDocWindow::EnableMenuGroup(uint32_t group, bool enable)
{
    if (m_menuBar == nullptr)
        return;
    for (const SMenuGroup& entry : kMenuGroups) {
        if (entry.group != group)
            continue;
        for (const uint32_t command : entry.commands)
            if (command != 0)
                m_menuBar->EnableItem(command, enable);
        m_menuBar->Redraw();
        return;
    }
}

int32_t CDocWindow::UpdateMenuStates()
{
    CSelection& selection = m_document.Selection();
    const bool selected = selection.Count() > 0;
    bool exportable = false;
    bool group = false;
    // With nothing selected the path command starts out enabled; with a selection at least one
    // object must have motion keys.
    bool motion = !selected;
    bool library = false;
    uint32_t index = 0;
    while (C3dObject* object = selection.Next(index)) {
        const uint32_t kind = object->ClassTag();
        exportable = exportable || kind == kClassHeightField || kind == kClassSymmetric;
        group = group || (kind == C3dObject::kClassGroup && object->IsValid());
        motion = motion || HasMotionKeys(*object);
        library = library || (object->Flags3() & kLibraryMark) != 0;
    }
    const CElement* groupChiclet = m_chiclets[kGroupChiclet];
    const CUndoableAction* top = m_document.UndoRing().TopAction();
    const CUndoableAction* redo = m_document.UndoRing().RedoAction();
    const C3dBaseSys* clipboard = m_document.Clipboard();

    EnableMenuGroup(kGroupExport, exportable);
    EnableMenuGroup(
        kGroupRevert, (m_flags & (kFlagChanged | kFlagOpenDone)) == (kFlagChanged | kFlagOpenDone));
    EnableMenuGroup(kGroupSave, m_bEnableSaveOnChange == 0);
    // Must come before the calls for the groupable, group selected and same kind groups: it sets
    // 'edit', 'grup' and 'ugrp' by the selection alone and the later calls correct them. With one
    // plain mesh selected, 'ugrp' goes on here and off again under kGroupGroupSelected.
    EnableMenuGroup(kGroupSelection, selected);
    EnableMenuGroup(kGroupGroupable, groupChiclet != nullptr && groupChiclet->Visible() != 0);
    EnableMenuGroup(kGroupGroupSelected, group);
    EnableMenuGroup(kGroupPathFromMotion, motion);
    EnableMenuGroup(kGroupUndo, top != nullptr && !top->IsUndone());
    EnableMenuGroup(kGroupRedo, redo != nullptr && redo->IsUndone());
    EnableMenuGroup(kGroupPaste, clipboard != nullptr && clipboard->Count() > 0);
    EnableMenuGroup(kGroupLibraryMark, library);
    if (CPaletteManager* manager = CurrentPaletteManager())
        manager->RefreshRecentFilesMenu();

    CDynTable<C3dObject*> objects {CDynParms(0, 8)};
    index = 0;
    while (C3dObject* object = selection.Next(index))
        if (!objects.Append(&object))
            break;
    uint8_t same = 0;
    static_cast<void>(SameKindSelection(objects, same));
    EnableMenuGroup(kGroupSameKind, same != 0);
    if (m_menuBar != nullptr)
        m_menuBar->Redraw();
    return kErrNone;
}

void CDocWindow::SetMenusDuringRender_(bool rendering)
{
    if (m_menuBar == nullptr)
        return;
    // Everything is enabled first because UpdateMenuStates touches just the commands in its table;
    // the others would stay disabled after a render.
    m_menuBar->EnableAllItems(!rendering);
    if (!rendering)
        static_cast<void>(UpdateMenuStates());
    m_menuBar->Redraw();
}

// With firstOnly the first selected object alone decides; otherwise the walk goes on until it
// meets a valid camera. An empty selection gives false.
bool CDocWindow::HasSelectedCamera(bool firstOnly)
{
    uint32_t index = 0;
    while (C3dObject* object = m_document.Selection().Next(index)) {
        if (object->IsValid() && object->FamilyTag() == C3dBase::kFamCamera)
            return true;
        if (firstOnly)
            return false;
    }
    return false;
}

int32_t SameKindSelection(const CDynTable<C3dObject*>& objects, uint8_t& same)
{
    same = 0;
    if (objects.Count() == 0)
        return kErrNone;
    // A group of triangle meshes counts as one mesh.
    const auto kindOf = [](C3dObject& object, uint32_t& family, uint32_t& kind) {
        family = object.FamilyTag();
        kind = object.ClassTag();
        if (kind == C3dObject::kClassGroup
            && static_cast<C3dGroup&>(object).AllMembersOfKind(C3dBase::kFamObject, kClassTriMesh)) {
            family = C3dBase::kFamObject;
            kind = kClassTriMesh;
        }
    };
    uint32_t family = 0;
    uint32_t kind = 0;
    kindOf(*objects[0], family, kind);
    // Starts at 0 although the first object set the pattern, so that it too is tested for an
    // editor. Lights need to agree in family only: two lights with different class tags count as
    // the same kind, two other objects with different tags do not.
    for (uint32_t i = 0; i < objects.Count(); ++i) {
        C3dObject& object = *objects[i];
        uint32_t f = 0;
        uint32_t k = 0;
        kindOf(object, f, k);
        if (!object.HasEditor() || f != family || (family != C3dBase::kFamLight && k != kind))
            return kErrNone;
    }
    same = 1;
    return kErrNone;
}
