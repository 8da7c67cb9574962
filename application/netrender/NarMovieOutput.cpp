#include "application/netrender/NarMovieOutput.h"

#include "application/plugins/PluginHost.h"

CNarPluginMovieOutput::CNarPluginMovieOutput(const char* folder)
    : m_folder(folder)
{
}

int32_t CNarPluginMovieOutput::Begin(QVMovieRecord& record, int32_t formatIndex)
{
    if (const int32_t result = LoadPlugins(m_folder, ".qvm"); result != 0) {
        UnloadPlugins();
        return result;
    }
    m_loaded = true;
    return CallPluginEntry(QV_SEL_START, &record, uint32_t(formatIndex), false);
}

int32_t CNarPluginMovieOutput::Frame(QVMovieRecord& record, int32_t formatIndex)
{
    return CallPluginEntry(QV_SEL_WRITE, &record, uint32_t(formatIndex), false);
}

int32_t CNarPluginMovieOutput::Finish(QVMovieRecord& record, int32_t formatIndex)
{
    return CallPluginEntry(QV_SEL_FINISH, &record, uint32_t(formatIndex), false);
}

void CNarPluginMovieOutput::End()
{
    if (m_loaded)
        UnloadPlugins();
    m_loaded = false;
}
