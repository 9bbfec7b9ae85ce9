#pragma once
// The edit form with attached documents and the dropped-file choice:
//
//   TDocAttachPanel        the group "Dokumenter / Sertifikater" of a record
//                          edit form: the documents kept in the record's own
//                          node of the archive tree; files dropped on the
//                          form or chosen with "Nytt dokument" become new
//                          documents of that node, each inserted at the top
//                          of the list
//   TdBEditWithDocDrop     the edit-form base (on the bound-row edit form)
//                          that carries the group, for records with their own
//                          documents (an employee's certificates)
//   TDocDropOneFile        the choice the tree window offers when one file is
//                          dropped on a document: a new revision of it, or a
//                          copy into the tree
//
// A new document is written only after its file went up completely; a file
// that cannot be copied into "DOC/" or uploaded is reported and makes no
// document. Users up to level 5 neither add, drop nor delete documents here.

#include <QGroupBox>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/entity/RecordHeader.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"

class TdbDoc;
class TMyBitBtn;
class TMyLabel;
class TView;

// ---------------------------------------------------------------------------
// TDocAttachPanel

class TDocAttachPanel : public QGroupBox {
  Q_OBJECT
 public:
  // The view number of the document list's request.
  static constexpr std::int16_t ListViewNumber = 13;

  // Form: the edit form that carries the group (files dropped on it come
  // here); OwnerTable: the table of the form's record (its document key
  // names the owner's kind).
  TDocAttachPanel(TdBEdit* Form, TdbView* OwnerTable);

  TView* SertView;        // the documents; drop files, double click shows
  TMyBitBtn* BtnShowDoc;  // "Vis dokument"
  TMyBitBtn* BtnDelDoc;   // "Slett dokument", level 8
  TMyBitBtn* BtnAddDoc;   // "Nytt dokument", level 6

  // The owner's node (0 until found) and its path.
  std::int32_t NodeFp = 0;
  std::string NodePath;
  // The group filters of the list (blank: any).
  std::string MainGroup, SubGroup, Department;
  // Whether the user may add, drop and delete documents (level above 5).
  bool MayAdd() const { return mayAdd_; }

  // Asked before each file is added: false stops the adding (default:
  // true). Runs before a file is added (default: nothing).
  std::function<bool()> MayAddDocuments;
  std::function<void()> BeforeAddDocuments;

  // The list for the owner record OwnerFp: for a record without a number
  // only the column header; otherwise the owner's node is looked up (made
  // when missing) and its documents listed, sorted by the first column.
  void FillDocumentList(std::int32_t OwnerFp, const void* OwnerRecord);
  // The form moved to another record: its node (not made) and its list,
  // or an empty list when it has none.
  void RecordBrowsed(std::int32_t OwnerFp);
  // A file as a new document of the owner's node, its line at the top of
  // the list and selected; false (the user told) when it was not made.
  bool AddFile(const std::string& Path);
  // Several files in turn after the list's selection was cleared; the
  // number of documents made.
  int AddFiles(const std::vector<std::string>& Paths);
  // "Nytt dokument": a file chosen in the file dialog.
  bool BtnAddDocClick();
  // "Vis dokument" and double click: the one selected document's file, or
  // its web address.
  bool BtnShowDocClick();
  // "Slett dokument": the selected documents, after the question.
  void BtnDelDocClick();
  // The buttons after a change of the selection.
  void UpdateButtons();
  // Turns the form's file drops on (with the may-add flag) and sets the
  // buttons; the form calls it when it is shown.
  void FormShown();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The owner's node, made when missing (mode 3); false when none.
  bool EnsureNode();
  TdbDoc* Doc() const;

  TdBEdit* form_;
  TdbView* ownerTable_;
  std::int32_t ownerFp_ = 0;
  std::string ownerText_;
  bool mayAdd_ = false;
};

// ---------------------------------------------------------------------------
// TdBEditWithDocDrop

template <class TRec>
class TdBEditWithDocDrop : public TBuiltEdit<TRec> {
 public:
  TdBEditWithDocDrop(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                     const void* Record, const std::string& Caption)
      : TBuiltEdit<TRec>(Owner, SourceGrid, Table, TableNo, Record, Caption),
        Docs(new TDocAttachPanel(this, Table)) {
    Docs->MayAddDocuments = [this] { return MayAddDocuments(); };
    Docs->BeforeAddDocuments = [this] { BeforeAddDocuments(); };
  }

  TDocAttachPanel* Docs;

  // Asked before each file is added; false stops the adding.
  virtual bool MayAddDocuments() { return true; }
  // Runs before a file is added.
  virtual void BeforeAddDocuments() {}
  // The documents of the form's record.
  virtual void FillDocumentList() {
    Docs->FillDocumentList(HeaderRecNo(this->EditRecord()), this->EditRecord());
  }

  void RecordBrowsed(void* Record) override {
    TBuiltEdit<TRec>::RecordBrowsed(Record);
    Docs->RecordBrowsed(HeaderRecNo(Record));
  }

  void FormShow() override {
    const bool first = !this->Activated();
    TBuiltEdit<TRec>::FormShow();
    if (!first) return;
    Docs->FormShown();
    FillDocumentList();
  }

 protected:
  // Sizes the form to its fields with the documents group to their right
  // (at least 320 x 200) and puts the cancel and save buttons below (the
  // constructor's last step, in place of FinishLayout).
  void FinishLayoutWithDocuments() {
    this->Panel->adjustSize();
    const int height = std::max(this->Panel->height(), 200);
    Docs->setGeometry(this->Panel->width() + 8, 4, 320, height - 4);
    const int bottom = height;
    this->resize(this->Panel->width() + 8 + 320 + 8, bottom + 45);
    this->CloseBtn->move(8, bottom + 8);
    this->OKBtn->move(88, bottom + 8);
  }
};

// ---------------------------------------------------------------------------
// TDocDropOneFile

class TDocDropOneFile : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TDocDropOneFile(QWidget* Owner = nullptr);

  // Set by the caller before the dialog is shown.
  std::string DocTitle;  // the document the file was dropped on
  std::string FileName;  // the dropped file

  TMyLabel* LDocName;       // bold: the file's name
  TMyLabel* LForklaring;    // what the choice is about
  TMyBitBtn* BtnRevisjon;   // "Legge inn ny revisjon": mrRetry
  TMyBitBtn* BtnCopy;       // "Kopier til dokumenttre": mrOk, default
  TMyBitBtn* BtnCancel;     // "Avbryt": mrCancel

  void FormShow() override;
};

// Registers TDocDropOneFile and an edit form with documents (sample
// content) in the form registry. Calling it again changes nothing.
void RegisterDocAttachForms();
