#pragma once
// An in-process wire: networks started on its ports exchange datagrams through
// memory, delivered in send order when the receiver services, with no socket, no
// timing and nothing lost unless a filter drops it. Tests and benchmarks run several
// machines of a game in one process on it.
//
// Every port is on 127.0.0.1. The filter sees each datagram (sender port, receiver
// port, bytes) and answers true to drop it. One thread.

#include "ROZuv/QVNet/Network.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class InProcessWireClass
{
public:
    using DropFilterType = std::function<bool(uint16_t from, uint16_t to, const std::vector<uint8_t>& bytes)>;

    // A port of the wire; the wire owns it.
    DatagramPortClass* Create_Port(uint16_t port);
    void Set_Drop_Filter(DropFilterType filter) { Filter = std::move(filter); }
    int  Get_Dropped_Count() const { return Dropped; }

    // Starts a network on a new port of the wire, connects it to every network started
    // before (all are listening) and services them all until the connections stand.
    // Returns false when they never do.
    bool Start_Network(NetworkClass& network, uint16_t port);
    // Services every started network until nothing moves any more.
    void Settle();
    // The connection of network a to the network on port b.
    static ConnectionClass* Connection_To(NetworkClass& a, uint16_t port_b);

private:
    class PortClass : public DatagramPortClass
    {
    public:
        PortClass(InProcessWireClass& wire, uint16_t port) : Wire(wire), Port(port) {}
        bool     Send_To(uint32_t address, uint16_t port, const void* bytes, int length) override;
        int      Receive_From(void* buffer, int capacity, uint32_t& address, uint16_t& port) override;
        uint16_t Get_Local_Port() const override { return Port; }

        struct DatagramStruct
        {
            uint16_t             From;
            std::vector<uint8_t> Bytes;
        };
        InProcessWireClass&             Wire;
        uint16_t                   Port;
        std::deque<DatagramStruct> Waiting;
    };

    std::map<uint16_t, std::unique_ptr<PortClass>> Ports;
    std::vector<NetworkClass*>                      Networks;
    DropFilterType                                  Filter;
    int                                             Dropped = 0;
    uint64_t                                        Moved = 0;   // datagrams delivered so far
};
