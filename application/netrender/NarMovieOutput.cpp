#include "application/netrender/NarMovieOutput.h"

#include "application/plugins/PluginHost.h"
#include "application/plugins/PluginOperations.h"

CNarPluginMovieOutput::CNarPluginMovieOutput(const char* folder)
    : m_folder(folder)
{
}

// The plug-in writes a temporary file beside the destination, renamed over it only when the movie
// is finished, so that a failed movie leaves the file that stood there.
int32_t CNarPluginMovieOutput::Begin(QVMovieRecord& record, int32_t formatIndex)
{
    if (const int32_t result = LoadPlugins(m_folder, ".qvm"); result != 0) {
        UnloadPlugins();
        return result;
    }
    m_loaded = true;
    if (const int32_t result = BeginPluginOutput(&record.image.header); result != 0)
        return result;
    m_record = &record;
    return CallPluginEntry(QV_SEL_START, &record, uint32_t(formatIndex), false);
}

int32_t CNarPluginMovieOutput::Frame(QVMovieRecord& record, int32_t formatIndex)
{
    return CallPluginEntry(QV_SEL_WRITE, &record, uint32_t(formatIndex), false);
}

int32_t CNarPluginMovieOutput::Finish(QVMovieRecord& record, int32_t formatIndex)
{
    const int32_t result = CallPluginEntry(QV_SEL_FINISH, &record, uint32_t(formatIndex), false);
    if (m_record != &record)
        return result;
    m_record = nullptr;
    const int32_t ended = EndPluginOutput(&record.image.header, result == 0);
    return result != 0 ? result : ended;
}

void CNarPluginMovieOutput::End()
{
    if (m_record != nullptr)
        static_cast<void>(EndPluginOutput(&m_record->image.header, false));
    m_record = nullptr;
    if (m_loaded)
        UnloadPlugins();
    m_loaded = false;
}
