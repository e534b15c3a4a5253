// The in-process wire.

#include "ROZuv/QVNet/InProcessWire.h"

#include "platform/UdpSocket.h"

#include <cstring>

DatagramPortClass* InProcessWireClass::Create_Port(uint16_t port)
{
    std::unique_ptr<PortClass>& slot = Ports[port];
    slot = std::make_unique<PortClass>(*this, port);
    return slot.get();
}

bool InProcessWireClass::PortClass::Send_To(uint32_t address, uint16_t port, const void* bytes, int length)
{
    if (address != PLATFORM_IPV4_LOOPBACK || length < 0) return false;
    auto it = Wire.Ports.find(port);
    if (it == Wire.Ports.end()) return true;   // sent into the void, as UDP would
    std::vector<uint8_t> datagram(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
    if (Wire.Filter && Wire.Filter(Port, port, datagram)) {
        ++Wire.Dropped;
        return true;
    }
    it->second->Waiting.push_back({Port, std::move(datagram)});
    ++Wire.Moved;
    return true;
}

int InProcessWireClass::PortClass::Receive_From(void* buffer, int capacity, uint32_t& address, uint16_t& port)
{
    if (Waiting.empty()) return -1;
    DatagramStruct datagram = std::move(Waiting.front());
    Waiting.pop_front();
    const int length = static_cast<int>(datagram.Bytes.size()) < capacity ? static_cast<int>(datagram.Bytes.size()) : capacity;
    if (length > 0) std::memcpy(buffer, datagram.Bytes.data(), static_cast<size_t>(length));
    address = PLATFORM_IPV4_LOOPBACK;
    port = datagram.From;
    return length;
}

ConnectionClass* InProcessWireClass::Connection_To(NetworkClass& a, uint16_t port_b)
{
    return a.Get_Connection_Manager()->Get_Connection(IPAddressClass(PLATFORM_IPV4_LOOPBACK, port_b));
}

void InProcessWireClass::Settle()
{
    for (int round = 0; round < 64; ++round) {
        const uint64_t before = Moved;
        for (NetworkClass* network : Networks) network->Service();
        bool idle = Moved == before;
        for (auto& entry : Ports) idle = idle && entry.second->Waiting.empty();
        if (idle) return;
    }
}

bool InProcessWireClass::Start_Network(NetworkClass& network, uint16_t port)
{
    if (!network.Init_On_Port(Create_Port(port))) return false;
    network.Get_Connection_Manager()->Create_Listening_Connection();
    for (NetworkClass* other : Networks) {
        network.Get_Connection_Manager()->Connect(IPAddressClass(PLATFORM_IPV4_LOOPBACK, other->Get_Port()));
    }
    Networks.push_back(&network);
    Settle();
    for (NetworkClass* other : Networks) {
        if (other == &network) continue;
        ConnectionClass* there = Connection_To(network, other->Get_Port());
        ConnectionClass* back = Connection_To(*other, port);
        if (there == nullptr || back == nullptr || !there->Is_Established() || !back->Is_Established()) return false;
    }
    return true;
}
