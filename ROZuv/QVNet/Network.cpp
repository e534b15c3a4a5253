// The network layer: socket, packet pool and connection manager.

#include "ROZuv/QVNet/Network.h"

NetworkClass::~NetworkClass()
{
    Shutdown();
}

NetworkClass* NetworkClass::Get()
{
    static NetworkClass network;
    return &network;
}

bool NetworkClass::Init(uint16_t port, int)
{
    if (Running) return true;
    if (!SocketPort.Socket.Open(BindAddress, port)) return false;
    Port = &SocketPort;
    return Start();
}

bool NetworkClass::Init_On_Port(DatagramPortClass* port)
{
    if (Running) return true;
    if (port == nullptr) return false;
    Port = port;
    return Start();
}

bool NetworkClass::Start()
{
    Pool = std::make_unique<PacketPoolClass>();
    Manager = std::make_unique<ConnectionManagerClass>(this);
    Manager->Set_Local_Name("NoName");
    Running = true;
    return true;
}

void NetworkClass::Shutdown()
{
    if (!Running) return;
    Manager.reset();
    Pool.reset();
    SocketPort.Socket.Close();
    Port = nullptr;
    Running = false;
    Hold = false;
}

void NetworkClass::Service()
{
    if (Running && !Hold) Manager->Service();
}

PacketClass* NetworkClass::Get_Packet(int size)
{
    return Pool ? Pool->Get_Packet(size) : nullptr;
}

void NetworkClass::Return_Packet(PacketClass* packet)
{
    if (packet == nullptr) return;
    if (Pool) {
        Pool->Return_Packet(packet);
    } else if (!packet->Is_Pooled()) {
        delete packet;
    }
}

bool NetworkClass::Send_Datagram(const IPAddressClass& address, const uint8_t* bytes, int length)
{
    return Port != nullptr && Port->Send_To(address.Get_Address(), address.Get_Port(), bytes, length);
}

int NetworkClass::Receive_Datagram(uint8_t* buffer, int capacity, IPAddressClass& from)
{
    uint32_t address = 0;
    uint16_t port = 0;
    if (Port == nullptr) return -1;
    int length = Port->Receive_From(buffer, capacity, address, port);
    if (length >= 0) from = IPAddressClass(address, port);
    return length;
}
