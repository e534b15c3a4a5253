#pragma once
// Packets: a buffer with a bit stream over it, taken from and given back to a pool,
// and packet types, which mark a packet's first bits with a magic value so that the
// users of one connection can tell their packets apart.

#include "ROZuv/QVNet/BitStream.h"

#include <cstdint>
#include <deque>
#include <vector>

class PacketClass
{
public:
    explicit PacketClass(int capacity);

    BitStreamClass& Stream() { return Bits; }
    const uint8_t*  Get_Data() const { return Buffer.data(); }
    int             Get_Length() const { return Bits.Get_Byte_Length(); }
    int             Get_Capacity() const { return static_cast<int>(Buffer.size()); }
    // Refills the packet with received bytes (at most its capacity); false when too long.
    bool            Set_Data(const uint8_t* bytes, int length);
    void            Clear();
    // Empties the packet for writing again; only the bytes the last use wrote are
    // zeroed, so a packet reused per event costs what the event wrote.
    void            Reset();
    // The other packet's data, read from its start.
    bool            Copy_From(const PacketClass& other) { return Set_Data(other.Get_Data(), other.Get_Length()); }
    bool            Is_Pooled() const { return Pooled; }

private:
    friend class PacketPoolClass;

    std::vector<uint8_t> Buffer;
    BitStreamClass       Bits;
    bool                 Pooled = false;   // belongs to a pool's standard packets
};

// A fixed number of standard packets; a packet asked for with a size of its own is made
// for the purpose and freed when given back. An empty pool gives no packet.
class PacketPoolClass
{
public:
    static constexpr int STANDARD_COUNT = 256;
    static constexpr int STANDARD_SIZE  = 1200;

    PacketPoolClass();
    ~PacketPoolClass();
    PacketPoolClass(const PacketPoolClass&) = delete;
    PacketPoolClass& operator=(const PacketPoolClass&) = delete;

    PacketClass* Get_Packet(int size = 0);   // null when the pool is empty
    void         Return_Packet(PacketClass* packet);
    int          Get_Free_Count() const { return static_cast<int>(Free.size()); }

private:
    std::vector<PacketClass*> All;    // the standard packets, owned
    std::deque<PacketClass*>  Free;
};

// Every packet type registers itself while it exists, so a receiver can tell a
// packet nobody reads (garbage from a peer) from one that waits for its reader.
class PacketTypeClass
{
public:
    PacketTypeClass(uint32_t magic, int bit_width);
    ~PacketTypeClass();
    PacketTypeClass(const PacketTypeClass&) = delete;
    PacketTypeClass& operator=(const PacketTypeClass&) = delete;

    // True when the data's leading bits match the type (the read position is not used).
    bool Matches(const uint8_t* bytes, int length) const;
    // True when some type in use matches the data.
    static bool Is_Known(const uint8_t* bytes, int length);

    bool Add_Type_Header(PacketClass* packet) const;
    bool Is_Type(PacketClass* packet) const;           // peeks; the read position is kept
    bool Remove_Type_Header(PacketClass* packet) const; // reads and checks the magic
    uint32_t Get_Magic() const { return MagicNumber; }

private:
    uint32_t MagicNumber;
    int      BitWidth;
    uint32_t BitMask;
};
