#pragma once
// Connections over UDP: each carries packets in order and with guaranteed delivery
// between two addresses, and a connection manager keeps them, listens for peers and
// moves datagrams between the socket and the connections.
//
// Datagrams: a kind byte, then for data and acknowledgements a 32-bit little-endian
// sequence number, then the packet's bytes; the handshake carries the sender's name.
// Besides the ordered channel a connection carries unreliable packets (a kind byte and
// the packet's bytes): they may be lost, and a receiver keeps at most RECEIVE_WINDOW
// of them unread (later ones are dropped).
// Every datagram is read field by field and checked: unknown kinds, short datagrams,
// sequence numbers far outside the window and datagrams from addresses the manager
// has no connection for (other than a connection request while listening) are
// dropped. A peer that stops acknowledging is given up; one that goes silent times out.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class NetworkClass;
class PacketClass;
class PacketTypeClass;

class IPAddressClass
{
public:
    IPAddressClass() = default;
    IPAddressClass(uint32_t address, uint16_t port) : Address(address), Port(port) {}

    uint32_t    Get_Address() const { return Address; }   // host order
    uint16_t    Get_Port() const { return Port; }
    std::string To_String() const;                          // "%d.%d.%d.%d:%u"
    bool operator==(const IPAddressClass& other) const { return Address == other.Address && Port == other.Port; }
    bool operator!=(const IPAddressClass& other) const { return !(*this == other); }
    bool operator<(const IPAddressClass& other) const
    {
        return Address < other.Address || (Address == other.Address && Port < other.Port);
    }

private:
    uint32_t Address = 0;
    uint16_t Port = 0;
};

class ConnectionClass
{
public:
    // Resends happen this often; a packet resent this many times without an answer
    // gives the connection up. A silent peer times out after the last interval.
    static constexpr uint32_t RESEND_INTERVAL_MS = 100;
    static constexpr int      MAX_RESENDS        = 100;
    static constexpr uint32_t TIMEOUT_MS         = 30000;
    // How far ahead of the next expected packet one is kept; beyond it is dropped.
    static constexpr uint32_t RECEIVE_WINDOW     = 256;

    ConnectionClass(NetworkClass* network, const IPAddressClass& address, bool accepted);

    // Takes the packet (it goes back to the pool) when the connection is established.
    bool         Send(PacketClass* packet);
    // The next in-order packet (of that type, when given), or null.
    PacketClass* Receive(const PacketTypeClass* type = nullptr);
    // The same for the unreliable channel: sent once, never resent, maybe lost.
    bool         Send_Unreliable(PacketClass* packet);
    PacketClass* Receive_Unreliable(const PacketTypeClass* type = nullptr);

    // The first waiting packet of any of the types, wherever it waits in the reliable
    // (or unreliable) queue: packets of other types never hold it back, and packets of
    // these types keep their order among themselves.
    PacketClass* Receive_First(const PacketTypeClass* const* types, int type_count, bool reliable);
    // Drops the waiting packets that no packet type in use matches (garbage a peer
    // sent, which nothing would ever take); returns how many.
    int          Drop_Unknown_Packets(bool reliable);

    // Mean round-trip time in milliseconds of the last acknowledged packets that were
    // sent once (a resent packet's answer cannot be matched to one send); 0 before any.
    int  Get_Average_Ping() const;
    // Closing, closed, given up or timed out: not worth waiting for.
    bool Is_Failing() const { return State == STATE_CLOSED || GaveUp || TimedOut; }
    bool Is_Established() const { return State == STATE_ESTABLISHED; }
    bool Is_Accepted() const { return Accepted; }
    bool Is_Dropped() const { return State == STATE_CLOSED || GaveUp; }
    bool Is_Timed_Out() const { return TimedOut; }
    const std::string&    Get_Name() const { return PeerName; }
    const IPAddressClass& Get_Address() const { return Address; }

private:
    friend class ConnectionManagerClass;

    enum StateType { STATE_CONNECTING, STATE_ESTABLISHED, STATE_CLOSED };

    struct OutgoingStruct
    {
        std::vector<uint8_t> Bytes;   // the whole datagram
        uint32_t             LastSent = 0;
        int                  Tries = 0;
    };

    void Handle_Datagram(const uint8_t* bytes, int length, uint32_t now);
    PacketClass* Receive_Front(std::deque<std::vector<uint8_t>>& queue, const PacketTypeClass* type);
    void Service(uint32_t now);
    void Transmit(const std::vector<uint8_t>& datagram);
    void Send_Handshake(uint8_t kind);
    void Send_Ack(uint32_t sequence);
    void Send_Close();

    NetworkClass*                               Network;
    IPAddressClass                              Address;
    bool                                        Accepted;
    StateType                                   State;
    std::string                                 PeerName;
    uint32_t                                    NextSendSequence = 1;
    uint32_t                                    NextExpectedSequence = 1;
    std::map<uint32_t, OutgoingStruct>          Unacknowledged;
    std::map<uint32_t, std::vector<uint8_t>>    Early;     // arrived ahead of their turn
    std::deque<std::vector<uint8_t>>            Ready;     // in order, not yet received
    std::deque<std::vector<uint8_t>>            Unreliable;   // unreliable, not yet received
    static constexpr int                        PING_SAMPLES = 16;
    uint32_t                                    PingSamples[PING_SAMPLES] = {};
    int                                         PingCount = 0;   // samples taken, all time
    uint32_t                                    LastHeard = 0;
    uint32_t                                    LastHandshake = 0;
    int                                         HandshakeTries = 0;
    bool                                        GaveUp = false;
    bool                                        TimedOut = false;
};

class ConnectionManagerClass
{
public:
    explicit ConnectionManagerClass(NetworkClass* network);
    ~ConnectionManagerClass();
    ConnectionManagerClass(const ConnectionManagerClass&) = delete;
    ConnectionManagerClass& operator=(const ConnectionManagerClass&) = delete;

    void        Set_Local_Name(const char* name);
    const char* Get_Local_Name() const { return LocalName.c_str(); }

    bool Has_Listening_Connection() const { return Listening; }
    bool Create_Listening_Connection();
    void Destroy_Listening_Connection();

    bool             Connect(const IPAddressClass& address);
    ConnectionClass* Get_Connection(const IPAddressClass& address) const;
    int              Get_Connection_Count() const { return static_cast<int>(Connections.size()); }
    ConnectionClass* Get_Connection(int index) const;
    void             Remove_Connection(ConnectionClass* connection);

    // The connection that carries a player's traffic (set when a game starts with the
    // players of its set-up); null for none or an id outside 0..MAX_PLAYER_ID.
    static constexpr int MAX_PLAYER_ID = 100;
    void             Set_Player_Connection(int player_id, ConnectionClass* connection);
    ConnectionClass* Get_Player_Connection(int player_id) const;

    // Reads every waiting datagram, then resends, handshakes and checks time-outs.
    void Service();

private:
    NetworkClass*                 Network;
    std::string                   LocalName;
    bool                          Listening = false;
    std::vector<ConnectionClass*> Connections;   // owned, in the order they were made
    std::map<int, ConnectionClass*> PlayerConnections;   // by player id; not owned
};
