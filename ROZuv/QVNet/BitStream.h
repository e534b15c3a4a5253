#pragma once
// A bit stream over a packet's bytes: fields of 1 to 32 bits written and read least
// significant bit first, and short strings as an 8-bit length and that many bytes.
// A write past the end writes nothing and answers false; a read past what was written
// reads 0. Fields are read back without sign extension (-1 in n bits is 2^n - 1).
//
// The room tests are strict: Can_Read(n) and Can_Write(n) answer whether MORE than n
// bits remain. Decoders test before they read, so a field that ends exactly on the
// last bit of the data does not pass its test: writers of packets leave at least one
// spare bit after their last field (Pad_For_Reader).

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

    bool     Add_Bool(bool value) { return Add_Bits(value ? 1u : 0u, 1); }
    bool     Get_Bool() { return Get_Bits(1) != 0; }
    // A float through an entry of the shared float encoder, in that entry's width.
    bool     Add_Float(float value, int encoder);
    float    Get_Float(int encoder);
    // Into a caller's buffer of buffer_size bytes, NUL-terminated; false (and an empty
    // text) when the stream is short or the length is not below buffer_size.
    bool     Get_String(char* buffer, int buffer_size);

    bool Can_Read(int bit_count) const { return Get_Bits_Left() > bit_count; }
    bool Can_Write(int bit_count) const { return Bytes != nullptr && CapacityBits - WriteBit > bit_count; }
    // Appends one zero bit, so that the byte length of the data leaves the reader at
    // least one bit beyond the last field. False when the stream is full.
    bool Pad_For_Reader() { return Add_Bits(0, 1); }

    // The write position can be moved back to patch an earlier field (a count written
    // before the items it counts) and then restored.
    int  Get_Write_Position() const { return WriteBit; }
    void Set_Write_Position(int bit);   // within the capacity; the read position stays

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
