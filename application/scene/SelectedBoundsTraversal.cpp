/*
 * Grows one box over the selected objects of a walk. The first accepted object sets box and frame
 * according to the mode, and later ones extend the box; Visit answers 0 throughout, so the walk
 * goes on.
 */
#include "application/scene/SelectedBoundsTraversal.h"

#include "application/scene/3dObject.h"

CSelectedBoundsTraversal::CSelectedBoundsTraversal(
    CDynTable<C34Matrix>& stack, int32_t mode, C3dObject* reference)
    : CTraversal(stack)
    , m_nMode(mode)
    , m_pReference(reference)
{
}

C3dBox CSelectedBoundsTraversal::InReferenceFrame_(C3dObject& object)
{
    // Object to world first, then world to the reference object's space.
    const C34Matrix toReference = C34Matrix::Product(
        object.Placement().WorldMatrix(), m_pReference->Placement().InverseWorldMatrix());
    C3dBox box;
    box.SetEmpty();
    object.CalcBounds(box, toReference);
    return box;
}

int32_t CSelectedBoundsTraversal::Visit(C3dObject& object)
{
    if (!object.IsSelected() || object.IsCamera())
        return 0;
    if (m_nMode == kReferenceFrame && m_pReference == nullptr)
        return 0;
    ++m_nCount;
    if (m_bStarted == 0) {
        m_bStarted = 1;
        if (m_nMode == kFirstFrame) {
            m_box = object.FrameBounds();
            m_frame = object.Placement().LinkMatrix();
        } else if (m_nMode == kReferenceFrame) {
            m_box = InReferenceFrame_(object);
            m_frame = m_pReference->Placement().WorldMatrix();
        } else {
            m_box = object.WorldBounds();
            m_frame.SetIdentity();
        }
        return 0;
    }
    if (m_nMode == kReferenceFrame) {
        ExtendBoxByBox(m_box, InReferenceFrame_(object));
        return 0;
    }
    // In mode 1 the first box is still in its object's frame here and must reach world space
    // before a world box can join it. In mode 0, and from the third object on, the frame is
    // already the identity.
    TransformBox(m_box, m_box, m_frame);
    ExtendBoxByBox(m_box, object.WorldBounds());
    m_frame.SetIdentity();
    return 0;
}
