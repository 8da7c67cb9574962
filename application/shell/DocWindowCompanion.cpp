#include "application/files/ImBitmapFile.h"
#include "application/files/ImageIO.h"
#include "application/plugins/scenelib/VkAppInTelmo.h"
#include "application/shell/DocWindow.h"
#include "application/shell/PrefsBlock.h"
#include "application/views/preview/PreviewScreen.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/iRect.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"

#include <cstring>

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr const char* kImageExtension = ".bmp";
constexpr const char* kSceneLibraryExtension = ".vok";

// Display word: the scene drawing, the rendered image. Change word: the rendered image is redrawn.
constexpr uint32_t kShowScene = 0x1;
constexpr uint32_t kShowImage = 0x4;
constexpr uint32_t kRedrawImage = 0x10;

// Every alpha byte of area (grid coordinates) to 0; the image's active area is kept.
void ClearCoverage(CImage& image, const CiRect& area)
{
    const CiRect previous = image.ActiveArea();
    if (image.SetActiveArea(area))
        image.SetIVsA(0);
    image.SetActiveArea(previous);
}

// The companion path of spec with extension, into out (kMaxPath + 1 bytes); 19 when it is too long.
int32_t CompanionPath(const CFileSp& spec, const char* extension, char* out)
{
    CFileSp companion = spec;
    if (const int32_t code = CDocWindow::ReplaceFileExtension(companion, extension); code != kErrNone)
        return code;
    std::strncpy(out, companion.Name(), CFileSp::kMaxPath);
    out[CFileSp::kMaxPath] = '\0';
    return kErrNone;
}

} // namespace

int32_t CDocWindow::SaveKeptImage()
{
    CFileSp spec = m_document.FileSpec();
    CImage* image = m_document.RenderImage();
    if (image == nullptr || !image->IsValid())
        return kErrMemory;
    // Coverage marks a render still wants cleared go now: the picture is stored as it is seen.
    if ((m_renderFlags & kRenderSceneChanged) != 0) {
        ClearCoverage(*image, image->TotalArea());
    } else if ((m_renderFlags & kRenderStartOver) != 0) {
        const int32_t* r = m_document.DocSettings()->Data().renderRegion;
        const CiRect area = CiRect::Intersection(CiRect(r[0], r[1], r[2], r[3]), image->TotalArea());
        if (!area.Empty())
            ClearCoverage(*image, area);
    }
    if (const int32_t code = ReplaceFileExtension(spec, kImageExtension); code != kErrNone)
        return code;
    CImageIO io(spec);
    return io.WriteBmp(image, true);
}

int32_t CDocWindow::LoadKeptImage(CFileSp& spec)
{
    int32_t result = ReplaceFileExtension(spec, kImageExtension);
    SDocSettingsData& data = m_document.DocSettings()->Data();
    CImage* image = m_document.RenderImage();
    if (result == kErrNone && PrefsBlock().imageWithScene == 0)
        result = kErrCancelled;
    if (result == kErrNone) {
        const int32_t width = data.renderSize[0];
        const int32_t height = data.renderSize[1];
        if (image == nullptr || width <= 0 || height <= 0
            || !image->Resize(uint32_t(width), uint32_t(height), 0) || !image->ResetActiveArea())
            result = kErrMemory;
        if (result == kErrNone) {
            image->SetIVs(kWhite);
            CImBitmapFile reader(spec, result, true);
            if (result == kErrNone)
                result = reader.ParseHeader();
            // A picture of another size belongs to another state of the document.
            if (result == kErrNone
                && (reader.Width() != uint32_t(width) || reader.Height() != uint32_t(height)))
                result = kErrInvalidFormat;
            if (result == kErrNone)
                result = reader.DecodeInto(image);
            image->ResetActiveArea();
            // The file has no coverage marks.
            image->SetIVsA(0);
            if (result != kErrNone) {
                image->SetIVs(kWhite);
                std::memset(data.renderProgress, 0, sizeof data.renderProgress);
            } else {
                bool content = false;
                if (ImageHasContent(image, content) != kErrNone)
                    content = false;
                ShowKeptImage_(content);
            }
        }
    }
    C3dRaytraceParm* parms = m_document.RaytraceParms();
    parms->TakeResumeState(data.renderProgress);
    return result;
}

void CDocWindow::ShowKeptImage_(bool content)
{
    if (content) {
        m_viewState = (m_viewState & ~kShowScene) | kShowImage;
        HideChiclets();
        // The real-time screen would cover the picture; it comes back with the scene.
        if (IsPreviewScreenVisible()) {
            static_cast<void>(HidePreviewScreen());
            SetPreviewScreenActive(true);
        }
    } else {
        m_viewState = (m_viewState & ~kShowImage) | kShowScene;
        BringBackPreviewScreen_();
    }
    m_redrawFlags |= kRedrawImage;
    // The picture is shown as a render leaves it: at its own size, or fitted when the view is
    // smaller, in the middle of the view; never stretched over the view the scene was drawn in.
    m_bImageFitted = 1;
    RefitImage_();
}

int32_t CDocWindow::ImageHasContent(CImage* image, bool& hasContent)
{
    hasContent = false;
    if (image == nullptr || !image->IsValid())
        return kErrMemory;
    const CiRect all = image->TotalArea();
    if (all.Empty())
        return kErrNone;
    const CImNavigator nav(image, &all);
    if (!nav.IsValid())
        return kErrMemory;
    const uint32_t first = nav.Row(0)[0].Get();
    const uint32_t width = uint32_t(all.Width());
    const uint32_t height = uint32_t(all.Height());
    for (uint32_t y = 0; y < height; ++y) {
        const CImVector* row = nav.Row(y);
        for (uint32_t x = 0; x < width; ++x)
            if (row[x].Get() != first) {
                hasContent = true;
                return kErrNone;
            }
    }
    hasContent = first != kWhite;
    return kErrNone;
}

int32_t CDocWindow::SaveKeptScene()
{
    if (const int32_t code = CompanionPath(m_document.FileSpec(), kSceneLibraryExtension, m_sceneExportName);
        code != kErrNone)
        return code;
    // Written only while the scene library has a scene.
    const VkAppInTelmo* bridge = VkAppInTelmo::Current();
    scenelib::IScene* scene = bridge != nullptr ? bridge->Scene() : nullptr;
    if (scene == nullptr)
        return kErrNone;
    return scene->SaveScene(m_sceneExportName) == 0 ? kErrNone : 1;
}

int32_t CDocWindow::SceneExportName(const CFileSp& spec)
{
    if (CompanionPath(spec, kSceneLibraryExtension, m_sceneExportName) == kErrNone)
        m_bSceneExportDone = 1;
    return kErrNone;
}
