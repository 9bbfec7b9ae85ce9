/*
 * Keeps the client's side of a document archive: a tree of nodes and documents on the server, the
 * files behind the documents, and the links that tie documents to records of other tables. The
 * server queries follow one pattern: test CheckBound, fill the six values of a request, send it
 * under a function number and take the reply from the same six values. Files travel between the
 * server's DOCS folder and a local cache, where the size and packed date in the record decide
 * whether the cached copy will do. Opening a document chains these steps and may end by handing
 * the file to the document list, whose timer is stopped in the meantime.
 */
#include "archive/MyDoc.h"

#include <QPointer>
#include <QStatusBar>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/DocFiles.h"
#include "archive/DocList.h"
#include "archive/UpDownLoad.h"
#include "codes/MyFK.h"
#include "records/archive/DocGroupRecords.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordText.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/udBForm.h"
#include "ui/print/uPrintBase.h"

// These start as null, so code that can run before the tables are created has to test them.
TdbDoc* dbDoc = nullptr;
TdbDocIdx* dbDocIdx = nullptr;
TdBDocGroup* dBDocGroup = nullptr;
TdBDocGroupLink* dBDocGroupLink = nullptr;

TdbDoc::TdbDoc(TEntityWindow* Owner)
    : TTableForms(Owner, "DOC", DocRecordSize), docList_(std::make_unique<TDocList>(*this)) {
  // One text per language stands between the bars, in the same layout as the texts given to
  // LanString; a new caption has to keep the bars and the order.
  Caption1 = "¦Dokument¦Document¦Dokument¦¦";
  Caption2 = "¦Dokumenter¦Documents¦Dokumenter¦¦";
}

TdbDocIdx::TdbDocIdx(TEntityWindow* Owner, TdbView* TargetView)
    : TdbTable(Owner, nullptr, TargetView, "DOCIDX", DocIdxRecordSize) {
  Caption1 = "¦Dokument kobling¦Document link¦Dokument kobling¦¦";
  Caption2 = "¦Dokument koblinger¦Document links¦Dokument koblingar¦¦";
}

TdBDocGroup::TdBDocGroup(TEntityWindow* Owner)
    : TTableEditForm(Owner, "DocGroup", DocGroupRecordSize) {
  Caption1 = "¦Dokumentgruppe¦Document Group¦Dokumentgruppe¦¦";
  Caption2 = "¦Dokumentgrupper¦Document Groups¦Dokumentgrupper¦¦";
}

TdBDocGroupLink::TdBDocGroupLink(TEntityWindow* Owner)
    : TdbView(Owner, "DocGroupLink", DocGroupLinkRecordSize) {
  Caption1 = "¦DokumentGruppeLink¦Document Group Link¦DokumentGruppeLinker¦¦";
  Caption2 = "¦DokumentGruppeLinker¦Document Group Links¦DokumentGrupperLinker¦¦";
}

void TdBDocGroup::GetRecordText(const void* Record, std::string& Text) {
  // The record arrives as raw bytes and is copied into a typed local, so the caller's buffer needs
  // no particular alignment but must hold a whole record.
  TDocGroupRecord r{};
  std::memcpy(&r, Record, sizeof r);
  Text = r.Navn.get();
}

// False tells the caller that nothing was printed; the group link table answers the same way.
bool TdBDocGroup::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) { return false; }

void TdBDocGroup::InitRecord(void* Record) {
  // The base runs first because the copy below must pick up what it wrote; only the registration
  // day is then changed before the whole record goes back.
  TdbView::InitRecord(Record);
  TDocGroupRecord r{};
  std::memcpy(&r, Record, sizeof r);
  r.RegistrertDag = TodayDayNumber();
  std::memcpy(Record, &r, sizeof r);
}

void TdBDocGroupLink::GetRecordText(const void* Record, std::string& Text) {
  TDocGroupLinkRecord r{};
  std::memcpy(&r, Record, sizeof r);
  Text = r.Tittel.get();
}

bool TdBDocGroupLink::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) {
  return false;
}

// ---------------------------------------------------------------------------
// Helpers

namespace {

// The weak reference to the status bar of the archive's current tree
// window: a window destroyed without clearing it leaves no dangling
// pointer.
QPointer<QStatusBar>& StatusBarRef() {
  // Being local to the function, the pointer is built at the first call and then shared by all
  // TdbDoc objects in the process.
  static QPointer<QStatusBar> bar;
  return bar;
}

// The values of one server function (request 55).
struct TQueryValues {
  // The same fields serve both ways: set before the call as arguments, overwritten by the reply. A
  // caller must therefore not expect its arguments to be intact afterwards.
  std::int32_t I1 = 0, I2 = 0, I3 = 0;
  std::string S1, S2, S3;
};

// Runs server function Fn of the table: true when the exchange succeeded
// and the server did the work (its result above 0; a refusal carries its
// reason in S1, which must not pass for an answer). Q holds the reply.
bool RunQuery(std::int16_t Table, std::int16_t Fn, TQueryValues& Q) {
  // LastQueryResult is read only after a successful exchange, since otherwise it would not belong
  // to this request.
  if (!dBLink) return false;
  return dBLink->QueryDataBase(Table, Fn, Q.I1, Q.I2, Q.I3, Q.S1, Q.S2, Q.S3) &&
         dBLink->LastQueryResult > 0;
}

// Record must not be null; the callers that can get a null test it first.
TDocRecord DocOf(const void* Record) {
  TDocRecord r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

// Changes made to the copy from DocOf reach the caller's buffer only through this call.
void PutDoc(void* Record, const TDocRecord& R) { std::memcpy(Record, &R, sizeof R); }

void Warn(const std::string& Text) { UiBridge().MessageDlg(Text, TMsgDlgType::Warning, mbOK); }

// The message of a server file name that cannot be joined to "DOCS\".
void WarnServerFileName(const std::string& Name) {
  // The name is cut at its first NUL so that the message shows only the readable part; without a
  // NUL, find gives npos and the whole name is kept.
  Warn(LanString(CurrentLan,
                 "¦Dokumentet har ikke noe gyldig filnavn på serveren¦The document has no valid "
                 "file name on the server¦Dokumentet har ikkje noko gyldig filnamn på "
                 "serveren¦¦") +
       ": \"" + Name.substr(0, Name.find('\0')) + "\"");
}

// Date values count days with the time as a fraction, so half a day, 0.5, is 43200000
// milliseconds.
constexpr double kMsPerDay = 86400000.0;

}  // namespace

// Packs a date and time into 32 bits with the year highest and the seconds lowest, so that
// comparing two packed values compares the moments. 2024-03-15 13:45:31 gives the parts 44, 3, 15,
// 13, 45 and 15, together 0x586F6DAF. The result 0 means no usable date.
std::int32_t PackedFileDate(double DateTime) {
  // Written as a negated test so that NaN, which compares false with everything, also gives 0.
  if (!(DateTime > 0)) return 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  DecodeDateValue(DateTime, year, month, day);
  DecodeTimeValue(DateTime, hour, minute, second, millis);
  // Seven bits hold the year, counted from 1980, so 1980 + 127 = 2107 is the last one that fits.
  if (year < 1980 || year > 2107) return 0;
  // Seconds are halved to fit five bits, so 31 becomes 15 and unpacks as 30. From 2044 on the year
  // part reaches the top bit and the signed result turns negative, which is why packed dates must
  // be compared as unsigned.
  const std::uint32_t packed =
      (static_cast<std::uint32_t>(year - 1980) << 25) | (static_cast<std::uint32_t>(month) << 21) |
      (static_cast<std::uint32_t>(day) << 16) | (static_cast<std::uint32_t>(hour) << 11) |
      (static_cast<std::uint32_t>(minute) << 5) | static_cast<std::uint32_t>(second / 2);
  return static_cast<std::int32_t>(packed);
}

// Reverses PackedFileDate to the nearest even second below. Bits that form no real date or time,
// such as month 0, give 0 just as an empty value does.
double UnpackedFileDate(std::int32_t Packed) {
  const auto u = static_cast<std::uint32_t>(Packed);
  if (u == 0) return 0;
  double date = 0, time = 0;
  if (!TryEncodeDate(static_cast<int>(u >> 25) + 1980, static_cast<int>((u >> 21) & 15),
                     static_cast<int>((u >> 16) & 31), date))
    return 0;
  if (!TryEncodeTime(static_cast<int>((u >> 11) & 31), static_cast<int>((u >> 5) & 63),
                     static_cast<int>(u & 31) * 2, 0, time))
    return 0;
  return date + time;
}

// Same test as IsPlainServerFileName, but a refusal is also shown to the user, so callers need no
// message of their own.
bool CheckServerFileName(const std::string& Name) {
  if (IsPlainServerFileName(Name)) return true;
  WarnServerFileName(Name);
  return false;
}

// Accepts only a name that stays directly inside the folder it is joined to. Separators are
// refused, and so is a double dot anywhere, which means that "a..b.pdf" fails too.
bool IsPlainServerFileName(const std::string& Name) {
  if (StrIsBlank(Name)) return false;
  if (Name.find_first_of("/\\") != std::string::npos) return false;
  if (Name == "." || Name.find("..") != std::string::npos) return false;
  // The cast matters where char is signed: bytes of 128 and above, as in UTF-8 letters, would
  // otherwise be negative and count as control characters.
  return std::none_of(Name.begin(), Name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 32; });
}

// Defaulted here, where TDocList is a complete type, as the unique_ptr needs that to delete it.
TdbDoc::~TdbDoc() = default;

// ---------------------------------------------------------------------------
// The tree on the server

std::string TdbDoc::GetNodePath(std::int32_t Fp) {
  if (Fp <= 0 || !CheckBound("GetNodePath")) return {};
  TQueryValues q;
  q.I1 = Fp;
  if (!RunQuery(TableNo, DocFn::NodePath, q)) return {};
  return q.S1;
}

bool TdbDoc::FindNodeByPath(const std::string& Path, bool Create, const std::string& NameText,
                            std::int32_t& NodeFp) {
  NodeFp = 0;
  // A path shorter than two characters is turned away before anything is sent.
  if (StrIsBlank(Path) || Utf8Length(Path) < 2 || !CheckBound("FindNodeByPath")) return false;
  TQueryValues q;
  q.S1 = Path;
  // The letter C lets the server create what is missing on the path; an empty text asks for a
  // search alone. NameText is cut to 30 characters, counted as UTF-8 characters and not as bytes.
  q.S2 = Create ? "C" : "";
  q.S3 = Utf8Left(NameText, 30);
  if (!RunQuery(TableNo, DocFn::FindNodeByPath, q)) return false;
  NodeFp = q.I1;
  return true;
}

// Sends its query directly instead of through RunQuery, because it has to tell a refusal, which
// has a reason to pass on, from a failed exchange. Refusal may be null when the caller does not
// want the reason; otherwise it is emptied first, so an old text cannot be mistaken for a new one.
bool TdbDoc::GetOwnerNode(std::int32_t OwnerFp, std::int32_t OwnerDocKey,
                          const std::string& OwnerText, std::int32_t Mode, std::int32_t& NodeFp,
                          bool& Flag, std::string* Refusal) {
  NodeFp = 0;
  Flag = false;
  if (Refusal) Refusal->clear();
  if (!CheckBound("GetOwnerNode")) return false;
  TQueryValues q;
  q.I1 = Mode;
  q.I2 = OwnerFp;
  q.I3 = OwnerDocKey;
  q.S1 = Utf8Left(OwnerText, 30);
  if (!dBLink) return false;
  const bool exchanged =
      dBLink->QueryDataBase(TableNo, DocFn::OwnerNode, q.I1, q.I2, q.I3, q.S1, q.S2, q.S3);
  if (!exchanged || dBLink->LastQueryResult <= 0) {
    // A refusal carries its reason in S1; a failed exchange has nothing to
    // tell (the link reports it).
    if (Refusal && exchanged) *Refusal = TrimText(q.S1);
    return false;
  }
  // The reply reuses the argument fields: I1 carried Mode and now holds the node, I2 carried
  // OwnerFp and now holds the flag.
  NodeFp = q.I1;
  Flag = q.I2 == 1;
  return NodeFp > 0;
}

// Looks for the owner's node without the mode and owner text that GetOwnerNode sends. NodeFp is
// set only to a value above 0 and is otherwise 0.
bool TdbDoc::FindOwnerNode(std::int32_t OwnerFp, std::int32_t OwnerDocKey, std::int32_t& NodeFp) {
  NodeFp = 0;
  if (!CheckBound("FindOwnerNode")) return false;
  TQueryValues q;
  q.I2 = OwnerFp;
  q.I3 = OwnerDocKey;
  if (!RunQuery(TableNo, DocFn::FindOwnerNode, q) || q.I1 <= 0) return false;
  NodeFp = q.I1;
  return true;
}

bool TdbDoc::FindChildByTitle(const std::string& Title, const std::string& SecondText,
                              std::int32_t ParentFp, std::int32_t& Fp, bool Mode) {
  // The server finds the child by its title alone; the second text is not
  // sent.
  (void)SecondText;
  // Here a failed query leaves -1, not the 0 used by the other searches, so callers should test
  // the result or for a value above 0.
  Fp = -1;
  if (!CheckBound("FindChildByTitle")) return false;
  TQueryValues q;
  q.I1 = ParentFp;
  q.I2 = Mode ? 1 : 0;
  q.S1 = Title;
  if (!RunQuery(TableNo, DocFn::FindChildByTitle, q)) return false;
  // The answer comes back in I2, the field that carried Mode, and not in I1, where the parent was
  // sent.
  Fp = q.I2;
  return Fp > 0;
}

// Returns 0 both for an empty node and for a failed query, so 0 alone does not prove that nothing
// lies below.
std::int32_t TdbDoc::CountNodesBelow(std::int32_t NodeFp) {
  if (!CheckBound("CountNodesBelow")) return 0;
  TQueryValues q;
  q.I1 = NodeFp;
  return RunQuery(TableNo, DocFn::CountBelow, q) ? q.I1 : 0;
}

bool TdbDoc::SetTitle(std::int32_t Fp, const std::string& Title) {
  TDocRecord r{};
  if (!ReadAndCheckLock(Fp, &r)) return false;
  // The title is cut at 60 characters, not bytes, so a multibyte letter is not split.
  r.Tittel.set(Utf8Left(Title, 60));
  if (WriteRecord(&r)) return true;
  // The record was read with a lock check, so a failed write has to release it here; otherwise it
  // could stay locked for others.
  UnlockRecord(&r);
  return false;
}

// True needs both a successful query and exactly 1 in I2; a failure therefore looks the same as
// any other state.
bool TdbDoc::DocStateQuery(std::int32_t Fp) {
  if (Fp <= 0 || !CheckBound("DocStateQuery")) return false;
  TQueryValues q;
  q.I1 = Fp;
  return RunQuery(TableNo, DocFn::DocState, q) && q.I2 == 1;
}

void TdbDoc::CheckDocDatabase(bool Repair, std::string& Text1, std::string& Text2) {
  // Both texts are emptied first, so after a failed check the caller sees two empty texts and not
  // those of an earlier run.
  Text1.clear();
  Text2.clear();
  if (!CheckBound("CheckDocDatabase")) return;
  TQueryValues q;
  q.I1 = Repair ? 1 : 0;
  if (!RunQuery(TableNo, DocFn::CheckTree, q)) return;
  Text1 = q.S1;
  Text2 = q.S2;
}

std::int32_t TdbDoc::MarkForReplication(std::int32_t NodeFp, bool Set, bool Files,
                                        bool Documents) {
  if (!CheckBound("MarkForReplication")) return 0;
  TQueryValues q;
  q.I1 = NodeFp;
  // The choices go out as letters in one string, with R added in every case: Set and Files without
  // Documents gives "SFR", no choice at all gives "R".
  if (Set) q.S1 += 'S';
  if (Documents) q.S1 += 'D';
  if (Files) q.S1 += 'F';
  q.S1 += 'R';
  return RunQuery(TableNo, DocFn::MarkForReplication, q) ? q.I1 : 0;
}

// The parameters run from department to main group, while the request, like ReplaceInTitles,
// starts with the main group. As the three are plain strings, a swapped pair would compile without
// a word.
std::int32_t TdbDoc::TrimNodes(std::int32_t NodeFp, bool NodeAlone, const std::string& Department,
                               const std::string& SubGroup, const std::string& MainGroup) {
  if (!CheckBound("TrimNodes")) return 0;
  TQueryValues q;
  q.I1 = NodeFp;
  q.I2 = NodeAlone ? 1 : 0;
  q.S1 = MainGroup;
  q.S2 = SubGroup;
  q.S3 = Department;
  return RunQuery(TableNo, DocFn::TrimNodes, q) ? q.I1 : 0;
}

std::int32_t TdbDoc::ReplaceInTitles(std::int32_t NodeFp, const std::string& MainGroup,
                                     const std::string& SubGroup, const std::string& Department,
                                     bool WithSubLevels, const std::string& FindText,
                                     const std::string& NewText, std::int32_t Mode) {
  if (!CheckBound("ReplaceInTitles")) return 0;
  TQueryValues q;
  q.I1 = NodeFp;
  q.I2 = WithSubLevels ? 1 : 0;
  q.I3 = Mode;
  // Three strings are all a request can carry, and two are needed for the search and replacement
  // texts, so the group codes share one, split by bars. Empty codes keep their places: with all
  // three empty the text is "||".
  q.S1 = MainGroup + "|" + SubGroup + "|" + Department;
  q.S2 = FindText;
  q.S3 = NewText;
  return RunQuery(TableNo, DocFn::ReplaceInTitles, q) ? q.I1 : 0;
}

void TdbDoc::RemoveEmptyNode(std::int32_t NodeFp) {
  if (NodeFp <= 0 || !CheckBound("RemoveEmptyNode")) return;
  TQueryValues q;
  q.I1 = NodeFp;
  // The outcome is dropped, so a caller that needs to know whether the node went must ask again.
  RunQuery(TableNo, DocFn::RemoveEmptyNode, q);
}

// Writes the start record first, then the records the server hands out one at a time, inside a
// list element named after the table's element plus "S". The closing tags are written even when
// the server gives nothing or stops halfway. The result is true only if the server's list gave at
// least one record; the start record alone does not count.
bool TdbDoc::ExportStructureXml(std::int32_t StartFp, std::int32_t Levels,
                                TXMLBaseWriter& Writer) {
  const std::string element = StrIsBlank(XmlName) ? std::string("DOC") : XmlName;
  Writer.WriteTag("BACKUP");
  TBackupInfo info;
  info.Date = DateTimeText(false, NowDateTime());
  info.BackupType = "DOCUMENT STRUCTURE";
  info.BackupKind = -1;
  WriteBackupInfo(Writer, info);
  Writer.WriteNewLine();
  Writer.WriteTag(element + "S");
  Writer.WriteNewLine();

  std::string xml;
  if (StartFp > 0 && GetRecordXml(StartFp, xml)) {
    Writer.WriteTag(element);
    Writer.AddLine(xml);
    Writer.WriteTag("/" + element);
  }

  bool any = false;
  if (CheckBound("ExportStructureXml")) {
    // One set of values lives through the whole loop: I1 to I3 stay as a reply left them and go
    // out with the next request, so they must not be reset inside it.
    TQueryValues q;
    q.I1 = 1;
    q.I2 = StartFp;
    q.I3 = Levels;
    // A server that never ends its list cannot hold the export forever.
    constexpr int kMaxRecords = 10000000;
    for (int n = 0; n < kMaxRecords; ++n) {
      // A failed query and a blank text both end the list, so a broken exchange after some records
      // still returns true.
      if (!RunQuery(TableNo, DocFn::StructureXml, q) || StrIsBlank(q.S1)) break;
      std::string text = q.S1;
      // The fields between the title and the parent's system id go onto a
      // line of their own.
      const std::size_t title = text.find("</TITLE>");
      if (title != std::string::npos) {
        const std::size_t from = title + std::strlen("</TITLE>");
        const std::size_t to = text.find("<PARENT_SYS_ID>", from);
        if (to != std::string::npos) text.replace(from, to - from, "\r\n");
      }
      Writer.WriteTag(element);
      Writer.AddLine(text);
      Writer.WriteTag("/" + element);
      any = true;
      // Only the texts are emptied, so the last record's XML is not sent back with the next
      // request.
      q.S1.clear();
      q.S2.clear();
      q.S3.clear();
    }
  }
  Writer.WriteNewLine();
  Writer.WriteTag("/" + element + "S");
  Writer.WriteTag("/BACKUP");
  return any;
}

// ---------------------------------------------------------------------------
// Files

bool TdbDoc::UploadDocFile(TEntityWindow* Owner, const std::string& LocalPath,
                           const std::string& ServerFileName) {
  if (StrIsBlank(ServerFileName)) return false;
  if (!CheckServerFileName(ServerFileName)) return false;
  // The parameter hides the function of the same name, hence the leading colons.
  const std::string source = ::LocalPath(LocalPath);
  const std::string name = PlainDocFileName(source);
  // The cache gets its copy under the file's own name, unless one is there.
  std::string copy, message;
  // A size of -1 stands for no file here, so an existing cached copy is left alone. The copy's
  // result is not tested, since the upload below reads from the source and does not depend on it.
  if (DocLocalPath(name, copy, message) && FileByteSize(copy) == -1) {
    EnsureFolder("DOC");
    CopyFileOver(source, copy);
  }
  TUpLoadFile upload(WindowWidget(Owner), "DOCS\\" + ServerFileName, source, name, false, true);
  return upload.ShowModal() == mrOk;
}

// The copy counts as current when its size equals the stored one and it is not older than the
// stored date. A newer copy of the same size therefore passes, and a record with date 0 is judged
// by size alone.
bool TdbDoc::LocalCopyIsCurrent(const TDocRecord& Record) {
  std::string path, message;
  if (!DocLocalPath(Record.Userfn.get(), path, message)) return false;
  const std::int64_t size = FileByteSize(path);
  if (size < 0 || size != Record.FileSize) return false;
  // A file time that cannot be packed becomes 0 and so counts as older than any stored date other
  // than 0.
  const auto local = static_cast<std::uint32_t>(PackedFileDate(FileModifiedTime(path)));
  return static_cast<std::uint32_t>(Record.FileDate) <= local;
}

bool TdbDoc::DownloadToCache(TEntityWindow* Owner, const TDocRecord& Record) {
  std::string path, message;
  if (!DocLocalPath(Record.Userfn.get(), path, message)) {
    Warn(message);
    return false;
  }
  const std::string server = Record.ServerFileName.get();
  // Checked before the transfer because the name is joined to the DOCS folder; it comes from the
  // record, while the local path is built from the user's file name.
  if (!CheckServerFileName(server)) return false;
  EnsureFolder("DOC");
  TDownLoadFile download(WindowWidget(Owner), "DOCS\\" + server, path,
                         PlainDocFileName(Record.Userfn.get()), true, true);
  return download.ShowModal() == mrOk;
}

bool TdbDoc::EnsureLocalCopy(TEntityWindow* Owner, const TDocRecord& Record) {
  // The download runs only when the first test fails, so a current copy costs no transfer.
  return LocalCopyIsCurrent(Record) || DownloadToCache(Owner, Record);
}

// Checks the cached file, settles whether to keep or replace it, opens it and arranges the
// watching. After StopTimer each way out has to reach ResumeTimer or DocList().Add, and a new
// early return must do the same, or the documents opened earlier would no longer be watched.
bool TdbDoc::OpenDocument(TEntityWindow* Owner, const TDocRecord& Record) {
  std::string path, message;
  if (!DocLocalPath(Record.Userfn.get(), path, message)) {
    Warn(message);
    return false;
  }
  // A copy that another program holds (the editor of an earlier opening)
  // is neither replaced nor opened a second time.
  if (FileByteSize(path) != -1 && !CanOpenExclusive(path)) {
    Warn(LanString(CurrentLan, "¦Filen¦File¦Fila¦¦ ") + PlainDocFileName(Record.Userfn.get()) +
         LanString(CurrentLan,
                   " ¦allerede åpen i et annet program¦already open in another "
                   "program¦allerede åpen i eit anna program¦¦ ?"));
    return false;
  }
  DocList().StopTimer();
  // A copy changed on this workstation after the stored file (edited while
  // it was not watched, or its upload failed) is not replaced unasked: No
  // opens the copy as it is.
  bool keepLocal = false;
  if (FileByteSize(path) >= 0 && !LocalCopyIsCurrent(Record)) {
    const auto local = static_cast<std::uint32_t>(PackedFileDate(FileModifiedTime(path)));
    // The question comes only when the copy is newer than a known stored date. With the server
    // file packed at 10:00, a copy of another size from 10:30 asks, while one from 9:30 is
    // replaced without asking, as is any when the stored date is 0.
    if (Record.FileDate != 0 && local > static_cast<std::uint32_t>(Record.FileDate)) {
      const std::int32_t answer = UiBridge().MessageDlg(
          LanString(CurrentLan,
                    "¦Den lokale kopien av¦The local copy of¦Den lokale kopien av¦¦ ") +
              PlainDocFileName(Record.Userfn.get()) +
              LanString(CurrentLan,
                        " ¦er endret på denne maskinen og ikke lagret på serveren. Erstatte den "
                        "med filen fra serveren?¦was changed on this workstation and not stored "
                        "on the server. Replace it with the file from the server?¦er endra på "
                        "denne maskina og ikkje lagra på serveren. Erstatte han med fila frå "
                        "serveren?¦¦"),
          TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
      // Cancel, or closing the box, gives up the opening and leaves the copy untouched.
      if (answer != mrYes && answer != mrNo) {
        DocList().ResumeTimer();
        return false;
      }
      keepLocal = answer == mrNo;
    }
  }
  // With keepLocal set, the download is skipped and only the opening can fail.
  if ((!keepLocal && !EnsureLocalCopy(Owner, Record)) ||
      !OpenLocalDocument(WindowWidget(Owner), path)) {
    // The documents watched before keep being watched.
    DocList().ResumeTimer();
    return false;
  }
  // The file is watched for saving only if the record asks for it and is either open to everyone
  // (0) or limited to the current user. Others can still open the document, but their copy is not
  // added to the list.
  if (Record.AutoSave != 0 &&
      (Record.LimitedToUserFp == 0 || Record.LimitedToUserFp == CurrentUser.RecNo))
    DocList().Add(Owner, Record.Header.RecNo, path, Record.ServerFileName.get());
  else
    DocList().ResumeTimer();
  return true;
}

bool TdbDoc::ShowDocument(TEntityWindow* Owner, const TDocRecord& Record) {
  const std::string url = TrimText(Record.Url.get());
  // An address of at least two characters takes precedence over the stored file; shorter leftovers
  // are ignored.
  if (Utf8Length(url) >= 2) return OpenWebAddress(WindowWidget(Owner), url);
  return OpenDocument(Owner, Record);
}

bool TdbDoc::OpenDocByFp(TEntityWindow* Owner, std::int32_t Fp) {
  if (Fp <= 0) return false;
  TDocRecord r{};
  if (!GetRecord(Fp, &r)) return false;
  // Goes straight to the file, so a web address in the record is not considered here as it is in
  // ShowDocument.
  return OpenDocument(Owner, r);
}

void TdbDoc::DeleteDocsOfView(std::int32_t OwnerFp, std::int32_t OwnerDocKey, TLinkView& View,
                              bool Flag) {
  (void)OwnerFp;
  TdbView* owner = nullptr;
  // The table found is not used further; the lookup only stops the deletion when no table has that
  // key.
  if (!TdbDocIdx::GetDbFromDocID(OwnerDocKey, owner)) return;
  TStrFpList& lines = View.LinkLines();
  std::vector<std::int32_t> fps;
  // The selection is gathered before anything is deleted, because removing lines while stepping
  // through them would shift the rows that NextSelectedFp counts on.
  std::int32_t row = -1, fp = 0;
  while (lines.NextSelectedFp(row, fp)) fps.push_back(fp);
  if (fps.empty()) {
    Warn("¦Ingen merket¦None selected¦Ingen er merka");
    return;
  }
  const std::string count = std::to_string(fps.size());
  if (UiBridge().MessageDlg("¦Slette¦Delete¦Sletta¦¦ " + count +
                                " ¦dokumenter¦documents¦dokumenter¦¦",
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  const std::string note = "Doc.DeleteEditView " + count + " items";
  for (const std::int32_t doc : fps) {
    // A line goes only with its record: a refused delete keeps it.
    if (!DeleteRecord(doc, 0, 0, Flag ? 1 : 0, note)) continue;
    // Hold and release must stay paired around the removal; the skip for a refused delete comes
    // before the hold, so it leaves nothing held.
    View.LinkHoldUpdates();
    lines.DeleteFp(doc);
    View.LinkReleaseUpdates();
  }
}

// Builds a name from the current moment, such as 2024_03_15-13-45-31-007. It holds only digits,
// underscores and hyphens, so it passes CheckServerFileName.
std::string TdbDoc::NewServerFileName() {
  // Two documents filed within the same millisecond get different names:
  // the second would otherwise replace the first one's stored file. (A
  // clock set back by more than a second starts afresh.)
  static std::int64_t last = 0;
  // Adding 0.5 rounds to the nearest millisecond, as the cast alone would cut downwards.
  auto ms = static_cast<std::int64_t>(NowDateTime() * kMsPerDay + 0.5);
  // If the last name used 5000 and the clock again gives 5000, this one takes 5001; if the clock
  // gives 3500, it is 1500 behind and is used as it is.
  if (ms <= last && last - ms < 1000) ms = last + 1;
  last = ms;
  const double moment = static_cast<double>(ms) / kMsPerDay;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  DecodeDateValue(moment, year, month, day);
  DecodeTimeValue(moment, hour, minute, second, millis);
  char text[40];
  std::snprintf(text, sizeof text, "%04d_%02d_%02d-%02d-%02d-%02d-%03d", year, month, day, hour,
                minute, second, millis);
  return text;
}

void TdbDoc::SetStatusBar(QStatusBar* StatusBar) { StatusBarRef() = StatusBar; }

// Gives null when no bar was set or when the window has taken it along, so callers must test it.
QStatusBar* TdbDoc::StatusBar() { return StatusBarRef().data(); }

TDocList& TdbDoc::DocList() { return *docList_; }

// ---------------------------------------------------------------------------
// Overrides

void TdbDoc::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? DocOf(Record).Tittel.get() : std::string();
}

bool TdbDoc::PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                         bool IncludeText) {
  (void)Form;
  // Only a TPrintbase offers the drawing calls used below; any other target, or a null record,
  // returns false before anything is printed.
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const TDocRecord r = DocOf(Record);
  constexpr double x = 3, w = 32;
  double y = p->CurrentY;
  // Wrapped text gets what is left beside the margin and the label column: a printable width of
  // 190 leaves 190 - 3 - 32 = 155.
  const double wrap = p->PrintableWidth() - x - w;
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintLabelValue(p->LanText("¦Tittel¦Title¦Tittel"), r.Tittel.get(), x, y, w);
  y += 0.5;
  p->DrawLine(0, y, p->PrintableWidth(), y, 0.1);
  y += 1;
  p->SetFontSize(12);
  p->SetBold(false);
  // The lambda captures y by reference, so each row starts where the one before ended; the order
  // of the calls is the order on paper.
  auto row = [&](const std::string& label, const std::string& value) {
    y = p->PrintLabelValue(p->LanText(label), value, x, y, w);
  };
  auto stamp = [&](double when, const std::string& who) {
    return DateTimeText(true, when) + " " + p->LanText("¦av¦by¦av") + " " + who;
  };
  y = p->PrintLabelWrapped(p->LanText("¦Beskrivelse¦Description¦Beskrivelse"),
                           ZText(r.Description), x, y, w, wrap);
  y += 4;
  row("¦Filnavn¦File name¦Fil namn", r.Userfn.get());
  y += 2;
  row("¦Størrelse¦Size¦Størrelse", ByteSizeText(r.FileSize));
  row("¦Filtype¦File type¦Filtype", "?");
  row("¦Registrert¦File added¦Registrert", stamp(r.Registered, r.RegisteredBy.get()));
  row("¦Endret¦Changed¦Endra", stamp(r.Changed, r.ChangedBy.get()));
  row("¦Tittel¦Title¦Tittel", r.Tittel.get());
  y += 4;
  row("¦Hovedgruppe¦Main Group¦Hovedgruppe", r.MainGroup.get());
  row("¦Undergruppe¦Sub Group¦Undergruppe", r.SubGroup.get());
  y = p->PrintLabelValue(DepartmentCaption, r.Department.get(), x, y, w);
  y += 4;
  row("¦Leverandør¦Supplier¦Leverandør", r.SupplierName.get());
  row("¦Tag Nr.¦Tag No.¦Tag Nr.", r.TagNo.get());
  // The position is handed back before the record text is printed, which starts 5 further down
  // from the same y.
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 5);
  return true;
}

bool TdbDoc::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  // A null record still gives true, with both texts empty.
  Title = Record ? DocOf(Record).Tittel.get() : std::string();
  Body.clear();
  return true;
}

bool TdbDoc::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  if (!TdbView::InitNewRecord(Utf8Left(FilterText, MaxFilterLength), Record, View)) return false;
  TDocRecord r = DocOf(Record);
  // Set after the base has filled the record, so it replaces any name found there and the new
  // document cannot point at another one's stored file.
  r.ServerFileName.set(NewServerFileName());
  PutDoc(Record, r);
  return true;
}

bool TdbDoc::CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
                     std::string& Reason) {
  // Documents are kept by department; the user level does not count here.
  (void)EditForm;
  (void)View;
  if (!Record) return true;
  const std::string own = CurrentUser.DepartmentCode.get();
  // A user without a department code may edit documents of all departments.
  if (StrIsBlank(own)) return true;
  if (TdBFK::BlankOrSameCode(DocOf(Record).Department.get(), own)) return true;
  // Reason is written only on refusal; on success it keeps whatever the caller had in it.
  Reason = "¦UTENFOR DIN¦OUSIDE YOUR¦UTENFOR DIN¦¦ " + DepartmentCaption;
  return false;
}

void TdbDoc::InitRecord(void* Record) {
  // The base comes first, as the file name is added to the record it has prepared.
  TdbView::InitRecord(Record);
  TDocRecord r = DocOf(Record);
  r.ServerFileName.set(NewServerFileName());
  PutDoc(Record, r);
}

// ---------------------------------------------------------------------------
// TdbDocIdx

bool TdbDocIdx::GetDbFromDocID(std::int32_t DocKey, TdbView*& Table) {
  Table = nullptr;
  // Keys of 0 and below are refused, so a table without a key is not found by accident. If two
  // tables had the same key, the first in the list would win.
  if (DocKey <= 0) return false;
  for (TdbView* t : TableList.Items()) {
    if (t && t->DocKey == DocKey) {
      Table = t;
      return true;
    }
  }
  return false;
}

bool TdbDocIdx::FindFirstDoc(std::int32_t OwnerFp, std::int32_t OwnerDocKey, std::int32_t& DocFp) {
  DocFp = 0;
  if (!CheckBound("FindFirstDoc")) return false;
  TQueryValues q;
  q.I1 = OwnerFp;
  q.I2 = OwnerDocKey;
  if (!RunQuery(TableNo, DocIdxFn::FirstDoc, q)) return false;
  // The reply's I1 replaces the owner that was sent in it; a value of 0 or less means that there
  // is no document.
  DocFp = q.I1;
  return DocFp > 0;
}

// Finds the link between one owner and one document and returns the number of the link record, not
// that of the document.
bool TdbDocIdx::FindFirstDocByDocfpReturnIdxfp(std::int32_t OwnerFp, std::int32_t OwnerDocKey,
                                               std::int32_t DocFp, std::int32_t& IdxFp) {
  IdxFp = 0;
  if (!CheckBound("FindFirstDocByDocfpReturnIdxfp")) return false;
  TQueryValues q;
  q.I1 = OwnerFp;
  q.I2 = OwnerDocKey;
  q.I3 = DocFp;
  if (!RunQuery(TableNo, DocIdxFn::FindLink, q)) return false;
  IdxFp = q.I1;
  return IdxFp > 0;
}

std::int32_t TdbDocIdx::CopyDocToNewOwnerAsLinks(std::int32_t A, std::int32_t B, std::int32_t C) {
  // A zero in any of the three stops the call before it reaches the server, and the result is 0,
  // the same as for a refusal.
  if (A == 0 || B == 0 || C == 0 || !CheckBound("CopyDocToNewOwnerAsLinks")) return 0;
  TQueryValues q;
  q.I1 = A;
  q.I2 = B;
  q.I3 = C;
  return RunQuery(TableNo, DocIdxFn::CopyToNewOwner, q) ? q.I1 : 0;
}

std::int32_t TdbDocIdx::GetNoOfDocLinks(std::int32_t OwnerFp, std::int32_t OwnerDocKey) {
  if (OwnerFp == 0 || OwnerDocKey == 0 || !CheckBound("GetNoOfDocLinks")) return 0;
  TQueryValues q;
  q.I1 = OwnerFp;
  q.I2 = OwnerDocKey;
  // A failed query also counts as 0, so a caller about to delete something should not take 0 as
  // proof that no links exist.
  return RunQuery(TableNo, DocIdxFn::CountLinks, q) ? q.I1 : 0;
}

std::int32_t TdbDocIdx::GetNoOfDocLinksForDoc(std::int32_t DocFp) {
  if (DocFp == 0 || !CheckBound("GetNoOfDocLinksForDoc")) return 0;
  TQueryValues q;
  q.I1 = DocFp;
  // Counts from the document's side, so no owner is sent; 0 covers a failed query here too.
  return RunQuery(TableNo, DocIdxFn::CountLinksOfDoc, q) ? q.I1 : 0;
}

std::int32_t TdbDocIdx::DelDocLink(std::int32_t A, std::int32_t B, std::int32_t C, bool Flag) {
  if (A == 0 || B == 0 || C == 0 || !CheckBound("DelDocLink")) return 0;
  TQueryValues q;
  q.I1 = A;
  q.I2 = B;
  q.I3 = C;
  // The letter D goes along only when Flag is set; otherwise the text stays empty. The three
  // numbers are sent in the same fields either way.
  if (Flag) q.S1 = "D";
  return RunQuery(TableNo, DocIdxFn::DeleteLink, q) ? q.I1 : 0;
}
