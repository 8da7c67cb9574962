// A modal number-field dialog (the export render or replicate dialog) on its built interface file
// over a document window with a new document, and a user's keys: Tab to a field, then one key per
// character, each dispatched.
#pragma once

#include "application/ui/TextEdit.h"
#include "application/ui/UIMessage.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

template<typename D> class DialogOnDocumentTest : public NewDocumentTest {
protected:
    explicit DialogOnDocumentTest(const char* fileName)
        : m_fileName(fileName)
    {
    }
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        sdltest::ResetLayer();
        ASSERT_EQ(CResourceEnv::CreateData(file, m_fileName, CFile::kPermRead), 0);
        dialog = std::make_unique<D>(&cf, file);
        ASSERT_EQ(D::Instance(), dialog.get());
        ASSERT_EQ(dialog->EnsureSetUp(), 0);
    }
    void TearDown() override
    {
        if (dialog && dialog->Visible())
            static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
        dialog.reset();
        EXPECT_EQ(D::Instance(), nullptr);
        delete file;
        file = nullptr;
        px::HeadlessResetInput();
        sdltest::ResetLayer();
        NewDocumentTest::TearDown();
    }
    static CUIMessage Own(const char* name)
    {
        return CUIMessage(CUIMessage::kCommand, name, "", D::kTree, CUIMessage::kBroadcast);
    }
    void Key(SDL_Keycode key, const char* text = nullptr)
    {
        sdltest::PushKeyText(dialog->DestWindow(), key, text);
        sdltest::PushKey(dialog->DestWindow(), key, false);
        CPlatform::Appl()->Dispatch();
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

    CResourceEnv* file = nullptr;
    std::unique_ptr<D> dialog;

private:
    const char* m_fileName;
};
