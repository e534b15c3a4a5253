// The network transport: bit streams, packet types and the pool, and connections over
// loopback that deliver in order, refuse strangers and notice a closed peer.

#include "ROZuv/QVNet/InProcessWire.h"
#include "ROZuv/QVNet/Network.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

TEST(BitStreamTest, FieldsAndStringsComeBackAsWritten)
{
    uint8_t bytes[64] = {};
    BitStreamClass stream;
    stream.Attach(bytes, sizeof(bytes), 0);
    EXPECT_TRUE(stream.Add_Bits(13, 4));
    EXPECT_TRUE(stream.Add_Bits(0xFFFFFFFFu, 32));
    EXPECT_TRUE(stream.Add_Bits(5, 3));
    EXPECT_TRUE(stream.Add_String("abc"));
    EXPECT_EQ(0x0Du, bytes[0] & 0x0F) << "least significant bit first";
    EXPECT_EQ(13u, stream.Get_Bits(4));
    EXPECT_EQ(0xFFFFFFFFu, stream.Get_Bits(32));
    EXPECT_EQ(5u, stream.Get_Bits(3));
    std::string text;
    EXPECT_TRUE(stream.Get_String(text));
    EXPECT_EQ("abc", text);
    EXPECT_FALSE(stream.Get_String(text)) << "nothing left";
    std::string too_long(255, 'x');
    EXPECT_FALSE(stream.Add_String(too_long.c_str()));
}

TEST(BitStreamTest, AStringLongerThanWhatIsLeftIsRefused)
{
    uint8_t bytes[4] = {200, 'a', 'b', 'c'};
    BitStreamClass stream;
    stream.Attach(bytes, sizeof(bytes), sizeof(bytes));
    std::string text;
    EXPECT_FALSE(stream.Get_String(text));
}

TEST(PacketTest, TypeHeadersAndTheEmptyPool)
{
    PacketPoolClass pool;
    PacketTypeClass type(13, 4);
    PacketTypeClass other(2, 4);
    PacketClass* packet = pool.Get_Packet();
    ASSERT_NE(nullptr, packet);
    type.Add_Type_Header(packet);
    packet->Stream().Add_Bits(77, 32);
    EXPECT_TRUE(type.Is_Type(packet));
    EXPECT_FALSE(other.Is_Type(packet));
    EXPECT_TRUE(type.Remove_Type_Header(packet));
    EXPECT_EQ(77u, packet->Stream().Get_Bits(32));
    std::vector<PacketClass*> taken;
    while (PacketClass* more = pool.Get_Packet()) taken.push_back(more);
    EXPECT_EQ(PacketPoolClass::STANDARD_COUNT - 1, static_cast<int>(taken.size()));
    EXPECT_EQ(nullptr, pool.Get_Packet());
    PacketClass* large = pool.Get_Packet(5000);
    EXPECT_EQ(5000, large->Get_Capacity());
    pool.Return_Packet(large);
    for (PacketClass* more : taken) pool.Return_Packet(more);
    pool.Return_Packet(packet);
    EXPECT_EQ(PacketPoolClass::STANDARD_COUNT, pool.Get_Free_Count());
}

bool Serve_Until(NetworkClass& a, NetworkClass& b, const std::function<bool()>& condition)
{
    for (int i = 0; i < 5000; ++i) {
        a.Service();
        b.Service();
        if (condition()) return true;
    }
    return false;
}

TEST(ConnectionTest, PacketsArriveInOrderAndAClosedPeerIsNoticed)
{
    NetworkClass server;
    NetworkClass client;
    ASSERT_TRUE(server.Init(0, 0));
    ASSERT_TRUE(client.Init(0, 0));
    ASSERT_TRUE(server.Get_Connection_Manager()->Create_Listening_Connection());
    IPAddressClass address(PLATFORM_IPV4_LOOPBACK, server.Get_Port());
    EXPECT_EQ("127.0.0.1:" + std::to_string(server.Get_Port()), address.To_String());
    ASSERT_TRUE(client.Get_Connection_Manager()->Connect(address));
    ConnectionClass* outgoing = client.Get_Connection_Manager()->Get_Connection(address);
    ASSERT_TRUE(Serve_Until(server, client, [&] { return outgoing->Is_Established(); }));
    EXPECT_EQ("NoName", outgoing->Get_Name());
    ConnectionClass* accepted = server.Get_Connection_Manager()->Get_Connection(0);
    ASSERT_NE(nullptr, accepted);
    EXPECT_TRUE(accepted->Is_Accepted());
    for (uint32_t i = 0; i < 50; ++i) {
        PacketClass* packet = client.Get_Packet();
        packet->Stream().Add_Bits(i, 32);
        ASSERT_TRUE(outgoing->Send(packet));
    }
    std::vector<uint32_t> received;
    ASSERT_TRUE(Serve_Until(server, client, [&] {
        while (PacketClass* packet = accepted->Receive()) {
            received.push_back(packet->Stream().Get_Bits(32));
            server.Return_Packet(packet);
        }
        return received.size() == 50;
    }));
    for (uint32_t i = 0; i < 50; ++i) EXPECT_EQ(i, received[i]);
    client.Get_Connection_Manager()->Remove_Connection(outgoing);
    ASSERT_TRUE(Serve_Until(server, client, [&] { return accepted->Is_Dropped(); }));
}

TEST(ConnectionTest, AManagerThatDoesNotListenTakesNoPeer)
{
    NetworkClass server;
    NetworkClass client;
    ASSERT_TRUE(server.Init(0, 0));
    ASSERT_TRUE(client.Init(0, 0));
    IPAddressClass address(PLATFORM_IPV4_LOOPBACK, server.Get_Port());
    client.Get_Connection_Manager()->Connect(address);
    for (int i = 0; i < 200; ++i) {
        server.Service();
        client.Service();
    }
    EXPECT_EQ(0, server.Get_Connection_Manager()->Get_Connection_Count());
    EXPECT_FALSE(client.Get_Connection_Manager()->Get_Connection(address)->Is_Established());
}

}   // namespace

namespace
{

// Two networks on the in-process wire, connected.
struct WirePairStruct
{
    InProcessWireClass Wire;
    NetworkClass       A;
    NetworkClass       B;
    ConnectionClass*   AToB = nullptr;
    ConnectionClass*   BToA = nullptr;

    WirePairStruct()
    {
        EXPECT_TRUE(Wire.Start_Network(A, 10));
        EXPECT_TRUE(Wire.Start_Network(B, 20));
        AToB = InProcessWireClass::Connection_To(A, 20);
        BToA = InProcessWireClass::Connection_To(B, 10);
    }
    PacketClass* Packet(NetworkClass& network, uint32_t magic, uint32_t value)
    {
        PacketClass* packet = network.Get_Packet();
        packet->Stream().Add_Bits(magic, 4);
        packet->Stream().Add_Bits(value, 32);
        return packet;
    }
};

TEST(ConnectionTest, TheUnreliableChannelAndTypedReceivesKeepTheirOwnOrder)
{
    WirePairStruct pair;
    PacketTypeClass seven(7, 4);
    PacketTypeClass eight(8, 4);
    const PacketTypeClass* only_eight[] = {&eight};
    ASSERT_TRUE(pair.AToB->Send(pair.Packet(pair.A, 7, 1)));
    ASSERT_TRUE(pair.AToB->Send(pair.Packet(pair.A, 8, 2)));
    ASSERT_TRUE(pair.AToB->Send(pair.Packet(pair.A, 8, 3)));
    ASSERT_TRUE(pair.AToB->Send_Unreliable(pair.Packet(pair.A, 8, 4)));
    ASSERT_TRUE(pair.AToB->Send(pair.Packet(pair.A, 12, 5)));   // no type knows magic 12
    pair.Wire.Settle();

    EXPECT_EQ(nullptr, pair.BToA->Receive(&eight)) << "the head is of another type";
    std::vector<uint32_t> values;
    for (bool reliable : {true, false}) {
        while (PacketClass* packet = pair.BToA->Receive_First(only_eight, 1, reliable)) {
            packet->Stream().Get_Bits(4);
            values.push_back(packet->Stream().Get_Bits(32));
            pair.B.Return_Packet(packet);
        }
    }
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 4}), values) << "magic 7 waiting first holds nothing back";
    EXPECT_EQ(1, pair.BToA->Drop_Unknown_Packets(true)) << "magic 12 is nobody's";
    PacketClass* left = pair.BToA->Receive();
    ASSERT_NE(nullptr, left);
    EXPECT_TRUE(seven.Is_Type(left));
    pair.B.Return_Packet(left);
    EXPECT_EQ(nullptr, pair.BToA->Receive());
}

TEST(ConnectionTest, TheHoldFlagDefersAPassAndPlayersMapToConnections)
{
    WirePairStruct pair;
    ASSERT_TRUE(pair.AToB->Send(pair.Packet(pair.A, 8, 1)));
    pair.B.Set_Hold(true);
    pair.B.Service();
    EXPECT_EQ(nullptr, pair.BToA->Receive()) << "held: the datagram waits";
    pair.B.Set_Hold(false);
    pair.B.Service();
    PacketClass* packet = pair.BToA->Receive();
    ASSERT_NE(nullptr, packet);
    pair.B.Return_Packet(packet);

    ConnectionManagerClass* manager = pair.A.Get_Connection_Manager();
    manager->Set_Player_Connection(3, pair.AToB);
    manager->Set_Player_Connection(101, pair.AToB);   // refused: no such player id
    EXPECT_EQ(pair.AToB, manager->Get_Player_Connection(3));
    EXPECT_EQ(nullptr, manager->Get_Player_Connection(101));
    manager->Remove_Connection(pair.AToB);
    EXPECT_EQ(nullptr, manager->Get_Player_Connection(3)) << "a removed connection carries no player";
}

TEST(BitStreamTest, RoomTestsAreStrictAndFieldsCanBePatched)
{
    uint8_t bytes[2] = {};
    BitStreamClass stream;
    stream.Attach(bytes, sizeof(bytes), 0);
    EXPECT_TRUE(stream.Can_Write(15));
    EXPECT_FALSE(stream.Can_Write(16));
    EXPECT_TRUE(stream.Add_Bits(0, 5));
    EXPECT_TRUE(stream.Add_Bits(0x3FF, 10));
    const int end = stream.Get_Write_Position();
    stream.Set_Write_Position(0);
    EXPECT_TRUE(stream.Add_Bits(21, 5));
    stream.Set_Write_Position(end);
    EXPECT_TRUE(stream.Pad_For_Reader());
    EXPECT_FALSE(stream.Add_Bits(0, 1)) << "full";
    EXPECT_TRUE(stream.Can_Read(15));
    EXPECT_FALSE(stream.Can_Read(16));
    EXPECT_EQ(21u, stream.Get_Bits(5));
    EXPECT_EQ(0x3FFu, stream.Get_Bits(10));
    char text[4];
    uint8_t long_text[5] = {4, 'a', 'b', 'c', 'd'};
    stream.Attach(long_text, sizeof(long_text), sizeof(long_text));
    EXPECT_FALSE(stream.Get_String(text, sizeof(text))) << "4 characters do not fit 4 bytes with the terminator";
    EXPECT_STREQ("", text);
}

}   // namespace
