// An editor dialog on its built interface file over a document window with a new document, and a
// user's keys: each pushed to the dialog's window as SDL delivers it and dispatched, with the
// modifiers held through the layer's key state.
#pragma once

#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEdit.h"
#include "application/ui/TextField.h"
#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/PlatformData.h"
#include "platform/HeadlessInput.h"
#include "tests/application/shell/WindowOnDocumentFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

template<typename D> class EditorOnDocumentTest : public WindowOnDocumentTest<D> {
protected:
    using Base = WindowOnDocumentTest<D>;
    using Base::dialog;

    explicit EditorOnDocumentTest(const char* fileName)
        : Base(fileName)
    {
    }
    // One key, with the modifiers of the mask held: 1 Shift, 2 Control (Command), 4 Alt (Option).
    void Key(SDL_Keycode key, const char* text = nullptr, uint32_t held = 0)
    {
        px::HeadlessSetKeyDown(px::kKeyShift, (held & 1) != 0);
        px::HeadlessSetKeyDown(px::kKeyControl, (held & 2) != 0);
        px::HeadlessSetKeyDown(px::kKeyAlt, (held & 4) != 0);
        Base::Key(key, text);
        px::HeadlessSetKeyDown(px::kKeyShift, false);
        px::HeadlessSetKeyDown(px::kKeyControl, false);
        px::HeadlessSetKeyDown(px::kKeyAlt, false);
    }
    // Characters typed one key each: digits, '.', '-', blanks and small letters.
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            const char one[2] = {*c, 0};
            const SDL_Keycode key = *c == '.' ? SDLK_PERIOD : *c == '-' ? SDLK_MINUS : SDL_Keycode(*c);
            Key(key, one);
        }
    }
    // A press on the dialog's field of that index, then its whole text selected as a double click
    // would.
    void Click(uint32_t field)
    {
        CElement* element = dialog->Fields().Field(field);
        ASSERT_NE(element, nullptr);
        CElement* hit = nullptr;
        CPlatformData data;
        ASSERT_EQ(element->TButton()(element, hit, C2iVector(3, 3), data), kErrNone);
        dialog->Edit(field)->SetSelection(0, 32000);
    }
    void TypeInto(uint32_t field, const char* text)
    {
        ASSERT_NO_FATAL_FAILURE(Click(field));
        Type(text);
    }
    // A press on a control of the dialog, through its procedure.
    void Press(const char* name)
    {
        CElement* element = FindChildElement(dialog->HoElement(), name);
        ASSERT_NE(element, nullptr) << name;
        ASSERT_NE(element->TButton(), nullptr) << name;
        CElement* hit = nullptr;
        CPlatformData data;
        static_cast<void>(element->TButton()(element, hit, C2iVector(2, 2), data));
    }
    // The field's whole text is selected.
    static bool AllSelected(CTextEdit* edit)
    {
        const CTextField* field = edit ? edit->Field() : nullptr;
        return field && field->SelStart() == 0 && field->SelEnd() == int32_t(field->Text().size());
    }
    static std::string TextOf(CTextEdit* edit) { return edit ? edit->Text() : "-"; }
};
