/*
 * Checks how errno values become result codes, how the forms for failure paths avoid returning 0,
 * and which codes are reported. The mapping runs as a table through one parameterised test.
 */
#include "framework/foundation/ResultCodes.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct SErrnoCase {
    int32_t errnoValue;
    int32_t code;
};

void PrintTo(const SErrnoCase& c, std::ostream* os)
{
    *os << "errno " << c.errnoValue << " -> " << c.code;
}

class ErrnoMapping : public testing::TestWithParam<SErrnoCase> { };

} // namespace

TEST_P(ErrnoMapping, GivesTheMatchingResultCode)
{
    EXPECT_EQ(PelixWinError_(GetParam().errnoValue), GetParam().code);
}

// Several errno values share a code. EAGAIN and the negative value at the end show the fallback,
// kErrGeneric.
INSTANTIATE_TEST_SUITE_P(ResultCodes, ErrnoMapping,
    testing::Values(SErrnoCase {0, kErrNone}, SErrnoCase {ENOSPC, kErrDiskFull},
        SErrnoCase {EDQUOT, kErrDiskFull}, SErrnoCase {EIO, kErrDamagedMedia},
        SErrnoCase {ENODATA, kErrEndOfFile}, SErrnoCase {ENOENT, kErrFileNotFound},
        SErrnoCase {EACCES, kErrPermission}, SErrnoCase {EPERM, kErrPermission},
        SErrnoCase {EROFS, kErrPermission}, SErrnoCase {ENOTDIR, kErrInvalidPath},
        SErrnoCase {ENAMETOOLONG, kErrInvalidPath}, SErrnoCase {ELOOP, kErrInvalidPath},
        SErrnoCase {EMFILE, kErrTooMany}, SErrnoCase {ENOMEM, kErrMemory},
        SErrnoCase {EBADF, kErrCorruptedMemory}, SErrnoCase {EINVAL, kErrParam}, SErrnoCase {EBUSY, kErrBusy},
        SErrnoCase {EEXIST, kErrDuplicated}, SErrnoCase {EAGAIN, kErrGeneric}, SErrnoCase {-5, kErrGeneric}));

TEST(ResultCodes, FailureFormsNeverReturnZero)
{
    // 0 means no error, so a failure path must not return it; it becomes 1, and other codes pass
    // unchanged.
    EXPECT_EQ(PelixError_(0), 1);
    EXPECT_EQ(PelixError_(-43), -43);
    EXPECT_EQ(PE_(0), 1);
    EXPECT_EQ(PelixWinE_(0), 1);
    EXPECT_EQ(PWE_(ENOENT), -43);
    // The forms without an argument read errno, so it is set right before the call.
    errno = EACCES;
    EXPECT_EQ(PelixWinError_(), -54);
    errno = 0;
    EXPECT_EQ(PelixWinError_(), 0);
    EXPECT_EQ(PWE_(), 1);
}

TEST(ResultCodes, SilentCodesAreNotReported)
{
    // The silent codes are 0 and 24 to 27; the second list tests 23 and 28 on either side.
    for (int32_t code : {0, 24, 25, 26, 27})
        EXPECT_FALSE(PelixReportError_(code)) << code;
    for (int32_t code : {1, 23, 28, -43, 121})
        EXPECT_TRUE(PelixReportError_(code)) << code;
}
