#pragma once
// The socket layer under the Engine's transport: IPv4 TCP and UDP over POSIX
// sockets, every call non-blocking except a connect with a bounded wait. Nothing
// outside Platform includes the system socket headers; callers see sockets as
// plain descriptors and addresses as tAddress.

#include <cstdint>

namespace PYX {
namespace Net {

using tSocket = int;
constexpr tSocket INVALID_SOCKET_HANDLE = -1;

// The game's one port, shared by its TCP listener and its UDP socket.
constexpr uint16_t GAME_PORT = 38940;

// An IPv4 endpoint, both fields in host byte order.
struct tAddress {
    uint32_t ip = 0;
    uint16_t port = 0;
};

inline bool operator==(const tAddress& a, const tAddress& b) { return a.ip == b.ip && a.port == b.port; }
inline bool operator!=(const tAddress& a, const tAddress& b) { return !(a == b); }

// Strict dotted IPv4 ("127.0.0.1"); false for anything else, including names and
// the shortened forms that inet_addr would take.
bool ParseAddress(const char* text, uint32_t& ip);
// Address and port together; false when the address does not parse.
bool MakeAddress(const char* text, uint16_t port, tAddress& address);

tSocket CreateStreamSocket();
tSocket CreateDatagramSocket();
// Closes the socket if it is open and leaves it INVALID_SOCKET_HANDLE.
void CloseSocket(tSocket& socket);
bool SetNonBlocking(tSocket socket);
// Lets a listener bind its port again while connections of a previous run linger.
bool SetReuseAddress(tSocket socket);
// Sends small writes at once instead of holding one back until the peer's delayed
// acknowledgement of the last: a frame's second message would otherwise come 40 ms late.
bool SetNoDelay(tSocket socket);
// Null address: every local address.
bool BindSocket(tSocket socket, const char* address, uint16_t port);
bool ListenSocket(tSocket socket, int backlog);
// 0 when the socket is not bound.
uint16_t GetLocalPort(tSocket socket);

enum class eConnectResult { Connected, Refused, TimedOut, Failed };
// Waits at most timeoutMs for the connection; the socket is non-blocking afterwards.
eConnectResult ConnectSocket(tSocket socket, const tAddress& peer, int timeoutMs);

// A waiting connection, non-blocking, or INVALID_SOCKET_HANDLE when none is waiting.
tSocket AcceptSocket(tSocket listener, tAddress& peer);

enum class eIoStatus {
    Done,        // count bytes moved
    WouldBlock,  // nothing waiting, or no room to send
    Closed,      // the peer closed its end of the stream
    Truncated,   // a datagram larger than the buffer arrived and was discarded
    Failed,
};

struct tIoResult {
    eIoStatus status;
    int count;
};

tIoResult ReceiveStream(tSocket socket, char* buffer, int size);
// Never raises SIGPIPE; a partial send reports the bytes that went out.
tIoResult SendStream(tSocket socket, const char* data, int length);
tIoResult ReceiveDatagram(tSocket socket, char* buffer, int size, tAddress& from);
bool SendDatagram(tSocket socket, const char* data, int length, const tAddress& to);

// A socket bound to every local address must answer from the one the peer sent to,
// or a peer that reached the host through a second address does not know the
// answer. These let a datagram socket learn and use that address.
bool SetReceiveDestination(tSocket socket);
// As ReceiveDatagram; localIp is the host address the datagram was sent to, 0 unless
// SetReceiveDestination was called.
tIoResult ReceiveDatagramAt(tSocket socket, char* buffer, int size, tAddress& from, uint32_t& localIp);
// As SendDatagram, leaving from localIp; 0 lets the route pick the address.
bool SendDatagramFrom(tSocket socket, const char* data, int length, const tAddress& to, uint32_t localIp);

}  // namespace Net
}  // namespace PYX
