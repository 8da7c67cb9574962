// The reader of the oldest scene layout: one flat big-endian stream of an 88-byte header, a
// document record, a chain of object chunks (each with its material, texture slots and embedded
// pictures) and sky-preset records. Every offset and size the file names is checked against the file
// before anything is read or allocated. The shared-texture tables let a 32-byte reference in a later
// chunk take a duplicate of a texture an earlier chunk defined; they point at textures owned by the
// material channels that took them. A reader lives for one file.
#pragma once

#include "framework/foundation/BaseObject.h"
#include "framework/foundation/File.h"
#include "framework/foundation/MemBlock.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class C3dBaseSys;
class C3dCamera;
class C3dMaterial;
class C3dSky;
class C3dSunLight;
class C3dObject;
class CBaseTexture;
class C3dTriangleMesh;

class COldTelmoFile : public CFile {
public:
    static constexpr uint32_t kHeaderSize = 88;
    static constexpr uint32_t kMagic = 0x302E3032;
    static constexpr uint32_t kDocumentSize = 6310;
    static constexpr uint32_t kChunkHeaderSize = 518;
    static constexpr uint32_t kChunkMagic = 0x6F624263;
    static constexpr uint32_t kRecordOffset = 112;
    static constexpr uint32_t kObjectRecordSize = 406;
    static constexpr uint32_t kTextureRecordSize = 232;
    static constexpr uint32_t kKeySize = 32;
    static constexpr uint32_t kPolygonSize = 126;
    static constexpr uint32_t kSlots = 4;
    static constexpr uint32_t kSkyPresetSize = 694;
    // The import's progress title: entry 0 of the application's text list, this when it is missing.
    static constexpr const char* kProgressList = "progress import";
    static constexpr const char* kProgressTitle = "12Importing File";

    // A texture made for a blob of one chunk, under the 32-byte key of that blob.
    struct SDupTexture {
        uint8_t key[kKeySize] = {};
        CBaseTexture* texture = nullptr;
    };

    // The working data of one object chunk, reused for every chunk of a read. Usable only when
    // every block could be made.
    class CObjectFileData : public CBaseObject {
    public:
        CObjectFileData();
        ~CObjectFileData() override;
        CObjectFileData(const CObjectFileData&) = delete;
        CObjectFileData& operator=(const CObjectFileData&) = delete;

        bool IsUsable() const;
        // The material built for the last record, or null; it stays the data's until taken.
        C3dMaterial* TakeMaterial();
        C3dMaterial* Material() const { return m_material; }

        // The object record as stored (big-endian).
        uint8_t record[kObjectRecordSize] = {};
        CMemBlock data;
        CMemBlock a[kSlots];
        CMemBlock b[kSlots];

    private:
        friend class COldTelmoFile;
        void SetMaterial(C3dMaterial* material);

        C3dMaterial* m_material = nullptr;
    };

    // Opens the file for reading; IsOpen and OpenResult tell the outcome.
    explicit COldTelmoFile(const CFileSp& spec);
    COldTelmoFile(const COldTelmoFile&) = delete;
    COldTelmoFile& operator=(const COldTelmoFile&) = delete;
    ~COldTelmoFile() override;

    bool IsOpen() const { return m_open; }
    int32_t OpenResult() const { return m_openResult; }

    // Reads every object chunk into table (registered there and owned by it). With readDocument the
    // document record is read first and the scene set-up built from it. Stops at the first failure;
    // objects built before it stay in the table.
    [[nodiscard]] virtual int32_t Import(C3dBaseSys* table, bool readDocument);
    // The 16 view cameras (the document's current view made current), the sun light, the sky and
    // its two cloud textures, from the document record, into table.
    [[nodiscard]] virtual int32_t ReadSceneSetup(C3dBaseSys* table);
    // A new camera with its defaults, registered in table.
    [[nodiscard]] virtual int32_t NewCamera(C3dCamera*& camera, C3dBaseSys* table);
    // The sky and sun of a 158-byte sky record.
    void BuildSky(const uint8_t* record, C3dSky* sky, C3dSunLight* sun) const;
    // A camera from a 126-byte camera block and the image rectangle of the document record.
    void ReadCamera(C3dCamera* camera, const uint8_t* block) const;

    // The header's ten words: 2 for a wrong magic or content code.
    [[nodiscard]] int32_t ReadHeader();
    // 6 without a document record, 2 for one of another size.
    [[nodiscard]] int32_t ReadDocumentRecord();
    [[nodiscard]] int32_t ReadHeaderAndDocument();
    // The next chunk into data; with resolve, 32-byte reference blobs are replaced by the blob
    // they name (emptied when no chunk defines it).
    [[nodiscard]] int32_t ReadNextObject(CObjectFileData& data, bool resolve);
    // The 32-byte key in block replaced by the definition a chunk with its texture mark holds: 0,
    // or 6 when none does.
    [[nodiscard]] int32_t ResolveReference(CMemBlock& block, bool procedural);
    // The material of the record in data (with textures from its slots), given to object when one
    // is given and kept in data.
    [[nodiscard]] int32_t ReadObjectMaterial(C3dObject* object, CObjectFileData& data);
    // The object's placement, size, boolean bits and link words from the record.
    [[nodiscard]] int32_t ReadObjectCommon(C3dObject* object, const CObjectFileData& data);
    // The material of the next chunk of a material-preset file: 0, 25 after the last chunk.
    [[nodiscard]] int32_t ReadMaterialPreset(CObjectFileData& data);
    // The next sky-preset record into sky and sun (sun may be null), the sky's present cloud
    // textures taking the record's two texture records: 0, 25 after the last record.
    [[nodiscard]] int32_t ReadSkyPreset(C3dSky* sky, C3dSunLight* sun);

    // An object the last import built, with its record's family byte (byte 10), which this reader
    // leaves to its caller.
    struct SBuiltObject {
        C3dObject* object = nullptr;
        uint8_t family = 0;
    };
    // The objects of the last import in file order; they belong to the table they were read into.
    const std::vector<SBuiltObject>& BuiltObjects() const { return m_built; }

    static std::string ProgressTitle();

    // Header word i (0-9) in machine order.
    uint32_t HeaderWord(uint32_t i) const { return m_header[i]; }
    // The kDocumentSize bytes of the document record as stored (zeros until it is read).
    const uint8_t* DocumentRecord() const { return m_document.data(); }
    // Offsets in the document record of the view and the image rectangle: 16-bit top, left,
    // bottom and right each.
    static constexpr uint32_t kViewRectOffset = 5782;
    static constexpr uint32_t kImageRectOffset = 5790;
    const std::vector<SDupTexture>& ProceduralTextures() const { return m_procedural; }
    const std::vector<SDupTexture>& PictureTextures() const { return m_pictures; }

    // The slots a channel texture mode selects: 0-3 the slot, 4 slots 0 and 1, 5 slots 0 to 2.
    static bool ModeUsesSlot(int32_t mode, uint32_t slot);
    // Whether any of the ten textured channels of the record selects slot.
    static bool SlotInUse(const uint8_t* record, uint32_t slot);
    // The index among the 16 view cameras of a view code.
    static int32_t ViewCameraIndex(int32_t viewCode);

private:
    [[nodiscard]] int32_t ReadAt(uint32_t offset, void* buffer, uint32_t count);
    [[nodiscard]] int32_t ReadBlob(uint32_t offset, uint32_t size, CMemBlock& block);
    // built is the object made, or null for a kind without a builder.
    [[nodiscard]] int32_t BuildObject(C3dBaseSys* table, CObjectFileData& data, C3dObject*& built);
    [[nodiscard]] int32_t BuildMesh(C3dTriangleMesh* mesh, const CObjectFileData& data);
    [[nodiscard]] int32_t ReadSlotTexture(CObjectFileData& data, uint32_t slot, CBaseTexture*& out);
    // Drops the shared-texture entries of the textures a failed record deleted.
    void ForgetTextures(const std::vector<CBaseTexture*>& deleted);
    void ForgetMaterialTextures(const C3dMaterial* material);

    bool m_open = false;
    int32_t m_openResult = 0;
    uint32_t m_fileSize = 0;
    bool m_headerRead = false;
    uint32_t m_header[10] = {};
    std::vector<uint8_t> m_document;
    uint32_t m_readPosition = 0;
    uint32_t m_chunkCounter = 0;
    bool m_readingSkyPresets = false;
    std::vector<SDupTexture> m_procedural;
    std::vector<SDupTexture> m_pictures;
    std::vector<SBuiltObject> m_built;
};
