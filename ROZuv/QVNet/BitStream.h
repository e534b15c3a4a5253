#pragma once
// A bit stream over a packet's bytes: fields of 1 to 32 bits written and read least
// significant bit first, and short strings as an 8-bit length and that many bytes.
// A write past the end or a read past what was written is reported, writes nothing
// and reads 0.

#include <cstdint>
#include <string>

class BitStreamClass
{
public:
    BitStreamClass() = default;
    // Works on bytes the caller owns: capacity bytes, of which `filled' hold data.
    void Attach(uint8_t* bytes, int capacity, int filled);

    bool     Add_Bits(uint32_t value, int bit_count);
    uint32_t Get_Bits(int bit_count);
    // At most 254 characters ("len < 255"); a longer text is refused.
    bool Add_String(const char* text);
    bool Get_String(std::string& text);   // false when the stream is too short

    int  Get_Bits_Written() const { return WriteBit; }
    int  Get_Bits_Read() const { return ReadBit; }
    int  Get_Byte_Length() const { return (WriteBit + 7) / 8; }
    int  Get_Bits_Left() const { return WriteBit - ReadBit; }
    void Rewind_Read() { ReadBit = 0; }
    void Set_Read_Position(int bit) { ReadBit = bit; }

private:
    uint8_t* Bytes = nullptr;
    int      CapacityBits = 0;
    int      WriteBit = 0;   // bits written so far
    int      ReadBit = 0;    // bits read so far
};
