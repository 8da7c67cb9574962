// The preset library on the built "objmatpresets.dat" with its add dialog ("addpreset.dat"), its
// installed and per-user preset folders in a scratch folder, and the errors told to the user.
#pragma once

#include "application/presets/AddPreset.h"
#include "application/presets/ObjMatPresets.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/Notification.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/application/presets/PresetPaletteChecks.h"
#include "tests/application/shell/InterfaceFilesFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/SdlEvents.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Builds a working preset palette on its interface files and a scratch folder, so that a test can
// make, open and fill preset collections on disk. SetUp creates the dialog and palette in
// dependency order and TearDown takes them down in reverse. A test usually calls
// OpenUserCollection, which goes through Folder and UseFolder, and then AddMaterials, which needs
// that open collection. Error notifications raised meanwhile collect in told.
class ObjMatPresetsTest : public InterfaceFilesTest {
protected:
    void SetUp() override
    {
        InterfaceFilesTest::SetUp();
        sdltest::ResetLayer();
        ASSERT_FALSE(m_scratch.Path().empty());
        ASSERT_EQ(CResourceEnv::CreateData(m_paletteFile, "objmatpresets.dat", CFile::kPermRead), 0);
        ASSERT_EQ(CResourceEnv::CreateData(m_addFile, "addpreset.dat", CFile::kPermRead), 0);
        add = std::make_unique<CAddPreset>(&cf, m_addFile);
        ASSERT_EQ(add->EnsureSetUp(), 0);
        palette = std::make_unique<CObjMatPresets>(&cf, m_paletteFile);
        ASSERT_EQ(palette->EnsureSetUp(), 0);
        // The palette gets a bare pointer to the dialog, while this fixture keeps ownership.
        palette->SetDialogs(add.get(), nullptr);
        palette->SetRoots(Installed(), User());
        // The fixture's address is both the subscription's key for RemoveFrom and the self that
        // Heard casts back.
        ASSERT_TRUE(CApplCore::appl_->Notification().SubscribeTo(intptr_t(this), Heard, INT32_MIN));
    }
    void TearDown() override
    {
        CApplCore::appl_->Notification().RemoveFrom(intptr_t(this));
        // The palette goes before the dialog it was given, and both go before the resource files
        // they were built on.
        palette.reset();
        add.reset();
        delete m_addFile;
        m_addFile = nullptr;
        delete m_paletteFile;
        m_paletteFile = nullptr;
        sdltest::ResetLayer();
        InterfaceFilesTest::TearDown();
    }

    static int32_t Heard(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto* told = static_cast<const CNotificationParms*>(parms);
        if (told->Selector() && std::strcmp(told->Selector(), "errors_") == 0)
            reinterpret_cast<ObjMatPresetsTest*>(self)->told.push_back(int32_t(told->Value()));
        return 0;
    }

    std::string Installed() const { return m_scratch / "data"; }
    std::string User() const { return m_scratch / "user"; }
    // A preset folder of the current kind below a root, made when missing.
    std::string Folder(const std::string& root, const std::string& name) const
    {
        // Indexed by the palette's current kind, so SetKind must come before Folder:
        // kMaterialPresets gives "/Presets/Materials/".
        static const char* const kinds[] = {"Materials", "Objects", "Textures"};
        const std::string path = root + "/Presets/" + kinds[palette->Kind()] + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }
    // The folder of that path becomes the kind's folder and its categories are filled.
    void UseFolder(const std::string& path)
    {
        ASSERT_EQ(palette->ScanPresetFolders(), 0);
        // Scanned folder names end in a slash, so the path needs one to compare equal. Without a
        // match the kind's index stays as the scan left it.
        const std::string wanted = path + "/";
        for (uint32_t i = 0; i < palette->Folders().Count(); ++i)
            if (wanted == palette->Folders()[i].name)
                palette->FolderIndex(palette->Kind()) = int32_t(i);
        ASSERT_EQ(palette->FillCategories(false), 0);
        // Holds for a new folder too, since filling the categories of an empty one creates a
        // collection named after it.
        ASSERT_GT(palette->Collections().Count(), 0u);
    }
    // A folder of the user's with one collection, open.
    void OpenUserCollection(const std::string& name = "Rocks")
    {
        UseFolder(Folder(User(), name));
        ASSERT_EQ(palette->OpenCollection(true, CFile::kPermReadWrite), 0);
    }
    // count material presets added through the add dialog.
    void AddMaterials(uint32_t count, const char* name = "Granite")
    {
        for (uint32_t i = 0; i < count; ++i) {
            ASSERT_TRUE(add->SetName(name));
            // 26 does not prove that a preset was added: a read-only collection also answers 26
            // and reports its error through told.
            ASSERT_EQ(palette->AddPreset(), 26);
        }
    }
    std::vector<int32_t> Identities() const { return presettest::Identities(*palette); }
    int32_t MarkAt(uint32_t position) const
    {
        const std::vector<int32_t> marks = presettest::Marks(*palette);
        EXPECT_LT(position, marks.size());
        // EXPECT_LT records a failure but does not return, so this check prevents the out-of-range
        // read: position 3 of 3 marks fails and yields 0.
        return position < marks.size() ? marks[position] : 0;
    }

    ScratchFolder m_scratch;
    CResourceEnv* m_paletteFile = nullptr;
    CResourceEnv* m_addFile = nullptr;
    std::unique_ptr<CAddPreset> add;
    std::unique_ptr<CObjMatPresets> palette;
    std::vector<int32_t> told;
};
