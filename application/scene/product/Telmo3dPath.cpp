/*
 * Turns the path's curve into ribbon lines in one walk that doesn't know its target: WalkRibbon
 * gets a point map, a line sink and a vertex sink from its caller. Draw passes the view's current
 * matrix and 3D lines, while the preview in CTelmo3dPathUI passes an identity map and its own
 * painter. The walk reads the vertex table without holding it, so a caller holds the table before
 * the walk and releases it after. The vertex index handed to the sink is also the index of the
 * vertex's handle in the companion's table.
 */
#include "application/scene/product/Telmo3dPath.h"

#include "application/scene/product/Telmo3dPathUI.h"
#include "application/views/3dDraw.h"
#include "framework/foundation/PoolCreate.h"

#include <cmath>

namespace {

constexpr double kRibbonScale = 0.15;
constexpr double kSampleStep = 0.05;

C3dVector RibbonPlus(const C3dVector& a, const C3dVector& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

C3dVector RibbonMinus(const C3dVector& a, const C3dVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

} // namespace

CTelmo3dPath::CTelmo3dPath()
    : C3dPath(&CTelmo3dPathUI::Create)
{
}

C3dBase* CTelmo3dPath::Create()
{
    CTelmo3dPath* path = nullptr;
    if (PoolCreate(path) != kErrNone)
        return nullptr;
    if (!path->IsValid()) {
        delete path;
        return nullptr;
    }
    path->SetDefaults();
    return path;
}

void CTelmo3dPath::SetDefaults()
{
    if (auto* ui = dynamic_cast<CTelmo3dObjectUI*>(ObjectUI()))
        ui->OriginHandles().m_bOwnerDraws = 1;
    C3dPath::SetDefaults();
}

void CTelmo3dPath::WalkRibbon(const FMap& map, const FLine& line, const FVertex& vertex)
{
    CPathCurve& curve = Curve();
    const int32_t n = int32_t(curve.VertexCount());
    // Sets the roll the frame starts from, so it must come before the first AdvanceFrame. An empty
    // table gives 0.
    curve.SetTwistFromFirstSegment(n > 0 ? curve.Vertices().table->Entries()[0].twist : 0);
    const bool closed = curve.IsClosed();
    // Four vertices give 4 spans when closed and 3 when open. Below two vertices there is no span,
    // so the vertex sink isn't called either.
    const int32_t spans = n < 2 ? 0 : closed ? n : n - 1;
    // A mapped side vector, normalised to the ribbon's half width.
    const auto mappedSide
        = [&map](const C3dVector& point, const C3dVector& mappedPoint, const C3dVector& side) {
              // Mapping the tip and subtracting the mapped point keeps the side's direction under
              // the map but drops its scale: a mapped side of (0, 3, 4) has length 5 and becomes
              // (0, 0.09, 0.12). A zero side stays zero instead of being divided by its length.
              C3dVector s = RibbonMinus(map(RibbonPlus(point, side)), mappedPoint);
              const double length = std::sqrt(s.SquaredLength());
              if (length > 0)
                  s = {s.x / length * kRibbonScale, s.y / length * kRibbonScale, s.z / length * kRibbonScale};
              return s;
          };
    // Declared outside the loop so that the roll carries on from one span to the next.
    C3dQuaternion frame;
    bool toggle = false;
    for (int32_t i = 0; i < spans; ++i) {
        curve.SelectSegment(i);
        const bool lastOpen = !closed && i + 1 == spans;
        const C3dVector start = curve.ControlPoint(0);
        C3dVector mappedPrevious = map(start);
        vertex(i, start, mappedPrevious);
        // In a closed path the last span ends at vertex 0, which span 0 has already reported, so
        // just an open path adds its end here.
        if (lastOpen)
            vertex(i + 1, curve.ControlPoint(3), map(curve.ControlPoint(3)));
        C3dVector side;
        curve.AdvanceFrame(0, side, frame);
        C3dVector previousSide = mappedSide(start, mappedPrevious, side);
        for (double t = kSampleStep;; t += kSampleStep) {
            const bool last = t > 1;
            // The clamp ends each span at exactly u = 1, whatever rounding the summed steps picked
            // up.
            const float u = last ? 1.0f : float(t);
            C3dVector point;
            curve.SegmentPoint(u, point);
            curve.AdvanceFrame(u, side, frame);
            const C3dVector mapped = map(point);
            const C3dVector next = mappedSide(point, mapped, side);
            line(RibbonPlus(mappedPrevious, previousSide), RibbonPlus(mapped, next));
            line(RibbonMinus(mappedPrevious, previousSide), RibbonMinus(mapped, next));
            // This rung lies at the previous sample, so the first one falls on the path's start
            // vertex.
            if (!toggle)
                line(RibbonMinus(mappedPrevious, previousSide), RibbonPlus(mappedPrevious, previousSide));
            if (lastOpen)
                line(RibbonMinus(mapped, next), RibbonPlus(mapped, next));
            toggle = !toggle;
            mappedPrevious = mapped;
            previousSide = next;
            if (last)
                break;
        }
    }
}

bool CTelmo3dPath::Draw(C3dDraw& view, int32_t, bool, bool)
{
    CPathVertexTableRef::Table* table = Curve().Vertices().table;
    // Hold comes last in the test, so an early return leaves nothing to release.
    if ((Flags() & kHideWireframe) != 0 || table == nullptr || !table->Hold())
        return false;
    auto* ui = dynamic_cast<CTelmo3dObjectUI*>(ObjectUI());
    CVertexHandleTable* handles = ui != nullptr ? &ui->VertexHandles() : nullptr;
    const C34Matrix& top = view.Top();
    const auto map = [&top](const C3dVector& p) {
        C3dVector out;
        top.TransformPoint(p, out);
        return out;
    };
    const auto line = [&view](const C3dVector& a, const C3dVector& b) { view.DrawLine3d(a, b, true); };
    const auto vertex = [&](int32_t index, const C3dVector&, const C3dVector& mapped) {
        if (handles == nullptr || !IsSelected() || view.m_bNoHandles || !view.Depth(mapped)
            || uint32_t(index) >= handles->Count())
            return;
        C2iVector pixel;
        view.ProjectPoint(mapped, pixel);
        CGrabHandle* handle = (*handles)[uint32_t(index)];
        handle->Place(pixel.x, pixel.y);
        handle->m_bBelowGround = mapped.y < 0 ? 1 : 0;
        static_cast<void>(handle->Draw(view));
    };
    WalkRibbon(map, line, vertex);
    if (ui != nullptr && !view.m_bShadowPass && !view.m_bInteractive)
        static_cast<void>(ui->VertexHandle()->Draw(view));
    table->Release(false);
    return true;
}
