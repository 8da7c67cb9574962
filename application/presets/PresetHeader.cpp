/*
 * Writes and reads a preset file's fixed fields in one order, through the stream bound by
 * SetStream. ReadHeader adds up what the stream calls report as read and passes any surplus of the
 * declared size to SkipToEnd, so the stream ends up behind the whole header. Stream errors are
 * rethrown as preset errors, and without a stream both directions return false before any field
 * changes.
 */
#include "application/presets/PresetHeader.h"

#include "application/presets/IPStream.h"
#include "application/presets/PresetExceptions.h"
#include "application/presets/StreamExceptions.h"
#include "application/presets/StreamSkip.h"

#include <cstring>

CPresetHeader::~CPresetHeader()
{
    if (m_stream)
        m_stream->Release();
}

bool CPresetHeader::Clear()
{
    m_headerSize = 0;
    m_version = 0;
    m_flags = 0;
    std::memset(m_description, 0, sizeof m_description);
    m_reserved = 0;
    return true;
}

bool CPresetHeader::SetDescription(const char* text)
{
    std::memset(m_description, 0, sizeof m_description);
    if (text)
        std::strncpy(m_description, text, kDescriptionSize - 1);
    return true;
}

bool CPresetHeader::GetDescription(char* destination) const
{
    std::memcpy(destination, m_description, kDescriptionSize);
    return true;
}

void CPresetHeader::SetStream(IPStream* stream)
{
    // The new reference is taken before the old one is dropped, so binding the same stream again
    // cannot release its last reference.
    if (stream)
        stream->AddRef();
    if (m_stream)
        m_stream->Release();
    m_stream = stream;
}

bool CPresetHeader::PrepareHeader()
{
    m_headerSize = kHeaderSize;
    m_reserved = 0;
    return true;
}

bool CPresetHeader::WriteHeader()
{
    if (!m_stream)
        return false;
    // Sets the size back to 216, so the size read from a longer header is not written out again.
    PrepareHeader();
    try {
        m_stream->WriteLong(&m_headerSize);
        m_stream->WriteLong(&m_version);
        m_stream->WriteLong(&m_flags);
        m_stream->WriteBytes(m_description, kDescriptionSize);
        m_stream->WriteLong(&m_reserved);
    } catch (const StreamExceptions::CWrite_Error&) {
        throw PresetExceptions::CWriteHeader_Error();
    }
    return true;
}

bool CPresetHeader::ReadHeader()
{
    if (!m_stream)
        return false;
    Clear();
    int32_t sum = 0;
    try {
        sum += m_stream->ReadLong(&m_headerSize);
        sum += m_stream->ReadLong(&m_version);
        sum += m_stream->ReadLong(&m_flags);
        sum += int32_t(m_stream->ReadBytes(m_description, kDescriptionSize));
        sum += m_stream->ReadLong(&m_reserved);
    } catch (const StreamExceptions::CRead_Error&) {
        throw PresetExceptions::CReadHeader_Error();
    }
    // A file may fill all 200 bytes, and the text must still end.
    m_description[kDescriptionSize - 1] = 0;
    // With 216 bytes read, a declared 216 skips nothing, 232 skips 16 and 215 is refused.
    if (m_headerSize < sum)
        return false;
    return SkipToEnd(m_headerSize, sum);
}

bool CPresetHeader::SkipToEnd(const int32_t& declared, const int32_t& consumed)
{
    if (declared > consumed)
        SkipBytes(uint32_t(declared - consumed));
    return true;
}

void CPresetHeader::SkipBytes(const uint32_t& count)
{
    if (!m_stream)
        return;
    try {
        SkipStreamBytes(*m_stream, count);
    } catch (const StreamExceptions::CRead_Error&) {
        throw PresetExceptions::CReadUnusedData_Error();
    }
}
