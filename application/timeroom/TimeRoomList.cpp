// The time room's list model: the tree of entries read from the document, groups opening and
// closing, the walk in visible order and the texture entries of material channels.
#include "application/animation/engine/z3dCTimelineBase.h"
#include "application/materials/material/3dMaterial.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/document/TableObjects.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/shell/DocWindow.h"
#include "application/timeroom/TimeRoom.h"
#include "framework/elements/ImElement.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/IxImage.h"
#include "framework/spool/Holder.h"

namespace {

// Material channels that carry texture slots.
constexpr int32_t kTexturedChannels = 14;
// RefreshChannelTextures walks the slots from 0 and stops at the first empty one, so a texture
// behind a gap gets no entry.
constexpr uint32_t kTextureSlots = 3;
// The document window's own temporary hiding of an object.
constexpr uint32_t kHiddenByWindow = 0x10;
// The step is added once per level: a top entry has indent 0, its timeline 5 and an entry below
// that 10.
constexpr int32_t kIndentStep = 5;

// A timeline without keys also counts here, while the builders skip such timelines. A true result
// therefore does not promise that the entry ends up with a timeline list, and callers test
// m_pTimelines afterwards.
bool HasAnimation(const C3dAnimBase* element)
{
    return element->Timelines().Length() != 0 || element->SubAnimGroupCount() != 0;
}

C3dObject* AsObject(C3dAnimBase* element)
{
    return element != nullptr && element->IsOfFamily(C3dBase::kFamObject) ? dynamic_cast<C3dObject*>(element)
                                                                          : nullptr;
}

bool HasSelectedAncestor(const C3dObject* object)
{
    // The walk starts at the parent, so the object's own selection does not count.
    for (const C3dObject* up = object->Parent(); up != nullptr; up = up->Parent())
        if (up->IsSelected())
            return true;
    return false;
}

// A new entry of the element below parent (none at top level), of the timeline when it has one.
CTimeRoom::CTLInfo MakeEntry(
    C3dAnimBase* element, z3dCTimelineBase* timeline = nullptr, const CTimeRoom::CTLInfo* parent = nullptr)
{
    CTimeRoom::CTLInfo entry;
    entry.m_pObject = element;
    entry.m_pTimeline = timeline;
    entry.m_indent = parent != nullptr ? parent->m_indent + kIndentStep : 0;
    return entry;
}

// The group-open bit of an entry taken from its element and written back to it.
void MirrorOpenBit(CTimeRoom::CTLInfo& entry, uint32_t bit, bool exists)
{
    // The element keeps the open state between rebuilds, because the entries themselves are thrown
    // away. When the group does not exist the bit is cleared on both sides, so a group that comes
    // back later starts closed.
    const bool open = exists && (entry.m_pObject->AnimFlags() & bit) != 0;
    if (open)
        entry.m_flags |= bit;
    else
        entry.m_flags &= ~bit;
    entry.m_pObject->SetAnimFlags(bit, open);
}

} // namespace

// ---- The entry and its lists ----

CTimeRoom::CTLInfoList::CTLInfoList()
    : CDynTable<CTLInfo>(CDynParms(0, 32))
{
}

CTimeRoom::CTLInfoList::~CTLInfoList()
{
    // Stored entries own their sub-lists through plain pointers, so these have to be released
    // before the table itself goes.
    RemoveFrom(0);
}

// Stores a shallow copy of the entry. On success the list pointers inside it belong to the stored
// copy and the caller must not drop them; on failure they are still the caller's to release.
bool CTimeRoom::CTLInfoList::AppendEntry(const CTLInfo& entry, CTLInfo* parent)
{
    CTLInfo copy = entry;
    copy.m_pParent = parent;
    // The room's curve entry may lie in this table, which may move as it grows.
    CTimeRoom* room = g_pTimeRoom;
    // The position is kept as an index because the old address is worthless once the table has
    // moved. If the curve entry was the fourth one, curveIndex is 3 and the pointer becomes
    // Entries() + 3 after the append.
    const CTLInfo* before = Entries();
    const bool holdsCurveEntry = room != nullptr && room->m_pSelInfo != nullptr && Count() != 0
        && room->m_pSelInfo >= before && room->m_pSelInfo < before + Count();
    const ptrdiff_t curveIndex = holdsCurveEntry ? room->m_pSelInfo - before : 0;
    if (!Append(&copy))
        return false;
    if (holdsCurveEntry)
        room->m_pSelInfo = Entries() + curveIndex;
    // Both the growth and the copying change the address of an entry, and the timeline entries
    // below it still point at the old one.
    RefreshParents();
    return true;
}

// Only one level needs mending: deeper tables are separate allocations that stay put when this one
// moves. Entries in m_pChildren are left alone because they are stored without a parent pointer.
void CTimeRoom::CTLInfoList::RefreshParents()
{
    for (uint32_t i = 0; i < Count(); ++i) {
        CTLInfo& stored = (*this)[i];
        if (stored.m_pTimelines != nullptr)
            for (uint32_t j = 0; j < stored.m_pTimelines->Count(); ++j)
                (*stored.m_pTimelines)[j].m_pParent = &stored;
    }
}

// Removes every entry from index to the end; an index at or past the end does nothing. Deleting a
// sub-list runs its destructor, which comes back here, so whole subtrees are released depth first.
void CTimeRoom::CTLInfoList::RemoveFrom(uint32_t index)
{
    for (uint32_t i = index; i < Count(); ++i) {
        CTLInfo& entry = (*this)[i];
        // The room is told while the entry still exists at this address, before its lists and its
        // place in the table go.
        if (entry.m_row >= 0 && g_pTimeRoom != nullptr)
            g_pTimeRoom->ForgetEntryRow(&entry);
        entry.DropLists();
    }
    if (index < Count())
        RemoveAt(index, Count() - index);
}

// Walks in display order: an entry, then its open timelines, then its open children. The count n
// is shared by reference through the recursion, so after a failed search it holds what is still to
// be skipped. With A holding two open timelines and followed by B, n = 3 drops to 2 at A, to 0
// over the timelines, and B is the result.
bool CTimeRoom::CTLInfoList::FindVisible(int32_t& n, CTLInfo*& entry) const
{
    for (uint32_t i = 0; i < Count(); ++i) {
        CTLInfo& at = (*this)[i];
        if (n == 0) {
            entry = &at;
            return true;
        }
        --n;
        if ((at.m_flags & CTLInfo::kTimelinesOpen) != 0 && at.m_pTimelines != nullptr
            && at.m_pTimelines->FindVisible(n, entry))
            return true;
        if ((at.m_flags & CTLInfo::kChildrenOpen) != 0 && at.m_pChildren != nullptr
            && at.m_pChildren->FindVisible(n, entry))
            return true;
    }
    return false;
}

// Follows the same open bits as FindVisible, and the two must stay in step: FindVisible succeeds
// for n from 0 to this count less one. A closed group adds nothing, even if groups inside it are
// open.
int32_t CTimeRoom::CTLInfoList::CountVisible() const
{
    int32_t count = int32_t(Count());
    for (uint32_t i = 0; i < Count(); ++i) {
        const CTLInfo& at = (*this)[i];
        if ((at.m_flags & CTLInfo::kTimelinesOpen) != 0 && at.m_pTimelines != nullptr)
            count += at.m_pTimelines->CountVisible();
        if ((at.m_flags & CTLInfo::kChildrenOpen) != 0 && at.m_pChildren != nullptr)
            count += at.m_pChildren->CountVisible();
    }
    return count;
}

// Copies of an entry share the same list pointers, so just one of them may drop the lists. Calling
// it again on the same entry is harmless because the pointers are nulled.
void CTimeRoom::CTLInfo::DropLists()
{
    delete m_pTimelines;
    m_pTimelines = nullptr;
    delete m_pChildren;
    m_pChildren = nullptr;
}

// Creates the timeline list on first use and appends the entry with this one as its parent. A
// failure leaves the lists of the passed entry with the caller.
int32_t CTimeRoom::CTLInfo::AddTimelineChild(const CTLInfo& entry)
{
    if (m_pTimelines == nullptr) {
        if (PoolCreate(m_pTimelines) != kErrNone || !m_pTimelines->IsValid()) {
            delete m_pTimelines;
            m_pTimelines = nullptr;
            return kErrMemory;
        }
        // The flag goes to the entry and its element alike; SetExpansion refuses to open a group
        // whose flag is missing.
        m_flags |= kHasTimelines;
        m_pObject->SetAnimFlags(kHasTimelines, true);
    }
    if (!m_pTimelines->AppendEntry(entry, this))
        return kErrMemory;
    // The stored copy has to be selected, not the argument, which is usually a local of the
    // caller. Later appends to this table correct the pointer in AppendEntry.
    CTLInfo& copy = (*m_pTimelines)[m_pTimelines->Count() - 1];
    CTimeRoom* room = g_pTimeRoom;
    // With no curve entry chosen yet, the first timeline added that has this editor flag and at
    // least two keys is selected.
    if (room != nullptr && room->m_pSelInfo == nullptr && copy.m_pTimeline != nullptr
        && (copy.m_pTimeline->EditorFlags() & 0x1) != 0 && copy.m_pTimeline->KeyCount() > 1)
        room->SelectEntry(&copy);
    return kErrNone;
}

int32_t CTimeRoom::CTLInfo::AddHierarchyChild(const CTLInfo& entry)
{
    if (m_pChildren == nullptr) {
        if (PoolCreate(m_pChildren) != kErrNone || !m_pChildren->IsValid()) {
            delete m_pChildren;
            m_pChildren = nullptr;
            return kErrMemory;
        }
        m_flags |= kHasChildren;
        m_pObject->SetAnimFlags(kHasChildren, true);
    }
    // Hierarchy entries get no parent pointer; their level shows only in the indent. A set
    // m_pParent thus marks an entry of a timeline list.
    return m_pChildren->AppendEntry(entry, nullptr) ? kErrNone : kErrMemory;
}

// Applies the bits here and below. The recursive calls pass deep as true, so the argument matters
// only for the entry the caller starts from.
void CTimeRoom::CTLInfo::SetExpansion(uint32_t bits, bool on, bool deep)
{
    // Bits other than the two open bits are applied unconditionally and reach both lists, while an
    // open bit is applied only where the matching group exists.
    const uint32_t other = bits & ~(kChildrenOpen | kTimelinesOpen);
    uint32_t change = other;
    if ((bits & kChildrenOpen) != 0 && (m_flags & kHasChildren) != 0)
        change |= kChildrenOpen;
    if ((bits & kTimelinesOpen) != 0 && (m_flags & kHasTimelines) != 0)
        change |= kTimelinesOpen;
    if (change != 0) {
        m_flags = on ? m_flags | change : m_flags & ~change;
        // Writing to the element as well lets the next rebuild find the state again through
        // MirrorOpenBit.
        m_pObject->SetAnimFlags(change, on);
    }
    if (m_pChildren != nullptr && ((bits & kChildrenOpen) != 0 || other != 0))
        for (uint32_t i = 0; i < m_pChildren->Count(); ++i)
            (*m_pChildren)[i].SetExpansion(bits, on, true);
    if (m_pTimelines != nullptr && ((bits & kTimelinesOpen) != 0 || other != 0))
        for (uint32_t i = 0; i < m_pTimelines->Count(); ++i)
            (*m_pTimelines)[i].SetExpansion(bits, on, true);
    // A deep call also switches the timeline groups below the children, even if only kChildrenOpen
    // was asked for. SetExpansionAll with kChildrenOpen therefore leaves a top entry's own
    // timelines as they were but opens those of its children.
    if (deep && m_pChildren != nullptr)
        for (uint32_t i = 0; i < m_pChildren->Count(); ++i)
            (*m_pChildren)[i].SetExpansion(kTimelinesOpen, on, true);
}

void CTimeRoom::SetExpansionAll(uint32_t bits, bool on)
{
    for (uint32_t i = 0; i < m_tlInfo.Count(); ++i)
        m_tlInfo[i].SetExpansion(bits, on, true);
}

// ---- Building the list ----

uint32_t CTimeRoom::IconCount_() const
{
    return m_images905 != nullptr ? m_images905->Entries() : 0;
}

void CTimeRoom::ChooseIcon(CTLInfo& entry) const
{
    // Families not handled below keep the icon number the entry already has.
    uint32_t family = entry.m_icon;
    switch (entry.m_pObject->FamilyTag()) {
    case C3dBase::kFamMaterial:
        family = 0;
        break;
    case C3dBase::kFamObject: {
        const C3dObject* object = AsObject(entry.m_pObject);
        // An object's own row gets 5 when the object has a parent and 1 otherwise; its timeline
        // rows get 1 in both cases. The timeline must be set before this is called.
        family = entry.m_pTimeline == nullptr && object != nullptr && object->Parent() != nullptr ? 5 : 1;
        break;
    }
    case C3dBase::kFamLight:
        family = 2;
        break;
    case C3dBase::kFamCamera:
        family = 4;
        break;
    case C3dBase::kFamSky:
        family = 6;
        break;
    default:
        break;
    }
    const uint32_t icons = IconCount_();
    // The shifted number wraps around the images present: family 5 with a shift of 3 and 7 images
    // gives 1. Without images the result is 0, which also avoids a division by zero.
    entry.m_icon = icons != 0 ? (family + m_iconShift) % icons : 0;
}

// Throws the tree away and reads it again from the document. The order matters: whatever refers to
// entries is released first, then the entries, and the rows are filled only after the new tree is
// complete.
int32_t CTimeRoom::RebuildTimelineList(bool redraw)
{
    if (m_pTimelineArea != nullptr)
        static_cast<void>(m_pTimelineArea->Hide(0));
    // The curve entry points into the tree that is about to be removed. Clearing it also lets
    // AddTimelineChild choose a new one during the rebuild.
    ClearCurveEntry_(false);
    RedrawCurve(nullptr);
    for (uint32_t i = 0; i < RowCount(); ++i) {
        CImElement* track = nullptr;
        if (RowTrack(Row(i), track) == kErrNone && track != nullptr)
            if (const int32_t r = EmptyTrack(track); r != kErrNone)
                return r;
    }
    ResetRowNameStyles();
    m_tlInfo.RemoveFrom(0);
    if (m_pTimelineArea != nullptr)
        static_cast<void>(m_pTimelineArea->DestroyDescendents());
    CDocWindow* window = Window_();
    if (window != nullptr) {
        C3dDocument& document = window->Document();
        C3dObjectTable& selection = document.SelectedList();
        // With nothing selected the whole document is listed. The member itself is switched off
        // for that time because AddObjectEntry and AddHierarchyEntries read it, and the saved
        // value is put back below, on failure too.
        const uint8_t selectedOnly = m_bSelectedOnly;
        if (selection.Count() == 0)
            m_bSelectedOnly = 0;
        int32_t result = kErrNone;
        if (m_bSelectedOnly != 0) {
            for (uint32_t i = 0; i < selection.Count() && result == kErrNone; ++i)
                if (selection[i] != nullptr)
                    result = AddObjectEntry(selection[i]);
            if (result == kErrNone && m_bListCamera != 0 && document.StandardCamera(0) != nullptr)
                result = AddObjectEntry(document.StandardCamera(0));
        } else {
            C3dObjectSpoolTable& table = document.ObjectTable();
            const CHolder hold(&table);
            if (!hold.IsHeld())
                result = kErrMemory;
            // The loop is not entered when the table could not be held; the error is returned
            // after the filter has been restored.
            for (uint32_t i = 0; result == kErrNone && i < table.Count(); ++i) {
                C3dObject* object = TableObjectAt(table, i);
                // The sun is left out here because AddSkyAndSun_ adds it after the other entries,
                // in both modes.
                if (object == nullptr || object == document.Sun()
                    || (object->FamilyTag() == C3dBase::kFamObject
                        && (object->Flags() & kHiddenByWindow) != 0)
                    || (object->FamilyTag() == C3dBase::kFamLight
                        && object->ClassTag() == C3dSunLight::kClassTag))
                    continue;
                result = AddObjectEntry(object);
            }
        }
        if (result == kErrNone)
            result = AddSkyAndSun_();
        m_bSelectedOnly = selectedOnly;
        if (result != kErrNone)
            return result;
    }
    // The old scroll position has no meaning in the new tree, so the rows start at the top again.
    m_firstRow = 0;
    if (const int32_t r = FillRows(); r != kErrNone)
        return r;
    if (const int32_t r = RefreshRows({.recount = true}); r != kErrNone)
        return r;
    if (m_pTimelineArea != nullptr) {
        static_cast<void>(m_pTimelineArea->Show(0));
        if (redraw)
            static_cast<void>(m_pTimelineArea->Invalidated(0));
    }
    return kErrNone;
}

int32_t CTimeRoom::AddSkyAndSun_()
{
    CDocWindow* window = Window_();
    if (window == nullptr)
        return kErrNone;
    C3dDocument& document = window->Document();
    if (document.Sky() != nullptr)
        if (const int32_t r = AddObjectEntry(document.Sky()); r != kErrNone)
            return r;
    if (document.Sun() != nullptr)
        return AddObjectEntry(document.Sun());
    return kErrNone;
}

int32_t CTimeRoom::AddObjectEntry(C3dAnimBase* element)
{
    C3dObject* object = AsObject(element);
    if (object != nullptr && object->FamilyTag() == C3dBase::kFamObject && m_bHierarchy != 0) {
        // In hierarchy mode an object does not get a top entry if it has a parent or, when only
        // the selection is listed, a selected ancestor. This counts as success and adds nothing.
        if (m_bSelectedOnly != 0 ? HasSelectedAncestor(object) : object->Parent() != nullptr)
            return kErrNone;
    }
    // The entry is built as a local, so its timeline entries point at a stack address until
    // AppendEntry stores the copy and RefreshParents redirects them. Until then every failure has
    // to drop the lists by hand.
    CTLInfo entry = MakeEntry(element);
    ChooseIcon(entry);
    if (HasAnimation(element)) {
        if (const int32_t r = AddTimelineEntries(entry, element); r != kErrNone) {
            entry.DropLists();
            return r;
        }
        MirrorOpenBit(entry, CTLInfo::kTimelinesOpen, entry.m_pTimelines != nullptr);
    }
    if (object != nullptr && object->FamilyTag() == C3dBase::kFamObject && object->ChildCount() != 0
        && m_bHierarchy != 0) {
        if (const int32_t r = AddHierarchyEntries(object, entry); r != kErrNone) {
            entry.DropLists();
            return r;
        }
        MirrorOpenBit(entry, CTLInfo::kChildrenOpen, entry.m_pChildren != nullptr);
    }
    if (entry.m_pTimelines == nullptr && m_bAnimatedOnly != 0) {
        // The unanimated object gives its place to its animated children.
        int32_t result = kErrNone;
        if (entry.m_pChildren != nullptr)
            for (uint32_t i = 0; i < entry.m_pChildren->Count() && result == kErrNone; ++i) {
                CTLInfo& child = (*entry.m_pChildren)[i];
                // The copy takes over the child's lists and moves one level out, from indent 5 to
                // 0. Once it is stored the child's pointers are nulled, otherwise the DropLists
                // after the loop would free lists that the top list now owns.
                CTLInfo moved = child;
                moved.m_indent -= kIndentStep;
                if (!m_tlInfo.AppendEntry(moved, nullptr))
                    result = kErrMemory;
                else
                    child.m_pTimelines = child.m_pChildren = nullptr;
            }
        entry.DropLists();
        return result;
    }
    if (!m_tlInfo.AppendEntry(entry, nullptr)) {
        entry.DropLists();
        return kErrMemory;
    }
    return kErrNone;
}

// Adds one line for each timeline with keys, then a header for each sub-animation, filled by
// recursion. Materials take their own path because their timelines stand for channels.
int32_t CTimeRoom::AddTimelineEntries(CTLInfo& entry, C3dAnimBase* element)
{
    if (element->FamilyTag() == C3dBase::kFamMaterial)
        return AddMaterialChannelEntries(entry, element);
    const z3dCTimelineList& timelines = element->Timelines();
    // Both limits are needed for a valid index, as the element's count and the length of its list
    // are separate values.
    for (int32_t i = 0; i < element->TimelineCount() && i < int32_t(timelines.Length()); ++i) {
        z3dCTimelineBase* timeline = timelines.TimelineAt(i);
        if (timeline == nullptr || timeline->KeyCount() == 0)
            continue;
        CTLInfo line = MakeEntry(element, timeline, &entry);
        ChooseIcon(line);
        // A plain timeline line owns no lists, so there is nothing to drop when this fails.
        if (const int32_t r = entry.AddTimelineChild(line); r != kErrNone)
            return r;
    }
    for (int32_t g = 0; g < element->SubAnimGroupCount(); ++g)
        for (int32_t j = 0; j < element->SubAnimCount(g); ++j) {
            C3dAnimBase* sub = element->SubAnim(g, j);
            if (sub == nullptr)
                continue;
            CTLInfo header = MakeEntry(sub, nullptr, &entry);
            ChooseIcon(header);
            if (HasAnimation(sub)) {
                if (const int32_t r = AddTimelineEntries(header, sub); r != kErrNone) {
                    header.DropLists();
                    return r;
                }
                MirrorOpenBit(header, CTLInfo::kTimelinesOpen, header.m_pTimelines != nullptr);
            }
            // A sub-animation whose timelines are all without keys, and which has nothing animated
            // below it, gets no header row. It holds no lists at this point.
            if (header.m_pTimelines == nullptr)
                continue;
            if (const int32_t r = entry.AddTimelineChild(header); r != kErrNone) {
                header.DropLists();
                return r;
            }
        }
    return kErrNone;
}

int32_t CTimeRoom::AddHierarchyEntries(C3dObject* object, CTLInfo& entry)
{
    for (uint32_t i = 0; i < object->ChildCount(); ++i) {
        C3dObject* child = object->ChildAt(i);
        // Passing over an unselected child passes over everything below it in this walk as well.
        if (child == nullptr || (m_bSelectedOnly != 0 && !child->IsSelected()))
            continue;
        CTLInfo header = MakeEntry(child, nullptr, &entry);
        ChooseIcon(header);
        if (HasAnimation(child)) {
            if (const int32_t r = AddTimelineEntries(header, child); r != kErrNone) {
                header.DropLists();
                return r;
            }
            MirrorOpenBit(header, CTLInfo::kTimelinesOpen, header.m_pTimelines != nullptr);
        }
        const bool keeps = header.m_pTimelines != nullptr || m_bAnimatedOnly == 0;
        if (child->ChildCount() != 0) {
            // A child that is filtered out hands its own children to the entry above. With P over
            // an unanimated Q over an animated R, R is stored directly below P and its indent is
            // P's plus 5, as if Q were not there.
            CTLInfo& owner = keeps ? header : entry;
            if (const int32_t r = AddHierarchyEntries(child, owner); r != kErrNone) {
                header.DropLists();
                return r;
            }
            // The owner may be the entry passed in, so its bit is taken from its own element and
            // not from the child's.
            MirrorOpenBit(owner, CTLInfo::kChildrenOpen, owner.m_pChildren != nullptr);
        }
        if (!keeps)
            continue;
        if (const int32_t r = entry.AddHierarchyChild(header); r != kErrNone) {
            header.DropLists();
            return r;
        }
    }
    return kErrNone;
}

int32_t CTimeRoom::AddMaterialChannelEntries(CTLInfo& entry, C3dAnimBase* material)
{
    const z3dCTimelineList& timelines = material->Timelines();
    // The timeline's index is also the channel number, so the loop must not renumber when it
    // skips. A channel without keys gets no entry, and its textures are not listed either.
    for (int32_t i = 0; i < int32_t(timelines.Length()); ++i) {
        z3dCTimelineBase* timeline = timelines.TimelineAt(i);
        if (timeline == nullptr || timeline->KeyCount() == 0)
            continue;
        CTLInfo channel = MakeEntry(material, timeline, &entry);
        ChooseIcon(channel);
        if (i < kTexturedChannels) {
            // RefreshChannelTextures reads the channel number and does nothing while it is
            // negative, so it has to be set first. Timelines from index 14 on get a plain line.
            channel.m_channel = i;
            bool changed = false;
            if (const int32_t r = RefreshChannelTextures(channel, changed); r != kErrNone) {
                channel.DropLists();
                return r;
            }
        }
        if (const int32_t r = entry.AddTimelineChild(channel); r != kErrNone) {
            channel.DropLists();
            return r;
        }
    }
    return kErrNone;
}

// Brings the texture entries below a channel in line with the material's present textures, and
// serves both the first build and later updates. The flag changed is only ever set, never reset,
// so a caller can gather the result of several calls in one variable.
int32_t CTimeRoom::RefreshChannelTextures(CTLInfo& channel, bool& changed)
{
    auto* material = dynamic_cast<C3dMaterial*>(channel.m_pObject);
    if (material == nullptr || channel.m_channel < 0)
        return kErrNone;
    // Taken once before the loop, since the list grows as headers are added. Slots below this
    // number are updated in place and the others appended.
    const uint32_t existing = channel.m_pTimelines != nullptr ? channel.m_pTimelines->Count() : 0;
    uint32_t slot = 0;
    for (; slot < kTextureSlots; ++slot) {
        CBaseTexture* texture = material->ChannelTexture(channel.m_channel, int32_t(slot));
        if (texture == nullptr)
            break;
        if (slot < existing) {
            CTLInfo& at = (*channel.m_pTimelines)[slot];
            // An unchanged texture keeps its entry, timelines and open state.
            if (at.m_pObject == texture)
                continue;
            at.m_pObject = texture;
            delete at.m_pTimelines;
            at.m_pTimelines = nullptr;
            // The old lines belonged to the former texture. AddTimelineChild sets kHasTimelines
            // again if the new one has keys, but the group stays closed.
            at.m_flags &= ~(CTLInfo::kHasTimelines | CTLInfo::kTimelinesOpen);
            changed = true;
            if (HasAnimation(texture))
                if (const int32_t r = AddTextureTimelines(at); r != kErrNone)
                    return r;
            continue;
        }
        CTLInfo header = MakeEntry(texture, nullptr, &channel);
        header.m_channel = channel.m_channel;
        // Channel and slot together mark the entry as a texture's; RefreshTextureLinks uses the
        // slot to tell it from the channel entry.
        header.m_texSlot = int32_t(slot);
        ChooseIcon(header);
        if (HasAnimation(texture)) {
            if (const int32_t r = AddTextureTimelines(header); r != kErrNone) {
                header.DropLists();
                return r;
            }
            MirrorOpenBit(header, CTLInfo::kTimelinesOpen, header.m_pTimelines != nullptr);
        }
        changed = true;
        if (const int32_t r = channel.AddTimelineChild(header); r != kErrNone) {
            header.DropLists();
            return r;
        }
    }
    if (channel.m_pTimelines != nullptr && (slot < existing || slot == 0)) {
        changed = true;
        channel.m_pTimelines->RemoveFrom(0);
        delete channel.m_pTimelines;
        channel.m_pTimelines = nullptr;
        channel.m_flags &= ~(CTLInfo::kHasTimelines | CTLInfo::kTimelinesOpen);
    }
    return kErrNone;
}

// Adds a line for each timeline of the texture that has keys. The texture entry must already carry
// its channel and slot, as the lines copy both.
int32_t CTimeRoom::AddTextureTimelines(CTLInfo& texture)
{
    C3dAnimBase* element = texture.m_pObject;
    const z3dCTimelineList& timelines = element->Timelines();
    bool any = false;
    for (int32_t i = 0; i < int32_t(timelines.Length()); ++i) {
        z3dCTimelineBase* timeline = timelines.TimelineAt(i);
        if (timeline == nullptr || timeline->KeyCount() == 0)
            continue;
        any = true;
        CTLInfo line = MakeEntry(element, timeline, &texture);
        line.m_channel = texture.m_channel;
        line.m_texSlot = texture.m_texSlot;
        ChooseIcon(line);
        if (const int32_t r = texture.AddTimelineChild(line); r != kErrNone)
            return r;
    }
    // Without any keys the entry must not keep a list, because callers take a non-null
    // m_pTimelines as the sign of a group that can open.
    if (!any && texture.m_pTimelines != nullptr) {
        texture.m_pTimelines->RemoveFrom(0);
        delete texture.m_pTimelines;
        texture.m_pTimelines = nullptr;
    }
    return kErrNone;
}

// Without a list only the entries shown in visible rows are looked at; with one, the whole tree
// below it, open or closed.
int32_t CTimeRoom::RefreshTextureLinks(CTLInfoList* list, bool& changed)
{
    // The channel entry that owns a material or texture entry: itself, its parent or grandparent.
    const auto refresh = [&](CTLInfo& entry) -> int32_t {
        if (entry.m_pParent == nullptr || entry.m_channel < 0)
            return kErrNone;
        const uint32_t family = entry.m_pObject->FamilyTag();
        if (family != C3dBase::kFamMaterial && family != C3dBase::kFamTexture)
            return kErrNone;
        CTLInfo* channel = &entry;
        // A channel entry has no slot and is used itself. For a texture header the channel is the
        // parent; for a timeline line below that header it is the grandparent.
        if (entry.m_texSlot >= 0)
            channel = entry.m_pTimeline != nullptr && entry.m_pParent->m_pParent != nullptr
                ? entry.m_pParent->m_pParent
                : entry.m_pParent;
        return RefreshChannelTextures(*channel, changed);
    };
    if (list == nullptr) {
        const CTLInfo* lastParent = nullptr;
        for (uint32_t i = 0; i < RowCount(); ++i) {
            CElement* row = Row(i);
            auto* entry = row != nullptr && row->Visible() != 0 ? reinterpret_cast<CTLInfo*>(row->UserData0())
                                                                : nullptr;
            if (entry == nullptr || (entry->m_pParent != nullptr && entry->m_pParent == lastParent))
                continue;
            lastParent = entry->m_pParent;
            if (const int32_t r = refresh(*entry); r != kErrNone)
                return r;
        }
        return kErrNone;
    }
    for (uint32_t i = 0; i < list->Count(); ++i) {
        CTLInfo& entry = (*list)[i];
        // The refresh of a channel covers the texture entries below it, so the walk does not
        // descend further here. Other entries are searched through both of their lists.
        if (entry.m_pObject->FamilyTag() == C3dBase::kFamMaterial && entry.m_channel >= 0) {
            if (const int32_t r = refresh(entry); r != kErrNone)
                return r;
            continue;
        }
        if (entry.m_pTimelines != nullptr)
            if (const int32_t r = RefreshTextureLinks(entry.m_pTimelines, changed); r != kErrNone)
                return r;
        if (entry.m_pChildren != nullptr)
            if (const int32_t r = RefreshTextureLinks(entry.m_pChildren, changed); r != kErrNone)
                return r;
    }
    return kErrNone;
}
