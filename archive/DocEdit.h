#pragma once
// TDocEdit: the record edit form of one archive document, on five tabs
// ("Standard", "Beskrivelse", "System", "Info", "Info2"), with the buttons
// that choose, show, save, remove and re-use the document's file and place
// the document in the tree.
//
// A chosen file is copied into the cache folder "DOC\" under its plain name
// and uploaded to "DOCS\" + the server file name when the form saves; the
// record is written only after the whole file went up. A failed upload is
// reported and the form stays open with everything the user entered.
//
// The tree window's node and document pickers, the file dialogs and the
// upload are reached through the slots below, so that the window that
// provides them (and a test) can put them in place.

#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/archive/DocRecord.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/RecordEdit.h"

class QKeyEvent;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class TdbDoc;

// ---------------------------------------------------------------------------
// Slots

// The document tree as a node picker, captioned Caption (triple-language),
// placed Left/Top in screen pixels: true and the chosen node when the user
// confirmed.
using TDocNodePicker = THookSlot<bool(QWidget* Owner, const std::string& Caption, int Left,
                                      int Top, std::int32_t& NodeFp)>;
TDocNodePicker& DocNodePicker();

// The document tree as a document picker: true and the record numbers of
// the documents chosen in its list when the user confirmed.
using TDocDocumentPicker = THookSlot<bool(QWidget* Owner, const std::string& Caption, int Left,
                                          int Top, std::vector<std::int32_t>& DocFps)>;
TDocDocumentPicker& DocDocumentPicker();

// A file dialog: Save false opens a file, true chooses where to save one.
// Title is shown as it stands; Start is the name offered. The chosen local
// path, empty when the user cancelled. The default is the desktop's file
// dialog.
using TDocFileChooser = THookSlot<std::string(QWidget* Owner, const std::string& Title,
                                              const std::string& Start, bool Save)>;
TDocFileChooser& DocFileChooser();

// The upload of a document's file (LocalPath to "DOCS\" + ServerFileName):
// true only when the whole file went up. The default is the table's
// TdbDoc::UploadDocFile.
using TDocUploader = THookSlot<bool(TdbDoc& Table, TEntityWindow* Owner,
                                    const std::string& LocalPath,
                                    const std::string& ServerFileName)>;
TDocUploader& DocUploader();

// ---------------------------------------------------------------------------
// Small rules of the document forms

// (File dates and new server file names: PackedFileDate, UnpackedFileDate
// and TdbDoc::NewServerFileName in MyDoc.h.)

// The text of a last-change kind: "Delete", "Move", "Move to selected
// node", "Dropped", otherwise "None".
std::string DocChangeKindText(std::uint8_t Kind);

// Copies the local file Source into the cache folder "DOC\" under its own
// plain name (nothing to copy when Source already is that copy): true and
// the copy's path in Target. False, the user told (on Owner), when the name
// is not usable or the copy failed.
bool CopyIntoDocCache(QWidget* Owner, const std::string& Source, std::string& Target);

// ---------------------------------------------------------------------------
// TDocEdit

class TDocEdit : public TBuiltEdit<TDocRecord> {
  Q_OBJECT
 public:
  // Position of the pickers and forms this form opens, from its corner.
  static constexpr int PickerLeft = 110, PickerTop = 50;
  static constexpr int SupplierLeft = 60, SupplierTop = 50;
  static constexpr int LinksLeft = 60, LinksTop = 40, LinksHeight = 260;

  TDocEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
           const void* Record, const std::string& Caption);
  // The links window (a child) no longer refreshes the list it is closed
  // with: the form is going.
  ~TDocEdit() override;

  QTabWidget* Tabs;
  // "Standard"
  TMyEdit* ETittel;
  TMyEdit* EFileName;       // read-only
  TMyEdit* EURL;
  TMyBitBtn* BtnURL;
  TMyCheck* CAutoSave;
  TMyCheck* CIsForm;
  TFKLookup* FKD1;
  TFKLookup* FKD2;
  TFKLookup* FKAvd;
  TMyLabel* LAvd;
  TMyLabel* LLimitUpdate;
  TDBLookup* DBLookup1;
  // "Beskrivelse"
  TMyEdit* ETagNo;
  TDBLookup* Lev1Lookup;
  TMyBitBtn* BtnShowLev1;
  QPlainTextEdit* MBesk;
  // "System"
  QWidget* TabSystem;
  TMyEdit* EDocTree;        // read-only
  TMyBitBtn* BtnChangePos;
  TMyBitBtn* BtnUseExistingFile;
  TMyEdit* EFileName2;      // read-only
  TMyBitBtn* BtnRmFIle;
  // "Info"
  TMyEdit* ESize;
  TMyEdit* EFileDateTime;
  TMyDateTime* EDateNew;
  TMyDateTime* EDateChanged;
  TMyEdit* EAddedBy;
  TMyEdit* EChangedBy;
  QListWidget* LBLinks;
  TMyBitBtn* BtnShowUse;
  // "Info2"
  TMyLabel* LChangeType;
  TMyLabel* LInfo;
  TMyLabel* LUserName;
  TMyLabel* LIP;
  TMyLabel* LDate;
  TMyLabel* LFp1;
  TMyLabel* LFp2;
  // Below the tabs
  TMyBitBtn* BtnFind;
  TMyBitBtn* BtnVis;
  TMyBitBtn* BtnSave;
  TMyBitBtn* BtnZeroParent;

  // ---- how the form was opened (set before it is shown) ----
  // From the document-link overview: BtnChangePos is shown.
  bool FromLinkOverview = false;
  // From a tree node whose line carries the kept flag (0x100): below level
  // 10 the title cannot be edited.
  bool FromKeptNode = false;
  // Sets the two flags above; on a shown form their rules apply at once.
  void SetOpenedFrom(bool LinkOverview, bool KeptNode);
  // Runs after the document was written (the link overview then writes
  // its link); the record as stored, with its number.
  std::function<void(const TDocRecord& Saved)> OnDocumentWritten;

  // ---- state ----
  bool NewDocument() const;
  bool FileChanged() const { return fileChanged_; }
  std::int32_t ParentNode() const { return parentFp_; }
  TdbDoc* DocTable() const;

  // ---- the buttons ----
  // Chooses a file and takes it into "DOC\"; false when nothing changed.
  bool BtnFindClick();
  // Takes the file at Path as the document's file (the steps after the
  // file dialog); false when nothing changed.
  bool TakeFile(const std::string& Path);
  bool BtnVisClick();
  bool BtnSaveClick();
  bool BtnURLClick();
  void CAutoSaveClick();
  void CIsFormClick();
  bool BtnRmFIleClick();
  void BtnShowLev1Click();
  QWidget* BtnShowUseClick();
  bool BtnChangePosClick();
  void BtnZeroParentClick();
  bool BtnUseExistingFileClick();
  // Fills LBLinks with the owners of the stored document ("Ingen" / "None"
  // without any).
  void FillLinks();
  // Before the record is written: a changed file goes up first; false (the
  // user told, the form open) when the upload failed.
  bool UploadChangedFile();

  // ---- TdBEdit ----
  void AfterFormCreate() override;
  void FormShow() override;
  bool CanSave() override;
  void EditDone(int Cancelled) override;
  void UpdateEditState() override;

 protected:
  // Page up and down browse: a chosen file goes up first.
  void keyReleaseEvent(QKeyEvent* Event) override;
  void AfterFill(const TDocRecord& Record) override;
  void AfterRead(TDocRecord& Record) override;

 private:
  QPointer<QWidget> linksForm_;  // the open links window, if any
  void BuildStandard();
  void BuildDescription();
  void BuildSystem();
  void BuildInfo();
  void BuildInfo2();
  void BuildButtons();
  void ShowInfo2(const TDocRecord& Record);
  // What the flags of the opening and the user's level allow.
  void ApplyOpeningRules();
  void ShowSize();
  // The local copy "DOC\" + the file name shown; false (the user told)
  // when the name is not usable.
  bool LocalCopyPath(std::string& Path);
  // A server file name is a plain name inside "DOCS\" (IsPlainServerFileName);
  // false (the user told) for any other.
  bool UsableServerFileName(const std::string& Name);

  bool fileChanged_ = false;
  // Fields the form keeps beside its controls.
  std::int32_t parentFp_ = 0;
  std::int64_t fileSize_ = 0;
  std::int32_t fileDate_ = 0;
  std::int32_t replicationMark_ = 0;
  std::int32_t unused477_ = 0;
  std::int32_t unused497_ = 0;
};

// ---------------------------------------------------------------------------
// Registration

// The maker of the document table's edit form (TdbDoc::EditFormMaker).
TRecordEditForm* MakeDocEditForm(TEntityWindow* Owner, TLinkView* View, TdbDoc* Table,
                                 std::int16_t TableNo, void* Record, const std::string& Caption);
