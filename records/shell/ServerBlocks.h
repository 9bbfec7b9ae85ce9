#pragma once
// The fixed blocks of the server's administration functions, as the client
// and the stand-in server read and write them: the table information block
// (TableFn::TableInfo) and the server job status block (request 30). They
// travel whole, like records; bytes not laid out here are reserved (0).
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/lib/ShortStr.h"
#include "foundation/net/dBLink.h"

#pragma pack(push, 1)
// The table information block of a table (TableFn::TableInfo).
struct TTableInfoBlock {
  std::int32_t Active;            //   0 active records
  std::int32_t Deleted;           //   4 deleted records
  std::int32_t Positions;         //   8 record positions (the highest record number)
  std::int32_t RecordSize;        //  12
  std::int32_t IndexRecordSize;   //  16
  std::int32_t DataFileSize;      //  20 bytes of the table's data
  std::int32_t IndexFileSize;     //  24
  std::int32_t IndexMemory;       //  28
  double Fragmentation;           //  32 the share of deleted records, per cent
  std::int32_t TableNo;           //  40 the table's number (the administration does not read it)
  std::uint8_t Reserved44[4];     //  44
  ShortStr<180> Path;             //  48 the path of the table's data file ("DATA\<name>.dat")
  std::uint8_t MayArchive;        // 229 1: the table may be archived
  std::uint8_t MayExport;         // 230 1: the table may be exported
};

// What a backup job shows of its progress.
struct TBackupJobFigures {
  std::int32_t FilesMade;         //  0 (88) backup files made
  std::uint8_t Reserved4[12];     //  4
  std::int32_t TablesDone;        // 16 (104)
  std::int32_t Progress;          // 20 (108) progress within the current table, per cent
  std::uint8_t Reserved24[8];     // 24
};

// What a restore job shows of its progress.
struct TRestoreJobFigures {
  std::uint8_t Reserved0[12];     //  0
  std::int32_t Progress;          // 12 (100) per cent
  std::uint8_t Reserved16[16];    // 16
};

// What a replication job shows of its transfers.
struct TReplicationJobFigures {
  double MbDownloaded;            //  0 (88)
  double MbUploaded;              //  8 (96)
  double SpeedDown;               // 16 (104) kb/s
  double SpeedUp;                 // 24 (112) kb/s
};

// The server job status block (request 30).
struct TServerJobStatus {
  std::uint8_t State;                   //   0 ServerJobState
  ShortStr<22> ReplicationServer;       //   1 the replication server's name
  std::int32_t Port;                    //  24 its port
  std::int32_t FilesToDownload;         //  28
  std::int32_t FilesDownloaded;         //  32
  std::int32_t FilesToImport;           //  36
  std::int32_t FilesImported;           //  40
  std::int32_t FilesToUpload;           //  44
  std::int32_t FilesUploaded;           //  48
  std::int32_t ReplicationFilesMade;    //  52
  std::uint8_t Reserved56[32];          //  56
  union {                               //  88 the figures of the job's kind
    TBackupJobFigures Backup;
    TRestoreJobFigures Restore;
    TReplicationJobFigures Replication;
  };
  std::uint8_t Reserved120[600];        // 120
  double Started;                       // 720 the job's start (date-time)
};
#pragma pack(pop)

static_assert(sizeof(TTableInfoBlock) == kTableInfoSize);
static_assert(std::is_trivially_copyable_v<TTableInfoBlock>);
static_assert(offsetof(TTableInfoBlock, RecordSize) == 12);
static_assert(offsetof(TTableInfoBlock, Fragmentation) == 32);
static_assert(offsetof(TTableInfoBlock, TableNo) == 40);
static_assert(offsetof(TTableInfoBlock, Path) == 48);
static_assert(offsetof(TTableInfoBlock, MayArchive) == 229);
static_assert(offsetof(TTableInfoBlock, MayExport) == 230);

static_assert(sizeof(TBackupJobFigures) == 32);
static_assert(sizeof(TRestoreJobFigures) == 32);
static_assert(sizeof(TReplicationJobFigures) == 32);
static_assert(sizeof(TServerJobStatus) == kServerJobStatusSize);
static_assert(std::is_trivially_copyable_v<TServerJobStatus>);
static_assert(offsetof(TServerJobStatus, ReplicationServer) == 1);
static_assert(offsetof(TServerJobStatus, Port) == 24);
static_assert(offsetof(TServerJobStatus, FilesToDownload) == 28);
static_assert(offsetof(TServerJobStatus, ReplicationFilesMade) == 52);
static_assert(offsetof(TServerJobStatus, Backup) == 88);
static_assert(offsetof(TServerJobStatus, Backup) + offsetof(TBackupJobFigures, TablesDone) == 104);
static_assert(offsetof(TServerJobStatus, Backup) + offsetof(TBackupJobFigures, Progress) == 108);
static_assert(offsetof(TServerJobStatus, Restore) + offsetof(TRestoreJobFigures, Progress) == 100);
static_assert(offsetof(TServerJobStatus, Replication) + offsetof(TReplicationJobFigures, SpeedUp) ==
              112);
static_assert(offsetof(TServerJobStatus, Started) == 720);

// The states of a server job (TServerJobStatus::State).
namespace ServerJobState {
inline constexpr std::uint8_t None = 0;
inline constexpr std::uint8_t Running = 1;
inline constexpr std::uint8_t Connecting = 2;
inline constexpr std::uint8_t Downloading = 3;
inline constexpr std::uint8_t Importing = 4;
inline constexpr std::uint8_t MakingFiles = 5;
inline constexpr std::uint8_t Uploading = 6;
inline constexpr std::uint8_t Disconnecting = 7;
inline constexpr std::uint8_t Finished = 8;
inline constexpr std::uint8_t Aborted = 9;
}  // namespace ServerJobState
