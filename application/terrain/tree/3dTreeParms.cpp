/*
 * Holds, compares, stores and loads the numbers a tree is grown from, and answers the questions
 * growth asks of them. Values arrive through the setters, a copy, the fixed binary block or a text
 * file of keys, and all end up in the same fields. The random getters turn those ranges into
 * single values using the shared generator, so the order of their calls decides what a seed
 * produces. BranchReach reads the profile curve as a few straight chords and leaves the geometry
 * to ChordCrossing. The leaf shape list is the one counted reference here and is changed only
 * through SetLeafShapeList.
 */
#include "application/terrain/tree/3dTreeParms.h"

#include "application/scene/storage/StoredNumbers.h"
#include "application/terrain/leaf/LeafShapeList.h"
#include "application/terrain/tree/ConfigVar.h"
#include "framework/foundation/Math.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/ResultCodes.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <strings.h>

namespace {

// Offsets in the stored block.
constexpr uint32_t kAtLeavesPerTwig = 20;
// The first of nine doubles in a row, 24 + 9 * 8 = 96, which is where the leaf formation begins.
constexpr uint32_t kAtMinBranchAngle = 24;
constexpr uint32_t kAtLeafFormation = 96;
// Not a multiple of 8, so this double and the gravity after it must go through GetD and PutD
// rather than a cast pointer.
constexpr uint32_t kAtRotation = 100;
constexpr uint32_t kAtGravity = 108;
constexpr uint32_t kAtSeed = 116;
// Four points of three doubles, 96 bytes, up to the leaf name at 216.
constexpr uint32_t kAtProfile = 120;
constexpr uint32_t kAtLeafName = 216;
constexpr uint32_t kAtShapeName = 472;
constexpr uint32_t kAtShapeIndex = 672;
constexpr uint32_t kAtShapeVersion = 676;

// The fraction of the low 23 bits of the next draw of the shared generator.
double RandomFraction()
{
    // The result runs from 0 up to 8388607 / 8388608, so it never reaches 1.
    return double(CRandom::uint32_(CRandom::gs) & 0x7FFFFF) / double(1 << 23);
}

// A name field: its bytes up to the terminator, at most size - 1 of them, then a terminator.
void CopyName(char* out, const char* in, size_t size)
{
    // The length is bounded so that a field without a terminator is not read past its end. Size
    // must be at least 1; bytes of out after the terminator keep their old content.
    const size_t n = strnlen(in, size - 1);
    std::memcpy(out, in, n);
    out[n] = 0;
}

} // namespace

// The three angles start here at 45, 45 and 90 degrees; the other defaults stand with the fields.
C3dTreeParms::C3dTreeParms()
    : m_MinBranchAngle(CMath::pi_ / 4)
    , m_MaxBranchAngle(CMath::pi_ / 4)
    , m_Rotation(CMath::pi_ / 2)
{
}

// Running the default constructor first leaves the list pointer null, which CopyFrom needs, since
// it releases whatever list was held before.
C3dTreeParms::C3dTreeParms(const C3dTreeParms& other)
    : C3dTreeParms()
{
    CopyFrom(other);
}

C3dTreeParms::~C3dTreeParms()
{
    if (m_LeafShapes)
        m_LeafShapes->Release();
}

C3dTreeParms& C3dTreeParms::CopyFrom(const C3dTreeParms& other)
{
    // Copying a set onto itself would hand memcpy overlapping name buffers, so it stops here.
    if (this == &other)
        return *this;
    m_MaxLevels = other.m_MaxLevels;
    m_MaxBranchesPerSegment = other.m_MaxBranchesPerSegment;
    m_MinBranchesPerSegment = other.m_MinBranchesPerSegment;
    m_MinSegments = other.m_MinSegments;
    m_MaxSegments = other.m_MaxSegments;
    m_LeavesPerTwig = other.m_LeavesPerTwig;
    m_MinBranchAngle = other.m_MinBranchAngle;
    m_MaxBranchAngle = other.m_MaxBranchAngle;
    m_BranchStartWidth = other.m_BranchStartWidth;
    m_BranchEndWidth = other.m_BranchEndWidth;
    m_MinBranchingWidth = other.m_MinBranchingWidth;
    m_MaxBranchingWidth = other.m_MaxBranchingWidth;
    m_Randomness = other.m_Randomness;
    m_SegmentDistribution = other.m_SegmentDistribution;
    m_LeafSize = other.m_LeafSize;
    m_LeafFormation = other.m_LeafFormation;
    m_Rotation = other.m_Rotation;
    m_Gravity = other.m_Gravity;
    m_BranchV1 = other.m_BranchV1;
    m_BranchV2 = other.m_BranchV2;
    m_BranchV3 = other.m_BranchV3;
    m_BranchV4 = other.m_BranchV4;
    m_Seed = other.m_Seed;
    CopyName(m_LeafName, other.m_LeafName, kLeafNameSize);
    CopyName(m_ShapeName, other.m_ShapeName, kShapeNameSize);
    m_ShapeIndex = other.m_ShapeIndex;
    m_ShapeVersion = other.m_ShapeVersion;
    // Goes through the setter so that the new list gains a reference and the old one loses its
    // own.
    SetLeafShapeList(other.m_LeafShapes);
    return *this;
}

int32_t C3dTreeParms::IsEqual(const C3dTreeParms& o) const
{
    // Doubles are compared exactly, so a value that differs only by rounding makes the sets
    // unequal, and a NaN makes a set unequal even to itself. Name bytes after the terminator do
    // not count.
    const bool same = m_MaxLevels == o.m_MaxLevels && m_MaxBranchesPerSegment == o.m_MaxBranchesPerSegment
        && m_MinBranchesPerSegment == o.m_MinBranchesPerSegment && m_MinSegments == o.m_MinSegments
        && m_MaxSegments == o.m_MaxSegments && m_LeavesPerTwig == o.m_LeavesPerTwig
        && m_MinBranchAngle == o.m_MinBranchAngle && m_MaxBranchAngle == o.m_MaxBranchAngle
        && m_BranchStartWidth == o.m_BranchStartWidth && m_BranchEndWidth == o.m_BranchEndWidth
        && m_MinBranchingWidth == o.m_MinBranchingWidth && m_MaxBranchingWidth == o.m_MaxBranchingWidth
        && m_Randomness == o.m_Randomness && m_SegmentDistribution == o.m_SegmentDistribution
        && m_LeafSize == o.m_LeafSize && m_LeafFormation == o.m_LeafFormation && m_Rotation == o.m_Rotation
        && m_Gravity == o.m_Gravity && m_BranchV1 == o.m_BranchV1 && m_BranchV2 == o.m_BranchV2
        && m_BranchV3 == o.m_BranchV3 && m_BranchV4 == o.m_BranchV4 && m_Seed == o.m_Seed
        && std::strncmp(m_LeafName, o.m_LeafName, kLeafNameSize) == 0
        && std::strncmp(m_ShapeName, o.m_ShapeName, kShapeNameSize) == 0 && m_ShapeIndex == o.m_ShapeIndex
        && m_ShapeVersion == o.m_ShapeVersion;
    return same ? 1 : 0;
}

int32_t C3dTreeParms::SetLeafShapeList(CLeafShapeList* list)
{
    // The new list is referenced before the old one is released. If both are the same list with a
    // single reference, the other order would destroy it in between. Null just drops the old list.
    if (list)
        list->AddRef();
    CLeafShapeList* old = m_LeafShapes;
    m_LeafShapes = list;
    return old ? old->Release() : 0;
}

// Both values are stored as given; min and max are neither compared nor swapped.
void C3dTreeParms::SetBranchAngles(double min, double max)
{
    m_MinBranchAngle = min;
    m_MaxBranchAngle = max;
}

void C3dTreeParms::BranchAngles(double& min, double& max) const
{
    min = m_MinBranchAngle;
    max = m_MaxBranchAngle;
}

void C3dTreeParms::SetBranchesPerSegment(int32_t min, int32_t max)
{
    m_MinBranchesPerSegment = min;
    m_MaxBranchesPerSegment = max;
}

void C3dTreeParms::BranchesPerSegment(int32_t& min, int32_t& max) const
{
    min = m_MinBranchesPerSegment;
    max = m_MaxBranchesPerSegment;
}

bool C3dTreeParms::SetBranchCurve(
    const C3dVector& p1, const C3dVector& p2, const C3dVector& p3, const C3dVector& p4)
{
    const SBezierCurve curve {p1, p2, p3, p4};
    double t = 0;
    for (int i = 0; i <= 10; ++i, t += 0.1) {
        const C3dVector p = EvalCubicBezier(curve, t);
        // Written as a negated "inside" test so that a NaN coordinate is refused too. z is not
        // looked at.
        if (!(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1))
            return false;
    }
    // Reached only when all eleven samples passed, so a refused curve leaves the old profile
    // whole.
    m_BranchV1 = p1;
    m_BranchV2 = p2;
    m_BranchV3 = p3;
    m_BranchV4 = p4;
    return true;
}

bool C3dTreeParms::BranchCurve(C3dVector& p1, C3dVector& p2, C3dVector& p3, C3dVector& p4) const
{
    p1 = m_BranchV1;
    p2 = m_BranchV2;
    p3 = m_BranchV3;
    p4 = m_BranchV4;
    return true;
}

int32_t C3dTreeParms::RandomBranchesPerSegment() const
{
    const double r = RandomFraction();
    // Adding 0.5 before the cast rounds to the nearest count. For 2 to 5 a fraction of 0.9 gives
    // 5.2 and so 5; the two end values each come up half as often as those between.
    return int32_t(m_MinBranchesPerSegment + (m_MaxBranchesPerSegment - m_MinBranchesPerSegment) * r + 0.5);
}

int32_t C3dTreeParms::RandomSegments() const
{
    const double r = RandomFraction();
    // Runs from the maximum down, the reverse of the branch count: with 4 to 10 segments a
    // fraction of 0 gives 10 and 0.25 gives 9. Turning it round would change the tree grown from a
    // given seed.
    return int32_t(m_MaxSegments + (m_MinSegments - m_MaxSegments) * r + 0.5);
}

double C3dTreeParms::RandomBranchingWidth() const
{
    const double r = RandomFraction();
    // Also works with a maximum below the minimum, as in the defaults: 0.05 and 0 with a fraction
    // of 0.5 give 0.025.
    return m_MinBranchingWidth + (m_MaxBranchingWidth - m_MinBranchingWidth) * r;
}

double ChordCrossing(double height, double angle, const C3dVector& a, const C3dVector& b)
{
    // Moves (0, height) to the origin and turns the plane so that the line becomes the y axis. A
    // crossing then lies at x = 0 and its y is the distance, negative behind the start.
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double ax = a.x * c - (a.y - height) * s;
    const double ay = a.x * s + (a.y - height) * c;
    const double bx = b.x * c - (b.y - height) * s;
    const double by = b.x * s + (b.y - height) * c;
    // An end point lying on the line is the crossing itself. Taking these cases first leaves only
    // strict signs for the side test.
    if (ax == 0)
        return ay;
    if (bx == 0)
        return by;
    if ((ax < 0) == (bx < 0))
        return 0;
    // The signs differ here, so the divisor is not 0. At height 0.5 and 90 degrees, the chord
    // (0.4, 0.3) to (0.6, 0.7) becomes (0.2, 0.4) to (-0.2, 0.6), and the distance is 0.4 + 0.5 *
    // 0.2 = 0.5.
    return ay + ax / (ax - bx) * (by - ay);
}

double C3dTreeParms::BranchReach(double height, double angle) const
{
    // Relies on the first and last profile points being the lowest and highest; by default the
    // heights run from 0.333333 to 1.
    if (height < m_BranchV1.y || height > m_BranchV4.y)
        return 0;
    const SBezierCurve profile = Profile();
    C3dVector a = EvalCubicBezier(profile, 0);
    for (int i = 1; i <= 5; ++i) {
        const C3dVector b = EvalCubicBezier(profile, i * 0.2);
        // Zero (no crossing) and negative distances (behind the branch) are passed over. The first
        // hit in curve order wins, not the nearest. With the default profile, height 0.5 and 90
        // degrees, the third chord runs from y = 0.424 to 0.549 at x = 0.54, so the reach is 0.54.
        if (const double reach = ChordCrossing(height, angle, a, b); reach > 0)
            return reach;
        a = b;
    }
    return 0;
}

int32_t C3dTreeParms::ReadRecord(CMemBlock& block, uint32_t& offset, bool swap)
{
    // Summed in 64 bits, so a large offset cannot wrap round and pass. On failure neither the
    // fields nor the offset have changed.
    if (uint64_t(offset) + kRecordSize > block.Size())
        return kErrBufferSize;
    const char* at = block.Get() + offset;
    auto i32 = [&](uint32_t where) { return int32_t(Get32(at + where, swap)); };
    auto f64 = [&](uint32_t where) { return GetD(at + where, swap); };
    m_MaxLevels = i32(0);
    m_MaxBranchesPerSegment = i32(4);
    m_MinBranchesPerSegment = i32(8);
    m_MinSegments = i32(12);
    m_MaxSegments = i32(16);
    m_LeavesPerTwig = i32(kAtLeavesPerTwig);
    // The order is the stored order and must match the list in WriteRecord.
    double* reals[] = {&m_MinBranchAngle, &m_MaxBranchAngle, &m_BranchStartWidth, &m_BranchEndWidth,
        &m_MinBranchingWidth, &m_MaxBranchingWidth, &m_Randomness, &m_SegmentDistribution, &m_LeafSize};
    for (uint32_t i = 0; i < 9; ++i)
        *reals[i] = f64(kAtMinBranchAngle + 8 * i);
    m_LeafFormation = i32(kAtLeafFormation);
    m_Rotation = f64(kAtRotation);
    m_Gravity = f64(kAtGravity);
    m_Seed = i32(kAtSeed);
    C3dVector* profile[] = {&m_BranchV1, &m_BranchV2, &m_BranchV3, &m_BranchV4};
    // Each point takes 24 bytes: the third has x at 168, y at 176 and z at 184.
    for (uint32_t i = 0; i < 4; ++i)
        *profile[i] = {f64(kAtProfile + 24 * i), f64(kAtProfile + 24 * i + 8), f64(kAtProfile + 24 * i + 16)};
    CopyName(m_LeafName, at + kAtLeafName, kLeafNameSize);
    CopyName(m_ShapeName, at + kAtShapeName, kShapeNameSize);
    m_ShapeIndex = i32(kAtShapeIndex);
    m_ShapeVersion = i32(kAtShapeVersion);
    // Moved only once the block has been read, so records can be read one after another with the
    // same variable.
    offset += kRecordSize;
    return kErrNone;
}

int32_t C3dTreeParms::WriteRecord(CMemBlock& block, uint32_t& offset) const
{
    // Checked before the first byte is written, so a block that is too short stays untouched. The
    // block is not enlarged here.
    if (uint64_t(offset) + kRecordSize > block.Size())
        return kErrBufferSize;
    char* at = block.Get() + offset;
    Put32(at, uint32_t(m_MaxLevels));
    Put32(at + 4, uint32_t(m_MaxBranchesPerSegment));
    Put32(at + 8, uint32_t(m_MinBranchesPerSegment));
    Put32(at + 12, uint32_t(m_MinSegments));
    Put32(at + 16, uint32_t(m_MaxSegments));
    Put32(at + kAtLeavesPerTwig, uint32_t(m_LeavesPerTwig));
    // Same order as the pointers in ReadRecord; change both together.
    const double reals[] = {m_MinBranchAngle, m_MaxBranchAngle, m_BranchStartWidth, m_BranchEndWidth,
        m_MinBranchingWidth, m_MaxBranchingWidth, m_Randomness, m_SegmentDistribution, m_LeafSize};
    for (uint32_t i = 0; i < 9; ++i)
        PutD(at + kAtMinBranchAngle + 8 * i, reals[i]);
    Put32(at + kAtLeafFormation, uint32_t(m_LeafFormation));
    PutD(at + kAtRotation, m_Rotation);
    PutD(at + kAtGravity, m_Gravity);
    Put32(at + kAtSeed, uint32_t(m_Seed));
    const C3dVector* profile[] = {&m_BranchV1, &m_BranchV2, &m_BranchV3, &m_BranchV4};
    for (uint32_t i = 0; i < 4; ++i) {
        PutD(at + kAtProfile + 24 * i, profile[i]->x);
        PutD(at + kAtProfile + 24 * i + 8, profile[i]->y);
        PutD(at + kAtProfile + 24 * i + 16, profile[i]->z);
    }
    // Each name with its terminator; the bytes after it keep what the block held.
    const size_t leaf = strnlen(m_LeafName, kLeafNameSize - 1);
    // At most 255 bytes are copied, so the terminator lands at 471 at the latest, still inside the
    // field.
    std::memcpy(at + kAtLeafName, m_LeafName, leaf);
    at[kAtLeafName + leaf] = 0;
    const size_t shape = strnlen(m_ShapeName, kShapeNameSize - 1);
    std::memcpy(at + kAtShapeName, m_ShapeName, shape);
    at[kAtShapeName + shape] = 0;
    Put32(at + kAtShapeIndex, uint32_t(m_ShapeIndex));
    Put32(at + kAtShapeVersion, uint32_t(m_ShapeVersion));
    offset += kRecordSize;
    return kErrNone;
}

bool C3dTreeParms::ReadTreeShapeFile(const char* path)
{
    // A stream must not be opened with a null pointer, so a null path is replaced first.
    std::ifstream in(path ? path : "");
    if (!in.is_open())
        return false;
    // Binds each key to the field it fills. Case does not matter in the match, and a field whose
    // key is absent from the file keeps its value. Nesting depth and leaves per twig have no key.
    const std::unique_ptr<ConfigVar> vars[] = {
        std::make_unique<ConfigInt>("MaxSegments", &m_MaxSegments),
        std::make_unique<ConfigInt>("MinSegments", &m_MinSegments),
        std::make_unique<ConfigInt>("MaxBranchesPerSegment", &m_MaxBranchesPerSegment),
        std::make_unique<ConfigInt>("MinBranchesPerSegment", &m_MinBranchesPerSegment),
        std::make_unique<ConfigInt>("LeafFormation", &m_LeafFormation),
        std::make_unique<ConfigReal>("MinBranchAngle", &m_MinBranchAngle),
        std::make_unique<ConfigReal>("maxbranchangle", &m_MaxBranchAngle),
        std::make_unique<ConfigReal>("branchstartwidth", &m_BranchStartWidth),
        std::make_unique<ConfigReal>("branchendwidth", &m_BranchEndWidth),
        std::make_unique<ConfigReal>("minbranchingwidth", &m_MinBranchingWidth),
        std::make_unique<ConfigReal>("maxbranchingwidth", &m_MaxBranchingWidth),
        std::make_unique<ConfigReal>("randomness", &m_Randomness),
        std::make_unique<ConfigReal>("segmentDistribution", &m_SegmentDistribution),
        std::make_unique<ConfigReal>("rotation", &m_Rotation),
        std::make_unique<ConfigReal>("leafSize", &m_LeafSize),
        std::make_unique<ConfigReal>("gravity", &m_Gravity),
        std::make_unique<ConfigInt>("seed", &m_Seed),
        std::make_unique<ConfigC3dVector>("branchV1", &m_BranchV1),
        std::make_unique<ConfigC3dVector>("branchV2", &m_BranchV2),
        std::make_unique<ConfigC3dVector>("branchV3", &m_BranchV3),
        std::make_unique<ConfigC3dVector>("branchV4", &m_BranchV4),
        std::make_unique<ConfigString>("Leaf", m_LeafName),
    };
    constexpr size_t kKeySize = 255;
    while (in.good()) {
        in >> std::ws;
        // One slash at the start of a line is enough to make it a comment.
        if (in.peek() == '/') {
            in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
            if (in.eof())
                break;
            continue;
        }
        std::string key;
        // The key ends at white space: "seed = 5" gives the key seed, while "seed=5" is one word
        // that matches no entry.
        if (!(in >> key))
            break;
        if (key.size() > kKeySize)
            key.resize(kKeySize);
        for (int c = in.peek(); c == ' ' || c == '\t' || c == '='; c = in.peek())
            in.get();
        if (in.peek() == std::char_traits<char>::eof())
            break;
        // An unknown key matches nothing, and its line is skipped below.
        for (const std::unique_ptr<ConfigVar>& var : vars)
            if (strcasecmp(key.c_str(), var->Name()) == 0) {
                var->Read(in);
                break;
            }
        // A value that leaves the stream failed or at its end stops the reading here. Fields
        // filled so far stay, and the answer is still true.
        if (!in.good())
            break;
        // Drops whatever follows the value, so a line may end in a remark.
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return true;
}
