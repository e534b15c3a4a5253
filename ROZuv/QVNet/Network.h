#pragma once
// The network layer: one UDP socket, its packet pool and its connection manager.
//
// The process has one network (Get), which the game and the script debugger share;
// a tool or a test may make more. Nothing runs on a thread of its own: Service moves
// the datagrams, once per main-loop pass (and in the script debugger's suspension
// loop). The socket is bound to the configured address, the loopback address unless
// the host chooses another.

#include "ROZuv/QVNet/Connection.h"
#include "ROZuv/QVNet/Packet.h"
#include "platform/UdpSocket.h"

#include <cstdint>
#include <memory>

class NetworkClass
{
public:
    NetworkClass() = default;
    ~NetworkClass();
    NetworkClass(const NetworkClass&) = delete;
    NetworkClass& operator=(const NetworkClass&) = delete;

    static NetworkClass* Get();   // the process's network, made on first use

    // Starts on the port (0: any free one); the connection manager's name is "NoName".
    bool Init(uint16_t port, int flags);
    void Shutdown();
    bool Is_Running() const { return Running; }
    void Service();

    ConnectionManagerClass* Get_Connection_Manager() const { return Manager.get(); }
    uint16_t                Get_Port() const { return Socket.Get_Local_Port(); }   // the packet handler's port

    PacketClass* Get_Packet(int size = 0);   // null when the pool is empty or the network is down
    void         Return_Packet(PacketClass* packet);

    // The address the socket binds to; loopback unless set before Init.
    void     Set_Bind_Address(uint32_t address) { BindAddress = address; }
    uint32_t Get_Bind_Address() const { return BindAddress; }

    // Raw datagrams, for the connections.
    bool Send_Datagram(const IPAddressClass& address, const uint8_t* bytes, int length);
    int  Receive_Datagram(uint8_t* buffer, int capacity, IPAddressClass& from);

private:
    UdpSocketClass                          Socket;
    std::unique_ptr<PacketPoolClass>        Pool;
    std::unique_ptr<ConnectionManagerClass> Manager;
    uint32_t                                BindAddress = PLATFORM_IPV4_LOOPBACK;
    bool                                    Running = false;
};
