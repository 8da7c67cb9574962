/*
 * Compares operations on a vector of doubles and on a float colour triple with results worked out
 * by hand, mostly for exact equality. The arithmetic test runs one vector through a chain of
 * changes, so each later expectation depends on the steps before it and they cannot be reordered.
 */
#include "application/math/3dVector.h"
#include "application/math/3dColor.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const C3dVector& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

TEST(C3dVector, ArithmeticIsComponentWise)
{
    C3dVector a(1, 2, 3);
    const C3dVector b(4, -5, 6);
    EXPECT_EQ(C3dVector::Add(a, b), C3dVector(5, -3, 9));
    EXPECT_EQ(VectorDifference(a, b), C3dVector(-3, 7, -3));
    EXPECT_EQ(DotProduct(a, b), 4 - 10 + 18);
    EXPECT_EQ(a.MulScalar(2), C3dVector(2, 4, 6));
    // MulScalar has left a unchanged, so the squared length is still 1 + 4 + 9 = 14. From here on
    // += and Scale change a in place: 2.5, 3.5, 4.5 doubled gives 5, 7, 9.
    EXPECT_EQ(a.SquaredLength(), 14);
    EXPECT_EQ((a += 1.5), C3dVector(2.5, 3.5, 4.5));
    EXPECT_EQ(a.Scale(2), C3dVector(5, 7, 9));
    a.SetAll(-1);
    EXPECT_EQ(a, C3dVector(-1, -1, -1));
    a.Clear();
    EXPECT_EQ(a, C3dVector());
}

TEST(C3dVector, NormalizeScalesToUnitLength)
{
    C3dVector v(3, 0, 4);
    v.Normalize();
    EXPECT_NEAR(v.x, 0.6, 1e-15);
    EXPECT_EQ(v.y, 0);
    EXPECT_NEAR(v.z, 0.8, 1e-15);
}

TEST(C3dVector, SwapBytesReadsBigEndianAndIsItsOwnInverse)
{
    const unsigned char one[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
    C3dVector v;
    // The bytes are copied raw, so the doubles hold exactly this pattern before the swap.
    std::memcpy(&v.x, one, 8);
    std::memcpy(&v.y, one, 8);
    std::memcpy(&v.z, one, 8);
    v.SwapBytes();
    EXPECT_EQ(v, C3dVector(1, 1, 1));
    C3dVector w(1.25, -7e100, 3e-300);
    const C3dVector original = w;
    w.SwapBytes();
    EXPECT_NE(w.x, original.x);
    w.SwapBytes();
    EXPECT_EQ(w, original);
}

TEST(C3dColor, FloatTripleOperations)
{
    C3dColor a;
    a.SetFloat3(0.5f, 1, 2);
    const C3dColor b {2, 4, 0.25f};
    EXPECT_EQ(AddFloat3(a, b), (C3dColor {2.5f, 5, 2.25f}));
    EXPECT_EQ(SubFloat3(a, b), (C3dColor {-1.5f, -3, 1.75f}));
    EXPECT_EQ(MulFloat3Scalar(a, 4), (C3dColor {2, 4, 8}));
    EXPECT_EQ(a.MulFloat3Components(b), (C3dColor {1, 4, 0.5f}));
}
