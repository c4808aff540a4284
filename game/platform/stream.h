// The one byte stream of the program: every data file, save game and fixture is read and written
// through it, little-endian, field by field. A read past the end raises ReadError; a count taken
// from a file is checked against the bytes that remain before anything is allocated for it.
// A stream holds its bytes in a vector of its own, or reads an open file piece by piece into a
// buffer it reuses, holding only what its reader asks for at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A read past the end of a stream, or a count the remaining bytes cannot hold.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file that could not be opened: the error the game shows in its standard error box.
struct FileOpenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file that could not be opened because it is not there (nor, maybe, a folder on its way).
struct FileMissingError : FileOpenError {
    using FileOpenError::FileOpenError;
};

// A string[N] as it is stored: the length byte and all N bytes of Windows-1251 text. Only the
// first Length bytes count; the rest is kept so that a record written back is byte-identical.
template <int N>
struct ShortString {
    static constexpr int Capacity = N;
    uint8_t Length = 0;
    std::array<char, N> Chars{};

    // The counted text; a length byte above the capacity counts as the capacity.
    std::string Str() const { return std::string(Chars.data(), Length > N ? N : Length); }
    std::string_view View() const { return std::string_view(Chars.data(), Length > N ? N : Length); }
    bool Empty() const { return Length == 0; }

    // Assignment keeps the first N bytes and clears the bytes behind them.
    void Set(std::string_view text)
    {
        // The text may be this string's own View(): copy it aside before clearing.
        const size_t n = text.size() > size_t(N) ? size_t(N) : text.size();
        std::array<char, N> chars{};
        for (size_t i = 0; i < n; ++i)
            chars[i] = text[i];
        Chars = chars;
        Length = uint8_t(n);
    }
    ShortString& operator=(std::string_view text)
    {
        Set(text);
        return *this;
    }
    bool operator==(std::string_view text) const { return View() == text; }
};

// A regular file open for reading, of the size it had when it was opened; closed when the last
// stream reading it goes.
class OpenFile {
public:
    OpenFile(int fd, size_t size) : fd_(fd), size_(size) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();

    size_t Size() const { return size_; }
    // Reads count bytes at offset into dst. ReadError when the file ends before them (it got shorter
    // since it was opened) or the system cannot read it.
    void ReadAt(size_t offset, uint8_t* dst, size_t count) const;

private:
    const int fd_;
    const size_t size_;
};

class Stream {
public:
    Stream() = default;
    explicit Stream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}
    // Reads the open file from its start; such a stream cannot be written, nor give its bytes as a
    // vector. A file that turns out shorter than its size raises ReadError where the bytes are missing.
    explicit Stream(std::shared_ptr<const OpenFile> file) : file_(std::move(file)) {}

    size_t Size() const { return file_ ? file_->Size() : data_.size(); }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return Size() - pos_; }
    void Seek(size_t position);
    // The bytes of a stream that holds them itself (not of an open file).
    const std::vector<uint8_t>& Bytes() const;
    std::vector<uint8_t> TakeBytes();
    // The next count bytes in place, without moving on: what a decoder reads a run of pixels from.
    // Raises as Require; valid until the stream reads on.
    const uint8_t* Peek(size_t count);

    uint8_t ReadByte();
    int8_t ReadInt8();
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    float ReadFloat32();
    double ReadFloat64();
    bool ReadBool();
    void ReadBytes(void* dst, size_t count);
    // A run of int32 values (a grid column, a list of indexes) under one bounds check.
    void ReadInt32s(std::span<int32_t> values);
    std::vector<uint8_t> ReadByteVector(size_t count);
    void Skip(size_t count);

    // How ReadString takes a length byte above the string's size. A data file's is cut to the size,
    // the bytes behind it kept as read: the text the game keeps, uses and saves is what the field
    // holds, so that a save never carries the file's longer byte. A save game being checked refuses
    // one with ReadError, as no save the game writes holds one.
    enum class TLongText : uint8_t { Cut, Refuse };
    TLongText LongText() const { return longText_; }
    void SetLongText(TLongText how) { longText_ = how; }

    template <int N>
    ShortString<N> ReadString()
    {
        ShortString<N> s;
        s.Length = ReadByte();
        ReadBytes(s.Chars.data(), N);
        if (s.Length > N) {
            if (longText_ == TLongText::Refuse)
                ThrowLongText();
            s.Length = uint8_t(N);
        }
        return s;
    }
    template <int N>
    void ReadString(ShortString<N>& s)
    {
        s = ReadString<N>();
    }

    // Throws ReadError unless 0 <= count and count * bytesEach bytes remain.
    void RequireCount(int64_t count, size_t bytesEach);
    // Throws ReadError unless count bytes remain; a stream reading a file reads them in (ReadError
    // too when the file has got shorter).
    void Require(size_t count)
    {
        if (count > Remaining())
            ThrowPastEnd();
        if (file_ && (pos_ < base_ || pos_ + count > base_ + filled_))
            Fill(count);
    }

    void WriteByte(uint8_t v);
    void WriteInt8(int8_t v) { WriteByte(uint8_t(v)); }
    void WriteInt16(int16_t v) { WriteUInt16(uint16_t(v)); }
    void WriteUInt16(uint16_t v);
    void WriteInt32(int32_t v) { WriteUInt32(uint32_t(v)); }
    void WriteUInt32(uint32_t v);
    void WriteFloat32(float v);
    void WriteFloat64(double v);
    void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
    void WriteBytes(const void* src, size_t count);

    template <int N>
    void WriteString(const ShortString<N>& s)
    {
        WriteByte(s.Length);
        WriteBytes(s.Chars.data(), N);
    }
    // Writes text as a string[N]: cut to N bytes, the unused bytes zero.
    template <int N>
    void WriteString(std::string_view text)
    {
        ShortString<N> s;
        s.Set(text);
        WriteString(s);
    }

private:
    [[noreturn]] static void ThrowPastEnd();
    [[noreturn]] static void ThrowLongText();
    // Reads the file so that the count bytes from the position are in the buffer.
    void Fill(size_t count);
    // The byte at the position, once Require has made it available.
    const uint8_t* Here() const { return data_.data() + (pos_ - base_); }

    // The stream's own bytes, or the buffer that holds the bytes [base_, base_ + filled_) of the file.
    std::vector<uint8_t> data_;
    std::shared_ptr<const OpenFile> file_;
    size_t base_ = 0;
    size_t filled_ = 0;
    size_t pos_ = 0;
    TLongText longText_ = TLongText::Cut;
};
