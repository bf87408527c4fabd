/*=============================================================================
    Serialize.cpp: the buffered file reader, the file archive and the
    serializers that read values in a file's byte order.
=============================================================================*/
#include "TuffaPrivate.h"

#include <bit>
#include <algorithm>
#include <cstring>

namespace tuffa
{

// ----------------------------------------------------------------------------
// Buffered file reader.
// ----------------------------------------------------------------------------
FileReaderBuffered::~FileReaderBuffered()
{
    // Close has to come first, as it still uses m_wrapped. The reader owns the wrapped one and
    // deletes it here.
    if (m_isOpen)
        Close();
    Free(m_buffer);
    delete m_wrapped;
}

// Forgets the contents but keeps m_wrapped and m_isOpen, so the same reader can open one file
// after another.
void FileReaderBuffered::Reset()
{
    m_readPosition = m_fileSize = m_totalRead = 0;
    Free(m_buffer);
    m_buffer = nullptr;
    m_isLoaded = false;
}

bool FileReaderBuffered::Open(const FileName* fileName)
{
    // Drops the previous file's size and buffer; otherwise GetFileSize would go on answering with
    // the old size.
    Reset();
    m_isOpen = m_wrapped && m_wrapped->Open(fileName);
    return m_isOpen;
}

void FileReaderBuffered::Close()
{
    Reset();
    m_isOpen = false;
    if (m_wrapped)
        m_wrapped->Close();
}

uint32_t FileReaderBuffered::GetFileSize()
{
    // Zero doubles as "not known yet", so an empty file is asked for its size again on every call.
    if (m_fileSize == 0 && m_wrapped)
        m_fileSize = m_wrapped->GetFileSize();
    return m_fileSize;
}

uint32_t FileReaderBuffered::Read(void* destination, uint32_t n)
{
    if (!m_wrapped || n == 0)
        return 0;
    // Fills m_fileSize, which the comparison and the allocation below depend on.
    GetFileSize();
    // A first read of exactly the whole file goes straight to the destination and needs no buffer.
    // For a 100-byte file, Read(100) delivers everything and sets size and position to 100, so the
    // next read returns 0.
    if (n == m_fileSize && !m_isLoaded)
    {
        const uint32_t got = m_wrapped->Read(destination, n);
        m_totalRead = got;
        // The whole file is consumed: later reads find nothing left, not a second copy.
        m_fileSize = m_readPosition = got;
        m_isLoaded = true;
        return got;
    }
    if (!m_isLoaded)
    {
        // At least one byte is asked for, so an empty file does not lead to a request for zero
        // bytes. On failure m_isLoaded stays false and the next read tries again.
        m_buffer = static_cast<uint8_t*>(Malloc(m_fileSize ? m_fileSize : 1, nullptr));
        if (!m_buffer)
            return 0;
        // A file shorter than it claimed serves only what it delivered.
        m_fileSize = m_wrapped->Read(m_buffer, m_fileSize);
        m_isLoaded = true;
        m_readPosition = 0;
    }
    // Also covers the direct read above, which leaves m_buffer null. Past this test the position
    // is below the size, so the subtraction that follows cannot wrap.
    if (m_readPosition >= m_fileSize || !m_buffer)
        return 0;
    // A request past the end is cut short: at position 90 of 100, asking for 20 bytes gives 10.
    const uint32_t count = std::min(n, m_fileSize - m_readPosition);
    std::memcpy(destination, m_buffer + m_readPosition, count);
    m_readPosition += count;
    m_totalRead += count;
    return count;
}

// ----------------------------------------------------------------------------
// Archive.
// ----------------------------------------------------------------------------
bool ReadFileArchive::Open()
{
    m_isOpen = m_reader && m_reader->Open(m_fileName);
    // A failed open leaves a size of 0, and position and flag start afresh, so nothing remains
    // from an earlier file.
    m_size = m_isOpen ? m_reader->GetFileSize() : 0;
    m_position = 0;
    m_hasRunShort = false;
    return m_isOpen;
}

void ReadFileArchive::Close()
{
    if (m_reader)
        m_reader->Close();
    m_isOpen = false;
}

uint32_t ReadFileArchive::Read(void* destination, uint32_t n)
{
    // A closed archive delivers nothing. Any request for at least one byte then counts as running
    // short.
    const uint32_t got = m_isOpen ? m_reader->Read(destination, n) : 0;
    m_position += got;
    // The flag stays set until the next Open, so a caller can read a whole series of values and
    // check once at the end.
    if (got < n)
        m_hasRunShort = true;
    return got;
}

// ----------------------------------------------------------------------------
// Serializers.
// ----------------------------------------------------------------------------
void ReadSerializer::ReadRaw(void* destination, uint32_t n)
{
    // Whatever the archive cannot deliver is filled with zeros, so no reader sees uninitialised
    // bytes. If 01 02 03 are left and four bytes are asked for, the big-endian result is
    // 0x01020300 and the little-endian one 0x00030201.
    const uint32_t got = m_archive ? m_archive->Read(destination, n) : 0;
    if (got < n)
        std::memset(static_cast<uint8_t*>(destination) + got, 0, n - got);
}

// Single bytes have no byte order, so these readers are shared by both serializers.
ReadSerializer& ReadSerializer::operator>>(int8_t& value)
{
    ReadRaw(&value, 1);
    return *this;
}

ReadSerializer& ReadSerializer::operator>>(uint8_t& value)
{
    ReadRaw(&value, 1);
    return *this;
}

ReadSerializer& ReadSerializer::operator>>(char& value)
{
    ReadRaw(&value, 1);
    return *this;
}

ReadSerializer& ReadSerializer::operator>>(float& value)
{
    uint32_t bits = 0;
    *this >> bits;      // in this serializer's byte order
    // Reinterprets the bits rather than converting the number: 0x3F800000 becomes 1.0f.
    value = std::bit_cast<float>(bits);
    return *this;
}

// Reads exactly n characters and adds no terminator; the caller provides one if it needs it.
void ReadSerializer::ReadBuffer(char* destination, uint32_t n)
{
    if (n)
        ReadRaw(destination, n);
}

// Goes unit by unit so that each one is put in the right byte order, which a raw block read would
// not do. Units past the end of the file come out as zero, and no terminator is added.
void ReadSerializer::ReadBuffer(char16_t* destination, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        uint16_t unit = 0;
        *this >> unit;
        destination[i] = char16_t(unit);
    }
}

// Built from byte values, so the result does not depend on the host's own order: 12 34 56 78 gives
// 0x12345678 here and 0x78563412 in LittleEndian32. The casts come before the shifts because a
// high byte shifted by 24 would overflow a signed int.
static uint32_t BigEndian32(const uint8_t* b) { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; }
static uint16_t BigEndian16(const uint8_t* b) { return uint16_t(b[0] << 8 | b[1]); }
static uint32_t LittleEndian32(const uint8_t* b) { return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]; }
static uint16_t LittleEndian16(const uint8_t* b) { return uint16_t(b[1] << 8 | b[0]); }

// Both serializers get the same four readers and differ just in the decoders passed in. Signed
// values go through the unsigned reader, so the byte order is handled in one place per size.
#define TUFFA_SERIALIZER_READS(Class, Read32, Read16)                             \
    ReadSerializer& Class::operator>>(uint32_t& value)                            \
    {                                                                             \
        uint8_t b[4];                                                             \
        ReadRaw(b, 4);                                                            \
        value = Read32(b);                                                        \
        return *this;                                                             \
    }                                                                             \
    ReadSerializer& Class::operator>>(int32_t& value)                             \
    {                                                                             \
        uint32_t bits = 0;                                                        \
        *this >> bits;                                                            \
        value = int32_t(bits);                                                    \
        return *this;                                                             \
    }                                                                             \
    ReadSerializer& Class::operator>>(uint16_t& value)                            \
    {                                                                             \
        uint8_t b[2];                                                             \
        ReadRaw(b, 2);                                                            \
        value = Read16(b);                                                        \
        return *this;                                                             \
    }                                                                             \
    ReadSerializer& Class::operator>>(int16_t& value)                             \
    {                                                                             \
        uint16_t bits = 0;                                                        \
        *this >> bits;                                                            \
        value = int16_t(bits);                                                    \
        return *this;                                                             \
    }
// BinaryReadSerializer reads big-endian files, BinaryInvertReadSerializer little-endian ones.
TUFFA_SERIALIZER_READS(BinaryReadSerializer, BigEndian32, BigEndian16)
TUFFA_SERIALIZER_READS(BinaryInvertReadSerializer, LittleEndian32, LittleEndian16)
#undef TUFFA_SERIALIZER_READS

} // namespace tuffa
