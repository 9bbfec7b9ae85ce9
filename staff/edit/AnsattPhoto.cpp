// The employee form's photo tab.

#include "staff/edit/AnsattPhoto.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

#include "archive/MyDoc.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "records/archive/DocRecord.h"
#include "staff/edit/AnsattEdit.h"
#include "ui/forms/Myedits.h"
#include "ui/print/Print.h"

namespace {

constexpr const char* kOneFile =
    "¦Merk en fil og prøv på nytt¦Select one file and try again¦Merk ei fil og prøv på nytt¦¦";
constexpr const char* kNotPicture =
    "¦Ikke gyldig bildefil¦Not valid picture file¦Ikkje gyldig bildefil¦¦";
constexpr const char* kNoNode =
    "¦Fant ikke dokumentmappen til den ansatte¦The employee's document folder was not "
    "found¦Fann ikkje dokumentmappa til den tilsette¦¦";
constexpr const char* kNotUploaded =
    "¦Bildet ble ikke lastet opp, og er ikke lagret¦The picture was not uploaded and is not "
    "saved¦Biletet vart ikkje lasta opp, og er ikkje lagra¦¦";
constexpr const char* kNotSaved =
    "¦Bildet kunne ikke lagres¦The picture could not be saved¦Biletet kunne ikkje lagrast¦¦";

// The picture shown within the label's box, its shape kept.
constexpr int kPictureWidth = 360;
// Together with the width this is both the label's fixed size and the frame that ShowFile scales a
// picture into, so the tab keeps its layout whatever size the file has.
constexpr int kPictureHeight = 240;

// Changes the letters A to Z and leaves other bytes alone, so multi-byte UTF-8 characters in a
// name come through unbroken.
std::string Lower(std::string Text) {
  for (char& c : Text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Text;
}

// The picture file's extension with its dot ("", not a picture file).
std::string PictureExtension(const std::string& Path) {
  // The part after the last dot decides, in upper or lower case: "a.b.JPG" gives ".jpg", while
  // "scan.pdf" or a name without a dot gives "".
  const std::string suffix = Lower(QFileInfo(QString::fromStdString(Path)).suffix().toStdString());
  if (suffix == "jpg" || suffix == "jpeg" || suffix == "bmp" || suffix == "png") return "." + suffix;
  return {};
}

// The photo's copy in the documents' local folder "DOC/".
std::string PhotoCachePath(const std::string& Name) { return LocalPath("DOC") + "/" + Name; }

void Tell(const char* Text) { UiBridge().MessageDlg(LanText(Text), TMsgDlgType::Warning, mbOK); }

}  // namespace

// Form is the QObject parent and so deletes this object. The widgets are created on Page, and
// UpdateState comes last because it uses both buttons and the hint.
TAnsattPhoto::TAnsattPhoto(TAnsattEdit* Form, QWidget* Page) : QObject(Form), form_(Form) {
  auto* box = new QVBoxLayout(Page);
  LHint = new TMyLabel("Dra og slipp et bilde", "Drag and drop a picture", "Dra og slepp eit bilete",
                       Page);
  LHint->setObjectName("LPhotoHint");
  Picture = new QLabel(Page);
  Picture->setObjectName("ImagePhoto");
  Picture->setFixedSize(kPictureWidth, kPictureHeight);
  Picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  BtnDelete = new TMyBitBtn("Slett bilde", "Delete picture", "Slett bilete", Page);
  BtnDelete->setObjectName("BtnPhotoDelete");
  BtnPrint = new TMyBitBtn("Skriv ut", "Print", "Skriv ut", Page);
  BtnPrint->setObjectName("BtnPhotoPrint");
  buttons->addWidget(BtnDelete);
  buttons->addWidget(BtnPrint);
  buttons->addStretch(1);
  box->addWidget(LHint);
  box->addWidget(Picture);
  box->addLayout(buttons);
  box->addStretch(1);

  connect(BtnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
  // The filter sits on the form and not on the page, so a picture can be dropped whichever tab is
  // in front.
  Form->installEventFilter(this);
  UpdateState();
}

// Must run after each change of shownFile_ or of the form's read-only state. Printing needs just a
// picture, while deleting also needs a form that may be edited.
void TAnsattPhoto::UpdateState() {
  const bool editable = !form_->ReadOnly();
  form_->setAcceptDrops(editable);
  BtnDelete->setEnabled(editable && PictureShown());
  BtnPrint->setEnabled(PictureShown());
  LHint->setVisible(!PictureShown());
}

void TAnsattPhoto::ClearPicture() {
  Picture->clear();
  // PictureShown() reads this path, so it is emptied before UpdateState works out the buttons and
  // the hint.
  shownFile_.clear();
  UpdateState();
}

bool TAnsattPhoto::ShowFile(const std::string& Path) {
  // QPixmap is null when the file is missing or can't be decoded. The old picture is then removed
  // too, so the tab doesn't show one employee's photo for another.
  QPixmap picture(QString::fromStdString(Path));
  if (picture.isNull()) {
    ClearPicture();
    return false;
  }
  // Scaled to fit inside 360 x 240 with the proportions kept: a picture of 1200 x 600 becomes 360
  // x 180, and one of 600 x 1200 becomes 120 x 240.
  Picture->setPixmap(picture.scaled(Picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  shownFile_ = Path;
  UpdateState();
  return true;
}

void TAnsattPhoto::RecordShown() { ClearPicture(); }

void TAnsattPhoto::PageShown() {
  // A picture already shown is kept, so going back and forth between tabs doesn't fetch it again.
  // Without one, each visit to the tab tries anew.
  if (PictureShown()) return;
  const std::string file = EmployeePhotoFile(form_, form_->Current(), true);
  if (!file.empty()) ShowFile(file);
}

bool TAnsattPhoto::DropFiles(const std::vector<std::string>& Paths) {
  // The list is empty when what was dropped held no local file, for instance just a web link; that
  // ends here without a message.
  if (form_->ReadOnly() || Paths.empty()) return false;
  if (Paths.size() > 1) {
    Tell(kOneFile);
    return false;
  }
  const std::string source = Paths.front();
  const std::string extension = PictureExtension(source);
  if (extension.empty()) {
    Tell(kNotPicture);
    return false;
  }
  if (!dbDoc || !form_->Table()) return false;
  // The employee needs its number for its node in the archive.
  if (!form_->EnsureRecNo()) return false;
  // Brings the photo tab to the front, since the drop may have come while another tab was showing.
  form_->Pages->setCurrentWidget(form_->TabPhoto);
  TAnsattRecord employee = form_->Current();
  const std::int32_t employeeFp = employee.Header.RecNo;

  // The employee's node, made when missing, and its path.
  std::int32_t node = 0;
  bool made = false;
  if (!dbDoc->GetOwnerNode(employeeFp, form_->Table()->DocKey, TrimText(employee.Avd.get()), 3,
                           node, made) ||
      node <= 0) {
    Tell(kNoNode);
    return false;
  }
  const std::string nodePath = dbDoc->GetNodePath(node);

  // The photo's document: the one the employee has (locked), or a new one.
  auto doc = std::make_unique<TDocRecord>();
  bool locked = false;
  // If the employee's present document can't be read and locked, the photo goes into a fresh
  // document instead, and the employee is pointed to that one further down.
  if (employee.FotoDocFp > 0 && dbDoc->ReadAndLock(employee.FotoDocFp, doc.get()))
    locked = true;
  else
    dbDoc->InitRecord(doc.get());
  // The common way out for the steps below: it releases the document's lock if one was taken,
  // shows the message and returns false, so a failing step can simply return its result.
  auto giveUp = [&](const char* Message) {
    if (locked) dbDoc->UnlockRecord(doc.get());
    if (Message) Tell(Message);
    return false;
  };
  // Every employee's photo keeps its own copy in "DOC/": the record number
  // goes into the file name.
  const std::string fileName = "Foto" + std::to_string(employeeFp) + extension;
  const std::string user = CurrentUser.Name.get();
  // For employee 57 and a dropped "x.PNG" the name is "Foto57.png". EmployeePhotoFile builds the
  // local path from this same field, so the copy placed in "DOC/" below is the one it looks for.
  doc->Userfn.set(fileName);
  doc->Tittel.set("Foto");
  // Set in memory only at this point. The stored document keeps its earlier server file name until
  // WriteRecord, so a failed upload leaves it as it was.
  doc->ServerFileName.set(TdbDoc::NewServerFileName());
  doc->Header.ChangeDate = TodayDayNumber();
  doc->Header.ChangedBy.set(Utf8Left(user, 16));
  // A reused document that already has a registration time keeps it and the user who registered
  // it; the change fields below are renewed on each drop.
  if (doc->Registered <= 0) {
    doc->Registered = NowDateTime();
    doc->RegisteredBy.set(user);
  }
  doc->Changed = NowDateTime();
  doc->ChangedBy.set(user);
  doc->FileSize = FileByteSize(source);
  doc->FileDate = PackedFileDate(FileModifiedTime(source));
  doc->ParentFp = node;
  doc->Position.set(Utf8Left(nodePath, 40));
  doc->ChangeTime = NowDateTime();
  doc->ChangeUserFp = CurrentUser.RecNo;
  doc->ChangeUserName.set(Utf8Left(user, 20));

  // The copy in "DOC/" under the photo's name (an earlier photo of the
  // employee there is replaced), then the upload.
  const std::string target = PhotoCachePath(fileName);
  CreateDirPath(LocalPath("DOC"));
  // When the dropped file is the copy in "DOC/" itself, removing the target would delete the
  // source, so both the removal and the copying are skipped.
  if (QFileInfo(QString::fromStdString(source)).absoluteFilePath() !=
      QFileInfo(QString::fromStdString(target)).absoluteFilePath()) {
    QFile::remove(QString::fromStdString(target));
    if (!CopyFileOver(source, target)) return giveUp(kNotSaved);
  }
  if (!dbDoc->UploadDocFile(form_, target, doc->ServerFileName.get())) return giveUp(kNotUploaded);
  // Only a file that went up completely makes the record point to it.
  if (!dbDoc->WriteRecord(doc.get()) || doc->Header.RecNo <= 0) return giveUp(kNotSaved);
  // A reused document keeps its number and the employee record needs no change. A new document has
  // a new number, which must be put into the employee record.
  if (doc->Header.RecNo != employee.FotoDocFp) {
    auto* record = static_cast<TAnsattRecord*>(form_->EditRecord());
    const std::int32_t fp = doc->Header.RecNo;
    std::memcpy(&record->FotoDocFp, &fp, sizeof fp);
    // The number was written straight into the edit record, past the form's input fields, so the
    // form is told about the change here.
    form_->SetForcedChanged(true);
  }
  ShowFile(target);
  return true;
}

void TAnsattPhoto::DeleteClick() {
  if (form_->ReadOnly()) return;
  auto* record = static_cast<TAnsattRecord*>(form_->EditRecord());
  std::int32_t fp = 0;
  std::memcpy(&fp, &record->FotoDocFp, sizeof fp);
  // The document is deleted only when there is a number and an archive. The employee's reference
  // is set to 0 below in either case.
  if (fp > 0 && dbDoc) dbDoc->DeleteRecord(fp, 0, 0, 0, "");
  fp = 0;
  std::memcpy(&record->FotoDocFp, &fp, sizeof fp);
  form_->SetForcedChanged(true);
  ClearPicture();
}

bool TAnsattPhoto::PrintClick(const std::string& PdfFile) {
  if (!PictureShown()) return false;
  const TAnsattRecord employee = form_->Current();
  const std::string title =
      TrimText(employee.ForNavn.get()) + " " + TrimText(employee.EtterNavn.get());
  TPrint* print = TPrint::StartReport(form_, title, false, PdfFile);
  if (!print) return false;
  const double y = print->PrintHeader();
  double right = 0, bottom = 0;
  // Prints from the local file and not from the scaled label picture, so the page isn't limited to
  // the screen size. It starts 10 below the position the header returned.
  print->PrintPictureFile(shownFile_, 10, y + 10, 120, 80, right, bottom);
  const bool done = print->FinishDoc();
  // The page goes to the print preview, which is shown; a page written to
  // a PDF file needs no window.
  if (done && PdfFile.empty())
    print->show();
  else
    delete print;
  return done;
}

// Drag-enter and drop events of the form are consumed here, also when the form is read-only and
// the drag isn't accepted. Other events go on to the base class.
bool TAnsattPhoto::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == form_) {
    if (Event->type() == QEvent::DragEnter) {
      auto* e = static_cast<QDragEnterEvent*>(Event);
      if (!form_->ReadOnly() && e->mimeData()->hasUrls()) e->acceptProposedAction();
      return true;
    }
    if (Event->type() == QEvent::Drop) {
      auto* e = static_cast<QDropEvent*>(Event);
      std::vector<std::string> paths;
      // Only local files are counted, so one picture file dropped together with a web link still
      // passes as a single file in DropFiles.
      for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
      e->acceptProposedAction();
      DropFiles(paths);
      return true;
    }
  }
  return QObject::eventFilter(Watched, Event);
}

// Goes from the employee's document number to the document record, then to its file name and the
// local copy. It returns "" as soon as one of these steps gives nothing.
std::string EmployeePhotoFile(TEntityWindow* Owner, const TAnsattRecord& Employee, bool Fetch) {
  std::int32_t fp = 0;
  std::memcpy(&fp, &Employee.FotoDocFp, sizeof fp);
  if (fp <= 0 || !dbDoc) return {};
  auto doc = std::make_unique<TDocRecord>();
  if (!dbDoc->GetRecord(fp, doc.get())) return {};
  const std::string name = doc->Userfn.get();
  // The name is appended to the "DOC/" folder and must therefore be a plain file name; a
  // separator, "." or ".." would make the path point somewhere else.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
    return {};
  const std::string path = PhotoCachePath(name);
  if (dbDoc->LocalCopyIsCurrent(*doc)) return path;
  // Without Fetch an outdated local copy isn't returned: the caller gets "" and no download
  // starts.
  if (!Fetch || !dbDoc->DownloadToCache(Owner, *doc)) return {};
  // An empty file after the download counts as no photo.
  return FileByteSize(path) > 0 ? path : std::string();
}

#include "moc_AnsattPhoto.cpp"
