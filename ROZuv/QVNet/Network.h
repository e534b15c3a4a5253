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

// Where datagrams go and come from: the UDP socket in a game; tests hand the network an
// in-process wire of their own instead.
class DatagramPortClass
{
public:
    virtual ~DatagramPortClass() = default;
    virtual bool     Send_To(uint32_t address, uint16_t port, const void* bytes, int length) = 0;
    // The next waiting datagram's length, or -1 when none waits.
    virtual int      Receive_From(void* buffer, int capacity, uint32_t& address, uint16_t& port) = 0;
    virtual uint16_t Get_Local_Port() const = 0;
};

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
    // Starts on a datagram port the caller owns and keeps alive until Shutdown.
    bool Init_On_Port(DatagramPortClass* port);
    void Shutdown();
    bool Is_Running() const { return Running; }
    // One pass: datagrams in, resends out. Skipped while the hold flag is set.
    void Service();

    // The hold flag: set while the outgoing event queue builds one flush, so that all
    // packets of the flush are handed on together by the next pass.
    void Set_Hold(bool hold) { Hold = hold; }
    bool Is_Held() const { return Hold; }

    ConnectionManagerClass* Get_Connection_Manager() const { return Manager.get(); }
    uint16_t                Get_Port() const { return Port != nullptr ? Port->Get_Local_Port() : 0; }   // the packet handler's port

    PacketClass* Get_Packet(int size = 0);   // null when the pool is empty or the network is down
    void         Return_Packet(PacketClass* packet);

    // The address the socket binds to; loopback unless set before Init.
    void     Set_Bind_Address(uint32_t address) { BindAddress = address; }
    uint32_t Get_Bind_Address() const { return BindAddress; }

    // Raw datagrams, for the connections.
    bool Send_Datagram(const IPAddressClass& address, const uint8_t* bytes, int length);
    int  Receive_Datagram(uint8_t* buffer, int capacity, IPAddressClass& from);

private:
    class SocketPortClass : public DatagramPortClass
    {
    public:
        bool     Send_To(uint32_t address, uint16_t port, const void* bytes, int length) override
        {
            return Socket.Send_To(address, port, bytes, length);
        }
        int      Receive_From(void* buffer, int capacity, uint32_t& address, uint16_t& port) override
        {
            return Socket.Receive_From(buffer, capacity, address, port);
        }
        uint16_t Get_Local_Port() const override { return Socket.Get_Local_Port(); }

        UdpSocketClass Socket;
    };

    bool Start();

    SocketPortClass                         SocketPort;
    DatagramPortClass*                      Port = nullptr;   // SocketPort or the caller's, while running
    std::unique_ptr<PacketPoolClass>        Pool;
    std::unique_ptr<ConnectionManagerClass> Manager;
    uint32_t                                BindAddress = PLATFORM_IPV4_LOOPBACK;
    bool                                    Running = false;
    bool                                    Hold = false;
};
