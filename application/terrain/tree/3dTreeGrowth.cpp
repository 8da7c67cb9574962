// Growing a tree's body: the trunk and its branches, recursively, from the shape parameters and a
// seed of the global generator. The generator is seeded for the branches and roots and its former
// state is put back before twigs and leaves are placed, so a seed always grows the same skeleton.
#include "application/scene/elements/3dBaseSpoolTable.h"
#include "application/scene/elements/CurrentDocument.h"
#include "application/terrain/blob/3dTinyBlob.h"
#include "application/terrain/leaf/3dLeaf.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "application/terrain/tree/BezierCurve.h"
#include "application/terrain/tree/TreeBranchBlob.h"
#include "application/terrain/tree/TreeGrowthMath.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Each call advances the global generator. The number and order of these calls decide the
// skeleton, so one call more or less changes everything grown after it from the same seed.
double SignedDraw()
{
    return TreeDrawSigned(CRandom::uint32_(CRandom::gs));
}

double Length(const C3dVector& v)
{
    return std::sqrt(v.SquaredLength());
}

C3dVector Normalised(const C3dVector& v)
{
    const double len = Length(v);
    // A zero vector comes back unchanged, which avoids a division by zero.
    return len > 0 ? v.MulScalar(1 / len) : v;
}

// The values generation writes before given parameters are copied over them.
void WriteGrowthDefaults(C3dTreeParms& parms)
{
    // These values last only when Generate gets no parameters, since given ones replace them all.
    // The rotation is overwritten in both cases by RotationFor.
    parms.m_MaxLevels = 25;
    parms.m_MaxBranchesPerSegment = 1;
    parms.m_MinBranchesPerSegment = 1;
    parms.m_MinSegments = 10;
    parms.m_MaxSegments = 10;
    parms.m_LeavesPerTwig = 4;
    parms.m_MinBranchAngle = 0.92;
    parms.m_MaxBranchAngle = 1.6;
    parms.m_BranchStartWidth = 0.04;
    parms.m_BranchEndWidth = 0.002;
    parms.m_MinBranchingWidth = 0.7;
    parms.m_MaxBranchingWidth = 0.9;
    parms.m_Randomness = 0.7;
    parms.m_SegmentDistribution = 1.0;
    parms.m_LeafSize = 0.04;
    parms.m_LeafFormation = 5;
    parms.m_Rotation = 2 * kPi / 3;
    parms.m_Gravity = 0.5;
    parms.m_BranchV1 = {0, 0.2, 0};
    parms.m_BranchV2 = {0.65, 0.1, 0};
    parms.m_BranchV3 = {0.65, 1.0, 0};
    parms.m_BranchV4 = {0, 1.0, 0};
}

double RotationFor(const C3dTreeParms& parms)
{
    // The result is the turn from one node to the next on branches above level 1: a quarter turn,
    // or none for formation 7.
    return parms.m_LeafFormation == 7 ? 0 : kPi / 2;
}

} // namespace

C34Matrix C3dTree::FrameFromDirection(const C3dVector& direction)
{
    return TreeFrameFromDirection(direction);
}

// Builds the curve in its own space, standing along y with length 1, and bends it about x.
// GrowBranches then scales, turns and moves it into place.
void C3dTree::BranchCurve(SBezierCurve& curve, double gravity, const C3dVector& direction, bool isTrunk)
{
    curve.m_P0 = {0, 0, 0};
    curve.m_P1 = {0, 0.3333, 0};
    curve.m_P2 = {0, 0.6666, 0};
    curve.m_P3 = {0, 1, 0};
    if (gravity == 0)
        gravity = 0.001;
    // Rounding can push a normalised y slightly past 1, where acos would give no number. The
    // result is the angle from straight up.
    double theta = std::acos(std::clamp(direction.y, -1.0, 1.0));
    if (theta > kPi)
        theta = 2 * kPi - theta;
    // With gravity 0.5, d is 0.785. A branch at 0.4 from upright bends by min(0.12, 0.193) = 0.12,
    // while one at 1.2 bends by max(-0.582, -0.207) = -0.207, the other way. The trunk that
    // Generate grows points straight up, so its angle and bend are 0.
    const double d = (kPi / 2) * (1 - gravity);
    double bend;
    if (isTrunk) {
        bend = theta * 0.5;
    } else {
        const double h = (d - theta) * 0.5;
        bend = theta >= d ? std::max((theta - kPi) * 0.3, h) : std::min(theta * 0.3, h);
    }
    C34Matrix r;
    r.RotateX(bend);
    // The joints are turned from the tip inwards, so the first third of the curve turns once, the
    // middle twice and the last three times. A bend of 0.12 thus turns the last third by 0.36.
    const auto turn = [&r](const C3dVector& v) {
        C3dVector out;
        r.TransformVector(v, out);
        return out;
    };
    // Every joint turns by the bend angle, the outer ones first.
    curve.m_P3 = C3dVector::Add(curve.m_P2, turn(VectorDifference(curve.m_P3, curve.m_P2)));
    curve.m_P3 = C3dVector::Add(curve.m_P1, turn(VectorDifference(curve.m_P3, curve.m_P1)));
    curve.m_P2 = C3dVector::Add(curve.m_P1, turn(VectorDifference(curve.m_P2, curve.m_P1)));
    curve.m_P3 = turn(curve.m_P3);
    curve.m_P2 = turn(curve.m_P2);
    curve.m_P1 = turn(curve.m_P1);
    // Half the way round the four points is 1 for a straight curve, since the three thirds and the
    // closing side each add up to 1. Bending shortens the closing side, so half falls below 1 and
    // the curve is enlarged a little.
    const double half
        = (Length(VectorDifference(curve.m_P1, curve.m_P0)) + Length(VectorDifference(curve.m_P2, curve.m_P1))
              + Length(VectorDifference(curve.m_P3, curve.m_P2))
              + Length(VectorDifference(curve.m_P0, curve.m_P3)))
        / 2;
    for (C3dVector* p : {&curve.m_P0, &curve.m_P1, &curve.m_P2, &curve.m_P3})
        p->Scale(1 / half);
}

// From 0.5 upwards the two widths are independent shares of the parent's. Below that their squares
// add up to the parent's square: 0.4 of width 0.1 gives a child of 0.04 and 0.0917 for the rest.
// Neither falls below tip.
void C3dTree::ChildWidths(
    const C3dTreeParms& parms, double width, double tip, double& childWidth, double& otherWidth)
{
    const double rho = parms.RandomBranchingWidth();
    if (rho >= 0.5) {
        otherWidth = std::max(tip, rho * width);
        childWidth = std::max(tip, width * parms.RandomBranchingWidth());
    } else {
        otherWidth = std::max(tip, width * std::sqrt(1 - rho * rho));
        childWidth = std::max(tip, rho * width);
    }
}

// Thin children get a wide spread, and the thicker side turns less. With the default widths and
// angles, a child of 0.03 beside 0.05 gives t = 0.526, a spread of 1.242 and beta = 0.375, so the
// child turns by 0.776 and the parent by 0.466. Below beta 0.2 the parent keeps its course.
void C3dTree::ChildAngles(
    const C3dTreeParms& parms, double childWidth, double otherWidth, double& childAngle, double& parentAngle)
{
    const double t
        = std::min(1.0, 2 * childWidth / (3 * parms.m_BranchStartWidth - 3 * parms.m_BranchEndWidth));
    const double spread
        = parms.m_MinBranchAngle + (parms.m_MaxBranchAngle - parms.m_MinBranchAngle) * (1 - t);
    const double beta = childWidth / (childWidth + otherWidth);
    childAngle = (1 - beta) * spread;
    parentAngle = beta < 0.2 ? 0 : beta * spread;
}

bool C3dTree::Stage_(CDynTable<SOptimizerTinyObject>& table, C3dTinyObject* object)
{
    SOptimizerTinyObject part;
    part.m_Object = object;
    part.SetPaddedBox(object->Box());
    if (!table.Append(&part))
        return false;
    object->AddRef();
    // Counted after the append, so 1 means this part. The part table must be empty as well: once
    // the branches have moved there, the first staged leaf also gives 1 but must not restart the
    // box.
    const bool first = m_StagedBranches.Count() + m_StagedLeaves.Count() == 1 && m_Data->Parts().Count() == 0;
    GrowTreeBounds(m_Data->m_BoundsMin, m_Data->m_BoundsMax, part, first);
    ++m_Data->m_PartsAdded;
    return true;
}

bool C3dTree::AddStagedBranch(C3dTinyObject* object)
{
    return m_Data && Stage_(m_StagedBranches, object);
}

bool C3dTree::AddStagedLeaf(C3dTinyObject* object)
{
    return m_Data && Stage_(m_StagedLeaves, object);
}

bool C3dTree::MoveStaged_(CDynTable<SOptimizerTinyObject>& table)
{
    // The references move with the entries; what could not move stays staged.
    uint32_t moved = 0;
    // Stops at the first entry that cannot be appended. If the eighth of 10 fails, 7 have moved, 3
    // stay and the result is false.
    while (moved < table.Count() && m_Data->Parts().Append(&table[moved]))
        ++moved;
    table.RemoveAt(0, moved);
    return table.Count() == 0;
}

C3dTinyBlob* C3dTree::AddBranchPart(
    C3dTinyBlob* parentPart, const C3dVector& from, const C3dVector& to, double width)
{
    if (!m_Data)
        return nullptr;
    const C3dVector d = VectorDifference(to, from);
    C34Matrix scale;
    scale.m[0] = width;
    // The piece is a tenth longer than the gap it spans, so it reaches past both ends by 5% and
    // overlaps its neighbours along the branch.
    scale.m[4] = 1.1 * Length(d);
    scale.m[8] = width;
    C34Matrix matrix = C34Matrix::Product(scale, FrameFromDirection(d));
    matrix.SetTranslation((from.x + to.x) / 2, (from.y + to.y) / 2, (from.z + to.z) / 2);
    if (m_Data->AddLine(from, to) != kErrNone)
        return nullptr;
    CTreeBranchBlob* blob = nullptr;
    if (PoolCreate(blob, matrix, m_Data->m_BranchCount) != kErrNone)
        return nullptr;
    blob->SetMaterial(Material());
    blob->AddNeighbour(blob);
    // Staging comes before the links to the parent, so a blob deleted here is in no other blob's
    // neighbour list.
    if (!AddStagedBranch(blob)) {
        delete blob;
        return nullptr;
    }
    if (parentPart) {
        blob->AddNeighbour(parentPart);
        parentPart->AddNeighbour(blob);
    }
    // The count goes up only on success, so the numbers handed to new blobs follow the staging
    // order.
    if (m_Data->m_BranchCount++ == 0)
        m_Data->m_FirstBranch = blob;
    return blob;
}

int32_t C3dTree::AddLeafPart(const C3dVector& point, const C3dVector& vector)
{
    if (!m_Data)
        return kErrMemory;
    // The length of vector sets the leaf's size in all directions and its course sets the frame.
    // The shape is the first in the list.
    const double size = 1.1 * Length(vector);
    C34Matrix matrix = C34Matrix::Scaled(FrameFromDirection(vector), size);
    matrix.SetTranslation(point.x, point.y, point.z);
    C3dLeaf* leaf = nullptr;
    if (PoolCreate(leaf, matrix, m_Data->LeafShapes(), 0) != kErrNone)
        return kErrMemory;
    if (!AddStagedLeaf(leaf)) {
        delete leaf;
        return kErrMemory;
    }
    ++m_Data->m_LeafCount;
    return kErrNone;
}

bool C3dTree::AddTwigPosition(const SBezierCurve& curve, double t)
{
    C3dTwigPosition twig;
    twig.m_Position = EvalCubicBezier(curve, t);
    twig.m_Direction = Normalised(VectorDifference(twig.m_Position, EvalCubicBezier(curve, t - 0.5)));
    // The newest staged piece. The index still fits after the move, because MoveStaged_ keeps the
    // order and the part table is empty before it.
    twig.m_PartIndex = int32_t(m_StagedBranches.Count()) - 1;
    if (!m_Data->Twigs().Append(&twig))
        return false;
    m_Data->m_TwigCount = int32_t(m_Data->Twigs().Count());
    return true;
}

// Grows one branch piece by piece and calls itself at the nodes it passes. Returns -1 when memory
// runs out, which callers must pass up, 0 when it is too deep or cancelled, and 1 otherwise.
int32_t C3dTree::GrowBranches(const C3dTreeParms& parms, int32_t level, const C3dVector& base,
    const C3dVector& vector, double baseWidth, int32_t n, double firstNode, C3dTinyBlob* parentPart)
{
    if (level > parms.m_MaxLevels || IsCancelled())
        return 0;
    const double len = Length(vector);
    const double tip = 3 * parms.m_BranchEndWidth;
    // A trunk of length 2 and width 0.12 would take 16 pieces, but the cap 4 * 2 + 4 makes it 12,
    // so the first step is 1/12. A short, thick branch still gets one.
    double pieces = std::trunc(len / baseWidth);
    pieces = std::min(pieces, std::trunc(4 * len + 4));
    const double m = std::max(1.0, pieces);
    double step = 1 / m;
    const double step0 = step;
    const bool bushy = level > 3;

    C34Matrix frame = C34Matrix::Scaled(FrameFromDirection(vector), len);
    frame.SetTranslation(base.x, base.y, base.z);
    SBezierCurve curve;
    BranchCurve(curve, parms.m_Gravity, Normalised(vector), level == 1);
    curve.RotateAt(0, frame);
    C3dVector previous = EvalCubicBezier(curve, 0);
    // A branch without nodes adds no piece and no twig, which is how the recursion normally ends.
    if (n == 0)
        return 1;

    SNodeDistribution nodes;
    nodes.m_Exponent = parms.m_SegmentDistribution;
    nodes.m_Start = firstNode;
    nodes.m_End = parms.m_BranchV4.y;
    nodes.m_Count = n + 1;
    double j = nodes.PositionAt(0);
    int32_t k = 0;
    double lastPartT = 0;
    // After a child the step becomes step0 times width / baseWidth, so pieces shorten as the
    // branch thins. Halfway up a trunk of width 0.12 with the default end width, the width is
    // 0.063 and the step drops from 0.083 to 0.044.
    const double scale = step0 / baseWidth;

    for (double at = step; at <= 1;) {
        if (IsCancelled())
            break;
        UpdateCancelled();
        const C3dVector point = EvalCubicBezier(curve, at);
        const C34Matrix pieceFrame = FrameFromDirection(VectorDifference(point, previous));
        double p = 0;
        double o = 0;
        const double width = (1 - at) * (baseWidth - tip) + tip;
        // Equal points would make a piece without length or direction. Skipping it leaves
        // parentPart and lastPartT at the last real piece.
        if (point != previous) {
            C3dTinyBlob* part = AddBranchPart(parentPart, previous, point, width);
            if (!part)
                return -1;
            parentPart = part;
            lastPartT = at;
        }
        bool madeChild = false;
        // One piece can pass several nodes, and each gets its children here.
        while (at > j) {
            if (!(j < parms.m_BranchV4.y) || IsCancelled())
                break;
            UpdateCancelled();
            int32_t b;
            double e;
            if (level == 1) {
                // The number dwindles towards the top. With 1 to 3 branches and n = 10, the first
                // node gets 3, node 8 gets 2 and node 9 gets 1.
                b = std::min(parms.m_MaxBranchesPerSegment, parms.m_MinBranchesPerSegment + n - k - 1);
                e = b == 1 ? SignedDraw() * parms.m_Randomness * 0.5 - (kPi / 2) * (k % 2)
                           : 2 * kPi * SignedDraw();
            } else {
                b = parms.m_MinBranchesPerSegment;
                // bushy is fixed on entry, so raising level further down does not change this cap
                // for the branch.
                if (bushy)
                    b = std::min(b, 2);
                e = SignedDraw() * parms.m_Randomness * 0.5 - parms.m_Rotation * k;
            }
            for (int32_t c = 0; c < b; ++c) {
                if (IsCancelled())
                    break;
                UpdateCancelled();
                // Several children share the full circle evenly: three stand near 0, 2/3 pi and
                // 4/3 pi, each shifted by a random part of its slot.
                const double spread = 2 * kPi / b;
                double a = SignedDraw() * 0.5 * parms.m_Randomness * spread;
                if (level == 1 && b == 1)
                    a = SignedDraw() * parms.m_Randomness * 0.5 + (kPi / 2) * k;
                else
                    a += spread * c;
                const double azimuth = a + e;
                double childWidth;
                double otherWidth;
                ChildWidths(parms, width, tip, childWidth, otherWidth);
                double childAngle;
                double parentAngle;
                ChildAngles(parms, childWidth, otherWidth, childAngle, parentAngle);
                C34Matrix orientation;
                // The child is first tilted off the piece's axis, then swung round it, then taken
                // into the piece's frame. Swinging first would leave the y axis where it was and
                // lose the azimuth.
                orientation.RotateZ(-childAngle);
                orientation.RotateY(azimuth);
                orientation.MultiplyBy(pieceFrame);
                C3dVector direction;
                orientation.TransformVector({0, 1, 0}, direction);
                // The child's length as a share of this branch's length. A share of 0.0001 or less
                // grows nothing and skips the draw below.
                const double reach = parms.BranchReach(j, childAngle);
                if (reach > 0.0001) {
                    const C3dVector childVector = direction.MulScalar(reach * len);
                    // A draw that shapes nothing; kept so that stored seeds grow as they always did.
                    SignedDraw();
                    const C3dVector childBase = EvalCubicBezier(curve, at);
                    // Counts the last nodes that lie no further from the end than reach. If node 7
                    // of 10 is the highest one further away, the child gets 2. The result is at
                    // most n - 1, so node counts shrink with each level and the recursion ends
                    // even without the level limit.
                    int32_t childN = 0;
                    for (int32_t i = n - 1; i >= 0; --i)
                        if (1 - nodes.PositionAt(i) > reach) {
                            childN = n - i - 1;
                            break;
                        }
                    const double childFirst = 1.0 / (childN + 1);
                    if (GrowBranches(parms, level + 1, childBase, childVector, childWidth, childN, childFirst,
                            parentPart)
                        < 0)
                        return -1;
                    madeChild = true;
                    // Where a node has several children, each one grown raises the level for the
                    // later siblings and nodes of this branch, so they meet the level limit
                    // sooner.
                    if (b > 1 && level != 1)
                        ++level;
                }
                // When one piece passes several single-child nodes, the smaller parent angle is
                // kept with its azimuth, and the branch is turned once for all of them.
                if (b < 2 && (p == 0 || p > parentAngle)) {
                    p = parentAngle;
                    o = azimuth;
                }
            }
            ++k;
            j = nodes.PositionAt(k);
        }
        if (madeChild) {
            if (o != 0 || p != 0) {
                // The part of the branch not yet grown bends away from its single child.
                C34Matrix turn = pieceFrame.Inverse();
                // Opposite in sign to the child's tilt, so the two sides part by the whole spread:
                // 0.776 one way and 0.466 the other make 1.242.
                turn.RotateZ(p);
                turn.RotateY(o);
                turn.MultiplyBy(pieceFrame);
                curve.RotateAt(at, turn);
            }
            step = scale * width;
        }
        // All nodes are used, so the branch stops at this piece even if at is still below 1.
        if (k == n)
            break;
        at += step;
        previous = point;
    }
    // The twig sits at the end of the last real piece, also when growth was cancelled midway.
    return AddTwigPosition(curve, lastPartT) ? 1 : -1;
}

int32_t C3dTree::Generate(const C3dTreeParms* given)
{
    SetTreeData(nullptr);
    C3dTreeData* data = nullptr;
    if (PoolCreate(data) != kErrNone)
        return kErrMemory;
    // Nobody holds the new body yet, so it is deleted directly.
    if (!data->IsValid()) {
        delete data;
        return kErrMemory;
    }
    SetTreeData(data);
    if (C3dTreeDataTable* table = C3dCurrentDocument::TreeDataTable()) {
        if (table->AppendData(data) != kErrNone)
            return kErrMemory;
        // Set only once the table lists the body, because Release uses this pointer to take it out
        // again.
        data->SetTable(table);
    }
    m_Cancelled = 0;
    // AddLine fails without these tables, so they must exist before the first branch piece.
    if (data->CreateGeometry() != kErrNone)
        return kErrMemory;
    C3dTreeParms& parms = data->Parms();
    WriteGrowthDefaults(parms);

    CRndSeed saved;
    int32_t n = 0;
    if (given) {
        parms = *given;
        parms.m_MaxLevels = 25;
        // The generator's state is kept before seeding, and every exit from here until growth ends
        // must put it back.
        saved = CRandom::gs;
        CRandom::gs.SetSeed(uint32_t(parms.m_Seed));
        n = parms.RandomSegments();
        data->SetLeafShapes(given->LeafShapeList());
        if (!data->LeafShapes() && BuildDefaultLeafShape() != kErrNone) {
            CRandom::gs = saved;
            return kErrMemory;
        }
        parms.m_Rotation = RotationFor(parms);
    } else {
        parms.m_Rotation = RotationFor(parms);
        // Drawn before the state is saved, so the restored generator has moved on and the next
        // tree without parameters draws a fresh seed.
        parms.m_Seed = CRandom::int32_(CRandom::gs);
        saved = CRandom::gs;
        CRandom::gs.SetSeed(uint32_t(parms.m_Seed));
        n = parms.RandomSegments();
        if (BuildDefaultLeafShape() != kErrNone) {
            CRandom::gs = saved;
            return kErrMemory;
        }
    }
    // The trunk runs from y = -1 to y = 1, starts at three times the branch start width and has
    // its first node at the profile's first height.
    const int32_t trunk = GrowBranches(
        parms, 1, {0, -1, 0}, {0, 2, 0}, 3 * parms.m_BranchStartWidth, n, parms.m_BranchV1.y, nullptr);
    // The roots start from the trunk's base and width, and grow before the generator is restored
    // so that the seed shapes them too.
    const int32_t roots = trunk < 0 ? -1 : GrowRoots({0, -1, 0}, 3 * parms.m_BranchStartWidth);
    CRandom::gs = saved;
    if (trunk < 0 || roots < 0)
        return kErrMemory;
    if (!IsValid())
        return kErrNone;
    // Counts the trunk, branch and root pieces, before PlaceLeaves can stage any more.
    data->m_KeptPartCount = int32_t(m_StagedBranches.Count());
    if (!MoveStaged_(m_StagedBranches))
        return kErrMemory;
    if (PlaceLeaves() == 0)
        return kErrMemory;
    // Branches staged meanwhile move before any leaf, and the leaves stay behind if that fails.
    // This keeps branches first in the part table.
    if (!MoveStaged_(m_StagedBranches) || !MoveStaged_(m_StagedLeaves))
        return kErrMemory;
    // A cancelled tree keeps the parts it has, and the code tells the caller it is incomplete.
    return IsCancelled() ? kErrCancelled : kErrNone;
}
