/* The plug-in interface of Telmo55 for 64-bit Linux: the kinds and entry names, the selectors, the
 * result codes, the host version, the host callback block and every record the host and its
 * plug-ins exchange. Plain C, shared by the host and by plug-ins built outside the program.
 *
 * Plug-ins are shared objects in the plug-in folder, one kind per extension. Each exports one entry
 * function (QVPluginEntry) under its kind's name with the platform's C calling convention:
 *     int32_t entry(int32_t selector, const QVHostCallbacks* callbacks, void* record);
 *
 * Layout: numbers are 32 bits, floats are IEEE single, texts are zero-terminated 8-bit strings of
 * fixed size; all keep their size and their order. Every pointer or handle field is 8 bytes at its
 * natural alignment, so the byte offsets of the records' original 32-bit form (given beside each
 * field as "32:") hold for that form only; the 64-bit offsets ("64:") are the ones of these structs
 * and are checked below. Handles are opaque: a plug-in passes them back unchanged.
 */
#ifndef QV_PLUGIN_ABI_H
#define QV_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define QV_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define QV_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

/* What a plug-in puts before its entry function so that the host finds it. */
#define QV_PLUGIN_EXPORT __attribute__((visibility("default")))

/* ---- Kinds: the library file's extension (compared exactly) and its entry name ---- */
#define QV_IMPORT_OBJECT_EXTENSION ".qvo"
#define QV_IMPORT_OBJECT_ENTRY "QVIMPORTOBJECTPLUGINENTRY"
#define QV_EXPORT_IMAGE_EXTENSION ".qvi"
#define QV_EXPORT_IMAGE_ENTRY "QVEXPORTIMAGEPLUGINENTRY"
#define QV_MOVIE_EXTENSION ".qvm"
#define QV_MOVIE_ENTRY "QVMOVIEPLUGINENTRY"
#define QV_EXPORT_OBJECT_EXTENSION ".qvb"
#define QV_EXPORT_OBJECT_ENTRY "QVEXPORTOBJECTPLUGINENTRY"

/* ---- The host's version, reported by slot 2 and compared on loading ---- */
#define QV_HOST_VERSION_1 5u
#define QV_HOST_VERSION_2 5u
#define QV_HOST_VERSION_3 12u
#define QV_HOST_VERSION_4 35u

/* ---- Selectors the host sends ---- */
enum {
    QV_SEL_OPEN = 0, /* QVPluginInfo: report versions; first call after loading */
    QV_SEL_CLOSE = 1, /* null record: last call before the library is freed */
    QV_SEL_FORMAT_COUNT = 2, /* QVIOHeader: number of formats into formatIndex */
    QV_SEL_FORMAT_INFO = 3, /* QVIOHeader, formatIndex given: text1, text2, text3 */
    QV_SEL_PLUGIN_NAME = 4, /* QVIOHeader: the plug-in's name into text1 */
    QV_SEL_CAN_EXPORT = 6, /* QVObjectExportRecord: QV_RESULT_YES when the format can write it */
    QV_SEL_BEFORE_EXPORT = 8, /* QVObjectExportRecord, handle = own handle; result ignored */
    QV_SEL_MOVIE_OPTIONS = 9, /* QVMovieRecord: the format's options dialog */
    QV_SEL_MOVIE_PATTERN = 10, /* QVMovieRecord: extension pattern (text3) and text4 */
    QV_SEL_IMPORT = 13, /* QVIOHeader with the chosen file */
    QV_SEL_START = 15, /* record of the operation: the file was chosen */
    QV_SEL_WRITE = 16, /* record of the operation: one block, frame or object */
    QV_SEL_FINISH = 17 /* record of the operation: finish the file */
};

/* ---- Plug-in result codes: 0 for success, these otherwise ---- */
enum {
    QV_RESULT_OK = 0,
    QV_RESULT_NO = 10000, /* no, failure */
    QV_RESULT_YES = 10001, /* the only answer that means yes */
    QV_RESULT_MEMORY = 10002,
    QV_RESULT_DAMAGED_MEDIA = 10003,
    QV_RESULT_INVALID_FORMAT = 10004,
    QV_RESULT_UNKNOWN_OBJECT = 10005, /* object not found, unknown plug-in handle */
    QV_RESULT_DISK_FULL = 10006,
    QV_RESULT_NO_DOCUMENT = 10007, /* 10007-10020: invalid parameters */
    QV_RESULT_NO_OBJECT = 10008,
    QV_RESULT_PARAM_9 = 10009,
    QV_RESULT_INDEX_RANGE = 10010,
    QV_RESULT_PARAM_11 = 10011,
    QV_RESULT_PARAM_12 = 10012,
    QV_RESULT_PARAM_13 = 10013,
    QV_RESULT_PARAM_14 = 10014,
    QV_RESULT_INDEX_NEGATIVE = 10015,
    QV_RESULT_PARAM_16 = 10016,
    QV_RESULT_BAD_SIZE = 10017,
    QV_RESULT_PARAM_18 = 10018,
    QV_RESULT_NULL_POINTER = 10019,
    QV_RESULT_NULL_LAST = 10020,
    QV_RESULT_STATUS = 10021, /* unexpected status, object of the wrong kind */
    QV_RESULT_CANCELLED = 10022,
    QV_RESULT_NOT_FOUND = 10023,
    QV_RESULT_FAILED = 10024,
    QV_RESULT_NOTHING_DONE = 10025, /* no key was added */
    QV_RESULT_VERSION = 10026, /* incorrect version or mixed group */
    QV_RESULT_TAKEN = 10027,
    QV_RESULT_FIRST = QV_RESULT_NO,
    QV_RESULT_LAST = QV_RESULT_TAKEN
};

/* ---- Sizes ---- */
#define QV_FORMAT_TEXT_SIZE 128
#define QV_FORMAT_EXTENSION_SIZE 8
#define QV_TEXT_SIZE 260
#define QV_PATTERN_SIZE 32
#define QV_NAME_SIZE 256
#define QV_MAP_COUNT 10
#define QV_HOST_CALLBACK_SLOTS 412

/* ---- The host callback block: 412 slots, null when unset (test before calling) ---- */
typedef void (*QVHostCallback)(void);
/* Slot 202: reports progress; a non-zero answer means the user cancelled. */
typedef int32_t (*QVProgressCallback)(const char* text, int32_t done, int32_t total);
#define QV_SLOT_PROGRESS 202

typedef struct QVHostCallbacks {
    QVHostCallback slot[QV_HOST_CALLBACK_SLOTS]; /* 32: slot * 4, 64: slot * 8 */
} QVHostCallbacks;

typedef int32_t (*QVPluginEntry)(int32_t selector, const QVHostCallbacks* callbacks, void* record);

/* ---- Plug-in info record: selector 0, zeroed by the host ---- */
typedef struct QVPluginInfo {
    int32_t language; /* in: 1 double-byte text mode, 2, or 0 */
    uint32_t version[4]; /* out: the plug-in's version A.B.C.D */
    uint32_t minHost[4]; /* out: the oldest host version it accepts */
    uint8_t reserved; /* zero in, not read back */
    uint8_t padding[3];
    void* handle; /* in: the plug-in's own handle */
} QVPluginInfo;

/* ---- Entry of the host's format table (copies reach plug-ins through slot 306) ---- */
typedef struct QVFormatItem {
    char description[QV_FORMAT_TEXT_SIZE]; /* the label of file dialogs */
    char name[QV_FORMAT_TEXT_SIZE]; /* the label of menus; the sort key */
    char extension[QV_FORMAT_EXTENSION_SIZE]; /* with its dot, ".obj" */
    void* handle; /* plug-in that serves the format */
    int32_t index; /* format index within it */
    void* secondHandle; /* a second plug-in, or null */
    int32_t secondIndex;
} QVFormatItem;

/* ---- I/O record header: begins every record of selectors 2-17 ---- */
typedef struct QVIOHeader {
    char text1[QV_TEXT_SIZE]; /* description, plug-in name, default name or chosen path */
    char text2[QV_TEXT_SIZE]; /* the format's name */
    char text3[QV_PATTERN_SIZE]; /* the format's extension, a movie's extension pattern */
    int32_t formatIndex; /* format count, own format index, or host table index */
    int32_t fileSpecHead[2]; /* the two leading words of a file specification */
    char path[QV_TEXT_SIZE]; /* full path of the target or source file */
    int32_t unused1;
    void* optionData; /* a movie plug-in's option data (selector 9) */
    int32_t optionSize; /* its size in bytes */
    char text4[QV_TEXT_SIZE]; /* a movie plug-in's compression description */
    uint8_t replaced; /* 1: an existing file was agreed to be replaced and deleted */
    uint8_t padding[3];
    void* handle; /* plug-in broadcast to, or collecting through another */
    int32_t handleIndex; /* the index going with it (the host writes 0) */
    int32_t unused2;
} QVIOHeader;

/* ---- Image export record ---- */
typedef struct QVImageExportRecord {
    QVIOHeader header;
    float resolution; /* dots per inch */
    int32_t bitsPerPixel; /* 32 */
    int32_t width;
    int32_t height;
    int32_t bytesPerRow; /* 0 when not given */
    int32_t firstRow; /* from 0 at the top */
    int32_t rows;
    void* pixels; /* 32-bit ARGB, row after row */
    int32_t rotated; /* 1: width and height exchanged */
} QVImageExportRecord;

/* ---- Movie record: the whole frame as the block ---- */
typedef struct QVMovieRecord {
    QVImageExportRecord image;
    float frameRate; /* frames per second */
    int32_t movieFrame; /* position within the movie, from 0 */
    int32_t frameNumber; /* frame of the animation */
    int32_t duration; /* the animation's duration in frames */
} QVMovieRecord;

/* The movie record's stored form (the network journal keeps it): the 32-bit layout, little-endian,
 * pointers written as 4 zero bytes. */
#define QV_STORED_MOVIE_RECORD_SIZE 1164

/* ---- Material value record: 23 floats ---- */
typedef struct QVMaterialValues {
    float value[23];
} QVMaterialValues;

/* ---- Picture record (slots 140-145) ---- */
typedef struct QVPictureRecord {
    uint8_t valid;
    uint8_t padding[3];
    int32_t width;
    int32_t height;
    void* pixels; /* while locked: rows of 32-bit ARGB, else null */
    void* picture; /* picture handle */
    char name[QV_NAME_SIZE];
} QVPictureRecord;

/* ---- Map descriptor (slots 146-151 and the object export record) ---- */
typedef struct QVMapDescriptor {
    QVPictureRecord picture; /* valid also marks the map as wanted */
    char extension[8]; /* empty means ".bmp" */
    int32_t saveOption;
    int32_t renderOptions; /* bits 0 and 1 */
} QVMapDescriptor;

/* ---- Terrain descriptor ---- */
typedef struct QVTerrainDescriptor {
    int32_t columns;
    int32_t rows;
    int32_t bytesPerElevation; /* 2 */
    int32_t zero;
    int32_t largestElevation; /* 65535 */
    void* elevations; /* n x n unsigned 16-bit, row by row */
    uint8_t symmetric;
    uint8_t closed;
    uint8_t padding[2];
    float lowerClip;
    float upperClip;
} QVTerrainDescriptor;

/* ---- Object export record ---- */
typedef struct QVObjectExportRecord {
    QVIOHeader header; /* text1: the default file name */
    int32_t unused[3];
    void* object; /* handle of the exported object */
    int32_t kind; /* 'hfld' terrain, 'tmsh' mesh */
    char name[QV_NAME_SIZE];
    float matrix[12]; /* world matrix, 3 x 3 by rows then the translation */
    QVMaterialValues material;
    QVMapDescriptor maps[QV_MAP_COUNT];
    QVMapDescriptor heightMap;
    void* geometry; /* QVTerrainDescriptor or QVMeshData */
    int32_t partPosition; /* 0x1 first part, 0x2 last part */
    int32_t zero;
    int32_t parts;
} QVObjectExportRecord;

/* ---- Mesh data record (slot 110) ---- */
typedef struct QVMeshData {
    void* vertices; /* three floats each */
    void* textureCoordinates; /* two floats each */
    void* normals; /* three floats each */
    void* unused1;
    void* faces; /* QVFace records */
    int32_t vertexCount;
    int32_t textureCoordinateCount;
    int32_t normalCount;
    int32_t unused2;
    int32_t faceCount;
    int32_t firstVertex;
    int32_t firstTextureCoordinate;
    int32_t firstNormal;
    int32_t unused3;
    int32_t firstFace;
} QVMeshData;

/* ---- Face record: vertex, texture-coordinate and normal indices (negative for none) ---- */
typedef struct QVFace {
    int32_t vertex[3];
    int32_t textureCoordinate[3];
    int32_t normal[3];
    int32_t unused[6];
} QVFace;

/* ---- Picture mapping record (slot 143) ---- */
typedef struct QVPictureMapping {
    int32_t kind;
    int32_t flags;
    double rotation[3]; /* about x, y and z */
    int32_t values[12];
    int32_t channelMask;
} QVPictureMapping;

/* ---- Star record (slot 333) ---- */
typedef struct QVStar {
    float first[3];
    int32_t words[3];
    float last[3];
    uint8_t flag4;
    uint8_t flag2;
    uint8_t padding[2];
} QVStar;

/* ---- Path vertex record (slots 228 and 229) ---- */
typedef struct QVPathVertex {
    float firstVector[3];
    float secondVector[3];
    int32_t trailing;
    int32_t words[6]; /* the fourth is the float -1.0 in a default vertex */
    float leading[3];
} QVPathVertex;

/* ---- Plug-in message record (slots 207-210 and the handlers) ---- */
typedef struct QVMessage {
    int32_t kind;
    int32_t value;
    const char* elementName; /* null is taken as empty */
    const char* elementClass;
    const char* elementGroup;
    int32_t points[3];
    int32_t notCarried;
    int32_t extra[4];
} QVMessage;

typedef int32_t (*QVMessageHandler)(const QVMessage* message);

/* ---- Handler registration record (slots 209 and 210) ---- */
typedef struct QVHandlerRegistration {
    int32_t kind; /* 0 for any */
    const char* elementName; /* null or empty for any */
    const char* elementClass;
    const char* elementGroup;
    QVMessageHandler handler; /* required */
} QVHandlerRegistration;

/* ---- Layout checks: the 32-bit offsets of the original form beside the 64-bit ones ---- */
/* QVHostCallbacks: 32: 1648 bytes, 64: 3296 bytes
 *   slot                     32:     0  64:     0
 */
QV_STATIC_ASSERT(sizeof(QVHostCallbacks) == 3296, "QVHostCallbacks is 3296 bytes");
QV_STATIC_ASSERT(offsetof(QVHostCallbacks, slot) == 0, "QVHostCallbacks.slot");
/* QVPluginInfo: 32: 44 bytes, 64: 48 bytes
 *   language                 32:     0  64:     0
 *   version                  32:     4  64:     4
 *   minHost                  32:    20  64:    20
 *   reserved                 32:    36  64:    36
 *   padding                  32:    37  64:    37
 *   handle                   32:    40  64:    40
 */
QV_STATIC_ASSERT(sizeof(QVPluginInfo) == 48, "QVPluginInfo is 48 bytes");
QV_STATIC_ASSERT(offsetof(QVPluginInfo, language) == 0, "QVPluginInfo.language");
QV_STATIC_ASSERT(offsetof(QVPluginInfo, version) == 4, "QVPluginInfo.version");
QV_STATIC_ASSERT(offsetof(QVPluginInfo, minHost) == 20, "QVPluginInfo.minHost");
QV_STATIC_ASSERT(offsetof(QVPluginInfo, reserved) == 36, "QVPluginInfo.reserved");
QV_STATIC_ASSERT(offsetof(QVPluginInfo, padding) == 37, "QVPluginInfo.padding");
QV_STATIC_ASSERT(offsetof(QVPluginInfo, handle) == 40, "QVPluginInfo.handle");
/* QVFormatItem: 32: 280 bytes, 64: 296 bytes
 *   description              32:     0  64:     0
 *   name                     32:   128  64:   128
 *   extension                32:   256  64:   256
 *   handle                   32:   264  64:   264
 *   index                    32:   268  64:   272
 *   secondHandle             32:   272  64:   280
 *   secondIndex              32:   276  64:   288
 */
QV_STATIC_ASSERT(sizeof(QVFormatItem) == 296, "QVFormatItem is 296 bytes");
QV_STATIC_ASSERT(offsetof(QVFormatItem, description) == 0, "QVFormatItem.description");
QV_STATIC_ASSERT(offsetof(QVFormatItem, name) == 128, "QVFormatItem.name");
QV_STATIC_ASSERT(offsetof(QVFormatItem, extension) == 256, "QVFormatItem.extension");
QV_STATIC_ASSERT(offsetof(QVFormatItem, handle) == 264, "QVFormatItem.handle");
QV_STATIC_ASSERT(offsetof(QVFormatItem, index) == 272, "QVFormatItem.index");
QV_STATIC_ASSERT(offsetof(QVFormatItem, secondHandle) == 280, "QVFormatItem.secondHandle");
QV_STATIC_ASSERT(offsetof(QVFormatItem, secondIndex) == 288, "QVFormatItem.secondIndex");
/* QVIOHeader: 32: 1112 bytes, 64: 1128 bytes
 *   text1                    32:     0  64:     0
 *   text2                    32:   260  64:   260
 *   text3                    32:   520  64:   520
 *   formatIndex              32:   552  64:   552
 *   fileSpecHead             32:   556  64:   556
 *   path                     32:   564  64:   564
 *   unused1                  32:   824  64:   824
 *   optionData               32:   828  64:   832
 *   optionSize               32:   832  64:   840
 *   text4                    32:   836  64:   844
 *   replaced                 32:  1096  64:  1104
 *   padding                  32:  1097  64:  1105
 *   handle                   32:  1100  64:  1112
 *   handleIndex              32:  1104  64:  1120
 *   unused2                  32:  1108  64:  1124
 */
QV_STATIC_ASSERT(sizeof(QVIOHeader) == 1128, "QVIOHeader is 1128 bytes");
QV_STATIC_ASSERT(offsetof(QVIOHeader, text1) == 0, "QVIOHeader.text1");
QV_STATIC_ASSERT(offsetof(QVIOHeader, text2) == 260, "QVIOHeader.text2");
QV_STATIC_ASSERT(offsetof(QVIOHeader, text3) == 520, "QVIOHeader.text3");
QV_STATIC_ASSERT(offsetof(QVIOHeader, formatIndex) == 552, "QVIOHeader.formatIndex");
QV_STATIC_ASSERT(offsetof(QVIOHeader, fileSpecHead) == 556, "QVIOHeader.fileSpecHead");
QV_STATIC_ASSERT(offsetof(QVIOHeader, path) == 564, "QVIOHeader.path");
QV_STATIC_ASSERT(offsetof(QVIOHeader, unused1) == 824, "QVIOHeader.unused1");
QV_STATIC_ASSERT(offsetof(QVIOHeader, optionData) == 832, "QVIOHeader.optionData");
QV_STATIC_ASSERT(offsetof(QVIOHeader, optionSize) == 840, "QVIOHeader.optionSize");
QV_STATIC_ASSERT(offsetof(QVIOHeader, text4) == 844, "QVIOHeader.text4");
QV_STATIC_ASSERT(offsetof(QVIOHeader, replaced) == 1104, "QVIOHeader.replaced");
QV_STATIC_ASSERT(offsetof(QVIOHeader, padding) == 1105, "QVIOHeader.padding");
QV_STATIC_ASSERT(offsetof(QVIOHeader, handle) == 1112, "QVIOHeader.handle");
QV_STATIC_ASSERT(offsetof(QVIOHeader, handleIndex) == 1120, "QVIOHeader.handleIndex");
QV_STATIC_ASSERT(offsetof(QVIOHeader, unused2) == 1124, "QVIOHeader.unused2");
/* QVImageExportRecord: 32: 1148 bytes, 64: 1176 bytes
 *   header                   32:     0  64:     0
 *   resolution               32:  1112  64:  1128
 *   bitsPerPixel             32:  1116  64:  1132
 *   width                    32:  1120  64:  1136
 *   height                   32:  1124  64:  1140
 *   bytesPerRow              32:  1128  64:  1144
 *   firstRow                 32:  1132  64:  1148
 *   rows                     32:  1136  64:  1152
 *   pixels                   32:  1140  64:  1160
 *   rotated                  32:  1144  64:  1168
 */
QV_STATIC_ASSERT(sizeof(QVImageExportRecord) == 1176, "QVImageExportRecord is 1176 bytes");
QV_STATIC_ASSERT(offsetof(QVImageExportRecord, header) == 0, "QVImageExportRecord.header");
QV_STATIC_ASSERT(offsetof(QVImageExportRecord, resolution) == 1128, "QVImageExportRecord.resolution");
QV_STATIC_ASSERT(offsetof(QVImageExportRecord, bitsPerPixel) == 1132, "QVImageExportRecord.bitsPerPixel");
QV_STATIC_ASSERT(offsetof(QVImageExportRecord, width) == 1136, "QVImageExportRecord.width");
QV_STATIC_ASSERT(offsetof(QVImageExportRecord, height) == 1140, "QVImageExportRecord.height");
QV_STATIC_ASSERT(offsetof(QVImageExportRecord, bytesPerRow) == 1144, "QVImageExportRecord.bytesPerRow");
QV_STATIC_ASSERT(offsetof(QVImageExportRecord, firstRow) == 1148, "QVImageExportRecord.firstRow");
QV_STATIC_ASSERT(offsetof(QVImageExportRecord, rows) == 1152, "QVImageExportRecord.rows");
QV_STATIC_ASSERT(offsetof(QVImageExportRecord, pixels) == 1160, "QVImageExportRecord.pixels");
QV_STATIC_ASSERT(offsetof(QVImageExportRecord, rotated) == 1168, "QVImageExportRecord.rotated");
/* QVMovieRecord: 32: 1164 bytes, 64: 1192 bytes
 *   image                    32:     0  64:     0
 *   frameRate                32:  1148  64:  1176
 *   movieFrame               32:  1152  64:  1180
 *   frameNumber              32:  1156  64:  1184
 *   duration                 32:  1160  64:  1188
 */
QV_STATIC_ASSERT(sizeof(QVMovieRecord) == 1192, "QVMovieRecord is 1192 bytes");
QV_STATIC_ASSERT(offsetof(QVMovieRecord, image) == 0, "QVMovieRecord.image");
QV_STATIC_ASSERT(offsetof(QVMovieRecord, frameRate) == 1176, "QVMovieRecord.frameRate");
QV_STATIC_ASSERT(offsetof(QVMovieRecord, movieFrame) == 1180, "QVMovieRecord.movieFrame");
QV_STATIC_ASSERT(offsetof(QVMovieRecord, frameNumber) == 1184, "QVMovieRecord.frameNumber");
QV_STATIC_ASSERT(offsetof(QVMovieRecord, duration) == 1188, "QVMovieRecord.duration");
/* QVMaterialValues: 32: 92 bytes, 64: 92 bytes
 *   value                    32:     0  64:     0
 */
QV_STATIC_ASSERT(sizeof(QVMaterialValues) == 92, "QVMaterialValues is 92 bytes");
QV_STATIC_ASSERT(offsetof(QVMaterialValues, value) == 0, "QVMaterialValues.value");
/* QVPictureRecord: 32: 276 bytes, 64: 288 bytes
 *   valid                    32:     0  64:     0
 *   padding                  32:     1  64:     1
 *   width                    32:     4  64:     4
 *   height                   32:     8  64:     8
 *   pixels                   32:    12  64:    16
 *   picture                  32:    16  64:    24
 *   name                     32:    20  64:    32
 */
QV_STATIC_ASSERT(sizeof(QVPictureRecord) == 288, "QVPictureRecord is 288 bytes");
QV_STATIC_ASSERT(offsetof(QVPictureRecord, valid) == 0, "QVPictureRecord.valid");
QV_STATIC_ASSERT(offsetof(QVPictureRecord, padding) == 1, "QVPictureRecord.padding");
QV_STATIC_ASSERT(offsetof(QVPictureRecord, width) == 4, "QVPictureRecord.width");
QV_STATIC_ASSERT(offsetof(QVPictureRecord, height) == 8, "QVPictureRecord.height");
QV_STATIC_ASSERT(offsetof(QVPictureRecord, pixels) == 16, "QVPictureRecord.pixels");
QV_STATIC_ASSERT(offsetof(QVPictureRecord, picture) == 24, "QVPictureRecord.picture");
QV_STATIC_ASSERT(offsetof(QVPictureRecord, name) == 32, "QVPictureRecord.name");
/* QVMapDescriptor: 32: 292 bytes, 64: 304 bytes
 *   picture                  32:     0  64:     0
 *   extension                32:   276  64:   288
 *   saveOption               32:   284  64:   296
 *   renderOptions            32:   288  64:   300
 */
QV_STATIC_ASSERT(sizeof(QVMapDescriptor) == 304, "QVMapDescriptor is 304 bytes");
QV_STATIC_ASSERT(offsetof(QVMapDescriptor, picture) == 0, "QVMapDescriptor.picture");
QV_STATIC_ASSERT(offsetof(QVMapDescriptor, extension) == 288, "QVMapDescriptor.extension");
QV_STATIC_ASSERT(offsetof(QVMapDescriptor, saveOption) == 296, "QVMapDescriptor.saveOption");
QV_STATIC_ASSERT(offsetof(QVMapDescriptor, renderOptions) == 300, "QVMapDescriptor.renderOptions");
/* QVTerrainDescriptor: 32: 36 bytes, 64: 48 bytes
 *   columns                  32:     0  64:     0
 *   rows                     32:     4  64:     4
 *   bytesPerElevation        32:     8  64:     8
 *   zero                     32:    12  64:    12
 *   largestElevation         32:    16  64:    16
 *   elevations               32:    20  64:    24
 *   symmetric                32:    24  64:    32
 *   closed                   32:    25  64:    33
 *   padding                  32:    26  64:    34
 *   lowerClip                32:    28  64:    36
 *   upperClip                32:    32  64:    40
 */
QV_STATIC_ASSERT(sizeof(QVTerrainDescriptor) == 48, "QVTerrainDescriptor is 48 bytes");
QV_STATIC_ASSERT(offsetof(QVTerrainDescriptor, columns) == 0, "QVTerrainDescriptor.columns");
QV_STATIC_ASSERT(offsetof(QVTerrainDescriptor, rows) == 4, "QVTerrainDescriptor.rows");
QV_STATIC_ASSERT(
    offsetof(QVTerrainDescriptor, bytesPerElevation) == 8, "QVTerrainDescriptor.bytesPerElevation");
QV_STATIC_ASSERT(offsetof(QVTerrainDescriptor, zero) == 12, "QVTerrainDescriptor.zero");
QV_STATIC_ASSERT(
    offsetof(QVTerrainDescriptor, largestElevation) == 16, "QVTerrainDescriptor.largestElevation");
QV_STATIC_ASSERT(offsetof(QVTerrainDescriptor, elevations) == 24, "QVTerrainDescriptor.elevations");
QV_STATIC_ASSERT(offsetof(QVTerrainDescriptor, symmetric) == 32, "QVTerrainDescriptor.symmetric");
QV_STATIC_ASSERT(offsetof(QVTerrainDescriptor, closed) == 33, "QVTerrainDescriptor.closed");
QV_STATIC_ASSERT(offsetof(QVTerrainDescriptor, padding) == 34, "QVTerrainDescriptor.padding");
QV_STATIC_ASSERT(offsetof(QVTerrainDescriptor, lowerClip) == 36, "QVTerrainDescriptor.lowerClip");
QV_STATIC_ASSERT(offsetof(QVTerrainDescriptor, upperClip) == 40, "QVTerrainDescriptor.upperClip");
/* QVObjectExportRecord: 32: 4756 bytes, 64: 4920 bytes
 *   header                   32:     0  64:     0
 *   unused                   32:  1112  64:  1128
 *   object                   32:  1124  64:  1144
 *   kind                     32:  1128  64:  1152
 *   name                     32:  1132  64:  1156
 *   matrix                   32:  1388  64:  1412
 *   material                 32:  1436  64:  1460
 *   maps                     32:  1528  64:  1552
 *   heightMap                32:  4448  64:  4592
 *   geometry                 32:  4740  64:  4896
 *   partPosition             32:  4744  64:  4904
 *   zero                     32:  4748  64:  4908
 *   parts                    32:  4752  64:  4912
 */
QV_STATIC_ASSERT(sizeof(QVObjectExportRecord) == 4920, "QVObjectExportRecord is 4920 bytes");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, header) == 0, "QVObjectExportRecord.header");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, unused) == 1128, "QVObjectExportRecord.unused");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, object) == 1144, "QVObjectExportRecord.object");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, kind) == 1152, "QVObjectExportRecord.kind");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, name) == 1156, "QVObjectExportRecord.name");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, matrix) == 1412, "QVObjectExportRecord.matrix");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, material) == 1460, "QVObjectExportRecord.material");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, maps) == 1552, "QVObjectExportRecord.maps");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, heightMap) == 4592, "QVObjectExportRecord.heightMap");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, geometry) == 4896, "QVObjectExportRecord.geometry");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, partPosition) == 4904, "QVObjectExportRecord.partPosition");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, zero) == 4908, "QVObjectExportRecord.zero");
QV_STATIC_ASSERT(offsetof(QVObjectExportRecord, parts) == 4912, "QVObjectExportRecord.parts");
/* QVMeshData: 32: 60 bytes, 64: 80 bytes
 *   vertices                 32:     0  64:     0
 *   textureCoordinates       32:     4  64:     8
 *   normals                  32:     8  64:    16
 *   unused1                  32:    12  64:    24
 *   faces                    32:    16  64:    32
 *   vertexCount              32:    20  64:    40
 *   textureCoordinateCount   32:    24  64:    44
 *   normalCount              32:    28  64:    48
 *   unused2                  32:    32  64:    52
 *   faceCount                32:    36  64:    56
 *   firstVertex              32:    40  64:    60
 *   firstTextureCoordinate   32:    44  64:    64
 *   firstNormal              32:    48  64:    68
 *   unused3                  32:    52  64:    72
 *   firstFace                32:    56  64:    76
 */
QV_STATIC_ASSERT(sizeof(QVMeshData) == 80, "QVMeshData is 80 bytes");
QV_STATIC_ASSERT(offsetof(QVMeshData, vertices) == 0, "QVMeshData.vertices");
QV_STATIC_ASSERT(offsetof(QVMeshData, textureCoordinates) == 8, "QVMeshData.textureCoordinates");
QV_STATIC_ASSERT(offsetof(QVMeshData, normals) == 16, "QVMeshData.normals");
QV_STATIC_ASSERT(offsetof(QVMeshData, unused1) == 24, "QVMeshData.unused1");
QV_STATIC_ASSERT(offsetof(QVMeshData, faces) == 32, "QVMeshData.faces");
QV_STATIC_ASSERT(offsetof(QVMeshData, vertexCount) == 40, "QVMeshData.vertexCount");
QV_STATIC_ASSERT(offsetof(QVMeshData, textureCoordinateCount) == 44, "QVMeshData.textureCoordinateCount");
QV_STATIC_ASSERT(offsetof(QVMeshData, normalCount) == 48, "QVMeshData.normalCount");
QV_STATIC_ASSERT(offsetof(QVMeshData, unused2) == 52, "QVMeshData.unused2");
QV_STATIC_ASSERT(offsetof(QVMeshData, faceCount) == 56, "QVMeshData.faceCount");
QV_STATIC_ASSERT(offsetof(QVMeshData, firstVertex) == 60, "QVMeshData.firstVertex");
QV_STATIC_ASSERT(offsetof(QVMeshData, firstTextureCoordinate) == 64, "QVMeshData.firstTextureCoordinate");
QV_STATIC_ASSERT(offsetof(QVMeshData, firstNormal) == 68, "QVMeshData.firstNormal");
QV_STATIC_ASSERT(offsetof(QVMeshData, unused3) == 72, "QVMeshData.unused3");
QV_STATIC_ASSERT(offsetof(QVMeshData, firstFace) == 76, "QVMeshData.firstFace");
/* QVFace: 32: 60 bytes, 64: 60 bytes
 *   vertex                   32:     0  64:     0
 *   textureCoordinate        32:    12  64:    12
 *   normal                   32:    24  64:    24
 *   unused                   32:    36  64:    36
 */
QV_STATIC_ASSERT(sizeof(QVFace) == 60, "QVFace is 60 bytes");
QV_STATIC_ASSERT(offsetof(QVFace, vertex) == 0, "QVFace.vertex");
QV_STATIC_ASSERT(offsetof(QVFace, textureCoordinate) == 12, "QVFace.textureCoordinate");
QV_STATIC_ASSERT(offsetof(QVFace, normal) == 24, "QVFace.normal");
QV_STATIC_ASSERT(offsetof(QVFace, unused) == 36, "QVFace.unused");
/* QVPictureMapping: 32: 84 bytes, 64: 88 bytes
 *   kind                     32:     0  64:     0
 *   flags                    32:     4  64:     4
 *   rotation                 32:     8  64:     8
 *   values                   32:    32  64:    32
 *   channelMask              32:    80  64:    80
 */
QV_STATIC_ASSERT(sizeof(QVPictureMapping) == 88, "QVPictureMapping is 88 bytes");
QV_STATIC_ASSERT(offsetof(QVPictureMapping, kind) == 0, "QVPictureMapping.kind");
QV_STATIC_ASSERT(offsetof(QVPictureMapping, flags) == 4, "QVPictureMapping.flags");
QV_STATIC_ASSERT(offsetof(QVPictureMapping, rotation) == 8, "QVPictureMapping.rotation");
QV_STATIC_ASSERT(offsetof(QVPictureMapping, values) == 32, "QVPictureMapping.values");
QV_STATIC_ASSERT(offsetof(QVPictureMapping, channelMask) == 80, "QVPictureMapping.channelMask");
/* QVStar: 32: 40 bytes, 64: 40 bytes
 *   first                    32:     0  64:     0
 *   words                    32:    12  64:    12
 *   last                     32:    24  64:    24
 *   flag4                    32:    36  64:    36
 *   flag2                    32:    37  64:    37
 *   padding                  32:    38  64:    38
 */
QV_STATIC_ASSERT(sizeof(QVStar) == 40, "QVStar is 40 bytes");
QV_STATIC_ASSERT(offsetof(QVStar, first) == 0, "QVStar.first");
QV_STATIC_ASSERT(offsetof(QVStar, words) == 12, "QVStar.words");
QV_STATIC_ASSERT(offsetof(QVStar, last) == 24, "QVStar.last");
QV_STATIC_ASSERT(offsetof(QVStar, flag4) == 36, "QVStar.flag4");
QV_STATIC_ASSERT(offsetof(QVStar, flag2) == 37, "QVStar.flag2");
QV_STATIC_ASSERT(offsetof(QVStar, padding) == 38, "QVStar.padding");
/* QVPathVertex: 32: 64 bytes, 64: 64 bytes
 *   firstVector              32:     0  64:     0
 *   secondVector             32:    12  64:    12
 *   trailing                 32:    24  64:    24
 *   words                    32:    28  64:    28
 *   leading                  32:    52  64:    52
 */
QV_STATIC_ASSERT(sizeof(QVPathVertex) == 64, "QVPathVertex is 64 bytes");
QV_STATIC_ASSERT(offsetof(QVPathVertex, firstVector) == 0, "QVPathVertex.firstVector");
QV_STATIC_ASSERT(offsetof(QVPathVertex, secondVector) == 12, "QVPathVertex.secondVector");
QV_STATIC_ASSERT(offsetof(QVPathVertex, trailing) == 24, "QVPathVertex.trailing");
QV_STATIC_ASSERT(offsetof(QVPathVertex, words) == 28, "QVPathVertex.words");
QV_STATIC_ASSERT(offsetof(QVPathVertex, leading) == 52, "QVPathVertex.leading");
/* QVMessage: 32: 52 bytes, 64: 64 bytes
 *   kind                     32:     0  64:     0
 *   value                    32:     4  64:     4
 *   elementName              32:     8  64:     8
 *   elementClass             32:    12  64:    16
 *   elementGroup             32:    16  64:    24
 *   points                   32:    20  64:    32
 *   notCarried               32:    32  64:    44
 *   extra                    32:    36  64:    48
 */
QV_STATIC_ASSERT(sizeof(QVMessage) == 64, "QVMessage is 64 bytes");
QV_STATIC_ASSERT(offsetof(QVMessage, kind) == 0, "QVMessage.kind");
QV_STATIC_ASSERT(offsetof(QVMessage, value) == 4, "QVMessage.value");
QV_STATIC_ASSERT(offsetof(QVMessage, elementName) == 8, "QVMessage.elementName");
QV_STATIC_ASSERT(offsetof(QVMessage, elementClass) == 16, "QVMessage.elementClass");
QV_STATIC_ASSERT(offsetof(QVMessage, elementGroup) == 24, "QVMessage.elementGroup");
QV_STATIC_ASSERT(offsetof(QVMessage, points) == 32, "QVMessage.points");
QV_STATIC_ASSERT(offsetof(QVMessage, notCarried) == 44, "QVMessage.notCarried");
QV_STATIC_ASSERT(offsetof(QVMessage, extra) == 48, "QVMessage.extra");
/* QVHandlerRegistration: 32: 20 bytes, 64: 40 bytes
 *   kind                     32:     0  64:     0
 *   elementName              32:     4  64:     8
 *   elementClass             32:     8  64:    16
 *   elementGroup             32:    12  64:    24
 *   handler                  32:    16  64:    32
 */
QV_STATIC_ASSERT(sizeof(QVHandlerRegistration) == 40, "QVHandlerRegistration is 40 bytes");
QV_STATIC_ASSERT(offsetof(QVHandlerRegistration, kind) == 0, "QVHandlerRegistration.kind");
QV_STATIC_ASSERT(offsetof(QVHandlerRegistration, elementName) == 8, "QVHandlerRegistration.elementName");
QV_STATIC_ASSERT(offsetof(QVHandlerRegistration, elementClass) == 16, "QVHandlerRegistration.elementClass");
QV_STATIC_ASSERT(offsetof(QVHandlerRegistration, elementGroup) == 24, "QVHandlerRegistration.elementGroup");
QV_STATIC_ASSERT(offsetof(QVHandlerRegistration, handler) == 32, "QVHandlerRegistration.handler");

#ifdef __cplusplus
}
#endif

#endif
