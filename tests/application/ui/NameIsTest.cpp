#include "application/ui/NameIs.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct SNameCase {
    const char* name;
    const char* wanted;
    bool same;
};

void PrintTo(const SNameCase& c, std::ostream* os)
{
    *os << (c.name != nullptr ? c.name : "(null)") << " / " << (c.wanted != nullptr ? c.wanted : "(null)");
}

class NameIsTable : public testing::TestWithParam<SNameCase> { };

TEST_P(NameIsTable, ComparesWholeNamesByteForByteAndNullMatchesNothing)
{
    const SNameCase& c = GetParam();
    EXPECT_EQ(NameIs(c.name, c.wanted), c.same);
}

INSTANTIATE_TEST_SUITE_P(NameIs, NameIsTable,
    testing::Values(SNameCase {"ok", "ok", true}, SNameCase {"", "", true},
        SNameCase {"sun / moon", "sun / moon", true},
        // Case, a prefix, a trailing space and a longer name all differ.
        SNameCase {"OK", "ok", false}, SNameCase {"ok", "okay", false}, SNameCase {"okay", "ok", false},
        SNameCase {"ok ", "ok", false}, SNameCase {"", "ok", false},
        // Null on either side, or both, is never a match; an empty name is still a name.
        SNameCase {nullptr, "ok", false}, SNameCase {"ok", nullptr, false}, SNameCase {nullptr, "", false},
        SNameCase {"", nullptr, false}, SNameCase {nullptr, nullptr, false}));

} // namespace
