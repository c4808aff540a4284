#include "stream.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>

FileMapping::~FileMapping()
{
    if (size_ != 0)
        ::munmap(const_cast<uint8_t*>(data_), size_);
}

size_t FileMapping::Release(size_t from, size_t to) const
{
    static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    to = to / page * page;
    if (from < to)
        ::madvise(const_cast<uint8_t*>(data_) + from, to - from, MADV_DONTNEED);
    return std::max(from, to);
}

const std::vector<uint8_t>& Stream::Bytes() const
{
    if (mapping_)
        throw std::logic_error("a mapped file's stream has no byte vector");
    return data_;
}

std::vector<uint8_t> Stream::TakeBytes()
{
    if (mapping_)
        throw std::logic_error("a mapped file's stream has no byte vector");
    return std::move(data_);
}

void Stream::ReleaseConsumed()
{
    if (mapping_)
        released_ = mapping_->Release(released_, pos_);
}

void Stream::Seek(size_t position)
{
    if (position > Size())
        throw ReadError("seek past the end of the stream");
    pos_ = position;
    if (pos_ < released_)
        released_ = 0; // what is read again comes back resident, to be let go again
}

void Stream::Require(size_t count)
{
    if (count > Remaining())
        throw ReadError("stream read error: unexpected end of data");
}

void Stream::RequireCount(int64_t count, size_t bytesEach)
{
    if (count < 0)
        throw ReadError("stream read error: negative count");
    if (bytesEach != 0 && uint64_t(count) > Remaining() / bytesEach)
        throw ReadError("stream read error: count larger than the data");
}

void Stream::ReadBytes(void* dst, size_t count)
{
    Require(count);
    if (count != 0)
        std::memcpy(dst, Data() + pos_, count);
    pos_ += count;
}

std::vector<uint8_t> Stream::ReadByteVector(size_t count)
{
    Require(count);
    std::vector<uint8_t> out(Data() + pos_, Data() + pos_ + count);
    pos_ += count;
    return out;
}

void Stream::Skip(size_t count)
{
    Require(count);
    pos_ += count;
}

uint8_t Stream::ReadByte()
{
    Require(1);
    return Data()[pos_++];
}

int8_t Stream::ReadInt8() { return int8_t(ReadByte()); }

uint16_t Stream::ReadUInt16()
{
    Require(2);
    const uint8_t* p = Data() + pos_;
    const uint16_t v = uint16_t(p[0] | (p[1] << 8));
    pos_ += 2;
    return v;
}

int16_t Stream::ReadInt16() { return int16_t(ReadUInt16()); }

uint32_t Stream::ReadUInt32()
{
    Require(4);
    const uint8_t* p = Data() + pos_;
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    pos_ += 4;
    return v;
}

int32_t Stream::ReadInt32() { return int32_t(ReadUInt32()); }

void Stream::ReadInt32s(std::span<int32_t> values)
{
    RequireCount(int64_t(values.size()), 4);
    const uint8_t* p = Data() + pos_;
    for (int32_t& v : values) {
        v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        p += 4;
    }
    pos_ += values.size() * 4;
}

float Stream::ReadFloat32() { return std::bit_cast<float>(ReadUInt32()); }

double Stream::ReadFloat64()
{
    Require(8); // a short read must not consume the low half
    const uint64_t lo = ReadUInt32();
    const uint64_t hi = ReadUInt32();
    return std::bit_cast<double>(lo | hi << 32);
}

bool Stream::ReadBool() { return ReadByte() != 0; }

void Stream::WriteBytes(const void* src, size_t count)
{
    if (mapping_)
        throw std::logic_error("a mapped file's stream cannot be written");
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
