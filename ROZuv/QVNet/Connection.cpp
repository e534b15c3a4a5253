// Ordered, guaranteed delivery over UDP, and the connection manager.

#include "ROZuv/QVNet/Connection.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVNet/Network.h"
#include "platform/Clock.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{

enum
{
    DATAGRAM_CONNECT = 1,
    DATAGRAM_CONNECT_ACK = 2,
    DATAGRAM_DATA = 3,
    DATAGRAM_ACK = 4,
    DATAGRAM_CLOSE = 5,
    DATAGRAM_UNRELIABLE = 6,
};

// A listening manager takes no more peers than this.
constexpr int MAX_CONNECTIONS = 64;
// Largest datagram read; longer ones are not ours and are dropped.
constexpr int MAX_DATAGRAM = 65536;

void Put_32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t Get_32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The name of a handshake: a length byte and that many bytes, checked against the datagram.
bool Read_Name(const uint8_t* bytes, int length, std::string& name)
{
    if (length < 2) return false;
    int name_length = bytes[1];
    if (2 + name_length > length) return false;
    name.assign(reinterpret_cast<const char*>(bytes + 2), static_cast<size_t>(name_length));
    return true;
}

}   // namespace

std::string IPAddressClass::To_String() const
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d.%d.%d.%d:%u", static_cast<int>((Address >> 24) & 0xFF),
                  static_cast<int>((Address >> 16) & 0xFF), static_cast<int>((Address >> 8) & 0xFF),
                  static_cast<int>(Address & 0xFF), static_cast<unsigned>(Port));
    return text;
}

// ---------------------------------------------------------------------------------
// ConnectionClass
// ---------------------------------------------------------------------------------

ConnectionClass::ConnectionClass(NetworkClass* network, const IPAddressClass& address, bool accepted)
    : Network(network), Address(address), Accepted(accepted), State(accepted ? STATE_ESTABLISHED : STATE_CONNECTING)
{
    LastHeard = Platform_Get_Milliseconds();
}

void ConnectionClass::Transmit(const std::vector<uint8_t>& datagram)
{
    Network->Send_Datagram(Address, datagram.data(), static_cast<int>(datagram.size()));
}

void ConnectionClass::Send_Handshake(uint8_t kind)
{
    std::string name = Network->Get_Connection_Manager()->Get_Local_Name();
    if (name.size() > 255) name.resize(255);
    std::vector<uint8_t> datagram = {kind, static_cast<uint8_t>(name.size())};
    datagram.insert(datagram.end(), name.begin(), name.end());
    Transmit(datagram);
}

void ConnectionClass::Send_Ack(uint32_t sequence)
{
    std::vector<uint8_t> datagram = {DATAGRAM_ACK};
    Put_32(datagram, sequence);
    Transmit(datagram);
}

void ConnectionClass::Send_Close()
{
    Transmit(std::vector<uint8_t>{DATAGRAM_CLOSE});
}

bool ConnectionClass::Send(PacketClass* packet)
{
    if (packet == nullptr || State != STATE_ESTABLISHED || GaveUp) return false;
    OutgoingStruct outgoing;
    outgoing.Bytes.push_back(DATAGRAM_DATA);
    uint32_t sequence = NextSendSequence++;
    Put_32(outgoing.Bytes, sequence);
    outgoing.Bytes.insert(outgoing.Bytes.end(), packet->Get_Data(), packet->Get_Data() + packet->Get_Length());
    outgoing.LastSent = Platform_Get_Milliseconds();
    outgoing.Tries = 1;
    Transmit(outgoing.Bytes);
    Unacknowledged.emplace(sequence, std::move(outgoing));
    Network->Return_Packet(packet);
    return true;
}

PacketClass* ConnectionClass::Receive(const PacketTypeClass* type)
{
    return Receive_Front(Ready, type);
}

bool ConnectionClass::Send_Unreliable(PacketClass* packet)
{
    if (packet == nullptr || State != STATE_ESTABLISHED || GaveUp) return false;
    std::vector<uint8_t> datagram = {DATAGRAM_UNRELIABLE};
    datagram.insert(datagram.end(), packet->Get_Data(), packet->Get_Data() + packet->Get_Length());
    Transmit(datagram);
    Network->Return_Packet(packet);
    return true;
}

PacketClass* ConnectionClass::Receive_Unreliable(const PacketTypeClass* type)
{
    return Receive_Front(Unreliable, type);
}

// The oldest datagram of a queue as a packet, taken out only when it is of the asked type.
PacketClass* ConnectionClass::Receive_Front(std::deque<std::vector<uint8_t>>& queue, const PacketTypeClass* type)
{
    if (State != STATE_ESTABLISHED || queue.empty()) return nullptr;
    const std::vector<uint8_t>& bytes = queue.front();
    int length = static_cast<int>(bytes.size());
    PacketClass* packet = Network->Get_Packet(length > PacketPoolClass::STANDARD_SIZE ? length : 0);
    if (packet == nullptr) return nullptr;
    packet->Set_Data(bytes.data(), length);
    if (type != nullptr && !type->Is_Type(packet)) {
        Network->Return_Packet(packet);
        return nullptr;
    }
    queue.pop_front();
    return packet;
}

PacketClass* ConnectionClass::Receive_First(const PacketTypeClass* const* types, int type_count, bool reliable)
{
    std::deque<std::vector<uint8_t>>& queue = reliable ? Ready : Unreliable;
    if (State != STATE_ESTABLISHED || types == nullptr) return nullptr;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        const int length = static_cast<int>(it->size());
        bool match = false;
        for (int t = 0; t < type_count && !match; ++t) match = types[t] != nullptr && types[t]->Matches(it->data(), length);
        if (!match) continue;
        PacketClass* packet = Network->Get_Packet(length > PacketPoolClass::STANDARD_SIZE ? length : 0);
        if (packet == nullptr) return nullptr;
        packet->Set_Data(it->data(), length);
        queue.erase(it);
        return packet;
    }
    return nullptr;
}

int ConnectionClass::Drop_Unknown_Packets(bool reliable)
{
    std::deque<std::vector<uint8_t>>& queue = reliable ? Ready : Unreliable;
    int dropped = 0;
    for (auto it = queue.begin(); it != queue.end();) {
        if (PacketTypeClass::Is_Known(it->data(), static_cast<int>(it->size()))) {
            ++it;
        } else {
            it = queue.erase(it);
            ++dropped;
        }
    }
    return dropped;
}

int ConnectionClass::Get_Average_Ping() const
{
    int count = PingCount < PING_SAMPLES ? PingCount : PING_SAMPLES;
    if (count == 0) return 0;
    uint64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += PingSamples[i];
    return static_cast<int>(sum / static_cast<uint64_t>(count));
}

void ConnectionClass::Handle_Datagram(const uint8_t* bytes, int length, uint32_t now)
{
    LastHeard = now;
    switch (bytes[0]) {
    case DATAGRAM_CONNECT_ACK:
        if (State == STATE_CONNECTING && Read_Name(bytes, length, PeerName)) State = STATE_ESTABLISHED;
        break;
    case DATAGRAM_CONNECT:
        if (Accepted && State == STATE_ESTABLISHED) Send_Handshake(DATAGRAM_CONNECT_ACK);
        break;
    case DATAGRAM_DATA: {
        if (State != STATE_ESTABLISHED || length < 5) break;
        uint32_t sequence = Get_32(bytes + 1);
        if (sequence < NextExpectedSequence) {
            Send_Ack(sequence);   // a repeat: our acknowledgement was lost
            break;
        }
        if (sequence - NextExpectedSequence >= RECEIVE_WINDOW || Ready.size() + Early.size() >= RECEIVE_WINDOW) break;
        Send_Ack(sequence);
        Early.emplace(sequence, std::vector<uint8_t>(bytes + 5, bytes + length));
        for (auto it = Early.find(NextExpectedSequence); it != Early.end(); it = Early.find(NextExpectedSequence)) {
            Ready.push_back(std::move(it->second));
            Early.erase(it);
            ++NextExpectedSequence;
        }
        break;
    }
    case DATAGRAM_ACK: {
        if (length < 5) break;
        auto it = Unacknowledged.find(Get_32(bytes + 1));
        if (it == Unacknowledged.end()) break;
        if (it->second.Tries == 1) PingSamples[PingCount++ % PING_SAMPLES] = now - it->second.LastSent;
        Unacknowledged.erase(it);
        break;
    }
    case DATAGRAM_UNRELIABLE:
        if (State == STATE_ESTABLISHED && Unreliable.size() < RECEIVE_WINDOW) {
            Unreliable.emplace_back(bytes + 1, bytes + length);
        }
        break;
    case DATAGRAM_CLOSE:
        State = STATE_CLOSED;
        break;
    default:
        break;
    }
}

void ConnectionClass::Service(uint32_t now)
{
    if (State == STATE_CONNECTING && !GaveUp) {
        if (HandshakeTries == 0 || static_cast<int32_t>(now - LastHandshake) >= static_cast<int32_t>(RESEND_INTERVAL_MS)) {
            if (++HandshakeTries > MAX_RESENDS) {
                GaveUp = true;
            } else {
                Send_Handshake(DATAGRAM_CONNECT);
                LastHandshake = now;
            }
        }
        LastHeard = now;   // a connection attempt does not time out; it is given up
        return;
    }
    if (State == STATE_ESTABLISHED) {
        for (auto& entry : Unacknowledged) {
            OutgoingStruct& outgoing = entry.second;
            if (static_cast<int32_t>(now - outgoing.LastSent) < static_cast<int32_t>(RESEND_INTERVAL_MS)) continue;
            if (++outgoing.Tries > MAX_RESENDS) {
                GaveUp = true;
                break;
            }
            Transmit(outgoing.Bytes);
            outgoing.LastSent = now;
        }
    }
    // Signed: a connection made after `now' was read has heard from its peer "later".
    if (static_cast<int32_t>(now - LastHeard) > static_cast<int32_t>(TIMEOUT_MS)) TimedOut = true;
}

// ---------------------------------------------------------------------------------
// ConnectionManagerClass
// ---------------------------------------------------------------------------------

ConnectionManagerClass::ConnectionManagerClass(NetworkClass* network)
    : Network(network), LocalName("NoName")
{
}

ConnectionManagerClass::~ConnectionManagerClass()
{
    for (ConnectionClass* connection : Connections) {
        if (connection->State == ConnectionClass::STATE_ESTABLISHED) connection->Send_Close();
        delete connection;
    }
}

void ConnectionManagerClass::Set_Local_Name(const char* name)
{
    LocalName = (name != nullptr) ? name : "";
}

bool ConnectionManagerClass::Create_Listening_Connection()
{
    if (LocalName.empty()) {
        QV_ASSERT(!LocalName.empty());
        return false;
    }
    if (!Network->Is_Running()) {
        Debug_Printf("Failed to create listening connection\n");
        return false;
    }
    Listening = true;
    return true;
}

void ConnectionManagerClass::Destroy_Listening_Connection()
{
    QV_ASSERT(Listening);
    Listening = false;
}

bool ConnectionManagerClass::Connect(const IPAddressClass& address)
{
    if (Get_Connection(address) != nullptr) {
        QV_ASSERT(Get_Connection(address) == nullptr);
        return false;
    }
    ConnectionClass* connection = new ConnectionClass(Network, address, false);
    Connections.push_back(connection);
    connection->Service(Platform_Get_Milliseconds());
    return true;
}

ConnectionClass* ConnectionManagerClass::Get_Connection(const IPAddressClass& address) const
{
    for (ConnectionClass* connection : Connections) {
        if (connection->Address == address) return connection;
    }
    return nullptr;
}

ConnectionClass* ConnectionManagerClass::Get_Connection(int index) const
{
    if (index < 0 || index >= static_cast<int>(Connections.size())) return nullptr;
    return Connections[static_cast<size_t>(index)];
}

void ConnectionManagerClass::Set_Player_Connection(int player_id, ConnectionClass* connection)
{
    if (player_id < 0 || player_id > MAX_PLAYER_ID) {
        QV_ASSERT(player_id >= 0 && player_id <= MAX_PLAYER_ID);
        return;
    }
    if (connection == nullptr) {
        PlayerConnections.erase(player_id);
    } else {
        PlayerConnections[player_id] = connection;
    }
}

ConnectionClass* ConnectionManagerClass::Get_Player_Connection(int player_id) const
{
    auto it = PlayerConnections.find(player_id);
    return it != PlayerConnections.end() ? it->second : nullptr;
}

void ConnectionManagerClass::Remove_Connection(ConnectionClass* connection)
{
    for (auto it = PlayerConnections.begin(); it != PlayerConnections.end();) {
        it = (it->second == connection) ? PlayerConnections.erase(it) : std::next(it);
    }
    for (size_t i = 0; i < Connections.size(); ++i) {
        if (Connections[i] != connection) continue;
        Debug_Printf("ConnectionManagerClass::Remove_Connection - removing connection %d\n", static_cast<int>(i));
        if (connection->State == ConnectionClass::STATE_ESTABLISHED) connection->Send_Close();
        delete connection;
        Connections.erase(Connections.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void ConnectionManagerClass::Service()
{
    if (!Network->Is_Running()) return;
    uint32_t now = Platform_Get_Milliseconds();
    std::vector<uint8_t> buffer(MAX_DATAGRAM);
    IPAddressClass from;
    for (;;) {
        int length = Network->Receive_Datagram(buffer.data(), MAX_DATAGRAM, from);
        if (length < 0) break;
        if (length < 1 || length >= MAX_DATAGRAM) continue;
        ConnectionClass* connection = Get_Connection(from);
        if (connection == nullptr) {
            std::string name;
            if (buffer[0] != DATAGRAM_CONNECT || !Listening || !Read_Name(buffer.data(), length, name) ||
                static_cast<int>(Connections.size()) >= MAX_CONNECTIONS) {
                continue;
            }
            connection = new ConnectionClass(Network, from, true);
            connection->PeerName = name;
            Connections.push_back(connection);
            connection->Send_Handshake(DATAGRAM_CONNECT_ACK);
            continue;
        }
        connection->Handle_Datagram(buffer.data(), length, now);
    }
    for (ConnectionClass* connection : Connections) connection->Service(now);
}
