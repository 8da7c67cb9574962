// Render to disk: the scene rendered two rows at a time into a strip, each finished row
// anti-aliased against the row below it and handed to an image export plug-in, so that the image
// may be of any size; and the question asked when the user stops it or a movie.
#include "application/files/PrintOptions.h"
#include "application/math/3dColor.h"
#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginOperations.h"
#include "application/plugins/PluginProgress.h"
#include "application/render/3dEnvParm.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/RenderWorker.h"
#include "application/render/passes/AntiAlias.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/passes/RenderPass.h"
#include "application/render/passes/ShapeHold.h"
#include "application/render/passes/TableHold.h"
#include "application/render/sky/MoonHold.h"
#include "application/scene/document/DocSettings.h"
#include "application/shell/CancelRender.h"
#include "application/shell/DocWindow.h"
#include "application/shell/ShellRenderHooks.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/FormatCheck.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/imaging/ImNavigator.h"
#include "framework/imaging/Image.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kReportTicks = 31;
constexpr uint32_t kRenderedAlpha = 0x80000000u;
constexpr uint32_t kTestedAlpha = 0x40000000u;
// The sub-pixel positions of the seven extra samples of a supersampled pixel.
constexpr double kOffsets[7][2]
    = {{0.5, 0.0}, {0.25, 0.25}, {0.75, 0.25}, {0.0, 0.5}, {0.5, 0.5}, {0.25, 0.75}, {0.75, 0.75}};

bool s_renderingToDisk = false;

// The flag raised for the length of a pass, on every way out.
class CRenderingToDisk {
public:
    CRenderingToDisk() { s_renderingToDisk = true; }
    ~CRenderingToDisk() { s_renderingToDisk = false; }
    CRenderingToDisk(const CRenderingToDisk&) = delete;
    CRenderingToDisk& operator=(const CRenderingToDisk&) = delete;
};

uint32_t* StripRow(const CImNavigator& strip, uint32_t row)
{
    return reinterpret_cast<uint32_t*>(strip.Row(row));
}

// The file name without its folder and extension.
std::string BareName(const char* path)
{
    std::string name = path != nullptr ? path : "";
    if (const size_t slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// What a strip pass works with: the output image's geometry and the image pixel each output pixel
// comes from.
struct SStripPass {
    C3dRaytraceParm& parm;
    CRenderWorker& worker;
    C3dVector eye;
    int32_t imageWidth = 0; // of the scene's image (before rotation)
    int32_t imageHeight = 0;
    int32_t outWidth = 0; // of the rows sent
    int32_t outHeight = 0;
    bool rotated = false;
    bool antiAlias = false;
    bool dithered = false;
    bool gamma = false;

    // Output pixel (column, row) is image pixel (x, y): unrotated the same, rotated output row k
    // is image column width - 1 - k taken from the top.
    void ImagePixel(int32_t column, int32_t row, int32_t& x, int32_t& y) const
    {
        if (rotated) {
            x = imageWidth - 1 - row;
            y = column;
        } else {
            x = column;
            y = row;
        }
    }

    uint32_t Trace(int32_t column, int32_t row)
    {
        int32_t x = 0;
        int32_t y = 0;
        ImagePixel(column, row, x, y);
        C3dObject* object = nullptr;
        const uint32_t word
            = TracePixel(parm, worker, parm.m_stats, eye, imageWidth, imageHeight, x, y, object);
        return word | kRenderedAlpha | PixelObjectBits(parm, object);
    }

    // Pixel column of output row `row` (strip row 0) against its right neighbour and the two
    // pixels below (strip row 1); supersampled when they differ by more than the threshold.
    void AntiAlias(const CImNavigator& strip, int32_t column, int32_t row)
    {
        uint32_t* above = StripRow(strip, 0);
        const uint32_t* below = StripRow(strip, 1);
        uint32_t& own = above[column];
        if (!C3dRaytraceParm::NeedsSupersampling(
                own, above[column + 1], below[column], below[column + 1], kAntiAliasThreshold)) {
            own |= kTestedAlpha;
            return;
        }
        int32_t x = 0;
        int32_t y = 0;
        ImagePixel(column, row, x, y);
        C3dColor sum {float(((own >> 16) & 0xff) / 255.0), float(((own >> 8) & 0xff) / 255.0),
            float((own & 0xff) / 255.0)};
        worker.BeginPixel(parm, x, y, uint32_t(EPixelSampleKind::kAntiAlias));
        for (const auto& offset : kOffsets) {
            const double u = (x + offset[0]) / imageWidth - 0.5;
            const double v = -((y + offset[1]) / imageHeight - 0.5);
            SCameraSample sample = TraceCameraSample(parm, worker, parm.m_stats, eye, u, v, -1);
            if (gamma)
                sample.colour.ApplyRenderGamma();
            sum = AddFloat3(sum, sample.colour);
        }
        uint32_t colour = 0;
        if (dithered) {
            MulFloat3Scalar(sum, 0.125f).ToImVector64(colour, x, y);
        } else {
            const auto channel = [](float c) { return uint32_t(int32_t(c * 31.875f)) & 0xffu; };
            colour = channel(sum.x) << 16 | channel(sum.y) << 8 | channel(sum.z);
        }
        own = (own & ~kPixelColorMask) | kTestedAlpha | (colour & kPixelColorMask);
        ++parm.m_stats.m_nAntiAliased;
    }
};

// The progress of a pass: the display every 31 ticks, the stop question, the title's percentage.
class CStripProgress {
public:
    CStripProgress(CDocWindow& window, uint32_t total)
        : m_window(window)
        , m_total(total)
    {
        constexpr const char* kBuiltIn = "%ld%% complete (row:%ld, col:%ld)";
        LoadPrintText(7, kBuiltIn, m_format, sizeof m_format);
        if (!FormatTakes(m_format, "lll"))
            std::snprintf(m_format, sizeof m_format, "%s", kBuiltIn);
        m_timer.RememberTicks();
    }

    // After each pixel: 0 to go on, 26 when the user stopped the render.
    int32_t Step(uint32_t done, int32_t row, int32_t column)
    {
        if (m_timer.DeltaTicks() < kReportTicks)
            return kErrNone;
        const auto percent = int32_t(uint64_t(done) * 100 / std::max(m_total, 1u));
        char text[256];
        FormatChecked(text, sizeof text, m_format, long(percent), long(row), long(column));
        if (UpdatePluginProgress(text, int32_t(done), int32_t(m_total)) != kErrNone) {
            HidePluginProgress(true);
            if (m_window.ConfirmCancelRender(CCancelRender::kPictureRenderToDisk) == kErrNotHandled)
                return kErrNotHandled;
            ShowPluginProgress(true);
        }
        if (percent != m_percent) {
            m_percent = percent;
            RenderPercent = percent;
            ShowRenderPercentInTitle(false);
        }
        m_timer.RememberTicks();
        return kErrNone;
    }

private:
    CDocWindow& m_window;
    uint32_t m_total;
    int32_t m_percent = -1;
    char m_format[256] = {};
    CTimer m_timer;
};

} // namespace

bool CDocWindow::RenderingToDisk()
{
    return s_renderingToDisk;
}

int32_t CDocWindow::RenderStripRows(C3dRaytraceParm& parm, CImNavigator& strip, QVImageExportRecord& record)
{
    return RenderStrip_(parm, strip, record, false);
}

int32_t CDocWindow::RenderStripColumns(
    C3dRaytraceParm& parm, CImNavigator& strip, QVImageExportRecord& record)
{
    return RenderStrip_(parm, strip, record, true);
}

int32_t CDocWindow::RenderStrip_(
    C3dRaytraceParm& parm, CImNavigator& strip, QVImageExportRecord& record, bool rotated)
{
    KeepWindowTitle();
    const CTableHold lights(parm.m_pLights);
    const CShapeHold shapes(parm.m_pObjects);
    const CMoonHold moon(parm.m_pEnv != nullptr ? parm.m_pEnv->m_pSky : nullptr);
    CRenderWorker worker;
    SStripPass pass {parm, worker, {}};
    C3dVector corner;
    parm.ComputeScreenPlane(corner, pass.eye);
    const uint32_t slots = std::max(lights.Count(), uint32_t(parm.m_lights.size()));
    if (!lights.IsValid() || !parm.NoObjectAccepts(pass.eye) || !worker.Prepare(parm, slots))
        return kErrMemory;
    pass.outWidth = record.width;
    pass.outHeight = record.height;
    pass.rotated = rotated;
    pass.imageWidth = rotated ? record.height : record.width;
    pass.imageHeight = rotated ? record.width : record.height;
    const uint32_t flags = parm.m_pEnv != nullptr ? parm.m_pEnv->m_nFlags : 0;
    pass.antiAlias = (flags & C3dEnvParm::kAntiAlias) != 0;
    pass.dithered = (flags & C3dEnvParm::kDithered) != 0;
    pass.gamma = (flags & C3dEnvParm::kRenderGamma) != 0;

    const uint32_t total = uint32_t(pass.outWidth) * uint32_t(pass.outHeight);
    CStripProgress progress(*this, total);
    uint32_t done = 0;
    uint32_t* first = StripRow(strip, 0);
    uint32_t* second = StripRow(strip, 1);
    record.pixels = first;
    const auto renderRow = [&](uint32_t* into, int32_t row) {
        for (int32_t column = 0; column < pass.outWidth; ++column) {
            into[column] = pass.Trace(column, row);
            ++done;
            if (progress.Step(done, row, column) != kErrNone)
                return kErrNotHandled;
        }
        return kErrNone;
    };
    const auto send = [&]() {
        record.pixels = first;
        const int32_t r = PluginExport(&record.header);
        ++record.firstRow;
        return r;
    };
    int32_t result = renderRow(first, 0);
    for (int32_t row = 1; result == kErrNone && row < pass.outHeight; ++row) {
        result = renderRow(second, row);
        if (result != kErrNone)
            break;
        // The last column has no right neighbour and is never supersampled.
        if (pass.antiAlias)
            for (int32_t column = 0; column + 1 < pass.outWidth; ++column)
                pass.AntiAlias(strip, column, row - 1);
        result = send();
        if (result == kErrNone)
            std::memcpy(first, second, size_t(pass.outWidth) * sizeof(uint32_t));
    }
    if (result == kErrNone)
        result = send();
    RestoreWindowTitle();
    return result;
}

int32_t CDocWindow::RenderToDisk(const C2iVector& size, bool rotate, int32_t resolution)
{
    if (size.x < 1 || size.y < 1)
        return kErrParam;
    const int32_t stripWidth = rotate ? size.y : size.x;
    const std::unique_ptr<CImage> image(NewSpoolImage(C2iVector(stripWidth, 2)));
    if (image == nullptr || !image->IsValid())
        return kErrMemory;
    CImNavigator strip(image.get(), nullptr, true, true);
    if (!strip.IsValid())
        return kErrMemory;
    C3dRaytraceParm& parm = *m_document.RaytraceParms();
    const CHolder objects(parm.m_pObjects);
    if (!objects.IsHeld())
        return kErrMemory;

    // The camera projects onto the output while the render runs; every way out restores the size.
    SDocSettingsData& settings = m_document.DocSettings()->Data();
    const int32_t savedSize[2] = {settings.renderSize[0], settings.renderSize[1]};
    const auto restore = [&]() {
        static_cast<void>(EndRender());
        m_bImageInfoShown = 0;
        settings.renderSize[0] = savedSize[0];
        settings.renderSize[1] = savedSize[1];
        static_cast<void>(UpdateCameraView());
    };
    settings.renderSize[0] = size.x;
    settings.renderSize[1] = size.y;
    parm.m_stats.m_nPixels = 0;

    int32_t result = LoadPlugins(PluginFolder(), ".qvi");
    if (result != kErrNone) {
        if (result != kErrStatus)
            static_cast<void>(UnloadPlugins());
        restore();
        return result;
    }
    auto record = std::make_unique<QVImageExportRecord>();
    record->resolution = float(resolution);
    record->bitsPerPixel = 32;
    record->width = rotate ? size.y : size.x;
    record->height = rotate ? size.x : size.y;
    record->rotated = rotate ? 1 : 0;
    record->firstRow = 0;
    record->rows = 1;
    result = BeginRender();
    if (result != kErrNone) {
        static_cast<void>(UnloadPlugins());
        restore();
        return result;
    }
    char title[256];
    LoadPrintText(5, "Rendering image as ", title, sizeof title);
    const std::string name = m_document.Title() != nullptr ? m_document.Title() : "";
    std::snprintf(
        record->header.text1, sizeof record->header.text1, "%s", name.substr(0, name.find('.')).c_str());
    result = PluginChooseFile(&record->header, title, true, true);
    if (CTelmoApp* app = CTelmoApp::TelmoAppl(); app != nullptr)
        static_cast<void>(app->PumpMessages(false));
    uint32_t seconds = 0;
    std::string reportName;
    if (result == kErrNone) {
        char status[256];
        LoadPrintText(6, "Render to Disk", status, sizeof status);
        SetPluginProgressStatus(status);
        parm.m_stats.Clear();
        CTimer elapsed;
        elapsed.RememberSeconds();
        {
            const CRenderingToDisk flag;
            result
                = rotate ? RenderStripColumns(parm, strip, *record) : RenderStripRows(parm, strip, *record);
        }
        seconds = elapsed.DeltaSeconds();
        // A pass that failed or was stopped leaves no file: the plug-in's output is thrown away.
        const int32_t finished = PluginFinish(&record->header, true, result == kErrNone);
        if (result == kErrNone)
            result = finished;
        reportName = BareName(record->header.path);
    } else if (result == kErrCancelled || result == kErrSilent27) {
        HidePluginProgress(true);
        static_cast<void>(SetPluginProgressCallback(nullptr));
        static_cast<void>(UnloadPlugins());
        restore();
        return kErrNone;
    } else {
        HidePluginProgress(true);
        static_cast<void>(SetPluginProgressCallback(nullptr));
    }
    restore();
    static_cast<void>(UnloadPlugins());
    const uint32_t pixels = uint32_t(size.x) * uint32_t(size.y);
    if (result == kErrNone && m_bReportAfterRender == 1 && parm.m_stats.m_nPixels == pixels) {
        px::Beep();
        parm.m_stats.SetElapsed(seconds);
        std::snprintf(m_reportDocName, sizeof m_reportDocName, "%s", reportName.c_str());
        m_bReportPending = 1;
    }
    return result;
}

int32_t CDocWindow::ConfirmCancelRender(uint32_t picture)
{
    auto dialog = std::make_unique<CCancelRender>(CmdFunction(), InterfaceEnv());
    CCancelRender::ResetChoice();
    if (!dialog->IsValid())
        return kErrNotHandled;
    CAppl* appl = CAppl::Appl();
    PelixBeep_();
    if (appl != nullptr)
        appl->FlushQueue();
    dialog->SetPicture(picture);
    const CiRect view = ViewRectOnDesktop();
    if (const int32_t r = dialog->Open(&view); r != kErrNone)
        return r;
    dialog->RunModal();
    dialog.reset();
    if (appl != nullptr)
        appl->FlushQueue();
    return CCancelRender::Choice() == CCancelRender::kChoiceCancel ? kErrNotHandled : kErrNone;
}

void CDocWindow::FormatDuration(int32_t seconds, char* text, size_t size)
{
    if (text == nullptr || size == 0)
        return;
    const long total = seconds > 0 ? long(seconds) : 0;
    const long days = total / 86400;
    const long hours = total % 86400 / 3600;
    const long minutes = total % 3600 / 60;
    const long rest = total % 60;
    char buffer[64];
    int n = 0;
    if (days != 0)
        n += std::snprintf(buffer + n, sizeof buffer - size_t(n), "%ld:", days);
    if (hours != 0)
        n += std::snprintf(
            buffer + n, sizeof buffer - size_t(n), days != 0 && hours < 10 ? "0%ld:" : "%ld:", hours);
    n += std::snprintf(buffer + n, sizeof buffer - size_t(n), minutes < 10 ? "0%ld:" : "%ld:", minutes);
    std::snprintf(buffer + n, sizeof buffer - size_t(n), rest < 10 ? "0%ld" : "%ld", rest);
    std::snprintf(text, size, "%s", buffer);
}
