#pragma once
// The stand-in server's one server job (backup, restore or replication):
// started with request 29, advanced one step each time its status is asked
// (request 30), so that a run is simple to watch and deterministic, listed
// by request 31 and stopped by request 32. The job is server-wide: a second
// start while one runs is refused.
//
// The status block (728 bytes) is laid out as the client reads it:
//   0 state (0 none, 1 running, 2 connecting, 3 downloading, 4 importing,
//     5 making replication files, 6 uploading, 7 disconnecting, 8 finished,
//     9 aborted); 1 the replication server's name (length byte + 22
//   characters); 24 its port; 28/32 files to download/downloaded; 36/40 to
//   import/imported; 44/48 to upload/uploaded; 52 replication files made;
//   88 backup files made (int32) or megabytes downloaded (double); 96
//   megabytes uploaded; 100 restore progress 0-100; 104 tables done
//   (int32) or download speed (double); 108 progress within the current
//   table; 112 upload speed; 720 the job's start (date-time).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFunctionContext;

inline constexpr std::size_t kJobStatusSize = 728;

// Job states.
enum : std::uint8_t {
  jsNone = 0,
  jsRunning = 1,
  jsConnecting = 2,
  jsDownloading = 3,
  jsImporting = 4,
  jsMakingFiles = 5,
  jsUploading = 6,
  jsDisconnecting = 7,
  jsFinished = 8,
  jsAborted = 9,
};

// One kind of job: its steps and its share of the status block.
class TServerJob {
 public:
  virtual ~TServerJob() = default;
  // Does the next step; the state moves on (to jsFinished or jsAborted at
  // the end).
  virtual void Step(TFunctionContext& Context) = 0;
  // Writes the job's fields into the status block (state and start are
  // written by the caller).
  virtual void Fill(std::string& Block) const = 0;
  // Called once when the job is stopped before its end.
  virtual void Stopped(TFunctionContext&) {}

  std::uint8_t State = jsRunning;
  double Started = 0;                 // date-time of the start
  std::vector<std::string> Messages;  // not yet sent with a status reply
  std::vector<std::string> LogLines;  // every line of the run

  void Say(const std::string& Line) {
    Messages.push_back(Line);
    LogLines.push_back(Line);
  }
  bool Running() const { return State != jsFinished && State != jsAborted; }
};

// Helpers of the block.
void PutJobInt(std::string& Block, std::size_t At, std::int32_t Value);
void PutJobDouble(std::string& Block, std::size_t At, double Value);

// A replication run of type Type (1-4) against the peer named in the
// server's "Replication.cfg"; Refusal is set (and null returned) when the
// run cannot start.
std::unique_ptr<TServerJob> MakeReplicationJob(TFunctionContext& Context, std::int32_t Type,
                                               const std::string& Options, std::string& Refusal);
