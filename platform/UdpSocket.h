#pragma once
// UDP datagrams over POSIX sockets, in place of the Windows socket interface.
//
// One socket bound to one local IPv4 address and port; sending and receiving never
// block (a receive with nothing waiting answers at once). Addresses are 32-bit IPv4
// numbers in host order (127.0.0.1 is 0x7F000001) and ports plain numbers; the byte
// order of the wire is this layer's business.

#include <cstdint>

constexpr uint32_t PLATFORM_IPV4_LOOPBACK = 0x7F000001u;   // 127.0.0.1
constexpr uint32_t PLATFORM_IPV4_ANY      = 0;             // every local interface

class UdpSocketClass
{
public:
    UdpSocketClass() = default;
    ~UdpSocketClass();   // closes
    UdpSocketClass(const UdpSocketClass&) = delete;
    UdpSocketClass& operator=(const UdpSocketClass&) = delete;

    // Binds to the address and port (port 0: one the system chooses). False when the
    // socket cannot be made or the port is taken; the object then stays closed.
    bool Open(uint32_t address, uint16_t port);
    void Close();
    bool Is_Open() const { return Handle >= 0; }

    // The port the socket is bound to; 0 when closed.
    uint16_t Get_Local_Port() const { return LocalPort; }

    // One datagram. False when it could not be handed to the system.
    bool Send_To(uint32_t address, uint16_t port, const void* bytes, int length);

    // The next waiting datagram: its length (a longer datagram is cut to the capacity
    // and reported as the capacity), or -1 when none waits.
    int Receive_From(void* buffer, int capacity, uint32_t& address, uint16_t& port);

private:
    int      Handle = -1;      // the socket; -1 while closed
    uint16_t LocalPort = 0;
};
