/*
 * Keeps the program-wide preferences record in memory and converts it to and from its stored
 * bytes. A single template, Walk, defines the layout, and the cursor passed to it decides the
 * direction: CReadCursor fills the fields, CWriteCursor emits them. Reset, Read and Write all go
 * through Walk, so a field added there is covered by all three. LoadPrefsBlock and StorePrefsBlock
 * move the bytes between the record and the application's persistent atom.
 */
#include "application/shell/PrefsBlock.h"

#include "application/files/FileBytes.h"
#include "framework/foundation/Diagnostics.h"
#include "framework/foundation/MemBlock.h"
#include "framework/foundation/MemPool.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/windowing/application/Appl.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace {

// The text of a recent file: from byte 6 of its record to the record's end.
constexpr uint32_t kPathText = 6;
// 268 - 6 = 262 bytes, terminator included.
constexpr uint32_t kPathBytes = CPrefsBlock::kRecentFileSize - kPathText;

// Walks the stored bytes field by field in little-endian order; Read and Write share the walk, so
// the two cannot disagree on an offset.
class CReadCursor {
public:
    explicit CReadCursor(const uint8_t* bytes)
        : m_start(bytes)
        , m_at(bytes)
    {
    }
    // Bytes passed so far; Walk compares this with the block size at its end.
    size_t Taken() const { return size_t(m_at - m_start); }
    void Field(int32_t& v) { v = int32_t(Next32()); }
    void Field(uint32_t& v) { v = Next32(); }
    void Field(float& v) { v = std::bit_cast<float>(Next32()); }
    void Field(uint8_t& v) { v = *m_at++; }
    void Field(C2iVector& v)
    {
        Field(v.x);
        Field(v.y);
    }
    void Field(FSSpec& spec)
    {
        // Clearing first matters: the copy below brings no terminator of its own and does not
        // touch the rest of the name.
        spec = FSSpec();
        spec.vRefNum = int16_t(imbytes::Get16(m_at, false));
        spec.parID = int32_t(imbytes::Get32(m_at + 2, false));
        const uint8_t* text = m_at + kPathText;
        const auto* end = std::find(text, text + kPathBytes, uint8_t(0));
        const auto length = size_t(end - text);
        // A path without its terminator, or too long for a file specification, leaves the place empty.
        if (length <= CFileSp::kMaxPath && end != text + kPathBytes)
            std::memcpy(spec.name, text, length);
        else
            spec = FSSpec();
        // The cursor moves a whole record even when the path was refused, so the fields after it
        // keep their offsets.
        m_at += CPrefsBlock::kRecentFileSize;
    }
    template<typename T, size_t N> void Field(T (&array)[N])
    {
        // Elements go through the overload for their own type, so byte arrays take one byte per
        // element and arrays of vectors or file records work too.
        for (T& v : array)
            Field(v);
    }

private:
    uint32_t Next32()
    {
        const uint32_t v = imbytes::Get32(m_at, false);
        m_at += 4;
        return v;
    }
    const uint8_t* m_start;
    const uint8_t* m_at;
};

class CWriteCursor {
public:
    explicit CWriteCursor(uint8_t* bytes)
        : m_start(bytes)
        , m_at(bytes)
    {
    }
    size_t Taken() const { return size_t(m_at - m_start); }
    // The conversion keeps the bit pattern: -1 is stored as four bytes FF and reads back as -1.
    void Field(int32_t v) { Next32(uint32_t(v)); }
    void Field(uint32_t v) { Next32(v); }
    void Field(float v) { Next32(std::bit_cast<uint32_t>(v)); }
    void Field(uint8_t v) { *m_at++ = v; }
    void Field(const C2iVector& v)
    {
        Field(v.x);
        Field(v.y);
    }
    void Field(const FSSpec& spec)
    {
        // Zeroing the record first supplies the path's terminator and leaves no stale bytes after
        // a short path.
        std::memset(m_at, 0, CPrefsBlock::kRecentFileSize);
        imbytes::PutLE16(m_at, uint16_t(spec.vRefNum));
        imbytes::PutLE32(m_at + 2, uint32_t(spec.parID));
        const size_t length = strnlen(spec.name, CFileSp::kMaxPath);
        std::memcpy(m_at + kPathText, spec.name, length);
        m_at += CPrefsBlock::kRecentFileSize;
    }
    template<typename T, size_t N> void Field(const T (&array)[N])
    {
        for (const T& v : array)
            Field(v);
    }

private:
    void Next32(uint32_t v)
    {
        imbytes::PutLE32(m_at, v);
        m_at += 4;
    }
    uint8_t* m_start;
    uint8_t* m_at;
};

// Every field in stored order, filling the block's bytes exactly.
template<typename Block, typename Cursor> void Walk(Block& b, Cursor& c)
{
    // The order of these calls is the file format: moving, adding or resizing a field shifts
    // everything stored after it. Block is const when writing and mutable when reading, so one
    // body serves both.
    c.Field(b.restoreState);
    c.Field(b.objectsInView);
    c.Field(b.imageWithScene);
    c.Field(b.reserved12);
    c.Field(b.controlFlags);
    c.Field(b.controlCodes);
    c.Field(b.displayFlags);
    c.Field(b.backgroundKind);
    c.Field(b.backgroundColor);
    c.Field(b.depthCue);
    c.Field(b.wireResolution1);
    c.Field(b.wireResolution2);
    c.Field(b.lineIndex);
    c.Field(b.stepObjects);
    // Keeps the following fields in place: the four leading integers take 16 bytes, and the fields
    // up to stepObjects bring the offset to 73.
    c.Field(b.reserved73);
    c.Field(b.palettePlaced);
    c.Field(b.zoomedLayout);
    c.Field(b.paletteCorner);
    c.Field(b.copySky);
    c.Field(b.autoKey);
    c.Field(b.timeSelectionPage);
    c.Field(b.editMode);
    c.Field(b.clockStep);
    c.Field(b.detailLimit);
    c.Field(b.kernelDisplay);
    c.Field(b.ditherOption);
    c.Field(b.gammaOption);
    c.Field(b.reserved150);
    c.Field(b.nanoQuality);
    c.Field(b.moviePreview);
    c.Field(b.acceleration);
    c.Field(b.projection);
    c.Field(b.documentSetup);
    c.Field(b.controlOptions);
    // Starts at byte 192 and takes 4 * 268 = 1072 bytes, so defaultTexture follows at 1264.
    c.Field(b.recentFiles);
    c.Field(b.defaultTexture);
    c.Field(b.terrainInts);
    c.Field(b.terrainFloats);
    c.Field(b.terrainWords);
    c.Field(b.terrainFlags);
    c.Field(b.netFlags);
    c.Field(b.reserved1307);
    c.Field(b.reserved1308);
    // Starts at byte 1312; with its 2340 bytes the block ends at 3652. A new field taken from here
    // must shrink the tail by its own size.
    c.Field(b.reservedTail);
    T55_ASSERT(c.Taken() == CPrefsBlock::kSize);
}

// The constructor runs Reset, so the defaults are in place before any load.
CPrefsBlock g_prefs;
bool g_taken = false;

} // namespace

void CPrefsBlock::Reset()
{
    // Every field from an all-zero block, then the fields whose default is not 0.
    const uint8_t zeros[kSize] = {};
    CReadCursor cursor(zeros);
    // Reading zeros through the walk also clears the reserved fields, which are later written out
    // like the rest.
    Walk(*this, cursor);
    restoreState = 1;
    imageWithScene = 1;
    controlFlags[2] = 1;
    displayFlags[1] = 1;
    displayFlags[3] = 1;
    backgroundKind = 100;
    // 202 in each of the three channels, a light grey.
    backgroundColor = 0xCACACA;
    depthCue = 50;
    wireResolution1 = 4;
    wireResolution2 = 4;
    lineIndex = 5;
    timeSelectionPage = 1;
    defaultTexture = 1;
    terrainInts[1] = 2;
    terrainInts[2] = 2;
    terrainFloats[0] = 0.2f;
    terrainFloats[1] = 1.0f;
    terrainFloats[2] = 0.6f;
    terrainFlags = 0x6;
    netFlags[0] = 1;
    netFlags[2] = 1;
}

int32_t CPrefsBlock::Read(const uint8_t* bytes, size_t size)
{
    // Checked before the walk, because the cursor has no bounds check of its own; a refused block
    // leaves the fields untouched.
    if (!bytes || size != kSize)
        return kErrInvalidFormat;
    CReadCursor cursor(bytes);
    Walk(*this, cursor);
    return kErrNone;
}

void CPrefsBlock::Write(uint8_t* bytes) const
{
    CWriteCursor cursor(bytes);
    Walk(*this, cursor);
}

CPrefsBlock& PrefsBlock()
{
    return g_prefs;
}

void ResetPrefsBlock()
{
    g_prefs.Reset();
}

int32_t LoadPrefsBlock(CAppl& appl, const SPrefsLoad& how)
{
    // Returns 0 without touching g_taken, so PrefsBlockTaken keeps answering for the last real
    // load.
    if (!how.load || how.skip)
        return kErrNone;
    // Cleared, and the defaults set, before anything can fail, so an error below leaves a complete
    // default block and not the previous values.
    g_taken = false;
    ResetPrefsBlock();
    CMemBlock* stored = nullptr;
    const int32_t result = appl.PersAtom(CPrefsBlock::kAtomType, CPrefsBlock::kAtomName, stored);
    // Takes ownership before the result is looked at, so the block is freed on each return path.
    const std::unique_ptr<CMemBlock> owned(stored);
    if (result != kErrNone)
        return result;
    if (!stored)
        return kErrMemory;
    if (const int32_t read = g_prefs.Read(reinterpret_cast<const uint8_t*>(stored->Get()), stored->Size()))
        return read;
    g_taken = true;
    return kErrNone;
}

bool PrefsBlockTaken()
{
    return g_taken;
}

int32_t StorePrefsBlock(CAppl& appl, bool skip)
{
    if (skip)
        return kErrNone;
    CMemBlock copy(CPrefsBlock::kSize, CMemPool::Data());
    // Write fills kSize bytes without a check, so a copy of any other size must be stopped here.
    if (!copy.IsValid() || copy.Size() != CPrefsBlock::kSize)
        return kErrMemory;
    g_prefs.Write(reinterpret_cast<uint8_t*>(copy.Get()));
    return appl.PersAdd(CPrefsBlock::kAtomType, CPrefsBlock::kAtomName, copy);
}
