#pragma once
// The socket stream and the message frame of the server protocol.
//
// The client talks to the database server over one TCP connection. Every
// exchange is one request followed by one reply; each is a message of a
// 28-byte header (StreamHeader) and a body of typed fields (TFieldStream),
// the body optionally compressed as one zlib stream.
//
//   TClientSocket            the client socket: address, port, connect,
//                            close (the start-up form creates it and hands
//                            it to the link)
//   TMyWinSocketStream       blocking reads and writes on that connection
//                            with time-outs, LastActivity and Busy
//   TMyWinSocketClientStream the stream the link creates (no changes)
//   TNetStream               one message: header fields, body, Send,
//                            Receive, Transact (exchange with reconnect)
//   TLinkOperations          what Transact needs of the link that owns the
//                            socket stream during a reconnect
//
// Everything runs on the user-interface thread. What the exchange asks of
// the user interface (hourglass, reconnect window, processing of events,
// ending the program) goes through UiBridge (foundation/lib/UiBridge.h); the
// waits of the reconnect schedule go through SleepMs.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/net/FieldStream.h"

// ---------------------------------------------------------------------------
// Limits

// The largest message the client accepts (header included, on the wire and
// uncompressed): 256 MB. A reply announcing more is refused before anything
// is allocated.
inline constexpr std::int32_t kMaxMessageSize = 256 * 1024 * 1024;
// Size of the header of every message.
inline constexpr std::int32_t kStreamHeaderSize = 28;

// ---------------------------------------------------------------------------
// The client socket

// A blocking TCP client socket (IPv4 or IPv6, TCP_NODELAY). Opening connects
// to Host:Port; closing ends the connection. Connected reports whether the
// socket is open (as the socket knows it; a peer that went away shows only
// on the next read or write).
class TClientSocket {
 public:
  TClientSocket();
  TClientSocket(std::string host, std::uint16_t port);
  virtual ~TClientSocket();
  TClientSocket(const TClientSocket&) = delete;
  TClientSocket& operator=(const TClientSocket&) = delete;

  std::string Host;
  std::uint16_t Port = 0;
  // Longest wait for a connection, in milliseconds.
  std::int32_t ConnectTimeoutMs = 10000;

  // Connects to Host:Port (closing an open connection first). True when
  // connected; the reason of a failure is in LastError.
  bool Open();
  // Ends the connection (nothing when none is open).
  void Close();
  bool Connected() const { return fd_ >= 0; }
  // The socket handle, -1 when closed.
  int Handle() const { return fd_; }
  // Takes over an already connected socket handle (tests, socket pairs).
  void Adopt(int fd);
  const std::string& LastError() const { return lastError_; }
  // Sets how long a blocking receive on the socket waits (SO_RCVTIMEO), in
  // milliseconds above 0; nothing is asked of the system when the socket
  // already waits that long. False when the socket is closed or refuses.
  bool SetReceiveTimeout(std::int64_t ms);

 private:
  int fd_ = -1;
  std::string lastError_;
  // The receive time-out set on the open socket; -1 when none was set.
  std::int64_t receiveTimeoutMs_ = -1;
};

// ---------------------------------------------------------------------------
// What Transact needs of the link

// The link object implements this and sets itself as the socket stream's
// Link. Transact calls it while it repairs a broken connection:
//   HasSavedPassword  a password that is not blank was saved by the last
//                     successful login (only then does Transact reconnect)
//   Disconnected      a reconnect begins
//   Relogin           log in again with the saved credentials on the newly
//                     connected socket, into a scratch user record that is
//                     then discarded. Must not run the connection-lost
//                     handling: a failed exchange is reported as Failed.
//                     On Refused, Message holds the server's text.
//   Connected         the relogin succeeded
class TLinkOperations {
 public:
  enum class TReloginResult { Ok, Refused, Failed };
  virtual ~TLinkOperations() = default;
  virtual bool HasSavedPassword() const = 0;
  virtual void Disconnected() = 0;
  virtual TReloginResult Relogin(std::string& message) = 0;
  virtual void Connected() = 0;
};

// ---------------------------------------------------------------------------
// The socket stream

class TMyWinSocketStream {
 public:
  // Read and write time-out of the link's socket stream, in milliseconds.
  static constexpr std::int64_t DefaultTimeoutMs = 12000000;

  TMyWinSocketStream(TClientSocket& clientSocket, std::int64_t timeoutMs);
  virtual ~TMyWinSocketStream();
  TMyWinSocketStream(const TMyWinSocketStream&) = delete;
  TMyWinSocketStream& operator=(const TMyWinSocketStream&) = delete;

  // Blocking read: waits up to TimeoutMs for data, then reads what has
  // arrived, up to Count bytes. Returns the count read (0 when the wait ran
  // out or the peer closed the connection), -1 on a socket error.
  // LastActivity is stamped on every successful read.
  virtual std::int64_t Read(void* buffer, std::int64_t count);
  // Blocking write of all Count bytes (each part waits up to TimeoutMs).
  // Returns the count written, -1 on a socket error. LastActivity is stamped
  // on success.
  virtual std::int64_t Write(const void* buffer, std::int64_t count);
  // Waits up to Ms milliseconds for data to read (or for the peer to close
  // the connection, which the next read reports); true when there is some.
  virtual bool WaitForData(std::int64_t ms);
  // What ReadWithin returns when nothing arrived within its wait.
  static constexpr std::int64_t kReadTimedOut = -2;
  // Waits up to Ms milliseconds for data and reads what has arrived, up to
  // Count bytes, through Read: the count read, 0 when the peer closed the
  // connection, -1 on a socket error, kReadTimedOut when nothing arrived
  // within the wait (or the socket is not open). On the client socket the
  // wait and the read are one receive that blocks in the system for at most
  // Ms (the socket's receive time-out), so that a reply costs one system
  // call, not a poll and a read.
  std::int64_t ReadWithin(void* buffer, std::int64_t count, std::int64_t ms);
  // Bytes that have arrived and wait to be read (0 when none or closed).
  virtual std::int64_t Pending();
  // Whether the socket is open.
  virtual bool Connected() const;

  // The component whose connection a reconnect closes and reopens.
  TClientSocket* ClientSocket = nullptr;
  // Time of the last successful read or write (0 at creation).
  double LastActivity = 0;
  // Set while Transact runs.
  bool Busy = false;
  // Set by Transact while the link logs in again (the relogin's own exchange
  // runs inside the busy transaction).
  bool ReloginRunning = false;
  // The link that owns this stream (null: no reconnect possible).
  TLinkOperations* Link = nullptr;

  std::int64_t TimeoutMs;
  // Waits of the receive: for the header, for the body to begin, and for
  // more data while surplus bytes are drained.
  std::int64_t HeaderWaitMs = 45000;
  std::int64_t BodyWaitMs = 4000;
  std::int64_t DrainWaitMs = 50;

 private:
  // While ReadWithin runs: the wait of its read (-1 otherwise: Read waits
  // TimeoutMs), and whether that wait ran out.
  std::int64_t readWaitMs_ = -1;
  bool readTimedOut_ = false;
};

class TMyWinSocketClientStream : public TMyWinSocketStream {
 public:
  using TMyWinSocketStream::TMyWinSocketStream;
};

// ---------------------------------------------------------------------------
// The message frame

// The first 28 bytes of every message, little-endian on the wire.
struct StreamHeader {
  std::int32_t Size = 0;      // whole message uncompressed, header included
  std::int32_t WireSize = 0;  // bytes on the wire, header included
  std::uint8_t Compressed = 0;  // 1: the bytes after the header are zlib
  std::uint8_t Fixed9 = 0;    // sent as 0
  std::uint8_t Fixed10 = 1;   // sent as 1
  std::uint8_t Fixed11 = 211;  // sent as 211 (0xD3)
  std::int32_t Command = 0;
  std::int32_t Result = 0;
  std::int32_t Table = 0;
  std::int32_t Param = 0;

  // The 28 wire bytes into Out (28 bytes).
  void Encode(std::uint8_t* out) const;
  // The header from 28 wire bytes.
  static StreamHeader Decode(const std::uint8_t* in);
};

// The length of the message body a reply header announces, after the checks
// every receive makes: WireSize from 28 up to kMaxMessageSize and, for a
// compressed body, Size from 28 up to kMaxMessageSize. -1 when the header
// is malformed; Why then tells what is wrong.
std::int64_t CheckedBodyLength(const StreamHeader& header, std::string& why);

// Inflates one zlib stream that must give exactly ExpectedLength bytes.
// False (Out empty) when the data is not a complete zlib stream or gives
// another length.
bool InflateExact(std::string_view compressed, std::int64_t expectedLength, std::string& out);
// zlib compression levels for DeflateZlib: zlib's default (6) and the
// fastest (1).
inline constexpr int kDeflateDefaultLevel = -1;
inline constexpr int kDeflateFastest = 1;
// Compresses data as one zlib stream (zlib format) at Level (0..9, or
// kDeflateDefaultLevel). False (Out empty) when zlib fails.
bool DeflateZlib(std::string_view data, std::string& out, int level = kDeflateDefaultLevel);
// The same, appending the stream to Out (what Out held stays; on failure Out
// is as it was).
bool DeflateZlibAppend(std::string_view data, std::string& out, int level = kDeflateDefaultLevel);
// Appends Data to Out as one zlib stream of stored blocks (zlib format with
// the default level's header and the Adler-32 trailer, the bytes kept as
// they are): any zlib inflater gives Data back. For a body so short that
// deflating it saves a few bytes at most, this costs a copy where deflate
// would build its tables and codes.
void StoreZlibAppend(std::string_view data, std::string& out);
// Bodies of at most this many bytes go out in stored blocks when their
// message is compressed.
inline constexpr std::size_t kStoreBodiesUpTo = 128;
// The Adler-32 checksum of Data (the trailer of a zlib stream), continuing
// from Adler (1 for a fresh checksum).
std::uint32_t Adler32Of(std::string_view data, std::uint32_t adler = 1);

// One message. While a request is built, the stream's first 28 bytes are a
// copy of the header and the body follows them; after a reply has been
// received the stream holds the reply body alone (decompressed), positioned
// at its start, and Header holds the reply's header.
class TNetStream : public TFieldStream {
 public:
  // All header fields 0 but Command and the fixed bytes; Compressed when the
  // connection's compression level is above 0; ShowHourglass set; the 28
  // header bytes written as the start of the stream.
  TNetStream(std::int32_t command, bool reconnect);
  ~TNetStream() override;

  StreamHeader Header;
  // While set, the hourglass shows during Transact.
  bool ShowHourglass = true;
  // Whether Transact may reconnect and repeat.
  bool Reconnect = false;
  // Set when Transact refused to run because another request was in flight
  // on the same socket stream; the socket was not touched.
  bool RefusedBusy = false;
  // When set, Receive reads the reply in steps: it waits for the reply's
  // bytes in slices of a few tens of milliseconds and calls this between
  // them (Received bytes of the reply's Total on the wire; Total -1 until
  // the reply's header has arrived), so that the user interface keeps
  // painting while a long reply arrives. The link stays busy meanwhile, so
  // no other request can start on it.
  std::function<void(std::int64_t Received, std::int64_t Total)> OnReceiving;

  // Sends the message (compressed when Compressed is set and the message is
  // longer than the compression threshold; on the main link a body of at
  // most kStoreBodiesUpTo bytes in stored blocks). True when every byte was
  // written.
  bool Send(TMyWinSocketStream& socketStream);
  // Receives a reply into this message; Result receives the reply header's
  // Result as soon as the header has been read. Failures go to the trace
  // hook DebugError.
  bool Receive(TMyWinSocketStream& socketStream, std::int32_t& result);
  // Sends the request and receives the reply; with Reconnect, repairs a
  // broken connection (reconnect, relogin, resend) as long as the user lets
  // it. True when a reply was received, whatever its Result.
  virtual bool Transact(TMyWinSocketStream& socketStream);

  // Immediate resends of a request whose exchange failed while no password
  // is saved (so no reconnect is possible).
  static constexpr int kImmediateResends = 3;
  // The reconnect wait before attempt n (1, 10, 20, then 25 seconds).
  static std::int32_t ReconnectWaitSeconds(int attempt);

 protected:
  // Variant of the frame (the file-service link's differs).
  struct TFrameVariant {
    std::uint8_t fixed9 = 0, fixed10 = 1, fixed11 = 211;
    // A message is compressed only when it is longer than this many bytes.
    std::int64_t compressAbove = 10;
    // A compressed body of at most this many bytes goes in stored blocks
    // (-1: every compressed body is deflated).
    std::int64_t storeBodiesUpTo = static_cast<std::int64_t>(kStoreBodiesUpTo);
    // Text for a short header read; empty: the counted text.
    std::string shortHeaderText;
    // Pass the compressed and inflated sizes to DebugTrace.
    bool traceSizes = false;
  };
  TFrameVariant variant_;

  // Puts the header fields into the first 28 bytes (growing the stream to 28
  // when it is shorter).
  void WriteHeaderBytes();
};

// The 32-bit value with its four bytes in reverse order.
std::uint32_t SwapBytes32(std::uint32_t value);

// The local computer's first IPv4 address as dotted text: the first
// non-loopback address of the host name, else of the first network interface
// that is up and not loopback, else the host name's loopback address;
// "No. IP Address" when there is none at all.
std::string GetLocalIP();
