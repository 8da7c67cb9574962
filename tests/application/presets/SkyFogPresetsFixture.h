// The sky preset palette on the built "skyfogpresets.dat" with its add dialog ("addpreset.dat"),
// the installed and per-user roots of its collection in a scratch folder, and the messages the
// palette broadcasts.
#pragma once

#include "application/files/PresetDescription.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/presets/AddPreset.h"
#include "application/presets/SkyFogPresets.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/storage/ResourceBlock.h"
#include "application/ui/UIMessage.h"
#include "framework/foundation/ApplCore.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "tests/application/presets/PresetPaletteChecks.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/SdlEvents.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Owns the two resource files, the add dialog and the palette built on them. The dialog has to
// exist before the palette is given a pointer to it, and the roots are set before the palette's
// setup. Teardown runs the other way round: palette, dialog, then the files below them.
class SkyFogPresetsTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        sdltest::ResetLayer();
        ASSERT_FALSE(m_scratch.Path().empty());
        // The listener is registered with the fixture's address as its target value, which Listen
        // casts back. It must be removed before the fixture goes away, and RemoveAllMembers in
        // TearDown does that.
        ASSERT_TRUE(cf.AddTarget(intptr_t(this), &Listen));
        ASSERT_EQ(CResourceEnv::CreateData(m_paletteFile, "skyfogpresets.dat", CFile::kPermRead), 0);
        ASSERT_EQ(CResourceEnv::CreateData(m_addFile, "addpreset.dat", CFile::kPermRead), 0);
        add = std::make_unique<CAddPreset>(&cf, m_addFile);
        ASSERT_EQ(add->EnsureSetUp(), 0);
        palette = std::make_unique<CSkyFogPresets>(&cf, m_paletteFile);
        palette->SetRoots(Installed(), User());
        palette->SetDialogs(add.get(), nullptr);
        ASSERT_EQ(palette->EnsureSetUp(), 0);
        ASSERT_NE(palette->PreviewSun(), nullptr);
    }
    void TearDown() override
    {
        palette.reset();
        add.reset();
        delete m_addFile;
        m_addFile = nullptr;
        delete m_paletteFile;
        m_paletteFile = nullptr;
        cf.RemoveAllMembers();
        sdltest::ResetLayer();
        InterfaceFilesTest::TearDown();
    }

    // Records user interface messages as "group/name", so group "edit skyfog" with name "record
    // undo" is heard as "edit skyfog/record undo". Other notifications fail the cast and are
    // skipped; the 0 is returned for both.
    static int32_t Listen(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto* message = dynamic_cast<const CUIMessage*>(parms);
        if (message)
            reinterpret_cast<SkyFogPresetsTest*>(self)->heard.push_back(
                std::string(message->m_group) + "/" + message->m_name);
        return 0;
    }

    std::string Installed() const { return m_scratch / "data"; }
    std::string User() const { return m_scratch / "user"; }
    // The same relative path is looked up below the installed root, which is how a missing user
    // collection finds the one it starts from.
    std::string UserCollection() const { return User() + "/Presets/Skies/Sky Presets.qsk"; }

    // count presets added through the add dialog, named name0, name1 ...; the work sky's fog
    // thickness is the preset's index so that reading one back tells which it is.
    void AddPresets(uint32_t count, const std::string& name = "Sky")
    {
        for (uint32_t i = 0; i < count; ++i) {
            // AddPreset takes the name from the dialog and the sky from the palette's work sky, so
            // both are filled in before the call. The collection must already be open.
            ASSERT_TRUE(add->SetName((name + std::to_string(i)).c_str()));
            palette->WorkSky()->m_Settings.FogThick = double(i);
            ASSERT_EQ(palette->AddPreset(), 0);
        }
    }
    std::vector<int32_t> Numbers() const { return presettest::Identities(*palette); }
    std::vector<int32_t> Marks() const { return presettest::Marks(*palette); }
    // The description names of the open collection's presets in grid order ("-" for none).
    std::vector<std::string> Names(CResourceEnv* env = nullptr) const
    {
        // Only the descriptions are read from the given environment. The numbers still come from
        // the palette's table, so another environment is useful only if it holds the same numbers.
        env = env ? env : palette->Collection();
        std::vector<std::string> out;
        for (const int32_t number : Numbers()) {
            // A new description for each preset, so that a failed read cannot show the name of the
            // one before.
            CPresetDescription description {CSuCreation(env, 0)};
            out.push_back(
                ReadResourceBlock(env, &description, CResRef(CSkyFogPresets::kDescriptionType, number)) == 0
                    ? description.Name()
                    : "-");
        }
        return out;
    }

    ScratchFolder m_scratch;
    // Raw pointers filled by CreateData and deleted in TearDown, once the dialog and palette using
    // them are gone.
    CResourceEnv* m_paletteFile = nullptr;
    CResourceEnv* m_addFile = nullptr;
    std::unique_ptr<CAddPreset> add;
    std::unique_ptr<CSkyFogPresets> palette;
    // Messages in order of arrival. Tests clear it just before the step whose messages they check.
    std::vector<std::string> heard;
};
