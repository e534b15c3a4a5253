// Packets, the packet pool and packet types.

#include "ROZuv/QVNet/Packet.h"

#include "ROZuv/Assert.h"

#include <cstring>

PacketClass::PacketClass(int capacity)
    : Buffer(static_cast<size_t>(capacity > 0 ? capacity : 1), 0)
{
    Clear();
}

void PacketClass::Clear()
{
    std::memset(Buffer.data(), 0, Buffer.size());
    Bits.Attach(Buffer.data(), static_cast<int>(Buffer.size()), 0);
}

void PacketClass::Reset()
{
    int used = Bits.Get_Byte_Length();
    if (used > 0) std::memset(Buffer.data(), 0, static_cast<size_t>(used));
    Bits.Attach(Buffer.data(), static_cast<int>(Buffer.size()), 0);
}

bool PacketClass::Set_Data(const uint8_t* bytes, int length)
{
    if (length < 0 || length > static_cast<int>(Buffer.size())) return false;
    std::memset(Buffer.data(), 0, Buffer.size());
    if (length > 0) std::memcpy(Buffer.data(), bytes, static_cast<size_t>(length));
    Bits.Attach(Buffer.data(), static_cast<int>(Buffer.size()), length);
    return true;
}

PacketPoolClass::PacketPoolClass()
{
    for (int i = 0; i < STANDARD_COUNT; ++i) {
        PacketClass* packet = new PacketClass(STANDARD_SIZE);
        packet->Pooled = true;
        All.push_back(packet);
        Free.push_back(packet);
    }
}

PacketPoolClass::~PacketPoolClass()
{
    for (PacketClass* packet : All) delete packet;
}

PacketClass* PacketPoolClass::Get_Packet(int size)
{
    if (size > 0) return new PacketClass(size);
    if (Free.empty()) return nullptr;
    PacketClass* packet = Free.front();
    Free.pop_front();
    packet->Clear();
    return packet;
}

void PacketPoolClass::Return_Packet(PacketClass* packet)
{
    if (packet == nullptr) return;
    if (packet->Pooled) {
        Free.push_back(packet);
    } else {
        delete packet;
    }
}

namespace
{

std::vector<const PacketTypeClass*>& Registered_Types()
{
    static std::vector<const PacketTypeClass*> types;
    return types;
}

}   // namespace

PacketTypeClass::PacketTypeClass(uint32_t magic, int bit_width)
    : MagicNumber(magic), BitWidth(bit_width), BitMask(bit_width >= 32 ? 0xFFFFFFFFu : ((1u << bit_width) - 1u))
{
    Registered_Types().push_back(this);
}

PacketTypeClass::~PacketTypeClass()
{
    std::vector<const PacketTypeClass*>& types = Registered_Types();
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == this) {
            types.erase(types.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

bool PacketTypeClass::Matches(const uint8_t* bytes, int length) const
{
    if (bytes == nullptr || BitWidth < 1 || BitWidth > 32 || length * 8 < BitWidth) return false;
    uint32_t value = 0;
    for (int i = 0; i < BitWidth; ++i) {
        if (bytes[i >> 3] & (1u << (i & 7))) value |= (1u << i);
    }
    return value == (MagicNumber & BitMask);
}

bool PacketTypeClass::Is_Known(const uint8_t* bytes, int length)
{
    for (const PacketTypeClass* type : Registered_Types()) {
        if (type->Matches(bytes, length)) return true;
    }
    return false;
}

bool PacketTypeClass::Add_Type_Header(PacketClass* packet) const
{
    return packet != nullptr && packet->Stream().Add_Bits(MagicNumber & BitMask, BitWidth);
}

bool PacketTypeClass::Is_Type(PacketClass* packet) const
{
    if (packet == nullptr || packet->Stream().Get_Bits_Left() < BitWidth) return false;
    int position = packet->Stream().Get_Bits_Read();
    uint32_t value = packet->Stream().Get_Bits(BitWidth);
    packet->Stream().Set_Read_Position(position);
    return value == (MagicNumber & BitMask);
}

bool PacketTypeClass::Remove_Type_Header(PacketClass* packet) const
{
    if (packet == nullptr || packet->Stream().Get_Bits_Left() < BitWidth) return false;
    uint32_t value = packet->Stream().Get_Bits(BitWidth);
    if (value != (MagicNumber & BitMask)) {
        QV_ASSERT(value == (MagicNumber & BitMask));
        return false;
    }
    return true;
}
