// The height field in the real-time preview: rows of triangle strips from its elevation grid at a
// level of detail, cut at the clip levels, with side walls and lids, and the symmetric kind's
// mirrored lower half; one display list per detail level. Only three rows of vertices exist at a
// time (the strip buffer's ring), and each strip is drawn as soon as its second row exists.
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/views/3dDraw.h"
#include "application/views/preview/HeightStripBuffer.h"
#include "framework/foundation/ResultCodes.h"
#include "platform/sable/ClippedStrip.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/Render.h"
#include "platform/sable/VertexArray.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The kernel's capability of drawing an open cut surface in the draw mode's second form.
constexpr int32_t kOpenSurfaceCapability = 6;

} // namespace

// What one detail level's strips share: the grid, the samples, the levels in vertex heights and the
// gathered strip and lid of the strip being drawn.
struct C3dHeightField::SStripPass {
    CContextBase* context = nullptr;
    CHeightStripBuffer* buffer = nullptr;
    const int32_t* samples = nullptr;
    // Number of valid entries in samples, and so the vertices in one row; strip and lid hold twice
    // as many.
    int32_t count = 0;
    // The clip levels in vertex heights. In the symmetric kind low is also the plane where the two
    // halves meet.
    double low = 0;
    double high = 0;
    // Twice low in the symmetric kind, so that mirror - e reflects an elevation e about low;
    // lowerLid is high reflected the same way.
    double mirror = 0;
    double lowerLid = 0;
    bool clip = false;
    bool sides = false;
    std::vector<CSVertex> strip;
    std::vector<CSVertex> lid;
};

// Fills samples with the grid positions along one line and returns their number, which is at most
// n. With n = 10 and detail = 4 the step is 2 and the samples are 0, 2, 4, 6, 8, 9. A detail of
// zero or less makes the step n, leaving just the first and last positions.
int32_t C3dHeightField::StripSamples(int32_t n, int32_t detail, int32_t* samples)
{
    if (n < 1)
        return 0;
    const int32_t step = std::max(detail > 0 ? n / detail : n, 1);
    int32_t count = 0;
    // The 64-bit counter cannot overflow when n and the step are both large. A multiple that lands
    // on n is pulled back to n - 1, the last real position.
    for (int64_t v = 0; v <= n; v += step) {
        const auto at = int32_t(std::min<int64_t>(v, n - 1));
        samples[count++] = at;
        if (at == n - 1)
            break;
    }
    return count;
}

// Writes one vertex from the grid. The height comes from the elevation, from its reflection, or
// from the caller when given is set, which overrides the other two. The clamped column and row
// serve the elevation and texture lookups, while the position uses the arguments as passed.
int32_t C3dHeightField::SetStripVertex(CVertexArray* array, int32_t column, int32_t row, int32_t index,
    double mirror, bool mirrored, bool given, double height)
{
    const int32_t n = GridSize();
    if (array == nullptr || m_Elevations == nullptr || n < 1 || index < 0 || index >= array->Count())
        return kErrParam;
    const int32_t c = std::clamp(column, 0, n - 1);
    const int32_t r = std::clamp(row, 0, n - 1);
    const double e = m_Elevations[size_t(r) * size_t(n) + size_t(c)];
    // The plain kind is centred on zero: elevations 0 to 65535 become -32767.5 to 32767.5. The
    // clip levels in EmitStrips carry the same offset and must change with it.
    double h = m_Symmetric != 0 ? e : e - 32767.5;
    if (m_Symmetric != 0 && mirrored)
        h = mirror - e;
    if (given)
        h = height;
    const int32_t half = n / 2;
    CSVertex& vertex = array->Data()[index];
    vertex.pos = CPosition(float(column - half), float(h), float(row - half));
    // Dividing by n rather than n - 1 keeps the coordinate below 1: with n = 256 the last column
    // gets 255 / 256.
    vertex.u = float(c) / float(n);
    vertex.v = float(r) / float(n);
    array->FinishVertex(index);
    return kErrNone;
}

// Draws the strip whose indices the caller has just put into the primitive, either straight from
// the vertex array or, when clipping, from gathered copies cut to the levels of its half.
void C3dHeightField::DrawStrip_(SStripPass& pass, size_t primitive, bool upper)
{
    COptGeometry& geometry = *pass.buffer->Geometry();
    CContextBase* context = pass.context;
    CVertexArray& surface = *pass.buffer->m_pSurface;
    geometry.CompletePrimitive(primitive);
    // The strip takes every vertex of its two rows.
    const std::vector<int32_t>& indices = geometry.Primitives()[primitive].indices;
    for (const int32_t at : indices)
        surface.UpdateVertex(at);
    // Reversing works on the stored indices, which EmitStrips refills for each strip, so reversals
    // do not add up.
    if (context->WindingFlag())
        geometry.ReverseWinding(primitive);
    context->PrepareArray(surface);
    const auto count = int32_t(indices.size());
    if (!pass.clip) {
        context->DrawArray(surface, COptGeometry::kTriStrip, indices.data(), count);
        return;
    }
    // The clipped draws take vertices in strip order, not indices. The lid copy uses the same
    // indices, so entry k of both belongs to the same grid point; without side walls it is
    // gathered but not used.
    for (int32_t k = 0; k < count; ++k) {
        pass.strip[size_t(k)] = surface[indices[size_t(k)]];
        pass.lid[size_t(k)] = (*pass.buffer->m_pCaps)[indices[size_t(k)]];
    }
    if (upper) {
        DrawClippedTriStrip(context, pass.strip.data(), count, float(pass.high), float(pass.low));
        if (pass.sides)
            DrawLowClippedTriStrip(
                context, pass.strip.data(), count, float(pass.high), pass.lid.data(), count);
    } else {
        DrawClippedTriStrip(context, pass.strip.data(), count, float(pass.low), float(pass.lowerLid));
        if (pass.sides)
            DrawHighClippedTriStrip(
                context, pass.strip.data(), count, float(pass.lowerLid), pass.lid.data(), count);
    }
}

// Draws one wall as a strip between the surface along an edge and a base line at low, where the
// walls of both halves meet. It overwrites the first 2e surface vertices and primitive 0, so it
// must run before the rows of its half are laid into the ring.
int32_t C3dHeightField::EmitSides(SStripPass& pass, int32_t side, bool upper)
{
    const int32_t n = GridSize();
    const int32_t e = pass.count;
    // The edge the wall runs along; the lower half names the opposite edges.
    const bool alongZ = side == 4 || side == 8;
    // Upper half: 4 is the last column, 8 the first, 16 the last row, 32 the first. In the lower
    // half the comparison flips each of these.
    const bool farEdge = (side == 4 || side == 16) == upper;
    const int32_t fixed = farEdge ? n - 1 : 0;
    // Which of the two takes index j decides the wall's facing: outward in both halves.
    const bool baseFirst = side == 4 || side == 32;
    CVertexArray* surface = pass.buffer->m_pSurface;
    COptGeometry& geometry = *pass.buffer->Geometry();
    std::vector<int32_t>& indices = geometry.PrimitiveAt(0).indices;
    indices.resize(size_t(2 * e));
    for (int32_t j = 0; j < e; ++j) {
        const int32_t c = alongZ ? fixed : pass.samples[j];
        const int32_t r = alongZ ? pass.samples[j] : fixed;
        const int32_t surfaceAt = baseFirst ? e + j : j;
        const int32_t baseAt = baseFirst ? j : e + j;
        static_cast<void>(SetStripVertex(surface, c, r, surfaceAt, pass.mirror, !upper, false, 0));
        static_cast<void>(SetStripVertex(surface, c, r, baseAt, pass.mirror, !upper, true, pass.low));
        indices[size_t(2 * j)] = j;
        indices[size_t(2 * j + 1)] = e + j;
    }
    geometry.CompletePrimitive(0);
    if (pass.context->WindingFlag())
        geometry.ReverseWinding(0);
    pass.context->PrepareArray(*surface);
    for (int32_t k = 0; k < 2 * e; ++k)
        pass.strip[size_t(k)] = (*surface)[indices[size_t(k)]];
    if (upper)
        DrawClippedTriStrip(pass.context, pass.strip.data(), 2 * e, float(pass.high), float(pass.low));
    else
        DrawClippedTriStrip(pass.context, pass.strip.data(), 2 * e, float(pass.low), float(pass.lowerLid));
    indices.clear();
    return kErrNone;
}

// Draws the whole field once at one detail level into the current context, walls first and then
// the rows. Returns 1 when drawn, 0 when there is no context or the object is hidden, and
// otherwise an error code.
int32_t C3dHeightField::EmitStrips(C3dDraw*, CHeightStripBuffer* buffer, int32_t detail, bool clip)
{
    CContextBase* context = DisplayContext();
    if (context == nullptr || (Flags() & kHideWireframe) != 0)
        return 0;
    // Declared at function scope so that it spans every later read of the elevations.
    CMemHolder hold(*this);
    if (!hold.IsHeld())
        return PelixError_(hold.Error());
    const int32_t n = GridSize();
    // The sample block and the ring are sized from m_nCount, so a buffer made for a smaller grid
    // would be overrun.
    if (buffer == nullptr || !buffer->IsValid() || buffer->m_nCount < n || ElevationData() == nullptr
        || n < 1)
        return kErrMemory;
    SStripPass pass;
    pass.context = context;
    pass.buffer = buffer;
    pass.samples = buffer->m_pIndex;
    pass.count = StripSamples(n, detail, buffer->m_pIndex);
    pass.clip = clip;
    pass.sides = (m_ClosedSides & kSideTop) != 0;
    const double d = m_Symmetric != 0 ? 0.0 : 0.5;
    pass.low = (m_ClipMin - d) * 65535;
    pass.high = (m_ClipMax - d) * 65535;
    // 131070 is 2 * 65535. With m_ClipMin = 0.25, low is 16383.75 and mirror 32767.5, so elevation
    // 20000 is mirrored to 12767.5, as far below low as it was above.
    pass.mirror = m_ClipMin * 131070;
    pass.lowerLid = pass.mirror - m_ClipMax * 65535;
    // Done before any context state is changed, so a failed allocation can return with nothing to
    // restore.
    try {
        pass.strip.resize(size_t(2 * pass.count));
        pass.lid.resize(size_t(2 * pass.count));
    } catch (const std::bad_alloc&) {
        return kErrMemory;
    }
    // An open surface (no walls, no mirrored half) in the draw mode's second form, the state switch
    // off.
    const int32_t mode = context->DrawMode();
    const bool stateSwitch = context->StateSwitch();
    const bool open = context->Capability(kOpenSurfaceCapability) && !pass.sides && m_Symmetric == 0;
    // The block near the end undoes this; a return added in between would leave the context in the
    // changed mode.
    if (open) {
        context->SetDrawMode(mode, 0);
        context->SetStateSwitch(false);
    }
    CRender* render = context->Render();
    const bool flat = m_Smooth == 0 && render != nullptr;
    if (flat) {
        render->SetPolyShading(0);
        context->ApplyFill();
    }
    const int32_t e = pass.count;
    // Must match the step in StripSamples, since the rows of the lower half are counted from it.
    const int32_t s = std::max(detail > 0 ? n / detail : n, 1);
    static constexpr int32_t kWalls[4] = {32, 16, 8, 4};
    for (const bool upper : {true, false}) {
        if (!upper && m_Symmetric == 0)
            break;
        if (pass.sides)
            for (const int32_t side : kWalls)
                static_cast<void>(EmitSides(pass, side, upper));
        // The lower half runs from the far edge back toward z = 0, so its faces turn downward.
        std::vector<int32_t> rows;
        if (upper) {
            rows.assign(pass.samples, pass.samples + e);
        } else {
            rows.push_back(n - 1);
            // With n = 10 and s = 2 the rows are 9, 8, 6, 4, 2, 0. With s = 1 the first value is n
            // - 1 again, and the comparison drops that duplicate.
            for (int64_t r = int64_t(n) - s; r >= 0; r -= s)
                if (r != rows.back())
                    rows.push_back(int32_t(r));
        }
        const double lidHeight = upper ? pass.high : pass.lowerLid;
        const float lidNormal = upper ? 1.0f : -1.0f;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Row i replaces row i - 3, which no strip still to be drawn uses. Rows are packed e
            // vertices apart, not n, so the indices below must use the same stride.
            const auto slot = int32_t(i % CHeightStripBuffer::kRing);
            for (int32_t j = 0; j < e; ++j) {
                const int32_t at = slot * e + j;
                static_cast<void>(SetStripVertex(
                    buffer->m_pSurface, pass.samples[j], rows[i], at, pass.mirror, !upper, false, 0));
                if (clip && pass.sides) {
                    static_cast<void>(SetStripVertex(
                        buffer->m_pCaps, pass.samples[j], rows[i], at, pass.mirror, !upper, true, lidHeight));
                    buffer->m_pCaps->Data()[at].normal = CVector(0.0f, lidNormal, 0.0f);
                }
            }
            if (i == 0)
                continue;
            const size_t primitive = (i - 1) & 1;
            const auto previous = int32_t((i - 1) % CHeightStripBuffer::kRing);
            std::vector<int32_t>& indices = buffer->Geometry()->PrimitiveAt(primitive).indices;
            indices.resize(size_t(2 * e));
            // Alternates between the older and the newer row: with e = 3 the first strip is 0, 3,
            // 1, 4, 2, 5.
            for (int32_t j = 0; j < e; ++j) {
                indices[size_t(2 * j)] = previous * e + j;
                indices[size_t(2 * j + 1)] = slot * e + j;
            }
            DrawStrip_(pass, primitive, upper);
        }
    }
    if (flat) {
        render->SetPolyShading(1);
        context->ApplyFill();
    }
    if (open) {
        context->SetDrawMode(mode, 1);
        context->SetStateSwitch(stateSwitch);
    }
    context->FinishObject();
    return 1;
}

// Rebuilds the three display lists when the object is stale or the draw mode has changed, then
// calls the one that fits detail. Returns false only when hidden or without a context or draw
// object.
bool C3dHeightField::BuildDisplayStrips(
    C3dDraw* draw, CHeightStripBuffer* buffer, int32_t detail, bool, bool clip, bool texture)
{
    if ((Flags() & kHideWireframe) != 0)
        return false;
    CContextBase* context = DisplayContext();
    if (context == nullptr || draw == nullptr)
        return false;
    // The order fixes which list holds which level, and the choice of list at the end relies on
    // it.
    const int32_t details[3] = {draw->m_nSelectedSegments, draw->m_nDragSegments, draw->m_nSegments};
    if (IsDisplayStale() || context->DrawMode() != DisplayMode()) {
        // Each level finishes the object, which forgets the placement the list is called in.
        const CMatrix placement = context->WorldMatrix();
        static_cast<void>(ReleaseDisplayGeometry());
        const uint32_t lists = context->GenLists(3);
        // Neither the stale mark nor the display mode is updated on this path.
        if (lists == 0) {
            context->FinishObject();
            return true;
        }
        SetDisplayLists(lists);
        const int32_t mode = context->DrawMode();
        for (uint32_t i = 0; i < 3; ++i) {
            context->BeginList(lists + i);
            context->FirstPass();
            static_cast<void>(EmitStrips(draw, buffer, details[i], clip));
            // These modes need the geometry twice in the same list, once per pass; mode 4 also
            // turns texturing off for the second pass if texture is set.
            if (mode == 3 || mode == 7) {
                context->SecondPass();
                static_cast<void>(EmitStrips(draw, buffer, details[i], clip));
            } else if (mode == 4) {
                context->SecondPass();
                const bool textured = context->TextureSwitch();
                if (texture)
                    context->SetTextureSwitch(false);
                static_cast<void>(EmitStrips(draw, buffer, details[i], clip));
                if (texture)
                    context->SetTextureSwitch(textured);
            }
            context->EndPasses();
            context->EndList();
        }
        SetDisplayStale(false);
        SetDisplayMode(mode);
        context->SetWorldMatrix(placement);
    }
    // A detail that matches neither the drag nor the full level falls back to list 0, the selected
    // level.
    const uint32_t list = detail == details[1] ? 1 : detail == details[2] ? 2 : 0;
    context->CallList(DisplayLists() + list);
    context->FinishObject();
    return true;
}
