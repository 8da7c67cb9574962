// Set-up of the tree-preset tests: the tree fixture's spool environment and tree-data table, a
// scratch per-user store and temporary folder (which must hold no transfer folder after a test), the
// errors told to the user, grown trees with materials, and preset files read back block by block.
#pragma once

#include "application/materials/material/3dMaterial.h"
#include "application/presets/PresetExceptions.h"
#include "application/presets/PresetFile.h"
#include "application/terrain/tree/3dTree.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/Notification.h"
#include "tests/application/presets/PresetFixture.h"
#include "tests/application/terrain/tree/TreeFixture.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/PoolFailures.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace presets_test {

// An environment variable set for the scope, restored afterwards.
class CEnvScope {
public:
    CEnvScope(const char* name, const std::string& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_had = true;
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~CEnvScope()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }
    CEnvScope(const CEnvScope&) = delete;
    CEnvScope& operator=(const CEnvScope&) = delete;

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

// The material's stored record: what a document save keeps of it.
inline std::string StoredBytes(const C3dMaterial& material)
{
    CMemBlock block(material.RecordSize(), CMemPool::Objects());
    uint32_t offset = 0;
    static_cast<void>(material.WriteRecord(block, offset));
    return {block.Get(), block.Size()};
}

class TreePresetTest : public TreeTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_scratch.Path().empty());
        std::filesystem::create_directories(TempPath());
        ASSERT_TRUE(CApplCore::appl_->Notification().SubscribeTo(intptr_t(this), Heard, INT32_MIN));
    }
    void TearDown() override
    {
        CApplCore::appl_->Notification().RemoveFrom(intptr_t(this));
        // No material transfer, good or failed, leaves its folder behind (the spool's own paging files
        // may lie there too).
        for (const auto& entry : std::filesystem::directory_iterator(TempPath()))
            EXPECT_FALSE(entry.is_directory()) << entry.path();
    }

    static int32_t Heard(intptr_t self, const CCFEntryParms* parms, CCFEntryData*)
    {
        const auto* told = static_cast<const CNotificationParms*>(parms);
        if (told->Selector() && std::strcmp(told->Selector(), "errors_") == 0)
            reinterpret_cast<TreePresetTest*>(self)->told.push_back(int32_t(told->Value()));
        return 0;
    }

    std::string TempPath() const { return m_scratch / "tmp"; }
    std::string PathOf(const std::string& name) const { return m_scratch / name; }
    static CFileSp Spec(const std::string& path) { return CFileSp(path.c_str()); }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A small grown tree with a material of its own and a leaf material, both away from the defaults.
    void Grow(C3dTree& tree, bool materials = true, int32_t seed = 1234)
    {
        const pool_failures::CSetUpScope setUp;
        C3dTreeParms parms = SmallParms();
        parms.m_Seed = seed;
        ASSERT_EQ(tree.Generate(&parms), 0);
        if (!materials)
            return;
        C3dMaterial* bark = C3dMaterial::CreateDefault();
        ASSERT_NE(bark, nullptr);
        bark->ColorComponent(C3dMaterial::kDiffuseColor).a[0] = 0.25f;
        bark->SetName("bark");
        tree.SetMaterial(bark);
        C3dMaterial* leaves = C3dMaterial::CreateDefault();
        ASSERT_NE(leaves, nullptr);
        leaves->ColorComponent(C3dMaterial::kDiffuseColor).a[1] = 0.875f;
        leaves->ValueComponent(C3dMaterial::kDiffuse).a = 0.5f;
        leaves->SetName("leaves");
        tree.SetLeafMaterial(leaves);
    }

    // The types of the blocks of the preset at path, in order; empty when it does not read.
    static std::vector<int32_t> BlockTypes(const std::string& path)
    {
        CStreamOver stream(path, false);
        CPresetFile file;
        file.SetStream(stream.get());
        std::vector<int32_t> types;
        try {
            if (!file.Read())
                return types;
        } catch (const PresetExceptions::CPreset_Error&) {
            return types;
        }
        CPresetBlock* block = nullptr;
        while (file.GetFirstBlock(block) && file.RemoveFirstBlock()) {
            types.push_back(block->GetType());
            delete block;
        }
        file.SetStream(nullptr);
        return types;
    }

    // Writes the blocks, handed over, as a preset file at path.
    static void WriteBlocks(const std::string& path, const std::vector<CPresetBlock*>& blocks)
    {
        const pool_failures::CSetUpScope setUp;
        CStreamOver stream(path, true);
        CPresetFile file;
        file.SetDescription("Telmo Tree Preset");
        file.SetVersion(500);
        for (CPresetBlock* block : blocks)
            ASSERT_TRUE(file.AddBlock(block));
        file.SetStream(stream.get());
        ASSERT_TRUE(file.Write());
        file.SetStream(nullptr);
    }

    std::vector<int32_t> told;

private:
    ScratchFolder m_scratch;
    CEnvScope m_tmp {"TMPDIR", m_scratch / "tmp"};
    CEnvScope m_store {"XDG_DATA_HOME", m_scratch / "store"};
};

} // namespace presets_test
