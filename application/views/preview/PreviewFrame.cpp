// One frame of the preview: clip planes, background, proxies, lights and camera, then the scene in
// one pass, or two (opaque, then transparent) in the material modes, giving way to waiting input.
#include "application/editing/BoundsManipObj.h"
#include "application/editing/ManipulatorHost.h"
#include "application/math/34Matrix.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/geometry/WorldBoundsTraversal.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "application/scene/product/Telmo3dPathUI.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/views/3dDraw.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/DynTable.h"
#include "framework/foundation/FourCharCode.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WindowSystem.h"
#include "platform/sable/ContextBase.h"
#include "platform/sable/OptCamera.h"
#include "platform/sable/OptGeometry.h"
#include "platform/sable/OptNode.h"
#include "platform/sable/Render.h"

#include <algorithm>
#include <memory>

namespace {

// DrawObject compares these with FamilyTag() to choose its branch. An object of any other family
// is left undrawn.
constexpr uint32_t kFamObject = FourCharCode("3dob");
constexpr uint32_t kFamLight = FourCharCode("lght");
constexpr uint32_t kFamCamera = FourCharCode("camr");
// State bits the frame reads.
constexpr uint32_t kOriginShown = 0x1000;
// Tested in Flags(), like kOriginShown above. The four bits below belong to the second word,
// Flags2().
constexpr uint32_t kHighlight = 0x40000;
constexpr uint32_t kHiddenInPlayback = 0x1;
constexpr uint32_t kBooleanA = 0x10;
constexpr uint32_t kBooleanB = 0x20;
constexpr uint32_t kPreviewStale = 0x100000;

// Kinds that DrawObject draws as a textured proxy with no preparation of their own. Torus and
// height field take the same path but are tested apart, since their shared geometry has to be
// fitted to the object first.
bool Primitive(uint32_t kind)
{
    static constexpr uint32_t kKinds[] = {FourCharCode("blob"), FourCharCode("circ"), FourCharCode("cone"),
        FourCharCode("cube"), FourCharCode("cylr"), FourCharCode("path"), FourCharCode("plne"),
        FourCharCode("pyra"), FourCharCode("slab"), FourCharCode("sphr"), FourCharCode("sqre"),
        FourCharCode("tmsh"), FourCharCode("tree")};
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// Takes 0xRRGGBB and ignores the top byte: 0xFF8000 gives red 1.0, green 0.502, blue 0 and alpha
// 1.
CRGBAColor Packed(uint32_t rgb)
{
    return CRGBAColor(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
        float(rgb & 0xFF) / 255.0f, 1.0f);
}

} // namespace

// The application matrix is four rows of three with the translation in row 3, so m[9] to m[11]
// land in out.m[3][0] to out.m[3][2]. The added fourth column is 0, 0, 0, 1, which makes it a full
// matrix for row vectors.
CMatrix CopyMatrixToKernel(const C34Matrix& matrix)
{
    CMatrix out;
    for (int32_t r = 0; r < 4; ++r) {
        for (int32_t c = 0; c < 3; ++c)
            out.m[r][c] = float(matrix.m[r * 3 + c]);
        out.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return out;
}

// Outside playback the bit has no effect, and the object is drawn like the others.
bool CPreviewScreen::HiddenInPlayback(const C3dObject& object) const
{
    return Playback() && (object.Flags2() & kHiddenInPlayback) != 0;
}

// Needs both the host's highlight mode and the object's own bit, so switching the mode off returns
// objects to their normal look without touching their flags.
bool CPreviewScreen::Highlighted(const C3dObject& object) const
{
    return m_pHost != nullptr && m_pHost->PreviewHighlightMode() && (object.Flags() & kHighlight) != 0;
}

// Sets the clip planes first, then builds pending proxies, opens the kernel frame, places lights
// and camera, and lets DrawScene walk the objects. Selection bounds, overlays and handles follow,
// because they read what the walk recorded. With nothing to draw into or from it returns kErrNone,
// and so does a frame given up for waiting input.
int32_t CPreviewScreen::Render(bool quick)
{
    if (!Visible() || m_pContext == nullptr || m_pCamera == nullptr || m_pHost == nullptr)
        return kErrNone;
    CTelmo3dDocument* document = m_pHost->PreviewDocument();
    C3dDraw* draw = m_pHost->PreviewDraw();
    if (document == nullptr || draw == nullptr)
        return kErrNone;
    C3dObjectSpoolTable& table = document->ObjectTable();
    // 1-2.
    if (!table.Hold())
        return kErrMemory;
    // Gives back the hold on each return below. DrawScene takes a hold of its own on the same
    // table, so the two must stay paired separately.
    struct SRelease {
        C3dObjectSpoolTable& table;
        ~SRelease() { table.Release(false); }
    } release {table};
    // Without built nodes there is nothing to draw with. A pending build is let through because
    // step 4 does it in this same call.
    if (!m_bNodesBuilt && !m_bProxiesPending)
        return kErrNone;
    m_pViewCamera = m_pHost->PreviewCamera();
    // These planes stay when automatic clipping is off, when there is no current camera, or when
    // the traversal fails or finds an empty box.
    float nearPlane = 0.5f, farPlane = 2000.0f;
    if (m_pHost->PreviewAutoClip() && m_pViewCamera != nullptr) {
        CDynTable<C34Matrix> stack {CDynParms(0, 8)};
        CWorldBoundsTraversal bounds(stack);
        if (bounds.Run(table) == kErrNone && bounds.Started() && !bounds.Box().IsEmpty()) {
            const C3dBox& box = bounds.Box();
            const C34Matrix toView = m_pViewCamera->Placement().WorldMatrix().Inverse();
            double lo = 0, hi = 0;
            // The bits of i choose the corner: i = 5 (binary 101) takes max.x, min.y and max.z.
            // The first corner seeds both lo and hi, so no artificial start value enters the
            // range.
            for (int32_t i = 0; i < 8; ++i) {
                const C3dVector p((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                    (i & 4) ? box.max.z : box.min.z);
                // Row vector times the third column of the inverse camera matrix, plus its
                // translation m[11]. This is the corner's depth in the view; the other two
                // coordinates are not needed.
                const double depth = p.x * toView.m[2] + p.y * toView.m[5] + p.z * toView.m[8] + toView.m[11];
                lo = i == 0 ? depth : std::min(lo, depth);
                hi = i == 0 ? depth : std::max(hi, depth);
            }
            // Half the nearest depth, but at least 0.5: a nearest corner at 10 gives 5, while one
            // at -3, with the camera inside the box, gives 0.5.
            nearPlane = float(std::max(lo * 0.5, 0.5));
            farPlane = float(hi);
        }
    }
    m_pCamera->SetNearPlane(nearPlane);
    m_pCamera->SetFarPlane(farPlane);
    static_cast<void>(UpdateFrustum());
    // 3.
    if (draw->m_colorBackground != m_background) {
        // Kept for the comparison in the next frame, and as the colour SetBackgroundColours falls
        // back on when it gets no drawing context.
        m_background = draw->m_colorBackground;
        m_pContext->SetClearColor(Packed(m_background));
    }
    // 4.
    if (m_bProxiesPending) {
        if (BuildProxies(draw->m_nSelectedSegments, draw->m_nDragSegments, draw->m_nSegments) != kErrNone) {
            // Dropped on failure too, so that the next Render does not run into the same failing
            // build again.
            m_bProxiesPending = 0;
            if (CApplCore::appl_ != nullptr)
                CApplCore::appl_->Tell(kErrMemory);
            return kErrMemory;
        }
    }
    // 5-6.
    if (!m_pContext->BeginFrame(m_drawMode == 1 ? m_pFlat : m_pShaded))
        return kErrNone;
    // The order matters to a reader of light 0: SetupLights switches it on, and SetupSkyLight
    // supplies its direction and colour.
    static_cast<void>(SetupLights());
    static_cast<void>(SetupSkyLight());
    // 7.
    if (m_pViewCamera != nullptr) {
        CVector euler;
        CPosition position;
        // The kernel camera is set from angles and a position rather than a matrix, so the world
        // matrix is split first. With no current camera this is skipped and the kernel camera
        // stays where it was.
        CopyMatrixToKernel(m_pViewCamera->Placement().WorldMatrix()).GetInfo(euler, position);
        m_pCamera->SetEuler(euler);
        m_pCamera->SetPosition(position);
    }
    // Results of the previous frame, refilled while objects are drawn. DrawScene clears the first
    // two again for each of its runs, whereas m_nodesDrawn adds up over both runs of a material
    // mode.
    m_boundsCount = 0;
    m_pLastSelected = nullptr;
    m_nodesDrawn = 0;
    m_pOriginHandle = nullptr;
    m_pOriginObject = nullptr;
    m_pCamera->BeginRender(1);
    // 8.
    m_pContext->SetFrameSwitch(m_pHost->PreviewFrameSwitch());
    // 9.
    int32_t code = kErrNone;
    // Modes 2 and 4 are the ones in which ApplyObjectMaterial uses the objects' own materials. The
    // other modes use a default material that is never transparent, so one run is enough.
    const int32_t mode = m_pContext->DrawMode();
    if (mode == 2 || mode == 4) {
        m_pContext->SetStateSwitch(true);
        m_pContext->SetTestSwitch(true);
        m_pContext->SetTestFunction(6, 0.99f);
        static_cast<void>(DrawScene(draw, quick));
        // The second run walks the same objects with writing off and another test function. Both
        // switches are put back right after it, so that selection bounds and overlays are not
        // drawn in this state. The code of this run is the one Render acts on.
        m_pContext->SetWriteSwitch(false);
        m_pContext->SetTestFunction(2, 1.0f);
        code = DrawScene(draw, quick);
        m_pContext->SetWriteSwitch(true);
        m_pContext->SetTestSwitch(false);
    } else {
        code = DrawScene(draw, quick);
    }
    // 10.
    static_cast<void>(DrawSelectionBounds(draw, quick));
    // Read after DrawScene, which sets m_pLastSelected. The value is kept because the overlays are
    // drawn in one of two places, depending on m_kind.
    const bool overlays = !quick && m_pLastSelected != nullptr && !Playback();
    // 11.
    if (m_kind == 0 || m_kind == 7) {
        // Kinds 0 and 7 draw the overlays inside the kernel frame, so this bracket has to close
        // before EndRender and EndFrame.
        m_pContext->BeginOverlay();
        if (overlays)
            static_cast<void>(DrawOverlays());
        m_pContext->EndOverlay();
    }
    // 12.
    m_pCamera->EndRender(1);
    m_pContext->EndFrame();
    // 14.
    PaintHandles(quick);
    // For the other kinds the overlays come after EndFrame and on top of the handles, but still
    // before Present shows the window.
    if (m_kind != 0 && m_kind != 7 && overlays)
        static_cast<void>(DrawOverlays());
    px::Present(px::Window(DestWindow()));
    // 15. The manipulator's icon frame and the window's drag mark, as the wireframe redraw leaves them.
    if (CBoundsManipObj* manip = m_pHost->PreviewBoundsManip()) {
        manip->ForgetIconFrame();
        if (manip->Host() != nullptr)
            manip->Host()->SetDragging(false);
    }
    // 13.
    if (code != kErrNone && code != kErrCancelled) {
        // Cancelled means interrupted, not failed, so the nodes are kept in that case. After a
        // real error the early test in Render stops further frames until the nodes are built
        // again.
        m_bNodesBuilt = 0;
        return code;
    }
    return kErrNone;
}

// Must have succeeded for an object before DrawObject gets it, since that method returns
// kErrMemory for one that is not displayed. An object already bound to this context costs nothing
// here. If binding fails, its display data is released and the code goes to the caller.
int32_t CPreviewScreen::EnsureDisplayContext(C3dObject& object)
{
    if (object.IsDisplayed() && object.DisplayContext() == m_pContext)
        return kErrNone;
    const int32_t code = object.SetDisplayContext(m_pContext);
    if (code != kErrNone) {
        if (CApplCore::appl_ != nullptr)
            CApplCore::appl_->Tell(kErrMemory);
        static_cast<void>(object.ReleaseDisplayData());
    }
    return code;
}

// Counts objects without children, matching DrawObject, which advances the progress on those
// alone. A group of three cubes adds 3, and the group itself adds nothing.
void CPreviewScreen::CountProgress(C3dObject& object, uint32_t& count)
{
    if (object.ChildCount() == 0) {
        ++count;
        return;
    }
    for (uint32_t i = 0; i < object.ChildCount(); ++i)
        if (C3dObject* child = object.ChildAt(i)) {
            // The result can be dropped: DrawObject makes the same call before it draws a child
            // and returns the failure there.
            static_cast<void>(EnsureDisplayContext(*child));
            CountProgress(*child, count);
        }
}

// Takes the drawing context from m_record, so DrawScene has to fill the record before the first
// call.
int32_t CPreviewScreen::DrawTopLevel(C3dObject& object, int32_t pass, CProgress* progress)
{
    return DrawObject(object, m_record.draw, pass, progress);
}

// Collects the top-level objects, draws them in pass 0 and, if one of them turned out transparent,
// again in pass 1. Returns kErrCancelled when input cut the walk short, or the first error met.
int32_t CPreviewScreen::DrawScene(C3dDraw* draw, bool quick)
{
    CTelmo3dDocument* document = m_pHost != nullptr ? m_pHost->PreviewDocument() : nullptr;
    if (document == nullptr || m_pContext == nullptr)
        return kErrNone;
    C3dObjectSpoolTable& table = document->ObjectTable();
    if (!table.Hold())
        return kErrMemory;
    struct SRelease {
        C3dObjectSpoolTable& table;
        ~SRelease() { table.Release(false); }
    } release {table};

    // 1.
    m_pContext->TextureStack().ClearUse();
    m_record.draw = draw;
    m_record.quick = quick;
    // One timer measures the whole scene for the slow test. The other is restarted at each look
    // into the input queue.
    CTimer frame, check;
    frame.RememberTicks();
    check.RememberTicks();
    // A full draw starts as not slow, so it shows the real proxies and its time can be measured. A
    // quick draw keeps the flag, which makes DrawObject replace objects with boxes.
    if (!quick)
        m_bSlow = 0;
    // ApplyObjectMaterial sets this when it meets a transparent material, so it has to be clear
    // before pass 0 begins.
    m_bSecondPass = 0;
    // The material modes draw the scene twice a frame: the selection is counted once.
    m_boundsCount = 0;
    m_pLastSelected = nullptr;

    // 2. Top-level objects: no parent, not hidden, except groups.
    std::vector<C3dObject*> top;
    for (uint32_t i = 0; i < table.Count(); ++i) {
        auto* object = static_cast<C3dObject*>(table.Entries()[i]);
        if (object == nullptr || object->Parent() != nullptr)
            continue;
        // A hidden group still goes in because its children may be visible. DrawObject disables
        // the group's own node and then visits the children.
        if ((object->Flags() & C3dObject::kHidden) != 0 && !object->IsGroup())
            continue;
        if (const int32_t code = EnsureDisplayContext(*object); code != kErrNone)
            return code;
        top.push_back(object);
    }
    bool interrupted = false;
    // Looks into the queue only after more than kInterruptTicks since the last look, which keeps
    // the cost per object low. It is asked between top-level objects, so a group is finished with
    // all its children before the draw gives way.
    auto interruptedNow = [&]() {
        if (check.DeltaTicks() <= kInterruptTicks)
            return false;
        CAppl* appl = CAppl::Appl();
        if (appl != nullptr && appl->InterruptionInQueue())
            return true;
        check.RememberTicks();
        return false;
    };
    int32_t code = kErrNone;
    if (m_record.flat) {
        // 3.
        m_pContext->SetPassSwitch(true);
        m_pContext->SetStateSwitch(false);
        for (C3dObject* object : top)
            if (code == kErrNone && (object->Flags() & C3dObject::kHidden) == 0)
                code = DrawTopLevel(*object, 0, nullptr);
        m_pContext->SetPassSwitch(false);
        m_pContext->SetStateSwitch(true);
    } else {
        std::unique_ptr<CProgress> progress;
        if (!m_bBuilt) {
            // 4. The first build shows its progress.
            uint32_t steps = 0;
            for (C3dObject* object : top)
                CountProgress(*object, steps);
            CResourceEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr;
            if (env == nullptr)
                return kErrNotFound;
            CIxText texts(*env, "progress ogl render", CIxText::kNoIndex);
            CIxTxHolder hold(&texts, true);
            if (texts.Result() != kErrNone)
                return texts.Result();
            if (hold.Result() != kErrNone)
                return hold.Result();
            // Without memory for it the build goes on unshown and counts as not yet the first.
            static_cast<void>(
                PoolCreateOwned(progress, steps, texts.Entries() > 0 ? texts.Text(0) : nullptr));
        }
        for (C3dObject* object : top) {
            code = DrawTopLevel(*object, 0, progress.get());
            if (code != kErrNone)
                break;
            // Set once the first top-level object is drawn, not at the end. A first build
            // interrupted after that already counts as built, and the second run of a material
            // mode shows no progress.
            if (progress)
                m_bBuilt = 1;
            // 6.
            if (interruptedNow()) {
                interrupted = true;
                break;
            }
        }
        // 7.
        if (code == kErrNone && m_bSecondPass && !interrupted) {
            // In pass 1 DrawObject enables transparent nodes and disables opaque ones, the reverse
            // of pass 0. Transparent surfaces therefore come after the opaque ones they may cover.
            m_pContext->SetPassSwitch(true);
            for (C3dObject* object : top)
                if (code == kErrNone && (object->Flags() & C3dObject::kHidden) == 0)
                    code = DrawTopLevel(*object, 1, nullptr);
            m_pContext->SetPassSwitch(false);
        }
    }
    if (code != kErrNone)
        return code;
    // 8. Slow detection.
    if (quick) {
        // A quick draw saves the flag it was drawn with. An interrupted full draw takes that value
        // back, because the flag was cleared at its start and the time of a partial scene proves
        // nothing.
        m_bSavedSlow = m_bSlow;
    } else if (interrupted) {
        m_bSlow = m_bSavedSlow;
    } else if (const uint32_t ticks = frame.DeltaTicks(); ticks > kSlowTicks && draw != nullptr) {
        // Estimates the time of a quick draw by scaling with the segment counts: 100 ticks at 32
        // segments and 8 drag segments give 25, which is compared with kSlowTicks. When drag
        // detail is no lower than full detail, dragging would gain nothing and the scene is slow
        // at once. That test comes first and also keeps a zero d2 out of the division when d1 is
        // zero.
        const int32_t d2 = draw->m_nSegments, d1 = draw->m_nDragSegments;
        if (d2 <= d1 || double(d1) / d2 * ticks > kSlowTicks)
            m_bSlow = 1;
    }
    // 9.
    if (!interrupted)
        m_pContext->TextureStack().CleanToDesired();
    // After an interruption the texture stack was not trimmed, since the objects not reached have
    // not used their textures in this run.
    return interrupted ? kErrCancelled : kErrNone;
}

// Draw is called for a disabled node too; only the count depends on enabled. The first error is
// kept in code and later ones do not replace it, so the caller can finish restoring its state
// before it returns.
void CPreviewScreen::DrawNode(COptNode* node, int32_t& code)
{
    if (node == nullptr)
        return;
    if (node->enabled)
        ++m_nodesDrawn;
    if (const int32_t result = node->Draw(m_pContext); result != kErrNone && code == kErrNone)
        code = result;
}

// Draws the twelve edges of the object's shape box in place of its geometry. The corners are in
// object space, and the matrix pushed on the stack places them.
void CPreviewScreen::DrawBox(C3dObject& object, COptNode* node)
{
    m_pContext->SelectStack(2);
    m_pContext->SaveStack();
    m_pContext->MultiplyStack(node->matrix1 * node->matrix2);
    // The placement is already on the stack, so the world matrix is set to identity; one left by
    // an earlier draw would move the box a second time.
    m_pContext->SetTextureMatrix(CMatrix());
    m_pContext->SetWorldMatrix(CMatrix());
    if (node->enabled) {
        ++m_nodesDrawn;
        const C3dBox& box = object.ShapeBox();
        auto corner = [&](int32_t i) {
            return CPosition(float((i & 1) ? box.max.x : box.min.x), float((i & 2) ? box.max.y : box.min.y),
                float((i & 4) ? box.max.z : box.min.z));
        };
        // Corner numbers use the same bits as above, so the ends of an edge differ in exactly one
        // bit: 1 and 3 differ in y, 0 and 4 in z.
        static constexpr int32_t kEdges[12][2] = {
            {0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};
        for (const auto& edge : kEdges)
            m_pContext->DrawLine(corner(edge[0]), corner(edge[1]));
    }
    // Outside the test on enabled, so that it balances SaveStack for a disabled node as well.
    m_pContext->RestoreStack();
}

// The torus proxy is shared, but its shape depends on two radii, so its vertices are rewritten for
// the torus about to be drawn. This is done in each proxy set that has a torus, whatever detail
// the current draw uses.
void CPreviewScreen::RebuildTorusProxies(C3dObject& object)
{
    auto& torus = static_cast<C3dTorus&>(object);
    if (!torus.DisplayStale())
        return;
    for (auto& set : m_proxies)
        if (COptNode* node = set[kSlotTorus]) {
            constructTorusVertices(node->OptGeo(), float(torus.MajorRadius()), float(torus.MinorRadius()));
            node->OptGeo()->Finish();
            node->Finish();
        }
    torus.SetTorusStale(false);
    // The lists hold the old vertices.
    torus.SetDisplayStale(true);
}

// Draws one object in the given pass, then its children by recursion. Kernel state changed for the
// object has to be put back here, since the next object starts from whatever is left.
int32_t CPreviewScreen::DrawObject(C3dObject& object, C3dDraw* draw, int32_t pass, CProgress* progress)
{
    // 1.
    if (m_pRender != nullptr)
        m_pRender->SetPolyFill(m_drawMode);
    const bool quick = m_record.quick;
    const bool selected = object.IsSelected();
    // Quick drawing wins over selection, so a selected object being dragged gets the drag count.
    // Without a drawing context the detail is 8.
    m_record.detail = draw == nullptr ? 8
        : quick                       ? draw->m_nDragSegments
        : selected                    ? draw->m_nSelectedSegments
                                      : draw->m_nSegments;
    if (!object.IsDisplayed())
        return kErrMemory;
    m_record.object = &object;
    // 2-3.
    const bool hiddenInPlayback = HiddenInPlayback(object);
    const bool highlighted = Highlighted(object);
    const uint32_t style = object.Flags2() & (kBooleanA | kBooleanB);
    if (style != 0) {
        // With both bits set, the pattern of kBooleanA is used. ApplyObjectMaterial gives such
        // objects the wire look, and the last step of this method undoes the state.
        m_pContext->SetStipple(1, (style & kBooleanA) != 0 ? 0xCCCC : 0xF0F0);
        m_pContext->SetDrawMode(1, 1);
        m_pRender->SetPolyShading(0);
        m_pRender->SetPolyFill(1);
    }
    int32_t code = kErrNone;
    COptNode* node = nullptr;
    bool drawn = false;
    // 4.
    const uint32_t family = object.FamilyTag();
    const uint32_t kind = object.ClassTag();
    if (family == kFamCamera) {
        node = m_proxies[0][kSlotCamera];
        if (node != nullptr) {
            node->matrix1 = CopyMatrixToKernel(object.Placement().WorldMatrix());
            // Cameras are drawn in pass 0 alone; they take the wire look and so never count as
            // transparent.
            node->enabled = pass == 0 ? 1 : 0;
            bool transparent = false;
            static_cast<void>(ApplyObjectMaterial(object, transparent, selected));
            DrawNode(node, code);
            drawn = true;
        }
    } else if (family == kFamLight) {
        ApplyWireColour(object, selected);
        // The position in this list is the index into m_lightShapes, so the order of the two must
        // agree. Position 0, the sphere, has no direction line.
        static constexpr uint32_t kShapes[kLightShapes] = {FourCharCode("sphr"), FourCharCode("cone"),
            FourCharCode("cyln"), FourCharCode("cube"), FourCharCode("pyrm")};
        const auto* at = std::find(std::begin(kShapes), std::end(kShapes), kind);
        if (at != std::end(kShapes)) {
            const int32_t shape = int32_t(at - std::begin(kShapes));
            node = m_lightShapes[shape];
            if (node != nullptr) {
                node->matrix1 = CopyMatrixToKernel(object.Placement().WorldMatrix());
                node->enabled = !Playback() && pass == 0 ? 1 : 0;
                DrawNode(node, code);
                if (node->enabled && shape != 0) {
                    m_pContext->SetWorldMatrix(node->matrix1);
                    // Marks the aim along the light's own negative y axis, the direction
                    // SetupLights also uses. Cone and cylinder get a line of length 2, cube and
                    // pyramid one of length 1.
                    m_pContext->DrawLine(CPosition(), CPosition(0.0f, shape <= 2 ? -2.0f : -1.0f, 0.0f));
                    m_pContext->SetWorldMatrix(CMatrix());
                }
                drawn = true;
            }
        }
    } else if (family == kFamObject) {
        node = ProxyNode(kind, selected, quick);
        // In a slow scene the box replaces the proxy. An object hidden in playback goes to the
        // other branch, where its node is disabled and its children are still visited.
        if (m_bSlow && !hiddenInPlayback) {
            node = m_proxies[0][kSlotBox];
            if (node != nullptr) {
                node->matrix1 = CopyMatrixToKernel(object.Placement().WorldMatrix());
                node->enabled = pass == 0 ? 1 : 0;
                bool transparent = false;
                static_cast<void>(ApplyObjectMaterial(object, transparent, selected));
                DrawBox(object, node);
                drawn = true;
            }
        } else if (node != nullptr) {
            if (kind == C3dHeightField::kClassPlain || kind == C3dHeightField::kClassSymmetric) {
                // The shared strip buffer must hold the grid.
                const int32_t count = static_cast<C3dHeightField&>(object).ElevationMem().BlockTag();
                if (count < 1)
                    return kErrNone;
                if (EnsureStrips(count) != kErrNone)
                    return kErrMemory;
            }
            if (!m_record.flat && highlighted) {
                m_pRender->SetPolyShading(0);
                m_pContext->SetShadeSwitch(false);
                m_pContext->SetDrawMode(1, 1);
            }
            SetBackgroundColours(draw, m_pContext);
            const bool isTorus = kind == FourCharCode("toru");
            const bool isGroup = kind == FourCharCode("grou");
            const bool isHeightField = kind == FourCharCode("hfld") || kind == FourCharCode("symh");
            if (isTorus)
                RebuildTorusProxies(object);
            if (Primitive(kind) || isTorus || isHeightField) {
                bool transparent = false;
                // Has to run before enabled is set, because it finds out whether the material is
                // transparent.
                static_cast<void>(ApplyObjectMaterial(object, transparent, selected));
                BakeMaterialTexture(object, node);
                // An opaque object is enabled in pass 0 and a transparent one in pass 1, so each
                // appears once in a scene walk.
                node->enabled = (pass == 1) == transparent && !hiddenInPlayback ? 1 : 0;
                // The first matrix fits the shared shape to its kind and the second places the
                // object in the world.
                node->matrix1 = ProxyFrame(SlotOf(kind));
                node->matrix2 = CopyMatrixToKernel(object.Placement().WorldMatrix());
                DrawNode(node, code);
                // The node serves other objects of the same kind, so the baked texture must come
                // off again or the next one would wear it.
                node->SetTexture(nullptr);
                drawn = true;
            } else if (isGroup) {
                bool transparent = false;
                node->matrix1 = CopyMatrixToKernel(object.Placement().WorldMatrix());
                static_cast<void>(ApplyObjectMaterial(object, transparent, selected));
                // A disabled group still counts as drawn, which lets the walk go on to its
                // children.
                node->enabled = (pass == 1) == transparent && !hiddenInPlayback && !Playback()
                        && (object.Flags() & C3dObject::kHidden) == 0
                    ? 1
                    : 0;
                node->SetTexture(nullptr);
                DrawNode(node, code);
                drawn = true;
            }
        }
    }
    // Kinds without a branch or without a node end here, before their children are visited.
    if (!drawn)
        return kErrNone;
    // 5.
    if (!Playback() && node != nullptr && node->enabled && selected && (object.Flags() & kOriginShown) != 0)
        DrawOriginMarker(object, draw);
    // 6.
    if (node != nullptr)
        node->AfterDraw(m_pContext);
    // Undoes the highlight state set before drawing. It comes ahead of the children, which would
    // otherwise inherit it.
    if (!m_record.flat && highlighted && family == kFamObject) {
        m_pRender->SetPolyShading(1);
        m_pContext->SetShadeSwitch(true);
        m_pContext->SetDrawMode(2, 1);
    }
    // 7.
    if (progress != nullptr && object.ChildCount() == 0)
        static_cast<void>(progress->Advance(nullptr, 1));
    // 8.
    for (uint32_t i = 0; i < object.ChildCount() && code == kErrNone; ++i) {
        C3dObject* child = object.ChildAt(i);
        if (child == nullptr)
            continue;
        if (const int32_t result = EnsureDisplayContext(*child); result != kErrNone)
            return result;
        if (child->IsGroup() || (child->Flags() & C3dObject::kHidden) == 0)
            code = DrawObject(*child, draw, pass, progress);
    }
    // The recursion has left the last child here, so the record is pointed back at this object for
    // the steps below.
    m_record.object = &object;
    // 9.
    object.SetFlags2(kPreviewStale, false);
    // Counted in pass 0 alone, so pass 1 does not count the selection twice. The children came
    // first, so when a parent and its child are both selected, the parent ends up as
    // m_pLastSelected.
    if (selected && pass == 0) {
        ++m_boundsCount;
        m_pLastSelected = &object;
    }
    // 10. The motion path with its key points, and a path object's own ribbon.
    if (draw != nullptr && selected && !Playback()
        && (object.Flags() & (C3dObject::kShowPathSelected | C3dObject::kShowPathAlways)) != 0)
        object.DrawHandles(*draw, true);
    if (draw != nullptr && pass == 0)
        if (auto* path = dynamic_cast<CTelmo3dPathUI*>(object.ObjectUI()))
            path->DrawPreview(*draw);
    // 11.
    if (style != 0 || m_record.flat)
        m_pContext->SetStipple(1, 0xFFFF);
    if (style != 0 && !m_record.flat) {
        m_pContext->SetDrawMode(1, 1);
        m_pContext->SetDrawMode(1, 0);
        m_pRender->SetPolyShading(1);
        m_pRender->SetPolyFill(2);
    }
    return code;
}

// Draws a line from the object's origin to its parent-side origin and a marker at that end, then
// restores the material and world matrix. Emission carries the colour while the other colours are
// black, so the lights do not change it.
void CPreviewScreen::DrawOriginMarker(C3dObject& object, C3dDraw* draw)
{
    const CMaterial saved = m_pContext->Material();
    m_pContext->SetAmbient(blackC);
    m_pContext->SetDiffuse(blackC);
    m_pContext->SetSpecular(blackC);
    m_pContext->SetEmission(redC);
    m_pContext->SetShininess(0.0f);
    const C34Matrix& own = object.Placement().OwnMatrix();
    // The object's own translation, negated: an own offset of (0, 2, 0) puts the tip at (0, -2, 0)
    // in object space.
    const CPosition tip(float(-own.m[9]), float(-own.m[10]), float(-own.m[11]));
    m_pContext->SetWorldMatrix(CopyMatrixToKernel(object.Placement().WorldMatrix()));
    m_pContext->ApplyMaterial();
    m_pContext->DrawLine(CPosition(), tip);
    if (!m_record.quick) {
        m_pContext->SetEmission(greenC);
        // The marker gets its own depth function, and 0x203 follows directly so that later drawing
        // does not use the marker's. A quick draw leaves the marker out and shows the line alone.
        m_pContext->SetDepthFunction(0x207);
        m_pContext->ApplyMaterial();
        m_pContext->DrawMarker(tip);
        m_pContext->SetDepthFunction(0x203);
        m_pContext->ApplyMaterial();
    }
    m_pContext->SetMaterial(saved);
    m_pContext->ApplyMaterial();
    m_pContext->SetWorldMatrix(CMatrix());
    if (draw != nullptr) {
        // The handle is a screen mark, so the link position goes through the wireframe view's
        // projection to a pixel. With several such objects the last one drawn keeps the handle.
        const C34Matrix& link = object.Placement().LinkMatrix();
        C2iVector pixel;
        draw->ProjectPoint(C3dVector(link.m[9], link.m[10], link.m[11]), pixel);
        m_pOriginHandle = object.PlaceVertexHandle(pixel.x, pixel.y);
        m_pOriginObject = &object;
    }
}
