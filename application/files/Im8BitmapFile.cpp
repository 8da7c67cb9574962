/*
 * Loads a whole bitmap file of 1, 4 or 8 bits per pixel into memory, checks its headers and
 * decodes its rows into a new image. LoadFile must succeed first; ReadImage runs ParseHeader
 * itself when the loaded bytes have not been parsed yet. The parsed layout points into the loaded
 * block, so every load also drops the parse.
 */
#include "application/files/Im8BitmapFile.h"

#include "framework/foundation/MemPool.h"
#include "framework/foundation/PoolCreate.h"
#include "framework/foundation/ResultCodes.h"
#include "framework/imaging/ImCreation.h"
#include "framework/imaging/ImParms.h"
#include "framework/imaging/Image.h"
#include "framework/spool/SpoolEnv.h"
#include "framework/windowing/application/Appl.h"
#include "platform/WinBitmap.h"

CIm8BitmapFile::CIm8BitmapFile(const CFileSp& spec)
    : CFile(spec)
    , m_block(0, CMemPool::Data())
{
}

CIm8BitmapFile::~CIm8BitmapFile()
{
    if (m_ownsImage && m_decoded)
        delete m_image;
}

int32_t CIm8BitmapFile::LoadFile()
{
    m_loaded = false;
    m_parsed = false;
    uint32_t size = 0;
    if (GetFSize(size) != kErrNone)
        return kErrRead;
    CMemBlock block(size, CMemPool::Data());
    if (!block.IsValid())
        return kErrNoBlock;
    if (const int32_t code = Open(kPermRead))
        return code;
    uint32_t count = size;
    // An empty file counts as read without a Read call; ParseHeader then refuses it as too short.
    const bool read = size == 0 || (Read(count, block.Get()) == kErrNone && count == size);
    const bool closed = Close() == kErrNone;
    if (!read)
        return kErrRead;
    if (!closed)
        return kErrClose;
    // The bytes move in only after a full read and a successful close. After a failure m_loaded
    // stays false, so an older block is not decoded.
    m_block.Swap(block);
    m_loaded = true;
    return kErrNone;
}

int32_t CIm8BitmapFile::ParseHeader()
{
    m_parsed = false;
    if (!m_loaded)
        return kErrNotLoaded;
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_block.Get());
    const uint64_t size = m_block.Size();
    if (size < px::kBitmapFileHeaderBytes + px::kBitmapInfoHeaderBytes
        || px::ReadLE16(bytes) != px::kBitmapFileSignature)
        return kErrNoSignature;
    BITMAPINFOHEADER h;
    px::DecodeBitmapInfoHeader(bytes + px::kBitmapFileHeaderBytes, h);
    if (h.biSize < 1 || h.biSize > px::kBitmapInfoHeaderBytes)
        return kErrHeaderSize;
    // ParseLayout also accepts 16, 24 and 32 bits, so this check is what keeps the reader to the
    // colour-table depths.
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8)
        return kErrDepth;
    if (h.biWidth < 1 || h.biWidth > 64000 || h.biHeight < 1 || h.biHeight > 64000)
        return kErrSize;
    if (const int32_t code = CImBitmapFile::ParseLayout(bytes, size, m_layout))
        return code;
    m_parsed = true;
    return kErrNone;
}

int32_t CIm8BitmapFile::ReadImage(CImage*& image, bool ownsImage)
{
    if (!m_loaded)
        return kErrNotLoaded;
    if (!m_parsed)
        if (const int32_t code = ParseHeader())
            return code;
    CSpoolEnv* spool = CAppl::appl_ ? CAppl::appl_->SpoolEnv() : nullptr;
    CImage* made = nullptr;
    if (!spool
        || PoolCreate(made, CImCreation(spool, m_layout.width, m_layout.height), CImParms()) != kErrNone
        || !made->IsValid()) {
        delete made;
        return kErrNoPixels;
    }
    const int32_t code = CImBitmapFile::DecodeLayout(m_layout, made);
    if (code != kErrNone) {
        delete made;
        return code == kErrMemory ? kErrNoPixels : code;
    }
    // The former image goes only once its successor is decoded, so a failed read leaves it in
    // place.
    if (m_ownsImage && m_decoded)
        delete m_image;
    m_image = made;
    m_ownsImage = ownsImage;
    m_decoded = true;
    image = made;
    return kErrNone;
}
