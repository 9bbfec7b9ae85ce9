#include "standin/Frames.h"

std::int64_t RequestBodyLength(const StreamHeader& h, std::int64_t maxBytes, std::string& why) {
  if (h.WireSize < kStreamHeaderSize || h.WireSize > maxBytes) {
    why = "wire size " + std::to_string(h.WireSize) + " outside 28.." + std::to_string(maxBytes);
    return -1;
  }
  if (h.Compressed > 1) {
    why = "compressed flag " + std::to_string(h.Compressed);
    return -1;
  }
  // An uncompressed message is as long as it is on the wire; only a
  // compressed one announces its inflated size.
  if (h.Compressed == 1 && (h.Size < kStreamHeaderSize || h.Size > maxBytes)) {
    why = "size " + std::to_string(h.Size) + " outside 28.." + std::to_string(maxBytes);
    return -1;
  }
  return static_cast<std::int64_t>(h.WireSize) - kStreamHeaderSize;
}

bool DecodeRequestBody(const StreamHeader& h, std::string_view wireBody, std::string& body,
                       std::string& why) {
  body.clear();
  if (h.Compressed == 0) {
    body.assign(wireBody);
    return true;
  }
  const std::int64_t expected = static_cast<std::int64_t>(h.Size) - kStreamHeaderSize;
  if (wireBody.empty()) {
    if (expected == 0) return true;
    why = "compressed message without body";
    return false;
  }
  if (!InflateExact(wireBody, expected, body)) {
    why = "body is not a zlib stream of " + std::to_string(expected) + " bytes";
    body.clear();
    return false;
  }
  return true;
}

std::string EncodeReplyFrame(const StreamHeader& request, TServiceKind kind, std::int32_t result,
                             std::string_view body) {
  StreamHeader h;
  h.Command = request.Command;
  h.Result = result;
  h.Table = request.Table;
  h.Param = request.Param;
  if (kind == TServiceKind::Files) {
    h.Fixed9 = 0;
    h.Fixed10 = 0;
    h.Fixed11 = 0;
  }
  const std::int64_t whole = kStreamHeaderSize + static_cast<std::int64_t>(body.size());
  bool compress = request.Compressed == 1;
  if (kind == TServiceKind::Files && whole <= 100) compress = false;
  std::string packed;
  if (compress && !DeflateZlib(body, packed)) compress = false;
  h.Size = static_cast<std::int32_t>(whole);
  h.Compressed = compress ? 1 : 0;
  const std::string_view wire = compress ? std::string_view(packed) : body;
  h.WireSize = static_cast<std::int32_t>(kStreamHeaderSize + wire.size());
  std::string frame(kStreamHeaderSize, '\0');
  h.Encode(reinterpret_cast<std::uint8_t*>(frame.data()));
  frame.append(wire);
  return frame;
}

TFrameStatus TakeRequestFrame(std::string_view buffer, std::int64_t maxBytes, StreamHeader& header,
                              std::string& body, std::size_t& used, std::string& why) {
  used = 0;
  body.clear();
  if (buffer.size() < static_cast<std::size_t>(kStreamHeaderSize)) return TFrameStatus::Incomplete;
  header = StreamHeader::Decode(reinterpret_cast<const std::uint8_t*>(buffer.data()));
  const std::int64_t length = RequestBodyLength(header, maxBytes, why);
  if (length < 0) return TFrameStatus::Malformed;
  const std::size_t whole = static_cast<std::size_t>(kStreamHeaderSize + length);
  if (buffer.size() < whole) return TFrameStatus::Incomplete;
  if (!DecodeRequestBody(header, buffer.substr(kStreamHeaderSize, length), body, why))
    return TFrameStatus::Malformed;
  used = whole;
  return TFrameStatus::Complete;
}
