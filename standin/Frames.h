#pragma once
// Request and reply frames as the stand-in server reads and writes them:
// the 28-byte header of the protocol (StreamHeader) and a body that may be
// one zlib stream. The main link and the file service differ only in the
// fixed header bytes and in when a reply is compressed.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/net/MySockets.h"

enum class TServiceKind { Main, Files };

// The largest request the server accepts, header included, on the wire and
// uncompressed. Requests carry at most a record of some 40 KB, a 32 KB file
// block or a settings text; anything larger is taken as malformed.
inline constexpr std::int64_t kMaxRequestBytes = 16 * 1024 * 1024;

// The number of body bytes that follow a request header on the wire, or -1
// when the header is malformed (Why then says what is wrong).
std::int64_t RequestBodyLength(const StreamHeader& header, std::int64_t maxBytes,
                               std::string& why);

// The body of a request from its wire bytes: inflated (to exactly the
// announced size) when the header says compressed. False when it cannot be.
bool DecodeRequestBody(const StreamHeader& header, std::string_view wireBody, std::string& body,
                       std::string& why);

// One whole reply frame for a request: the header echoes the request's
// command, table and parameter; the body is compressed when the request was
// (the file service only when the whole message is longer than 100 bytes).
std::string EncodeReplyFrame(const StreamHeader& request, TServiceKind kind, std::int32_t result,
                             std::string_view body);

// Whether the reply to a request goes compressed: when the request was (on
// the file service only when the whole message is longer than 100 bytes).
bool CompressReply(const StreamHeader& request, TServiceKind kind, std::size_t bodyBytes);

// Appends Body to Out compressed as the reply frames carry it (one zlib
// stream); false (Out as it was) when zlib fails.
bool DeflateReplyBody(std::string_view body, std::string& out);

// The 28 header bytes of a reply frame whose body follows as it lies:
// BodyBytes uncompressed, WireBodyBytes on the wire.
void EncodeReplyHeader(const StreamHeader& request, TServiceKind kind, std::int32_t result,
                       std::size_t bodyBytes, bool compressed, std::size_t wireBodyBytes,
                       std::uint8_t* out);

// A reply body the server hands out for more than one reply (the list of a
// table that has not changed since it was built). It is never changed once
// made; its compressed form is made once, by the first reply that needs it,
// and every later compressed reply sends those same bytes. Thread-safe.
class TSharedReplyBody {
 public:
  explicit TSharedReplyBody(std::string body) : body_(std::move(body)) {}
  TSharedReplyBody(const TSharedReplyBody&) = delete;
  TSharedReplyBody& operator=(const TSharedReplyBody&) = delete;

  const std::string& Bytes() const { return body_; }
  // The body as DeflateReplyBody gives it; false when zlib fails (the
  // reply then goes plain).
  bool Deflated(std::string_view& out) const;

 private:
  std::string body_;
  mutable std::once_flag once_;
  mutable std::string deflated_;
  mutable bool deflatedOk_ = false;
};

// Splits whole request frames off the front of Buffer, as a connection
// receives them. Complete: Header and Body hold the request and Used the
// frame's length; Incomplete: more bytes are needed; Malformed: Why says
// what is wrong (the connection is then closed).
enum class TFrameStatus { Complete, Incomplete, Malformed };
TFrameStatus TakeRequestFrame(std::string_view buffer, std::int64_t maxBytes, StreamHeader& header,
                              std::string& body, std::size_t& used, std::string& why);
