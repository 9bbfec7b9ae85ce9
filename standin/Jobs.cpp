// The stand-in server's functions for server jobs: backup, restore and
// replication (requests 29-32), and the test backup of the automatic backup
// settings (ServerFn::TestBackupStart and TestBackupStep on table 0).
//
// A backup writes the chosen tables' records into XML files with the
// BACKUPINFO header, one file per table, named "TMP\<login number>-Backup
// <nnn>.xml" in the data folder, from where the client fetches them. Each
// record is one element holding its bytes as hexadecimal text, so that a
// restore gives the records back byte for byte:
//
//   <TABLE NAME="Medlem" SIZE="1600" COUNT="2">
//     <R FP="1">0100...</R>
//   </TABLE>
//
// A restore reads such a file from "REPLICATE\IN\" and writes its records
// back at their record numbers; a stored record with a later change date is
// kept unless the job was asked to overwrite newer records.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/net/FieldStream.h"
#include "foundation/net/dBLink.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/Jobs.h"
#include "standin/Passwords.h"
#include "standin/PathGuard.h"
#include "standin/RecordHeader.h"
#include "standin/TableCatalog.h"

namespace fs = std::filesystem;

namespace {

// The largest restore file the stand-in reads into memory.
constexpr std::int64_t kMaxRestoreFileBytes = 512LL * 1024 * 1024;

// The one job of the server and the last test backup.
std::unique_ptr<TServerJob>& CurrentJob() {
  // The function-local static is created on the first call and lives until the process ends. It is
  // returned by reference so that StartJob can replace the job while JobStatus, JobLog and StopJob
  // see the same one. It holds null until a first job has been started.
  static std::unique_ptr<TServerJob> job;
  return job;
}

// ---------------------------------------------------------------------------
// Tables by number

// The name of a table number; empty when the server has no such table.
std::string TableNameOf(TFunctionContext& Context, std::int32_t No) {
  // Table numbers come from the context, not from the catalog, so each definition's number is
  // looked up by name and compared.
  for (const TTableDef& def : StandInCatalog())
    if (Context.TableNumber(def.Name) == No) return def.Name;
  return {};
}

// Tables whose records a backup, a restore or a replication moves: every
// table but the users (their passwords live apart) and the attached texts.
bool IsMovableTable(const std::string& Name) {
  // An empty name counts as not movable. TableNameOf returns one for an unknown number, so callers
  // can pass its result straight in. Both sides are upper-cased, which makes the test independent
  // of letter case.
  return !Name.empty() && UpperText(Name) != UpperText(kUserTableName) &&
         UpperText(Name) != UpperText(kTextTableName);
}

// ---------------------------------------------------------------------------
// Backup files

struct TBackupTable {
  std::string Name;
  // Each entry in Records holds exactly this many bytes; ReadBackupFile refuses the file
  // otherwise.
  std::int32_t RecordSize = 0;
  std::vector<std::pair<std::int32_t, std::string>> Records;  // fp, bytes
};

// Writes one backup file of one table: the header, then the records whose
// change day lies in [Day1, Day2] (every record when Day1 <= 0 and Day2 <= 0).
bool WriteBackupFile(TFunctionContext& Context, const std::string& Local, std::int32_t TableNo,
                     const std::string& Name, std::int32_t Kind, std::int32_t Day1,
                     std::int32_t Day2, std::int32_t& Count) {
  // Cleared first, so a failed write leaves the caller with 0 and not an older count.
  Count = 0;
  std::vector<std::pair<std::int32_t, std::string>> records;
  Context.ForEachRecord(TableNo, [&](std::int32_t Fp, std::string_view Record) {
    const TStandInRecordHeader h = ReadRecordHeader(Record);
    // Only kind 2 filters by day, and both ends are included: with Day1 100 and Day2 200, a record
    // changed on day 200 is taken and one from day 201 is left out. The other kinds take every
    // record whatever the days say.
    if (Kind == 2 && (h.ChangeDate < Day1 || h.ChangeDate > Day2)) return true;
    // The bytes are copied, so the list does not depend on the view staying valid after the
    // callback.
    records.emplace_back(Fp, std::string(Record));
    return true;
  });
  // The whole document is built in memory and reaches the disk in one call at the end. The records
  // are gathered before this point because CONTENTS and COUNT, which come ahead of them, need
  // their number.
  TXMLMemoryWriter w;
  w.WriteTag("BACKUP");
  w.WriteTag("BACKUPINFO");
  w.WriteElement("COMPANY", Context.Value("Company", ""));
  w.WriteElement("PROGRAM", "StandInServer");
  w.WriteElement("VERSION", "1");
  w.WriteElement("USER", Context.UserName());
  w.WriteElement("DATE", DateTimeText(true, NowDateTime()));
  w.WriteElement("BACKUPTYPE", "SERVER BACKUP");
  w.WriteIntElement("BACKUP_TYPE", Kind);
  w.WriteElement("COMP_NO_FORMAT", Context.Value("CompNoFormat", ""));
  w.WriteElement("SYSTEM_ID", Context.Value("SystemId", "0"));
  w.WriteIntElement("CONTENTS", static_cast<std::int32_t>(records.size()));
  w.WriteElement("INFO", Name);
  w.WriteTag("/BACKUPINFO");
  // ReadBackupFile finds tables and records by plain text search, so the spelling here, with one
  // space before each attribute and double quotes round the values, has to match what it looks
  // for. The escaping of the name is undone in AttributeOf.
  w.AddLine("  <TABLE NAME=\"" + TXMLBaseWriter::EscapeText(Name) + "\" SIZE=\"" +
            std::to_string(Context.TableRecordSize(TableNo)) + "\" COUNT=\"" +
            std::to_string(records.size()) + "\">");
  for (const auto& [fp, bytes] : records)
    w.AddLine("    <R FP=\"" + std::to_string(fp) + "\">" + HexOf(bytes) + "</R>");
  w.AddLine("  </TABLE>");
  w.WriteTag("/BACKUP");
  std::error_code ec;
  // With an error code the call does not throw; the outcome is judged by the write that follows.
  fs::create_directories(fs::path(Local).parent_path(), ec);
  if (!ReplaceFileText(w.GetDocText(), Local)) return false;
  Count = static_cast<std::int32_t>(records.size());
  return true;
}

// The value of attribute Name in an opening tag's text; false when absent.
bool AttributeOf(std::string_view Tag, std::string_view Name, std::string& Value) {
  // The leading space keeps the key from matching the tail of a longer attribute name. For SIZE in
  // a tag with SIZE="1600" the key is seven characters long, and the value runs from there to the
  // next quote.
  const std::string key = " " + std::string(Name) + "=\"";
  const std::size_t at = Tag.find(key);
  if (at == std::string_view::npos) return false;
  const std::size_t start = at + key.size();
  const std::size_t end = Tag.find('"', start);
  if (end == std::string_view::npos) return false;
  Value = std::string(Tag.substr(start, end - start));
  Value = ReplaceAllText(Value, "&quot;", "\"");
  Value = ReplaceAllText(Value, "&apos;", "'");
  Value = ReplaceAllText(Value, "&lt;", "<");
  Value = ReplaceAllText(Value, "&gt;", ">");
  // The ampersand must be decoded last. The text "&amp;lt;" stands for "&lt;"; decoding the
  // ampersand first would turn it into "<" in the later replacements.
  Value = ReplaceAllText(Value, "&amp;", "&");
  return true;
}

// Accepts plain digits only: a sign, a space or an empty text fails and leaves Value untouched.
// The limit of nine digits means at most 999999999, which fits in 32 bits, so stoi cannot throw.
bool WholeNumber(const std::string& Text, std::int32_t& Value) {
  if (Text.empty() || Text.size() > 9) return false;
  for (char c : Text)
    if (c < '0' || c > '9') return false;
  Value = std::stoi(Text);
  return true;
}

// Reads the tables of a backup file. False, with Error, when the file is
// not a backup file of this form; a damaged record element ends the read.
bool ReadBackupFile(const std::string& Text, std::vector<TBackupTable>& Tables,
                    std::string& Error) {
  Tables.clear();
  if (Text.find("<BACKUPINFO>") == std::string::npos) {
    Error = "¦Filen er ingen backup-fil¦The file is not a backup file¦Fila er ingen backup-fil¦¦";
    return false;
  }
  std::size_t pos = 0;
  while ((pos = Text.find("<TABLE ", pos)) != std::string::npos) {
    const std::size_t tagEnd = Text.find('>', pos);
    const std::size_t end = Text.find("</TABLE>", pos);
    if (tagEnd == std::string::npos || end == std::string::npos || end < tagEnd) break;
    const std::string_view tag(Text.data() + pos, tagEnd - pos);
    TBackupTable t;
    std::string size;
    // A record must be at least as long as the record header, because RestoreTable later reads a
    // header from these bytes.
    if (!AttributeOf(tag, "NAME", t.Name) || !AttributeOf(tag, "SIZE", size) ||
        !WholeNumber(size, t.RecordSize) || t.RecordSize < static_cast<std::int32_t>(kStandInHeaderSize)) {
      Error = "¦Skadet tabell i backup-fila¦Damaged table in the backup file¦¦";
      return false;
    }
    std::size_t r = tagEnd;
    // The bound at the table's end tag keeps the records of the next table from being counted to
    // this one.
    while ((r = Text.find("<R FP=\"", r)) != std::string::npos && r < end) {
      // Seven is the length of the text searched for. With r at 0 in <R FP="1">0100</R>, the
      // closing quote is at 8, the bracket at 9 and the end tag at 14, so the record number is the
      // one character at 7 and the hexadecimal text the four from 10.
      const std::size_t q = Text.find('"', r + 7);
      const std::size_t valueStart = Text.find('>', r);
      const std::size_t valueEnd = Text.find("</R>", r);
      std::int32_t fp = 0;
      std::string bytes;
      // The order matters: the positions are tested before they are used to cut out text. A single
      // bad record refuses the whole file, and since the restore job writes nothing until the
      // reading has succeeded, the tables are then left unchanged.
      if (q == std::string::npos || valueStart == std::string::npos ||
          valueEnd == std::string::npos || valueEnd > end || valueStart > valueEnd ||
          !WholeNumber(Text.substr(r + 7, q - r - 7), fp) || fp <= 0 ||
          !BytesOfHex(std::string_view(Text).substr(valueStart + 1, valueEnd - valueStart - 1),
                      bytes) ||
          static_cast<std::int32_t>(bytes.size()) != t.RecordSize) {
        Error = "¦Skadet post i backup-fila¦Damaged record in the backup file¦¦";
        return false;
      }
      t.Records.emplace_back(fp, std::move(bytes));
      // Continues after the four characters of the record's end tag.
      r = valueEnd + 4;
    }
    Tables.push_back(std::move(t));
    // Continues after the eight characters of the table's end tag.
    pos = end + 8;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The backup job

class TBackupJob final : public TServerJob {
 public:
  // The connection number of the user who started the job; it begins each file name and so keeps
  // the files of different connections apart.
  std::int32_t Login = 0;
  // ParseBackupCommand lets through 1, 2 and 5; only 2 makes use of Day1 and Day2.
  std::int32_t Kind = 1;
  std::int32_t Day1 = 0, Day2 = 0;
  // Table numbers in the order the client gave them, without duplicates and all movable, as
  // ParseBackupCommand ensures.
  std::vector<std::int32_t> Tables;
  std::int32_t Done = 0;       // tables written
  std::int32_t FilesMade = 0;
  std::string Folder;          // where the files go, as a client path
  std::string DataFolder;

  // The client path of backup file Number.
  std::string FileName(std::int32_t Number) const {
    // Pads to three digits: login 12 and number 3 give "12-Backup003.xml" after the folder.
    // Numbers from 1000 up are used at full length.
    std::string nnn = std::to_string(Number);
    while (nnn.size() < 3) nnn = "0" + nnn;
    return Folder + std::to_string(Login) + "-Backup" + nnn + ".xml";
  }

  // Writes one table per call, and JobStatus makes the calls, so the job moves on only when a
  // client asks for its status. Two tables take three steps: two that write and one that finds
  // nothing left and finishes.
  void Step(TFunctionContext& Context) override {
    if (Done >= static_cast<std::int32_t>(Tables.size())) {
      State = jsFinished;
      Say("¦Backup ferdig¦Backup finished¦Backup ferdig¦¦: " + std::to_string(FilesMade) +
          " ¦filer¦files¦filer¦¦");
      return;
    }
    const std::int32_t no = Tables[Done];
    const std::string name = TableNameOf(Context, no);
    std::string local;
    std::int32_t count = 0;
    const std::string file = FileName(FilesMade + 1);
    // The path must resolve before anything is written. A failure ends the job with the counters
    // unchanged; files from earlier steps stay where they are.
    if (ResolveDataPath(DataFolder, file, local) != 1 ||
        !WriteBackupFile(Context, local, no, name, Kind, Day1, Day2, count)) {
      State = jsAborted;
      Say("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skrive¦¦ " + file);
      Context.Log("backup: " + file + " could not be written");
      return;
    }
    ++FilesMade;
    ++Done;
    Say(name + ": " + std::to_string(count) + " ¦poster¦records¦postar¦¦");
  }

  void Fill(TServerJobStatus& Status) const override {
    // Progress stays 0 until the job has finished, so the movement in between shows only in the
    // counts of files and tables.
    Status.Backup.FilesMade = FilesMade;
    Status.Backup.TablesDone = Done;
    Status.Backup.Progress = State == jsFinished ? 100 : 0;
  }
};

// Parses "Backup:[NoDel]|kind|day1|day2|t1,t2,...". False with Refusal when
// the text is not such a command or names a table that cannot be backed up.
bool ParseBackupCommand(TFunctionContext& Context, const std::string& Text, TBackupJob& Job,
                        std::string& Refusal) {
  // Each TakeField removes a field from the front of the rest, so the fields must be taken in the
  // order of the command. "Backup:NoDel|2|100|200|3,5,3" gives kind 2, days 100 to 200 and tables
  // 3 and 5, provided both can be moved.
  std::string rest = TextAfterStr("Backup:", Text, false);
  const std::string head = TakeField(rest, U'|');
  if (!head.empty() && UpperText(head) != "NODEL") {
    Refusal = "¦Ukjent backup-kommando¦Unknown backup command¦Ukjend backup-kommando¦¦";
    return false;
  }
  std::int32_t kind = 0, d1 = 0, d2 = 0;
  const std::string kindText = TakeField(rest, U'|');
  const std::string d1Text = TakeField(rest, U'|');
  const std::string d2Text = TakeField(rest, U'|');
  // Both days must be given as digits for every kind, even where they are not used; an empty day
  // field refuses the command.
  if (!WholeNumber(kindText, kind) || (kind != 1 && kind != 2 && kind != 5) ||
      !WholeNumber(TrimText(d1Text), d1) || !WholeNumber(TrimText(d2Text), d2)) {
    Refusal = "¦Ukjent backup-kommando¦Unknown backup command¦Ukjend backup-kommando¦¦";
    return false;
  }
  Job.Kind = kind;
  Job.Day1 = d1;
  Job.Day2 = d2;
  std::string list = rest;
  while (!StrIsBlank(list)) {
    const std::string item = TrimText(TakeField(list, U','));
    std::int32_t no = 0;
    // One unsuitable entry refuses the whole command. This covers an unknown number, which yields
    // an empty table name, and an empty entry between two commas.
    if (!WholeNumber(item, no) || !IsMovableTable(TableNameOf(Context, no))) {
      Refusal = "¦Ukjent tabell¦Unknown table¦Ukjend tabell¦¦ " + item;
      return false;
    }
    // A repeated number is dropped, so that no table is written to two files in one job.
    if (std::find(Job.Tables.begin(), Job.Tables.end(), no) == Job.Tables.end())
      Job.Tables.push_back(no);
  }
  if (Job.Tables.empty()) {
    Refusal = "¦Ingen tabeller valgt¦No tables chosen¦Ingen tabellar valt¦¦";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The restore job

class TRestoreJob final : public TServerJob {
 public:
  std::string Local;          // the uploaded file
  std::string FileName;       // as the client named it
  bool OverwriteNewer = false;
  // Set by the first step, which only reads and checks the file; the later steps write records.
  bool Read = false;
  std::vector<TBackupTable> Tables;
  // The index of the next table to restore.
  std::size_t Done = 0;
  std::int32_t Progress = 0;

  // The first call loads the file, and each later call restores one table. With four tables the
  // progress goes 25, 50, 75, 100, and the job finishes in the same step as the last table, five
  // steps in all.
  void Step(TFunctionContext& Context) override {
    if (!Read) {
      Read = true;
      std::error_code ec;
      const auto size = fs::file_size(Local, ec);
      std::string text, error;
      // The error code is tested before the size, which has no meaning when the call failed. The
      // size is checked before loading, so a too large file is never read into memory.
      if (ec || static_cast<std::int64_t>(size) > kMaxRestoreFileBytes ||
          !LoadStrFromFile(Local, text)) {
        State = jsAborted;
        Say("¦Kan ikke lese¦Cannot read¦Kan ikkje lese¦¦ " + FileName);
        return;
      }
      if (!ReadBackupFile(text, Tables, error)) {
        State = jsAborted;
        Say(error + ": " + FileName);
        return;
      }
      Say("¦Leser¦Reading¦Les¦¦ " + FileName + ": " + std::to_string(Tables.size()) +
          " ¦tabeller¦tables¦tabellar¦¦");
      // A backup without tables ends here, as there is nothing for a later step to do.
      if (Tables.empty()) Finish();
      return;
    }
    if (Done < Tables.size()) RestoreTable(Context, Tables[Done++]);
    Progress = Tables.empty() ? 100 : static_cast<std::int32_t>(Done * 100 / Tables.size());
    if (Done >= Tables.size()) Finish();
  }

  void Finish() {
    Progress = 100;
    State = jsFinished;
    Say("¦Restore ferdig¦Restore finished¦Restore ferdig¦¦: " + FileName);
  }

  void RestoreTable(TFunctionContext& Context, const TBackupTable& Table) {
    const std::int32_t no = Context.TableNumber(Table.Name);
    // The table name comes from the uploaded file, so it is checked here as strictly as the
    // numbers of a backup command: a file naming the user table writes nothing. A table that does
    // not fit is reported and passed over, and the job goes on with the next.
    if (no <= 0 || !IsMovableTable(Table.Name) ||
        Context.TableRecordSize(no) != Table.RecordSize) {
      Say("¦Tabellen passer ikke¦The table does not match¦Tabellen passar ikkje¦¦: " + Table.Name);
      return;
    }
    std::int32_t written = 0, kept = 0, failed = 0;
    for (const auto& [fp, bytes] : Table.Records) {
      std::string stored;
      if (Context.ReadRecord(no, fp, stored)) {
        // An identical record is neither written nor counted, so restoring the same file twice
        // reports 0 written the second time if nothing changed in between.
        if (stored == bytes) continue;
        const TStandInRecordHeader mine = ReadRecordHeader(stored);
        const TStandInRecordHeader theirs = ReadRecordHeader(bytes);
        // Only a strictly later stored date protects a record. Stored day 200 against day 150 in
        // the file is kept; equal days are overwritten. A record number with nothing stored skips
        // this test and is written.
        if (!OverwriteNewer && mine.ChangeDate > theirs.ChangeDate) {
          ++kept;
          continue;
        }
      }
      // The record counts as written only when it was stored under its own number; any other
      // result counts as failed, and the loop goes on.
      if (Context.StoreRecord(no, fp, bytes) == fp)
        ++written;
      else
        ++failed;
    }
    std::string line = Table.Name + ": " + std::to_string(written) +
                       " ¦poster skrevet¦records written¦postar skrivne¦¦";
    if (kept > 0) line += ", " + std::to_string(kept) + " ¦nyere beholdt¦newer kept¦nyare haldne¦¦";
    if (failed > 0) line += ", " + std::to_string(failed) + " ¦feilet¦failed¦feila¦¦";
    Say(line);
  }

  void Fill(TServerJobStatus& Status) const override { Status.Restore.Progress = Progress; }
};

// ---------------------------------------------------------------------------
// The test backup (functions 107 and 108): every movable table into
// "BACKUP\" of the data folder, one table per step.

struct TTestBackup {
  std::vector<std::int32_t> Tables;
  // The index in Tables of the next table to write; equal to the size of Tables once the run is
  // complete.
  std::int32_t Position = 0;
  // The time of the last complete run. TestBackupStart does not clear it, so it stays visible
  // while a new run is under way.
  std::string Last;
};

TTestBackup& TestBackup() {
  // One state for the whole server, kept between requests: a new start from any connection begins
  // the run again for all.
  static TTestBackup backup;
  return backup;
}

// ---------------------------------------------------------------------------
// Requests

std::int32_t StartJob(TFunctionContext& Context, TRequestCall& Call) {
  // Replies with "OK" and 1, or with a reason and 0. The new job is built apart and takes the
  // place of the old one only after every check has passed, so a refused request leaves the
  // previous job and its log as they were.
  TFieldStream in;
  in.Assign(Call.Body);
  std::int32_t kind = 0;
  std::string department, text1, text2, text3, text4;
  // The fields must be read in the order they were sent. Those not used further down are still
  // read, to reach the ones after them and to tell that the request is complete.
  const bool ok = in.ReadInt32(kind) && in.ReadText(department) && in.ReadText(text1) &&
                  in.ReadText(text2) && in.ReadText(text3) && in.ReadText(text4);
  TFieldStream out;
  auto refuse = [&](const std::string& Reason) {
    out.WriteText(Reason);
    Call.Reply = out.Bytes();
    return 0;
  };
  if (!ok) return refuse("¦Ufullstendig jobb-forespørsel¦Incomplete job request¦¦");
  std::unique_ptr<TServerJob>& job = CurrentJob();
  // A job that has ended does not block a new one; it stays in place until then so that its status
  // and log can still be fetched.
  if (job && job->Running())
    return refuse("¦En serverjobb kjører allerede¦A server job is already running¦Ein serverjobb køyrer allereie¦¦");

  std::unique_ptr<TServerJob> next;
  std::string refusal;
  // Backup and restore share one request kind; a first text that begins with "Backup:" tells them
  // apart. The user level is checked within each branch because a restore has a level of its own.
  if (kind == ServerJob::BackupOrRestore && text1.rfind("Backup:", 0) == 0) {
    if (Context.UserLevel() < UserLevelDbAdmin) return refuse(Context.Denied(UserLevelDbAdmin));
    auto backup = std::make_unique<TBackupJob>();
    if (!ParseBackupCommand(Context, text1, *backup, refusal)) return refuse(refusal);
    backup->Login = Context.Connection();
    backup->Folder = "TMP\\";
    backup->DataFolder = Context.DataFolder();
    backup->Say("Backup: " + std::to_string(backup->Tables.size()) +
                " ¦tabeller¦tables¦tabellar¦¦");
    next = std::move(backup);
  } else if (kind == ServerJob::BackupOrRestore) {
    if (Context.UserLevel() < UserLevelRestore) return refuse(Context.Denied(UserLevelRestore));
    // The file name stays inside "REPLICATE\IN\".
    if (!IsPlainFileName(text3))
      return refuse("¦Ugyldig filnavn¦Invalid file name¦Ugyldig filnamn¦¦: " + text3);
    std::string local;
    std::error_code ec;
    // The file must exist before the job is accepted, and a folder of that name does not count as
    // a file.
    if (ResolveDataPath(Context.DataFolder(), "REPLICATE\\IN\\" + text3, local) != 1 ||
        !fs::is_regular_file(local, ec))
      return refuse("¦Finner ikke filen¦File not found¦Finn ikkje fila¦¦: " + text3);
    auto restore = std::make_unique<TRestoreJob>();
    restore->Local = local;
    restore->FileName = text3;
    restore->OverwriteNewer = HasText("OverWriteNewer", text1);
    restore->Say("Restore: " + text3);
    next = std::move(restore);
  } else if (kind >= ServerJob::FirstReplication && kind <= ServerJob::LastReplication) {
    if (Context.UserLevel() < UserLevelDbAdmin) return refuse(Context.Denied(UserLevelDbAdmin));
    // A null result means refusal, with the reason in the last argument.
    next = MakeReplicationJob(Context, kind, text1, refusal);
    if (!next) return refuse(refusal);
  } else {
    return refuse("¦Ukjent jobb¦Unknown job¦Ukjend jobb¦¦");
  }
  next->Started = NowDateTime();
  Context.Log(Context.UserCode() + " started a server job of kind " + std::to_string(kind));
  // This destroys the previous job together with its messages and log.
  job = std::move(next);
  out.WriteText("OK");
  Call.Reply = out.Bytes();
  return 1;
}

// The status block and the messages since the last status; a running job
// does its next step first.
std::int32_t JobStatus(TFunctionContext& Context, TRequestCall& Call) {
  // Zeroed, so that a refusal or a server without a job sends an all-zero block. The block goes
  // out as the raw bytes of the structure, so a change to its layout changes the reply.
  TServerJobStatus status{};
  std::string message;
  TFieldStream out;
  if (Context.UserLevel() < UserLevelDbAdmin) {
    out.WriteBlock(&status, static_cast<std::int64_t>(sizeof status));
    out.WriteText(Context.Denied(UserLevelDbAdmin));
    Call.Reply = out.Bytes();
    return 0;
  }
  if (std::unique_ptr<TServerJob>& job = CurrentJob()) {
    // The step comes before the state is copied, so the reply already shows what this step did,
    // including a finish or an abort.
    if (job->Running()) job->Step(Context);
    status.State = job->State;
    status.Started = job->Started;
    job->Fill(status);
    std::vector<std::string> lines;
    // Messages are stored with all their language variants and put through Lan only here, for the
    // user who asks. Clearing them afterwards means each message is sent once, to whoever asks
    // first.
    for (const std::string& m : job->Messages) lines.push_back(Context.Lan(m));
    job->Messages.clear();
    message = JoinTextLines(lines);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
      message.pop_back();
  }
  out.WriteBlock(&status, static_cast<std::int64_t>(sizeof status));
  out.WriteText(message);
  Call.Reply = out.Bytes();
  return 1;
}

// Reads the log lines without removing them, so the log can be fetched repeatedly, also after the
// job has ended, until a new job replaces it.
std::int32_t JobLog(TFunctionContext& Context, TRequestCall& Call) {
  TFieldStream out;
  if (Context.UserLevel() < UserLevelDbAdmin) {
    out.WriteText(Context.Denied(UserLevelDbAdmin));
    Call.Reply = out.Bytes();
    return 0;
  }
  std::vector<std::string> lines;
  if (const std::unique_ptr<TServerJob>& job = CurrentJob())
    for (const std::string& l : job->LogLines) lines.push_back(Context.Lan(l));
  out.WriteText(JoinTextLines(lines));
  Call.Reply = out.Bytes();
  return 1;
}

std::int32_t StopJob(TFunctionContext& Context, TRequestCall& Call) {
  Call.Reply.clear();
  if (Context.UserLevel() < UserLevelDbAdmin) return 0;
  std::unique_ptr<TServerJob>& job = CurrentJob();
  if (!job || !job->Running()) return 0;
  // The job is told before its state changes, so Stopped still finds it in its running state. The
  // message added below reaches the client with the next status request, which also delivers the
  // messages of a job that no longer runs.
  job->Stopped(Context);
  job->State = jsAborted;
  job->Say("¦Jobben ble stoppet¦The job was stopped¦Jobben vart stoppa¦¦");
  Context.Log(Context.UserCode() + " stopped the server job");
  return 1;
}

// 107: starts the test backup (I1 back 1).
std::int32_t TestBackupStart(TFunctionContext& Context, TQueryCall& Call) {
  if (Context.UserLevel() < UserLevelDbAdmin) return Call.Refuse(Context.Denied(UserLevelDbAdmin));
  TTestBackup& t = TestBackup();
  // The list is rebuilt from the catalog at each start, and a run in progress is dropped and begun
  // again from the first table.
  t.Tables.clear();
  t.Position = 0;
  for (const TTableDef& def : StandInCatalog()) {
    const std::int32_t no = Context.TableNumber(def.Name);
    if (no > 0 && IsMovableTable(def.Name)) t.Tables.push_back(no);
  }
  Call.I1 = 1;
  return 1;
}

// 108: backs up the next table; S1 the last-backup text, I1 the position
// (negative after a failure), I2 the total.
std::int32_t TestBackupStep(TFunctionContext& Context, TQueryCall& Call) {
  if (Context.UserLevel() < UserLevelDbAdmin) return Call.Refuse(Context.Denied(UserLevelDbAdmin));
  TTestBackup& t = TestBackup();
  const std::int32_t total = static_cast<std::int32_t>(t.Tables.size());
  if (t.Position < total) {
    const std::int32_t no = t.Tables[t.Position];
    const std::string name = TableNameOf(Context, no);
    std::string local;
    std::int32_t count = 0;
    // Kind 1 takes every record. The file is named after the table alone, so each run replaces the
    // files of the one before.
    if (ResolveDataPath(Context.DataFolder(), "BACKUP\\" + name + ".xml", local) != 1 ||
        !WriteBackupFile(Context, local, no, name, 1, 0, 0, count)) {
      Call.S1 = Context.Lan("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skrive¦¦ ") + name;
      // The position is not advanced, so the next call tries the same table again. The function
      // still returns 1, and the client learns of the failure from the negative value.
      Call.I1 = -1;
      Call.I2 = total;
      return 1;
    }
    ++t.Position;
    // The time is set only when the last table has been written. Until then S1 carries the time of
    // the previous complete run, and calls after the end write nothing and repeat the final
    // position.
    if (t.Position >= total) t.Last = DateTimeText(true, NowDateTime());
  }
  Call.S1 = t.Last;
  Call.I1 = t.Position;
  Call.I2 = total;
  return 1;
}

}  // namespace

// The handlers above are local to this source file and are reached only through these
// registrations, so a new one must be added here to be callable.
void RegisterJobFunctions() {
  RegisterRequestFunction(rqStartServerJob, StartJob);
  RegisterRequestFunction(rqGetServerJobStatus, JobStatus);
  RegisterRequestFunction(rqGetServerJobLog, JobLog);
  RegisterRequestFunction(rqStopServerJob, StopJob);
  RegisterQueryFunction("", ServerFn::TestBackupStart, TestBackupStart);
  RegisterQueryFunction("", ServerFn::TestBackupStep, TestBackupStep);
}
