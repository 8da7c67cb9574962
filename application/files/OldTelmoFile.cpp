/*
 * Imports scenes, materials and skies from an old big-endian file format. The constructor opens
 * the file, and the header gives the positions and counts that later reads rely on. Import walks
 * the chunks in file order: each is loaded into one reused data object, turned into a scene object
 * registered in the table, and given its placement, links and material. Textures that later chunks
 * refer to by key are remembered in two tables of plain pointers, which must drop any texture that
 * is deleted. The preset readers deliver one material or sky per call and share the read position
 * with Import.
 */
#include "application/files/OldTelmoFile.h"

#include "application/files/FileBytes.h"
#include "application/files/ImPictFile.h"
#include "application/materials/material/3dMaterial.h"
#include "application/materials/picture/3dCImage.h"
#include "application/materials/picture/PictTexture.h"
#include "application/materials/texture/3dTexture.h"
#include "application/math/34Matrix.h"
#include "application/objects/camera/3dCamera.h"
#include "application/objects/lights/3dConeLight.h"
#include "application/objects/lights/3dCubeLight.h"
#include "application/objects/lights/3dLight.h"
#include "application/objects/lights/3dPyramidLight.h"
#include "application/objects/lights/3dSunLight.h"
#include "application/objects/primitives/3dTorus.h"
#include "application/objects/primitives/CreateSunLight.h"
#include "application/render/sky/3dSky.h"
#include "application/scene/elements/3dBaseSys.h"
#include "application/scene/geometry/3dBox.h"
#include "application/scene/objects/3dObject.h"
#include "application/scene/objects/Transformation.h"
#include "application/scene/storage/SceneFactories.h"
#include "application/terrain/heightfield/3dHeightField.h"
#include "application/terrain/mesh/3dTriangleMesh.h"
#include "framework/foundation/ApplCore.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/Progress.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/spool/IxText.h"
#include "framework/spool/ResourceEnv.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kContentCodes[] = {"waot", "w_ot", "w__t", "__ot", "w___"};
// Stored positions are in units of 1/1024, so 2048 becomes 2.0.
constexpr double kFixed = 0.0009765625;
constexpr float kColorFactor = 0.003921569f;
constexpr double kValueFactor = 0.00392156862745098;
// This is 1/17: a stored picture scale s becomes (s - 1) / 17, so 18 gives 1 and 35 gives 2.
constexpr double kPictureScale = 0.058823529411764705;
constexpr uint32_t kNameLimit = 31;

// Chunk header fields.
constexpr uint32_t kChunkLength = 4;
// A non-zero word here means that a data block of the length at kDataLength follows the chunk
// header directly.
constexpr uint32_t kDataFlag = 8;
constexpr uint32_t kDataLength = 12;
// One 32-bit word per slot in each array: the A pair describes procedural textures, the B pair
// pictures. These offsets count from the start of the file, not of the chunk, and 0 means no
// block.
constexpr uint32_t kAOffsets = 32;
constexpr uint32_t kASizes = 48;
constexpr uint32_t kBOffsets = 64;
constexpr uint32_t kBSizes = 80;
// Object record fields.
constexpr uint32_t kKind = 6;
constexpr uint32_t kFamilyByte = 10;
constexpr uint32_t kBooleanMode = 11;
constexpr uint32_t kPlacement = 12;
constexpr uint32_t kPosition = 84;
constexpr uint32_t kRing = 134;
constexpr uint32_t kMaterialName = 146;
constexpr uint32_t kIllumination = 178;
constexpr uint32_t kTextureMark = 179;
constexpr uint32_t kShading = 212;
constexpr uint32_t kColor3 = 214;
constexpr uint32_t kMark = 223;
constexpr uint32_t kLightFlags = 227;
constexpr uint32_t kIntensity = 228;
constexpr uint32_t kSpread = 229;
// Slot i has its mapping block at 230 + 44 * i, so slot 2 starts at 318.
constexpr uint32_t kSlotBlocks = 230;
constexpr uint32_t kSlotBlockSize = 44;
// The texture record's name field.
constexpr uint32_t kTextureName = 198;

// The ten textured channels with the record bytes of their mode, in assignment order.
struct SChannelMode {
    int32_t channel;
    // Offset within the object record; in kColors and kValues it leads to a colour word or a
    // 16-bit value instead of a mode.
    uint32_t modeByte;
};
constexpr SChannelMode kChannelModes[]
    = {{0, 191}, {5, 190}, {1, 183}, {6, 182}, {2, 199}, {7, 198}, {4, 207}, {8, 206}, {9, 222}, {10, 226}};
// Colour channels and the record bytes of their colour words; value channels and their int16.
constexpr SChannelMode kColors[] = {{0, 192}, {1, 184}, {2, 200}, {4, 208}};
constexpr SChannelMode kValues[] = {{5, 188}, {6, 180}, {7, 196}, {8, 204}, {9, 220}, {10, 224}};

int16_t S16(const uint8_t* p)
{
    return int16_t(imbytes::BE16(p));
}

double BeDouble(const uint8_t* p)
{
    return std::bit_cast<double>(uint64_t(imbytes::BE32(p)) << 32 | imbytes::BE32(p + 4));
}

float BeFloat(const uint8_t* p)
{
    return std::bit_cast<float>(imbytes::BE32(p));
}

void ColorAt(const uint8_t* p, float out[3])
{
    // The first of the four bytes is skipped: 00 FF 80 00 gives 1.0, about 0.502 and 0.
    out[0] = float(p[1]) * kColorFactor;
    out[1] = float(p[2]) * kColorFactor;
    out[2] = float(p[3]) * kColorFactor;
}

// A counted name of its field: the length byte clamped to limit.
void CountedName(const uint8_t* field, uint32_t limit, char* out)
{
    // The clamp keeps a corrupt length byte from reading past the field. The field needs limit + 1
    // readable bytes, and out needs limit + 1 bytes for the text and its zero.
    const uint32_t n = std::min<uint32_t>(field[0], limit);
    std::memcpy(out, field + 1, n);
    out[n] = 0;
}

void Swap16(uint8_t* p)
{
    std::swap(p[0], p[1]);
}

void Swap32(uint8_t* p)
{
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

// The big-endian fields of the 198 leading bytes of a texture record into machine order.
void TextureRecordToHost(uint8_t* r)
{
    // Swapping is its own reverse, so a record must pass through here exactly once; callers work
    // on a copy and leave the stored bytes as they are.
    if constexpr (std::endian::native == std::endian::big)
        return;
    for (uint32_t i = 0; i < 7; ++i)
        Swap16(r + 4 + 2 * i);
    Swap32(r + 20);
    Swap32(r + 24);
    for (uint32_t i = 0; i < 3; ++i)
        Swap32(r + 30 + 4 * i);
    // Three equal 52-byte blocks start at 42, 94 and 146 and end at 198, where the name field
    // begins; the name is therefore not touched.
    for (uint32_t c = 0; c < 3; ++c) {
        uint8_t* k = r + 42 + 52 * c;
        for (uint32_t i = 0; i < 13; ++i)
            Swap16(k + 2 + 2 * i);
        for (uint32_t at : {30u, 34u, 40u, 44u, 48u})
            Swap32(k + at);
    }
}

// The slot's mapping, scale and offsets from its block of the record.
void ApplySlot(CBaseTexture* texture, const uint8_t* slot, bool picture)
{
    // The present mapping is read, changed and written back so that the fields not named here keep
    // their values.
    CBaseTexture::STextureMapping mapping = texture->Mapping();
    mapping.kind = slot[33];
    if (slot[35] != 0)
        mapping.flags |= 0x1u;
    texture->SetMapping(mapping);
    const double s = BeDouble(slot + 36);
    const double scale = picture ? (s - 1) * kPictureScale : s;
    texture->SetScale(z3dC3VctL {scale, scale, scale});
    texture->SetOffset(z3dC3VctL {BeFloat(slot + 20), BeFloat(slot + 24), BeFloat(slot + 28)});
}

const COldTelmoFile::SDupTexture* FindKey(
    const std::vector<COldTelmoFile::SDupTexture>& table, const uint8_t* key)
{
    // Searching from the end makes the newest entry win when a key occurs more than once.
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        if (std::memcmp(it->key, key, COldTelmoFile::kKeySize) == 0)
            return &*it;
    return nullptr;
}

// The object family and kind that each old kind byte builds; false for kinds without an object.
bool FactoryOf(int32_t kind, uint32_t& family, uint32_t& classTag)
{
    // Tags such as kClassSphere serve shapes and lights alike, so a tag picks a class only
    // together with its family.
    family = C3dBase::kFamObject;
    switch (kind) {
    case 1:
        classTag = kClassSquare;
        return true;
    case 2:
        classTag = kClassCircle;
        return true;
    case 4:
        classTag = kClassCube;
        return true;
    case 5:
        classTag = kClassSphere;
        return true;
    case 6:
        classTag = kClassCone;
        return true;
    case 7:
        classTag = kClassCylinder;
        return true;
    case 8:
        classTag = kClassTorus;
        return true;
    case 9:
    // Kinds 9 and 17 share a class; BuildObject sets a further flag for 17, and likewise treats 19
    // apart from 10.
    case 17:
        classTag = kClassTriMesh;
        return true;
    case 10:
    case 19:
        classTag = kClassHeightField;
        return true;
    case 11:
    case 13:
        classTag = kClassPlane;
        return true;
    case 12:
        classTag = kClassPyramid;
        return true;
    case 16:
        classTag = kClassGroupTag;
        return true;
    case 20:
        family = C3dBase::kFamLight;
        classTag = kClassSphere;
        return true;
    case 21:
        family = C3dBase::kFamLight;
        classTag = kClassCone;
        return true;
    case 22:
        family = C3dBase::kFamLight;
        classTag = kClassPyramidLight;
        return true;
    case 23:
        family = C3dBase::kFamLight;
        classTag = kClassCube;
        return true;
    default:
        // BuildObject skips such a chunk without an error, so an unknown kind does not end the
        // import.
        return false;
    }
}

} // namespace

COldTelmoFile::CObjectFileData::CObjectFileData()
    : data(0, CMemPool::Data())
    , a {CMemBlock(0, CMemPool::Data()), CMemBlock(0, CMemPool::Data()), CMemBlock(0, CMemPool::Data()),
          CMemBlock(0, CMemPool::Data())}
    , b {CMemBlock(0, CMemPool::Data()), CMemBlock(0, CMemPool::Data()), CMemBlock(0, CMemPool::Data()),
          CMemBlock(0, CMemPool::Data())}
{
}

COldTelmoFile::CObjectFileData::~CObjectFileData()
{
    // A material that nobody has taken out is still owned here.
    delete m_material;
}

bool COldTelmoFile::CObjectFileData::IsUsable() const
{
    return CMemPool::Data() != nullptr;
}

C3dMaterial* COldTelmoFile::CObjectFileData::TakeMaterial()
{
    // Clearing the field hands ownership to the caller; otherwise the destructor would delete a
    // material that is in use elsewhere.
    C3dMaterial* material = m_material;
    m_material = nullptr;
    return material;
}

void COldTelmoFile::CObjectFileData::SetMaterial(C3dMaterial* material)
{
    // Setting the same pointer again must not delete the material it points to.
    if (m_material != material)
        delete m_material;
    m_material = material;
}

COldTelmoFile::COldTelmoFile(const CFileSp& spec)
    : CFile(spec)
{
    // The zeroed record lets BuildSky read its mark byte even when no document has been loaded.
    m_document.assign(kDocumentSize, 0);
    m_openResult = Open(kPermRead);
    m_open = m_openResult == kErrNone;
    // With a size of 0, ReadAt refuses any non-empty read as a format error.
    if (m_open && GetFSize(m_fileSize) != kErrNone)
        m_fileSize = 0;
}

COldTelmoFile::~COldTelmoFile()
{
    if (m_open)
        static_cast<void>(Close());
}

bool COldTelmoFile::ModeUsesSlot(int32_t mode, uint32_t slot)
{
    // Modes 0 to 3 name one slot, 4 takes slots 0 and 1, and 5 takes slots 0 to 2; a negative mode
    // uses none.
    if (mode >= 0 && mode <= 3)
        return uint32_t(mode) == slot;
    if (mode == 4)
        return slot <= 1;
    if (mode == 5)
        return slot <= 2;
    return false;
}

bool COldTelmoFile::SlotInUse(const uint8_t* record, uint32_t slot)
{
    // The mode byte is signed, so 0xFF is -1 and uses no slot. A slot counts as used as soon as
    // one of the ten channels refers to it.
    return std::any_of(std::begin(kChannelModes), std::end(kChannelModes),
        [&](const SChannelMode& c) { return ModeUsesSlot(int8_t(record[c.modeByte]), slot); });
}

int32_t COldTelmoFile::ViewCameraIndex(int32_t viewCode)
{
    // Entry 0 only fills the place of code 0. Code 4 gives camera 1, the top view, while code 3
    // and any code outside 1 to 7 give camera 0, the perspective view.
    constexpr int32_t kIndex[] = {0, 2, 3, 0, 1, 4, 5, 6};
    return viewCode >= 1 && viewCode <= 7 ? kIndex[viewCode] : 0;
}

int32_t COldTelmoFile::ReadAt(uint32_t offset, void* buffer, uint32_t count)
{
    if (!m_open)
        return m_openResult != kErrNone ? m_openResult : kErrGeneric;
    // The sum is made in 64 bits because in 32 bits an offset of 0xFFFFFFF0 with a count of 32
    // would wrap to 16 and pass.
    if (uint64_t(offset) + count > m_fileSize)
        return kErrInvalidFormat;
    if (const int32_t code = SetFilePos(kPosFromStart, int32_t(offset)))
        return code;
    uint32_t got = count;
    // An empty read is still checked against the end of the file, but succeeds without calling
    // Read.
    if (count == 0)
        return kErrNone;
    if (const int32_t code = Read(got, static_cast<char*>(buffer)))
        return code;
    return got == count ? kErrNone : kErrInvalidFormat;
}

int32_t COldTelmoFile::ReadBlob(uint32_t offset, uint32_t size, CMemBlock& block)
{
    // Checked before the block grows, so a corrupt size cannot ask for more memory than the file
    // has bytes.
    if (uint64_t(offset) + size > m_fileSize)
        return kErrInvalidFormat;
    if (!block.Resize(size, false))
        return kErrMemory;
    return ReadAt(offset, block.Get(), size);
}

int32_t COldTelmoFile::ReadHeader()
{
    uint8_t bytes[kHeaderSize];
    if (const int32_t code = ReadAt(0, bytes, kHeaderSize))
        return code;
    // Words used later: 2 and 3 are place and size of the document record, 6 the first chunk, 7
    // the number of chunks, 8 and 9 place and number of the sky presets.
    for (uint32_t i = 0; i < 10; ++i)
        m_header[i] = imbytes::BE32(bytes + 4 * i);
    m_headerRead = true;
    if (m_header[0] != kMagic)
        return kErrInvalidFormat;
    // The content code is compared in the raw bytes, since the words in m_header are already
    // converted to machine order.
    const bool known = std::any_of(std::begin(kContentCodes), std::end(kContentCodes),
        [&](const char* code) { return std::memcmp(code, bytes + 4, 4) == 0; });
    if (!known)
        return kErrInvalidFormat;
    // Chunks do not overlap, so a file holds at most one per chunk header's bytes.
    return m_header[7] <= m_fileSize / kChunkHeaderSize ? kErrNone : kErrInvalidFormat;
}

int32_t COldTelmoFile::ReadDocumentRecord()
{
    // An offset of 0 means that the file has no document; an Import that asks for the document
    // then fails with kErrNotFound.
    if (m_header[2] == 0)
        return kErrNotFound;
    if (m_header[3] != kDocumentSize)
        return kErrInvalidFormat;
    return ReadAt(m_header[2], m_document.data(), kDocumentSize);
}

int32_t COldTelmoFile::ReadHeaderAndDocument()
{
    if (const int32_t code = ReadHeader())
        return code;
    // ReadNextObject reads at this position and moves it on, so it has to stand at the first chunk
    // before the first call.
    m_readPosition = m_header[6];
    m_chunkCounter = 0;
    return ReadDocumentRecord();
}

std::string COldTelmoFile::ProgressTitle()
{
    CResourceEnv* env = CApplCore::appl_ != nullptr ? CApplCore::appl_->ResEnv() : nullptr;
    if (env == nullptr)
        return kProgressTitle;
    CIxText texts(*env, kProgressList, CIxText::kNoIndex);
    CIxTxHolder hold(&texts, true);
    if (texts.Result() != kErrNone || hold.Result() != kErrNone || texts.Entries() == 0)
        return kProgressTitle;
    // The text is copied into the returned string before texts and its holder are destroyed.
    return texts.Text(0);
}

int32_t COldTelmoFile::Import(C3dBaseSys* table, bool readDocument)
{
    if (!table)
        return kErrParam;
    if (readDocument) {
        if (const int32_t code = ReadHeaderAndDocument())
            return code;
        if (const int32_t code = ReadSceneSetup(table))
            return code;
    } else {
        if (const int32_t code = ReadHeader())
            return code;
        m_readPosition = m_header[6];
        m_chunkCounter = 0;
    }
    m_built.clear();
    // One data object serves all chunks; ReadNextObject fills or empties each of its blocks, so
    // nothing of the previous chunk remains.
    std::unique_ptr<CObjectFileData> data;
    if (PoolCreateOwned(data) != kErrNone || !data->IsUsable())
        return kErrMemory;
    CProgress progress(m_header[7], ProgressTitle().c_str());
    for (uint32_t i = 0; i < m_header[7]; ++i) {
        // References stay unresolved here, since ReadSlotTexture looks their keys up among the
        // textures already built.
        if (const int32_t code = ReadNextObject(*data, false))
            return code;
        C3dObject* built = nullptr;
        // A failure ends the import at once; objects built from earlier chunks stay registered in
        // the table and listed in m_built.
        if (const int32_t code = BuildObject(table, *data, built))
            return code;
        if (built != nullptr)
            m_built.push_back({built, data->record[kFamilyByte]});
        static_cast<void>(progress.Advance(nullptr, 1));
    }
    if (!table->Hold())
        return kErrMemory;
    table->Release();
    return kErrNone;
}

int32_t COldTelmoFile::ReadNextObject(CObjectFileData& data, bool resolve)
{
    uint8_t header[kChunkHeaderSize];
    if (const int32_t code = ReadAt(m_readPosition, header, kChunkHeaderSize))
        return code;
    // The position moves on before the chunk is checked, so the chunk's own start is kept for
    // finding its data block. The length word counts from that start.
    const uint32_t start = m_readPosition;
    m_readPosition += imbytes::BE32(header + kChunkLength);
    if (imbytes::BE32(header) != kChunkMagic)
        return kErrInvalidFormat;
    std::memcpy(data.record, header + kRecordOffset, kObjectRecordSize);
    if (imbytes::BE32(header + kDataFlag) != 0) {
        if (const int32_t code
            = ReadBlob(start + kChunkHeaderSize, imbytes::BE32(header + kDataLength), data.data))
            return code;
    } else if (!data.data.Resize(0, false)) {
        return kErrMemory;
    }
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        const struct {
            CMemBlock& block;
            uint32_t offset;
            uint32_t size;
            bool procedural;
        } blobs[] = {
            {data.a[slot], imbytes::BE32(header + kAOffsets + 4 * slot),
                imbytes::BE32(header + kASizes + 4 * slot), true},
            {data.b[slot], imbytes::BE32(header + kBOffsets + 4 * slot),
                imbytes::BE32(header + kBSizes + 4 * slot), false},
        };
        for (const auto& blob : blobs) {
            if (blob.offset == 0) {
                if (!blob.block.Resize(0, false))
                    return kErrMemory;
                continue;
            }
            if (const int32_t code = ReadBlob(blob.offset, blob.size, blob.block))
                return code;
            // A block of exactly kKeySize bytes is not a texture but the key of one stored
            // elsewhere in the file. When that cannot be found the block is emptied, and the slot
            // stays without a texture instead of failing the chunk.
            if (resolve && blob.size == kKeySize && ResolveReference(blob.block, blob.procedural) != kErrNone)
                if (!blob.block.Resize(0, false))
                    return kErrMemory;
        }
    }
    return kErrNone;
}

int32_t COldTelmoFile::ResolveReference(CMemBlock& block, bool procedural)
{
    if (block.Size() < kKeySize)
        return kErrInvalidFormat;
    uint8_t key[kKeySize];
    // The key is copied out first, because block is overwritten with what is found.
    std::memcpy(key, block.Get(), kKeySize);
    if (m_header[7] == 0)
        return kErrNotFound;
    CMemBlock found(procedural ? kTextureRecordSize : 0, CMemPool::Data());
    if (procedural && !found.IsValid())
        return kErrMemory;
    // The walk keeps its own position, so m_readPosition and the sequence of ReadNextObject calls
    // are not disturbed.
    uint32_t at = m_header[6];
    for (uint32_t i = 0; i < m_header[7]; ++i) {
        uint8_t header[kChunkHeaderSize];
        if (const int32_t code = ReadAt(at, header, kChunkHeaderSize))
            return code;
        if (imbytes::BE32(header) != kChunkMagic)
            return kErrInvalidFormat;
        // Chunks whose mark byte is 0 are passed over without looking at their texture slots.
        if (header[kRecordOffset + kTextureMark] != 0)
            for (uint32_t slot = 0; slot < kSlots; ++slot) {
                if (procedural) {
                    const uint32_t offset = imbytes::BE32(header + kAOffsets + 4 * slot);
                    if (offset == 0 || imbytes::BE32(header + kASizes + 4 * slot) != kTextureRecordSize)
                        continue;
                    if (const int32_t code = ReadAt(offset, found.Get(), kTextureRecordSize))
                        return code;
                    if (std::memcmp(found.Get() + kTextureName, key, kKeySize) == 0) {
                        block.Swap(found);
                        return kErrNone;
                    }
                } else {
                    const uint32_t offset = imbytes::BE32(header + kBOffsets + 4 * slot);
                    const uint32_t size = imbytes::BE32(header + kBSizes + 4 * slot);
                    uint8_t candidate[kKeySize];
                    // A block no longer than a key is at most a reference itself and has no
                    // picture to give.
                    if (offset == 0 || size <= kKeySize)
                        continue;
                    if (const int32_t code = ReadAt(offset, candidate, kKeySize))
                        return code;
                    if (std::memcmp(candidate, key, kKeySize) == 0)
                        return ReadBlob(offset, size, block);
                }
            }
        // The number of chunks bounds the loop, so even a length of 0 cannot keep it running for
        // ever.
        at += imbytes::BE32(header + kChunkLength);
    }
    return kErrNotFound;
}

int32_t COldTelmoFile::ReadObjectCommon(C3dObject* object, const CObjectFileData& data)
{
    const uint8_t* r = data.record;
    CTransformation& placement = object->Placement();
    const uint32_t kind = object->ClassTag();
    // Groups keep the placement they were made with and take only the flags and links below.
    if (kind != kClassGroupTag) {
        placement.Reset();
        C34Matrix& offset = placement.OffsetMatrix();
        // The nine doubles are stored column by column while m runs row by row: row 0, column 1
        // comes from byte 12 + 24 = 36. The position follows at byte 84 and goes into m[9] to
        // m[11].
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                offset.m[3 * row + col] = BeDouble(r + kPlacement + 8 * (3 * col + row));
        for (int i = 0; i < 3; ++i)
            offset.m[9 + i] = BeDouble(r + kPosition + 8 * i) * kFixed;
        placement.UpdateOffsetComps();

        // The stored placement carries the old unit shapes' sizes: scale the offset matrix so the
        // object's frame takes the size the record's scale gives.
        const double k = kind == kClassTriMesh ? 2.04 : 2;
        const C3dVector extent = object->ShapeBox().Extent();
        const C3dVector s = placement.OffsetComps().scale;
        double wanted[3] = {s.x * k, s.y * k, s.z * k};
        // A torus takes its second size from the shape's own proportions: extents of 4 and 1 with
        // a scale of 1 give 0.5 instead of 2.
        if (kind == kClassTorus && extent.x != 0)
            wanted[1] = extent.y * s.y * 2 / extent.x;
        CTransformation::SComp link;
        DecomposeMatrix(placement.LinkMatrix(), link);
        const C3dVector frame = object->FrameBounds().Extent();
        // The size the object has now, with the link's scale included, so that the ratio below
        // corrects just the difference.
        const double present[3] = {frame.x * link.scale.x, frame.y * link.scale.y, frame.z * link.scale.z};
        C34Matrix scale;
        for (int i = 0; i < 3; ++i) {
            // A side with almost no size keeps ratio 1, which avoids dividing by nearly 0 for flat
            // shapes. Very small ratios are held at 1e-7 with their sign, so that the matrix does
            // not collapse. Wanted 2 over present 4 gives 0.5.
            double ratio = 1;
            if (std::isfinite(present[i]) && std::fabs(present[i]) >= 1e-10) {
                ratio = wanted[i] / present[i];
                if (std::fabs(ratio) <= 1e-7)
                    ratio = std::signbit(ratio) ? -1e-7 : 1e-7;
            }
            scale.m[4 * i] = ratio;
        }
        C34Matrix scaled;
        Matrix34Multiply(scale, placement.OffsetMatrix(), scaled);
        placement.OffsetMatrix() = scaled;
        // The matrix was written directly, so the values derived from it have to be marked stale.
        placement.Invalidate();
    }
    object->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
    switch (r[kBooleanMode]) {
    case 0:
        object->SetFlags2(0x8, true);
        break;
    case 1:
        object->SetFlags2(0x10 | 0x80, true);
        break;
    case 2:
        object->SetFlags2(0x20, true);
        break;
    default:
        break;
    }
    if (const int32_t code = object->NewLink())
        return code;
    if (auto* link = dynamic_cast<C3dObject::C3dObjectLink*>(object->Link())) {
        // Links come as the file's object numbers, not as pointers; nothing is joined here.
        link->ownNumber = S16(r);
        link->nextSibling = S16(r + 2);
        link->firstMember = S16(r + 4);
    }
    return kErrNone;
}

int32_t COldTelmoFile::ReadSlotTexture(CObjectFileData& data, uint32_t slot, CBaseTexture*& out)
{
    // Starting from null lets an early return with kErrNone mean an empty slot. The procedural
    // block takes precedence: b is looked at only when a is empty.
    out = nullptr;
    const uint8_t* slotBlock = data.record + kSlotBlocks + kSlotBlockSize * slot;
    CMemBlock& a = data.a[slot];
    CMemBlock& b = data.b[slot];
    if (a.Size() == kKeySize) {
        const SDupTexture* shared = FindKey(m_procedural, reinterpret_cast<const uint8_t*>(a.Get()));
        // A key whose texture was not built, or has been forgotten, costs the object just this
        // slot.
        if (!shared)
            return kErrNone;
        // Each user gets its own copy, because mapping, scale and offset belong to the slot and
        // not to the shared texture.
        if (const int32_t code = shared->texture->Duplicate(out))
            return code;
        ApplySlot(out, slotBlock, false);
        return kErrNone;
    }
    if (a.Size() != 0) {
        if (a.Size() != kTextureRecordSize)
            return kErrInvalidFormat;
        uint8_t record[kTextureRecordSize];
        std::memcpy(record, a.Get(), kTextureRecordSize);
        C3dTexture* texture = C3dTexture::CreateDefault();
        if (!texture)
            return kErrMemory;
        ApplySlot(texture, slotBlock, false);
        char name[kKeySize];
        CountedName(record + kTextureName, kNameLimit, name);
        texture->SetName(name);
        SDupTexture entry;
        // The key is the raw name field and is compared byte by byte, so the length byte and
        // whatever follows the text count too.
        std::memcpy(entry.key, record + kTextureName, kKeySize);
        TextureRecordToHost(record);
        uint8_t packed[C3dTexture::kOldRecordSize];
        std::memcpy(packed, record, sizeof packed);
        texture->SetFromOldRecord(packed);
        entry.texture = texture;
        // The table does not own the texture; code that deletes it must also call ForgetTextures,
        // or a later chunk would duplicate a dead object.
        m_procedural.push_back(entry);
        out = texture;
        return kErrNone;
    }
    if (b.Size() == kKeySize) {
        const SDupTexture* shared = FindKey(m_pictures, reinterpret_cast<const uint8_t*>(b.Get()));
        if (!shared)
            return kErrNone;
        if (const int32_t code = shared->texture->Duplicate(out))
            return code;
        ApplySlot(out, slotBlock, true);
        return kErrNone;
    }
    if (b.Size() == 0)
        return kErrNone;
    if (b.Size() < kKeySize)
        return kErrInvalidFormat;
    CPictTexture::CImageList* list = CPictTexture::CImageList::Global();
    if (!list)
        return kErrMemory;
    const auto* bytes = reinterpret_cast<const uint8_t*>(b.Get());
    CImPictFile pict(bytes + kKeySize, b.Size() - kKeySize);
    int32_t width = 0;
    int32_t height = 0;
    // A picture that cannot be decoded costs only its slot.
    if (pict.GetSize(width, height) != kErrNone)
        return kErrNone;
    // Held by a smart pointer until all steps have succeeded, as several returns below abandon the
    // texture.
    std::unique_ptr<CPictTexture> texture(CPictTexture::CreateDefault());
    if (!texture)
        return kErrMemory;
    ApplySlot(texture.get(), slotBlock, true);
    C3dCImage* picture = nullptr;
    if (list->AddImage(picture, uint32_t(width), uint32_t(height)) != kErrNone)
        return kErrMemory;
    pict.SetImage(picture);
    if (pict.ReadPixels(false) != kErrNone) {
        // The pixels are decoded into an image that the global list already holds, so a failure
        // has to take it out again.
        static_cast<void>(list->Remove(picture));
        return kErrNone;
    }
    if (!InvertImageAlpha(*picture))
        return kErrMemory;
    texture->SetImage(picture);
    char name[kKeySize + 1];
    CountedName(bytes, kKeySize, name);
    texture->SetName(name);
    static_cast<void>(picture->SetPictureName(name));
    out = texture.release();
    SDupTexture entry;
    std::memcpy(entry.key, bytes, kKeySize);
    entry.texture = out;
    m_pictures.push_back(entry);
    return kErrNone;
}

void COldTelmoFile::ForgetTextures(const std::vector<CBaseTexture*>& deleted)
{
    // Only addresses are compared, so the textures may already have been deleted, as they are in
    // ReadObjectMaterial.
    for (std::vector<SDupTexture>* table : {&m_procedural, &m_pictures})
        std::erase_if(*table, [&](const SDupTexture& e) {
            return std::find(deleted.begin(), deleted.end(), e.texture) != deleted.end();
        });
}

int32_t COldTelmoFile::ReadObjectMaterial(C3dObject* object, CObjectFileData& data)
{
    const uint8_t* r = data.record;
    std::unique_ptr<C3dMaterial> material(C3dMaterial::CreateDefault());
    if (!material)
        return kErrMemory;
    char name[kKeySize];
    CountedName(r + kMaterialName, kNameLimit, name);
    material->SetName(name);
    for (const SChannelMode& c : kColors)
        ColorAt(r + c.modeByte, material->ColorComponent(c.channel).a);
    // These three are stored inverted: 0 gives 1.0 and 255 gives 0.
    for (int i = 0; i < 3; ++i)
        material->ColorComponent(C3dMaterial::kSpecExpColor).a[i]
            = float(1 - double(S16(r + kColor3 + 2 * i)) / 255);
    for (const SChannelMode& v : kValues)
        material->ValueComponent(v.channel).a = float(double(S16(r + v.modeByte)) * kValueFactor);
    constexpr uint32_t kIllumFlags[] = {0, 0x2000, 0x2, 0x2002, 0x4, 0x20};
    // Values above 5 match no entry and leave the flags alone.
    if (r[kIllumination] < std::size(kIllumFlags))
        material->SetFlags(kIllumFlags[r[kIllumination]], true);
    // Holds for a stored value of 100.
    if (double(S16(r + kShading)) * 0.01 == 1.0)
        material->SetFlags(0x8, true);
    if (r[kMark] != 0)
        material->SetFlags(0x10, true);

    CBaseTexture* slots[kSlots] = {};
    std::vector<CBaseTexture*> made;
    // Until the channels take them, the new textures have no other owner, so a failure deletes
    // them and drops their table entries.
    auto fail = [&](int32_t code) {
        for (CBaseTexture* texture : made)
            delete texture;
        ForgetTextures(made);
        return code;
    };
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        if (!SlotInUse(r, slot))
            continue;
        if (const int32_t code = ReadSlotTexture(data, slot, slots[slot]))
            return fail(code);
        if (slots[slot])
            made.push_back(slots[slot]);
    }
    // Textures move into the channels, which count their references from here on.
    for (const SChannelMode& c : kChannelModes) {
        C3dMaterial::SComponentSlots& component = material->Component(c.channel);
        // The places are emptied first, so that no channel keeps a default texture the file does
        // not ask for.
        for (int32_t place = 0; place < C3dMaterial::kSlots; ++place)
            C3dMaterial::SetTexture(component, nullptr, place);
        component.mode = 0;
        const int32_t mode = int8_t(r[c.modeByte]);
        // A single-slot mode whose texture is missing leaves the component's mode at 0. With its
        // texture present, mode 2 sets 0x40000000.
        if (mode >= 0 && mode <= 3 && slots[mode]) {
            C3dMaterial::SetTexture(component, slots[mode], 0);
            component.mode = 0x10000000u << mode;
        } else if (mode == 4 || mode == 5) {
            for (int32_t place = 0; place < (mode == 4 ? 2 : 3); ++place)
                C3dMaterial::SetTexture(component, slots[place], place);
            component.mode = mode == 4 ? C3dMaterial::kModeAltitude : C3dMaterial::kModeBlend;
        }
    }
    material->UpdateTextureFlag();
    if (object)
        object->SetMaterial(material.get());
    // Without an object the material is parked in data for the caller to take; with one, any older
    // material in data is deleted. The smart pointer lets go last, once the new owner has the
    // material.
    data.SetMaterial(object ? nullptr : material.get());
    material.release();
    return kErrNone;
}

void COldTelmoFile::ForgetMaterialTextures(const C3dMaterial* material)
{
    if (!material)
        return;
    // The pointers are collected from the living material, so this must run before the object is
    // disposed of.
    std::vector<CBaseTexture*> held;
    for (int32_t c = 0; c < C3dMaterial::kComponents; ++c)
        for (int32_t place = 0; place < C3dMaterial::kSlots; ++place)
            if (CBaseTexture* texture = material->ChannelTexture(c, place))
                held.push_back(texture);
    ForgetTextures(held);
}

int32_t COldTelmoFile::BuildMesh(C3dTriangleMesh* mesh, const CObjectFileData& data)
{
    const auto* d = reinterpret_cast<const uint8_t*>(data.data.Get());
    const size_t size = data.data.Size();
    const int32_t count = size >= 8 ? S16(d) : 0;
    // The count is checked against the block's size before any polygon is read. A block shorter
    // than its 8-byte head is refused, while a count of 0 in a full head gives an empty mesh.
    if (count < 0 || 8 + uint64_t(count) * kPolygonSize > size)
        return kErrInvalidFormat;
    auto point = [](const uint8_t* p) {
        return C3dVector {double(BeFloat(p)), double(BeFloat(p + 4)), double(BeFloat(p + 8))};
    };
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* poly = d + 8 + size_t(i) * kPolygonSize;
        const bool normals = (poly[0] & 1) != 0;
        // A polygon has two leading bytes, then four corners and four normals of 12 bytes each, 98
        // bytes in all; a triangle leaves the fourth corner and normal unused.
        const C3dVector p[4] = {point(poly + 2), point(poly + 14), point(poly + 26), point(poly + 38)};
        const C3dVector n[4] = {point(poly + 50), point(poly + 62), point(poly + 74), point(poly + 86)};
        // Quadrilaterals split along P3-P1.
        const int corners[2][3] = {{0, 1, 2}, {2, 3, 0}};
        // A second byte of 3 means one triangle; any other value makes two, with corners 0-1-2 and
        // 2-3-0.
        for (int t = 0; t < (poly[1] == 3 ? 1 : 2); ++t) {
            const int* k = corners[t];
            const int32_t code = normals
                ? mesh->AddTriangleWithNormals(p[k[0]], p[k[1]], p[k[2]], n[k[0]], n[k[1]], n[k[2]])
                : mesh->AddTriangle(p[k[0]], p[k[1]], p[k[2]]);
            if (code != kErrNone)
                return code;
        }
    }
    // The bounds must be up to date when this returns, since ReadObjectCommon goes on to measure
    // the object's frame and scale it.
    mesh->ComputeBounds();
    mesh->ResetOffset();
    return kErrNone;
}

int32_t COldTelmoFile::BuildObject(C3dBaseSys* table, CObjectFileData& data, C3dObject*& built)
{
    built = nullptr;
    const uint8_t* r = data.record;
    const int32_t kind = int8_t(r[kKind]);
    uint32_t family = 0;
    uint32_t classTag = 0;
    if (!FactoryOf(kind, family, classTag))
        return kErrNone;
    const C3dNewProc factory = SceneFactoryFor(family, classTag);
    C3dBase* made = factory ? factory() : nullptr;
    auto* object = dynamic_cast<C3dObject*>(made);
    // A missing factory and an object of another type end up here alike; deleting a null pointer
    // does nothing.
    if (!object) {
        delete made;
        return kErrMemory;
    }
    if (!object->IsValid()) {
        delete object;
        return kErrCreation;
    }
    // Until Register succeeds the object is deleted directly. Afterwards a failure goes through
    // fail, which takes the object's textures out of the tables before the scene disposes of it.
    if (const int32_t code = table->Register(object)) {
        delete object;
        return code;
    }
    built = object;
    auto fail = [&](int32_t code) {
        built = nullptr;
        ForgetMaterialTextures(object->Material());
        DisposeSceneObject(object);
        return code;
    };
    if (classTag == kClassTorus) {
        const double v = S16(r + kRing);
        // The two radii add up to 2: a stored 256 gives 0.5 and 1.5.
        static_cast<C3dTorus*>(object)->SetRadii(v / 512, (1024 - v) / 512);
        object->SetFlags(C3dObject::kFrameBoxStale, true);
    }
    if (auto* terrain = dynamic_cast<C3dHeightField*>(object)) {
        if (kind == 19)
            terrain->m_Symmetric = 1;
        if (const int32_t code
            = terrain->ReadOldRecord(reinterpret_cast<const uint8_t*>(data.data.Get()), data.data.Size()))
            return fail(code);
    }
    if (classTag == kClassTriMesh) {
        auto* mesh = static_cast<C3dTriangleMesh*>(object);
        if (kind == 17)
            object->SetFlags2(0x40000, true);
        if (const int32_t code = BuildMesh(mesh, data))
            return fail(code);
        if (const int32_t code = ReadObjectCommon(object, data))
            return fail(code);
        // The material is read without an object, so that it waits in data until the mesh's own
        // SetMaterial receives it.
        if (const int32_t code = ReadObjectMaterial(nullptr, data))
            return fail(code);
        C3dMaterial* material = data.TakeMaterial();
        mesh->SetMaterial(material);
        return mesh->PrepareRayTests() == kErrNone ? kErrNone : fail(kErrMemory);
    }
    if (const int32_t code = ReadObjectCommon(object, data))
        return fail(code);
    if (classTag == kClassPyramidLight) {
        // The old pyramid light pointed along another axis: a quarter turn about x.
        CTransformation& placement = object->Placement();
        // Has to come after ReadObjectCommon, which resets the placement. The parts are refreshed,
        // turned and then written back into the matrix.
        placement.UpdateOwnComps();
        placement.OwnComps().rotation.SetAxisRotation(0, std::bit_cast<double>(uint64_t(0x3FF921FAFC8B007A)));
        placement.UpdateOwnMatrix();
    }
    if (const int32_t code = ReadObjectMaterial(object, data))
        return fail(code);
    if (family == C3dBase::kFamLight) {
        auto* light = static_cast<C3dLight*>(object);
        // The defaults come first, since they would otherwise overwrite the values from the file
        // set below.
        if (const int32_t code = light->SetLightDefaults())
            return fail(code);
        float color[3];
        ColorAt(r + 192, color);
        light->m_Color.SetFloat3(color[0], color[1], color[2]);
        // 255 gives 20 and 51 gives 4.
        light->m_Intensity = double(r[kIntensity]) / 255 * 20;
        // The colour has moved into the light itself, so the material's diffuse colour becomes
        // white.
        if (C3dMaterial* material = object->Material())
            for (float& c : material->ColorComponent(C3dMaterial::kDiffuseColor).a)
                c = 1;
        object->SetFlags2(0x100 | C3dLight::kLightGel, true);
        if (r[kLightFlags] & 1)
            object->SetFlags2(C3dLight::kLightVisible, true);
        if (r[kLightFlags] & 2)
            object->SetFlags2(C3dLight::kLightNoShadows, true);
        // The spread is the fall-off exponent toward the beam's edge.
        const double spread = double(r[kSpread]) / 255 * 5;
        if (auto* cone = dynamic_cast<C3dConeLight*>(light)) {
            cone->m_EdgeFalloff = spread;
        } else if (auto* pyramid = dynamic_cast<C3dPyramidLight*>(light)) {
            pyramid->m_FalloffX = float(spread);
            pyramid->m_FalloffY = float(spread);
        } else if (auto* cube = dynamic_cast<C3dCubeLight*>(light)) {
            cube->m_FalloffX = float(spread);
            cube->m_FalloffY = float(spread);
        }
    }
    return kErrNone;
}

int32_t COldTelmoFile::ReadMaterialPreset(CObjectFileData& data)
{
    // A material of the previous call that was not taken is deleted here, so callers take each one
    // before asking for the next.
    data.SetMaterial(nullptr);
    if (!m_headerRead) {
        if (const int32_t code = ReadHeader())
            return code;
        m_readPosition = m_header[6];
        m_chunkCounter = 0;
    }
    if (!data.IsUsable())
        return kErrMemory;
    // kErrSilent25 tells the caller that all chunks have been delivered.
    if (++m_chunkCounter > m_header[7])
        return kErrSilent25;
    // References are resolved in the file this time, because the texture they name may sit in a
    // chunk that has not been read through this object.
    if (const int32_t code = ReadNextObject(data, true))
        return code;
    return ReadObjectMaterial(nullptr, data);
}

namespace {

constexpr double kQuarterTurn = 1.5707963267946;
constexpr double kHalfTurn = 3.1415926535892;
constexpr double kDegrees = 0.01745329251994;
// Document record.
constexpr uint32_t kCurrentView = 158;
constexpr uint32_t kImageRect = 5790;
constexpr uint32_t kSkyMark = 5816;
constexpr uint32_t kHighClouds = 5846;
constexpr uint32_t kLowClouds = 6078;

struct SViewCamera {
    int32_t index;
    const char* name;
    C3dVector position;
    double pitch;
    double heading;
};
// The eight named view cameras in the order they are made.
const SViewCamera kViewCameras[] = {
    {0, "perspective", {-10, 3, 10}, 0, 2.3561944901919},
    {7, "director", {0, 3, -14.1421}, 0, -0.7853981633973},
    {1, "top", {0, 500, 0}, kQuarterTurn, 0},
    {6, "bottom", {0, -500, 0}, -kQuarterTurn, 0},
    {3, "front", {0, 1, -500}, 0, 0},
    {5, "back", {0, 1, 500}, 0, kHalfTurn},
    {2, "right", {500, 1, 0}, 0, -kQuarterTurn},
    {4, "left", {-500, 1, 0}, 0, kQuarterTurn},
};

C3dColor ColorOf(const uint8_t* p)
{
    float c[3];
    ColorAt(p, c);
    return {c[0], c[1], c[2]};
}

// The 198 leading bytes of a texture record in machine order.
void OldRecordOf(const uint8_t* stored, uint8_t (&out)[C3dTexture::kOldRecordSize])
{
    // stored must hold a whole texture record, though just its leading part is handed out.
    uint8_t record[COldTelmoFile::kTextureRecordSize];
    std::memcpy(record, stored, sizeof record);
    TextureRecordToHost(record);
    std::memcpy(out, record, sizeof out);
}

} // namespace

int32_t COldTelmoFile::NewCamera(C3dCamera*& camera, C3dBaseSys* table)
{
    camera = nullptr;
    C3dCamera* made = nullptr;
    if (PoolCreate(made) != kErrNone)
        return kErrMemory;
    if (!made->IsValid()) {
        delete made;
        return kErrCreation;
    }
    // The camera is deleted here only while the table has not accepted it; afterwards it stays in
    // the table even if the caller fails later.
    if (const int32_t code = table->Register(made)) {
        delete made;
        return code;
    }
    made->SetDefaults();
    camera = made;
    return kErrNone;
}

void COldTelmoFile::ReadCamera(C3dCamera* camera, const uint8_t* block) const
{
    // A zero divisor gives no zoom; the camera keeps its own.
    const double divisor = BeDouble(block + 114);
    if (divisor != 0 && std::isfinite(divisor))
        camera->SetZoom(1 / divisor, 1 / divisor);
    // The rectangle is stored as top, left, bottom, right. The pan is the distance from the middle
    // as a fraction of the side: 400 in a width of 640 gives (400 - 320) / 640 = 0.125.
    const uint8_t* rect = m_document.data() + kImageRect;
    const double w = S16(rect + 6) - S16(rect + 2);
    const double h = S16(rect + 4) - S16(rect);
    // An empty image rectangle has no pan to give.
    camera->SetPan(
        w != 0 ? (S16(block + 122) - w * 0.5) / w : 0, h != 0 ? (S16(block + 124) - h * 0.5) / h : 0);
    C34Matrix view;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            view.m[3 * row + col] = BeDouble(block + 18 + 8 * (3 * col + row));
    for (int i = 0; i < 3; ++i)
        view.m[9 + i] = BeDouble(block + 90 + 8 * i) * kFixed;
    CTransformation& placement = camera->Placement();
    // The file keeps the view matrix, which takes the world to the camera; its inverse places the
    // camera in the world.
    placement.OffsetMatrix() = view.Inverse();
    placement.Invalidate();
    C3dVector angles;
    placement.OffsetMatrix().ToCameraAngles(angles);
    // The roll is kept apart from the other two angles: it goes into the bank and the own rotation
    // below, so it is 0 here.
    camera->SetAngles({angles.x, angles.y, 0});
    camera->UpdateOrientation();
    camera->SetBank(-angles.z);
    placement.OwnComps().SetIdentity();
    placement.OwnComps().rotation.SetAxisRotation(2, -angles.z);
    placement.UpdateOwnMatrix();
    camera->SetFlags(C3dObject::kFrameBoxStale, true);
    // Stored is half the angle in tenths of a degree: 300 is 30 degrees, doubled to 60, about
    // 1.047 radians.
    camera->SetFieldOfView(double(int32_t(imbytes::BE32(block + 14))) * 0.1 * 2 * kDegrees);
    camera->NotifyChange(C3dObject::NewChangeStamp(), C3dObject::kNoticePlacement);
}

void COldTelmoFile::BuildSky(const uint8_t* r, C3dSky* sky, C3dSunLight* sun) const
{
    // The defaults come first, so that settings not filled below keep a defined value.
    sky->SetDefaults();
    sky->SetFlags2(1);
    C3dSky::SSettings& s = sky->m_Settings;
    s.SkyLevel = double(int32_t(imbytes::BE32(r))) * kFixed;
    s.CumulusC = ColorOf(r + 4);
    s.CloudX = S16(r + 8) * kFixed;
    s.CloudZ = S16(r + 10) * kFixed;
    uint32_t flags = C3dSky::kShadowIntensityUsed;
    constexpr uint32_t kModes[] = {C3dSky::kAutoColors, C3dSky::kAutoColors2, C3dSky::kCustomColors};
    if (r[13] < 3)
        flags |= kModes[r[13]];
    if (r[14] != 0)
        flags |= C3dSky::kHaze | C3dSky::kFog;
    if (r[15] != 0)
        flags |= C3dSky::kDomeColor;
    s.Cover = BeFloat(r + 16);
    s.Amplitude = BeFloat(r + 20);
    // 1 means upper clouds, 2 lower clouds and 3 both; other values give none.
    const int16_t layers = S16(r + 24);
    if (layers == 1 || layers == 3)
        flags |= C3dSky::kUpperClouds;
    if (layers == 2 || layers == 3)
        flags |= C3dSky::kLowerClouds;
    s.Frequency = BeDouble(r + 26);
    s.CloudTurbulence = 0;
    s.CloudPhase = 0;
    s.ReservedVector = {BeDouble(r + 34) * kFixed, BeDouble(r + 42) * kFixed, BeDouble(r + 50) * kFixed};
    s.BaseC = ColorOf(r + 62);
    s.HorizontC = ColorOf(r + 66);
    s.CirrusC = ColorOf(r + 70);
    s.DomeC = ColorOf(r + 74);
    s.DefaultC = ColorOf(r + 118);
    s.ShadowInt = BeDouble(r + 122);
    s.AmbientC = ColorOf(r + 130);
    s.AmbientInt = 1;
    s.HazeAmount = BeFloat(r + 134);
    s.FogThick = double(int32_t(imbytes::BE32(r + 138))) * kFixed;
    s.FogAmount = BeDouble(r + 142);
    s.FogC = ColorOf(r + 150);
    s.HazeC = ColorOf(r + 154);
    // This mark comes from the document and not from r; for a preset read with no document loaded
    // it is 0 and the flag stays off.
    if (m_document[kSkyMark] != 0)
        flags |= C3dSky::kSunRelativeToCamera;
    sky->SetFlags(flags);
    sky->AdjustLegacyField();
    if (sun) {
        sun->m_Color = ColorOf(r + 82);
        sun->m_DiscColor = sun->m_Color;
        sun->m_HaloColor = ColorOf(r + 58);
        C3dVector d {BeDouble(r + 86), BeDouble(r + 94), BeDouble(r + 102)};
        // The direction is made unit length, so (0, 3, 4) becomes (0, 0.6, 0.8); a zero vector is
        // left as it is instead of being divided by 0.
        const double length2 = d.x * d.x + d.y * d.y + d.z * d.z;
        if (length2 > 0) {
            const double k = 1 / std::sqrt(length2);
            d = {d.x * k, d.y * k, d.z * k};
        }
        sun->m_SunVector = d;
    }
}

int32_t COldTelmoFile::ReadSkyPreset(C3dSky* sky, C3dSunLight* sun)
{
    if (!sky)
        return kErrParam;
    // From here on m_readPosition counts presets rather than bytes. It is reset just once, so
    // chunks and sky presets cannot be read in turns through the same instance.
    if (!m_readingSkyPresets) {
        if (!m_headerRead)
            if (const int32_t code = ReadHeader())
                return code;
        m_readPosition = 0;
        m_readingSkyPresets = true;
    }
    if (m_readPosition >= m_header[9])
        return kErrSilent25;
    const uint64_t at = uint64_t(m_header[8]) + uint64_t(kSkyPresetSize) * m_readPosition;
    ++m_readPosition;
    // Tested in 64 bits before the offset is narrowed for ReadAt.
    if (at > m_fileSize)
        return kErrInvalidFormat;
    uint8_t record[kSkyPresetSize];
    if (const int32_t code = ReadAt(uint32_t(at), record, kSkyPresetSize))
        return code;
    BuildSky(record + 64, sky, sun);
    constexpr uint32_t kCloudRecords[] = {222, 454};
    // A slot of the sky without a texture is skipped; none is made for it.
    for (int32_t slot = 0; slot < 2; ++slot)
        if (C3dTexture* texture = sky->CloudTexture(slot)) {
            uint8_t old[C3dTexture::kOldRecordSize];
            OldRecordOf(record + kCloudRecords[slot], old);
            texture->SetFromOldRecord(old);
        }
    return kErrNone;
}

int32_t COldTelmoFile::ReadSceneSetup(C3dBaseSys* table)
{
    // Step 1: the 16 view cameras.
    C3dCamera* cameras[16] = {};
    for (const SViewCamera& v : kViewCameras) {
        if (const int32_t code = NewCamera(cameras[v.index], table))
            return code;
        C3dCamera* camera = cameras[v.index];
        camera->SetName(v.name);
        // Cameras 1 to 6 look along an axis from 500 units away with a narrow field of about 10
        // degrees; 0 and 7 stand close and get 60 degrees.
        const bool standard = v.index >= 1 && v.index <= 6;
        CTransformation& placement = camera->Placement();
        if (!standard) {
            placement.Reset();
            if (v.index == 0)
                placement.SetOffsetTranslation(v.position);
            else
                placement.SetOwnTranslation(v.position);
            camera->ClearFlags();
            camera->ClearFlags2();
            camera->SetFlags(C3dObject::kFrameBoxStale, true);
        } else {
            camera->SetLinkPosition(v.position, false);
        }
        camera->SetAngles({v.pitch, v.heading, 0});
        camera->SetBank(0);
        camera->UpdateOrientation();
        if (standard) {
            camera->SetFieldOfView(0.17452777777777778);
            camera->SetViewScale(5200000);
            camera->SetZoom(0.5, 0.5);
        } else {
            camera->SetFieldOfView(1.0471973419189453);
            camera->SetViewScale(1);
            camera->SetZoom(1, 1);
        }
        camera->SetAspectFactor(1);
        camera->SetPan(0, 0);
        if (v.index == 0) {
            camera->SetFlags(0x10000 | C3dObject::kShowPathSelected | C3dObject::kAimZ | 0x100000, true);
            camera->SetFlags(0x20000, false);
        } else if (v.index == 7) {
            camera->SetFlags(C3dObject::kHidden | 0x2000 | 0x20000 | C3dObject::kAimZ, true);
        } else {
            camera->SetFlags(C3dObject::kHidden, true);
        }
        // 0x4000 and 0x8000 exclude each other: the axis views get the second, the other two the
        // first, and the next call clears the opposite one.
        camera->SetFlags2(0x1 | C3dObject::kLinkUnlinked | (standard ? 0x8000 : 0x4000), true);
        camera->SetFlags2(standard ? 0x4000 | 0x10000 : 0x8000 | 0x10000, false);
        camera->ClearFamily();
        camera->ClearFamilyAux();
    }
    // These eight keep the defaults from NewCamera and are named dot0 to dot7.
    for (int32_t i = 8; i < 16; ++i) {
        if (const int32_t code = NewCamera(cameras[i], table))
            return code;
        const char name[] = {'d', 'o', 't', char('0' + i - 8), 0};
        cameras[i]->SetName(name);
    }
    // Step 2: the current view.
    const uint8_t* current = m_document.data() + kCurrentView;
    // The view code picks the named camera that receives the stored view, replacing the placement,
    // pan and field of view set in step 1.
    C3dCamera* camera = cameras[ViewCameraIndex(S16(current))];
    ReadCamera(camera, current);
    camera->SetFlags(C3dObject::kViewCamera, true);

    // Step 3: the sun light.
    C3dSunLight* sun = nullptr;
    if (const int32_t code = CreateSunLight(sun, table))
        return code;
    static_cast<void>(sun->SetLightDefaults());
    sun->m_Intensity = 1;
    sun->m_DiscColor = {1, 1, 1};
    sun->m_HaloColor = {1, 1, 1};
    // 1600 + 900 + 400 is 2900, so the vector has length 1.
    const double k = 1 / std::sqrt(2900.0);
    sun->m_SunVector = {40 * k, 30 * k, -20 * k};
    sun->ClearFlags();
    sun->ClearFlags2();
    sun->SetFlags2(0x100 | 0x400 | 0x1 | C3dObject::kLinkUnlinked, true);
    sun->SetFlags(C3dObject::kHidden, true);
    sun->ClearFamily();
    sun->ClearFamilyAux();
    sun->Placement().Reset();
    sun->SetLinkPosition({0, 0, 0}, false);
    sun->SetName("sunlight");

    // Step 4: the sky.
    C3dSky* sky = C3dSky::CreateDefault();
    if (!sky)
        return kErrMemory;
    if (const int32_t code = table->Register(sky)) {
        delete sky;
        return code;
    }
    // Overwrites the sun's colours and direction from step 3 with the stored ones, so the sun has
    // to exist before the sky is built.
    BuildSky(m_document.data(), sky, sun);
    sky->SetName("current sky");

    // Step 5: the cloud textures, low then high.
    const struct {
        uint32_t offset;
        const char* name;
        int32_t slot;
    } clouds[] = {{kLowClouds, "low cloud texture", 1}, {kHighClouds, "high cloud texture", 0}};
    for (const auto& cloud : clouds) {
        C3dTexture* texture = C3dTexture::CreateDefault();
        // A failure here leaves the cameras, the sun and the sky in the table; nothing made above
        // is taken back.
        if (!texture)
            return kErrMemory;
        texture->SetName(cloud.name);
        uint8_t record[C3dTexture::kOldRecordSize];
        OldRecordOf(m_document.data() + cloud.offset, record);
        texture->SetFromOldRecord(record);
        sky->SetTexture(texture, cloud.slot);
    }
    return kErrNone;
}
