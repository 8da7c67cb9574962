// The last steps of growing a tree: the foot and roots under the trunk, the twigs and leaves on the
// twig positions in one of five formations, and the built-in leaf shape.
#include "application/terrain/blob/3dTinyBlob.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "application/terrain/tree/3dTree.h"
#include "application/terrain/tree/3dTreeData.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "application/terrain/tree/BezierCurve.h"
#include "application/terrain/tree/DefaultLeafShape.h"
#include "application/terrain/tree/TreeGrowthMath.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Signed and Uniform both draw from this one shared generator, so adding, dropping or reordering a
// call changes every later value and with it the tree a seed gives.
uint32_t NextDraw()
{
    return CRandom::uint32_(CRandom::gs);
}

double Signed()
{
    return TreeDrawSigned(NextDraw());
}

double Uniform()
{
    return TreeDrawUniform(NextDraw());
}

// A zero vector comes back unchanged instead of being divided by zero, so callers must accept a
// result of length 0 as well as 1.
C3dVector Normalised(const C3dVector& v)
{
    const double len = std::sqrt(v.SquaredLength());
    return len > 0 ? v.MulScalar(1 / len) : v;
}

C3dVector Plus(const C3dVector& a, const C3dVector& b)
{
    return C3dVector::Add(a, b);
}

// A rotation step of a leaf's frame.
struct STurn {
    // 'x' or 'y'; Leaf takes any other letter as z.
    char axis;
    double angle;
};

// One placement of a twig: the twig's position, its curve in twig coordinates, the stem width, the
// leaf length and the branch part the next twig segment links to.
struct STwigPlacement {
    C3dTree& tree;
    C3dVector position;
    SBezierCurve curve;
    // Serves twice: as the width of the twig's segments and as the distance a leaf's foot is moved
    // out from the stem's centre line.
    double stem = 0;
    double leaf = 0;
    // Not owned. It starts as the grown branch part the twig sits on, or null, and moves on with
    // each chained segment.
    C3dTinyBlob* previous = nullptr;

    C3dVector At(double t) const { return EvalCubicBezier(curve, t); }

    // A segment of the twig from p to q (twig coordinates); false when it cannot be stored.
    bool Segment(const C3dVector& p, const C3dVector& q, bool chain = true)
    {
        // Curve points are relative to the twig, so the position is added here; callers pass p and
        // q without it.
        C3dTinyBlob* part = tree.AddBranchPart(previous, Plus(position, p), Plus(position, q), stem);
        if (!part)
            return false;
        if (chain)
            previous = part;
        return true;
    }

    // A leaf on a stem from c, turned by the steps, scaled by k (0: none), in the segment frame s.
    bool Leaf(const C3dVector& c, std::initializer_list<STurn> turns, double k, const C34Matrix& s)
    {
        // The turns apply in the order listed and the segment frame comes last, so the angles are
        // relative to the twig's current step and not to the tree.
        C34Matrix l;
        for (const STurn& turn : turns)
            turn.axis == 'x'       ? l.RotateX(turn.angle)
                : turn.axis == 'y' ? l.RotateY(turn.angle)
                                   : l.RotateZ(turn.angle);
        // A factor of 0 would shrink the leaf to nothing, so it stands for "leave the size alone";
        // the spiral formation passes it.
        if (k != 0)
            l.ScaleAxes(k, k, k);
        l.MultiplyBy(s);
        C3dVector m;
        l.TransformVector({0, 1, 0}, m);
        // m still carries the factor k, so a leaf scaled to 0.5 is half as long and also sits half
        // as far from the stem.
        return tree.AddLeafPart(Plus(Plus(position, c), m.MulScalar(stem)), m.MulScalar(leaf)) == kErrNone;
    }

    // The leaf at the tip q, along the twig's last step p -> q.
    bool TipLeaf(const C3dVector& p, const C3dVector& q)
    {
        const C3dVector m = Normalised(VectorDifference(q, p));
        return tree.AddLeafPart(Plus(Plus(position, q), m.MulScalar(stem)), m.MulScalar(leaf)) == kErrNone;
    }
};

} // namespace

// Adds three short trunk pieces that all end 0.3 below base, then five roots of five segments
// each, 28 parts in all. Answers 1, or -1 as soon as a part cannot be stored; the parts added
// before that stay.
int32_t C3dTree::GrowRoots(const C3dVector& base, double size)
{
    const double d = 0.625 * size;
    // The sideways spread follows the trunk only up to 0.1, while the drop of the curve is fixed.
    // Size 1 gives d = 0.625 and w = 0.1, so a root ends 1.55 out, or 0.465 after the 0.3 scale
    // below.
    const double w = std::min(d, 0.1);
    const SBezierCurve root {{0, 0, 0}, {-3.5 * w, -2.6, 0}, {-7 * w, -1.2, 0}, {-15.5 * w, -2.2, 0}};
    C34Matrix g;
    g.ScaleBy(0.3);
    g.SetTranslation(base.x, base.y, base.z);
    const C3dVector a = Plus(base, {0, 0.3, 0});
    const C3dVector b = Plus(base, {0, -0.3, 0});
    C3dTinyBlob* s1 = AddBranchPart(m_Data ? m_Data->m_FirstBranch : nullptr, a, b, (5.0 / 7) * d);
    // Each piece is tried only if the one before it exists, so the single test of s3 covers all
    // three.
    C3dTinyBlob* s2 = s1 ? AddBranchPart(s1, Plus(base, {0, 0.15, 0}), b, (5.0 / 7) * d) : nullptr;
    C3dTinyBlob* s3 = s2 ? AddBranchPart(s2, Plus(base, {0, 0.05, 0}), b, 0.7692307692307692 * d) : nullptr;
    if (!s3)
        return -1;
    for (int32_t r = 0; r < 5; ++r) {
        // The random part is multiplied by r too, so the first root stays at angle 0 and later
        // ones stray further. A draw of 0.75 adds 0.125 rad per step: root 4 lands at 288 + 28.6
        // degrees.
        const double angle = r * (0.4 * kPi + 0.5 * (Uniform() - 0.5));
        C34Matrix m;
        m.RotateY(angle);
        // The turn has to come before the scale and the move to base, or the root would swing
        // about the tree's origin instead of the trunk.
        m.MultiplyBy(g);
        SBezierCurve curve = root;
        curve.RotateAt(0, m);
        C3dVector point = EvalCubicBezier(curve, 0);
        C3dTinyBlob* previous = nullptr;
        for (int32_t i = 1; i <= 5; ++i) {
            const double t = 0.2 * i;
            // The first two segments link to the trunk pieces s2 and s3; from the third on, each
            // links to the segment before it.
            if (i == 1)
                previous = s2;
            else if (i == 2)
                previous = s3;
            // Tapers from 0.7 d on the first segment (t = 0.2) to 0.38 d on the last (t = 1).
            const double width = std::min(d, (1.2 - t) * 0.4 * d + 0.3 * d);
            const C3dVector next = EvalCubicBezier(curve, t);
            previous = AddBranchPart(previous, point, next, width);
            if (!previous)
                return -1;
            point = next;
        }
    }
    return 1;
}

// Can be run again on a grown tree: whatever was added after the kept parts is dropped first.
// Answers 0 without data or when a part cannot be stored, and 1 otherwise, also after a cancel,
// which leaves the leaves placed so far.
int32_t C3dTree::PlaceLeaves()
{
    if (!m_Data)
        return 0;
    CDynTable<SOptimizerTinyObject>& parts = m_Data->Parts();
    const uint32_t kept = uint32_t(m_Data->m_KeptPartCount);
    // The table holds plain pointers, so each object is released before its entry is removed.
    for (uint32_t i = kept; i < parts.Count(); ++i)
        parts[i].m_Object->Release();
    if (kept < parts.Count())
        parts.RemoveAt(kept, parts.Count() - kept);
    // What remains are the branch parts grown by generation.
    m_Data->m_BranchCount = std::min(m_Data->m_BranchCount, int32_t(kept));
    m_Data->m_LeafCount = 0;
    const C3dTreeParms& parms = m_Data->Parms();
    // Tested only after the clearing above, so setting the leaves per twig to 0 removes the old
    // leaves.
    if (parms.m_LeavesPerTwig == 0 || m_Data->Twigs().Count() == 0)
        return 1;
    // Kept across twigs, so the spiral formation carries on from the angle where the previous twig
    // stopped.
    double phi = 0;
    for (uint32_t i = 0; i < m_Data->Twigs().Count(); ++i) {
        if (IsCancelled())
            return 1;
        UpdateCancelled();
        if (PlaceTwig_(m_Data->Twigs()[i], phi) == 0)
            return 0;
    }
    return 1;
}

int32_t C3dTree::PlaceTwig_(const C3dTwigPosition& twig, double& phi)
{
    const C3dTreeParms& parms = m_Data->Parms();
    const int32_t count = parms.m_LeavesPerTwig;
    const double randomness = parms.m_Randomness;
    STwigPlacement place {*this, twig.m_Position, {}, 1.5 * parms.m_BranchEndWidth, 2 * parms.m_LeafSize};
    const int32_t index = twig.m_PartIndex;
    // The cast holds only for branch parts, which is why the index is checked against the branch
    // count as well as the table. With any other index the twig starts unlinked.
    if (index >= 0 && index < m_Data->m_BranchCount && uint32_t(index) < m_Data->Parts().Count())
        place.previous = static_cast<C3dTinyBlob*>(m_Data->Parts()[uint32_t(index)].m_Object);
    BranchCurve(place.curve, 0.9, twig.m_Direction, false);
    const int32_t formation = parms.m_LeafFormation;
    // Only these three formations walk the curve, so only they turn it to the twig's direction and
    // size it in leaf lengths.
    if (formation >= 3 && formation <= 5) {
        place.curve.RotateAt(0, FrameFromDirection(Normalised(twig.m_Direction)));
        for (C3dVector* p : {&place.curve.m_P0, &place.curve.m_P1, &place.curve.m_P2, &place.curve.m_P3})
            p->Scale(5 * place.leaf);
    }
    const bool odd = count % 2 != 0;
    // The flag is read before it is refreshed, so a cancel noticed in one step ends the loop at
    // the next.
    const auto stop = [this]() {
        if (IsCancelled())
            return true;
        UpdateCancelled();
        return false;
    };
    switch (formation) {
    case 3: { // stacked pairs, a tip leaf for an odd count
        // n becomes the index of the last pair: 7 leaves give 3 pairs, n = 2, and a tip leaf.
        int32_t n = count / 2;
        if (n > 0)
            --n;
        C3dVector p;
        C3dVector q = place.At(0);
        for (int32_t b = 0; b <= n && !stop(); ++b) {
            p = q;
            q = place.At((b + 1) * 0.1);
            const C34Matrix s = FrameFromDirection(VectorDifference(q, p));
            const auto angle = [&](double& t, double& k) {
                if (n > 0) {
                    // Without randomness the pairs close and grow towards the tip: for n = 2 the
                    // angle t runs 60, 30, 0 degrees and the scale k runs 0.5, 0.75, 1.
                    t = Signed() * 0.25 * (kPi / 2) * randomness + kPi * (double(n - b) / n) / 3;
                    k = Signed() * 0.25 * randomness + (double(b) / n + 1) * 0.5;
                } else {
                    // A single pair has n = 0, which the formulas above would divide by, so it
                    // takes the widest angle and full size.
                    t = randomness * Signed() * 0.25 * (kPi / 2) + kPi / 3;
                    k = Signed() * 0.25 * randomness + 1;
                }
            };
            double t;
            double k;
            angle(t, k);
            if (!place.Leaf(p, {{'z', -(0.2 * kPi + t)}, {'y', kPi / 6}}, k, s))
                return 0;
            angle(t, k);
            if (!place.Leaf(p, {{'z', 0.2 * kPi + t}, {'y', -kPi / 6}}, k, s))
                return 0;
            // The last pair gets no segment behind it; only an odd count adds that stretch below,
            // to carry the tip leaf.
            if (b < n && !place.Segment(p, q))
                return 0;
        }
        if (odd) {
            place.Segment(p, q, false);
            if (!place.TipLeaf(p, q))
                return 0;
        }
        return 1;
    }
    case 4:
    case 5: { // staggered, or spiral turning each leaf further about the twig
        // Each step holds two leaves and the tip leaf is extra, so an even count leaves out the
        // first leaf of step 0. 5 leaves are 1 + 2 + 2, 4 leaves are 1 + 1 + 2.
        const int32_t n = count / 2;
        // A twig of one leaf has no last step; its tip leaf follows the curve's first one.
        const C3dVector tipFrom = n > 0 ? place.At((n - 1) * 0.1) : place.At(0);
        const C3dVector tipTo = n > 0 ? place.At(n * 0.1) : place.At(0.1);
        if (!place.TipLeaf(tipFrom, tipTo))
            return 0;
        C3dVector q = place.At(0);
        for (int32_t j = 0; j < n && !stop(); ++j) {
            const C3dVector p = q;
            q = place.At((j + 1) * 0.1);
            const C34Matrix s = FrameFromDirection(VectorDifference(q, p));
            if (!place.Segment(p, q))
                return 0;
            const C3dVector middle = place.At(j * 0.1 + 0.05);
            if (formation == 4) {
                // One draw of angle and scale serves both leaves of the step, unlike the stacked
                // pairs, which draw for each leaf.
                const double t = Signed() * 0.25 * (kPi / 2) * randomness + (double(n - j) / n) * kPi / 3;
                const double k = Signed() * 0.25 * randomness + (double(j) / n + 1) * 0.5;
                if ((odd || j > 0) && !place.Leaf(p, {{'z', -(0.2 * kPi + t)}, {'y', kPi / 6}}, k, s))
                    return 0;
                if (!place.Leaf(middle, {{'z', 0.2 * kPi + t}, {'y', -kPi / 6}}, k, s))
                    return 0;
            } else {
                if (odd || j > 0) {
                    if (!place.Leaf(
                            p, {{'x', kPi / 3 + Uniform() * 0.5 * (kPi / 2) * randomness}, {'y', phi}}, 0, s))
                        return 0;
                    // Advances about 145.7 degrees, and only when a leaf was placed, so a skipped
                    // first leaf leaves no gap in the spiral.
                    phi += (17.0 / 21) * kPi;
                }
                if (!place.Leaf(middle,
                        {{'x', kPi / 3 + Uniform() * 0.5 * (kPi / 2) * randomness}, {'y', phi}}, 0, s))
                    return 0;
                phi += (17.0 / 21) * kPi;
            }
        }
        return 1;
    }
    case 6: { // bunched from the twig position, no stem
        const C34Matrix s = FrameFromDirection(Normalised(twig.m_Direction));
        for (int32_t i = 0; i < count && !stop(); ++i) {
            // More leaves fan out wider: with 10 the spread is 0.5, and a draw of 1 tilts a leaf
            // by 45 degrees; with 4 it is 18 degrees.
            const double spread = count * 0.05;
            C34Matrix l;
            l.RotateX((Uniform() - 0.5) * spread * kPi);
            l.RotateZ((Uniform() - 0.5) * spread * kPi);
            const double k = 1 - Uniform() * 0.5 * randomness;
            l.ScaleAxes(k, k, k);
            l.MultiplyBy(s);
            C3dVector m;
            l.TransformVector({0, 1, 0}, m);
            if (AddLeafPart(twig.m_Position, m.MulScalar(place.leaf)) != kErrNone)
                return 0;
        }
        return 1;
    }
    case 7: { // coniferous: a straight row, one leaf at each segment start
        const C3dVector f = Normalised(twig.m_Direction);
        for (int32_t i = 0; i < count && !stop(); ++i) {
            // Each leaf covers exactly its own segment: with a leaf length of 1 the third runs
            // from 2 to 3 along the twig.
            const C3dVector a = f.MulScalar(i * place.leaf);
            const C3dVector b = Plus(a, f.MulScalar(place.leaf));
            if (!place.Segment(a, b))
                return 0;
            if (AddLeafPart(Plus(twig.m_Position, a), f.MulScalar(place.leaf)) != kErrNone)
                return 0;
        }
        return 1;
    }
    // Any other formation places nothing and still counts as success.
    default:
        return 1;
    }
}

int32_t C3dTree::BuildDefaultLeafShape()
{
    if (!m_Data)
        return kErrMemory;
    CLeafShapeList* list = nullptr;
    if (!BuildDefaultLeafShapeList(&list))
        return kErrMemory;
    m_Data->SetLeafShapes(list);
    m_Data->Parms().SetLeafShapeList(list);
    // Gives up the reference obtained from the build. It must come after both setters, so that the
    // list is already held elsewhere.
    list->Release();
    return kErrNone;
}
