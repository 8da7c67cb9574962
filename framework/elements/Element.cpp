/*
 * Implements a node of the element tree: its life, its children, its rank among its siblings, path
 * look-up and its visible, active and state flags. The children's table is made with the first
 * child, and a child's priority is kept in its parent's table, so the calls that read or change it
 * fail on an element without a parent. The flag setters do nothing when the value is already set;
 * otherwise they tell the element's procedure through Notice_, stop on its error, and ask for a
 * redraw through Invalidated_ when update is set. m_changing stands in for m_visible while an
 * element is being hidden or moved.
 */
#include "framework/elements/Element.h"

#include "framework/elements/ElChildren.h"
#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Positioner.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/Image.h"
#include "framework/spool/NameField.h"
#include "framework/spool/ResourceEnv.h"

#include <climits>
#include <cstdint>
#include <cstring>

CElement::CElement(const CElemCreate& create)
    : CExObject(&create)
    , m_location(create.Location())
    , m_visible(create.Visible())
    , m_active(create.Active())
    , m_blitter(create.Blitter())
{
}

CElement::~CElement()
{
    if (IsValid()) {
        // A subclass is gone by now: both notices go straight to the element's own procedure.
        CElement* hit = nullptr;
        if (m_visible) {
            m_visible = 0;
            m_changing = 1;
            // The explicit CElement:: makes this a direct call rather than a virtual one.
            static_cast<void>(CElement::Custom_(hit, C2iVector(), CCFEntryParms(kElemCode, kHidden)));
            m_changing = 0;
        }
        if (m_custom)
            m_custom(this, hit, C2iVector(), CCFEntryParms(kElemCode, kDestroyed));
    }
    // The children go first: the table's destructor unregisters each one, which calls the child's
    // SetParent(nullptr) while this element's other members still exist. m_linkTarget and
    // m_lastSetupResEnv are not deleted, as the element does not own them.
    delete m_descendency;
    m_descendency = nullptr;
    delete m_descendencyRes;
    m_descendencyRes = nullptr;
    delete m_positioner;
    m_positioner = nullptr;
    delete m_blitImage;
    m_blitImage = nullptr;
    delete m_link;
    m_link = nullptr;
    m_linkTarget = nullptr;
}

bool CElement::IsValid() const
{
    // m_lastSetupResEnv is followed here although it is not owned, so that environment must
    // outlive the element or be reset first; the destructor calls this too.
    return CExObject::IsValid() && (!m_blitImage || m_blitImage->IsValid())
        && (!m_lastSetupResEnv || m_lastSetupResEnv->IsValid())
        && (!m_descendency || m_descendency->IsValid()) && (!m_descendencyRes || m_descendencyRes->IsValid());
}

int32_t CElement::Registering(CExSystem* system)
{
    // An error from the first notice stops the registration before the base class sees it. Under
    // CElSystem::Register_, kRegistered is also sent before SetParent, so a procedure handling it
    // does not yet find the new parent.
    int32_t result = Notice_(kRegistering, reinterpret_cast<intptr_t>(system));
    if (result != kErrNone)
        return result;
    result = CExObject::Registering(system);
    if (result != kErrNone)
        return result;
    return Notice_(kRegistered);
}

int32_t CElement::Unregistering(CExSystem* system)
{
    const int32_t result = Notice_(kUnregistering, reinterpret_cast<intptr_t>(system));
    if (result != kErrNone)
        return result;
    return CExObject::Unregistering(system);
}

CElement* CElement::Root()
{
    return m_parent ? m_parent->Root() : this;
}

const CElement* CElement::Root() const
{
    return m_parent ? m_parent->Root() : this;
}

CElSystem* CElement::Descendency() const
{
    // An empty table is answered as null, so a caller needs one check for "no children", whether
    // the table was never made or has been emptied.
    return m_descendency && m_descendency->Count() ? m_descendency : nullptr;
}

int32_t CElement::LastSetupId(int32_t& id) const
{
    // The id is written even on kErrStatus; the result tells whether a setup environment is
    // recorded, not whether the id was set.
    id = m_lastSetupId;
    return m_lastSetupResEnv ? kErrNone : kErrStatus;
}

int32_t CElement::LastSetupResEnv(CResourceEnv*& env) const
{
    env = m_lastSetupResEnv;
    return m_lastSetupResEnv ? kErrNone : kErrStatus;
}

int32_t CElement::SetLastSetupId(int32_t id)
{
    m_lastSetupId = id;
    return kErrNone;
}

int32_t CElement::SetLastSetupResEnv(CResourceEnv* env)
{
    m_lastSetupResEnv = env;
    return kErrNone;
}

void CElement::SetDescendencyRes_(CResourceEnv* env)
{
    // Ownership passes to the element. The comparison keeps a call with the environment already
    // held from deleting what is about to be stored again.
    if (env != m_descendencyRes)
        delete m_descendencyRes;
    m_descendencyRes = env;
}

// ---- Descendants ----

int32_t CElement::AddDescendent(CElement* child, int32_t priority, intptr_t userData, CFProcedure procedure,
    const CExSysCreation& creation)
{
    // The table is made on first use, and creation matters only then; later calls ignore it. If
    // Register fails, the new table stays behind empty, which Descendency() still reports as no
    // children.
    if (!m_descendency) {
        if (PoolCreate(m_descendency, this, creation) != kErrNone)
            return kErrMemory;
        if (!m_descendency->IsValid()) {
            delete m_descendency;
            m_descendency = nullptr;
            return kErrCreation;
        }
    }
    return m_descendency->Register(child, priority, userData, procedure);
}

int32_t CElement::DestroyDescendents()
{
    // The member is cleared before the delete, so code run by the children's unregistering finds
    // no table here instead of one being destroyed.
    CElSystem* system = m_descendency;
    m_descendency = nullptr;
    delete system;
    return kErrNone;
}

int32_t CElement::DestroyDescendent(CElement* child, uint8_t del, uint8_t shrink)
{
    // Without a table a named child cannot be found, which is an error here. The variants that
    // remove by a key answer kErrNone instead: having nothing to match is no failure for them.
    if (!m_descendency)
        return kErrNotFound;
    return m_descendency->Unregister(child, {.del = del != 0, .compact = shrink != 0});
}

int32_t CElement::DestroyDescendentByName(const char* name, uint8_t del, uint8_t shrink)
{
    return m_descendency ? m_descendency->UnregisterByName(name, {.del = del != 0, .compact = shrink != 0})
                         : kErrNone;
}

int32_t CElement::DestroyDescendentByClass(const char* cls, uint8_t del, uint8_t shrink)
{
    return m_descendency ? m_descendency->UnregisterByClass(cls, {.del = del != 0, .compact = shrink != 0})
                         : kErrNone;
}

int32_t CElement::DestroyDescendentByGroup(const char* group, uint8_t del, uint8_t shrink)
{
    return m_descendency ? m_descendency->UnregisterByGroup(group, {.del = del != 0, .compact = shrink != 0})
                         : kErrNone;
}

int32_t CElement::DestroyDescendentByProc(CFProcedure procedure, uint8_t del, uint8_t shrink)
{
    return m_descendency
        ? m_descendency->UnregisterByProc(procedure, {.del = del != 0, .compact = shrink != 0})
        : kErrNone;
}

int32_t CElement::DestroyDescendentByPriority(int32_t priority, uint8_t del, uint8_t shrink)
{
    return m_descendency
        ? m_descendency->UnregisterByPriority(priority, {.del = del != 0, .compact = shrink != 0})
        : kErrNone;
}

int32_t CElement::DestroyDescendentByUserData(intptr_t userData, uint8_t del, uint8_t shrink)
{
    return m_descendency
        ? m_descendency->UnregisterByUserData(userData, {.del = del != 0, .compact = shrink != 0})
        : kErrNone;
}

int32_t CElement::SetParent(CElement* parent, uint8_t update)
{
    if (parent == m_parent)
        return kErrNone;
    // The element counts as hidden during the move, while m_changing keeps its children treating
    // it as showing. The first Invalidated_ must run before m_parent changes, because it concerns
    // the place under the old parent; if it fails, both flags are put back and the parent stays as
    // it was.
    const uint8_t wasVisible = m_visible;
    m_visible = 0;
    m_changing = 1;
    if (update && wasVisible) {
        const int32_t result = Invalidated_(0);
        if (result != kErrNone) {
            m_visible = wasVisible;
            m_changing = 0;
            return result;
        }
    }
    m_parent = parent;
    m_changing = 0;
    // Location is worked out again under the new parent while m_visible is still 0. An error here
    // is returned with the new parent already in place.
    const int32_t result = SetLocation(uint8_t(0));
    m_visible = wasVisible;
    if (result != kErrNone || !update || !wasVisible)
        return result;
    // The second redraw request comes after m_visible is restored and concerns the place under the
    // new parent.
    return Invalidated_(0);
}

// ---- Priorities ----

int32_t CElement::ParentSystem_(CElSystem*& system) const
{
    system = nullptr;
    if (!m_parent || !m_parent->IsValid())
        return kErrStatus;
    // The statuses differ: kErrStatus means no valid parent, kErrParam a parent whose table is
    // missing or empty.
    system = m_parent->Descendency();
    return system ? kErrNone : kErrParam;
}

namespace {

// The entry of element in system: its index and priority; 6 when it is not there.
int32_t EntryOf_(CElSystem* system, const CElement* element, uint32_t& index, int32_t& priority)
{
    priority = 0;
    const int32_t result = system->Index(element, index);
    if (result != kErrNone)
        return result;
    return system->CExSystem::Priority(index, priority);
}

// The largest (or smallest) priority of the system's entries, starting from start.
int32_t Extreme_(CElSystem* system, bool largest, int32_t start, int32_t& extreme)
{
    // The start value is also the answer when no entry beats it. With start 0, priorities -5 and
    // -2 give a largest of 0; with start INT32_MAX, an empty table gives INT32_MAX.
    extreme = start;
    const uint32_t n = system->Count();
    for (uint32_t i = 0; i < n; ++i) {
        int32_t p = 0;
        if (const int32_t result = system->CExSystem::Priority(i, p); result != kErrNone)
            return result;
        if (largest ? p > extreme : p < extreme)
            extreme = p;
    }
    return kErrNone;
}

} // namespace

int32_t CElement::Priority(int32_t& priority)
{
    priority = 0;
    CElSystem* system = nullptr;
    if (const int32_t result = ParentSystem_(system); result != kErrNone)
        return result;
    uint32_t index = 0;
    return EntryOf_(system, this, index, priority);
}

int32_t CElement::HighestPriority(int32_t& priority)
{
    priority = 0;
    CElSystem* system = nullptr;
    if (const int32_t result = ParentSystem_(system); result != kErrNone)
        return result;
    return Extreme_(system, true, 0, priority);
}

int32_t CElement::LowestPriority(int32_t& priority)
{
    priority = 0;
    CElSystem* system = nullptr;
    if (const int32_t result = ParentSystem_(system); result != kErrNone)
        return result;
    return Extreme_(system, false, INT32_MAX, priority);
}

int32_t CElement::SetPriority(int32_t priority, uint8_t update)
{
    CElSystem* system = nullptr;
    if (const int32_t result = ParentSystem_(system); result != kErrNone)
        return result;
    uint32_t index = 0;
    int32_t old = 0;
    if (const int32_t result = EntryOf_(system, this, index, old); result != kErrNone)
        return result;
    if (const int32_t result = system->CExSystem::SetPriority(index, priority); result != kErrNone)
        return result;
    // The entry keeps its slot for now, so the order must be marked stale; ElWalkChildren_ sorts
    // before it walks.
    system->SetUnsorted();
    return update && m_visible ? Invalidated_(1) : kErrNone;
}

int32_t CElement::SetHighestPriority(uint8_t update)
{
    CElSystem* system = nullptr;
    if (const int32_t result = ParentSystem_(system); result != kErrNone)
        return result;
    uint32_t index = 0;
    int32_t own = 0;
    // Serves as a membership check: any look-up error becomes kErrParam.
    if (EntryOf_(system, this, index, own) != kErrNone)
        return kErrParam;
    int32_t highest = 0;
    if (const int32_t result = Extreme_(system, true, 0, highest); result != kErrNone)
        return result;
    // 0 means that no sibling or the element itself has a positive priority to go above. The bound
    // keeps the new value at 2147483630 or less: 2147483629 is still accepted, 2147483630 is
    // refused.
    if (highest == 0 || highest > 2147483630 - 1)
        return kErrParam;
    // The scan included this element, so one already on top at 40 moves to 41.
    return SetPriority(highest + 1, update);
}

int32_t CElement::SetLowestPriority(uint8_t update)
{
    CElSystem* system = nullptr;
    if (const int32_t result = ParentSystem_(system); result != kErrNone)
        return result;
    uint32_t index = 0;
    int32_t own = 0;
    if (EntryOf_(system, this, index, own) != kErrNone)
        return kErrParam;
    int32_t lowest = 0;
    if (const int32_t result = Extreme_(system, false, INT32_MAX, lowest); result != kErrNone)
        return result;
    // The new value may not fall below 16: a lowest of 17 gives 16, while 16 would give 15 and is
    // refused.
    if (lowest == INT32_MAX || lowest - 1 < 16)
        return kErrParam;
    return SetPriority(lowest - 1, update);
}

int32_t CElement::SetRelativePriority(int32_t priority, uint8_t update)
{
    if (priority == m_relativePriority)
        return kErrNone;
    // This value lives in the element, not in the parent's table, so no parent is needed and
    // nothing has to be sorted again.
    m_relativePriority = priority;
    return update && m_visible ? Invalidated_(1) : kErrNone;
}

// ---- Path names ----

int32_t CElement::FindByPathName(const char* path, CElement*& found)
{
    found = nullptr;
    // A path is names separated by '|'. "@|a|b" starts at the root, and each leading '|' climbs
    // one parent, so "||x" looks for x under the grandparent. A null or empty path finds this
    // element itself, and "@|" the root. found stays null on every error.
    const char* p = path ? path : "";
    CElement* current = this;
    if (p[0] == '@' && p[1] == '|') {
        current = Root();
        if (!current)
            return kErrNotFound;
        p += 2;
    } else {
        while (*p == '|') {
            current = current->Parent();
            if (!current)
                return kErrNotFound;
            ++p;
        }
    }
    while (*p) {
        size_t n = 0;
        while (p[n] && p[n] != '|')
            ++n;
        // An empty name inside the path is refused: in "a||b" the second '|' is met where a name
        // should begin.
        if (n == 0)
            return kErrNotFound;
        // One byte must remain for the terminator, which the zero-filled buffer supplies after the
        // copy.
        if (n >= kNameFieldSize)
            return kErrTooMany;
        char name[kNameFieldSize] = {};
        std::memcpy(name, p, n);
        CElSystem* system = current->Descendency();
        if (!system)
            return kErrNotFound;
        CElement* child = nullptr;
        if (const int32_t result = system->FindByName(name, child, 0); result != kErrNone)
            return result;
        current = child;
        p += n;
        // One separator is skipped, so a trailing one is harmless: "a|" finds the same element as
        // "a".
        if (*p == '|')
            ++p;
    }
    found = current;
    return kErrNone;
}

// ---- Visibility, activity and states ----

int32_t CElement::Show(uint8_t update)
{
    if (m_visible)
        return kErrNone;
    // The flag is set before the notice, so the procedure already sees the element as visible. An
    // error from it skips the redraw but leaves the flag set.
    m_visible = 1;
    const int32_t result = Notice_(kShown);
    if (result != kErrNone)
        return result;
    return update ? Invalidated_(1) : kErrNone;
}

int32_t CElement::Hide(uint8_t update)
{
    if (!m_visible)
        return kErrNone;
    m_visible = 0;
    // With m_visible already 0, m_changing makes ProInvalid still answer true for the children
    // during the notice and the redraw request. It is cleared on both success and error.
    m_changing = 1;
    int32_t result = Notice_(kHidden);
    if (result == kErrNone && update)
        result = Invalidated_(1);
    m_changing = 0;
    return result;
}

int32_t CElement::Activate(uint8_t update)
{
    if (m_active)
        return kErrNone;
    m_active = 1;
    const int32_t result = Notice_(kActivated);
    if (result != kErrNone)
        return result;
    // A hidden element has nothing to redraw, hence the test of m_visible, which Show and Hide do
    // without.
    return update && m_visible ? Invalidated_(1) : kErrNone;
}

int32_t CElement::Deactivate(uint8_t update)
{
    if (!m_active)
        return kErrNone;
    m_active = 0;
    const int32_t result = Notice_(kDeactivated);
    if (result != kErrNone)
        return result;
    return update && m_visible ? Invalidated_(1) : kErrNone;
}

int32_t CElement::SetState_(int index, int8_t value, uint8_t update)
{
    if (m_states[index] == value)
        return kErrNone;
    // Unlike the visible and active flags, a state is stored after the notice: the procedure gets
    // the new value as its parameter while the old one is still in place, and an error from it
    // leaves the state unchanged. Adding index needs the four notice codes to be consecutive, and
    // index must be 0 to 3.
    const int32_t result = Notice_(kState0Changing + index, value);
    if (result != kErrNone)
        return result;
    m_states[index] = value;
    return update && m_visible ? Invalidated_(1) : kErrNone;
}

int32_t CElement::SetState0(int8_t value, uint8_t update)
{
    return SetState_(0, value, update);
}

int32_t CElement::SetState1(int8_t value, uint8_t update)
{
    return SetState_(1, value, update);
}

int32_t CElement::SetState2(int8_t value, uint8_t update)
{
    return SetState_(2, value, update);
}

int32_t CElement::SetState3(int8_t value, uint8_t update)
{
    return SetState_(3, value, update);
}

bool CElement::ProInvalid() const
{
    // Looks one level up only, and answers false for a root. While a parent is inside Hide its
    // m_visible is 0 but m_changing is 1, so the answer for its children stays true.
    return m_parent && (m_parent->Visible() || m_parent->m_changing);
}

int32_t CElement::Notice_(int32_t notice, intptr_t par0)
{
    return CustomMsg(CCFEntryParms(kElemCode, notice, par0));
}
