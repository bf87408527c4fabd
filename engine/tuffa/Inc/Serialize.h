/*=============================================================================
    Serialize.h: reading UI package files.

    The host's file reader is wrapped in a buffered reader that copies the
    whole file into memory once. A read archive delivers bytes from it, and
    a serializer turns them into values: the plain serializer reads the
    console's own order (big-endian), the inverting one little-endian; both
    are explicit about byte order, so they read the same on any host.

    A read past the end delivers what is left and zero-fills the rest; the
    archive remembers that it ran short, so the package reader can refuse a
    truncated file instead of building objects from missing bytes.
=============================================================================*/
#pragma once

#include "TuffaObject.h"

namespace tuffa
{

class FileName;

class FileReader
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~FileReader() {}
    virtual bool Open(const FileName* fileName) = 0;
    virtual void Close() = 0;
    // Delivers up to n bytes; answers how many it delivered.
    virtual uint32_t Read(void* destination, uint32_t n) = 0;
    virtual uint32_t GetFileSize() = 0;
};

// The host's reader implementation has the same interface.
class FileReaderImplementation : public FileReader {};

class FileReaderBuffered : public FileReader
{
public:
    explicit FileReaderBuffered(FileReader* wrapped) : m_wrapped(wrapped) {}
    ~FileReaderBuffered() override;
    FileReaderBuffered(const FileReaderBuffered&) = delete;
    FileReaderBuffered& operator=(const FileReaderBuffered&) = delete;

    bool Open(const FileName* fileName) override;
    void Close() override;
    uint32_t Read(void* destination, uint32_t n) override;
    uint32_t GetFileSize() override;
    uint32_t GetBytesLeft() const { return m_fileSize - m_readPosition; }

    uint8_t* m_buffer = nullptr;    // owned
    bool m_isLoaded = false;
    bool m_isOpen = false;
    uint32_t m_readPosition = 0;
    uint32_t m_fileSize = 0;
    uint32_t m_totalRead = 0;
    FileReader* m_wrapped;          // owned

private:
    void Reset();
};

class SerializeArchive
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~SerializeArchive() {}
};

class ReadArchive : public SerializeArchive
{
public:
    virtual bool IsOpen() const = 0;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual uint32_t Read(void* destination, uint32_t n) = 0;
    // Bytes the file still holds beyond what was read.
    virtual uint32_t GetBytesLeft() const = 0;

    bool HasRunShort() const { return m_hasRunShort; }

    bool m_hasRunShort = false;
};

class ReadFileArchive : public ReadArchive
{
public:
    ReadFileArchive(const FileName* fileName, FileReader* reader) : m_fileName(fileName), m_reader(reader) {}

    bool IsOpen() const override { return m_isOpen; }
    bool Open() override;
    void Close() override;
    uint32_t Read(void* destination, uint32_t n) override;
    uint32_t GetBytesLeft() const override { return m_size > m_position ? m_size - m_position : 0; }

    const FileName* m_fileName;     // not owned
    FileReader* m_reader;           // not owned
    bool m_isOpen = false;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
};

class ReadSerializer
{
    TUFFA_HEAP_OPERATORS
public:
    virtual ~ReadSerializer() {}
    virtual ReadSerializer& operator>>(int32_t& value) = 0;
    virtual ReadSerializer& operator>>(uint32_t& value) = 0;
    virtual ReadSerializer& operator>>(int16_t& value) = 0;
    virtual ReadSerializer& operator>>(uint16_t& value) = 0;
    virtual ReadSerializer& operator>>(int8_t& value);
    virtual ReadSerializer& operator>>(uint8_t& value);
    virtual ReadSerializer& operator>>(float& value);
    virtual ReadSerializer& operator>>(char& value);
    virtual void ReadBuffer(char* destination, uint32_t n);
    virtual void ReadBuffer(char16_t* destination, uint32_t n);

    void SetArchive(ReadArchive* archive) { m_archive = archive; }
    ReadArchive* GetArchive() const { return m_archive; }

    ReadArchive* m_archive = nullptr;   // not owned

protected:
    // Exactly n bytes, zero-filled past the end of the file.
    void ReadRaw(void* destination, uint32_t n);
};

// The console's own order: most significant byte first.
class BinaryReadSerializer : public ReadSerializer
{
public:
    using ReadSerializer::operator>>;
    ReadSerializer& operator>>(int32_t& value) override;
    ReadSerializer& operator>>(uint32_t& value) override;
    ReadSerializer& operator>>(int16_t& value) override;
    ReadSerializer& operator>>(uint16_t& value) override;
};

// Every multi-byte value reversed: least significant byte first.
class BinaryInvertReadSerializer : public ReadSerializer
{
public:
    using ReadSerializer::operator>>;
    ReadSerializer& operator>>(int32_t& value) override;
    ReadSerializer& operator>>(uint32_t& value) override;
    ReadSerializer& operator>>(int16_t& value) override;
    ReadSerializer& operator>>(uint16_t& value) override;
};

} // namespace tuffa
