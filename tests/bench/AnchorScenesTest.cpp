// The landscapes of the speed comparisons, stored as scene files and opened again, render the same
// bytes as built in memory: the stored anchor is the command-level test's reference scene, and a
// benchmark on a stored scene measures what the benchmark on the built one measures. Each renders
// small (so that the test stays quick) on one worker. Without the shared anchor folder the test
// skips.
#include "bench/AnchorScenes.h"
#include "application/materials/picture/PictTexture.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/threads/RenderImageThreaded.h"
#include "application/scene/document/DocSettings.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/spool/ResourceEnv.h"
#include "framework/spool/SpoolEnv.h"
#include "tests/framework/foundation/ScratchFolder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 72;

class AnchorScenes : public testing::Test {
protected:
    void SetUp() override
    {
        previous = CApplCore::appl_->SpoolEnv();
        CApplCore::appl_->SetSpoolEnv(&spool);
        const std::string data = std::string(T55_BINARY_DIR) + "/bin/data/";
        resources = std::make_unique<CResourceEnv>(CFileSp((data + "system.dat").c_str()), CFile::kPermRead);
        ASSERT_TRUE(resources->IsValid());
        CApplCore::appl_->SetResEnv(resources.get());
        ownList = CPictTexture::CImageList::Global() == nullptr;
        ASSERT_TRUE(!ownList || CPictTexture::CImageList::Create() == kErrNone);
        CFamilyTable::ResetDefaults();
    }
    void TearDown() override
    {
        if (ownList)
            delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
        CApplCore::appl_->SetResEnv(nullptr);
        resources.reset();
        CApplCore::appl_->SetSpoolEnv(previous);
    }

    // The document's picture rendered at the test's size on workers, its pixel words row by row;
    // empty when the render failed.
    static std::vector<uint32_t> Render(CTelmo3dDocument& doc, uint32_t workers = 1)
    {
        auto* image = new CImage(CImCreation(CApplCore::appl_->SpoolEnv(), kWidth, kHeight), CImParms());
        if (!image->IsValid()) {
            delete image;
            return {};
        }
        doc.SetRenderImage(image);
        if (doc.PrepareRender() != kErrNone)
            return {};
        C3dRasterParm raster(doc.RenderImage(), CiRect(0, 0, kHeight, kWidth));
        C3dRaytraceParm& parm = *doc.RaytraceParms();
        parm.m_pRaster = &raster;
        parm.MarkChanged();
        const CiRect whole(0, 0, kHeight, kWidth);
        const int32_t code = RenderImageThreaded(false, parm, whole, whole, whole, nullptr, workers);
        parm.m_pRaster = nullptr;
        static_cast<void>(doc.EndRender());
        if (code != kErrNone)
            return {};
        std::vector<uint32_t> pixels;
        CHolder hold(doc.RenderImage());
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                pixels.push_back(uint32_t(*doc.RenderImage()->At(x, y)));
        return pixels;
    }

    CSpoolEnv spool;
    CSpoolEnv* previous = nullptr;
    std::unique_ptr<CResourceEnv> resources;
    bool ownList = false;
};

TEST_F(AnchorScenes, EachStoredAndOpenedAgainRendersAsBuilt)
{
    const std::filesystem::path folder = anchorscene::SceneFolder();
    if (folder.empty())
        GTEST_SKIP() << "no anchor folder (T55_ANCHOR_DIR) or no python3 to make its terrain";
    ScratchFolder scratch;
    for (const anchorscene::SVariant* variant :
        {&anchorscene::kAnchor, &anchorscene::kHarder, &anchorscene::kLakeside, &anchorscene::kShowcase}) {
        SCOPED_TRACE(variant->name);
        CTelmo3dDocument built;
        C3dHeightField* terrain = nullptr;
        ASSERT_EQ(anchorscene::BuildScene(built, *variant, folder, terrain), kErrNone);
        SDocSettingsData& settings = built.DocSettings()->Data();
        settings.renderSize[0] = kWidth;
        settings.renderSize[1] = kHeight;
        const std::vector<uint32_t> inMemory = Render(built);
        ASSERT_EQ(inMemory.size(), size_t(kWidth * kHeight));

        const std::string path = scratch / (std::string(variant->name) + ".qv5");
        {
            CResourceEnv env(
                CFileSp(path.c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, "Tel5", "TFil");
            ASSERT_TRUE(env.IsValid());
            ASSERT_EQ(built.WriteScene(&env), kErrNone);
        }
        CTelmo3dDocument opened;
        opened.Initialize();
        ASSERT_EQ(opened.OpenScene(CFileSp(path.c_str()), {.type = "TFil", .creator = "Tel5"}), kErrNone);
        // As the program opens a scene: evaluated at its stored time.
        bool changed = false;
        ASSERT_EQ(opened.EvaluateAt(changed), kErrNone);
        ASSERT_EQ(opened.RebuildObjectTables(true), kErrNone);
        const std::vector<uint32_t> stored = Render(opened);
        ASSERT_EQ(stored.size(), inMemory.size());
        size_t differing = 0;
        for (size_t i = 0; i < stored.size(); ++i)
            differing += stored[i] != inMemory[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "of " << stored.size() << " pixels";
    }
}

// Each landscape's picture is the same on 1, 3 and 8 workers, and the same as the picture these
// scenes rendered before the light rays' and the pixel conversion's shortcuts (its pixels' digest).
TEST_F(AnchorScenes, EachRendersTheSameBytesOnEveryWorkerCountAsBefore)
{
    const std::filesystem::path folder = anchorscene::SceneFolder();
    if (folder.empty())
        GTEST_SKIP() << "no anchor folder (T55_ANCHOR_DIR) or no python3 to make its terrain";
    const struct {
        const anchorscene::SVariant* variant;
        uint64_t digest;
    } cases[] = {
        {&anchorscene::kAnchor, 0xd1bab9a632074ea2ull},
        {&anchorscene::kHarder, 0x42e3922db32a18b7ull},
        {&anchorscene::kLakeside, 0x7e18b90584c536d3ull},
        {&anchorscene::kShowcase, 0x534a4ba7cf2d27e3ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant->name);
        CTelmo3dDocument doc;
        C3dHeightField* terrain = nullptr;
        ASSERT_EQ(anchorscene::BuildScene(doc, *c.variant, folder, terrain), kErrNone);
        SDocSettingsData& settings = doc.DocSettings()->Data();
        settings.renderSize[0] = kWidth;
        settings.renderSize[1] = kHeight;
        const std::vector<uint32_t> one = Render(doc, 1);
        ASSERT_EQ(one.size(), size_t(kWidth * kHeight));
        // FNV-1a over the pixel words.
        uint64_t digest = 14695981039346656037ull;
        for (const uint32_t word : one)
            for (int32_t shift = 0; shift < 32; shift += 8)
                digest = (digest ^ ((word >> shift) & 0xFFu)) * 1099511628211ull;
        EXPECT_EQ(digest, c.digest) << std::hex << "0x" << digest;
        for (const uint32_t workers : {3u, 8u})
            EXPECT_EQ(Render(doc, workers), one) << workers << " workers";
    }
}

} // namespace
