// UDP datagrams over POSIX sockets.

#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

UdpSocketClass::~UdpSocketClass()
{
    Close();
}

bool UdpSocketClass::Open(uint32_t address, uint16_t port)
{
    Close();
    int handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (handle < 0) return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(address);
    if (::bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        ::close(handle);
        return false;
    }
    socklen_t length = sizeof(local);
    if (::getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        ::close(handle);
        return false;
    }
    Handle = handle;
    LocalPort = ntohs(local.sin_port);
    return true;
}

void UdpSocketClass::Close()
{
    if (Handle >= 0) ::close(Handle);
    Handle = -1;
    LocalPort = 0;
}

bool UdpSocketClass::Send_To(uint32_t address, uint16_t port, const void* bytes, int length)
{
    if (Handle < 0 || length < 0) return false;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = htonl(address);
    ssize_t sent = ::sendto(Handle, bytes, static_cast<size_t>(length), MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&peer), sizeof(peer));
    return sent == length;
}

int UdpSocketClass::Receive_From(void* buffer, int capacity, uint32_t& address, uint16_t& port)
{
    if (Handle < 0 || capacity <= 0) return -1;
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    for (;;) {
        ssize_t got = ::recvfrom(Handle, buffer, static_cast<size_t>(capacity), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&peer), &length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        address = ntohl(peer.sin_addr.s_addr);
        port = ntohs(peer.sin_port);
        return (got > capacity) ? capacity : static_cast<int>(got);
    }
}
