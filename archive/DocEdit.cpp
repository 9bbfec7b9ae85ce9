// The document edit form.

#include "archive/DocEdit.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>
#include <cstring>

#include "archive/DocFiles.h"
#include "archive/MyDoc.h"
#include "archive/UpDownLoad.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/udBForm.h"

// ---------------------------------------------------------------------------
// Slots

TDocNodePicker& DocNodePicker() {
  // A function-local static gives one slot for the whole program, made on first call. No default
  // runner is passed here or for DocDocumentPicker, while the file chooser and the uploader below
  // come with one.
  static TDocNodePicker slot("DocNodePicker");
  return slot;
}

TDocDocumentPicker& DocDocumentPicker() {
  static TDocDocumentPicker slot("DocDocumentPicker");
  return slot;
}

TDocFileChooser& DocFileChooser() {
  // The fourth argument chooses between a save and an open dialog. Qt returns a null string when
  // the user cancels, which becomes an empty std::string, so callers test for empty to detect a
  // cancel.
  static TDocFileChooser slot(
      "DocFileChooser",
      [](QWidget* Owner, const std::string& Title, const std::string& Start, bool Save) {
        const QString title = QString::fromStdString(Title);
        const QString start = QString::fromStdString(Start);
        return (Save ? QFileDialog::getSaveFileName(Owner, title, start)
                     : QFileDialog::getOpenFileName(Owner, title, start))
            .toStdString();
      });
  return slot;
}

TDocUploader& DocUploader() {
  static TDocUploader slot("DocUploader",
                           [](TdbDoc& Table, TEntityWindow* Owner, const std::string& LocalPath,
                              const std::string& ServerFileName) {
                             // The default uploader hands the work to the table itself.
                             // UploadChangedFile goes through this slot, so a replacement put here
                             // takes over uploads from the edit form.
                             return Table.UploadDocFile(Owner, LocalPath, ServerFileName);
                           });
  return slot;
}

// ---------------------------------------------------------------------------
// Small rules

std::string DocChangeKindText(std::uint8_t Kind) {
  // A value outside the four listed kinds, zero-like or unknown, reads as "None", so an odd number
  // in a record still gives a printable text.
  switch (Kind) {
    case DocChangeKind::Delete: return "Delete";
    case DocChangeKind::Move: return "Move";
    case DocChangeKind::MoveToSelected: return "Move to selected node";
    case DocChangeKind::Dropped: return "Dropped";
    default: return "None";
  }
}

// Copies a file into the document cache under its own bare name and gives the resulting path back
// in Target. The folder part of Source plays no role in where the copy lands. Each failure shows a
// message before false is returned, so a caller can simply stop.
bool CopyIntoDocCache(QWidget* Owner, const std::string& Source, std::string& Target) {
  const QFileInfo source(QString::fromStdString(Source));
  std::string message;
  if (!DocLocalPath(source.fileName().toStdString(), Target, message)) {
    LanMessageDlg(Owner, message, TMsgDlgType::Warning, mbOK);
    return false;
  }
  const QFileInfo target(QString::fromStdString(Target));
  // A file picked from the cache itself is already in place. Without this exit it would be copied
  // onto itself.
  if (target.absoluteFilePath() == source.absoluteFilePath()) return true;
  // The cache folder may not exist yet, so it is made before the copy.
  CreateDirPath(target.absolutePath().toStdString());
  if (CopyFileOver(source.absoluteFilePath().toStdString(), Target)) return true;
  LanMessageDlg(Owner,
                LanString(CurrentLan, "¦Kunne ikke kopiere filen til¦Could not copy the file "
                                      "to¦Kunne ikkje kopiera fila til¦¦ ") +
                    Target,
                TMsgDlgType::Error, mbOK);
  return false;
}

// ---------------------------------------------------------------------------
// TDocEdit

namespace {

using TDocRec = TDocRecord;

// An edit box that shows a value the user does not type.
void ShowReadOnly(QWidget* Control) { SetControlEditable(Control, false); }

std::string EditLan(const std::string& Text) { return LanString(CurrentLan, Text); }

}  // namespace

// Builds the pages first, then the layout, then the button row. The order matters: BuildButtons
// places its buttons from the position of OKBtn, and the connections at the end use pointers that
// the Build methods set. Rules that depend on the user or on the record come later, in
// AfterFormCreate and FormShow.
TDocEdit::TDocEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                   const void* Record, const std::string& Caption)
    : TBuiltEdit<TDocRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("DocEdit");
  BuildStandard();
  BuildDescription();
  BuildSystem();
  BuildInfo();
  BuildInfo2();
  // The tab widget is looked up under Panel after the pages have been added through Fields. Later
  // code tests it for null before use.
  Tabs = Panel->findChild<QTabWidget*>();
  FinishLayout();
  BuildButtons();
  if (Tabs) Tabs->setCurrentIndex(0);

  connect(BtnURL, &QPushButton::clicked, this, [this] { BtnURLClick(); });
  connect(CAutoSave, &QCheckBox::clicked, this, [this] { CAutoSaveClick(); });
  connect(CIsForm, &QCheckBox::clicked, this, [this] { CIsFormClick(); });
  connect(BtnShowLev1, &QPushButton::clicked, this, [this] { BtnShowLev1Click(); });
  connect(BtnChangePos, &QPushButton::clicked, this, [this] { BtnChangePosClick(); });
  connect(BtnUseExistingFile, &QPushButton::clicked, this, [this] { BtnUseExistingFileClick(); });
  connect(BtnRmFIle, &QPushButton::clicked, this, [this] { BtnRmFIleClick(); });
  connect(BtnShowUse, &QPushButton::clicked, this, [this] { BtnShowUseClick(); });
  connect(BtnFind, &QPushButton::clicked, this, [this] { BtnFindClick(); });
  connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(); });
  connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
  connect(BtnZeroParent, &QPushButton::clicked, this, [this] { BtnZeroParentClick(); });
}

void TDocEdit::BuildStandard() {
  auto& f = Fields;
  f.Tab("¦Standard¦Standard¦Standard¦¦");
  ETittel = Named(f.Text("¦Tittel¦Title¦Tittel¦¦", &TDocRec::Tittel, 40), "ETittel");
  EFileName = Named(f.Text("¦Fil¦File¦Fil¦¦", &TDocRec::Userfn, 40), "EFileName");
  ShowReadOnly(EFileName);
  EURL = new TMyEdit(Panel);
  EURL->setObjectName("EURL");
  EURL->setMaxLength(120);
  EURL->setFixedWidth(f.CharWidth(30));
  BtnURL = Named(new TMyBitBtn("Åpne websiden", "Go to website", "Opne nettsida", Panel), "BtnURL");
  f.Row("URL", {EURL, BtnURL});
  // The address box is bound by hand with a pair of functions: the first shows the record's value,
  // the second writes it back. Blanks around the address are removed on the way back, so they are
  // not stored. The second function returns true in every case, so it refuses no input.
  f.Bind(
      EURL, [this](const TDocRec& r) { EURL->SetStr(r.Url.get()); },
      [this](TDocRec& r) {
        r.Url.set(TrimText(EURL->GetStr()));
        return true;
      });
  CAutoSave = Named(f.Check("¦Lagre ved endringer¦Save on changes¦Lagra ved endringar¦¦",
                            &TDocRec::AutoSave),
                    "CAutoSave");
  CIsForm = Named(f.Check("¦Mal - bruker fyller ut en kopi som lagres under mal"
                          "¦Form - user edits a copy which is stored under the form"
                          "¦Mal - brukar fyller ut ein kopi som blir lagra under malen¦¦",
                          &TDocRec::Template),
                  "CIsForm");
  f.Group("¦Gruppering¦Groups¦Gruppering¦¦");
  FKD1 = CodeRow(f, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", &TDocRec::MainGroup, "D1", "FKD1");
  FKD2 = CodeRow(f, "¦Undergruppe¦Sub Group¦Undergruppe¦¦", &TDocRec::SubGroup, "D2", "FKD2");
  // Ties the sub group to the main group, so both rows must have been made before this line.
  FKD1->FKSlave = FKD2;
  // An installation may have its own word for department; the built-in caption is the fallback
  // when none is set.
  const std::string department = DepartmentCaption.empty() ? "¦Avdeling¦Department¦Avdeling¦¦"
                                                           : DepartmentCaption;
  FKAvd = CodeRow(f, department, &TDocRec::Department, "AD", "FKAvd");
  LAvd = f.CaptionOf(FKAvd);
  if (LAvd) LAvd->setObjectName("LAvd");
  f.EndGroup();
  DBLookup1 = RecordRow(f, "¦Begrenses til¦Limited to¦Avgrensa til¦¦", "USER",
                        &TDocRec::LimitedToUserName, &TDocRec::LimitedToUserFp, "DBLookup1");
  // The caption is kept so that AfterFormCreate can hide it together with its field for users
  // below level 8.
  LLimitUpdate = f.CaptionOf(DBLookup1);
  if (LLimitUpdate) LLimitUpdate->setObjectName("LLimitUpdate");
}

void TDocEdit::BuildDescription() {
  auto& f = Fields;
  f.Tab("¦Beskrivelse¦Description¦Skildring¦¦");
  ETagNo = Named(f.Text("¦Tag Nr.¦Tag No.¦Tag Nr.¦¦", &TDocRec::TagNo), "ETagNo");
  Lev1Lookup = RecordRow(f, "¦Leverandør¦Supplier¦Leverandør¦¦", "LEV", &TDocRec::SupplierName,
                         &TDocRec::SupplierFp, "Lev1Lookup");
  BtnShowLev1 = Named(new TMyBitBtn("...", "...", "...", Panel), "BtnShowLev1");
  BtnShowLev1->setFixedWidth(28);
  f.Row("", BtnShowLev1);
  f.Group("¦Sammendrag / Beskrivelse / Nøkkelord¦Extract / Description / Key words"
          "¦Samandrag / Skildring / Nøkkelord¦¦");
  MBesk = MemoRow(f, "", &TDocRec::Description, "MBesk", {.Width = 420, .Height = 150, .Wide = true});
  if (auto* memo = MBesk) {
    // At most 255 characters: the field keeps a terminating zero.
    connect(memo, &QPlainTextEdit::textChanged, this, [memo] {
      // Runs after each change, typing as well as pasting. With 300 characters pasted, the first
      // 255 stay and the last 45 go. The length is counted in QString units, not in bytes.
      const QString text = memo->toPlainText();
      if (text.size() <= 255) return;
      // setPlainText would emit textChanged again and re-enter this handler; the blocker holds the
      // signal back until the function ends.
      QSignalBlocker block(memo);
      memo->setPlainText(text.left(255));
      memo->moveCursor(QTextCursor::End);
    });
  }
  f.EndGroup();
}

void TDocEdit::BuildSystem() {
  auto& f = Fields;
  // The page is remembered so AfterFormCreate can hide its tab for users below level 8.
  TabSystem = f.Tab("¦System¦System¦System¦¦");
  EDocTree = Named(f.Text("¦Plassering¦Position¦Plassering¦¦", &TDocRec::Position, 40), "EDocTree");
  ShowReadOnly(EDocTree);
  BtnChangePos = Named(new TMyBitBtn("Endre", "Change", "Endra", Panel), "BtnChangePos");
  BtnUseExistingFile = Named(
      new TMyBitBtn("Bruk eksisterende fil", "Use existing file", "Bruk eksisterande fil", Panel),
      "BtnUseExistingFile");
  f.Row("", {BtnChangePos, BtnUseExistingFile});
  EFileName2 = Named(f.Text("¦Filnavn¦File name¦Filnamn¦¦", &TDocRec::ServerFileName, 40), "EFileName2");
  ShowReadOnly(EFileName2);
  BtnRmFIle = Named(new TMyBitBtn("Slett fil", "Remove file", "Slett fil", Panel), "BtnRmFIle");
  f.Row("", BtnRmFIle);
}

void TDocEdit::BuildInfo() {
  auto& f = Fields;
  f.Tab("¦Info¦Info¦Info¦¦");
  // This box and the file date box below are placed on the page without a record field. Their
  // values live in fileSize_ and fileDate_, which AfterFill loads and AfterRead writes back, so
  // the text in the boxes is display only.
  ESize = Named(new TMyEdit(Panel), "ESize");
  ESize->setFixedWidth(f.CharWidth(16));
  f.Row("¦Størrelse¦File size¦Storleik¦¦", ESize);
  ShowReadOnly(ESize);
  EFileDateTime = Named(new TMyEdit(Panel), "EFileDateTime");
  EFileDateTime->setFixedWidth(f.CharWidth(16));
  f.Row("¦Fildato¦File date¦Fildato¦¦", EFileDateTime);
  ShowReadOnly(EFileDateTime);
  EDateNew = Named(f.DateTime("¦Registrert¦Added¦Registrert¦¦", &TDocRec::Registered), "EDateNew");
  EAddedBy = Named(f.Text("¦av¦by¦av¦¦", &TDocRec::RegisteredBy, 30), "EAddedBy");
  EDateChanged = Named(f.DateTime("¦Endret¦Updated¦Endra¦¦", &TDocRec::Changed), "EDateChanged");
  EChangedBy = Named(f.Text("¦av¦by¦av¦¦", &TDocRec::ChangedBy, 30), "EChangedBy");
  f.NextColumn();
  f.Group("¦Dokument er brukt av:¦Document is linked to:¦Dokumentet er brukt av:¦¦");
  // Filled by FillLinks rather than through a record field, since the links come from another
  // table.
  LBLinks = Named(new QListWidget(Panel), "LBLinks");
  LBLinks->setFixedSize(220, 120);
  f.WideRow(LBLinks);
  BtnShowUse = Named(new TMyBitBtn("Endre", "Change", "Endra", Panel), "BtnShowUse");
  f.Row("", BtnShowUse);
  f.EndGroup();
}

void TDocEdit::BuildInfo2() {
  auto& f = Fields;
  f.Tab("¦Info2¦Info2¦Info2¦¦");
  // What the last change was, written when a document is shown.
  const struct {
    // Address of the member pointer to fill, so that one loop can both create the labels and store
    // them in the form.
    TMyLabel** Label;
    const char* Caption;
    const char* Name;
  } values[] = {{&LChangeType, "¦Endringstype¦ChangeType¦Endringstype¦¦", "LChangeType"},
                {&LInfo, "Info", "LInfo"},
                {&LUserName, "¦Bruker¦User¦Brukar¦¦", "LUserName"},
                {&LIP, "IP", "LIP"},
                {&LDate, "¦Dato¦Date¦Dato¦¦", "LDate"},
                {&LFp1, "¦Fra¦From¦Frå¦¦", "LFp1"},
                {&LFp2, "¦Til¦To¦Til¦¦", "LFp2"}};
  for (const auto& v : values) {
    *v.Label = NamedLabel(Panel, v.Name, "");
    (*v.Label)->setMinimumWidth(f.CharWidth(30));
    f.Row(v.Caption, *v.Label);
  }
}

void TDocEdit::BuildButtons() {
  // Right of the cancel and save buttons, in one row.
  int left = OKBtn->x() + OKBtn->width() + ButtonGap;
  const int top = OKBtn->y();
  // Each call places one button at the running position and moves that position on, so the order
  // of the calls is the order on screen. With a size hint of 70 the button becomes 90 wide, and
  // the next one starts at left + 90 + ButtonGap.
  auto add = [&](TMyBitBtn* b, const char* Name, int Level) {
    b->setObjectName(Name);
    b->SetUserLevel(Level);
    // The language is set before the size hint is read, so that the width fits the caption
    // actually shown.
    b->SetLan(CurrentLan);
    const int width = std::max(90, b->sizeHint().width());
    b->setGeometry(left, top, width, OKBtn->height());
    left += width + ButtonGap;
    return b;
  };
  BtnFind = add(new TMyBitBtn("Finn fil", "Browse file", "Finn fil", this), "BtnFind", 2);
  BtnVis = add(new TMyBitBtn("Vis fil", "Display file", "Vis fil", this), "BtnVis", 0);
  BtnSave = add(new TMyBitBtn("Lagre fil som", "Save file as", "Lagra fil som", this), "BtnSave", 1);
  BtnZeroParent = add(new TMyBitBtn("Zero Parent", "Zero Parent", "Zero Parent", this),
                      "BtnZeroParent", 0);
  OKBtn->SetUserLevel(2);
  CloseBtn->SetCaptions("Avbryt", "Cancel", "Avbryt");
  CloseBtn->SetLan(CurrentLan);
  // The window grows when the row would not fit with a margin of 8, and is not shrunk when there
  // is room to spare. AnchorAtCurrentSize must come after this, as it takes the size the form has
  // at that moment.
  if (width() < left + 8) resize(left + 8, height());
  AnchorAtCurrentSize(this);
}

// A record number of 0 or below means the document has not been stored yet. The record is copied
// out as bytes, and the const_cast is there because EditRecord is not a const method.
bool TDocEdit::NewDocument() const {
  TDocRecord r;
  std::memcpy(&r, const_cast<TDocEdit*>(this)->EditRecord(), sizeof r);
  return r.Header.RecNo <= 0;
}

// Gives null when the form's table is not a TdbDoc. Callers check this and give up without a
// message.
TdbDoc* TDocEdit::DocTable() const { return dynamic_cast<TdbDoc*>(Table()); }

// ---- opening ------------------------------------------------------------------

void TDocEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
  // Browsing saves the record shown: a chosen file goes up first, and a
  // failed upload keeps the form on this record.
  if (TMyBitBtn* prev = PrevButton()) {
    // Drops what was connected from this button's click to the form. If the earlier connection
    // stayed, a click would still browse when the upload fails, and would browse twice when it
    // succeeds.
    disconnect(prev, &QPushButton::clicked, this, nullptr);
    connect(prev, &QPushButton::clicked, this, [this] {
      if (UploadChangedFile()) PrevRecord();
    });
  }
  if (TMyBitBtn* next = NextButton()) {
    disconnect(next, &QPushButton::clicked, this, nullptr);
    connect(next, &QPushButton::clicked, this, [this] {
      if (UploadChangedFile()) NextRecord();
    });
  }
  // The buttons the base added go after the document's own.
  TMyBitBtn* last = BtnZeroParent;
  // A button that is missing is skipped and leaves no hole, because the next one is placed after
  // the last button that exists.
  for (TMyBitBtn* b : {PrevButton(), NextButton(), PrintButton()}) {
    if (!b) continue;
    b->move(last->x() + last->width() + ButtonGap, last->y());
    last = b;
  }
  // The row has become longer than it was in BuildButtons, so the width is checked again.
  if (width() < last->x() + last->width() + 8) resize(last->x() + last->width() + 8, height());
  BtnZeroParent->setVisible(TdbDoc::SpecialUser()());
  // Level 8 and up see the user limitation and the System page. For others these are hidden, not
  // removed, so code that uses their controls still works: TakeFile and UploadChangedFile depend
  // on EFileName2, for example.
  const bool senior = CurrentUser.Level >= 8;
  if (LLimitUpdate) LLimitUpdate->setVisible(senior);
  DBLookup1->setVisible(senior);
  if (Tabs && TabSystem) Tabs->setTabVisible(Tabs->indexOf(TabSystem), senior);
  if (Tabs) Tabs->setCurrentIndex(0);
}

// The base shows the record first; the rules below read it through Current. A document that
// already has a file gets the "update" wording on its browse button, the same wording TakeFile
// sets once a file is taken.
void TDocEdit::FormShow() {
  TBuiltEdit<TDocRecord>::FormShow();
  const TDocRecord r = Current();
  if (!StrIsBlank(r.Userfn.get())) BtnFind->SetCaptions("Oppdater fil", "Update file", "Oppdater fil");
  BtnFind->SetLan(CurrentLan);
  ApplyOpeningRules();
}

// May be called before or after the form is shown. Before, the two flags are just stored and
// FormShow applies them; after, the rules are applied again at once.
void TDocEdit::SetOpenedFrom(bool LinkOverview, bool KeptNode) {
  FromLinkOverview = LinkOverview;
  FromKeptNode = KeptNode;
  if (StateShown()) ApplyOpeningRules();
}

// Decides who may move a document or point it to another file. Position changes are offered when
// the form was opened from the link overview. A new document may be placed freely; a stored one
// needs level 6 or more, or level 2 to 5 together with being the last one who changed it.
void TDocEdit::ApplyOpeningRules() {
  BtnChangePos->setVisible(FromLinkOverview);
  if (NewDocument()) {
    BtnChangePos->setEnabled(true);
  } else {
    const TDocRecord r = Current();
    const std::string header = TrimText(r.Header.ChangedBy.get());
    const std::string user = CurrentUser.Name.get();
    // The stored name may be shorter than the user's full name, so the test is whether the user's
    // name begins with it: "operat" in the record matches the user "operator". An empty stored
    // name is ruled out first, since each name begins with an empty text.
    const bool lastChanger = !header.empty() && user.rfind(header, 0) == 0;
    const bool may = CurrentUser.Level > 5 || (CurrentUser.Level > 1 && lastChanger);
    BtnChangePos->setEnabled(may);
    BtnUseExistingFile->setEnabled(may);
  }
  if (FromKeptNode && CurrentUser.Level < 10) SetControlEditable(ETittel, false);
}

// The base runs first so that the locks set here have the last word. The title rule from
// ApplyOpeningRules is repeated for that reason, and the file, position, size and date boxes stay
// read-only in each state, as they are filled by code.
void TDocEdit::UpdateEditState() {
  TBuiltEdit<TDocRecord>::UpdateEditState();
  if (FromKeptNode && CurrentUser.Level < 10) SetControlEditable(ETittel, false);
  for (QWidget* w : {static_cast<QWidget*>(EFileName), static_cast<QWidget*>(EFileName2),
                     static_cast<QWidget*>(EDocTree), static_cast<QWidget*>(ESize),
                     static_cast<QWidget*>(EFileDateTime)})
    ShowReadOnly(w);
}

// Puts aside the record values that no control on the form holds, for AfterRead to put back. The
// two methods are a pair: a field added to one must be added to the other, or it is lost or
// overwritten with another record's value. Clearing fileChanged_ makes sure a file chosen for the
// previous record is not uploaded for this one.
void TDocEdit::AfterFill(const TDocRecord& Record) {
  parentFp_ = Record.ParentFp;
  fileSize_ = Record.FileSize;
  fileDate_ = Record.FileDate;
  replicationMark_ = Record.ReplicationMark;
  unused477_ = Record.Unused477;
  unused497_ = Record.Unused497;
  fileChanged_ = false;
  // A file date that cannot be read is taken again from the local copy.
  double date = UnpackedFileDate(fileDate_);
  // Applies when the packed date gives nothing usable and the document has a file name. Failure to
  // form a local path is passed over silently here, as the user has merely opened a record. The
  // date found goes to fileDate_ and reaches the record if the form is read back.
  if (date <= 0 && !StrIsBlank(Record.Userfn.get())) {
    std::string path, message;
    if (DocLocalPath(Record.Userfn.get(), path, message) && QFileInfo::exists(QString::fromStdString(path))) {
      fileDate_ = PackedFileDate(FileModifiedTime(path));
      date = UnpackedFileDate(fileDate_);
    }
  }
  EFileDateTime->SetStr(date > 0 ? DateTimeText(false, date) : std::string());
  ShowSize();
  ShowInfo2(Record);
  FillLinks();
}

// Writes the values kept by AfterFill into the record being read from the form. Changes made by
// the buttons, such as a new parent node or the size of a new file, reach the record by this
// route.
void TDocEdit::AfterRead(TDocRecord& Record) {
  Record.ParentFp = parentFp_;
  Record.FileSize = fileSize_;
  Record.FileDate = fileDate_;
  Record.ReplicationMark = replicationMark_;
  Record.Unused477 = unused477_;
  Record.Unused497 = unused497_;
}

// A size of 0 shows as an empty box rather than as a number.
void TDocEdit::ShowSize() { ESize->SetStr(fileSize_ > 0 ? ByteSizeText(fileSize_) : std::string()); }

void TDocEdit::ShowInfo2(const TDocRecord& Record) {
  LChangeType->setText(QString::fromStdString(DocChangeKindText(Record.ChangeKind)));
  LInfo->setText(QString::fromStdString(Record.ChangeInfo.get()));
  LUserName->setText(QString::fromStdString(Record.ChangeUserName.get()));
  LIP->setText(QString::fromStdString(Record.ChangeIp.get()));
  // A missing time gives an empty label, while the two record numbers below are printed even when
  // they are 0.
  LDate->setText(Record.ChangeTime > 0
                     ? QString::fromStdString(DateTimeText(false, Record.ChangeTime))
                     : QString());
  LFp1->setText(QString::number(Record.ChangeFromFp));
  LFp2->setText(QString::number(Record.ChangeToFp));
}

// Rebuilds the list from the link table, asking for the owners of this document's record number.
// It is called when a record is shown and again when the links window closes.
void TDocEdit::FillLinks() {
  LBLinks->clear();
  const std::int32_t fp = Current().Header.RecNo;
  TStrFpList list;
  // A document not yet stored has no number to search for, and the request also needs both the
  // link table and the connection. Otherwise the list stays empty and the "none" line appears.
  if (fp > 0 && dbDocIdx && dBLink)
    dBLink->RequestList(dbDocIdx->TableNo, DocIdxView::OwnersType, DocIdxView::OwnersNumber, 1, fp,
                        0, 0, "", list, false, 1);
  for (std::int32_t row = 0; row < list.Count(); ++row) {
    // The cells of the line (table, record, who linked it) side by side.
    std::string line;
    std::string cell;
    // Cells are separated by a carriage return; the extra one at the end makes the loop flush the
    // last cell too. For "DOC\r\r45" the first cell gives "DOC", the empty one is skipped, and the
    // last gives "DOC  45".
    const std::string text = list.GetLineText(row) + "\r";
    for (char ch : text) {
      if (ch != '\r') {
        cell += ch;
        continue;
      }
      cell = TrimText(cell);
      if (!cell.empty()) line += (line.empty() ? "" : "  ") + cell;
      cell.clear();
    }
    LBLinks->addItem(QString::fromStdString(line));
  }
  // An empty result gets a line of its own, so the user can tell it from a list that was not
  // filled.
  if (LBLinks->count() == 0) LBLinks->addItem(QString::fromStdString(EditLan("¦Ingen¦None¦Ingen¦¦")));
}

// ---- the file -------------------------------------------------------------------

bool TDocEdit::LocalCopyPath(std::string& Path) {
  // Works from the name now in the file box, not from the stored record, so after TakeFile it
  // points to the newly chosen file.
  std::string message;
  if (DocLocalPath(EFileName->GetStr(), Path, message)) return true;
  LanMessageDlg(this, message, TMsgDlgType::Warning, mbOK);
  return false;
}

bool TDocEdit::UsableServerFileName(const std::string& Name) {
  // A server file name comes from a record: it names a file directly in
  // "DOCS\", never one elsewhere in the server's file area.
  if (IsPlainServerFileName(Name)) return true;
  LanMessageDlg(this,
                EditLan("¦Dokumentet har et ugyldig filnavn på serveren¦The document's file name on "
                        "the server is not valid¦Dokumentet har eit ugyldig filnamn på serveren¦¦") +
                    ": " + Name,
                TMsgDlgType::Error, mbOK);
  return false;
}

bool TDocEdit::BtnFindClick() {
  const std::string current = TrimText(EFileName->GetStr());
  const std::string title =
      current.empty() ? EditLan("¦Velg en fil¦Select a file¦Vel ei fil¦¦")
                      : EditLan("¦Oppdater¦Update¦Oppdater¦¦ ") + "\"" + current + "\"" +
                            EditLan(" ¦med¦with¦med¦¦ :");
  std::string start;
  // The dialog opens at the cached copy of the current file. The outcome and the message are
  // ignored, because the path is merely a suggested starting point.
  if (!current.empty()) {
    std::string message;
    DocLocalPath(current, start, message);
  }
  const std::string path = DocFileChooser()(this, title, start, false);
  if (path.empty()) return false;
  return TakeFile(path);
}

// Replaces the document's file on the form. The form is left untouched until the copy into the
// cache has succeeded, so a refusal or a failed copy changes nothing shown. The upload waits until
// the record is saved or the user browses; see UploadChangedFile.
bool TDocEdit::TakeFile(const std::string& Path) {
  const QFileInfo source(QString::fromStdString(Path));
  if (!source.isFile()) {
    LanMessageDlg(this, EditLan("¦Finner ikke filen¦File not found¦Finn ikkje fila¦¦") + ": " + Path,
                  TMsgDlgType::Warning, mbOK);
    return false;
  }
  const std::string old = TrimText(EFileName->GetStr());
  // The question is asked for a stored document that already has a file. A new document may change
  // its file without being asked, as nothing has been stored yet.
  if (!NewDocument() && !old.empty() &&
      LanMessageDlg(this, EditLan("¦Vil du erstatte¦Do you want to replace¦Vil du erstatta¦¦ ") + old + " ?",
                    TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
    return false;

  // The copy in "DOC\" under the file's own (plain) name.
  const std::string name = source.fileName().toStdString();
  std::string target;
  if (!CopyIntoDocCache(this, Path, target)) return false;
  EFileName->SetStr(name);
  const double now = NowDateTime();
  // A new document gets its registration time and user, a stored one its change time and user; the
  // other pair is left alone.
  if (NewDocument()) {
    EDateNew->SetDateTime(now);
    EAddedBy->SetStr(CurrentUser.Name.get());
  } else {
    EDateChanged->SetDateTime(now);
    EChangedBy->SetStr(CurrentUser.Name.get());
  }
  // Size and date are taken from the copy in the cache, since that copy is what gets uploaded.
  fileSize_ = FileByteSize(target);
  fileDate_ = PackedFileDate(FileModifiedTime(target));
  replicationMark_ = 0;
  ShowSize();
  // Unpacked from the packed value instead of shown directly, so that the box displays the date as
  // the record will hold it.
  const double date = UnpackedFileDate(fileDate_);
  EFileDateTime->SetStr(date > 0 ? DateTimeText(false, date) : std::string());
  // A title the user has written is kept. The suggested one loses just the last extension:
  // "report.v2.pdf" gives "report.v2".
  if (StrIsBlank(ETittel->GetStr())) ETittel->SetStr(source.completeBaseName().toStdString());
  // Two separate marks: fileChanged_ says that a file awaits upload, while SetForcedChanged tells
  // the form that the record has changes to save.
  fileChanged_ = true;
  SetForcedChanged(true);
  BtnFind->SetCaptions("Oppdater fil", "Update file", "Oppdater fil");
  BtnFind->SetLan(CurrentLan);
  return true;
}

bool TDocEdit::BtnVisClick() {
  // A file chosen but not yet uploaded exists in the cache alone, so it is opened from there and
  // the server is not asked.
  if (fileChanged_) {
    std::string path;
    if (!LocalCopyPath(path)) return false;
    return OpenLocalDocument(this, path);
  }
  TdbDoc* table = DocTable();
  if (!table) return false;
  // The record is copied and then overlaid with what the form shows, so edits not yet saved count
  // when the table opens the document. The stored record is not changed.
  TDocRecord r = Current();
  FormToRecord(&r);
  return table->OpenDocument(this, r);
}

// Saves the server's copy to a place the user picks, which is why a document without a server file
// name gives false. A chosen file still awaiting upload is not what gets saved here.
bool TDocEdit::BtnSaveClick() {
  const std::string server = TrimText(EFileName2->GetStr());
  if (server.empty() || !UsableServerFileName(server)) return false;
  // The user's own file name is suggested; if nothing is left after making it plain, the server's
  // name is used.
  const std::string plain = PlainDocFileName(EFileName->GetStr());
  const std::string path = DocFileChooser()(this, EditLan("¦Lagre fil som¦Save file as¦Lagra fil som¦¦"),
                                            plain.empty() ? server : plain, true);
  if (path.empty()) return false;
  // The name was checked as plain above, so the joined path stays directly in "DOCS\".
  TDownLoadFile download(this, "DOCS\\" + server, path, "", true, true);
  return download.ShowModal() == mrOk;
}

bool TDocEdit::BtnURLClick() {
  // Read from the box, so an address just typed can be tried before the record is saved.
  const std::string url = TrimText(EURL->GetStr());
  if (url.empty()) return false;
  return OpenWebAddress(this, url);
}

void TDocEdit::CAutoSaveClick() {
  // The two choices exclude each other, though both may be off. setChecked does not emit clicked,
  // so clearing the other box does not call its handler in return.
  if (CAutoSave->isChecked()) CIsForm->setChecked(false);
}

void TDocEdit::CIsFormClick() {
  if (CIsForm->isChecked()) CAutoSave->setChecked(false);
}

// Takes the file off the document on the form; no file is deleted here, and the record follows
// when it is saved. Both names and the kept file values are cleared together so that the record
// does not describe a file it no longer names.
bool TDocEdit::BtnRmFIleClick() {
  if (LanMessageDlg(this, "¦Fjerne fil¦Remove file¦Fjerne fil¦¦", TMsgDlgType::Confirmation,
                    mbYes | mbNo) != mrYes)
    return false;
  EFileName->SetStr("");
  EFileName2->SetStr("");
  fileSize_ = 0;
  fileDate_ = 0;
  replicationMark_ = 0;
  unused477_ = 0;
  unused497_ = 0;
  // Also forgets a file that was chosen but not uploaded, otherwise saving would try to upload
  // without a name.
  fileChanged_ = false;
  ShowSize();
  EFileDateTime->SetStr("");
  SetForcedChanged(true);
  return true;
}

// Opens the chosen supplier for editing. With no supplier chosen, or when the "LEV" table is not
// found, the selection list is shown instead.
void TDocEdit::BtnShowLev1Click() {
  const std::int32_t fp = Lev1Lookup->CurrentFp();
  TdbView* suppliers = TableList.Find("LEV");
  if (fp > 0 && suppliers) {
    TRecordEditForm* form =
        suppliers->OpenEditFormByFp(this, fp, y() + SupplierTop, x() + SupplierLeft, "");
    if (form) form->ShowForm();
    return;
  }
  Lev1Lookup->HandleShowList();
}

// Opens the list of links to this document as a window of its own and returns it, or null for a
// document that is not stored yet.
QWidget* TDocEdit::BtnShowUseClick() {
  const std::int32_t fp = Current().Header.RecNo;
  if (fp <= 0 || !dbDocIdx) return nullptr;
  auto* form = new TdBForm(this, dbDocIdx, DocIdxView::OwnersType, DocIdxView::OwnersNumber, 1, fp,
                           0, 0, "");
  form->SetScreenCaption("¦Slett koblinger¦Delete links¦Slett koplingar¦¦");
  form->setGeometry(x() + LinksLeft, y() + LinksTop, form->width(), LinksHeight);
  form->show();
  // Links may have been removed in that window, so the list on the form is read again once the
  // window is gone.
  connect(form, &QObject::destroyed, this, [this] { FillLinks(); });
  linksForm_ = form;
  return form;
}

TDocEdit::~TDocEdit() {
  // The links window can be destroyed while the base classes are being torn down. Its destroyed
  // signal would then call FillLinks on a form whose own part no longer exists, so the connection
  // is cut first.
  if (linksForm_) disconnect(linksForm_, nullptr, this, nullptr);
}

// Moves the document to another node, on the form alone until it is saved. The chosen node is
// turned into a path, and the path is looked up again together with the department now on the
// form, so the node stored may differ from the one picked.
bool TDocEdit::BtnChangePosClick() {
  TdbDoc* table = DocTable();
  if (!table) return false;
  std::int32_t chosen = 0;
  if (!DocNodePicker()(this, "¦Velg dokument posisjon¦Select document position¦Vel dokumentposisjon¦¦",
                       x() + PickerLeft, y() + PickerTop, chosen) ||
      chosen <= 0)
    return false;
  const std::string path = table->GetNodePath(chosen);
  std::int32_t node = 0;
  if (!table->FindNodeByPath(path, true, TrimText(FKAvd->Text()), node) || node <= 0) return false;
  // The text is cut to 40 and may therefore be incomplete for a deep node. The place itself is
  // held by parentFp_, which must be set along with the text.
  EDocTree->SetStr(Utf8Left(path, 40));
  parentFp_ = node;
  SetForcedChanged(true);
  return true;
}

// Clears the parent and its text together, leaving the document without a node once saved. The
// button is visible to special users alone.
void TDocEdit::BtnZeroParentClick() {
  parentFp_ = 0;
  EDocTree->SetStr("");
  SetForcedChanged(true);
}

bool TDocEdit::BtnUseExistingFileClick() {
  TdbDoc* table = DocTable();
  if (!table) return false;
  std::vector<std::int32_t> chosen;
  // Of the documents chosen, the first is used. An empty choice or a number of 0 or below counts
  // as a cancel.
  if (!DocDocumentPicker()(this, "¦Velg dokument¦Select document¦Vel dokument¦¦", x() + PickerLeft,
                           y() + PickerTop, chosen) ||
      chosen.empty() || chosen.front() <= 0)
    return false;
  TDocRecord other{};
  // The other record is read before any box is changed, so a failed read leaves the form as it
  // was.
  if (!table->GetRecord(chosen.front(), &other)) return false;
  EFileName->SetStr(other.Userfn.get());
  EURL->SetStr(other.Url.get());
  if (StrIsBlank(ETittel->GetStr())) ETittel->SetStr(other.Tittel.get());
  // With the same server file name, the two documents share one file on the server. A title
  // already written on this document is kept.
  EFileName2->SetStr(other.ServerFileName.get());
  EChangedBy->SetStr(CurrentUser.Name.get());
  // The file itself stays where it is: nothing to upload.
  fileChanged_ = false;
  SetForcedChanged(true);
  return true;
}

// ---- saving -------------------------------------------------------------------

bool TDocEdit::UploadChangedFile() {
  if (!fileChanged_) return true;
  TdbDoc* table = DocTable();
  if (!table) return false;
  // A document without a server file gets a new name; one that has a name keeps it, so the upload
  // goes to the same place. The name stays on the form if the upload fails and is used again at
  // the next attempt.
  if (StrIsBlank(EFileName2->GetStr())) EFileName2->SetStr(TdbDoc::NewServerFileName());
  std::string local;
  if (!LocalCopyPath(local)) return false;
  const std::string server = TrimText(EFileName2->GetStr());
  if (!UsableServerFileName(server)) return false;
  if (!DocUploader()(*table, this, local, server)) {
    LanMessageDlg(this,
                  EditLan("¦Filen ble ikke lastet opp. Dokumentet er ikke lagret."
                      "¦The file was not uploaded. The document was not saved."
                      "¦Fila vart ikkje lasta opp. Dokumentet er ikkje lagra.¦¦"),
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // Cleared after success alone: a failed upload is tried again at the next save, and a finished
  // one is not repeated.
  fileChanged_ = false;
  return true;
}

bool TDocEdit::CanSave() {
  // A document without a title, a file and a web address would be an empty
  // line of the archive: refused, and the form stays as it is.
  if (StrIsBlank(ETittel->GetStr()) && StrIsBlank(EFileName->GetStr()) && !fileChanged_ &&
      StrIsBlank(EURL->GetStr())) {
    LanMessageDlg(this,
                  EditLan("¦Dokumentet er ikke lagret: det har ingen tittel og ingen fil."
                          "¦The document was not saved: it has no title and no file."
                          "¦Dokumentet er ikkje lagra: det har ingen tittel og inga fil.¦¦"),
                  TMsgDlgType::Warning, mbOK);
    ETittel->setFocus();
    return false;
  }
  // The upload comes before the base's own check. If it fails, the save stops here and no record
  // is written that points to a file the server does not have.
  if (!UploadChangedFile()) return false;
  return TBuiltEdit<TDocRecord>::CanSave();
}

// The base finishes first, so that Current gives the record as saved, with its number. A cancelled
// edit, or a record still without a number, is not reported to OnDocumentWritten.
void TDocEdit::EditDone(int Cancelled) {
  TBuiltEdit<TDocRecord>::EditDone(Cancelled);
  if (Cancelled != 0 || !OnDocumentWritten) return;
  const TDocRecord saved = Current();
  if (saved.Header.RecNo > 0) OnDocumentWritten(saved);
}

void TDocEdit::keyReleaseEvent(QKeyEvent* Event) {
  // Page up and page down get the same gate as the previous and next buttons: when the upload
  // fails the key is swallowed and the form stays. Releases that come from a held key skip the
  // upload and go straight to the base.
  const bool browse = Event->key() == Qt::Key_PageUp || Event->key() == Qt::Key_PageDown;
  if (browse && !Event->isAutoRepeat() && !UploadChangedFile()) return;
  TBuiltEdit<TDocRecord>::keyReleaseEvent(Event);
}

// ---------------------------------------------------------------------------

TRecordEditForm* MakeDocEditForm(TEntityWindow* Owner, TLinkView* View, TdbDoc* Table,
                                 std::int16_t TableNo, void* Record, const std::string& Caption) {
  // The form is created but not shown; showing it is left to the caller.
  return new TDocEdit(WindowWidget(Owner), View, Table, TableNo, Record, Caption);
}

#include "moc_DocEdit.cpp"
