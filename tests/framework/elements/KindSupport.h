// Support for the tests of the drawn element kinds: resource files built from manifests, target
// images whose logical origin puts an element's local (0, 0) at a chosen pixel, pixel reads, and a
// root that records the areas invalidated below it.
#pragma once

#include "framework/elements/Element.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/framework/elements/RenderProbes.h"
#include "tests/framework/foundation/ScratchFolder.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResBuild.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kinds {

// Builds a manifest into a file of the scratch folder and opens it for reading.
class CManifestFiles {
public:
    std::unique_ptr<CResourceEnv> Build(const std::string& manifest)
    {
        CManifest parsed;
        std::string error;
        EXPECT_TRUE(parsed.Parse(manifest, "m.manifest", m_folder.Path(), error)) << error;
        const std::string path = m_folder.Path() + "/k" + std::to_string(++m_files) + ".dat";
        EXPECT_TRUE(BuildResourceFile(parsed, path, error)) << error;
        auto env = std::make_unique<CResourceEnv>(CFileSp(path.c_str()), CFile::kPermRead,
            CResourceEnv::kDfFormat, nullptr, nullptr, nullptr, CSpoolSys::kSortByAccess, true,
            CSpoolSys::DefaultMRCF(), CSpoolSys::kDefaultRecoveryPriority, true);
        EXPECT_TRUE(env->IsValid());
        return env;
    }

private:
    ScratchFolder m_folder;
    int m_files = 0;
};

// A width x height image filled with colour whose pixel (margin, margin) is logical (0, 0), the
// whole image active.
inline std::unique_ptr<CImage> Target(uint32_t width, uint32_t height, int32_t margin, uint32_t colour)
{
    auto image
        = std::make_unique<CImage>(CImCreation(CApplCore::appl_->SpoolEnv(), width, height), CImParms());
    EXPECT_TRUE(image->IsValid());
    image->SetIVs(colour);
    image->SetLogicalOrigin(C2iVector(-margin, -margin));
    return image;
}

// The pixel at a logical position, whatever the active area.
inline uint32_t At(CImage& image, int32_t x, int32_t y)
{
    const C2iVector p = image.LogicalToActive(C2iVector(x, y));
    const CiRect total = image.TotalArea();
    CImNavigator nav(&image, &total);
    return nav.IsValid() ? nav.Row(uint32_t(p.y))[p.x].Get() : 0;
}

// Every pixel, row by row.
inline std::vector<uint32_t> Pixels(CImage& image)
{
    std::vector<uint32_t> out;
    const CiRect total = image.TotalArea();
    CImNavigator nav(&image, &total);
    if (!nav.IsValid())
        return out;
    for (int32_t y = 0; y < total.bottom; ++y)
        for (int32_t x = 0; x < total.right; ++x)
            out.push_back(nav.Row(uint32_t(y))[x].Get());
    return out;
}

// Renders one layer of element into the target's whole area.
inline int32_t RenderAll(CElement& element, CImage& target, uint32_t layer)
{
    target.ResetActiveArea();
    const int32_t r = element.Render(layer, &target);
    target.ResetActiveArea();
    return r;
}

// A root that records every area reaching it instead of repainting a canvas.
class CRecordingRoot : public CElement {
public:
    using CElement::CElement;
    int32_t InvalidatedPr(const CiRect& rect, uint8_t) override
    {
        if (!rect.Empty())
            areas.push_back(rect);
        return kErrNone;
    }
    std::vector<CiRect> areas;
};

} // namespace kinds
