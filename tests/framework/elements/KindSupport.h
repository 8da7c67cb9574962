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
#include "tests/framework/spool/BuiltResourceFile.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/ResBuild.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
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
        return CBuiltResourceFile::Open(path);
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

// Compares the whole image pixel for pixel with the reference render golden/<name>.txt beside the
// tests (its width and height, then one row of AARRGGBB words a line). With T55_UPDATE_GOLDEN=1 the
// reference is written instead.
inline void ExpectGolden(CImage& image, const std::string& name)
{
    const std::string path = std::string(T55_TEST_SOURCE_DIR) + "/framework/elements/golden/" + name + ".txt";
    const CiRect total = image.TotalArea();
    const std::vector<uint32_t> pixels = Pixels(image);
    const char* update = std::getenv("T55_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream out(path);
        out << total.right << " " << total.bottom << "\n";
        char word[12];
        for (int32_t y = 0; y < total.bottom; ++y) {
            for (int32_t x = 0; x < total.right; ++x) {
                std::snprintf(word, sizeof word, "%s%08X", x ? " " : "", pixels[size_t(y) * total.right + x]);
                out << word;
            }
            out << "\n";
        }
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path << " is missing (T55_UPDATE_GOLDEN=1 writes it)";
    int32_t width = 0;
    int32_t height = 0;
    in >> width >> height;
    ASSERT_EQ(width, total.right) << path;
    ASSERT_EQ(height, total.bottom) << path;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            std::string word;
            in >> word;
            const auto expected = uint32_t(std::strtoul(word.c_str(), nullptr, 16));
            ASSERT_EQ(pixels[size_t(y) * width + x], expected) << name << " at " << x << "," << y;
        }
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
