/*
 * Routes the first selected object to an editor by its family and class. Lights go out as a
 * broadcast command, while objects of the object family are matched to an entry of m_editors,
 * which is set up, given the object and then opened. The return code tells the caller whether the
 * request was taken, ignored or failed.
 */
#include "application/shell/DocWindow.h"

#include "application/scene/objects/3dGroup.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/shell/ObjectEditor.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/foundation/ResultCodes.h"

int32_t CDocWindow::EditSelectedObject()
{
    C3dObject* object = m_document.Selection().First();
    if (object == nullptr)
        return kErrGeneric;
    const uint32_t family = object->FamilyTag();
    uint32_t kind = object->ClassTag();
    // A group of triangle meshes only is edited as a mesh.
    if (kind == C3dObject::kClassGroup) {
        // A mixed group keeps its group class, matches no editor below and so ends in kErrNone.
        const auto* group = dynamic_cast<const C3dGroup*>(object);
        if (group != nullptr && group->AllMembersOfKind(C3dBase::kFamObject, kClassTriMesh))
            kind = kClassTriMesh;
    }
    if (family == C3dBase::kFamLight) {
        // The palette manager opens the light editor.
        const CUIMessage edit(
            CUIMessage::kCommand, "edit light", nullptr, "doc window", CUIMessage::kBroadcast);
        if (HoElement() != nullptr)
            static_cast<void>(HoElement()->Notification(edit, nullptr));
        return kUITaken;
    }
    if (family != C3dBase::kFamObject)
        return kErrNone;
    // kObjectEditors stands for "no editor"; it must be ruled out before editorKind indexes
    // m_editors.
    EObjectEditor editorKind = kObjectEditors;
    if (kind == kClassHeightField || kind == kClassSymmetric)
        editorKind = kTerrainEditor;
    else if (kind == kClassTriMesh)
        editorKind = kMeshEditor;
    else if (kind == kClassTorus)
        editorKind = kTorusEditor;
    else if (kind == kClassTreeTag)
        editorKind = kTreeLab;
    if (editorKind == kObjectEditors || m_editors[editorKind] == nullptr)
        return kErrNone;
    CObjectEditor& editor = *m_editors[editorKind];
    // A failed set-up returns its own code before the editor receives the object.
    if (const int32_t code = editor.SetUp(); code != kErrNone)
        return code;
    // The editor opens only if it accepts the object; kUITaken is returned either way.
    if (editor.Take(*object, m_document))
        editor.Open();
    return kUITaken;
}
