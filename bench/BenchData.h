#pragma once
// The world the link benchmarks run in: a data folder filled with a large
// table, a real StandInServer on it, a logged-in link, a second raw
// connection that records the reply bytes exactly as they come off the
// wire, and the same server's request handling in-process (to split where
// the time of a fetch goes).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "standin/Server.h"
#include "standin/Store.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"

namespace bench {

// Size of the list the list benchmarks fetch.
inline constexpr std::int32_t kListLines = 100000;
// Records read one by one by the record benchmarks.
inline constexpr std::int32_t kMedlemRecords = 1000;
inline constexpr std::int32_t kMedlemSize = 3390;

// A socket stream that keeps a copy of every byte it reads (when asked).
class TCapturingStream : public TMyWinSocketClientStream {
 public:
  using TMyWinSocketClientStream::TMyWinSocketClientStream;
  std::int64_t Read(void* buffer, std::int64_t count) override;
  bool Capture = false;
  std::string Captured;
};

// One request of the list the benchmarks fetch (the view of the text table,
// every active record), as a message ready to send at a compression level.
void WriteListRequest(TNetStream& msg, std::int32_t table);

class TBenchEnv {
 public:
  TBenchEnv() = default;
  ~TBenchEnv();
  TBenchEnv(const TBenchEnv&) = delete;
  TBenchEnv& operator=(const TBenchEnv&) = delete;

  // Builds everything; false with Error when something fails.
  bool SetUp(std::string& error);
  void TearDown();

  // Lines of the text table's list (set before SetUp; the benchmarks use
  // kListLines, the profiling program fewer).
  std::int32_t ListLines = kListLines;

  // The tables.
  std::int32_t TextTable = 0;
  std::int32_t MedlemTable = 0;

  // The logged-in link on the StandInServer.
  TLink& Link() { return *link_; }
  TClientSocket& LinkSocket() { return *linkSocket_; }

  // The raw connection (logged in): Send/Receive of hand-made messages.
  TCapturingStream& Raw() { return *raw_; }

  // The list reply frame as it came off the wire (header and body) at a
  // compression level (0 or 2), and its body uncompressed.
  const std::string& ListFrame(int level) const { return level == 0 ? listFrame0_ : listFrame2_; }
  const std::string& ListBody() const { return listBody_; }
  // One record-read reply frame per compression level (for a canned peer),
  // and the average wire sizes of a record read's request and reply.
  const std::string& RecordFrame(int level) const { return level == 0 ? recordFrame0_ : recordFrame2_; }
  std::int32_t RecordRequestWire(int level) const { return level == 0 ? reqWire0_ : reqWire2_; }
  std::int32_t RecordReplyWire(int level) const { return level == 0 ? replyWire0_ : replyWire2_; }

  // The same server's request handling in-process, on the same data folder,
  // with a logged-in session.
  TStandInServer& InProcess() { return *inProcess_; }
  std::int32_t InProcessConnection() const { return inProcessConn_; }

  static const std::string& Password();

  // Writes the first record of the text table again, as it is, through a
  // connection of its own to the database file: for the server the table
  // has changed, so its next list is built anew. False when the write
  // fails.
  bool TouchTextTable();

 private:
  bool FillDataFolder(const std::string& folder, std::string& error);
  bool LoginRaw(std::string& error);
  bool CaptureReplies(std::string& error);

  std::unique_ptr<testsupport::TempWorkFolder> work_;
  std::string dataFolder_;
  testsupport::StandIn server_;
  std::unique_ptr<TClientSocket> linkSocket_;
  std::unique_ptr<TLink> link_;
  std::unique_ptr<TClientSocket> rawSocket_;
  std::unique_ptr<TCapturingStream> raw_;
  std::unique_ptr<TStandInServer> inProcess_;
  std::int32_t inProcessConn_ = 0;

  std::string dbFile_;
  std::unique_ptr<TStandInStore> side_;
  std::string firstText_;

  std::string listFrame0_, listFrame2_, listBody_;
  std::string recordFrame0_, recordFrame2_;
  std::int32_t reqWire0_ = 0, reqWire2_ = 0, replyWire0_ = 0, replyWire2_ = 0;
};

// The one environment of the program (set up by main).
TBenchEnv& Env();

}  // namespace bench
