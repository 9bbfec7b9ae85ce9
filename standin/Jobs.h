#pragma once
// The stand-in server's one server job (backup, restore or replication):
// started with request 29, advanced one step each time its status is asked
// (request 30), so that a run is simple to watch and deterministic, listed
// by request 31 and stopped by request 32. The job is server-wide: a second
// start while one runs is refused.
//
// The status block is TServerJobStatus (records/shell/ServerBlocks.h), laid
// out as the client reads it: the state, the replication's counts and each
// kind of job's own figures, and the job's start.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/shell/ServerBlocks.h"

class TFunctionContext;

// Job states (ServerJobState), by the stand-in's short names.
inline constexpr std::uint8_t jsNone = ServerJobState::None;
inline constexpr std::uint8_t jsRunning = ServerJobState::Running;
inline constexpr std::uint8_t jsConnecting = ServerJobState::Connecting;
inline constexpr std::uint8_t jsDownloading = ServerJobState::Downloading;
inline constexpr std::uint8_t jsImporting = ServerJobState::Importing;
inline constexpr std::uint8_t jsMakingFiles = ServerJobState::MakingFiles;
inline constexpr std::uint8_t jsUploading = ServerJobState::Uploading;
inline constexpr std::uint8_t jsDisconnecting = ServerJobState::Disconnecting;
inline constexpr std::uint8_t jsFinished = ServerJobState::Finished;
inline constexpr std::uint8_t jsAborted = ServerJobState::Aborted;

// One kind of job: its steps and its share of the status block.
class TServerJob {
 public:
  virtual ~TServerJob() = default;
  // Does the next step; the state moves on (to jsFinished or jsAborted at
  // the end).
  virtual void Step(TFunctionContext& Context) = 0;
  // Writes the job's fields into the status block (state and start are
  // written by the caller).
  virtual void Fill(TServerJobStatus& Status) const = 0;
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

// A replication run of type Type (1-4) against the peer named in the
// server's "Replication.cfg"; Refusal is set (and null returned) when the
// run cannot start.
std::unique_ptr<TServerJob> MakeReplicationJob(TFunctionContext& Context, std::int32_t Type,
                                               const std::string& Options, std::string& Refusal);
