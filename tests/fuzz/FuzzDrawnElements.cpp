// Reads the input as each drawn element kind's resource: as a button's parameter text (LoadParms),
// and stored unchecked as a 'coel', a 'Pnel' and a 'diel' resource beside an element record (and a
// small picture the 'diel' may name) in a file built once for the run, from which a coloured element, a panel
// and a transformed image are created the way the registry creates them. What is made is rendered into a
// small image, so the geometry a record gives is drawn too.
#include "framework/elements/BuElement.h"
#include "framework/elements/CoElement.h"
#include "framework/elements/DiElement.h"
#include "framework/elements/ElemCreate.h"
#include "framework/elements/PnElement.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/ResourceEnv.h"
#include "tests/framework/spool/ResListSupport.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/restool/Manifest.h"
#include "tools/restool/Png.h"
#include "tools/restool/ResBuild.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Draws every layer the element uses into a 64 x 64 image, when its physical location is small
// enough for a shadow to be made quickly.
void Draw(CElement& element, uint32_t layers)
{
    const CiRect ph = element.PhLocation();
    if (int64_t(ph.right) - ph.left > 256 || int64_t(ph.bottom) - ph.top > 256)
        return;
    CImage target(CImCreation(CApplCore::appl_->SpoolEnv(), 64, 64), CImParms());
    if (!target.IsValid())
        return;
    target.SetLogicalOrigin(C2iVector(-16, -16));
    for (uint32_t layer = 0; layer < layers; ++layer) {
        target.ResetActiveArea();
        static_cast<void>(element.Render(layer, &target));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = fuzz::Start("FuzzDrawnElements");
    if (!started || size > 4096)
        return 0;

    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        CBuElement button(CElemCreate(CiRect(0, 0, 20, 40), 1, 1, 0));
        static_cast<void>(button.LoadParms(text.c_str()));
        if (button.BevelWidth() < 64.0f && button.ShadowRadius() < 64)
            Draw(button, 2);
    }

    // The element record and the small picture a 'diel' may name (3 x 2 pixels with transparent
    // corners), built once into a file that every input starts from.
    static const fuzz::CKeptFile base(fuzz::Folder() + "/drawn.dat", [](const std::string& at) {
        SPixels pixels;
        pixels.width = 3;
        pixels.height = 2;
        pixels.argb = {0x00FF0000u, 0xFF00FF00u, 0x800000FFu, 0xFFFFFFFFu, 0xFF000000u, 0x00000000u};
        std::string error;
        CManifest parsed;
        return PngWrite(fuzz::Folder() + "/picture.png", pixels, error)
            && parsed.Parse(
                "elem 1 e\n    location 0 0 20 40\nend\nImageIV32ARGB 1 e\n    png picture.png\nend\n",
                "fuzz.manifest", fuzz::Folder(), error)
            && BuildResourceFile(parsed, at, error);
    });
    if (!base.IsValid())
        return fuzz::Broken();
    base.Reset();
    CResourceEnv env(CFileSp(base.Path().c_str()), CFile::kPermReadWrite, CResourceEnv::kDfFormat, nullptr,
        nullptr, nullptr, CSpoolSys::kSortByAccess, true, CSpoolSys::DefaultMRCF(),
        CSpoolSys::kDefaultRecoveryPriority, true);
    if (!env.IsValid())
        return fuzz::Broken();
    for (const char* type : {"coel", "Pnel", "diel"})
        if (AddResourceBytes(env, type, 1, text, "e") != 0)
            return fuzz::Broken();

    CCoElement* coloured = nullptr;
    if (CCoElement::CreateFromRes(coloured, &env, 1) == 0) {
        std::unique_ptr<CCoElement> owner(coloured);
        if (coloured->Opacity() < 0.0f || coloured->Opacity() > 1.0f)
            return fuzz::Broken();
        if (coloured->ShadowData().BlurRadius() < 64 && coloured->GlowData().BlurRadius() < 64)
            Draw(*coloured, 3);
    } else if (coloured) {
        return fuzz::Broken();
    }
    CDiElement* picture = nullptr;
    if (CDiElement::CreateFromRes(picture, &env, 1) == 0) {
        std::unique_ptr<CDiElement> owner(picture);
        if (picture->ImOpacity() < 0.0f || picture->ImOpacity() > 1.0f || !(picture->ImScaling() >= 0.01f))
            return fuzz::Broken();
        if (picture->ImScaling() <= 4.0f && picture->ImScaling() >= 0.25f)
            Draw(*picture, 3);
        // Without its record's auto-destroy flag the element leaves its picture to the caller.
        if (!picture->ImAutoDestroy())
            picture->ImResetImage(1);
    } else if (picture) {
        return fuzz::Broken();
    }
    CPnElement* panel = nullptr;
    if (CPnElement::CreateFromRes(panel, &env, 1) == 0) {
        std::unique_ptr<CPnElement> owner(panel);
        if (panel->Radius() < 64.0f && panel->Spread() < 64)
            Draw(*panel, 3);
    } else if (panel) {
        return fuzz::Broken();
    }
    return 0;
}
