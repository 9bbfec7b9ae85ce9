// The database administration form.

#include "shell/admin/UdBAdmin.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "archive/UndeleteView.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/SystemFormat.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "shell/admin/AdminScreens.h"
#include "shell/admin/DBaseNewSysId.h"
#include "shell/admin/ShowIdx.h"
#include "shell/login/LoginSettings.h"
#include "records/shell/ServerBlocks.h"
#include "records/shell/ServerFunctions.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FigureRows.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

namespace {

// Positions covered by one CheckIndex request. A table of 2,500 positions takes three requests,
// starting at 1, 1,001 and 2,001, and the window is refreshed between them.
constexpr std::int32_t kIndexBlock = 1000;

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
std::string S(const QString& Text) { return Text.toStdString(); }

// The Bokmål caption also serves as the third language.
TMyBitBtn* Button(const char* Bokmal, const char* English, QWidget* Parent, const char* Name,
                  int Level) {
  auto* b = new TMyBitBtn(Bokmal, English, Bokmal, Parent);
  b->setObjectName(Name);
  b->SetUserLevel(Level);
  b->SetLan(CurrentLan);
  return b;
}

// These boxes have one caption for all three languages.
TMyCheck* Check(const char* Caption, QWidget* Parent, const char* Name, bool On = false) {
  auto* c = new TMyCheck(Caption, Caption, Caption, Parent);
  c->setObjectName(Name);
  c->setChecked(On);
  c->SetLan(CurrentLan);
  return c;
}

// Makes a read-only field; a caller that wants input has to call SetEditable(true) afterwards, as
// the constructor does for ESystemID.
TMyEdit* Figure(QWidget* Parent, const char* Name) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetEditable(false);
  return e;
}

// The plural display name in the current language.
std::string Plural(const TdbView& Table) { return LanText(Table.Caption2); }

// Gives as many decimals as Decimals says, not just one: ReIndex asks for 4. With one decimal and
// a comma as the system's separator, 12.36 becomes "12,4".
std::string OneDecimal(double Value, int Decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", Decimals, Value);
  std::string s = text;
  const char sep = SystemFormat().DecimalSeparator;
  if (sep != '.')
    for (char& c : s)
      if (c == '.') c = sep;
  return s;
}

// A query on a table through the link; true when the server did the work.
// A refusal leaves the server's reason in S1.
bool RunQuery(TdbView& Table, std::int16_t Query, std::int32_t& I1, std::int32_t& I2,
              std::int32_t& I3, std::string& S1) {
  // A table number of 0 or below is refused before anything is sent. SetArchiveStatus, which needs
  // number 0, therefore calls the link directly.
  if (!dBLink || Table.TableNo <= 0) {
    S1 = "¦Tabellen er ikke koblet til serveren¦The table is not connected to the server";
    return false;
  }
  std::string s2, s3;
  // I1 to I3 and S1 carry the request out and the answer back, so callers must set them anew for
  // each request. Success takes two things: the call itself must work and the server's result must
  // be above 0.
  if (!dBLink->QueryDataBase(Table.TableNo, Query, I1, I2, I3, S1, s2, s3)) return false;
  return dBLink->LastQueryResult > 0;
}

// The text of a failed operation on a table.
std::string FailedLine(const std::string& Name, const std::string& Reason) {
  // Gives "CUSTOMER: FAILED - reason" in the current language, or just "CUSTOMER: FAILED" when the
  // reason is blank.
  std::string line = Name + ": " + LanText("¦FEILET¦FAILED¦FEILA¦¦");
  const std::string why = TrimText(LanText(Reason));
  if (!why.empty()) line += " - " + why;
  return line;
}

// Lines of a text (CR LF, LF or CR), without the empty last one.
std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // CR LF counts as one line end, so "A\r\nB" gives two lines. An empty line in the middle is
      // kept: "A\r\n\r\nB" gives "A", "" and "B".
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Uses the steady clock, so a change of the system time during a long job does not distort the
// duration.
double Seconds(std::chrono::steady_clock::time_point From) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - From).count();
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts of the requests

std::string IndexCheckLetters(bool UpdateIfError, bool UpdateAlways, bool ExtraIndex,
                              bool SetReplicationFlag) {
  // The letters go to the server as S1 of the CheckIndex request. ReIndex gets "FE", or "FES" with
  // the replication box ticked.
  std::string s;
  if (UpdateIfError) s += 'U';
  if (UpdateAlways) s += 'F';
  if (ExtraIndex) s += 'E';
  if (SetReplicationFlag) s += 'S';
  return s;
}

std::string DocIndexLetters(bool Positions, bool Links, bool CachePositions,
                            bool UnusedRootPositions) {
  // Letters for the ResetDocIndex request; links and cache positions together give "LC". The U
  // here means unused root positions and has nothing to do with the U of IndexCheckLetters.
  std::string s;
  if (Positions) s += 'P';
  if (Links) s += 'L';
  if (CachePositions) s += 'C';
  if (UnusedRootPositions) s += 'U';
  return s;
}

// Each chosen type adds its number counted from 1: types 1 and 3 give "13", none gives an empty
// text.
std::string ReplicationDigits(const bool Types[4]) {
  std::string s;
  for (int k = 0; k < 4; ++k)
    if (Types[k]) s += static_cast<char>('1' + k);
  return s;
}

// Keeps what follows the last slash or backslash, so "D:\DATA\CUST.DAT" gives "CUST.DAT". The
// result is empty, and Download then skips the table, for a blank name, for "." and "..", and for
// names with control characters or characters that Windows forbids.
std::string DownloadFileName(const std::string& ServerPath) {
  const std::size_t cut = ServerPath.find_last_of("\\/");
  const std::string name = cut == std::string::npos ? ServerPath : ServerPath.substr(cut + 1);
  if (TrimText(name).empty() || name == "." || name == "..") return {};
  // The unsigned type matters: with a signed char, letters outside ASCII would be negative and
  // count as control characters.
  for (unsigned char c : name)
    if (c < 32 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
        c == '|')
      return {};
  return name;
}

// Returns an empty text when the setting is missing; the constructor takes that as "no developer
// named".
std::string DeveloperUserName() {
  TIniFile ini(LocalPath(kLoginSettingsFile));
  return TrimText(ini.GetStr("DeveloperUserName", ""));
}

bool ReadTableInfo(TdbView& Table, TTableInfoFigures& Info) {
  // Cleared before the request, so after a failure the caller holds defaults and not the figures
  // of another table.
  Info = TTableInfoFigures();
  TTableInfoBlock block{};
  if (Table.TableNo <= 0 || !Table.GetTableInfo(&block)) return false;
  Info.Active = block.Active;
  Info.Deleted = block.Deleted;
  Info.Positions = block.Positions;
  Info.RecordSize = block.RecordSize;
  Info.IndexRecordSize = block.IndexRecordSize;
  Info.DataFileSize = block.DataFileSize;
  Info.IndexFileSize = block.IndexFileSize;
  Info.IndexMemory = block.IndexMemory;
  Info.Fragmentation = block.Fragmentation;
  // A length byte and up to 180 characters (never beyond the may-archive
  // byte).
  Info.Path = block.Path.get();
  Info.MayArchive = block.MayArchive != 0;
  Info.MayExport = block.MayExport != 0;
  return true;
}

// ---------------------------------------------------------------------------
// TdBAdmin

TdBAdmin::TdBAdmin(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("dBAdmin");
  SetLanCaption(1, "Database administrasjon");
  SetLanCaption(2, "Database administration");
  SetLanCaption(3, "Database administrasjon");
  SetCaption(CurrentLan == 2 ? "Database administration" : "Database administrasjon");
  resize(860, 560);
  // Download's status line names TMP as the target in fixed text, so the two belong together.
  DownloadFolder = LocalPath("TMP");

  auto* main = new QHBoxLayout(this);
  dBLB = new QListWidget(this);
  dBLB->setObjectName("dBLB");
  // Several tables can be marked; most actions work through MarkedTables() and handle them one
  // after the other.
  dBLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
  dBLB->setMinimumWidth(190);
  main->addWidget(dBLB);

  auto* middle = new QVBoxLayout();
  main->addLayout(middle, 1);
  auto* figureGrid = new QGridLayout();
  middle->addLayout(figureGrid);
  TFigureRows figures(figureGrid, this);
  EDbSize = figures.Add("Database fil", "Database file", "Database fil", "EDbSize");
  EIdxdBSize = figures.Add("Indeks fil", "Index file", "Indeks fil", "EIdxdBSize");
  EIdxMemSize = figures.Add("Indeks Minne", "Index memory", "Indeks Minne", "EIdxMemSize");
  ERecSize = figures.Add("dBase Record", "dBase Record", "dBase Record", "ERecSize");
  EIdxRecSize = figures.Add("Idx Record", "Idx Record", "Idx Record", "EIdxRecSize");
  EAntPoster = figures.Add("Antall poster", "Active records", "Antall poster", "EAntPoster");
  EDeleted = figures.Add("Slettet", "Deleted", "Slettet", "EDeleted");
  EFragment = figures.Add("Fragmentering", "Fragmentation", "Fragmentering", "EFragment");
  ECacheHit = figures.Add("Cache treff", "Cache hit", "Cache treff", "ECacheHit");

  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  middle->addWidget(PageControl);
  // Tab "Rep.Flag".
  auto* repTab = new QWidget(PageControl);
  auto* rep = new QGridLayout(repTab);
  RRepSetFlag = new TMyRadio("Set all replication flag", "Set all replication flag",
                             "Set all replication flag", repTab);
  RRepSetFlag->setObjectName("RRepSetFlag");
  RRepClearFlag = new TMyRadio("Clear all replication flag", "Clear all replication flag",
                               "Clear all replication flag", repTab);
  RRepClearFlag->setObjectName("RRepClearFlag");
  // Clear is chosen at first, so SetReplicationFlags sets flags only after the user picks the
  // other button.
  RRepClearFlag->setChecked(true);
  rep->addWidget(RRepSetFlag, 0, 0, 1, 2);
  rep->addWidget(RRepClearFlag, 1, 0, 1, 2);
  // All four types start ticked, which makes ReplicationDigits return "1234" until one is cleared.
  CArchive1 = Check("Archive1", repTab, "CArchive1", true);
  CArchive2 = Check("Archive2", repTab, "CArchive2", true);
  CArchive3 = Check("Archive3", repTab, "CArchive3", true);
  CArchive4 = Check("CArchive4", repTab, "CArchive4", true);
  rep->addWidget(CArchive1, 2, 0);
  rep->addWidget(CArchive2, 2, 1);
  rep->addWidget(CArchive3, 3, 0);
  rep->addWidget(CArchive4, 3, 1);
  ESystemID = Figure(repTab, "ESystemID");
  // Figure() makes a read-only field, but this one takes the system ID that SetReplicationFlags
  // reads.
  ESystemID->SetEditable(true);
  rep->addWidget(ESystemID, 4, 0);
  rep->addWidget(NamedLabel(repTab, "", "(0 = All)"), 4, 1);
  BntSetReplication = Button("BntSetReplication", "BntSetReplication", repTab, "BntSetReplication", 0);
  rep->addWidget(BntSetReplication, 5, 0, 1, 2);
  PageControl->addTab(repTab, "Rep.Flag");
  // Tab "Achive".
  auto* archiveTab = new QWidget(PageControl);
  auto* archive = new QVBoxLayout(archiveTab);
  CCanDoArchive = Check("CanDoArchive", archiveTab, "CCanDoArchive");
  CCanDoExport = Check("CanDoExport", archiveTab, "CCanDoExport");
  BntSetArchiveStatus = Button("Oppdater", "Update", archiveTab, "BntSetArchiveStatus", 0);
  archive->addWidget(CCanDoArchive);
  archive->addWidget(CCanDoExport);
  archive->addWidget(BntSetArchiveStatus);
  archive->addStretch(1);
  PageControl->addTab(archiveTab, "Achive");

  LInfo = new TMyLabel(this);
  LInfo->setObjectName("LInfo");
  LPos = new TMyLabel(this);
  LPos->setObjectName("LPos");
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  middle->addWidget(LInfo);
  middle->addWidget(LPos);
  middle->addWidget(ProgressBar1);
  StatusLB = new QListWidget(this);
  StatusLB->setObjectName("StatusLB");
  middle->addWidget(StatusLB, 1);

  auto* buttons = new QVBoxLayout();
  main->addLayout(buttons);
  VisIndexBtn = Button("Vis Indeks", "Show Index", this, "VisIndexBtn", 8);
  ReIdxBtn = Button("Oppdater Indeks", "Re-Index", this, "ReIdxBtn", 8);
  BtnRebuildID = Button("Oppdater Post ID", "Update Record ID's", this, "BtnRebuildID", 10);
  BtnUnDelete = Button("Undelete", "Undelete", this, "BtnUnDelete", 9);
  CReplicationSetFlag = Check("SetFlag", this, "CReplicationSetFlag");
  BtnSelAll = Button("Valg Alle", "Select All", this, "BtnSelAll", 8);
  BtnDownload = Button("Last ned fil", "Download file", this, "BtnDownload", 0);
  BtnCheckID = Button("Kontroller ID", "Check ID", this, "BtnCheckID", 0);
  BtnCheckIdx = Button("Kontroller IDX", "Check IDX", this, "BtnCheckIdx", 0);
  CCheckIdxUpdateIfError = Check("Reidx ved feil", this, "CCheckIdxUpdateIfError");
  CCheckIdxUpdateAlways = Check("Reidx always", this, "CCheckIdxUpdateAlways");
  CCheckIdxUseExtraReidx = Check("ExtraIdx", this, "CCheckIdxUseExtraReidx");
  BtnTest = Button("Chk fp=Rec.No", "Check fp=Rec.No", this, "BtnTest", 0);
  BtnResetDocIdx = Button("Reset DocIdx", "Reset DocIdx", this, "BtnResetDocIdx", 0);
  CDocIdxPos = Check("Posisjon", this, "CDocIdxPos");
  CDocIdxLink = Check("Links", this, "CDocIdxLink");
  CDocIdxCachePos = Check("CachePos", this, "CDocIdxCachePos", true);
  CDocUnusedDocRootPos = Check("UnusedDocRootPos", this, "CDocUnusedDocRootPos");
  BtnFlush = Button("Flush data til disk", "Flush data til disk", this, "BtnFlush", 0);
  BtnClipboardCopy = Button("Kopier til utklippstavle", "Copy to clipboard", this, "BtnClipboardCopy", 0);
  CloseBtn = Button("Lukk", "Close", this, "CloseBtn", 0);
  // The order of this list is the order of the buttons from top to bottom. The stretch added after
  // it pushes the close button to the lower edge.
  for (QWidget* w : std::initializer_list<QWidget*>{
           VisIndexBtn, ReIdxBtn, BtnRebuildID, BtnUnDelete, CReplicationSetFlag, BtnSelAll,
           BtnDownload, BtnCheckID, BtnCheckIdx, CCheckIdxUpdateIfError, CCheckIdxUpdateAlways,
           CCheckIdxUseExtraReidx, BtnTest, BtnResetDocIdx, CDocIdxPos, CDocIdxLink,
           CDocIdxCachePos, CDocUnusedDocRootPos, BtnFlush, BtnClipboardCopy})
    buttons->addWidget(w);
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);

  // 1. The tables, in the order of the table list.
  for (TdbView* t : TableList.Items()) {
    // Each line carries the address of its table as a number, which MarkedTables() and ShowIndex()
    // turn back into a pointer. The table objects must therefore live as long as this form.
    auto* item = new QListWidgetItem(Q(Plural(*t)), dBLB);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<quintptr>(t))));
  }
  // 2. The installation's system id.
  ESystemID->SetStr(std::to_string(SystemId));
  // 3. Download: level 10 and the developer's code or name.
  const bool developerCode = IsDeveloperUserCode(CurrentUser.Code.get());
  // An empty setting must not match, or a user with an empty name would count as the developer.
  const std::string developerName = DeveloperUserName();
  const bool developerNamed = !developerName.empty() && CurrentUser.Name.get() == developerName;
  // Level 10 is needed in any case; on top of that either the user code or the configured name has
  // to fit.
  BtnDownload->setVisible(CurrentUser.Level >= 10 && (developerCode || developerNamed));
  // 4. The developer's tools.
  for (QWidget* w : std::initializer_list<QWidget*>{
           BtnFlush, BtnCheckID, BtnCheckIdx, BtnResetDocIdx, BtnTest, CCheckIdxUpdateIfError,
           CCheckIdxUpdateAlways, CCheckIdxUseExtraReidx, CDocIdxPos, CDocIdxLink,
           CDocIdxCachePos, CDocUnusedDocRootPos})
    w->setVisible(developerCode);

  // The figures follow a mouse click, not the selection, so SelectAll() does not ask the server
  // for any table information.
  connect(dBLB, &QListWidget::itemClicked, this, [this] { TableClicked(); });
  connect(VisIndexBtn, &QPushButton::clicked, this, [this] { ShowIndex(); });
  connect(ReIdxBtn, &QPushButton::clicked, this, [this] { ReIndex(); });
  connect(BtnRebuildID, &QPushButton::clicked, this, [this] { RebuildIds(); });
  connect(BtnUnDelete, &QPushButton::clicked, this, [this] { UnDelete(); });
  connect(BtnSelAll, &QPushButton::clicked, this, [this] { SelectAll(); });
  connect(BtnDownload, &QPushButton::clicked, this, [this] { Download(); });
  connect(BtnCheckID, &QPushButton::clicked, this, [this] { CheckIds(); });
  connect(BtnCheckIdx, &QPushButton::clicked, this, [this] { CheckIndex(); });
  connect(BtnTest, &QPushButton::clicked, this, [this] { CheckFpIsRecNo(); });
  connect(BtnResetDocIdx, &QPushButton::clicked, this, [this] { ResetDocIndex(); });
  connect(BtnFlush, &QPushButton::clicked, this, [this] { Flush(); });
  connect(BntSetReplication, &QPushButton::clicked, this, [this] { SetReplicationFlags(); });
  connect(BntSetArchiveStatus, &QPushButton::clicked, this, [this] { SetArchiveStatus(); });
  connect(BtnClipboardCopy, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
}

// ---- the status list ----

int TdBAdmin::AddStatus(const std::string& Text) {
  // The returned index lets SetStatus() replace the text once the result is known. It holds until
  // the list is cleared or InsertStatusTop() moves the lines down.
  StatusLB->addItem(Q(LanText(Text)));
  return StatusLB->count() - 1;
}

// item() gives null for an index outside the list; the text is then appended instead of being
// lost.
void TdBAdmin::SetStatus(int Index, const std::string& Text) {
  if (QListWidgetItem* item = StatusLB->item(Index))
    item->setText(Q(LanText(Text)));
  else
    AddStatus(Text);
}

// The new line gets index 0, so callers update it with SetStatus(0, ...) before they insert the
// next one. The newest table thus stands at the top.
void TdBAdmin::InsertStatusTop(const std::string& Text) { StatusLB->insertItem(0, Q(LanText(Text))); }

void TdBAdmin::AppendStatusText(const std::string& Text) {
  // Splits the text first, so that a server report of several lines becomes several list entries.
  for (const std::string& line : LinesOf(Text)) AddStatus(line);
}

void TdBAdmin::ClearStatus() { StatusLB->clear(); }

void TdBAdmin::StatusDone() {
  AddStatus(" ");
  AddStatus("¦Ferdig¦Done");
}

std::string TdBAdmin::StatusText() const {
  std::string text;
  // Every line ends in CR LF, the last one included.
  for (int i = 0; i < StatusLB->count(); ++i) text += S(StatusLB->item(i)->text()) + "\r\n";
  return text;
}

// True means that there is nothing to do and the caller should return. Callers clear the list
// before this call, since clearing afterwards would wipe the message.
bool TdBAdmin::NoneMarked(const std::vector<TdbView*>& Tables, const char* Message) {
  if (!Tables.empty()) return false;
  AddStatus(Message);
  return true;
}

// The long jobs below run on the main thread; calling this between requests keeps the window
// painted and lets the progress show.
void TdBAdmin::ProcessMessages() { UiBridge().ProcessMessages(); }

// The tables come in the order of the list, not in the order of marking. The result is a copy, so
// changing the marks during a job does not alter the tables it works on.
std::vector<TdbView*> TdBAdmin::MarkedTables() const {
  std::vector<TdbView*> tables;
  for (int i = 0; i < dBLB->count(); ++i) {
    QListWidgetItem* item = dBLB->item(i);
    if (!item->isSelected()) continue;
    auto* t = reinterpret_cast<TdbView*>(static_cast<quintptr>(item->data(Qt::UserRole).toULongLong()));
    if (t) tables.push_back(t);
  }
  return tables;
}

// ---- the chosen table's figures ----

void TdBAdmin::TableClicked() {
  const std::vector<TdbView*> tables = MarkedTables();
  if (tables.empty()) return;
  // With several tables marked, the figures are those of the first marked one in list order, which
  // need not be the line clicked.
  TdbView& t = *tables.front();
  TTableInfoFigures info;
  // A failed read leaves the figures already on show.
  if (!ReadTableInfo(t, info)) return;
  EDbSize->SetStr(ByteSizeText(info.DataFileSize));
  EIdxdBSize->SetStr(ByteSizeText(info.IndexFileSize));
  EIdxMemSize->SetStr(ByteSizeText(info.IndexMemory));
  ERecSize->SetStr(std::to_string(info.RecordSize) + " byte");
  EIdxRecSize->SetStr(std::to_string(info.IndexRecordSize) + " byte");
  EAntPoster->SetStr(std::to_string(info.Active));
  EDeleted->SetStr(std::to_string(info.Deleted));
  EFragment->SetStr(OneDecimal(info.Fragmentation, 1) + " %");
  // The hit ratio comes from the table object in this program, not from the info block; a ratio of
  // 0.873 is shown as 87.3 %.
  ECacheHit->SetStr(OneDecimal(t.Cache.HitRatio() * 100.0, 1) + " %");
  // Both boxes take over what the server reports. SetArchiveStatus() sends them back, so clicking
  // a table discards changes not yet sent.
  CCanDoArchive->setChecked(info.MayArchive);
  CCanDoExport->setChecked(info.MayExport);
}

void TdBAdmin::SelectAll() { dBLB->selectAll(); }

void TdBAdmin::CopyToClipboard() { QApplication::clipboard()->setText(Q(StatusText())); }

void TdBAdmin::ShowIndex() {
  // Works on the current line of the list, not on the marked ones, and so on one table at a time.
  QListWidgetItem* item = dBLB->currentItem();
  if (!item) return;
  auto* t = reinterpret_cast<TdbView*>(static_cast<quintptr>(item->data(Qt::UserRole).toULongLong()));
  if (!t) return;
  // The window is given this form's parent as owner, so destroying this form does not take the
  // index window with it.
  auto* view = new TShowIdx(parentWidget(), t);
  view->show();
}

// ---- index check and re-index ----

bool TdBAdmin::CheckTableIndex(TdbView& Table, const std::string& Letters) {
  const std::string name = Table.TableName;
  // The index is kept, because this line is overwritten with the result when all blocks are
  // through.
  const int line = AddStatus("Checking " + name + "..");
  TTableInfoFigures info;
  if (!ReadTableInfo(Table, info)) return false;
  // The loop runs over positions, not over active records, so the count in Active would be the
  // wrong limit.
  const std::int32_t end = info.Positions;
  // The limit of at least 1 gives the bar a valid range for an empty table. The loop then does not
  // run at all and the table is reported as ALL OK.
  ProgressBar1->setRange(1, std::max(end, 1));
  ProgressBar1->setValue(1);
  std::int32_t total = 0;
  // Every position 1..N is checked: the blocks run while their first
  // position is within the table (a loop that stopped below N would never
  // check the last position of a table of 1, 1,001, 2,001 ... positions).
  for (std::int32_t p = 1; p <= end; p += kIndexBlock) {
    LPos->setText(Q(std::to_string(p)));
    LInfo->setText(Q(name));
    // The variables are set anew for each block because the answer overwrites them: i1 comes back
    // as the number of errors, i2 as the position reached and s1 as the report text. Without the
    // reset, the second request would send the report of the first as its letters.
    std::int32_t i1 = p, i2 = p + kIndexBlock, i3 = 0;
    std::string s1 = Letters;
    if (!RunQuery(Table, TableFn::CheckIndex, i1, i2, i3, s1)) {
      // The check of this table ends here; the failure is shown.
      AddStatus(FailedLine(name, s1));
      return false;
    }
    // An i2 beyond the table is cut to its end: with 2,500 positions the last request has an i2 of
    // 3,001, but 2,500 is shown.
    const std::int32_t reached = std::min(i2, end);
    ProgressBar1->setValue(std::clamp(reached, 1, std::max(end, 1)));
    AppendStatusText(s1);
    LPos->setText(Q(std::to_string(reached)));
    total += i1;
    ProcessMessages();
  }
  LPos->setText(Q(std::to_string(end)));
  ProgressBar1->setValue(std::max(end, 1));
  SetStatus(line, total != 0 ? name + " " + std::to_string(total) + " ERRORS" : name + " ALL OK");
  return true;
}

void TdBAdmin::ReIndex() {
  ClearStatus();
  const std::vector<TdbView*> tables = MarkedTables();
  if (NoneMarked(tables, "¦Ingen databaser merket¦No databases selected")) return;
  // Re-indexing is the index check with fixed letters for "update always" and "extra index"; from
  // the form it takes just the replication box. The three check boxes beside the check button have
  // no effect here.
  const std::string letters = IndexCheckLetters(false, true, true, CReplicationSetFlag->isChecked());
  for (TdbView* t : tables) {
    TTableInfoFigures info;
    // If the figures cannot be read, the count is 0 and is used for the texts alone;
    // CheckTableIndex() reads them again for itself.
    const std::int32_t count = ReadTableInfo(*t, info) ? info.Active : 0;
    const int line = AddStatus(LanText("¦Reindekserer¦Re-Indexing¦¦ ") + std::to_string(count) +
                               " records in " + Plural(*t) + ".....");
    const auto started = std::chrono::steady_clock::now();
    const int before = StatusLB->count();
    const bool ok = CheckTableIndex(*t, letters);
    const double seconds = Seconds(started);
    // A failure is noted on the table's own line and the run goes on with the next table.
    if (!ok) {
      // The failure line of the check says why; the table's line says so too.
      if (StatusLB->count() == before) AddStatus(FailedLine(t->TableName, ""));
      SetStatus(line, FailedLine(Plural(*t), ""));
      continue;
    }
    // 1,200 records in 6 seconds give 5.0000 ms/Rec. A count of 0 must not be divided by and gives
    // 0.
    const double perRecord = count > 0 ? seconds * 1000.0 / count : 0.0;
    SetStatus(line, Plural(*t) + ": " + std::to_string(count) + " recs in " + OneDecimal(seconds, 1) +
                        " s, " + OneDecimal(perRecord, 4) + " ms/Rec");
  }
  StatusDone();
}

void TdBAdmin::CheckIndex() {
  ClearStatus();
  const std::vector<TdbView*> tables = MarkedTables();
  if (NoneMarked(tables, "¦Ingen databaser merket¦No databases selected")) return;
  // Here the letters follow the check boxes, unlike in ReIndex(). They are put together once, so
  // every marked table is checked in the same way even if a box is changed during the run.
  const std::string letters =
      IndexCheckLetters(CCheckIdxUpdateIfError->isChecked(), CCheckIdxUpdateAlways->isChecked(),
                        CCheckIdxUseExtraReidx->isChecked(), CReplicationSetFlag->isChecked());
  for (TdbView* t : tables) {
    TTableInfoFigures info;
    if (!ReadTableInfo(*t, info)) continue;
    CheckTableIndex(*t, letters);
  }
}

// ---- record ids ----

void TdBAdmin::RebuildIds() {
  TDBaseNewSysId dialog(this);
  // The dialog comes before ClearStatus(), so cancelling it or entering an invalid ID leaves the
  // earlier status lines in place.
  if (dialog.ShowModal() != mrOk) return;
  std::uint32_t id = 0;
  // An ID of 0 is refused just like one that cannot be read.
  if (!dialog.NewId(id) || id == 0) {
    UiBridge().MessageDlg(LanText("¦Ugyldig system-ID¦Invalid system ID¦¦"), TMsgDlgType::Error, mbOK);
    return;
  }
  const bool all = dialog.AllRecords();
  ClearStatus();
  const std::vector<TdbView*> tables = MarkedTables();
  if (NoneMarked(tables, "¦Ingen databaser merket¦No databases selected")) return;
  for (TdbView* t : tables) {
    const int line = AddStatus(LanText("¦Generer nye database id¦Building new IDs¦¦ ") + Plural(*t) + ".....");
    // The call below blocks until the server answers, so the line just added has to be painted
    // first.
    ProcessMessages();
    // The ID is unsigned but travels as a signed number with the same bits: 4,000,000,000 is
    // passed as -294,967,296.
    const bool ok = t->RebuildIdsOnServer(all, static_cast<std::int32_t>(id));
    SetStatus(line, LanText("¦Generer nye IDer¦Re-Building IDs¦¦ ") + Plural(*t) +
                        (ok ? std::string(" OK") : " " + LanText("¦FEILET¦FAILED¦FEILA¦¦")));
    ProcessMessages();
  }
  StatusDone();
}

void TdBAdmin::CheckIds() {
  ClearStatus();
  const std::vector<TdbView*> tables = MarkedTables();
  if (NoneMarked(tables, "¦Ingen merket¦None selected")) return;
  ProgressBar1->setRange(0, static_cast<int>(tables.size()));
  ProgressBar1->setValue(0);
  for (TdbView* t : tables) {
    LInfo->setText(Q(t->TableName));
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    std::string s1;
    const bool ok = RunQuery(*t, TableFn::CheckIds, i1, i2, i3, s1);
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    // There are three outcomes: the request failed, the server found something (i1 above 0, with
    // its report in s1), or the table is in order.
    if (!ok)
      AddStatus(FailedLine(t->TableName, s1));
    else if (i1 > 0)
      AppendStatusText(t->TableName + " - " + s1);
    else
      AppendStatusText(t->TableName + " ALL OK\r\n");
  }
}

void TdBAdmin::CheckFpIsRecNo() {
  // Does not clear the status list, so the results are added below earlier ones; with no table
  // marked nothing happens.
  for (TdbView* t : MarkedTables()) {
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    std::string s1;
    if (RunQuery(*t, TableFn::CheckFp, i1, i2, i3, s1))
      AppendStatusText(t->TableName + "\r\n" + s1);
    else
      AddStatus(FailedLine(t->TableName, s1));
  }
}

// ---- document index, flush ----

void TdBAdmin::ResetDocIndex() {
  struct TAsk {
    TMyCheck* Option;
    const char* Text;
    TMsgDlgType Type;
  };
  // Pairs each box with its question. The first two are put as warnings, the other two as plain
  // confirmations.
  const TAsk asks[] = {
      {CDocIdxPos, "REALLY: Delete DocIdx Position", TMsgDlgType::Warning},
      {CDocIdxLink, "REALLY: Delete DocIdx LINKS", TMsgDlgType::Warning},
      {CDocIdxCachePos, "Delete DocIdx cachepos (its ok)", TMsgDlgType::Confirmation},
      {CDocUnusedDocRootPos, "Delete unused DOC root positions (its ok)", TMsgDlgType::Confirmation},
  };
  // Asks once for each ticked box, before anything is sent. Any answer but Yes ends the whole
  // action, including the parts already confirmed.
  for (const TAsk& a : asks)
    if (a.Option->isChecked() && UiBridge().MessageDlg(a.Text, a.Type, mbYes | mbNo) != mrYes) return;
  const std::string letters =
      DocIndexLetters(CDocIdxPos->isChecked(), CDocIdxLink->isChecked(),
                      CDocIdxCachePos->isChecked(), CDocUnusedDocRootPos->isChecked());
  ClearStatus();
  const std::vector<TdbView*> tables = MarkedTables();
  if (NoneMarked(tables, "¦Ingen databaser merket¦No databases selected")) return;
  for (TdbView* t : tables) {
    const int line = AddStatus("¦Reset DocIdx¦ReSet DocIdx¦¦.....");
    const auto started = std::chrono::steady_clock::now();
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    // Carries the letters to the server and, if the request is refused, brings back the reason for
    // the status line.
    std::string s1 = letters;
    if (!RunQuery(*t, TableFn::ResetDocIndex, i1, i2, i3, s1)) {
      SetStatus(line, FailedLine(Plural(*t), s1));
      continue;
    }
    // On success i1 holds the number of changed records.
    SetStatus(line, Plural(*t) + ": Modified " + std::to_string(i1) + " recs in " +
                        OneDecimal(Seconds(started), 1) + " s");
  }
  StatusDone();
}

void TdBAdmin::Flush() {
  ClearStatus();
  const std::vector<TdbView*> tables = MarkedTables();
  if (NoneMarked(tables, "¦Ingen databaser merket¦No databases selected")) return;
  ProgressBar1->setRange(0, static_cast<int>(tables.size()));
  ProgressBar1->setValue(0);
  for (TdbView* t : tables) {
    const std::string text = LanText("¦Tømmer skrivebuffer¦Flushing data¦¦ ") + t->TableName;
    InsertStatusTop(text + " ....");
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    std::string s1;
    // An accepted request is not enough here: the server must also answer with i1 equal to 1.
    const bool ok = RunQuery(*t, TableFn::Flush, i1, i2, i3, s1) && i1 == 1;
    SetStatus(0, ok ? text + " ok." : FailedLine(text, s1));
    ProgressBar1->setValue(ProgressBar1->value() + 1);
  }
}

// ---- replication flags, archive permissions ----

void TdBAdmin::SetReplicationFlags() {
  ClearStatus();
  const bool types[4] = {CArchive1->isChecked(), CArchive2->isChecked(), CArchive3->isChecked(),
                         CArchive4->isChecked()};
  const std::string digits = ReplicationDigits(types);
  std::int64_t system = 0;
  // Accepts whole numbers from 0 to 4,294,967,295, the range of an unsigned 32-bit ID; 0 stands
  // for all systems, as the label beside the field says. Other input ends here before any table is
  // changed.
  if (!ParseInt64Text(TrimText(ESystemID->GetStr()), system) || system < 0 || system > 0xFFFFFFFFLL) {
    AddStatus("¦Ugyldig system-ID¦Invalid system ID¦¦");
    return;
  }
  for (TdbView* t : MarkedTables()) {
    // The request expects 2 in i2 to set the flags and 1 to clear them; i1 comes back as the
    // number of changed records.
    std::int32_t i1 = 0, i2 = RRepSetFlag->isChecked() ? 2 : 1;
    // Keeps the bits of the unsigned ID, so IDs above 2,147,483,647 are sent as negative numbers.
    std::int32_t i3 = static_cast<std::int32_t>(static_cast<std::uint32_t>(system));
    std::string s1 = digits;
    if (RunQuery(*t, TableFn::ReplicationAll, i1, i2, i3, s1))
      AppendStatusText(t->TableName + " " + std::to_string(i1) + " records changed\r\n");
    else
      AddStatus(FailedLine(t->TableName, s1));
  }
}

void TdBAdmin::SetArchiveStatus() {
  ClearStatus();
  const std::vector<TdbView*> tables = MarkedTables();
  // The two boxes describe a single table, so their values must not be written to several at once.
  if (tables.size() != 1) {
    AddStatus("¦Merk bare en databaser ¦Select only one database");
    return;
  }
  if (!dBLink) return;
  std::int32_t i1 = CCanDoArchive->isChecked() ? 1 : 0, i2 = CCanDoExport->isChecked() ? 1 : 0, i3 = 0;
  // This is a server function sent with table number 0, so the table is named in s1. RunQuery()
  // would refuse that number, which is why its two success tests are repeated here.
  std::string s1 = tables.front()->TableName, s2, s3;
  const bool ok = dBLink->QueryDataBase(0, ServerFn::ArchivePermission, i1, i2, i3, s1, s2, s3) &&
                  dBLink->LastQueryResult > 0;
  AddStatus(ok ? tables.front()->TableName + " OK" : FailedLine(tables.front()->TableName, s1));
}

// ---- deleted records ----

void TdBAdmin::UnDelete() {
  const std::vector<TdbView*> tables = MarkedTables();
  // The undelete window shows one table, so none and several marked tables are each turned away
  // with a message of their own.
  if (tables.size() > 1) {
    AddStatus("¦Merk kun en database¦Select only one database");
    return;
  }
  if (tables.empty()) {
    AddStatus("¦Ingen databaser merket¦No databases selected");
    return;
  }
  // The overview of the table's deleted records, with its undelete button.
  auto* form = new TdbUndeleteView(parentWidget(), tables.front(), ListView::Deleted, 1, 2, 0, 0,
                                   0, std::string());
  // Placed a little to the right of and below this form's corner, so that both stay visible.
  form->move(x() + 55, y() + 98);
  form->show();
}

// ---- download of the raw data files ----

void TdBAdmin::Download() {
  ClearStatus();
  const std::vector<TdbView*> tables = MarkedTables();
  if (NoneMarked(tables, "¦Ingen databaser merket¦No databases selected")) return;
  if (!dBLink) return;
  // One buffer of the transfer block size serves all blocks of all tables.
  std::vector<char> buffer(kTransferBlockSize);
  for (TdbView* t : tables) {
    TTableInfoFigures info;
    if (!ReadTableInfo(*t, info)) continue;
    ProcessMessages();
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    std::string s1;
    // The flush has to come before the size is asked for, so that data still held in the server's
    // write buffer gets into the file that is fetched.
    RunQuery(*t, TableFn::Flush, i1, i2, i3, s1);
    ProcessMessages();
    LInfo->setText(Q(t->TableName));
    const std::string path = info.Path;
    // The local file: the file-name part of the server's path, inside the
    // chosen folder; any other name is refused.
    const std::string name = DownloadFileName(path);
    // A refused name skips this table only; the remaining ones are still fetched.
    if (name.empty()) {
      UiBridge().MessageDlg(LanText("¦Ugyldig filnavn fra serveren¦Invalid file name from the server¦¦ ") + path,
                            TMsgDlgType::Error, mbOK);
      continue;
    }
    const std::filesystem::path local = std::filesystem::path(DownloadFolder) / name;
    InsertStatusTop("¦Henter informasjon fra server¦Getting info from server");
    std::int64_t size = 0;
    std::int32_t blocks = 0;
    double date = 0;
    const std::int32_t result = dBLink->GetDownloadInfo(path, size, blocks, date);
    // A negative result is an access error and the run goes on with the next table. A file without
    // blocks, as tested below, ends the whole download instead.
    if (result < 0) {
      UiBridge().MessageDlg(AccessDeniedText(result, path), TMsgDlgType::Error, mbOK);
      continue;
    }
    if (blocks < 1) {
      UiBridge().MessageDlg(LanText("¦Server finner ikke filen ¦The server can not find¦¦ ") + path,
                            TMsgDlgType::Error, mbOK);
      return;
    }
    ProgressBar1->setRange(0, blocks);
    ProgressBar1->setValue(0);
    SetStatus(0, LanText("¦Laster ned¦Downloading¦¦ ") + path + LanText(" ¦til¦to¦¦ TMP"));
    std::error_code ec;
    std::filesystem::create_directories(DownloadFolder, ec);
    // The blocks go into a new file beside the local one, which takes its
    // place only when every block arrived: a failed download keeps the
    // earlier copy.
    std::filesystem::path part = local;
    // The process number keeps two running programs from writing the same part file: "CUST.DAT" is
    // first written as, say, "CUST.DAT.~4711.part".
    part += ".~" + std::to_string(::getpid()) + ".part";
    std::filesystem::remove(part, ec);
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    if (!file) {
      UiBridge().MessageDlg(LanText("¦Feil ved skriving til filen¦Error writing to file¦¦ ") + local.string(),
                            TMsgDlgType::Error, mbOK);
      return;
    }
    for (std::int32_t b = 0; b < blocks; ++b) {
      LPos->setText(Q("Block " + std::to_string(b)));
      std::int32_t length = 0;
      // Blocks are numbered from 0. The length comes back from the call and can be smaller than
      // the buffer, so the write below uses it and not the block size.
      if (!dBLink->DownloadBlock(path, b, buffer.data(), kTransferBlockSize, length)) {
        file.close();
        std::filesystem::remove(part, ec);
        UiBridge().MessageDlg(LanText("¦Feil ved nedlasting, blokk nr¦Error downloading block no¦¦ ") +
                                  std::to_string(b) + LanText(" ¦av¦of¦¦ ") + std::to_string(blocks),
                              TMsgDlgType::Error, mbOK);
        return;
      }
      file.write(buffer.data(), length);
      // Tested after each block, so that a full disk ends the transfer at once and not after all
      // blocks have been fetched.
      if (!file) {
        file.close();
        std::filesystem::remove(part, ec);
        UiBridge().MessageDlg(LanText("¦Feil ved skriving til filen¦Error writing to file¦¦ ") + local.string(),
                              TMsgDlgType::Error, mbOK);
        return;
      }
      ProgressBar1->setValue(b + 1);
      ProcessMessages();
    }
    file.close();
    // Closing writes out what the stream still buffers, so a write error may first show here. It
    // has to be tested before the rename, or an incomplete file would replace the earlier copy.
    if (file.fail()) {
      std::filesystem::remove(part, ec);
      UiBridge().MessageDlg(LanText("¦Feil ved skriving til filen¦Error writing to file¦¦ ") + local.string(),
                            TMsgDlgType::Error, mbOK);
      return;
    }
    // The part file lies in the same folder as its target, so the rename stays within one file
    // system and replaces an existing file in one step.
    std::filesystem::rename(part, local, ec);
    if (ec) {
      std::filesystem::remove(part, ec);
      UiBridge().MessageDlg(LanText("¦Feil ved skriving til filen¦Error writing to file¦¦ ") + local.string(),
                            TMsgDlgType::Error, mbOK);
      return;
    }
    // Gives the local file the time of the download; an error here is ignored, since the data is
    // already in place.
    std::filesystem::last_write_time(local, std::filesystem::file_time_type::clock::now(), ec);
    SetStatus(0, path + " " + std::to_string(blocks) + LanText(" ¦blokker¦blocks¦¦"));
  }
}

// ---------------------------------------------------------------------------
// Registration

void RegisterDbAdminScreens() {
  // The form gets an owner but is flagged as a window, as Qt would otherwise place it inside that
  // owner as a child widget.
  RegisterScreen("TdBAdmin", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    auto* form = new TdBAdmin(Owner);
    form->setWindowFlag(Qt::Window, true);
    return form;
  });
}

#include "moc_UdBAdmin.cpp"
