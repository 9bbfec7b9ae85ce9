#pragma once
// The document overviews:
//
//   TDocIdxOversikt  the documents of one owner record ("Dokumenter i" and
//                    the owner's path): show, add a new document, link
//                    existing ones, delete, print, and files dropped from
//                    the desktop become documents of the owner
//   TDocOversikt     the plain overview of the document table, filtered by
//                    main group, sub group and department: show, choose
//                    (as a picker), move under another node, reset the
//                    local file names
//
// Files dropped on the owner's overview are copied into "DOC\", uploaded,
// and only after the whole file went up are the document and its link
// written.

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

#include "records/archive/DocRecord.h"
#include "ui/forms/udBForm.h"

class QDragEnterEvent;
class QDropEvent;
class TFKLookup;
class TDocEdit;
class TdbDoc;

// The four parts of a link overview's filter "main|sub|department|path".
struct TDocIdxFilter {
  std::string MainGroup;
  std::string SubGroup;
  std::string Department;
  std::string Path;
};
TDocIdxFilter ParseDocIdxFilter(const std::string& Filter);

class TDocIdxOversikt : public TdBForm {
  Q_OBJECT
 public:
  // Where the new document's edit form opens, from the overview's corner.
  static constexpr int EditLeft = 120, EditTop = 100;
  static constexpr int PickerLeft = 110, PickerTop = 50;

  // OwnerFp: the owner record; OwnerDocKey: its table's document key;
  // NodeFp: the owner's tree node (0 or less: looked up); Filter: main
  // group, sub group, department and path joined by "|". Caller and
  // CallerRow: the overview and line it was opened for (refreshed when
  // this one closes); none: -1.
  TDocIdxOversikt(QWidget* Owner, TdbDoc* Table, std::int32_t OwnerFp, std::int32_t OwnerDocKey,
                  std::int32_t NodeFp, const std::string& Filter, TdBForm* Caller = nullptr,
                  std::int32_t CallerRow = -1);

  TMyBitBtn* BtnShowDoc;      // "Vis"
  TMyBitBtn* BtnAddNew;       // "Legg til nytt dokument"
  TMyBitBtn* BtnUseExisting;  // "Bruk et eksisterende dokument"

  std::int32_t OwnerFp() const { return ownerFp_; }
  std::int32_t OwnerDocKey() const { return ownerDocKey_; }
  std::int32_t NodeFp() const { return nodeFp_; }
  const std::string& Path() const { return filter_.Path; }
  const TDocIdxFilter& Filter() const { return filter_; }
  // The list's filter text: "F|" main group "|" sub group "|" department.
  std::string ListFilterText() const;
  // The list again from the server, sorted by its first column.
  void RefreshList();

  // Set: add, delete and copy disabled, BtnAddNew and BtnUseExisting
  // hidden, a double click only shows. Clear: nothing changes.
  void SetReadOnly(bool Flag);
  bool IsReadOnly() const { return readOnly_; }

  // ---- the buttons ----
  bool BtnShowDocClick();
  // The edit form of a new document of the owner, its file chooser opened
  // at once; saving it writes the document and then its link.
  TDocEdit* BtnAddNewClick();
  // Links each document chosen in the tree's document picker; the number
  // of links made.
  int BtnUseExistingClick();
  // A link of the owner to DocFp, its line added; false when the server
  // refused it.
  bool AddLink(std::int32_t DocFp);
  // A dropped file as a new document of the owner (copied into "DOC\",
  // uploaded, the document and its link written); false (the user told)
  // when any step failed.
  bool AddDroppedFile(const std::string& Path);

  // ---- TdBForm ----
  void DoAdd() override;
  void DoDelete() override;
  void DoPrint() override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void FormClose(TCloseAction& Action) override;

 protected:
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  TdbDoc* docTable_;
  std::int32_t ownerFp_;
  std::int32_t ownerDocKey_;
  std::int32_t nodeFp_;
  TDocIdxFilter filter_;
  QPointer<TdBForm> caller_;
  std::int32_t callerRow_;
  bool readOnly_ = false;
};

class TDocOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr int PickerLeft = 110, PickerTop = 50;

  // The overview of Table for these request values, asking the server for
  // view number ViewNo of ViewType ("Vis Alle" of the menu opens view 4 of
  // 1004); view type 1003 keeps Filter as its filter and hides the group
  // and department lookups.
  TDocOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& Filter,
               std::int16_t ViewNo = 1);

  TFKLookup* FKGr1;
  TFKLookup* FKGr2;
  TFKLookup* FKAvd;
  TMyBitBtn* BtnShowDoc;        // "Vis"
  TMyBitBtn* BtnSelect;         // "Velg", hidden unless a picker
  TMyBitBtn* BtnMove;           // "Flytt"
  TMyBitBtn* BtnResetFileName;  // "Resett filnavn"

  // The filter of the lookups (each part at most 30 characters), or the
  // view's own for type 1003.
  std::string CurrentFilterText() const;
  void RefreshList();
  // Shows BtnSelect (a picker).
  void UseAsPicker();

  bool BtnShowDocClick();
  void BtnSelectClick();
  // Moves the selected documents under the node chosen in the tree's node
  // picker (the node's own line, when selected, stays); the number moved.
  int BtnMoveClick();
  // Moves the selected documents under Node; the number moved.
  int MoveSelectedTo(std::int32_t Node);
  // After the question, each selected document's local file name becomes
  // its title made safe as a file name + ".pdf"; the number changed.
  int BtnResetFileNameClick();

  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void DoPrint() override;

 private:
  std::int16_t viewType_;
  std::string ownFilter_;
  bool building_ = true;
};

// ---------------------------------------------------------------------------
// Registration

// The maker of the document table's overviews (TdbDoc::OverviewMaker): a
// TDocOversikt for the request values, view number 1 (the table's standard
// overview; the maker carries no view number).
TEntityViewForm* MakeDocOverviewForm(TEntityWindow* Owner, TdbDoc* Table, std::int16_t ViewType,
                                     std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                     std::int32_t L3, const std::string& Filter);

// Sets TdbDoc's edit-form and overview makers to the forms of this module.
void RegisterDocForms();
// Registers TDocEdit, TDocIdxOversikt, TDocOversikt and TPrintFormDocs in
// the form registry (FormRegistry.h) with sample content, for the layout
// check and the developer tool. Calling it again changes nothing.
void RegisterDocFormsForLayout();
