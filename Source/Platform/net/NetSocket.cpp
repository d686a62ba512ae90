/*
 * Wraps POSIX sockets so that callers deal in descriptors, host-order addresses and small result
 * values instead of errno. ToSockaddr and FromSockaddr are where whole endpoints change byte
 * order, and the two plain datagram calls are thin forms of ReceiveDatagramAt and
 * SendDatagramFrom. No state is kept here: a socket's mode lives in the kernel, so ConnectSocket
 * and AcceptSocket yield non-blocking sockets, while one from the Create functions blocks until
 * SetNonBlocking is called. Apart from CloseSocket, nothing here closes a descriptor, not even
 * after a failed connect.
 */
#include "NetSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace PYX {
namespace Net {

namespace {

// Value initialisation also zeroes the structure's padding field.
sockaddr_in ToSockaddr(const tAddress& address)
{
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_addr.s_addr = htonl(address.ip);
    out.sin_port = htons(address.port);
    return out;
}

tAddress FromSockaddr(const sockaddr_in& in)
{
    tAddress out;
    out.ip = ntohl(in.sin_addr.s_addr);
    out.port = ntohs(in.sin_port);
    return out;
}

// An interrupted call counts as would-block, so the caller simply tries again later instead of
// dropping the connection.
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

eConnectResult FromConnectError(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return eConnectResult::Refused;
    case ETIMEDOUT:
        return eConnectResult::TimedOut;
    default:
        return eConnectResult::Failed;
    }
}

// Waits for a connect in progress to finish, resuming after signals with the
// time that is left.
eConnectResult AwaitConnect(tSocket socket, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // A fixed deadline on the steady clock keeps the total wait bounded: with 500 ms allowed and a
    // signal after 200, the next poll waits about 300. Changes to the system time have no effect.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A timeout of zero or less ends here without polling.
        if (left <= 0)
            return eConnectResult::TimedOut;
        pollfd entry{socket, POLLOUT, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return eConnectResult::Failed;
        if (ready == 0)
            return eConnectResult::TimedOut;
        int error = 0;
        socklen_t size = sizeof error;
        // A socket becomes writable when its connect fails as well as when it succeeds; SO_ERROR
        // tells which, and holds the connect's error code.
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            return eConnectResult::Failed;
        return error == 0 ? eConnectResult::Connected : FromConnectError(error);
    }
}

}  // namespace

bool ParseAddress(const char* text, uint32_t& ip)
{
    in_addr parsed{};
    if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1)
        return false;
    ip = ntohl(parsed.s_addr);
    return true;
}

bool MakeAddress(const char* text, uint16_t port, tAddress& address)
{
    // Parsing into a local keeps address whole: on failure neither its ip nor its port has
    // changed.
    uint32_t ip = 0;
    if (!ParseAddress(text, ip))
        return false;
    address.ip = ip;
    address.port = port;
    return true;
}

tSocket CreateStreamSocket()
{
    // SOCK_CLOEXEC keeps the descriptor from leaking into programs started with exec, with no gap
    // between creating and marking it.
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return s < 0 ? INVALID_SOCKET_HANDLE : s;
}

tSocket CreateDatagramSocket()
{
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    return s < 0 ? INVALID_SOCKET_HANDLE : s;
}

// Takes a reference so the caller's handle is reset too. A second call then does nothing, rather
// than closing a descriptor number that may have been reused.
void CloseSocket(tSocket& socket)
{
    if (socket == INVALID_SOCKET_HANDLE)
        return;
    close(socket);
    socket = INVALID_SOCKET_HANDLE;
}

bool SetNonBlocking(tSocket socket)
{
    // The current flags are read first because F_SETFL replaces the whole set.
    const int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool SetReuseAddress(tSocket socket)
{
    const int on = 1;
    return setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0;
}

bool SetNoDelay(tSocket socket)
{
    const int on = 1;
    return setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0;
}

bool BindSocket(tSocket socket, const char* address, uint16_t port)
{
    // The default ip of 0 is the any-address, so a null text binds to all local addresses. With
    // port 0 the system picks a free port, which GetLocalPort can then report.
    tAddress local;
    local.port = port;
    if (address != nullptr && !ParseAddress(address, local.ip))
        return false;
    const sockaddr_in in = ToSockaddr(local);
    return bind(socket, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0;
}

bool ListenSocket(tSocket socket, int backlog) { return listen(socket, backlog) == 0; }

uint16_t GetLocalPort(tSocket socket)
{
    sockaddr_in in{};
    socklen_t size = sizeof in;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&in), &size) != 0)
        return 0;
    return ntohs(in.sin_port);
}

eConnectResult ConnectSocket(tSocket socket, const tAddress& peer, int timeoutMs)
{
    // Must come before connect, which would otherwise block for the system's own timeout instead
    // of timeoutMs.
    if (!SetNonBlocking(socket))
        return eConnectResult::Failed;
    const sockaddr_in in = ToSockaddr(peer);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0)
        return eConnectResult::Connected;
    // In both of these cases the attempt goes on in the background, even after a signal, so it is
    // waited for rather than started again.
    if (errno != EINPROGRESS && errno != EINTR)
        return FromConnectError(errno);
    return AwaitConnect(socket, timeoutMs);
}

tSocket AcceptSocket(tSocket listener, tAddress& peer)
{
    sockaddr_in in{};
    socklen_t size = sizeof in;
    // The flags are given here because on Linux an accepted socket does not inherit the listener's
    // non-blocking mode.
    const int s = accept4(listener, reinterpret_cast<sockaddr*>(&in), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0)
        return INVALID_SOCKET_HANDLE;
    // peer is written only when a connection was accepted.
    peer = FromSockaddr(in);
    return s;
}

tIoResult ReceiveStream(tSocket socket, char* buffer, int size)
{
    // size must be above zero: a zero-byte read also returns 0 and would be reported as Closed.
    const ssize_t n = recv(socket, buffer, static_cast<size_t>(size), 0);
    if (n > 0)
        return {eIoStatus::Done, static_cast<int>(n)};
    if (n == 0)
        return {eIoStatus::Closed, 0};
    return {WouldBlock(errno) ? eIoStatus::WouldBlock : eIoStatus::Failed, 0};
}

tIoResult SendStream(tSocket socket, const char* data, int length)
{
    // MSG_NOSIGNAL turns a write to a closed connection into an error result. The count may be
    // below length, and the caller has to send the rest.
    const ssize_t n = send(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
    if (n >= 0)
        return {eIoStatus::Done, static_cast<int>(n)};
    return {WouldBlock(errno) ? eIoStatus::WouldBlock : eIoStatus::Failed, 0};
}

tIoResult ReceiveDatagram(tSocket socket, char* buffer, int size, tAddress& from)
{
    uint32_t localIp = 0;
    return ReceiveDatagramAt(socket, buffer, size, from, localIp);
}

bool SendDatagram(tSocket socket, const char* data, int length, const tAddress& to)
{
    // A local address of 0 attaches no control data, so routing picks the source.
    return SendDatagramFrom(socket, data, length, to, 0);
}

bool SetReceiveDestination(tSocket socket)
{
    const int on = 1;
    return setsockopt(socket, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) == 0;
}

tIoResult ReceiveDatagramAt(tSocket socket, char* buffer, int size, tAddress& from, uint32_t& localIp)
{
    sockaddr_in in{};
    iovec piece{buffer, static_cast<size_t>(size)};
    // Control data is read through cmsghdr pointers, so the byte buffer needs that type's
    // alignment; CMSG_SPACE includes the header and padding.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &in;
    message.msg_namelen = sizeof in;
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_TRUNC makes recvmsg report the datagram's real size, so one that did not
    // fit is recognised instead of being delivered cut.
    const ssize_t n = recvmsg(socket, &message, MSG_TRUNC);
    if (n < 0)
        return {WouldBlock(errno) ? eIoStatus::WouldBlock : eIoStatus::Failed, 0};
    // The sender and the local address are filled in for a truncated datagram too.
    from = FromSockaddr(in);
    localIp = 0;
    for (cmsghdr* entry = CMSG_FIRSTHDR(&message); entry != nullptr; entry = CMSG_NXTHDR(&message, entry)) {
        if (entry->cmsg_level != IPPROTO_IP || entry->cmsg_type != IP_PKTINFO)
            continue;
        in_pktinfo info{};
        // Copied out because the payload of a control message is not guaranteed to be aligned for
        // in_pktinfo.
        std::memcpy(&info, CMSG_DATA(entry), sizeof info);
        // The local address the kernel would answer from: the destination itself
        // for a unicast datagram.
        localIp = ntohl(info.ipi_spec_dst.s_addr);
    }
    // With a 512-byte buffer, a 600-byte datagram gives n = 600 and is reported as Truncated with
    // count 0. An empty datagram is Done with count 0, not Closed.
    if (n > size)
        return {eIoStatus::Truncated, 0};
    return {eIoStatus::Done, static_cast<int>(n)};
}

bool SendDatagramFrom(tSocket socket, const char* data, int length, const tAddress& to, uint32_t localIp)
{
    sockaddr_in in = ToSockaddr(to);
    // iovec has no const form; sendmsg only reads the data.
    iovec piece{const_cast<char*>(data), static_cast<size_t>(length)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &in;
    message.msg_namelen = sizeof in;
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    if (localIp != 0) {
        message.msg_control = control;
        // Must be set before CMSG_FIRSTHDR, which returns null if the length has no room for a
        // header.
        message.msg_controllen = sizeof control;
        cmsghdr* entry = CMSG_FIRSTHDR(&message);
        entry->cmsg_level = IPPROTO_IP;
        entry->cmsg_type = IP_PKTINFO;
        // CMSG_LEN leaves out the trailing padding that CMSG_SPACE counted for the buffer.
        entry->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        // The interface index stays 0, so only the source address is fixed and routing still
        // chooses the way out.
        info.ipi_spec_dst.s_addr = htonl(localIp);
        std::memcpy(CMSG_DATA(entry), &info, sizeof info);
    }
    // Every error, a full send buffer included, comes back as false; errno still tells them apart.
    return sendmsg(socket, &message, MSG_NOSIGNAL) == length;
}

}  // namespace Net
}  // namespace PYX
