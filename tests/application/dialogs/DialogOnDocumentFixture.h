// A modal number-field dialog (the export render or replicate dialog) on its built interface file
// over a document window with a new document, and a user's keys: Tab to a field, then one key per
// character, each dispatched.
#pragma once

#include "application/ui/TextEdit.h"
#include "tests/application/shell/WindowOnDocumentFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

template<typename D> class DialogOnDocumentTest : public WindowOnDocumentTest<D> {
protected:
    using Base = WindowOnDocumentTest<D>;
    using Base::dialog;
    using Base::Key;

    explicit DialogOnDocumentTest(const char* fileName)
        : Base(fileName)
    {
    }
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        ASSERT_EQ(D::Instance(), dialog.get());
        ASSERT_EQ(dialog->EnsureSetUp(), 0);
    }
    void TearDown() override
    {
        Base::CloseDialog();
        EXPECT_EQ(D::Instance(), nullptr);
        Base::TearDown();
    }
    // Tab from the current field to the field, then the characters (digits, '.' and '-').
    void Type(uint32_t field, const char* text)
    {
        const int32_t at = dialog->Fields().IndexOf(dialog->Fields().Current()->Name());
        ASSERT_GE(at, 0);
        for (uint32_t i = uint32_t(at); i != field; i = (i + 1) % D::kFieldCount)
            Key(SDLK_TAB);
        ASSERT_TRUE(dialog->Edit(field)->HasFocus());
        for (const char* c = text; *c; ++c) {
            const char one[2] = {*c, 0};
            const SDL_Keycode key = *c == '.' ? SDLK_PERIOD
                : *c == '-'                   ? SDLK_MINUS
                                              : SDL_Keycode(SDLK_0 + (*c - '0'));
            Key(key, one);
        }
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < D::kFieldCount; ++i)
            texts.emplace_back(dialog->Edit(i) ? dialog->Edit(i)->Text() : "-");
        return texts;
    }
};
