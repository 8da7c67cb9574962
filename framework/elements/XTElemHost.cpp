/*
 * Keeps one owned root element and does its building, drawing and hit testing through it. The
 * methods that make elements hand them to AddElement(CElement*), which places them and refits the
 * root; on success the tree owns the element, on failure the maker still does and deletes it.
 * Render and GetElementFromPt share one scheme: Analyse lists the render entries over the root's
 * own area, and an entry's map vector leads from there to the element's coordinates. Create or one
 * of the adding calls replaces or changes the tree, so pointers and rectangles fetched earlier may
 * be out of date afterwards.
 */
#include "framework/elements/XTElemHost.h"

#include "framework/elements/ElSystem.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/Element.h"
#include "framework/elements/ImElement.h"
#include "framework/elements/RendEntry.h"
#include "framework/elements/TxElement.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/DynParms.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImStSaver.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/text/FoStyle.h"
#include "framework/spool/Holder.h"

#include <cstdarg>
#include <memory>

namespace {

// Shared by the elements AddElement puts under the root, so priority alone does not order them
// among themselves.
constexpr int32_t kHostPriority = 0x3FFFFFFF;

// An empty rectangle to start with; the size comes later, from a resource or from fitting around
// the text.
CElemCreate Plain()
{
    return CElemCreate(CiRect(0, 0, 0, 0), 1, 1, 0);
}

// CiRect takes top and left first, so y goes with the first and third values: (0, 0, 10, 20) moved
// by x 5, y 3 gives (3, 5, 13, 25).
CiRect Shifted(const CiRect& r, const C2iVector& by)
{
    return CiRect(r.top + by.y, r.left + by.x, r.bottom + by.y, r.right + by.x);
}

// The render list of the root over its own area; 1 when the analysis fails.
int32_t Analyse(CElement& root, CDynTable<CRendEntry>& list, CiRect& area)
{
    // Drops the root's position and keeps its size: a root at (30, 40, 130, 240) is analysed over
    // (0, 0, 100, 200).
    const CiRect at = root.Location();
    area = CiRect(0, 0, at.Height(), at.Width());
    return root.RenderAnalysis(list, area, C2iVector(0, 0)) == kErrNone ? kErrNone : kErrGeneric;
}

} // namespace

CXTElemHost::~CXTElemHost()
{
    delete m_root;
}

int32_t CXTElemHost::Create(CResourceEnv* env, const char* name)
{
    if (!name || !*name)
        return kErrParam;
    // The old tree goes before the new one is built, so a failure after this point leaves no root,
    // and element pointers taken from the old tree are dead.
    delete m_root;
    m_root = nullptr;
    // Holds the new root until it is complete, so the early returns below delete it; m_root is set
    // only on success.
    std::unique_ptr<CElement> root;
    if (PoolCreateOwned(root, Plain()) != kErrNone)
        return kErrMemory;
    if (!root->IsValid() || root->SetName(kRootName) != kErrNone)
        return kErrGeneric;
    root->SetContainerMode(1);
    // Without an environment the name is checked above but has no further use.
    if (!env) {
        static_cast<void>(root->ConstructDescendents(1, 1));
    } else if (root->SetupFromRes(env, name) != kErrNone) {
        return kErrGeneric;
    }
    m_root = root.release();
    return kErrNone;
}

int32_t CXTElemHost::Destroy()
{
    delete m_root;
    m_root = nullptr;
    return kErrNone;
}

int32_t CXTElemHost::AddElement(CElement* element)
{
    if (!m_root)
        return kErrGeneric;
    if (!element)
        return kErrParam;
    // The last step that can fail. A non-zero result thus means that the tree did not take the
    // element, and callers may delete it.
    if (m_root->AddDescendent(element, kHostPriority, 0, nullptr, CExSysCreation()) != kErrNone)
        return kErrGeneric;
    const CiRect at = element->Location();
    // Moves the element to the root's origin with its size kept: (10, 20, 60, 120) becomes (0, 0,
    // 50, 100).
    static_cast<void>(element->SetLocation(CiRect(0, 0, at.bottom - at.top, at.right - at.left), 1));
    static_cast<void>(element->SetLocation_d(4, 1));
    // Runs after the move, so that the root fits the final place. The result is dropped, since an
    // error here would make callers delete an element the tree already owns.
    static_cast<void>(m_root->ResizeAroundDe(1, 1, 1, 0, 0, 1, C2iVector(0, 0), C2iVector(0, 0)));
    return kErrNone;
}

int32_t CXTElemHost::AddElement(CResourceEnv& env, const char* name)
{
    if (!m_root)
        return kErrGeneric;
    CElement* element = nullptr;
    if (PoolCreate(element, Plain()) != kErrNone)
        return kErrGeneric;
    if (element->SetupFromRes(&env, name) != kErrNone || AddElement(element) != kErrNone) {
        delete element;
        return kErrGeneric;
    }
    return kErrNone;
}

// Same path as the overload above, but the set-up is that of an image element.
int32_t CXTElemHost::AddImElement(CResourceEnv& env, const char* name)
{
    if (!m_root)
        return kErrGeneric;
    CImElement* element = nullptr;
    if (PoolCreate(element, Plain()) != kErrNone)
        return kErrGeneric;
    if (element->SetupFromRes(&env, name) != kErrNone || AddElement(element) != kErrNone) {
        delete element;
        return kErrGeneric;
    }
    return kErrNone;
}

int32_t CXTElemHost::AddTxElement(
    const char* name, const char* text, const CImVector& colour, const char* fontName)
{
    if (!name || !*name)
        return kErrParam;
    CResourceEnv* res = CApplCore::appl_ ? CApplCore::appl_->ResEnv() : nullptr;
    if (!res || !m_root)
        return kErrGeneric;
    // Size 12 and a starting colour; the caller's colour replaces it through SetTxColor below. A
    // font that cannot be set is ignored and the style is used as it is.
    CFoStyle* style = nullptr;
    if (PoolCreate(style, C22Matrix(12.0f, 0.0f, 0.0f, 12.0f), CImVector(0xFF000000u)) != kErrNone)
        return kErrGeneric;
    if (fontName)
        static_cast<void>(style->SetFont(*res, fontName, 1));
    CTxElement* element = nullptr;
    // The style is not attached yet, so both objects are deleted separately; element may be null
    // here.
    if (PoolCreate(element, Plain()) != kErrNone || element->SetName(name) != kErrNone) {
        delete element;
        delete style;
        return kErrGeneric;
    }
    // From here the element owns the style and deletes it with itself.
    if (element->SetTxStyle(style, 1, 1, 1, 1) != kErrNone) {
        // A failed call may still have attached the style. It is deleted here only if the element
        // does not hold it, as the element's own deletion would otherwise free it twice.
        if (element->TxStyle() != style)
            delete style;
        delete element;
        return kErrGeneric;
    }
    const bool set = element->SetTxColor(colour, 1) == kErrNone && element->SetTxLayer(0, 1) == kErrNone
        && element->SetTxLocalString(text, 0, 1, 1, 1, 1, CIntlSupport::EEncoding(0)) == kErrNone;
    element->SetTxDestructString(1);
    // The element is fitted around its text before AddElement, which keeps the size it finds and
    // fits the root to it.
    if (!set || element->TxChanged(1, 1, 1) != kErrNone
        || element->ResizeAroundTx(1, 0, 1, C2iVector(0, 0), C2iVector(0, 0)) != kErrNone
        || AddElement(element) != kErrNone) {
        delete element;
        return kErrGeneric;
    }
    return kErrNone;
}

int32_t CXTElemHost::Render(CImage* image)
{
    if (!image)
        return kErrParam;
    if (!m_root)
        return kErrNone;
    CDynTable<CRendEntry> list(CDynParms(0, 32), CMemPool::Objects());
    CiRect area;
    // A failed analysis draws nothing and still counts as success, unlike in GetElementFromPt.
    if (Analyse(*m_root, list, area) != kErrNone)
        return kErrNone;
    const CHolder hold(image);
    if (!hold.IsHeld())
        return kErrGeneric;
    // Declared after hold, so it is destroyed first and the image's state is put back while the
    // image is still held.
    const CImStSaver saver(image, image->LogicalOrigin(), false);
    const C2iVector rootAt = m_root->Location().TopLeft();
    for (uint32_t e = 0; e < list.Count(); ++e) {
        const CRendEntry entry = list[e];
        // The root's area is shifted into the entry's coordinates, where the two rectangles can be
        // compared.
        const CiRect part = CiRect::Intersection(entry.Area(), Shifted(area, entry.MapVector()));
        if (part.Empty() || !entry.Element())
            continue;
        // The image lies in the root's parent coordinates, so the root's place is taken off as
        // well. For a root at x 30, y 40 and a map vector of (-10, -20) the origin is (-40, -60),
        // and image pixel (40, 60) is the element's (0, 0).
        image->SetLogicalOrigin(entry.MapVector() - rootAt);
        image->SetLogicalActiveArea(part);
        // One element that fails to draw does not stop those after it.
        static_cast<void>(entry.Element()->Render(0, image));
    }
    return kErrNone;
}

int32_t CXTElemHost::GetBBox(CiRect& out) const
{
    if (!m_root)
        return kErrGeneric;
    out = m_root->Location();
    return kErrNone;
}

int32_t CXTElemHost::GetOrigin(C2iVector& out) const
{
    if (!m_root)
        return kErrGeneric;
    out = m_root->Location().TopLeft();
    return kErrNone;
}

int32_t CXTElemHost::SetOrigin(const C2iVector& origin)
{
    if (!m_root)
        return kErrGeneric;
    const CiRect at = m_root->Location();
    return m_root->SetLocation(CiRect(origin.y, origin.x, origin.y + at.Height(), origin.x + at.Width()), 1);
}

int32_t CXTElemHost::SetSize(const C2iVector& size)
{
    if (!m_root)
        return kErrGeneric;
    const CiRect at = m_root->Location();
    return m_root->SetLocation(CiRect(at.top, at.left, at.top + size.y, at.left + size.x), 1);
}

// The caller must pass exactly depth arguments of type const char*; fewer, or another type, is
// undefined behaviour.
int32_t CXTElemHost::GetElement(CElement*& out, int32_t depth, ...)
{
    out = nullptr;
    if (!m_root || depth < 1)
        return kErrGeneric;
    va_list names;
    va_start(names, depth);
    CElSystem* system = m_root->Descendency();
    CElement* found = nullptr;
    for (int32_t level = 0; level < depth && system; ++level) {
        const char* name = va_arg(names, const char*);
        found = nullptr;
        // Leaves by break, not return, so that va_end below is reached.
        if (!name || !*name || system->FindByName(name, found, 0) != kErrNone || !found)
            break;
        // Goes one level down only while names remain. For depth 2 with "Panel" and "Ok", level 0
        // finds the panel and takes its descendants, and level 1 finds "Ok" among them and sets
        // out.
        system = level + 1 < depth ? found->Descendency() : nullptr;
        if (level + 1 == depth)
            out = found;
    }
    va_end(names);
    return out ? kErrNone : kErrGeneric;
}

int32_t CXTElemHost::GetElementFromPt(const C2Vector& point, CElement*& out)
{
    out = nullptr;
    if (!m_root)
        return kErrGeneric;
    CDynTable<CRendEntry> list(CDynParms(0, 32), CMemPool::Objects());
    CiRect area;
    if (Analyse(*m_root, list, area) != kErrNone)
        return kErrGeneric;
    const C2iVector rootAt = m_root->Location().TopLeft();
    for (uint32_t e = 0; e < list.Count(); ++e) {
        const CRendEntry entry = list[e];
        const CiRect clip = CiRect::Intersection(entry.Area(), Shifted(area, entry.MapVector()));
        // The same mapping as the origin in Render. The point's fractions are cut off, so 12.9
        // counts as 12.
        const C2iVector at(entry.MapVector().x - rootAt.x + int32_t(point.x),
            entry.MapVector().y - rootAt.y + int32_t(point.y));
        // The list runs back to front and later hits overwrite earlier ones, which leaves the
        // front-most element.
        if (clip.left <= at.x && at.x <= clip.right && clip.top <= at.y && at.y <= clip.bottom)
            out = entry.Element();
    }
    return kErrNone;
}

int32_t CXTElemHost::GetRootElement(CElement*& out) const
{
    out = m_root;
    return kErrNone;
}
