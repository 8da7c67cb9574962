// Render to disk: the scene rendered in strips of rows on every core (render/passes/RenderStrips.h),
// each finished row handed to an image export plug-in, so that the image may be of any size; and the
// question asked when the user stops it or a movie.
#include "application/files/printing/PrintOptions.h"
#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginOperations.h"
#include "application/plugins/PluginProgress.h"
#include "application/render/3dRaytraceParm.h"
#include "application/render/passes/RenderHooks.h"
#include "application/render/passes/RenderStrips.h"
#include "application/scene/document/DocSettings.h"
#include "application/shell/CancelRender.h"
#include "application/shell/DocWindow.h"
#include "application/shell/ShellRenderHooks.h"
#include "application/shell/TelmoApp.h"
#include "application/ui/FormatCheck.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/foundation/Timer.h"
#include "framework/spool/Holder.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Ticks that must pass between two progress reports; calls to Traced that come sooner return at
// once without touching the display.
constexpr uint32_t kReportTicks = 31;

// Read through CDocWindow::RenderingToDisk and written only by CRenderingToDisk, so it covers just
// the strip pass, not the file choice before it or the closing of the file after it.
bool s_renderingToDisk = false;

// The flag raised for the length of a pass, on every way out.
class CRenderingToDisk {
public:
    CRenderingToDisk() { s_renderingToDisk = true; }
    ~CRenderingToDisk() { s_renderingToDisk = false; }
    CRenderingToDisk(const CRenderingToDisk&) = delete;
    CRenderingToDisk& operator=(const CRenderingToDisk&) = delete;
};

// The file name without its folder and extension.
std::string BareName(const char* path)
{
    // A null path gives an empty name. "/out/pic.final.png" becomes "pic.final", since only the
    // last extension goes.
    std::string name = path != nullptr ? path : "";
    if (const size_t slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    // The dot > 0 test keeps a name such as ".scene" whole instead of erasing all of it.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// Where the strips of a render to disk go: every row to the image export plug-in, the progress to
// its display every 31 ticks (with the position and the title's percentage), and a stop asked there
// to the cancel-render question.
class CDiskStrips : public CStripSink {
public:
    // The window and the record are held by reference, so both must outlive the sink. The total is
    // the same for rotated output, as swapping width and height leaves the product unchanged.
    CDiskStrips(CDocWindow& window, QVImageExportRecord& record)
        : m_window(window)
        , m_record(record)
        , m_total(uint32_t(record.width) * uint32_t(record.height))
    {
        constexpr const char* kBuiltIn = "%ld%% complete (row:%ld, col:%ld)";
        LoadPrintText(7, kBuiltIn, m_format, sizeof m_format);
        // FormatChecked later passes three long values, so a loaded text that does not take
        // exactly those gives way to the built-in one.
        if (!FormatTakes(m_format, "lll"))
            std::snprintf(m_format, sizeof m_format, "%s", kBuiltIn);
        m_timer.RememberTicks();
    }

    [[nodiscard]] int32_t TakeRow(const uint32_t* pixels, int32_t row) override
    {
        // The plug-in reads the row and writes nothing into it.
        m_record.pixels = const_cast<uint32_t*>(pixels);
        // Set anew for each row, so the export depends on the row passed in and not on the
        // increment below, which happens even when the export fails.
        m_record.firstRow = row;
        const int32_t result = PluginExport(&m_record.header);
        ++m_record.firstRow;
        return result;
    }

    // Returns true only when the progress display does not accept an update. In that case
    // ShowPercent is skipped, so title and timer stay as they were until Stopped has its answer.
    bool Traced(uint32_t done, int32_t row, int32_t column) override
    {
        if (m_timer.DeltaTicks() < kReportTicks)
            return false;
        // The product is formed in 64 bits because done * 100 would overflow 32 bits beyond
        // 42,949,672 pixels. The division rounds down: 300,000 of 307,200 pixels gives 97. The max
        // avoids dividing by zero.
        m_percent = int32_t(uint64_t(done) * 100 / std::max(m_total, 1u));
        char text[256];
        FormatChecked(text, sizeof text, m_format, long(m_percent), long(row), long(column));
        if (UpdatePluginProgress(text, int32_t(done), int32_t(m_total)) != kErrNone)
            return true;
        ShowPercent();
        return false;
    }

    // The progress display is hidden while the question is open. If the user goes on, it is shown
    // again and the timer restarted, so the time spent on the question does not trigger an
    // immediate report.
    [[nodiscard]] int32_t Stopped() override
    {
        HidePluginProgress(true);
        if (m_window.ConfirmCancelRender(CCancelRender::kPictureRenderToDisk) == CDocWindow::kCancelChosen)
            return CDocWindow::kCancelChosen;
        ShowPluginProgress(true);
        ShowPercent();
        return kErrNone;
    }

private:
    // The title's percentage when it changed; the next report 31 ticks from now.
    void ShowPercent()
    {
        if (m_percent != m_shown) {
            m_shown = m_percent;
            RenderPercent = m_percent;
            ShowRenderPercentInTitle(false);
        }
        // Restarted after the display work, and also when the percentage is unchanged, so the
        // interval counts from the end of a report.
        m_timer.RememberTicks();
    }

    CDocWindow& m_window;
    QVImageExportRecord& m_record;
    uint32_t m_total;
    int32_t m_percent = 0;
    // Starts at -1, which no percentage equals, so that 0% also reaches the title.
    int32_t m_shown = -1;
    char m_format[256] = {};
    CTimer m_timer;
};

} // namespace

bool CDocWindow::RenderingToDisk()
{
    return s_renderingToDisk;
}

int32_t CDocWindow::RenderStripRows(C3dRaytraceParm& parm, QVImageExportRecord& record)
{
    return RenderStrip_(parm, record, false);
}

int32_t CDocWindow::RenderStripColumns(C3dRaytraceParm& parm, QVImageExportRecord& record)
{
    return RenderStrip_(parm, record, true);
}

// The title is kept first and restored after the pass, whatever its result, because the sink
// overwrites it with percentages. With rotation, an 800 by 600 picture has a 600 by 800 record,
// and the swap below gives RenderStrips 800 by 600 again.
int32_t CDocWindow::RenderStrip_(C3dRaytraceParm& parm, QVImageExportRecord& record, bool rotated)
{
    KeepWindowTitle();
    CDiskStrips strips(*this, record);
    // The scene's picture: the output turned back when its rows are the picture's columns.
    const int32_t width = rotated ? record.height : record.width;
    const int32_t height = rotated ? record.width : record.height;
    const int32_t result = RenderStrips(parm, width, height, rotated, strips);
    RestoreWindowTitle();
    return result;
}

int32_t CDocWindow::RenderToDisk(const C2iVector& size, bool rotate, int32_t resolution)
{
    // Rejected before any setting is changed, so there is nothing to restore on this return or the
    // next.
    if (size.x < 1 || size.y < 1)
        return kErrParam;
    C3dRaytraceParm& parm = *m_document.RaytraceParms();
    const CHolder objects(parm.m_pObjects);
    if (!objects.IsHeld())
        return kErrMemory;

    // The camera projects onto the output while the render runs; every way out restores the size.
    SDocSettingsData& settings = m_document.DocSettings()->Data();
    const int32_t savedSize[2] = {settings.renderSize[0], settings.renderSize[1]};
    // Every return from here on must call this once, or the document keeps the output's size as
    // its own. The camera view is updated last because it has to see the restored size.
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
        // With kErrStatus the plug-ins are not unloaded; any other failure unloads them before
        // returning.
        if (result != kErrStatus)
            UnloadPlugins();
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
    // Comes after the new size is in the settings, so the preparation runs with the output's
    // dimensions.
    result = BeginRender();
    if (result != kErrNone) {
        UnloadPlugins();
        restore();
        return result;
    }
    char title[256];
    LoadPrintText(5, "Rendering image as ", title, sizeof title);
    const std::string name = m_document.Title() != nullptr ? m_document.Title() : "";
    // The suggested name ends at the first dot: "scene.v2.doc" gives "scene". Without a dot, find
    // returns npos and substr keeps the whole title.
    std::snprintf(
        record->header.text1, sizeof record->header.text1, "%s", name.substr(0, name.find('.')).c_str());
    result = PluginChooseFile(&record->header, title, {.ask = true, .imageFolder = true});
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
            result = rotate ? RenderStripColumns(parm, *record) : RenderStripRows(parm, *record);
        }
        // Taken before PluginFinish, so the reported time leaves out the completion of the file.
        seconds = elapsed.DeltaSeconds();
        // A pass that failed or was stopped leaves no file: the plug-in's output is thrown away.
        const int32_t finished = PluginFinish(&record->header, true, result == kErrNone);
        // The result of finishing counts only after a good pass; an earlier error or stop is kept
        // as the result.
        if (result == kErrNone)
            result = finished;
        reportName = BareName(record->header.path);
    } else if (result == kErrCancelled || result == kErrSilent27) {
        // Backing out of the file choice is no error to the caller, so it returns kErrNone. Any
        // other failure takes the branch below and keeps its code.
        HidePluginProgress(true);
        static_cast<void>(SetPluginProgressCallback(nullptr));
        UnloadPlugins();
        restore();
        return kErrNone;
    } else {
        HidePluginProgress(true);
        static_cast<void>(SetPluginProgressCallback(nullptr));
    }
    restore();
    UnloadPlugins();
    const uint32_t pixels = uint32_t(size.x) * uint32_t(size.y);
    // The report needs a pass whose pixel count equals the full image, besides success and the
    // user's setting. It is only marked here; OnHeartbeat posts it once the application is in
    // front and not minimized.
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
    std::unique_ptr<CCancelRender> dialog;
    // The choice is reset even if the dialog could not be made, so an earlier answer cannot
    // linger. Without a dialog the render counts as cancelled.
    const int32_t made = PoolCreateOwned(dialog, CmdFunction(), InterfaceEnv());
    CCancelRender::ResetChoice();
    if (made != kErrNone || !dialog->IsValid())
        return kCancelChosen;
    CAppl* appl = CAppl::Appl();
    PelixBeep_();
    // Input queued before the question is dropped so that it cannot answer the dialog; the second
    // flush keeps leftovers from reaching the render.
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
    // The choice is read through the class, not the object, which is why it is still available
    // after the dialog is destroyed.
    return CCancelRender::Choice() == CCancelRender::kChoiceCancel ? kCancelChosen : kErrNone;
}

// Days and hours appear only when they are not zero, minutes and seconds always with two digits:
// 59 gives "00:59", 3725 gives "1:02:05" and 93784 gives "1:02:03:04". Negative input counts as
// zero.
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
    // Built in a local buffer first, so a small destination receives a shortened but terminated
    // text.
    std::snprintf(text, size, "%s", buffer);
}
