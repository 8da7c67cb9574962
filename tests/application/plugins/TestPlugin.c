/* The test plug-ins, one source in plain C against the interface header: QV_SET picks the plug-in's
 * name, formats, versions and answers. Every call is reported to the test program's QVTestHook. */
#include "application/plugins/abi/QVPluginABI.h"

#include <string.h>

/* Called at the start of each entry call, so the hook sees the record before the plug-in has
   written its answer. */
extern void QVTestHook(const char* plugin, int32_t selector, void* record, void* self);
/* The versions the tunable plug-in reports, asked from the test program at every open, and the
 * number of formats it claims, asked at every count; it describes each one and exports them all. */
extern void QVTestVersions(uint32_t version[4], uint32_t minHost[4]);
extern int32_t QVTestFormatCount(void);

typedef struct {
    const char* description;
    const char* name;
    const char* extension;
} Format;

/* Defaults for the sets that name no versions. Setup replaces them at load time, and the tunable
   set refreshes them at each open. */
static uint32_t version_[4] = {1, 0, 1, 0};
static uint32_t minHost_[4] = {5, 5, 12, 35};
static int32_t openResult_ = 0;
/* Bit j: format j answers yes to selector 6; all bits set, every format does. */
static int32_t accept_ = 0;

#if QV_SET == 1
#define QV_NAME "alpha"
static const Format formats_[] = {{"Beta image", "Mango", ".man"}, {"Zulu image", "Apple", ".app"}};
/* Bit 0 alone is set, so the first format can be exported and the second cannot. */
#define QV_ACCEPT 1
#elif QV_SET == 2
#define QV_NAME "beta"
static const Format formats_[] = {{"alpha image", "banana", ".ban"}, {"Echo image", "Kiwi", ".kiw"}};
#define QV_ACCEPT 3
#elif QV_SET == 3
#define QV_NAME "gamma"
static const Format formats_[] = {{"delta image", "cherry", ".OBJ"}, {"Charlie image", "zebra", ".zeb"}};
#define QV_ACCEPT 0
#elif QV_SET == 4
#define QV_NAME "noentry"
#define QV_NO_ENTRY 1
#elif QV_SET == 5
#define QV_NAME "old"
#define QV_VERSION 0, 9, 9, 9
#elif QV_SET == 6
#define QV_NAME "future"
#define QV_MIN_HOST 6, 0, 0, 0
#elif QV_SET == 7
#define QV_NAME "nomem"
#define QV_OPEN_RESULT QV_RESULT_MEMORY
#elif QV_SET == 9
#define QV_NAME "tunable"
#define QV_TUNABLE 1
/* All bits set makes the answer yes for any index, including those from 31 up that have no bit of
   their own to test. */
#define QV_ACCEPT -1
#elif QV_SET == 8
#define QV_NAME "movie"
#define QV_ENTRY QVMOVIEPLUGINENTRY
static const Format formats_[] = {{"Frames", "Frames", ".frm"}};
#endif

#ifndef QV_ENTRY
#define QV_ENTRY QVIMPORTOBJECTPLUGINENTRY
#endif

static int32_t Count(void)
{
#if QV_SET == 1 || QV_SET == 2 || QV_SET == 3 || QV_SET == 8
    return (int32_t)(sizeof formats_ / sizeof formats_[0]);
#elif defined(QV_TUNABLE)
    return QVTestFormatCount();
#else
    return 1;
#endif
}

/* The shift is limited to indices 0 to 30, since shifting a 32-bit value by 32 or more is
   undefined. With accept_ 1, index 0 answers 1 and index 1 answers 0; an index outside the range
   answers yes only when accept_ is -1. */
static int Accepts(int32_t index)
{
    return index >= 0 && index < 31 ? (accept_ >> index) & 1 : accept_ == -1;
}

/* strncpy leaves no terminator when the text fills the space, so the last byte is set by hand.
   size must be at least 1, because size - 1 would wrap at 0. */
static void Copy(char* out, size_t size, const char* text)
{
    strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

/* Reads the table without a check of its own; Entry compares formatIndex with Count first. */
static void Describe(QVIOHeader* header)
{
#if QV_SET == 1 || QV_SET == 2 || QV_SET == 3 || QV_SET == 8
    const Format* f = &formats_[header->formatIndex];
#else
    /* One description serves any index, so each format the tunable set claims looks the same. The
       adjacent literals join, giving for example "old format". */
    static const Format single = {QV_NAME " format", QV_NAME, ".one"};
    const Format* f = &single;
#endif
    Copy(header->text1, sizeof header->text1, f->description);
    Copy(header->text2, sizeof header->text2, f->name);
    Copy(header->text3, sizeof header->text3, f->extension);
}

/* The handle the host passed in the last open record. The hook gets it with each call; during the
   first open it is still null, because it is stored after the hook has run. */
static void* self_;

static int32_t Entry(int32_t selector, const QVHostCallbacks* callbacks, void* record)
{
    QVIOHeader* header = (QVIOHeader*)record;
    (void)callbacks;
    QVTestHook(QV_NAME, selector, record, self_);
    switch (selector) {
    case QV_SEL_OPEN: {
        QVPluginInfo* info = (QVPluginInfo*)record;
#ifdef QV_TUNABLE
        /* Asked before the copies below, so the versions the test chose reach this same open call. */
        QVTestVersions(version_, minHost_);
#endif
        memcpy(info->version, version_, sizeof version_);
        memcpy(info->minHost, minHost_, sizeof minHost_);
        self_ = info->handle;
        return openResult_;
    }
    /* The count goes back through formatIndex, the field that carries the wanted index in the
       format calls. */
    case QV_SEL_FORMAT_COUNT: header->formatIndex = Count(); return QV_RESULT_OK;
    case QV_SEL_FORMAT_INFO:
        if (header->formatIndex < 0 || header->formatIndex >= Count())
            return QV_RESULT_NOT_FOUND;
        Describe(header);
        return QV_RESULT_OK;
    case QV_SEL_PLUGIN_NAME: Copy(header->text1, sizeof header->text1, QV_NAME); return QV_RESULT_OK;
    case QV_SEL_CAN_EXPORT: return Accepts(header->formatIndex) ? QV_RESULT_YES : QV_RESULT_NO;
    default: return QV_RESULT_OK;
    }
}

#ifdef QV_VERSION
/* The macro holds a comma-separated list, which can initialise an array but cannot be assigned to
   one; Setup copies it over the default. */
static const uint32_t kVersion[4] = {QV_VERSION};
#endif
#ifdef QV_MIN_HOST
static const uint32_t kMinHost[4] = {QV_MIN_HOST};
#endif

/* Runs when the shared library is loaded, before the host can call the entry point, so the first
   open already answers with this set's values. */
__attribute__((constructor)) static void Setup(void)
{
#ifdef QV_VERSION
    memcpy(version_, kVersion, sizeof version_);
#endif
#ifdef QV_MIN_HOST
    memcpy(minHost_, kMinHost, sizeof minHost_);
#endif
#ifdef QV_OPEN_RESULT
    openResult_ = QV_OPEN_RESULT;
#endif
#ifdef QV_ACCEPT
    accept_ = QV_ACCEPT;
#endif
}

#ifdef QV_NO_ENTRY
/* Exported under another name, so a lookup of the usual entry symbol fails although the library
   itself loads. */
QV_PLUGIN_EXPORT int32_t SomeOtherName(int32_t selector, const QVHostCallbacks* callbacks, void* record)
#else
QV_PLUGIN_EXPORT int32_t QV_ENTRY(int32_t selector, const QVHostCallbacks* callbacks, void* record)
#endif
{
    return Entry(selector, callbacks, record);
}
