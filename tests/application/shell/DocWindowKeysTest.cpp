// The document window's drag constraint from its key commands and the modifiers held.
#include "application/editing/DragTranslation.h"
#include "application/shell/DocWindow.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/framework/spool/ResListSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace {

constexpr uint32_t kKeyX = 'X';
constexpr uint32_t kKeyY = 'Y';
constexpr uint32_t kKeyC = 'C';
constexpr uint32_t kKeyZ = 'Z';

class DocWindowKeysTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        px::HeadlessResetInput();
        window = std::make_unique<CDocWindow>(&cf, interface);
        ASSERT_TRUE(window->IsValid());
    }
    void TearDown() override
    {
        px::HeadlessResetInput();
        window.reset();
        InterfaceFilesTest::TearDown();
    }

    std::unique_ptr<CDocWindow> window;
};

// Commands 0-3 are the X, Y, second Y and Z keys with any modifiers; command 4 (the handle bypass)
// is no constraint.
TEST_F(DocWindowKeysTest, TheConstraintKeysComeFirstThenTheModifiers)
{
    CResFile file;
    ASSERT_EQ(file.Add("ixtx", 128,
                  IxTextList({"x,88,0,0,2,2,2,2", "y,89,0,0,2,2,2,2", "y2,67,0,0,2,2,2,2", "z,90,0,0,2,2,2,2",
                      "bypass,66,0,0,2,2,2,2"}),
                  "key commands"),
        0);
    ASSERT_EQ(window->KeyCommands().Load(file.Env(), "key commands"), 0);
    struct Row {
        std::initializer_list<uint32_t> held;
        int32_t constraint;
    };
    const Row rows[] = {
        {{kKeyX}, 4},
        {{kKeyY}, 5},
        {{kKeyC}, 5},
        {{kKeyZ}, 6},
        {{kKeyZ, kKeyX}, 4},
        {{kKeyX, px::kKeyControl, px::kKeyAlt}, 4},
        {{'B'}, 0},
        {{}, 0},
        {{px::kKeyControl, px::kKeyAlt}, 1},
        {{px::kKeyAlt}, 2},
        {{px::kKeyControl}, 3},
        {{px::kKeyShift}, 0},
    };
    for (uint32_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        px::HeadlessResetInput();
        for (uint32_t key : row.held)
            px::HeadlessSetKeyDown(key, true);
        CDragTranslation drag;
        drag.m_nConstraint = -1;
        window->DragConstraint(drag);
        EXPECT_EQ(drag.m_nConstraint, row.constraint) << "row " << i;
    }
}

} // namespace
