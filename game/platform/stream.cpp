/*
 * Implements the stream's reads, writes and file buffering. Every read first calls Require, which
 * checks the remaining length. For a stream over an open file, Require also calls Fill when the
 * wanted bytes are not all in the buffer window [base_, base_ + filled_). The read then takes its
 * bytes at Here() and advances pos_. Multi-byte values are put together byte by byte in
 * little-endian order, whatever the host's order. Writes grow the owned vector at the position and
 * are refused for file streams.
 */
#include "stream.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace {
// The least a stream reads from its file at once: a reader that goes on a few bytes at a time
// (the packets of a run-length picture) costs a read of the file only every so often.
constexpr size_t kFileReadPiece = size_t(1) << 20;
} // namespace

OpenFile::~OpenFile() { ::close(fd_); }

void OpenFile::ReadAt(size_t offset, uint8_t* dst, size_t count) const
{
    while (count != 0) {
        // pread leaves the file offset alone, so streams sharing one OpenFile do not move each
        // other's read position.
        const ssize_t n = ::pread(fd_, dst, count, off_t(offset));
        // A read interrupted by a signal is retried rather than reported.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ReadError(std::string("file read error: ") + std::strerror(errno));
        // A read of zero bytes before count is reached means the file ends sooner than the size
        // taken when it was opened.
        if (n == 0)
            throw ReadError("file read error: the file got shorter while it was read");
        offset += size_t(n);
        dst += n;
        count -= size_t(n);
    }
}

const std::vector<uint8_t>& Stream::Bytes() const
{
    if (file_)
        throw std::logic_error("a stream reading a file has no byte vector");
    return data_;
}

std::vector<uint8_t> Stream::TakeBytes()
{
    if (file_)
        throw std::logic_error("a stream reading a file has no byte vector");
    return std::move(data_);
}

void Stream::Fill(size_t count)
{
    // What the buffer holds from the position on stays, moved to its front; the rest is read after
    // it, at least a piece's worth, into the buffer of the largest run read so far.
    const size_t end = base_ + filled_;
    // kept counts the buffered bytes at or after the position, and a seek outside the window keeps
    // none. Example: base_ 100, filled_ 50 and pos_ 130 keep 20 bytes.
    const size_t kept = pos_ >= base_ && pos_ < end ? end - pos_ : 0;
    // A fill reads at least a piece, more for a larger request, but never past the file's end.
    // With 300 bytes remaining, a 4-byte read fills all 300.
    const size_t wanted = std::min(std::max(count, kFileReadPiece), Remaining());
    if (data_.size() < wanted) {
        std::vector<uint8_t> larger(wanted);
        if (kept != 0)
            std::memcpy(larger.data(), Here(), kept);
        // The buffer only grows, so the one sized for the largest run is reused by every later
        // fill.
        data_.swap(larger);
    } else if (kept != 0) {
        // memmove, because the kept bytes and their new place at the front may overlap.
        std::memmove(data_.data(), Here(), kept);
    }
    // The window is set to the kept bytes before reading, so if ReadAt throws it still describes
    // only valid data.
    base_ = pos_;
    filled_ = kept;
    file_->ReadAt(pos_ + kept, data_.data() + kept, wanted - kept);
    filled_ = wanted;
}

const uint8_t* Stream::Peek(size_t count)
{
    Require(count);
    return Here();
}

void Stream::Seek(size_t position)
{
    if (position > Size())
        throw ReadError("seek past the end of the stream");
    pos_ = position;
}

void Stream::ThrowPastEnd() { throw ReadError("stream read error: unexpected end of data"); }

void Stream::ThrowLongText() { throw ReadError("stream read error: a text longer than its field"); }

void Stream::RequireCount(int64_t count, size_t bytesEach)
{
    if (count < 0)
        throw ReadError("stream read error: negative count");
    // Dividing the remaining bytes avoids the overflow that count * bytesEach could reach.
    // Example: 3 items of 4 bytes with 10 remaining gives 3 > 2, which is refused. With bytesEach
    // 0 only the sign is checked.
    if (bytesEach != 0 && uint64_t(count) > Remaining() / bytesEach)
        throw ReadError("stream read error: count larger than the data");
}

void Stream::ReadBytes(void* dst, size_t count)
{
    Require(count);
    if (count != 0)
        std::memcpy(dst, Here(), count);
    pos_ += count;
}

std::vector<uint8_t> Stream::ReadByteVector(size_t count)
{
    Require(count);
    std::vector<uint8_t> out(Here(), Here() + count);
    pos_ += count;
    return out;
}

void Stream::Skip(size_t count)
{
    // Only checked: bytes skipped are not read from a file.
    if (count > Remaining())
        ThrowPastEnd();
    pos_ += count;
}

uint8_t Stream::ReadByte()
{
    Require(1);
    const uint8_t v = *Here();
    ++pos_;
    return v;
}

int8_t Stream::ReadInt8() { return int8_t(ReadByte()); }

uint16_t Stream::ReadUInt16()
{
    Require(2);
    const uint8_t* p = Here();
    const uint16_t v = uint16_t(p[0] | (p[1] << 8));
    pos_ += 2;
    return v;
}

int16_t Stream::ReadInt16() { return int16_t(ReadUInt16()); }

uint32_t Stream::ReadUInt32()
{
    Require(4);
    const uint8_t* p = Here();
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    pos_ += 4;
    return v;
}

int32_t Stream::ReadInt32() { return int32_t(ReadUInt32()); }

void Stream::ReadInt32s(std::span<int32_t> values)
{
    RequireCount(int64_t(values.size()), 4);
    // Once RequireCount has passed, the byte count fits in the remaining bytes, so the product
    // cannot overflow.
    const uint8_t* p = Peek(values.size() * 4);
    for (int32_t& v : values) {
        v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        p += 4;
    }
    pos_ += values.size() * 4;
}

// bit_cast takes the stored bits as they are, so every float value, NaNs included, comes back bit
// for bit.
float Stream::ReadFloat32() { return std::bit_cast<float>(ReadUInt32()); }

double Stream::ReadFloat64()
{
    Require(8); // a short read must not consume the low half
    // The low word comes first, as WriteFloat64 stores it.
    const uint64_t lo = ReadUInt32();
    const uint64_t hi = ReadUInt32();
    return std::bit_cast<double>(lo | hi << 32);
}

bool Stream::ReadBool() { return ReadByte() != 0; }

void Stream::WriteBytes(const void* src, size_t count)
{
    if (file_)
        throw std::logic_error("a stream reading a file cannot be written");
    // A write past the end grows the vector; a write inside it, after a Seek, overwrites in place.
    if (pos_ + count > data_.size())
        data_.resize(pos_ + count);
    if (count != 0)
        std::memcpy(data_.data() + pos_, src, count);
    pos_ += count;
}

void Stream::WriteByte(uint8_t v) { WriteBytes(&v, 1); }

void Stream::WriteUInt16(uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    WriteBytes(b, 2);
}

void Stream::WriteUInt32(uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    WriteBytes(b, 4);
}

void Stream::WriteFloat32(float v) { WriteUInt32(std::bit_cast<uint32_t>(v)); }

void Stream::WriteFloat64(double v)
{
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    WriteUInt32(uint32_t(bits));
    WriteUInt32(uint32_t(bits >> 32));
}
