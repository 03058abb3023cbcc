// Bit-packed message fields: one stream of bits over a zeroed byte buffer, most significant bit of
// byte 0 first. Used by the open-play snapshot (PlayingSnapshot.h), the only bit-packed message.
#pragma once

#include <cstdint>

namespace BitPack {

// Bits needed to hold every value from 0 to span.
constexpr int BitsFor(uint64_t span) {
    int n = 0;
    while (span) {
        ++n;
        span >>= 1;
    }
    return n;
}

// ORs the low `bits` bits of value into buffer at bit position pos, most significant bit first.
// The buffer must hold pos + bits bits and be zero there; pos is not moved.
template <typename T>
void Pack(T value, int bits, uint8_t* buffer, int pos) {
    for (int i = 0; i < bits; ++i) {
        if ((value >> (bits - 1 - i)) & 1u) {
            const int at = pos + i;
            buffer[at >> 3] |= static_cast<uint8_t>(0x80u >> (at & 7));
        }
    }
}

// Reads `bits` bits at bit position pos into the low bits of a zero value; pos is not moved.
template <typename T>
void Unpack(T* out, int bits, const uint8_t* buffer, int pos) {
    T value = 0;
    for (int i = 0; i < bits; ++i) {
        const int at = pos + i;
        value = static_cast<T>((value << 1) | ((buffer[at >> 3] >> (7 - (at & 7))) & 1u));
    }
    *out = value;
}

// One packable field. Pack and Unpack work at *pos, advance it by GetBits() and return it.
class Packable {
public:
    virtual ~Packable() = default;
    virtual int Pack(uint8_t* buffer, int* pos) const = 0;
    virtual int Unpack(const uint8_t* buffer, int* pos) = 0;
    virtual int GetBits() const = 0;
    virtual int64_t GetMin() const { return 0; }
    virtual int64_t GetMax() const { return GetMin() + (int64_t{1} << GetBits()) - 1; }
};

template <typename T>
class PackableT : public Packable {
public:
    T m_value{};
};

// An unsigned value written as its low N bits.
template <typename T, int N>
class PkUint final : public PackableT<T> {
public:
    int Pack(uint8_t* buffer, int* pos) const override {
        BitPack::Pack<T>(this->m_value, N, buffer, *pos);
        return *pos += N;
    }
    int Unpack(const uint8_t* buffer, int* pos) override {
        BitPack::Unpack<T>(&this->m_value, N, buffer, *pos);
        return *pos += N;
    }
    int GetBits() const override { return N; }
};

// A value in [Min, Max] written as value - Min in the bits that hold Max - Min. A value outside the
// range is written as the low bits of value - Min: callers clamp first.
template <typename T, T Min, T Max>
class PkRangeBase : public PackableT<T> {
public:
    static constexpr int kBits = BitsFor(static_cast<uint64_t>(static_cast<int64_t>(Max) - static_cast<int64_t>(Min)));
    int Pack(uint8_t* buffer, int* pos) const override {
        const uint32_t stored = static_cast<uint32_t>(static_cast<int64_t>(this->m_value) - static_cast<int64_t>(Min));
        BitPack::Pack<uint32_t>(stored, kBits, buffer, *pos);
        return *pos += kBits;
    }
    int Unpack(const uint8_t* buffer, int* pos) override {
        uint32_t stored = 0;
        BitPack::Unpack<uint32_t>(&stored, kBits, buffer, *pos);
        this->m_value = static_cast<T>(static_cast<int64_t>(Min) + stored);
        return *pos += kBits;
    }
    int GetBits() const override { return kBits; }
    int64_t GetMin() const override { return Min; }
    int64_t GetMax() const override { return Max; }
    // value limited to [Min, Max].
    static T Clamp(int64_t value) {
        return static_cast<T>(value < static_cast<int64_t>(Min) ? Min : value > static_cast<int64_t>(Max) ? Max : value);
    }
};

template <typename T, T Min, T Max>
class PkUintRange final : public PkRangeBase<T, Min, Max> {};

template <typename T, T Min, T Max>
class PkInt final : public PkRangeBase<T, Min, Max> {};

} // namespace BitPack
