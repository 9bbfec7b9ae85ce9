// The link's query requests (55 and 59), their short-hands, the settings
// files and files kept on the server, and the texts of the server's
// access-denied codes.

#include <algorithm>
#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"

// ---------------------------------------------------------------------------
// Request 55

bool TLink::QueryDataBase(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1,
                          std::int32_t& I2, std::int32_t& I3, std::string& S1, std::string& S2,
                          std::string& S3, std::int32_t Param) {
  // A local object, so its destructor runs on every way out of the method, after the reply has
  // been read.
  TRequestStamp stamp(*this);
  TNetStream msg(rqQueryDataBase, true);
  msg.Header.Table = Table;
  msg.Header.Param = Param;
  // The integers and texts travel both ways: the caller's values go out here, and the reply
  // overwrites the same variables. The reply does not repeat QueryType; it starts with I1.
  msg.WriteInt16(QueryType);
  msg.WriteInt32(I1);
  msg.WriteInt32(I2);
  msg.WriteInt32(I3);
  msg.WriteText(S1);
  msg.WriteText(S2);
  msg.WriteText(S3);
  // Cleared before the exchange so that a failed request does not leave the previous query's
  // result standing.
  LastQueryResult = 0;
  if (!Exchange(msg)) return false;
  // The return value only says that the exchange went through. The server's own result is kept
  // here until the next query resets it.
  LastQueryResult = msg.Header.Result;
  // Fields the reply does not hold leave the integers as sent and the texts
  // empty.
  msg.ReadInt32(I1);
  msg.ReadInt32(I2);
  msg.ReadInt32(I3);
  msg.ReadText(S1);
  msg.ReadText(S2);
  msg.ReadText(S3);
  DebugTrace("QueryDataBase ok");
  return true;
}

// ---------------------------------------------------------------------------
// Short-hands

bool TLink::QueryS1(std::int32_t Table, std::int16_t QueryType, std::string& S1) {
  // The fields a short-hand leaves out are sent as 0 or empty text, and what the reply puts in
  // them is dropped with these locals. The same holds for the short-hands below.
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s2, s3;
  return QueryDataBase(Table, QueryType, i1, i2, i3, S1, s2, s3);
}

bool TLink::QueryS2(std::int32_t Table, std::int16_t QueryType, std::string& S1,
                    std::string& S2) {
  // S1 and S2 are sent as well as received, so a text meant only as output should be cleared by
  // the caller first.
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s3;
  return QueryDataBase(Table, QueryType, i1, i2, i3, S1, S2, s3);
}

bool TLink::QueryS3(std::int32_t Table, std::int16_t QueryType, std::string& S1, std::string& S2,
                    std::string& S3) {
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  return QueryDataBase(Table, QueryType, i1, i2, i3, S1, S2, S3);
}

bool TLink::QueryI1(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1) {
  // I1 goes to the server with the value it has on entry, so it must be initialised even when only
  // the answer matters.
  std::int32_t i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  return QueryDataBase(Table, QueryType, I1, i2, i3, s1, s2, s3);
}

bool TLink::QueryI2(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1,
                    std::int32_t& I2) {
  std::int32_t i3 = 0;
  std::string s1, s2, s3;
  return QueryDataBase(Table, QueryType, I1, I2, i3, s1, s2, s3);
}

bool TLink::QueryI3(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1,
                    std::int32_t& I2, std::int32_t& I3) {
  std::string s1, s2, s3;
  return QueryDataBase(Table, QueryType, I1, I2, I3, s1, s2, s3);
}

bool TLink::QueryS1I1(std::int32_t Table, std::int16_t QueryType, std::string& S1,
                      std::int32_t& I1) {
  // The short-hands take texts before integers, while QueryDataBase takes integers first; keep the
  // swap when changing this call.
  std::int32_t i2 = 0, i3 = 0;
  std::string s2, s3;
  return QueryDataBase(Table, QueryType, I1, i2, i3, S1, s2, s3);
}

bool TLink::QueryS2I1(std::int32_t Table, std::int16_t QueryType, std::string& S1,
                      std::string& S2, std::int32_t& I1) {
  std::int32_t i2 = 0, i3 = 0;
  std::string s3;
  return QueryDataBase(Table, QueryType, I1, i2, i3, S1, S2, s3);
}

bool TLink::QueryS3I1(std::int32_t Table, std::int16_t QueryType, std::string& S1,
                      std::string& S2, std::string& S3, std::int32_t& I1) {
  std::int32_t i2 = 0, i3 = 0;
  return QueryDataBase(Table, QueryType, I1, i2, i3, S1, S2, S3);
}

bool TLink::QueryS1I2(std::int32_t Table, std::int16_t QueryType, std::string& S1,
                      std::int32_t& I1, std::int32_t& I2) {
  // I3 is not passed on to the caller; a query type that answers in it needs one of the I3
  // short-hands.
  std::int32_t i3 = 0;
  std::string s2, s3;
  return QueryDataBase(Table, QueryType, I1, I2, i3, S1, s2, s3);
}

bool TLink::QueryS2I2(std::int32_t Table, std::int16_t QueryType, std::string& S1,
                      std::string& S2, std::int32_t& I1, std::int32_t& I2) {
  std::int32_t i3 = 0;
  std::string s3;
  return QueryDataBase(Table, QueryType, I1, I2, i3, S1, S2, s3);
}

bool TLink::QueryS3I2(std::int32_t Table, std::int16_t QueryType, std::string& S1,
                      std::string& S2, std::string& S3, std::int32_t& I1, std::int32_t& I2) {
  std::int32_t i3 = 0;
  return QueryDataBase(Table, QueryType, I1, I2, i3, S1, S2, S3);
}

bool TLink::QueryS1I3(std::int32_t Table, std::int16_t QueryType, std::string& S1,
                      std::int32_t& I1, std::int32_t& I2, std::int32_t& I3) {
  std::string s2, s3;
  return QueryDataBase(Table, QueryType, I1, I2, I3, S1, s2, s3);
}

bool TLink::QueryS2I3(std::int32_t Table, std::int16_t QueryType, std::string& S1,
                      std::string& S2, std::int32_t& I1, std::int32_t& I2, std::int32_t& I3) {
  // Only S3 is hidden here; a query that uses all six fields calls QueryDataBase directly.
  std::string s3;
  return QueryDataBase(Table, QueryType, I1, I2, I3, S1, S2, s3);
}

// ---------------------------------------------------------------------------
// Request 59

bool TLink::QueryDatabase2(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1,
                           std::int32_t& I2, std::string& S, void* Buffer,
                           std::int32_t BufferSize, std::int32_t Param) {
  TRequestStamp stamp(*this);
  // A null Buffer is accepted only with size 0, which sends an empty block.
  if (BufferSize < 0 || (BufferSize > 0 && Buffer == nullptr)) return false;
  TNetStream msg(rqQueryDatabase2, true);
  msg.Header.Table = Table;
  msg.Header.Param = Param;
  msg.WriteInt16(QueryType);
  msg.WriteInt32(I1);
  msg.WriteInt32(I2);
  msg.WriteText(S);
  // The size goes ahead of the bytes, and the reply uses the same layout: I1, I2, S, size, bytes.
  msg.WriteInt32(BufferSize);
  msg.WriteBlock(Buffer, BufferSize);
  if (!Exchange(msg)) return false;
  std::int32_t replySize = 0;
  // Reading stops at the first missing field. Values read before it stay in the caller's
  // variables, and the method still returns true, since that reports only the exchange.
  if (msg.ReadInt32(I1) && msg.ReadInt32(I2) && msg.ReadText(S) && msg.ReadInt32(replySize)) {
    // A difference is logged but does not fail the request. If 300 bytes are announced for a
    // buffer of 200, the first 200 are read and the rest is left in the message.
    if (replySize != BufferSize) {
      DebugError("dBLink.QueryDatabase2, can not handled difference in BufSize, qt=" +
                 IntText(QueryType));
    }
    // Read with the request's size; a shorter reply leaves the rest of the
    // buffer as it was.
    if (BufferSize > 0) msg.Read(Buffer, BufferSize);
  }
  return true;
}

bool TLink::QueryDatabase2Realloc(std::int32_t Table, std::int16_t QueryType, std::int32_t& I1,
                                  std::int32_t& I2, std::string& S,
                                  std::vector<std::uint8_t>& Buffer, std::int32_t& Size,
                                  std::int32_t Param) {
  // Unlike QueryDatabase2, this variant lets the reply have another size than the request: Buffer
  // is resized to what arrived and Size reports it.
  TRequestStamp stamp(*this);
  // Must come before the cast below, which would turn -1 into an enormous allocation.
  if (Size < 0) Size = 0;
  // The buffer goes out with Size bytes (zeros beyond what the buffer holds).
  std::vector<std::uint8_t> outgoing(static_cast<std::size_t>(Size), 0);
  // Limited by both sizes: a Buffer of 10 bytes with Size 16 sends the 10 and six zeros, while one
  // of 20 bytes sends its first 16.
  std::copy_n(Buffer.begin(), std::min<std::size_t>(Buffer.size(), outgoing.size()),
              outgoing.begin());
  TNetStream msg(rqQueryDatabase2, true);
  msg.Header.Table = Table;
  msg.Header.Param = Param;
  msg.WriteInt16(QueryType);
  msg.WriteInt32(I1);
  msg.WriteInt32(I2);
  msg.WriteText(S);
  msg.WriteInt32(Size);
  msg.WriteBlock(outgoing.data(), Size);
  if (!Exchange(msg)) return false;
  std::int32_t replySize = 0;
  if (msg.ReadInt32(I1) && msg.ReadInt32(I2) && msg.ReadText(S) && msg.ReadInt32(replySize)) {
    // A negative size is handled as an empty reply, so it never reaches the cast to size_t.
    if (replySize < 0) {
      DebugError("dBLink.QueryDatabase2Realloc, negative reply size, qt=" + IntText(QueryType));
      replySize = 0;
    }
    if (replySize > msg.Remaining()) {
      // Never trust an announced size beyond the bytes that arrived.
      DebugError("dBLink.QueryDatabase2Realloc, reply shorter than announced, qt=" +
                 IntText(QueryType));
      // The cast can not overflow, because this branch is taken only when Remaining() is below a
      // 32-bit value. With 500 announced and 120 left, 120 are read.
      replySize = static_cast<std::int32_t>(msg.Remaining());
    }
    // Size is what tells the caller how much arrived: for an empty reply it becomes 0 while Buffer
    // keeps its old bytes. When a field before it is missing, neither is changed here.
    Size = replySize;
    if (replySize > 0) {
      Buffer.assign(static_cast<std::size_t>(replySize), 0);
      msg.Read(Buffer.data(), replySize);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Settings files and files on the server

bool TLink::ReadServerConfig(const std::string& FileName, std::string& Text) {
  // A copy, because the query writes the reply's first text back into its argument and FileName is
  // const.
  std::string s1 = FileName;
  // Text is sent as the second field too, so clearing it keeps old content from going out, and it
  // stays empty when the exchange fails.
  Text.clear();
  return QueryS2(0, ServerFn::ReadServerConfig, s1, Text);
}

bool TLink::WriteServerConfig(const std::string& FileName, const std::string& Text) {
  std::string s1 = FileName, s2 = Text;
  // Stays 0 when the reply does not hold the field, so only an explicit 1 from the server counts
  // as written.
  std::int32_t i1 = 0;
  return QueryS2I1(0, ServerFn::WriteServerConfig, s1, s2, i1) && i1 == 1;
}

bool TLink::SaveServerFile(const std::string& Folder, const std::string& FileName,
                           const std::string& Text, bool Create, std::string& Message) {
  Message.clear();
  std::string s1 = Folder, s2 = FileName, s3 = Text;
  // Carries the Create flag out and the server's outcome back.
  std::int32_t i1 = Create ? 1 : 0;
  // Message stays empty here, and also for 0 or a code not listed below, so callers must go by the
  // return value and not by an empty Message.
  if (!QueryS3I1(0, ServerFn::SaveServerFile, s1, s2, s3, i1)) return false;
  if (i1 > 0) return true;
  // These codes belong to this request alone; AccessDeniedText gives the same numbers other
  // meanings.
  switch (i1) {
    case -1:
      Message = "Directory not allowed";
      break;
    case -2:
      Message = "Not able to create directory";
      break;
    case -3:
      Message = "Directory not found";
      break;
    case -4:
      Message = "Error saving file";
      break;
    default:
      break;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Access-denied texts

void AccessDeniedText(std::int32_t Code, const std::string& Path, std::string& Message) {
  // Each text ends with an open parenthesis that the last line closes after the path: code -3 with
  // path x/y gives "ACCESS DENIED: Illegal root path (x/y)".
  const char* text = nullptr;
  switch (Code) {
    case -1:
      text = "ACCESS DENIED: No Path (";
      break;
    case -2:
      text = "ACCESS DENIED: Path for FTP not allowed (";
      break;
    case -3:
      text = "ACCESS DENIED: Illegal root path (";
      break;
    case -4:
      text = "ACCESS DENIED: Illegal relative path (";
      break;
    default:
      break;
  }
  // Message is replaced for every code. One outside -1 to -4 empties it, so an earlier text does
  // not survive.
  Message = text == nullptr ? std::string() : std::string(text) + Path + ")";
}

std::string AccessDeniedText(std::int32_t Code, const std::string& Path) {
  std::string message;
  AccessDeniedText(Code, Path, message);
  return message;
}
