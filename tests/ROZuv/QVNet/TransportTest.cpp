// The network transport: bit streams, packet types and the pool, and connections over
// loopback that deliver in order, refuse strangers and notice a closed peer.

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
