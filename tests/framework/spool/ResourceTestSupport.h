// Helpers of the resource-environment tests: a fixture with a scratch folder and an application
// spool environment, blocks made from byte strings, and raw reads of a closed file's entries.
#pragma once

#include "framework/foundation/ApplCore.h"
#include "framework/foundation/CmFile.h"
#include "framework/foundation/FileSp.h"
#include "framework/spool/ResRef.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/spool/SuCreation.h"
#include "framework/spool/SuParms.h"
#include "framework/spool/Subscriber.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tests/support/PoolFailures.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// restore says which way the data goes. Load keeps the default true because its block is empty and
// has to be filled from the file, while Store passes false because its block already holds the
// bytes to be added.
inline CSuParms ResParms(const CResRef& ref, bool restore = true)
{
    return CSuParms(
        restore, ref, CSmRef(), CSpoolMem::StorageP, CSpoolSys::SSCFProc, CSuParms::kDefaultPriority);
}

// Big-endian word at offset.
inline uint32_t BigEndianAt(const std::string& bytes, size_t offset)
{
    // The bytes are read as unsigned char because a plain char may be signed: a byte from 0x80 up
    // would then be sign-extended and spoil the higher bits of the word. The bytes 00 00 01 F4
    // give 256 + 244 = 500. Four bytes must exist from offset on; nothing here checks that.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

class ResourceEnvTest : public testing::Test {
protected:
    void SetUp() override
    {
        const pool_failures::CSetUpScope setUp;
        ASSERT_FALSE(folder.Path().empty());
        // Saved before the swap, because TearDown has to give the application this environment
        // back.
        m_previous = CApplCore::appl_->SpoolEnv();
        m_spool = std::make_unique<CSpoolEnv>();
        ASSERT_TRUE(m_spool->IsValid());
        CApplCore::appl_->SetSpoolEnv(m_spool.get());
    }
    void TearDown() override
    {
        // The application gets its former environment back first, so that its pointer does not
        // refer to m_spool while that is being destroyed.
        CApplCore::appl_->SetSpoolEnv(m_previous);
        m_spool.reset();
    }

    std::string PathOf(const std::string& name) const { return folder / name; }

    // Opens or creates the file name in the scratch folder. The result is returned without a
    // validity check, so a test can also open a file that has to be refused. The caller owns the
    // environment.
    std::unique_ptr<CResourceEnv> Open(const std::string& name,
        CFile::EPermission perm = CFile::kPermReadWrite, bool mustExist = false,
        const char* format = CResourceEnv::kDfFormat)
    {
        const pool_failures::CSetUpScope setUp;
        return std::make_unique<CResourceEnv>(CFileSp(PathOf(name).c_str()), perm, format, nullptr, nullptr,
            nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
            CSpoolSys::kDefaultRecoveryPriority, mustExist);
    }

    // A block of the application's spool environment holding bytes.
    std::unique_ptr<CSubscriber> Block(const std::string& bytes) const
    {
        const pool_failures::CSetUpScope setUp;
        auto block
            = std::make_unique<CSubscriber>(CSuCreation(m_spool.get(), uint32_t(bytes.size())), CSuParms());
        EXPECT_TRUE(block->IsValid());
        EXPECT_TRUE(block->Hold());
        // memcpy must not be given a null pointer, even for zero bytes, so an empty block does not
        // reach it.
        if (!bytes.empty())
            std::memcpy(block->Get(), bytes.data(), bytes.size());
        // Passing true marks the data as changed. Without it the block would count as clean, and a
        // purge could drop the bytes instead of writing them out.
        block->Release(true);
        return block;
    }

    // An unsubscribed block of env, to be loaded.
    static std::unique_ptr<CSubscriber> EmptyBlock(CResourceEnv* env)
    {
        const pool_failures::CSetUpScope setUp;
        return std::make_unique<CSubscriber>(CSuCreation(env, 0));
    }

    // Copies the data while the block is held, since its memory may be purged after the release.
    // The explicit length keeps zero bytes in the string.
    static std::string Bytes(CSubscriber& block)
    {
        if (!block.Hold())
            return "<no hold>";
        std::string bytes(block.Get(), block.Size());
        block.Release();
        return bytes;
    }

    // Returns the result code of AddResource, 0 for success. The block is local and is destroyed
    // on return.
    int32_t Store(CResourceEnv* env, const CResRef& ref, const std::string& bytes, bool replace = false) const
    {
        const pool_failures::CSetUpScope setUp;
        auto block = Block(bytes);
        return CResourceEnv::AddResource(env, block.get(), ResParms(ref, false), replace);
    }

    // The bytes of resource ref read back through a fresh block.
    static std::string Load(CResourceEnv* env, const CResRef& ref)
    {
        const pool_failures::CSetUpScope setUp;
        auto block = EmptyBlock(env);
        CSuParms parms = ResParms(ref);
        // A failure becomes text, so that a comparison with the expected bytes shows the code:
        // result 6 reads "<load 6>".
        if (const int32_t r = CResourceEnv::LoadResource(env, *block, parms, false); r != 0)
            return "<load " + std::to_string(r) + ">";
        return Bytes(*block);
    }

    // Entry n of a closed composite file, or "<missing>" when it is not in use.
    std::string Entry(const std::string& name, uint32_t n) const
    {
        CCmFile file {CFileSp(PathOf(name).c_str())};
        if (file.Open(CFile::kPermRead, nullptr) != 0)
            return "<not open>";
        std::string bytes = "<missing>";
        if (file.EntryIsUsed(n)) {
            // ReadEntry is given no length, so the buffer must have the entry's size beforehand. A
            // used entry of size 0 is not read and gives an empty string, which stays distinct
            // from "<missing>".
            bytes.assign(file.EntrySize(n), '\0');
            if (!bytes.empty() && file.ReadEntry(n, bytes.data()) != 0)
                bytes = "<unreadable>";
        }
        static_cast<void>(file.Close());
        return bytes;
    }

    // Replaces entry n of a closed composite file.
    void Patch(const std::string& name, uint32_t n, const std::string& bytes) const
    {
        CCmFile file {CFileSp(PathOf(name).c_str())};
        // A failed ASSERT returns from Patch but not from the test that called it, which runs on
        // with the failure recorded.
        ASSERT_EQ(file.Open(CFile::kPermReadWrite, nullptr), 0);
        // The entry gets its new size here, because WriteEntry takes just a pointer. For empty
        // bytes this step is the whole replacement.
        ASSERT_EQ(file.AllocateEntry(n, uint32_t(bytes.size())), 0);
        if (!bytes.empty()) {
            ASSERT_EQ(file.WriteEntry(n, bytes.data()), 0);
        }
        ASSERT_EQ(file.Close(), 0);
    }

    ScratchFolder folder;

private:
    std::unique_ptr<CSpoolEnv> m_spool;
    // Not owned; it is held here between SetUp and TearDown.
    CSpoolEnv* m_previous = nullptr;
};
