// Bit sets kept in bytes; the growable vector itself is all template code in the header.
#include "ROZuv/DynamicVector.h"

BitArrayClass::BitArrayClass(int bit_count)
    : BitCount(0), Bits(nullptr)
{
    Resize(bit_count);
}

BitArrayClass::BitArrayClass(const BitArrayClass& other)
    : BitCount(0), Bits(nullptr)
{
    Resize(other.BitCount);
    if (Bits != nullptr) {
        std::memcpy(Bits, other.Bits, static_cast<size_t>(Get_Byte_Count()));
    }
}

/// Assigning an array to itself leaves its bits unchanged: the resize keeps the bytes.
BitArrayClass& BitArrayClass::operator=(const BitArrayClass& other)
{
    if (this == &other) {
        return *this;
    }
    Resize(other.BitCount);
    if (Bits != nullptr) {
        std::memcpy(Bits, other.Bits, static_cast<size_t>(Get_Byte_Count()));
    }
    return *this;
}

BitArrayClass::~BitArrayClass()
{
    delete[] Bits;
}

/// New bytes start clear; the leading min(old, new) bytes are copied whole.
void BitArrayClass::Resize(int bit_count)
{
    int new_bytes = Get_Byte_Count(bit_count);
    unsigned char* storage = nullptr;
    if (new_bytes > 0) {
        storage = new unsigned char[new_bytes];
        std::memset(storage, 0, static_cast<size_t>(new_bytes));
    }
    if (Bits != nullptr) {
        int old_bytes = Get_Byte_Count(BitCount);
        int copy = old_bytes < new_bytes ? old_bytes : new_bytes;
        if (copy > 0) {
            std::memcpy(storage, Bits, static_cast<size_t>(copy));
        }
        delete[] Bits;
    }
    BitCount = bit_count < 0 ? 0 : bit_count;
    Bits = storage;
}

void BitArrayClass::Set_All(bool value)
{
    if (Bits != nullptr) {
        std::memset(Bits, value ? 0xFF : 0x00, static_cast<size_t>(Get_Byte_Count()));
    }
}

bool BitArrayClass::Is_Set(int bit) const
{
    QV_ASSERT(bit >= 0 && bit < BitCount);
    if (bit < 0 || bit >= BitCount) {
        return false;
    }
    return (Bits[bit / 8] & (1u << (bit % 8))) != 0;
}

void BitArrayClass::Set(int bit, bool value)
{
    QV_ASSERT(bit >= 0 && bit < BitCount);
    if (bit < 0 || bit >= BitCount) {
        return;
    }
    unsigned char mask = static_cast<unsigned char>(1u << (bit % 8));
    if (value) {
        Bits[bit / 8] |= mask;
    } else {
        Bits[bit / 8] &= static_cast<unsigned char>(~mask);
    }
}

bool BitArrayClass::Is_All_Clear() const
{
    for (int bit = 0; bit < BitCount; ++bit) {
        if (Is_Set(bit)) {
            return false;
        }
    }
    return true;
}

bool BitArrayClass::Is_All_Set() const
{
    for (int bit = 0; bit < BitCount; ++bit) {
        if (!Is_Set(bit)) {
            return false;
        }
    }
    return true;
}
