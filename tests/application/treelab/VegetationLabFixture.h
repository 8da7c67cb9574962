// The vegetation lab on the program's "TreeLab.dat", made beside the palette manager's document
// window as a test makes it (nothing in the program does): set up, loaded from fresh shared
// parameters with the first tab remembered, shown modally.
#pragma once

#include "application/shell/PaletteManager.h"
#include "application/terrain/tree/3dTreeParms.h"
#include "application/treelab/VegetationLab.h"
#include "application/ui/ElementHelpers.h"
#include "application/ui/TextEditPopup.h"
#include "application/ui/UIMessage.h"
#include "framework/elements/HoElement.h"
#include "framework/elements/ImElement.h"
#include "tests/application/shell/PaletteManagerFixture.h"
#include "tests/support/SdlEvents.h"

#include <gtest/gtest.h>
#include <memory>

class VegetationLabTest : public PaletteManagerTest {
protected:
    void SetUp() override
    {
        PaletteManagerTest::SetUp();
        sdltest::ResetLayer();
        env = manager->InterfaceEnv(CPaletteManager::kTreeLabFile);
        ASSERT_NE(env, nullptr);
        VegetationParameters() = C3dTreeParms();
        VegetationRememberedTab() = 0;
        lab = std::make_unique<CVegetationLab>(&manager->CmdFunction(), env);
        ASSERT_TRUE(lab->IsValid());
        ASSERT_EQ(lab->EnsureSetUp(), 0);
    }
    void TearDown() override
    {
        lab.reset();
        VegetationParameters() = C3dTreeParms();
        VegetationRememberedTab() = 0;
        sdltest::ResetLayer();
        PaletteManagerTest::TearDown();
    }
    // What the lab's opener does: load, show, enter the modal level.
    void Open()
    {
        lab->LoadParameters();
        static_cast<void>(lab->Show(true));
        lab->EnterModality(0);
    }
    CElement* Find(const char* name) const { return FindChildElement(lab->HoElement(), name); }
    CImElement* Image(const char* name) const { return CImElement::Cast(Find(name)); }
    // The value popup's answer for the slider element of that name, as the lab receives it.
    int32_t Type(const char* slider, double value)
    {
        SetTextEditPopupLastValue(value);
        return lab->HandleUIMessage(
            CUIMessage(CUIMessage::kCommand, "text edit field", slider, CSliderCtrl::kPopupGroup, 0));
    }
    int32_t Send(const char* name, const char* group = "Vegetation Lab", int32_t kind = CUIMessage::kCommand)
    {
        return lab->HandleUIMessage(CUIMessage(kind, name, nullptr, group, 0));
    }

    CResourceEnv* env = nullptr;
    std::unique_ptr<CVegetationLab> lab;
};
