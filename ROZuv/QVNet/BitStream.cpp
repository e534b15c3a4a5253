// Bit streams, least significant bit first.

#include "ROZuv/QVNet/BitStream.h"

#include "ROZuv/Assert.h"
#include "ROZuv/FloatEncoder.h"

#include <cstring>

void BitStreamClass::Attach(uint8_t* bytes, int capacity, int filled)
{
    Bytes = bytes;
    CapacityBits = capacity * 8;
    WriteBit = filled * 8;
    ReadBit = 0;
}

bool BitStreamClass::Add_Bits(uint32_t value, int bit_count)
{
    if (bit_count < 1 || bit_count > 32) {
        QV_ASSERT(bit_count >= 1 && bit_count <= 32);
        return false;
    }
    // A full stream is an ordinary answer: writers measure and retry elsewhere.
    if (Bytes == nullptr || WriteBit + bit_count > CapacityBits) return false;
    for (int i = 0; i < bit_count; ++i) {
        int bit = WriteBit + i;
        uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
        if ((value >> i) & 1u) {
            Bytes[bit >> 3] |= mask;
        } else {
            Bytes[bit >> 3] &= static_cast<uint8_t>(~mask);
        }
    }
    WriteBit += bit_count;
    return true;
}

uint32_t BitStreamClass::Get_Bits(int bit_count)
{
    if (bit_count < 1 || bit_count > 32) {
        QV_ASSERT(bit_count >= 1 && bit_count <= 32);
        return 0;
    }
    if (Bytes == nullptr || ReadBit + bit_count > WriteBit) {
        ReadBit = WriteBit;
        return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < bit_count; ++i) {
        int bit = ReadBit + i;
        if (Bytes[bit >> 3] & (1u << (bit & 7))) value |= (1u << i);
    }
    ReadBit += bit_count;
    return value;
}

bool BitStreamClass::Add_String(const char* text)
{
    size_t length = (text != nullptr) ? std::strlen(text) : 0;
    if (length >= 255) {
        QV_ASSERT(length < 255);
        return false;
    }
    if (WriteBit + 8 * static_cast<int>(length + 1) > CapacityBits) {
        QV_ASSERT(WriteBit + 8 * static_cast<int>(length + 1) <= CapacityBits);
        return false;
    }
    Add_Bits(static_cast<uint32_t>(length), 8);
    for (size_t i = 0; i < length; ++i) Add_Bits(static_cast<uint8_t>(text[i]), 8);
    return true;
}

bool BitStreamClass::Get_String(std::string& text)
{
    text.clear();
    if (Get_Bits_Left() < 8) return false;
    int length = static_cast<int>(Get_Bits(8));
    if (Get_Bits_Left() < 8 * length) {
        ReadBit = WriteBit;
        return false;
    }
    text.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) text += static_cast<char>(Get_Bits(8));
    return true;
}

bool BitStreamClass::Get_String(char* buffer, int buffer_size)
{
    if (buffer == nullptr || buffer_size <= 0) return false;
    buffer[0] = '\0';
    if (!Can_Read(7)) return false;
    int length = static_cast<int>(Get_Bits(8));
    if (length >= buffer_size || Get_Bits_Left() < 8 * length) return false;
    for (int i = 0; i < length; ++i) buffer[i] = static_cast<char>(Get_Bits(8));
    buffer[length] = '\0';
    return true;
}

bool BitStreamClass::Add_Float(float value, int encoder)
{
    if (encoder < 0 || encoder >= FloatEncoderClass::ENCODER_COUNT) {
        QV_ASSERT(encoder >= 0 && encoder < FloatEncoderClass::ENCODER_COUNT);
        return false;
    }
    return Add_Bits(TheFloatEncoder.Encode(value, encoder), TheFloatEncoder.Get_Bits(encoder));
}

float BitStreamClass::Get_Float(int encoder)
{
    if (encoder < 0 || encoder >= FloatEncoderClass::ENCODER_COUNT) {
        QV_ASSERT(encoder >= 0 && encoder < FloatEncoderClass::ENCODER_COUNT);
        return 0.0f;
    }
    return TheFloatEncoder.Decode(Get_Bits(TheFloatEncoder.Get_Bits(encoder)), encoder);
}

void BitStreamClass::Set_Write_Position(int bit)
{
    if (bit < 0 || bit > CapacityBits) {
        QV_ASSERT(bit >= 0 && bit <= CapacityBits);
        return;
    }
    WriteBit = bit;
}
