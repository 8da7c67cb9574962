/* The test movie plug-ins of the make-movie dialog, one source in plain C against the interface
 * header: MOVIE_SET picks the plug-in's formats. Selector 9 marks the settings as tuned, selector 10
 * gives the format's extension pattern and its settings text; every call is reported to the test
 * program's MovieTestHook. */
#include "application/plugins/abi/QVPluginABI.h"

#include <stdio.h>
#include <string.h>

extern void MovieTestHook(int32_t selector, void* record);

typedef struct {
    const char* name;
    const char* extension;
    const char* pattern;
} Format;

#if MOVIE_SET == 1
static const Format formats_[] = {{"Quick Frames", ".qfr", ".qfr"}, {"AVI Movie", ".avi", ".avi"}};
#else
static const Format formats_[] = {{"Animated GIF", ".gif", ".gif"}, {"BMP Sequence", ".bmp", "0000.bmp"}};
#endif
static int tuned_[2];

static void Copy(char* out, size_t size, const char* text)
{
    strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

QV_PLUGIN_EXPORT int32_t QVMOVIEPLUGINENTRY(int32_t selector, const QVHostCallbacks* callbacks, void* record)
{
    QVIOHeader* header = (QVIOHeader*)record;
    (void)callbacks;
    MovieTestHook(selector, record);
    switch (selector) {
    case QV_SEL_OPEN: {
        QVPluginInfo* info = (QVPluginInfo*)record;
        const uint32_t version[4] = {1, 0, 1, 0};
        const uint32_t host[4] = {5, 5, 12, 35};
        memcpy(info->version, version, sizeof version);
        memcpy(info->minHost, host, sizeof host);
        return QV_RESULT_OK;
    }
    case QV_SEL_FORMAT_COUNT: header->formatIndex = 2; return QV_RESULT_OK;
    case QV_SEL_FORMAT_INFO:
        if (header->formatIndex < 0 || header->formatIndex > 1)
            return QV_RESULT_NOT_FOUND;
        Copy(header->text1, sizeof header->text1, formats_[header->formatIndex].name);
        Copy(header->text2, sizeof header->text2, formats_[header->formatIndex].name);
        Copy(header->text3, sizeof header->text3, formats_[header->formatIndex].extension);
        return QV_RESULT_OK;
    case QV_SEL_MOVIE_OPTIONS:
        if (header->formatIndex >= 0 && header->formatIndex < 2)
            tuned_[header->formatIndex] = 1;
        return QV_RESULT_OK;
    case QV_SEL_MOVIE_PATTERN:
        if (header->formatIndex < 0 || header->formatIndex > 1)
            return QV_RESULT_NOT_FOUND;
        Copy(header->text3, sizeof header->text3, formats_[header->formatIndex].pattern);
        snprintf(header->text4, sizeof header->text4, "%s %s", formats_[header->formatIndex].name,
            tuned_[header->formatIndex] ? "tuned" : "plain");
        return QV_RESULT_OK;
    default: return QV_RESULT_OK;
    }
}
