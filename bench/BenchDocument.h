// A scene document for the render benchmarks over BenchFramework: the data folder's "system.dat" as
// the resource environment, the program-wide picture list, the built-in families and a document
// rendering into an image of its own. Ready once the scene is built or opened and `Prepare` answered 0.
#pragma once

#include "application/materials/picture/PictTexture.h"
#include "application/render/3dRasterParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/scene/document/FamilyTable.h"
#include "application/scene/product/Telmo3dDocument.h"
#include "bench/BenchFramework.h"
#include "framework/foundation/FileSp.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"

#include <filesystem>
#include <memory>

struct BenchDocument {
    // The data folder beside the benchmark program.
    static std::filesystem::path DataFolder()
    {
        return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
    }

    BenchDocument()
    {
        framework.appl->SetSpoolEnv(framework.env);
        resources = std::make_unique<CResourceEnv>(
            CFileSp((DataFolder() / "system.dat").c_str()), CFile::kPermRead);
        if (!resources->IsValid())
            return;
        framework.appl->SetResEnv(resources.get());
        ownList = CPictTexture::CImageList::Global() == nullptr;
        if (ownList && CPictTexture::CImageList::Create() != kErrNone)
            return;
        CFamilyTable::ResetDefaults();
        doc = std::make_unique<CTelmo3dDocument>();
    }
    ~BenchDocument()
    {
        if (doc) {
            doc->RaytraceParms()->m_pRaster = nullptr;
            static_cast<void>(doc->EndRender());
        }
        doc.reset();
        if (ownList)
            delete CPictTexture::CImageList::ExchangeGlobal(nullptr);
        framework.appl->SetResEnv(nullptr);
        resources.reset();
        framework.appl->SetSpoolEnv(nullptr);
    }
    BenchDocument(const BenchDocument&) = delete;
    BenchDocument& operator=(const BenchDocument&) = delete;

    // A new width x height render image for the document, its size in the settings; false when it
    // cannot be made.
    bool SetImageSize(int32_t width, int32_t height)
    {
        auto* image = new CImage(
            CImCreation(CApplCore::appl_->SpoolEnv(), uint32_t(width), uint32_t(height)), CImParms());
        if (!image->IsValid()) {
            delete image;
            return false;
        }
        doc->SetRenderImage(image);
        SDocSettingsData& settings = doc->DocSettings()->Data();
        settings.renderSize[0] = width;
        settings.renderSize[1] = height;
        return true;
    }

    // The document's render set-up, rendering into its image; sets ready.
    int32_t Prepare()
    {
        const int32_t code = doc->PrepareRender();
        if (code != kErrNone)
            return code;
        raster.m_pImage = doc->RenderImage();
        doc->RaytraceParms()->m_pRaster = &raster;
        ready = true;
        return kErrNone;
    }

    BenchFramework framework;
    std::unique_ptr<CResourceEnv> resources;
    bool ownList = false;
    std::unique_ptr<CTelmo3dDocument> doc;
    C3dRasterParm raster;
    bool ready = false;
};
