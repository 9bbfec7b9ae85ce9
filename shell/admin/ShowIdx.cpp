// The table maintenance view and its replication-flag dialog.

#include "shell/admin/ShowIdx.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstring>
#include <filesystem>

#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "records/shell/ServerFunctions.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/OverviewControls.h"
#include "ui/grid/MyView.h"

namespace {

// Shows the records of one table as maintenance lines and runs low-level commands on them. Each
// button carries a tag that FormMessage turns into a call of one command. Most commands take the
// marked lines, ask the user, and turn each line into its record position (fp). From there they
// either read and lock the record, change the buffer and write it back, or have the server do the
// work through dBLink. The text that comes back replaces the line in place, so the view need not
// be fetched again; truncation is the exception and refreshes it.
enum : int {
  tagTruncate = 2001,
  tagClearRecord,
  tagZeroUserCtl,
  tagShowLockedBy,
  tagUnLock,
  tagSetExportFlag,
  tagChangeSysNo,
  tagSetRecNo,
  tagSetActive,
  tagXmlExport,
  tagTagList,
};

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

std::int32_t Ask(const std::string& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  return UiBridge().MessageDlg(Text, Type, Buttons);
}

void Inform(const std::string& Text) { Ask(Text, TMsgDlgType::Information, mbOK); }

}  // namespace

// Joins the positions into comma-separated texts of at most BatchSize numbers, keeping their
// order. Positions 4, 7, 9 with a size of 2 give "4,7" and "9"; an empty list gives no batch at
// all.
std::vector<std::string> FpBatches(const std::vector<std::int32_t>& Fps, std::size_t BatchSize) {
  std::vector<std::string> batches;
  // A size of zero would never advance the loop below, so it is treated as one.
  if (BatchSize == 0) BatchSize = 1;
  for (std::size_t i = 0; i < Fps.size(); i += BatchSize) {
    std::string text;
    for (std::size_t k = i; k < Fps.size() && k < i + BatchSize; ++k) {
      if (!text.empty()) text += ',';
      text += std::to_string(Fps[k]);
    }
    batches.push_back(text);
  }
  return batches;
}

// Codes the choice as five characters: the first is '1' for set and blank for remove, the other
// four are '1' for each ticked type. Setting types 1 and 3 gives "11 1 "; removing type 2 gives "
// 1  ".
std::string ReplicationChoiceText(bool Set, const bool Types[4]) {
  std::string text(5, ' ');
  if (Set) text[0] = '1';
  for (int k = 0; k < 4; ++k)
    if (Types[k]) text[static_cast<std::size_t>(k + 1)] = '1';
  return text;
}

// ---------------------------------------------------------------------------
// TShowIdxSetReplicationFlag

TShowIdxSetReplicationFlag::TShowIdxSetReplicationFlag(QWidget* Owner, std::int32_t Count)
    : TMyLanForm(Owner) {
  setObjectName("ShowIdxSetReplicationFlag");
  const std::string caption = std::to_string(Count) + " records";
  for (int lan = 1; lan <= 3; ++lan) SetLanCaption(lan, caption);
  SetCaption(caption);
  resize(300, 190);
  auto* layout = new QVBoxLayout(this);
  auto check = [&](int k) {
    const std::string text = "Replication " + std::to_string(k);
    auto* c = new TMyCheck(text, text, text, this);
    c->setObjectName(Q("CB" + std::to_string(k)));
    layout->addWidget(c);
    return c;
  };
  CB1 = check(1);
  CB2 = check(2);
  CB3 = check(3);
  CB4 = check(4);
  auto* row = new QHBoxLayout();
  layout->addLayout(row);
  BtnSet = new TMyBitBtn("Sett flagg", "Set flag", "Set flagg", this);
  BtnSet->setObjectName("BtnSet");
  // The two buttons end the dialog with mrYes for set and mrNo for remove. SetExportFlag tells
  // them apart by this result and takes any other result as a cancel.
  BtnSet->SetModalResult(mrYes);
  BtnRemove = new TMyBitBtn("Fjern flagg", "Remove flag", "Fjern flagg", this);
  BtnRemove->setObjectName("BtnRemove");
  BtnRemove->SetModalResult(mrNo);
  row->addWidget(BtnSet);
  row->addWidget(BtnRemove);
}

// Reads ReplicateName1 to ReplicateName4 from the configuration text. A type that has a name gets
// it as caption in all languages and is ticked in advance; a type with a blank or absent name is
// left as it was.
void TShowIdxSetReplicationFlag::ApplyReplicationNames(const std::string& ConfigText) {
  const TIniFile ini = TIniFile::CreateFromText(ConfigText);
  TMyCheck* checks[4] = {CB1, CB2, CB3, CB4};
  for (int k = 0; k < 4; ++k) {
    const std::string name = TrimText(ini.GetStr("ReplicateName" + std::to_string(k + 1), ""));
    if (name.empty()) continue;
    checks[k]->SetCaptions(name, name, name);
    checks[k]->setText(Q(name));
    checks[k]->setChecked(true);
  }
}

void TShowIdxSetReplicationFlag::Types(bool Out[4]) const {
  Out[0] = CB1->isChecked();
  Out[1] = CB2->isChecked();
  Out[2] = CB3->isChecked();
  Out[3] = CB4->isChecked();
}

// ---------------------------------------------------------------------------
// TShowIdx

TShowIdx::TShowIdx(QWidget* Owner, TdbView* Table) : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("ShowIdx");
  ReadOnlyView = true;
  TFilterRow bar(TopPanel, "FilterBar", 34, 300);
  BtnUpdate = bar.Refresh();
  bar.Finish();
  TopPanel->setFixedHeight(66);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Refresh(); });
  // The mask 3 given here is the one Refresh falls back on when the view has none.
  InitOverview(ListView::Maintenance, ListView::Maintenance, 3, 0, 0, 0, std::string(), 0);
  // Without a table the caption holds just the word for index.
  const std::string caption = (Table ? Table->TableName : std::string()) + " ¦Indeks¦Index¦Indeks";
  for (int lan = 1; lan <= 3; ++lan) SetLanCaption(lan, LanString(static_cast<std::uint16_t>(lan), caption));
  SetCaption(LanText(caption));
  BtnTruncate =
      NamedMsgButton(this, "BtnTruncate", "Kutt fil", "Truncate file", tagTruncate, 90, 0);
  BtnClrRec =
      NamedMsgButton(this, "BtnClrRec", "Nullstill post", "Clear Record", tagClearRecord, 90, 0);
  BtnZeroUserCtl = NamedMsgButton(this, "BtnZeroUserCtl", "Nullstill BrukerCtl", "Zero UserCtl",
                                  tagZeroUserCtl, 90, 0);
  BtnShowLockedBy =
      NamedMsgButton(this, "BtnShowLockedBy", "Vis lås", "Show lock", tagShowLockedBy, 90, 10);
  BtnUnLock = NamedMsgButton(this, "BtnUnLock", "Lås opp", "UnLock", tagUnLock, 90, 0);
  BtnSetExportFlag = NamedMsgButton(this, "BtnSetExportFlag", "Sett Export Flag", "Set Export Flag",
                                    tagSetExportFlag, 90, 0);
  BtnChangeSysNo =
      NamedMsgButton(this, "BtnChangeSysNo", "Endre SysID", "Change SysID", tagChangeSysNo, 90, 0);
  BntSetRecNo =
      NamedMsgButton(this, "BntSetRecNo", "Endre RecNr", "Change RecNo", tagSetRecNo, 90, 0);
  BtnAktiver = NamedMsgButton(this, "BtnAktiver", "Sett Aktiv", "Set Active", tagSetActive, 90, 0);
  BtnExp = NamedMsgButton(this, "BtnExp", "XML Exp", "XML Exp", tagXmlExport, 90, 10);
  BtnTagList = NamedMsgButton(this, "BtnTagList", "Merk fra utklippstavle", "Tag fp from clipboard",
                              tagTagList, 90, 10);
  resize(std::max(width(), 1150), std::max(height(), 450));
}

// The cases must follow the tags given to the buttons in the constructor. A message with another
// number is ignored.
void TShowIdx::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case tagTruncate: Truncate(); break;
    case tagClearRecord: ClearRecords(); break;
    case tagZeroUserCtl: ZeroUserCtl(); break;
    case tagShowLockedBy: ShowLockedBy(); break;
    case tagUnLock: UnLock(); break;
    case tagSetExportFlag: SetExportFlag(); break;
    case tagChangeSysNo: ChangeSysNo(); break;
    case tagSetRecNo: SetRecNo(); break;
    case tagSetActive: SetActive(); break;
    case tagXmlExport: ExportXml(); break;
    case tagTagList: TagFromClipboard(); break;
    default: break;
  }
}

bool TShowIdx::Refresh() {
  TdbView* table = Table();
  if (!table) return false;
  const TViewCtl& c = View->ViewCtl;
  // Asks again with the mask, levels and filter text the view was last opened with, so a refresh
  // does not widen or narrow the selection. A mask of zero is replaced by 3.
  const bool ok = table->RequestView(ListView::Maintenance, ListView::Maintenance,
                                     c.RecMask ? c.RecMask : 3, c.L1, c.L2, c.L3, c.AStr, *View);
  UpdateStatusBar();
  return ok;
}

// Gives the selected lines or, when none is selected, the current line, so a command also works on
// the line under the cursor. The result is empty only when there is no valid current line either,
// and the callers must allow for that.
std::vector<std::int32_t> TShowIdx::MarkedLines() const {
  std::vector<std::int32_t> lines;
  // The row is both the starting point and the result of NextSelected; -1 starts the search before
  // the first line.
  std::int32_t row = -1;
  while (View->NextSelected(row)) lines.push_back(row);
  if (lines.empty() && View->CurrentLine() >= 0 && View->CurrentLine() < View->LineCount())
    lines.push_back(View->CurrentLine());
  return lines;
}

// OkAbort chooses a warning with OK and Abort, used before records are cut off or cleared;
// otherwise it is a plain yes/no question. Only the affirmative button gives true, so any other
// answer counts as a no.
bool TShowIdx::Confirm(const std::string& Text, bool OkAbort) {
  if (OkAbort) return Ask(Text, TMsgDlgType::Warning, mbOK | mbAbort) == mrOk;
  return Ask(Text, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

void TShowIdx::PutLineText(std::int32_t LineNr, const std::string& Text) {
  // SetLine takes the text and the position together, so the line's present position is read first
  // and passed back. Otherwise the line would lose its link to the record.
  const std::int32_t fp = View->LineFp(LineNr);
  View->SetLine(LineNr, Text, fp);
}

void TShowIdx::Truncate() {
  TdbView* table = Table();
  // Works from the current line and takes no notice of the selection.
  const std::int32_t line = View->CurrentLine();
  if (!table || !dBLink || line < 0 || line >= View->LineCount()) return;
  // The current line is among those removed: with 10 lines and the current line at index 7, the
  // question names 3 records.
  const std::int32_t n = View->LineCount() - line;
  if (!Confirm("¦Dele filen her og fjerne de siste¦Truncate the file here and delete the remaining¦¦ " +
                   std::to_string(n) + " ¦poster¦records",
               true))
    return;
  // i1 carries the position of the first record to go. After the call i2 holds the number deleted,
  // and s1 may hold the reason for a failure.
  std::int32_t i1 = View->LineFp(line), i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  // There are two ways to fail: the query does not get through, or it does and the result is zero
  // or below. Both end here, with a general text when no reason came back.
  if (!dBLink->QueryDataBase(table->TableNo, TableFn::Truncate, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0) {
    Ask(s1.empty() ? std::string("¦Feilet¦Failed¦Feila¦¦") : s1, TMsgDlgType::Error, mbOK);
    return;
  }
  // The cache may still hold records that are now gone, so it is emptied before the view is
  // fetched again.
  table->Cache.Clear();
  Inform("¦Slettet¦Deleted¦¦ " + std::to_string(i2) + " ¦poster¦records");
  Refresh();
}

void TShowIdx::ClearRecords() {
  TdbView* table = Table();
  if (!table) return;
  const std::vector<std::int32_t> lines = MarkedLines();
  if (lines.empty()) return;
  if (!Confirm("¦Nullstille¦Clear the contents of¦¦ " + std::to_string(lines.size()) + " ¦poster¦records",
               true))
    return;
  // One buffer of the table's record size serves all lines; each successful read fills it anew.
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table->RecordSize));
  for (std::int32_t line : lines) {
    const std::int32_t fp = View->LineFp(line);
    // A line without a record position, or whose record cannot be read and locked, is passed over
    // and the run goes on with the next.
    if (fp <= 0 || !table->ReadAndLockBase(fp, record.data())) continue;
    std::fill(record.begin(), record.end(), 0);
    // The header is taken from the buffer after it was zeroed, so the ids and all earlier flags
    // are gone as well. Only the lock flag and the record's own position are put back.
    TRecordHeader h = RecordHeaderOf(record.data());
    h.Flags = RecFlagLocked;
    h.RecNo = fp;
    std::memcpy(record.data(), &h, sizeof h);
    std::string text;
    // The line is changed only when the save succeeded, with the text that the save returned.
    if (table->SaveRecord(record.data(), ListView::Maintenance, text, 3)) PutLineText(line, text);
  }
  View->update();
}

void TShowIdx::ZeroUserCtl() {
  TdbView* table = Table();
  if (!table) return;
  const std::vector<std::int32_t> lines = MarkedLines();
  if (lines.empty()) return;
  if (!Confirm("¦Nullstille UserCtl¦Clear UserCtl¦¦ " + std::to_string(lines.size()) + " ¦poster¦records",
               true))
    return;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table->RecordSize));
  for (std::int32_t line : lines) {
    const std::int32_t fp = View->LineFp(line);
    if (fp <= 0 || !table->ReadAndLockBase(fp, record.data())) continue;
    // Clears the second byte of the record and leaves the rest as read. WriteRecord returns no
    // line text here, so the lines in the view stay as they are.
    record[1] = 0;
    table->WriteRecord(record.data());
  }
}

void TShowIdx::ShowLockedBy() {
  TdbView* table = Table();
  const std::int32_t fp = View->CurrentFp();
  if (!table || fp <= 0) return;
  std::string name, department, workstation;
  bool locked = false;
  table->GetLockedBy(fp, name, department, workstation, locked);
  // A name can be given for a record that is no longer locked; the past tense in the second
  // message tells the two cases apart.
  if (locked)
    Inform("Locked by " + name + " from " + workstation + ", Dep = " + department);
  else
    Inform("Was locked by " + name);
}

void TShowIdx::UnLock() {
  TdbView* table = Table();
  if (!table || !dBLink) return;
  const std::vector<std::int32_t> lines = MarkedLines();
  if (lines.empty()) return;
  if (!Confirm("Unlock " + std::to_string(lines.size()) + " records", false)) return;
  std::int32_t refused = 0;
  for (std::int32_t line : lines) {
    const std::int32_t fp = View->LineFp(line);
    if (fp <= 0) continue;
    bool answered = false;
    const bool released = dBLink->UnlockRecord(table->TableNo, fp, &answered);
    // When the server does not answer, the run stops at once. Lines handled before this keep their
    // new text, and the remaining ones are not tried.
    if (!answered) return;
    // The server refuses to release another's lock below the level for
    // it; a record that was not locked (any more) is no refusal.
    if (!released && dBLink->IsRecordLocked(table->TableNo, fp)) ++refused;
    // The line is fetched again whether or not the lock was released, so it shows the present
    // state of the record.
    std::string text;
    table->GetViewLine(ListView::Maintenance, fp, text);
    PutLineText(line, text);
  }
  if (refused > 0)
    Ask(std::to_string(refused) +
            " ¦poster ble ikke låst opp: serveren avviste det¦records were not unlocked: the "
            "server refused¦postar vart ikkje låste opp: tenaren avviste det¦¦",
        TMsgDlgType::Warning, mbOK);
}

void TShowIdx::SetExportFlag() {
  const std::vector<std::int32_t> lines = MarkedLines();
  if (lines.empty() || !dBLink) return;
  TShowIdxSetReplicationFlag dialog(this, static_cast<std::int32_t>(lines.size()));
  std::string config;
  // The configured names are optional: when the file cannot be read, the dialog keeps its numbered
  // captions.
  if (dBLink->ReadServerConfig("Replication.cfg", config)) dialog.ApplyReplicationNames(config);
  const std::int32_t answer = dialog.ShowModal();
  if (answer != mrYes && answer != mrNo) return;
  bool types[4];
  dialog.Types(types);
  SendReplicationFlags(answer == mrYes, types);
}

// Sends the choice and the positions of the marked lines to the server in batches and puts the
// returned line texts into the view. It returns false when there is no table or link, or when a
// batch fails. With no lines there is no batch and the result is true.
bool TShowIdx::SendReplicationFlags(bool Set, const bool Types[4]) {
  TdbView* table = Table();
  if (!table || !dBLink) return false;
  const std::vector<std::int32_t> lines = MarkedLines();
  std::vector<std::int32_t> fps;
  // One position is added for each line, with none left out. The answer texts are matched to lines
  // by order alone, so skipping an entry here would shift all later texts.
  for (std::int32_t line : lines) fps.push_back(View->LineFp(line));
  const std::string choice = ReplicationChoiceText(Set, Types);
  std::size_t next = 0;  // the first line of the batch
  bool ok = true;
  View->HoldUpdates();
  for (const std::string& batch : FpBatches(fps, kReplicationBatch)) {
    std::int32_t i1 = ListView::Maintenance, i2 = 0, i3 = 0;
    // s1 goes out as the choice and comes back as the line texts or an error text, so it has to be
    // set afresh for each batch.
    std::string s1 = choice, s2 = batch, s3;
    if (!dBLink->QueryDataBase(table->TableNo, TableFn::ReplicationListed, i1, i2, i3, s1, s2,
                               s3) ||
        dBLink->LastQueryResult <= 0) {
      // Updates are released while the message is shown and held again afterwards, so that the
      // release after the loop still has its matching hold. Batches sent before the failure are
      // not undone.
      View->ReleaseUpdates();
      Ask(s1.empty() ? std::string("¦Feilet¦Failed¦Feila¦¦") : s1, TMsgDlgType::Error, mbOK);
      ok = false;
      View->HoldUpdates();
      break;
    }
    // The last batch may be short, so the count is limited to the lines that are left.
    const std::size_t count = std::min(kReplicationBatch, lines.size() - next);
    std::size_t from = 0;
    for (std::size_t k = 0; k < count; ++k) {
      // The texts are separated by the character 2, in the order of the positions sent. For three
      // lines the answer "A", separator, separator, "C" gives the first line A, leaves the second
      // as it was because its text is empty, and gives the third C. When the answer ends early,
      // the remaining lines of the batch keep their text.
      const std::size_t stop = s1.find('\x02', from);
      const std::string text = s1.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
      if (!text.empty()) PutLineText(lines[next + k], text);
      if (stop == std::string::npos) break;
      from = stop + 1;
    }
    next += count;
  }
  View->ReleaseUpdates();
  return ok;
}

void TShowIdx::ChangeSysNo() {
  TdbView* table = Table();
  if (!table) return;
  const std::vector<std::int32_t> lines = MarkedLines();
  if (lines.empty()) return;
  // The question starts out with the id of this system as its suggestion.
  std::string value = std::to_string(SystemId);
  if (!AskShortStr(this, "New SysID", "Change System ID on " + std::to_string(lines.size()) + " Records",
                   value))
    return;
  std::int64_t id = 0;
  // The header field is a signed 32-bit number, so the id is parsed in 64 bits and limited to 1 to
  // 2147483647. A typed 2147483648 is refused here instead of turning negative in the cast.
  if (!ParseInt64Text(TrimText(value), id) || id <= 0 || id > 0x7FFFFFFF) {
    Ask("¦Ugyldig system-ID¦Invalid system ID¦¦", TMsgDlgType::Error, mbOK);
    return;
  }
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table->RecordSize));
  for (std::int32_t line : lines) {
    const std::int32_t fp = View->LineFp(line);
    if (fp <= 0 || !table->ReadAndLockBase(fp, record.data())) continue;
    // h is a copy, so the changed header must be copied back into the buffer before the save;
    // without that the record would be saved with its old id.
    TRecordHeader h = RecordHeaderOf(record.data());
    h.SysId = static_cast<std::int32_t>(id);
    std::memcpy(record.data(), &h, sizeof h);
    std::string text;
    if (table->SaveRecord(record.data(), ListView::Maintenance, text, 3)) PutLineText(line, text);
  }
}

void TShowIdx::SetRecNo() {
  TdbView* table = Table();
  // Only the current line is changed, even when several are selected, so one typed id is not given
  // to many records.
  const std::int32_t line = View->CurrentLine();
  if (!table || line < 0 || line >= View->LineCount()) return;
  std::string value;
  if (!AskShortStr(this, "New RecID", "Change Record ID", value)) return;
  std::int32_t id = 0;
  if (!ParseIntText(TrimText(value), id) || id <= 0) {
    Ask("¦Ugyldig post-ID¦Invalid record ID¦¦", TMsgDlgType::Error, mbOK);
    return;
  }
  const std::int32_t fp = View->LineFp(line);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table->RecordSize));
  // The id is checked before this point, so an invalid entry never leads to a locked record.
  if (fp <= 0 || !table->ReadAndLockBase(fp, record.data())) return;
  TRecordHeader h = RecordHeaderOf(record.data());
  h.RecId = id;
  std::memcpy(record.data(), &h, sizeof h);
  std::string text;
  if (table->SaveRecord(record.data(), ListView::Maintenance, text, 3)) PutLineText(line, text);
}

void TShowIdx::SetActive() {
  TdbView* table = Table();
  if (!table) return;
  const std::vector<std::int32_t> lines = MarkedLines();
  if (lines.empty()) return;
  if (!Confirm("Set Active on " + std::to_string(lines.size()) + " records", false)) return;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table->RecordSize));
  for (std::int32_t line : lines) {
    const std::int32_t fp = View->LineFp(line);
    if (fp <= 0 || !table->ReadAndLockBase(fp, record.data())) continue;
    // The active bit is added with an or, which keeps the other bits of the first byte as they
    // were read.
    record[0] = static_cast<std::uint8_t>(record[0] | RecFlagActive);
    std::string text;
    if (table->SaveRecord(record.data(), ListView::Maintenance, text, 3)) PutLineText(line, text);
  }
}

// Writes the marked records as XML with the backup information in front. For a table named "Palle"
// the records stand in "Palle" tags inside "PalleS", all within BACKUP. With no line marked or
// current, the file is still written, with an empty list.
void TShowIdx::ExportXml() {
  TdbView* table = Table();
  if (!table) return;
  const std::vector<std::int32_t> lines = MarkedLines();
  const std::string path = "TMP\\" + table->TableName + ".XML";
  std::int32_t count = 0;
  std::string fileName;
  {
    // The writer lives only in this block, so it is destroyed before the folder is opened and the
    // count is shown.
    TXMLDiskWriter w(path, true);
    if (!w.IsOpen()) {
      Ask("¦Kunne ikke skrive¦Could not write¦Kunne ikkje skrive¦¦ " + path, TMsgDlgType::Error, mbOK);
      return;
    }
    w.WriteTag("BACKUP");
    TBackupInfo info;
    info.Date = DateTimeText(false, NowDateTime());
    info.BackupType = "MANUAL";
    info.BackupKind = 1;
    WriteBackupInfo(w, info);
    w.WriteTag(table->TableName + "S");
    for (std::int32_t line : lines) {
      std::string xml;
      // A record that gives no XML is left out and not counted, so the number reported can be
      // lower than the number of marked lines.
      if (!table->GetRecordXml(View->LineFp(line), xml) || StrIsBlank(xml)) continue;
      while (!xml.empty() && (xml.back() == '\n' || xml.back() == '\r')) xml.pop_back();
      w.WriteTag(table->TableName);
      w.AddLine(xml);
      w.WriteTag("/" + table->TableName);
      ++count;
    }
    w.WriteTag("/" + table->TableName + "S");
    w.WriteTag("/BACKUP");
    // The name is fetched while the writer still exists, because the folder to open is worked out
    // from it after the block.
    fileName = w.GetFileName();
  }
  // The folder of the file is shown on a desktop (not in a test run).
  if (QGuiApplication::platformName() != "offscreen")
    OpenFileOnDesktop(this, std::filesystem::path(fileName).parent_path().string());
  Inform("¦Eksportert¦Exported¦¦\r\n" + std::to_string(count) + " ¦Poster¦Records¦¦");
}

// Replaces the selection with the lines whose record positions stand on the clipboard, one number
// to a line. The old selection is dropped first, even when the clipboard turns out to hold nothing
// useful.
void TShowIdx::TagFromClipboard() {
  View->UnselectAll();
  const std::string text = QApplication::clipboard()->text().toStdString();
  std::int32_t count = 0;
  std::string line;
  // Handles the collected line and empties it for the next. Text that is not a number, or a
  // position that is not in this view, is passed over without a message.
  auto take = [&] {
    std::int32_t fp = 0, row = -1;
    if (ParseIntText(TrimText(line), fp) && View->FindFp(fp, row)) {
      View->AddToSelection(row);
      ++count;
    }
    line.clear();
  };
  for (char c : text) {
    if (c == '\r' || c == '\n')
      take();
    else
      line += c;
  }
  // The last line often has no line break after it, so it is handled here; without this call a
  // clipboard holding a single number would select nothing.
  take();
  View->update();
  Inform(std::to_string(count) + " lines selected");
}

#include "moc_ShowIdx.cpp"
