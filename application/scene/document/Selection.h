// The document's selection: the ordered list of selected objects (the first is the one the editors
// treat as current), kept in step with each object's selected flag, with the select-all, by-kind,
// by-family, by-mark and invert commands, the keyboard's step to the next object and the embedded
// step-through selector. The object table and the selected list belong to the document; both must
// outlive the selection's use of them. Main thread only.
#pragma once

#include "application/scene/document/VCRSelector.h"

#include <cstdint>

class C3dBaseSpoolTable;
class C3dDocument;
class C3dObject;
class C3dObjectTable;

class CSelection {
public:
    // Third flag word of the document's current camera, cleared with the selection.
    static constexpr uint32_t kCameraDisplayFlag = 0x20;
    // First flag word of a group whose members may be stepped to.
    static constexpr uint32_t kOpenGroup = 0x10;

    explicit CSelection(C3dDocument* document = nullptr);
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;
    ~CSelection() = default;

    void SetObjectTable(C3dBaseSpoolTable* table) { m_table = table; }
    void SetSelectedList(C3dObjectTable* list) { m_list = list; }
    // Also gives the selector the document.
    void SetDocument(C3dDocument* document);
    C3dDocument* Document() const { return m_document; }
    C3dBaseSpoolTable* ObjectTable() const { return m_table; }
    C3dObjectTable* SelectedList() const { return m_list; }
    CVCRSelector& Selector() { return m_selector; }

    // The last place SelectNext reached in the object table.
    uint32_t Position() const { return m_position; }

    uint32_t Count() const;
    // The object at index and index advanced; null after the last.
    C3dObject* Next(uint32_t& index) const;
    // The object first in the list, null when nothing is selected.
    C3dObject* First() const;

    // A selectable object is appended and selected (when the list can grow; an object already in
    // the list is not appended again); then the selector follows it. 0 or the selector's result.
    [[nodiscard]] int32_t Add(C3dObject* object, bool clearFirst);
    // 0, or 1 when the object was not selected.
    [[nodiscard]] int32_t Remove(C3dObject* object);
    [[nodiscard]] int32_t Toggle(C3dObject* object, bool clearFirst);
    int32_t Clear();
    // Every visible object that is not a camera and not a group member; 0 or 9.
    [[nodiscard]] int32_t SelectAll();
    // Visible unselected objects that are no cameras and no group members become the selection;
    // a selected invisible object leaves the list and keeps its flag. 0, 1, 9 or Add's result.
    [[nodiscard]] int32_t Invert();
    // Each returns 0 or 9.
    [[nodiscard]] int32_t SelectByKind(uint32_t family, uint32_t kind, bool clearFirst);
    [[nodiscard]] int32_t SelectFamily(int32_t family, bool clearFirst);
    [[nodiscard]] int32_t SelectMeshesMarked(bool clearFirst);
    [[nodiscard]] int32_t SelectWithText(bool clearFirst);
    // mark -1 matches every mark number, anything else its low 16 bits.
    [[nodiscard]] int32_t SelectMarked(bool clearFirst, int32_t mark);
    // The next (previous) selectable visible object of the table after the last (before the first)
    // selected one, wrapping; with replace it becomes the selection alone. Members of groups that
    // are not open are passed over unless the document steps into closed groups. 0, 9 or Add's
    // result.
    [[nodiscard]] int32_t SelectNext(bool replace, bool backwards);
    // The list rebuilt from the objects' flags in table order, the former first object kept first;
    // 0 or 9.
    [[nodiscard]] int32_t RebuildFromFlags();

    // An object with a parent group that it is no linked child of.
    static bool IsGroupMember(const C3dObject* object);

private:
    C3dObject* CurrentCamera_() const;

    C3dBaseSpoolTable* m_table = nullptr;
    C3dObjectTable* m_list = nullptr;
    uint32_t m_position = 0;
    CVCRSelector m_selector;
    C3dDocument* m_document = nullptr;
};
