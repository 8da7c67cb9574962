// The vector ray-box kernel against the plain slab test it replaces: the same bits of every entry and
// exit on every instruction set this machine runs, for box counts that fill no vector, one or several,
// with lines along the axes (an infinite reciprocal, a NaN where a box side passes through the origin),
// from inside and outside the boxes, and with limits that cut the interval.
#include "framework/foundation/SlabKernels.h"
#include "framework/foundation/Rand15.h"
#include "framework/foundation/SimdTargets.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The plain test, as the accelerators' box test takes it.
void PlainIntervals(const CSlabKernels::SBoxes& boxes, const double* origin, const double* reciprocal,
    double near, double far, double* entry, double* exit)
{
    for (size_t i = 0; i < boxes.count; ++i) {
        double in = near;
        double out = far;
        for (int axis = 0; axis < 3; ++axis) {
            const double t1 = reciprocal[axis] * (boxes.lows[axis][i] - origin[axis]);
            const double t2 = reciprocal[axis] * (boxes.highs[axis][i] - origin[axis]);
            in = std::max(in, std::min(t1, t2));
            out = std::min(out, std::max(t1, t2));
        }
        entry[i] = in;
        exit[i] = out;
    }
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SlabKernels, EveryTargetGivesThePlainTestsBits)
{
    CRand15 random(2024);
    const auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * random.Next() / 32767.0; };
    const std::vector<int64_t> targets = CSimdTargets::Available();
    ASSERT_FALSE(targets.empty());
    for (const size_t count : {size_t(1), size_t(3), size_t(4), size_t(8), size_t(13), size_t(16)}) {
        const size_t stride
            = (count + CSlabKernels::kPadding - 1) / CSlabKernels::kPadding * CSlabKernels::kPadding;
        std::vector<double> columns(6 * stride, 0.0);
        CSlabKernels::SBoxes boxes {};
        for (int axis = 0; axis < 3; ++axis) {
            boxes.lows[axis] = columns.data() + size_t(axis) * stride;
            boxes.highs[axis] = columns.data() + size_t(3 + axis) * stride;
        }
        boxes.count = count;
        for (int round = 0; round < 200; ++round) {
            for (int axis = 0; axis < 3; ++axis)
                for (size_t i = 0; i < count; ++i) {
                    // Integer sides now and then, so that a line along an axis may start on one.
                    const double a = round % 4 == 0 ? double(int(uniform(-4, 4))) : uniform(-5, 5);
                    const double b = a + (round % 4 == 0 ? double(int(uniform(0, 3))) : uniform(0, 3));
                    columns[size_t(axis) * stride + i] = a;
                    columns[size_t(3 + axis) * stride + i] = b;
                }
            double origin[3];
            double reciprocal[3];
            for (int axis = 0; axis < 3; ++axis) {
                origin[axis] = round % 4 == 0 ? double(int(uniform(-4, 4))) : uniform(-8, 8);
                const double d = uniform(-1, 1);
                // A line along the other axes every few rounds: its reciprocal is infinite.
                reciprocal[axis] = (round + axis) % 5 == 0 ? (d < 0 ? -kInf : kInf) : 1 / d;
            }
            const double near = round % 3 == 0 ? 0.0 : uniform(-2, 2);
            const double far = round % 2 == 0 ? kInf : uniform(0, 10);
            std::vector<double> expectedEntry(stride);
            std::vector<double> expectedExit(stride);
            PlainIntervals(boxes, origin, reciprocal, near, far, expectedEntry.data(), expectedExit.data());
            for (const int64_t target : targets) {
                SCOPED_TRACE(testing::Message()
                    << CSimdTargets::Name(target) << ", " << count << " boxes, round " << round);
                CSimdTargets::Select(target);
                std::vector<double> entry(stride, -1.0);
                std::vector<double> exit(stride, -1.0);
                CSlabKernels::Intervals(boxes, origin, reciprocal, near, far, entry.data(), exit.data());
                for (size_t i = 0; i < count; ++i) {
                    ASSERT_TRUE(SameBits(entry[i], expectedEntry[i]))
                        << i << ": " << entry[i] << " " << expectedEntry[i];
                    ASSERT_TRUE(SameBits(exit[i], expectedExit[i]))
                        << i << ": " << exit[i] << " " << expectedExit[i];
                }
            }
            CSimdTargets::Select(0);
        }
    }
}

} // namespace
