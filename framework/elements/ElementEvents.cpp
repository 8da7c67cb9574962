/*
 * Carries button, key, pointer, custom and heartbeat events down an element tree, and keeps the
 * link through which one element can address another. A parent offers an event to its children by
 * priority: each answers through its Pro method, an accepting child gets the event with any point
 * moved into its own coordinates, and the parent's own handler takes its turn at
 * m_relativePriority. A link is a relative name path in m_link, with m_linkTarget caching the
 * element it leads to. Setting a link drops both first, and a target not yet known is looked up on
 * demand.
 */
#include "framework/elements/Element.h"

#include "framework/elements/ElChildren.h"
#include "framework/elements/ElSystem.h"
#include "framework/foundation/CFEntryParms.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxTextLocal.h"
#include "framework/spool/ResourceEnv.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The right and bottom edges are outside, so two rectangles that share an edge never both hold a
// point: for 0 to 10, 0 is in and 10 is out. An empty rectangle holds nothing. Both arguments must
// be in the same coordinates.
bool Inside(const CiRect& r, const C2iVector& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// The dispatch of one event kind in an element's tree: the children at or over the relative
// priority from the highest down, the element's own handling, then the children beneath it, until
// hit is set or an answer is non-zero. offer(child, accept) asks a child; pass(child) hands it the
// event; own() is the element's own handling.
template<typename Offer, typename Pass, typename Own>
int32_t Dispatch_(CElSystem* system, int32_t relative, CElement*& hit, Offer offer, Pass pass, Own own)
{
    int32_t result = kErrNone;
    // Keeps own() to one call per dispatch, since it can run either inside the walk or after it.
    bool ownDone = false;
    const int32_t walked = ElWalkChildren_(system, true, [&](CElement* child, int32_t priority) {
        // Children come highest first, so the first one below relative marks the element's own
        // turn. With relative 0 and children at 5, 0 and -1, the order is 5, 0, own(), -1: a child
        // of equal priority goes before the element.
        if (!ownDone && priority < relative) {
            ownDone = true;
            result = own();
            // A hit or an error from own() ends the walk before the lower child is even asked.
            if (hit || result != kErrNone)
                return true;
        }
        // Cleared for each child, so an offer that does not touch it counts as a refusal.
        uint8_t accept = 0;
        result = offer(child, accept);
        if (result == kErrNone && accept)
            result = pass(child);
        return hit != nullptr || result != kErrNone;
    });
    if (walked != kErrNone)
        return walked;
    // Still due when no child lay below relative, which includes a system without children. A hit
    // or an error from a child above the element skips its own handling altogether.
    if (!ownDone && !hit && result == kErrNone)
        result = own();
    return result;
}

} // namespace

// The kStops bits live in m_wanted beside the kWants bits, so this also decides whether an event
// kind is kept from the children. Bits outside the mask keep their state: 0x5 with mask 0x4
// switched off gives 0x1.
int32_t CElement::SetWanted(uint32_t bits, uint8_t on)
{
    m_wanted = on ? (m_wanted | bits) : (m_wanted & ~bits);
    return kErrNone;
}

// The point is still in the parent's coordinates here, the same ones Location() and PhLocation()
// use. Button moves it into the child's own coordinates only after the child has accepted.
int32_t CElement::ProButton(uint8_t& accept, const C2iVector& point, CPlatformData&)
{
    accept = 0;
    if (!(m_wanted & kWantsButton) || !m_visible)
        return kErrNone;
    // Three ways to accept, tried in order: the point is in the location, it is in the larger
    // physical area and m_physicalHits allows that, or the element has no handler but
    // m_hitOnButton is set. The last ignores the point, so such an element takes buttons that fall
    // outside it, and Button_ then reports it as the hit.
    if (Inside(Location(), point))
        accept = 1;
    else if (m_physicalHits && Inside(PhLocation(), point))
        accept = 1;
    else
        accept = m_hitOnButton && !m_button;
    return kErrNone;
}

int32_t CElement::ProKey(uint8_t& accept, CPlatformData&)
{
    accept = (m_wanted & kWantsKey) && m_visible;
    return kErrNone;
}

int32_t CElement::ProPointer(uint8_t& accept, const C2iVector&, CPlatformData&)
{
    accept = (m_wanted & kWantsPointer) && m_visible;
    return kErrNone;
}

// Unlike the key and pointer offers, a hidden element can still accept when m_invisibleBeats is
// set.
int32_t CElement::ProHeartbeat(uint8_t& accept, const C2iVector&)
{
    accept = (m_wanted & kWantsHeartbeat) && (m_visible || m_invisibleBeats);
    return kErrNone;
}

int32_t CElement::ProCustom(uint8_t& accept, const C2iVector&, const CCFEntryParms&)
{
    // Visibility plays no part here: a hidden element still gets custom events it wants.
    accept = (m_wanted & kWantsCustom) != 0;
    return kErrNone;
}

// Without a child system, or with kStopsButton set, the element handles the event alone and no
// child is asked. Otherwise the accepting children recurse through this same method, so the event
// reaches the depth of the tree in one call. The other event kinds follow the same pattern.
int32_t CElement::Button(CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    CElSystem* system = Descendency();
    if (!system || (m_wanted & kStopsButton))
        return Button_(hit, point, data);
    return Dispatch_(
        system, m_relativePriority, hit,
        [&](CElement* child, uint8_t& accept) { return child->ProButton(accept, point, data); },
        [&](CElement* child) { return child->Button(hit, child->ParentToLocal(point), data); },
        [&] { return Button_(hit, point, data); });
}

int32_t CElement::Key(CElement*& hit, CPlatformData& data)
{
    CElSystem* system = Descendency();
    if (!system || (m_wanted & kStopsKey))
        return Key_(hit, data);
    return Dispatch_(
        system, m_relativePriority, hit,
        [&](CElement* child, uint8_t& accept) { return child->ProKey(accept, data); },
        [&](CElement* child) { return child->Key(hit, data); }, [&] { return Key_(hit, data); });
}

int32_t CElement::Pointer(CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    CElSystem* system = Descendency();
    if (!system || (m_wanted & kStopsPointer))
        return Pointer_(hit, point, data);
    return Dispatch_(
        system, m_relativePriority, hit,
        [&](CElement* child, uint8_t& accept) { return child->ProPointer(accept, point, data); },
        [&](CElement* child) { return child->Pointer(hit, child->ParentToLocal(point), data); },
        [&] { return Pointer_(hit, point, data); });
}

int32_t CElement::Custom(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms)
{
    CElSystem* system = Descendency();
    if (!system || (m_wanted & kStopsCustom))
        return Custom_(hit, point, parms);
    return Dispatch_(
        system, m_relativePriority, hit,
        [&](CElement* child, uint8_t& accept) { return child->ProCustom(accept, point, parms); },
        [&](CElement* child) { return child->Custom(hit, child->ParentToLocal(point), parms); },
        [&] { return Custom_(hit, point, parms); });
}

int32_t CElement::Heartbeat(const C2iVector& point)
{
    CElSystem* system = Descendency();
    if (!system || (m_wanted & kStopsHeartbeat))
        return Heartbeat_(point);
    // Every accepting element gets the beat: no hit ends this walk.
    CElement* none = nullptr;
    // As none stays null, only a non-zero answer can stop the beat before the remaining children
    // have had it.
    return Dispatch_(
        system, m_relativePriority, none,
        [&](CElement* child, uint8_t& accept) { return child->ProHeartbeat(accept, point); },
        [&](CElement* child) { return child->Heartbeat(child->ParentToLocal(point)); },
        [&] { return Heartbeat_(point); });
}

// With a handler, m_hitOnButton has no effect: the handler alone decides whether to set hit.
// Without one, the flag makes the element claim the event, which ends the dispatch in its
// ancestors. Keys, pointers and custom events work alike.
int32_t CElement::Button_(CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    if (!m_button && m_hitOnButton)
        hit = this;
    return m_button ? m_button(this, hit, point, data) : kErrNone;
}

int32_t CElement::Key_(CElement*& hit, CPlatformData& data)
{
    if (!m_key && m_hitOnKey)
        hit = this;
    return m_key ? m_key(this, hit, data) : kErrNone;
}

int32_t CElement::Pointer_(CElement*& hit, const C2iVector& point, CPlatformData& data)
{
    if (!m_pointer && m_hitOnPointer)
        hit = this;
    return m_pointer ? m_pointer(this, hit, point, data) : kErrNone;
}

int32_t CElement::Heartbeat_(const C2iVector& point)
{
    return m_heartbeat ? m_heartbeat(this, point) : kErrNone;
}

int32_t CElement::Custom_(CElement*& hit, const C2iVector& point, const CCFEntryParms& parms)
{
    if (!m_custom && m_hitOnCustom)
        hit = this;
    return m_custom ? m_custom(this, hit, point, parms) : kErrNone;
}

// Goes straight to this element's own handling: children are not offered the message, the point is
// a default one, and any hit is dropped.
int32_t CElement::CustomMsg(const CCFEntryParms& parms)
{
    CElement* hit = nullptr;
    return Custom_(hit, C2iVector(), parms);
}

int32_t CElement::TargetMsg(const CCFEntryParms& parms)
{
    CElement* target = nullptr;
    const int32_t result = err_ = LinkTarget(target);
    if (result != kErrNone)
        return result;
    // An element with no link has a null target and no error, so the message is quietly dropped
    // with kErrNone.
    return target ? target->CustomMsg(parms) : kErrNone;
}

// Climbs from parent to parent with element unchanged, and ends with kErrNone at an element
// without a parent.
int32_t CElement::Notification(const CCFEntryParms& parms, CElement* element)
{
    return m_parent ? m_parent->Notification(parms, element) : kErrNone;
}

// ---- Links ----

int32_t CElement::ResetLink()
{
    delete m_link;
    m_link = nullptr;
    m_linkTarget = nullptr;
    return kErrNone;
}

// Forgets only the cached element and keeps the path, so the next LinkTarget looks it up again.
// This is the call to use when the target may have changed but the link still stands.
int32_t CElement::ResetLinkTarget()
{
    m_linkTarget = nullptr;
    return kErrNone;
}

// Resolves at most once while the cache holds; a failed lookup leaves the cache null, so the next
// call tries again. No link at all gives a null target with kErrNone, so callers must check both.
int32_t CElement::LinkTarget(CElement*& target)
{
    if (!m_linkTarget && m_link) {
        const int32_t result = err_ = ResolveLink();
        if (result != kErrNone) {
            target = nullptr;
            return result;
        }
    }
    target = m_linkTarget;
    return kErrNone;
}

int32_t CElement::SetLink(const char* path, uint8_t resolve)
{
    static_cast<void>(ResetLink());
    if (!path)
        return kErrNone;
    // The terminating zero is stored too, as the block is later read as a C string.
    const size_t size = std::strlen(path) + 1;
    CMemBlock* block = nullptr;
    if (PoolCreate(block, size, CMemPool::Objects()) != kErrNone)
        return kErrMemory;
    if (!block->IsValid()) {
        delete block;
        return kErrMemory;
    }
    std::memcpy(block->Get(), path, size);
    m_link = block;
    // If resolving fails, the error is returned but the path stays set. With resolve off, the
    // lookup waits for LinkTarget.
    return resolve ? ResolveLink() : kErrNone;
}

int32_t CElement::SetLink(CResourceEnv* env, const char* listName, uint32_t index, uint8_t resolve)
{
    // Comes before the checks, so a null env or an unreadable text also leaves the element without
    // its old link.
    static_cast<void>(ResetLink());
    if (!env)
        return kErrParam;
    const CIxTextLocal text(*env, listName, index);
    if (text.Result() != kErrNone)
        return text.Result();
    return SetLink(text.Text(), resolve);
}

int32_t CElement::SetLink(CResourceEnv* env, int32_t listNumber, uint32_t index, uint8_t resolve)
{
    static_cast<void>(ResetLink());
    if (!env)
        return kErrParam;
    const CIxTextLocal text(*env, listNumber, index);
    if (text.Result() != kErrNone)
        return text.Result();
    return SetLink(text.Text(), resolve);
}

int32_t CElement::SetLink(CElement* element)
{
    static_cast<void>(ResetLink());
    if (!element)
        return kErrNone;
    CMemBlock* block = nullptr;
    const int32_t result = err_ = MakeLinkPath(block, this, element);
    if (result != kErrNone)
        return result;
    // The path is kept along with the known target so that the link can be resolved anew after
    // ResetLinkTarget.
    m_link = block;
    m_linkTarget = element;
    return kErrNone;
}

int32_t CElement::ResolveLink()
{
    m_linkTarget = nullptr;
    if (!m_link)
        return kErrNone;
    return ResolveLink(this, m_link, m_linkTarget);
}

int32_t CElement::ResolveLink(CElement* from, const CMemBlock* path, CElement*& found)
{
    found = nullptr;
    if (!from || !path || path->Size() == 0 || path->Get()[0] == 0)
        return kErrNotFound;
    return from->FindByPathName(path->Get(), found);
}

// Writes the way from one element to another as one bar for each level up, then the names going
// down, parted by bars. From root/A/B to root/C/D the chain is D, C, root; the common ancestor
// lies 2 levels up at index 2, so the path is "||C|D". An ancestor as target gives bars alone. The
// caller owns the block, which stays null on failure.
int32_t CElement::MakeLinkPath(CMemBlock*& block, const CElement* from, const CElement* to)
{
    block = nullptr;
    // A shared root guarantees that the search below ends at a common ancestor. Refusing from ==
    // to rules out the empty path, which ResolveLink reports as not found.
    if (!from || !to || from == to || (!from->Parent() && !to->Parent()) || from->Root() != to->Root())
        return kErrParam;
    // The chain from to up to the root, to first.
    std::vector<const CElement*> up;
    for (const CElement* e = to; e; e = e->Parent())
        up.push_back(e);
    // The deepest ancestor of from that contains to, and how many levels up it lies.
    size_t levels = 0;
    const CElement* common = from;
    size_t at = 0;
    for (;; common = common->Parent(), ++levels) {
        bool found = false;
        for (at = 0; at < up.size(); ++at)
            if (up[at] == common) {
                found = true;
                break;
            }
        if (found)
            break;
    }
    // Each path is a text of its own: nothing is cut or shared between calls.
    std::string path(levels, '|');
    // Counts from at - 1 down to 0, leaving out the common ancestor itself; with at 0 the body
    // never runs.
    for (size_t k = at; k-- > 0;) {
        path += up[k]->Name();
        if (k > 0)
            path += '|';
    }
    CMemBlock* made = nullptr;
    if (PoolCreate(made, path.size() + 1, CMemPool::Objects()) != kErrNone)
        return kErrMemory;
    if (!made->IsValid()) {
        delete made;
        return kErrMemory;
    }
    std::memcpy(made->Get(), path.c_str(), path.size() + 1);
    block = made;
    return kErrNone;
}
