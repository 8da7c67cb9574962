// A dialog or editor window on its built interface file over a document window with a new
// document, and a user's keys: each pushed to the window as SDL delivers it and dispatched.
#pragma once

#include "application/ui/UIMessage.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/windowing/application/Platform.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/NewDocumentFixture.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>

template<typename D> class WindowOnDocumentTest : public NewDocumentTest {
protected:
    explicit WindowOnDocumentTest(const char* fileName)
        : m_fileName(fileName)
    {
    }
    void SetUp() override
    {
        NewDocumentTest::SetUp();
        sdltest::ResetLayer();
        ASSERT_EQ(CResourceEnv::CreateData(file, m_fileName, CFile::kPermRead), 0);
        dialog = std::make_unique<D>(&cf, file);
    }
    void TearDown() override
    {
        CloseDialog();
        delete file;
        file = nullptr;
        px::HeadlessResetInput();
        sdltest::ResetLayer();
        NewDocumentTest::TearDown();
    }
    // Cancels the window when it shows, then destroys it.
    void CloseDialog()
    {
        if (dialog && dialog->Visible())
            static_cast<void>(dialog->HandleUIMessage(Own("cancel")));
        dialog.reset();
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

    CResourceEnv* file = nullptr;
    std::unique_ptr<D> dialog;

private:
    const char* m_fileName;
};
