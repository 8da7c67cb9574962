/* The test plug-ins of the import and export operations, one source in plain C: OPS_SET picks the
 * formats. An exporter writes one line per call into the file at the record's path; what it does is
 * steered by the test program's QVOpsControl, and every call is reported to QVOpsHook. */
#include "application/plugins/abi/QVPluginABI.h"

#include <stdio.h>
#include <string.h>

/* Fetched again through QVOpsControl at each use and not kept, so the test program can change a
   value between two calls. */
typedef struct {
    int32_t failAtWrite; /* the write call (from 1) that fails with QV_RESULT_FAILED; 0: none */
    int32_t importResult; /* the answer to selector 13 */
    int32_t report; /* 1: every write reports progress through slot 202 */
} QVOpsControlBlock;

extern void QVOpsHook(const char* plugin, int32_t selector, void* record);
extern QVOpsControlBlock* QVOpsControl(void);

typedef struct {
    const char* description;
    const char* name;
    const char* extension;
} Format;

#if OPS_SET == 1
#define OPS_NAME "shots"
#define OPS_ENTRY QVEXPORTIMAGEPLUGINENTRY
/* Selects the image record in Write and the plain truncating open at the start; sets 3 and 4 leave
   it undefined and use the object record. */
#define OPS_IMAGE 1
static const Format formats_[]
    = {{"PNG image", "Portable", ".png"}, {"BMP image", "Bitmap", ".bmp"}, {"TIF image", "Tagged", ".tif"}};
#elif OPS_SET == 2
#define OPS_NAME "extra"
#define OPS_ENTRY QVEXPORTIMAGEPLUGINENTRY
#define OPS_IMAGE 1
static const Format formats_[] = {{"GIF image", "Graphics", ".gif"}};
#elif OPS_SET == 3
#define OPS_NAME "objects"
#define OPS_ENTRY QVEXPORTOBJECTPLUGINENTRY
static const Format formats_[] = {{"Mesh text", "Mesh text", ".msh"}};
#elif OPS_SET == 4
#define OPS_NAME "reader"
#define OPS_ENTRY QVIMPORTOBJECTPLUGINENTRY
static const Format formats_[] = {{"Reader object", "Reader", ".rdo"}};
#endif

/* Taken from the array, so a format added to a set is counted without another change. */
#define OPS_COUNT ((int32_t)(sizeof formats_ / sizeof formats_[0]))

/* Null until a start has opened the file and again after the finish. One variable per library, so
   one export runs at a time. */
static FILE* out_;
/* Counts from the last start, which is what failAtWrite is compared with. */
static int32_t writes_;

/* strncpy writes no terminator when the text fills the space, hence the explicit last byte. With
   size 4, "cherry" becomes "che". The size must be at least 1. */
static void Copy(char* out, size_t size, const char* text)
{
    strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

/* Gives 1 only when the slot is filled, reporting is switched on and the callback answers
   non-zero, which the caller turns into a cancel. The slot holds a general function pointer and
   must be cast back to its real type before the call. */
static int32_t Report(const QVHostCallbacks* callbacks, int32_t done, int32_t total)
{
    QVProgressCallback progress = (QVProgressCallback)callbacks->slot[QV_SLOT_PROGRESS];
    return progress && QVOpsControl()->report && progress("writing", done, total) != 0;
}

static int32_t Write(const QVHostCallbacks* callbacks, void* record)
{
    /* Counted before any check. With failAtWrite at 2 the file gets one line, and the second call
       fails before printing. */
    ++writes_;
    if (!out_)
        return QV_RESULT_STATUS;
    if (writes_ == QVOpsControl()->failAtWrite)
        return QV_RESULT_FAILED;
#ifdef OPS_IMAGE
    {
        const QVImageExportRecord* image = (const QVImageExportRecord*)record;
        const uint32_t* pixels = (const uint32_t*)image->pixels;
        /* The first pixel is enough to tell rows apart; a record without pixels prints as zero. */
        fprintf(out_, "row %d %08x\n", image->firstRow, pixels ? pixels[0] : 0u);
        /* The line is already written here, so a cancelled write still leaves its text in the
           file. */
        if (Report(callbacks, image->firstRow, image->height))
            return QV_RESULT_CANCELLED;
    }
#else
    {
        const QVObjectExportRecord* object = (const QVObjectExportRecord*)record;
        fprintf(out_, "part %d of %d %s\n", object->partPosition, object->parts, object->name);
        if (Report(callbacks, writes_, object->parts))
            return QV_RESULT_CANCELLED;
    }
#endif
    return QV_RESULT_OK;
}

static int32_t Entry(int32_t selector, const QVHostCallbacks* callbacks, void* record)
{
    /* Meaningful only for selectors whose record begins with a QVIOHeader; the open passes a
       QVPluginInfo, so that case does not use it. */
    QVIOHeader* header = (QVIOHeader*)record;
    /* Reported before the switch, so calls that go on to fail are seen too. */
    QVOpsHook(OPS_NAME, selector, record);
    switch (selector) {
    case QV_SEL_OPEN: {
        QVPluginInfo* info = (QVPluginInfo*)record;
        const uint32_t version[4] = {1, 0, 1, 0};
        const uint32_t minHost[4] = {5, 5, 12, 35};
        memcpy(info->version, version, sizeof version);
        memcpy(info->minHost, minHost, sizeof minHost);
        return QV_RESULT_OK;
    }
    /* The answer travels back in formatIndex, the field that carries the wanted format into the
       next selector. */
    case QV_SEL_FORMAT_COUNT:
        header->formatIndex = OPS_COUNT;
        return QV_RESULT_OK;
    case QV_SEL_FORMAT_INFO:
        /* Checked on both sides because the index goes straight into formats_. */
        if (header->formatIndex < 0 || header->formatIndex >= OPS_COUNT)
            return QV_RESULT_NOT_FOUND;
        Copy(header->text1, sizeof header->text1, formats_[header->formatIndex].description);
        Copy(header->text2, sizeof header->text2, formats_[header->formatIndex].name);
        Copy(header->text3, sizeof header->text3, formats_[header->formatIndex].extension);
        return QV_RESULT_OK;
    case QV_SEL_PLUGIN_NAME:
        Copy(header->text1, sizeof header->text1, OPS_NAME);
        return QV_RESULT_OK;
    case QV_SEL_CAN_EXPORT:
        return QV_RESULT_YES;
    case QV_SEL_IMPORT:
        return QVOpsControl()->importResult;
    case QV_SEL_START:
        /* For objects the low bit of partPosition picks the mode below: 1 and 3 begin a new file,
           2 appends to the existing one. */
        writes_ = 0;
#ifdef OPS_IMAGE
        out_ = fopen(header->path, "wb");
#else
        /* Later parts of a file are added to it. */
        out_ = fopen(header->path, ((QVObjectExportRecord*)record)->partPosition & 1 ? "wb" : "ab");
#endif
        /* After a failed open out_ is null, and a write that still comes answers QV_RESULT_STATUS. */
        return out_ ? QV_RESULT_OK : QV_RESULT_DAMAGED_MEDIA;
    case QV_SEL_WRITE:
        return Write(callbacks, record);
    case QV_SEL_FINISH:
        /* A finish may arrive with no file open, and fclose must not be given null. Clearing out_
           afterwards makes a repeated finish do nothing. */
        if (out_)
            fclose(out_);
        out_ = NULL;
        return QV_RESULT_OK;
    default:
        return QV_RESULT_OK;
    }
}

/* The host looks the entry up by its symbol name, so OPS_ENTRY decides which kind of plug-in this
   source becomes. */
QV_PLUGIN_EXPORT int32_t OPS_ENTRY(int32_t selector, const QVHostCallbacks* callbacks, void* record)
{
    return Entry(selector, callbacks, record);
}
