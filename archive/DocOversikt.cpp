// The document overviews.

#include "foundation/lib/MyTime.h"
#include "archive/DocOversikt.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstring>

#include "archive/DocEdit.h"
#include "archive/DocFiles.h"
#include "archive/DocPrint.h"
#include "archive/MyDoc.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/Pickers.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"

namespace {

// Picks the text for the language in force at the call; the result is a plain string that does not
// follow a later change of language.
std::string OverviewLan(const std::string& Text) { return LanString(CurrentLan, Text); }

// A button of the overview's bottom row whose click runs Click.
template <class TForm>
TMyBitBtn* OverviewButton(TForm* Form, const char* Name, const char* Bokmal, const char* English,
                  int Width, int Level, std::function<void()> Click) {
  // The caller runs SetLan on the button afterwards, once the whole row is made.
  TMyBitBtn* b = Form->AddMsgButton(Bokmal, English, 2000, Width, Level);
  b->setObjectName(Name);
  // Drops whatever AddMsgButton connected to the click, so that Click alone answers it. Form is
  // the context of the new connection, so Qt removes it when the form is destroyed.
  QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
  QObject::connect(b, &QPushButton::clicked, Form, std::move(Click));
  return b;
}

// The record of the one line the user means: the only selected line, else
// the current one. False when there is none or it cannot be read.
bool OneDocument(TdbDoc& Table, TView& View, std::int32_t CurrentFp, TDocRecord& Record) {
  std::int32_t fp = 0;
  if (View.SelectedCount() == 1) {
    // Row -1 starts the search before the first line, so the one selected line is found wherever
    // it stands.
    std::int32_t row = -1;
    View.NextSelectedFp(row, fp);
  }
  if (fp <= 0) fp = CurrentFp;
  return fp > 0 && Table.GetRecord(fp, &Record);
}

// Shows a document: its file, or its web address when it has no file.
bool ShowOneDocument(QWidget* Owner, TdbDoc& Table, const TDocRecord& Record) {
  // A file name wins over an address when both are filled in. With neither, the record still goes
  // to OpenDocument, whose result is returned.
  if (StrIsBlank(Record.Userfn.get()) && !StrIsBlank(Record.Url.get()))
    return OpenWebAddress(Owner, TrimText(Record.Url.get()));
  // The cast gives null when the owner is not a TEntityWindow, so OpenDocument can be handed a
  // null window.
  return Table.OpenDocument(dynamic_cast<TEntityWindow*>(Owner), Record);
}

}  // namespace

// Splits at the first three bars and trims the parts. "A|B" gives main group A and sub group B
// with the rest empty, while "|||x|y" gives the path "x|y", because a fourth bar is kept as text.
TDocIdxFilter ParseDocIdxFilter(const std::string& Filter) {
  std::vector<std::string> parts(4);
  std::size_t at = 0;
  for (char ch : Filter) {
    if (ch == '|' && at < 3) {
      ++at;
      continue;
    }
    parts[at] += ch;
  }
  return {TrimText(parts[0]), TrimText(parts[1]), TrimText(parts[2]), TrimText(parts[3])};
}

// ---------------------------------------------------------------------------
// TDocIdxOversikt

TDocIdxOversikt::TDocIdxOversikt(QWidget* Owner, TdbDoc* Table, std::int32_t OwnerFp,
                                 std::int32_t OwnerDocKey, std::int32_t NodeFp,
                                 const std::string& Filter, TdBForm* Caller,
                                 std::int32_t CallerRow)
    : TdBForm(Owner, Table, TBareTag{}),
      docTable_(Table),
      ownerFp_(OwnerFp),
      ownerDocKey_(OwnerDocKey),
      nodeFp_(NodeFp),
      filter_(ParseDocIdxFilter(Filter)),
      caller_(Caller),
      callerRow_(CallerRow) {
  // The members are set from the parameters before this point; the steps below adjust the filter
  // and the node, and InitOverview then reads both. They must therefore stay ahead of step 5.
  SetFormName("DocIdxOversikt");
  // 1. A user kept to his own department sees its documents only.
  if (CurrentUser.OwnDepartment1 || CurrentUser.OwnDepartment2)
    filter_.Department = TrimText(CurrentUser.DepartmentCode.get());
  // 2. The path and the caption.
  if (filter_.Path.empty() && nodeFp_ > 0 && docTable_) filter_.Path = docTable_->GetNodePath(nodeFp_);
  // 3. The owner's node.
  if (nodeFp_ <= 0 && docTable_) {
    bool made = false;
    std::int32_t node = 0;
    // The node is taken over only when the lookup succeeds; otherwise nodeFp_ keeps the value it
    // came with. The made flag is not used afterwards.
    if (docTable_->GetOwnerNode(ownerFp_, ownerDocKey_, "", 3, node, made)) nodeFp_ = node;
  }

  BtnShowDoc = OverviewButton(this, "BtnShowDoc", "Vis", "Display", 80, 0, [this] { BtnShowDocClick(); });
  BtnAddNew = OverviewButton(this, "BtnAddNew", "Legg til nytt dokument", "Add new document", 170, 0,
                     [this] { BtnAddNewClick(); });
  BtnUseExisting = OverviewButton(this, "BtnUseExisting", "Bruk et eksisterende dokument",
                          "Use existing document", 200, 0, [this] { BtnUseExistingClick(); });
  for (TMyBitBtn* b : {BtnShowDoc, BtnAddNew, BtnUseExisting}) b->SetLan(CurrentLan);

  // 4. Senior users drop files and link existing documents.
  const bool senior = CurrentUser.Level > 5;
  setAcceptDrops(senior);
  BtnUseExisting->setVisible(senior);
  BtnAddNew->setEnabled(senior);

  // 5. The list.
  InitOverview(DocView::NodeDocsType, DocView::NodeDocsNumber, 1, ownerFp_, ownerDocKey_, nodeFp_,
               ListFilterText(), 0);
  // RefreshList repeats this sort, so the list keeps its order after a reload.
  View->SortByColumn(0, true);
  if (!filter_.Path.empty())
    SetLanCaptions("Dokumenter i " + filter_.Path, "Documents in " + filter_.Path,
                   "Dokumenter i " + filter_.Path);
  View->PrintTitle = OverviewLan("¦Dokumenter¦Documents¦Dokument¦¦");
  resize(std::max(width(), 720), std::max(height(), 400));
}

// The path is left out, as it serves the caption and the position of new documents. Main group A
// and department C without a sub group give "F|A||C".
std::string TDocIdxOversikt::ListFilterText() const {
  return "F|" + filter_.MainGroup + "|" + filter_.SubGroup + "|" + filter_.Department;
}

// Sends the same request values as the constructor; the two must be kept alike, or the list would
// change its content after the first link is added.
void TDocIdxOversikt::RefreshList() {
  if (!docTable_) return;
  docTable_->RequestView(DocView::NodeDocsType, DocView::NodeDocsNumber, 1, ownerFp_, ownerDocKey_,
                         nodeFp_, ListFilterText(), *View);
  View->SortByColumn(0, true);
}

// Works one way: once set, no call here lifts it. The flag readOnly_ is also tested in the add,
// link, delete and drop methods, so these stay blocked when they are reached by other ways than
// the buttons.
void TDocIdxOversikt::SetReadOnly(bool Flag) {
  if (!Flag) return;
  readOnly_ = true;
  ReadOnlyView = true;
  AllowAdd = AllowDelete = AllowCopy = false;
  for (QWidget* w : {static_cast<QWidget*>(TBtnAdd), static_cast<QWidget*>(TBtnDelete),
                     static_cast<QWidget*>(TBtnCopyRec)})
    if (w) w->setEnabled(false);
  BtnAddNew->hide();
  BtnUseExisting->hide();
}

bool TDocIdxOversikt::BtnShowDocClick() {
  TDocRecord r{};
  // No table, no usable line and a record that cannot be read all end here with false and no
  // message.
  if (!docTable_ || !OneDocument(*docTable_, *View, CurrentLineFp(), r)) return false;
  return ShowOneDocument(this, *docTable_, r);
}

// Returns the open form, or null when there is no table, the view is read-only or no new record
// could be made. The link is not made here but in the callback, once the document has been
// written.
TDocEdit* TDocIdxOversikt::BtnAddNewClick() {
  if (!docTable_ || readOnly_) return nullptr;
  TDocRecord r{};
  if (!docTable_->InitNewRecord("", &r, nullptr)) {
    LanMessageDlg(this, "¦Kan ikke lage ny record¦Cannot make new record¦Kan ikkje laga ny post",
                  TMsgDlgType::Error, mbOK);
    return nullptr;
  }
  // Puts the document under the owner's node, with the path cut to 40 characters as its position
  // text.
  r.ParentFp = nodeFp_;
  r.Position.set(Utf8Left(filter_.Path, 40));
  auto* form = new TDocEdit(this, nullptr, docTable_, static_cast<std::int16_t>(docTable_->TableNo),
                            &r, "");
  // IsNew and the opening mode are set before FormCreated. The record then goes through
  // RecordLoaded into the controls, and SetRecordLoaded closes the loading; from here on the
  // form's own EditRecord is used, not r.
  form->IsNew = true;
  form->SetOpenedFrom(true, false);
  form->FormCreated();
  form->RecordLoaded(form->EditRecord());
  form->RecordToForm(form->EditRecord());
  form->SetRecordLoaded();
  // The edit form can outlive this overview in the callback's eyes, so a guarded pointer is
  // captured: it turns null when the overview is destroyed, and the link is then skipped.
  QPointer<TDocIdxOversikt> self(this);
  form->OnDocumentWritten = [self](const TDocRecord& Saved) {
    if (self) self->AddLink(Saved.Header.RecNo);
  };
  form->move(x() + EditLeft, y() + EditTop);
  form->ShowForm();
  // Comes after ShowForm, so that the form is on screen when the file chooser opens over it.
  form->BtnFindClick();
  return form;
}

bool TDocIdxOversikt::AddLink(std::int32_t DocFp) {
  // A missing link table or a record number of 0 or less gives false without a message; a refused
  // write below does tell the user.
  if (DocFp <= 0 || !dbDocIdx) return false;
  TDocIdxRecord link{};
  dbDocIdx->InitRecord(&link);
  // The link joins the owner, given by record and document key together, to one document. Both
  // owner values are needed, since the key tells which table the record number belongs to.
  link.OwnerFp = ownerFp_;
  link.DocFp = DocFp;
  link.OwnerDocKey = ownerDocKey_;
  link.LinkKind = DocLinkKind::User;
  if (!dbDocIdx->WriteRecord(&link)) {
    LanMessageDlg(this,
                  "¦Koblingen til dokumentet ble ikke lagret¦The link to the document was not "
                  "saved¦Koplinga til dokumentet vart ikkje lagra¦¦",
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // Reloads the whole list, so linking five documents asks the server five times.
  RefreshList();
  return true;
}

int TDocIdxOversikt::BtnUseExistingClick() {
  if (readOnly_) return 0;
  std::vector<std::int32_t> chosen;
  // A picker that returns false leaves nothing linked.
  if (!DocDocumentPicker()(this, "¦Velg dokument¦Select document¦Vel dokument¦¦", x() + PickerLeft,
                           y() + PickerTop, chosen))
    return 0;
  int made = 0;
  for (std::int32_t fp : chosen)
    if (fp > 0 && AddLink(fp)) ++made;
  return made;
}

// The order is copy, upload, document, link, and a failure ends the method at that step. A
// document is thus written only after its file went up, and linked only after it has a record
// number.
bool TDocIdxOversikt::AddDroppedFile(const std::string& Path) {
  if (!docTable_) return false;
  const QFileInfo source(QString::fromStdString(Path));
  // Folders and paths that do not exist are turned away here, without a message.
  if (!source.isFile()) return false;
  // 1. The new document.
  TDocRecord r{};
  docTable_->InitRecord(&r);
  const std::string name = source.fileName().toStdString();
  const double now = NowDateTime();
  // The title loses the last extension while the file name keeps it: "plan.v2.pdf" gives the title
  // "plan.v2" and the file name "plan.v2.pdf".
  r.Tittel.set(source.completeBaseName().toStdString());
  r.Userfn.set(name);
  r.Registered = now;
  r.Changed = now;
  r.RegisteredBy.set(CurrentUser.Name.get());
  r.Header.ChangeDate = TodayDayNumber();
  r.Header.ChangedBy.set(Utf8Left(CurrentUser.Name.get(), 16));
  // Size and date are read from the dropped file itself, before it is copied.
  r.FileSize = FileByteSize(Path);
  r.FileDate = PackedFileDate(FileModifiedTime(Path));
  r.ParentFp = nodeFp_;
  r.Position.set(Utf8Left(filter_.Path, 40));
  // The name on the server is generated and independent of the user's file name; the upload below
  // must use this same value, since the record carries it.
  r.ServerFileName.set(TdbDoc::NewServerFileName());
  // 2. The copy in "DOC\" and the upload.
  std::string target;
  // Fills target with the path of the copy, and it is the copy that is uploaded.
  if (!CopyIntoDocCache(this, Path, target)) return false;
  if (!DocUploader()(*docTable_, this, target, r.ServerFileName.get())) {
    LanMessageDlg(this,
                  OverviewLan("¦Filen ble ikke lastet opp. Dokumentet er ikke lagret."
                      "¦The file was not uploaded. The document was not saved."
                      "¦Fila vart ikkje lasta opp. Dokumentet er ikkje lagra.¦¦") +
                      "\n" + name,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // 3. The document, then its link.
  if (!docTable_->WriteRecord(&r) || r.Header.RecNo <= 0) {
    LanMessageDlg(this, OverviewLan("¦Dokumentet ble ikke lagret¦The document was not saved¦Dokumentet "
                            "vart ikkje lagra¦¦") + ": " + name,
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // The document is already stored at this point, so a false from here concerns the link.
  return AddLink(r.Header.RecNo);
}

void TDocIdxOversikt::dragEnterEvent(QDragEnterEvent* Event) {
  // Any address lets the drag in; whether it is a local file is tested at the drop.
  if (acceptDrops() && !readOnly_ && Event->mimeData()->hasUrls()) Event->acceptProposedAction();
}

void TDocIdxOversikt::dropEvent(QDropEvent* Event) {
  if (!acceptDrops() || readOnly_) return;
  // Files are handled one after another, and one that fails does not stop the next. Addresses that
  // are not local files are passed over.
  for (const QUrl& url : Event->mimeData()->urls())
    if (url.isLocalFile()) AddDroppedFile(url.toLocalFile().toStdString());
  Event->acceptProposedAction();
}

void TDocIdxOversikt::DoAdd() { BtnAddNewClick(); }

void TDocIdxOversikt::DoDelete() {
  if (readOnly_ || !docTable_) return;
  // Works on the marked lines of the list, not just the current one.
  docTable_->DeleteViewMarked(*View);
}

void TDocIdxOversikt::DoPrint() { ShowDocumentsPrintForm(this, true); }

void TDocIdxOversikt::ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) {
  // Level 6 and up get the standard double click of TdBForm; others, and everyone in a read-only
  // view, are shown the document instead.
  if (!readOnly_ && CurrentUser.Level >= 6) {
    TdBForm::ListDoubleClicked(LineNr, Fp);
    return;
  }
  TDocRecord r{};
  if (docTable_ && Fp > 0 && docTable_->GetRecord(Fp, &r)) ShowOneDocument(this, *docTable_, r);
}

void TDocIdxOversikt::FormClose(TCloseAction& Action) {
  TdBForm::FormClose(Action);
  // The caller is held by a guarded pointer, so nothing happens if it was closed first. A row of
  // -1 means there is no line to refresh.
  if (caller_ && callerRow_ >= 0) caller_->RefreshLine(callerRow_);
}

// ---------------------------------------------------------------------------
// TDocOversikt

TDocOversikt::TDocOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                           std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                           std::int32_t L3, const std::string& Filter, std::int16_t ViewNo)
    : TdBForm(Owner, Table, TBareTag{}), viewType_(ViewType), ownFilter_(Filter) {
  SetFormName("DocOversikt");
  // The group and department lookups above the list.
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  // Makes one lookup with its caption and reloads the list when its text changes. While building_
  // is set the change is ignored, because the view has not been set up yet.
  auto code = [&](const char* Name, const std::string& Caption, const char* Category) {
    bar.Caption(Caption);
    TFKLookup* l = bar.Code(Name, Category, 130);
    connect(l, &QComboBox::currentTextChanged, this, [this] {
      if (!building_) RefreshList();
    });
    return l;
  };
  FKGr1 = code("FKGr1", "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", "D1");
  FKGr2 = code("FKGr2", "¦Undergruppe¦Sub Group¦Undergruppe¦¦", "D2");
  FKAvd = code("FKAvd",
               DepartmentCaption.empty() ? "¦Avdeling¦Department¦Avdeling¦¦" : DepartmentCaption,
               "AD");
  FKGr1->FKSlave = FKGr2;
  // Presets the user's department. This changes the lookup's text, which is why building_ must
  // still be set here.
  FKAvd->SetItem(TrimText(CurrentUser.DepartmentCode.get()));
  bar.Finish();
  TopPanel->setFixedHeight(66);
  if (ViewType == DocView::OverviewType) {
    // This view type brings its own filter, so the lookups are hidden and the panel is cut from 66
    // to 33 pixels. They still exist, so their members stay valid.
    bar.Bar()->hide();
    TopPanel->setFixedHeight(33);
  }

  BtnShowDoc = OverviewButton(this, "BtnShowDoc", "Vis", "Display", 80, 0, [this] { BtnShowDocClick(); });
  // Named as the pickers of every table look for it (CreateTableSelectForm).
  BtnSelect = OverviewButton(this, "BtnVelg", "Velg", "Select", 80, 1, [this] { BtnSelectClick(); });
  BtnSelect->hide();
  BtnMove = OverviewButton(this, "BtnMove", "Flytt", "Move", 80, 0, [this] { BtnMoveClick(); });
  BtnResetFileName = OverviewButton(this, "BtnResetFileName", "Resett filnavn", "Reset file names", 120, 0,
                            [this] { BtnResetFileNameClick(); });
  for (TMyBitBtn* b : {BtnShowDoc, BtnSelect, BtnMove, BtnResetFileName}) b->SetLan(CurrentLan);

  // Must come after the lookups are filled, as CurrentFilterText reads them for the first request.
  InitOverview(ViewType, ViewNo, RecMask, L1, L2, L3, CurrentFilterText(), 0);
  View->PrintTitle = OverviewLan("¦Dokumenter¦Documents¦Dokument¦¦");
  // From here on a change in a lookup reloads the list.
  building_ = false;
  resize(std::max(width(), 760), std::max(height(), 420));
}

// Groups A and B with no department give "A|B|"; empty parts keep their bars, so the positions
// hold.
std::string TDocOversikt::CurrentFilterText() const {
  if (viewType_ == DocView::OverviewType) return ownFilter_;
  auto part = [](TFKLookup* l) { return Utf8Left(TrimText(l->Text()), 30); };
  return part(FKGr1) + "|" + part(FKGr2) + "|" + part(FKAvd);
}

void TDocOversikt::RefreshList() {
  if (!Table()) return;
  // View number, mask and the three key values are taken from the view itself; the type and the
  // filter come from this form.
  const TViewCtl& ctl = View->ViewCtl;
  Table()->RequestView(viewType_, static_cast<std::int16_t>(ctl.OversiktNr), ctl.RecMask, ctl.L1,
                       ctl.L2, ctl.L3, CurrentFilterText(), *View);
}

void TDocOversikt::UseAsPicker() { BtnSelect->show(); }

bool TDocOversikt::BtnShowDocClick() {
  auto* table = dynamic_cast<TdbDoc*>(Table());
  TDocRecord r{};
  if (!table || !OneDocument(*table, *View, CurrentLineFp(), r)) return false;
  return ShowOneDocument(this, *table, r);
}

void TDocOversikt::BtnSelectClick() {
  // No selected line counts as cancel, even if there is a current line. The result matters when
  // the form is shown modally; otherwise the form just closes.
  const std::int32_t result = View->SelectedCount() > 0 ? mrOk : mrCancel;
  if (ShownModally())
    SetModalResult(result);
  else
    close();
}

int TDocOversikt::BtnMoveClick() {
  std::int32_t node = 0;
  if (!DocNodePicker()(this,
                       "¦Velg dokument som de skal flyttes til¦Select document parent¦Vel dokument "
                       "som dei skal flyttast til¦¦",
                       x() + PickerLeft, y() + PickerTop, node) ||
      node <= 0)
    return 0;
  return MoveSelectedTo(node);
}

int TDocOversikt::MoveSelectedTo(std::int32_t Node) {
  if (!Table() || Node <= 0) return 0;
  TDocRecord parent{};
  // The chosen node is read first: its title becomes the position text of the moved documents, and
  // an unreadable node stops the move before any record is touched.
  if (!Table()->GetRecord(Node, &parent)) return 0;
  const std::string name = parent.Tittel.get();
  const TMarkedChange done = ChangeMarked<TDocRecord>(*Table(), *View, [&](TDocRecord& r) {
    // The chosen node cannot be put under itself.
    if (r.Header.RecNo == Node) return false;
    r.ParentFp = Node;
    r.Position.set(name);
    return true;
  });
  TellSkippedLines(done);
  return done.Changed;
}

int TDocOversikt::BtnResetFileNameClick() {
  // Anything but Yes leaves the file names as they are and returns 0.
  if (LanMessageDlg(this, "Sett UserFn til Tittel + .PDF", TMsgDlgType::Confirmation,
                    mbYes | mbNo) != mrYes)
    return 0;
  const TMarkedChange done = ChangeMarked<TDocRecord>(*Table(), *View, [](TDocRecord& r) {
    // Separators in the title would make a path of it: a local file name is
    // a plain name inside "DOC\".
    std::string title = TrimText(r.Tittel.get());
    // Done before the cleaning, so that a title such as "Avtale 1/2" goes on as "Avtale 1-2" and
    // keeps both its parts.
    std::replace(title.begin(), title.end(), '/', '-');
    std::replace(title.begin(), title.end(), '\\', '-');
    const std::string name = CleanFilePath(title, true);
    // A title that leaves no usable file name keeps the old one.
    if (name.empty() || PlainDocFileName(name + ".pdf") != name + ".pdf") return false;
    r.Userfn.set(name + ".pdf");
    return true;
  });
  TellSkippedLines(done);
  return done.Changed;
}

void TDocOversikt::ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) {
  // Level 3 and up get the standard double click unless the view is read-only; the others are
  // shown the document. The limit is lower than in the owner's overview.
  if (CurrentUser.Level > 2 && !ReadOnlyView) {
    TdBForm::ListDoubleClicked(LineNr, Fp);
    return;
  }
  auto* table = dynamic_cast<TdbDoc*>(Table());
  TDocRecord r{};
  if (table && Fp > 0 && table->GetRecord(Fp, &r)) ShowOneDocument(this, *table, r);
}

void TDocOversikt::DoPrint() { ShowDocumentsPrintForm(this, true); }

// ---------------------------------------------------------------------------
// Registration

TEntityViewForm* MakeDocOverviewForm(TEntityWindow* Owner, TdbDoc* Table, std::int16_t ViewType,
                                     std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                     std::int32_t L3, const std::string& Filter) {
  // The last argument is the fixed view number 1. The new form is handed to the caller with
  // Owner's widget as its owner.
  return new TDocOversikt(WindowWidget(Owner), Table, ViewType, RecMask, L1, L2, L3, Filter, 1);
}

void RegisterDocForms() {
  // Until this has run, TdbDoc has not been given these makers, so it belongs before the first
  // document form is opened through them.
  TdbDoc::EditFormMaker().Set(MakeDocEditForm);
  TdbDoc::OverviewMaker().Set(MakeDocOverviewForm);
}

namespace {

// The document table of the sample forms (never bound to a server).
TdbDoc& SampleDocTable() {
  // One static table is shared by the sample forms, which keep a pointer to it; a local one would
  // be gone before they are.
  static TdbDoc table(nullptr);
  return table;
}

void SampleDocLines(TView& View) {
  // The header defines two columns, title and changed, and the carriage return in each line below
  // separates the same two values. The numbers 11 and 12 are the lines' record numbers.
  View.SetHeader("¦Tittel¦Title¦Tittel¦¦,S,0,0,A,S,40,40\r\n¦Endret¦Changed¦Endra¦¦,S,0,0,A,S,16,16");
  View.AddLine("Sprøyteplan 2026\r12.03.2026 10:15", 11);
  View.AddLine("Leveringsavtale\r02.02.2026 08:00", 12);
}

}  // namespace

void RegisterDocFormsForLayout() {
  // TDocEdit is the first form registered below, so its presence stands for the whole set.
  if (IsFormRegistered("TDocEdit")) return;
  RegisterForm(
      "TDocEdit",
      [](QWidget* Owner) -> QWidget* {
        TDocRecord r{};
        r.Tittel.set("Sprøyteplan 2026");
        r.Userfn.set("sprøyteplan.pdf");
        auto* form = new TDocEdit(Owner, nullptr, &SampleDocTable(), 0, &r, "");
        // Set before FormCreated, like the flags in BtnAddNewClick.
        form->FromLinkOverview = true;
        form->FormCreated();
        form->RecordToForm(form->EditRecord());
        return form;
      },
      "the document edit form");
  RegisterForm(
      "TDocIdxOversikt",
      [](QWidget* Owner) -> QWidget* {
        // The three leading bars leave the groups and department empty, so the text after them
        // becomes the path and shows in the caption.
        auto* form = new TDocIdxOversikt(Owner, &SampleDocTable(), 0, 0, 0, "|||Medlemmer\\Lofthus");
        SampleDocLines(*form->View);
        return form;
      },
      "the documents of one owner record");
  RegisterForm(
      "TDocOversikt",
      [](QWidget* Owner) -> QWidget* {
        // Uses a type other than OverviewType, which would hide the lookups this sample is meant
        // to show.
        auto* form = new TDocOversikt(Owner, &SampleDocTable(), DocView::OverviewType2, 1, 0, 0, 0, "");
        SampleDocLines(*form->View);
        form->UseAsPicker();
        return form;
      },
      "the document overview with its group and department lookups");
  RegisterForm(
      "TPrintFormDocs",
      [](QWidget* Owner) -> QWidget* {
        auto* view = new TDocOversikt(Owner, &SampleDocTable(), DocView::OverviewType, 1, 0, 0, 0, "");
        SampleDocLines(*view->View);
        // The print form is built from an overview, so one is made first and filled with the
        // sample lines.
        auto* dialog = dynamic_cast<QWidget*>(ShowDocumentsPrintForm(view, false));
        // The overview goes with its dialog.
        if (dialog) QObject::connect(dialog, &QObject::destroyed, view, &QObject::deleteLater);
        return dialog;
      },
      "the print dialog of the document overviews");
  RegisterForm(
      "TDlgPrintDocuments",
      [](QWidget* Owner) -> QWidget* {
        // The pairs hold title and record number, the same two documents as in SampleDocLines.
        return new TDlgPrintDocuments(Owner, "DOC\\",
                                      {{"Sprøyteplan 2026", 11}, {"Leveringsavtale", 12}});
      },
      "the dialog that prints the documents' own files");
}

#include "moc_DocOversikt.cpp"
