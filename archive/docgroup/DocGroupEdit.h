#pragma once
// Document groups: named sets of archive documents that employees must go
// through (procedures).
//
//   TDocGroupEdit           the edit form of a group: its name and its
//                           documents (the group links), documents added
//                           from the multi-document picker or by dropping a
//                           node dragged from a tree window, removed,
//                           replaced by a new revision, shown, printed; the
//                           employees' procedures redone, mailed, listed and
//                           checked against procedures of the same title
//   TDlgProcedureToDoCheck  the dialog of that check
//   TDocMultiselectNode     the tree window as a picker of several documents
//                           (or nodes)
//
// What names employees (the procedure links, the mails, the list of the
// employees of a document) belongs to the staff module: the form reaches it
// through the slots of ProcedureHooks.h and the screen "TDocGroupShowUsageView",
// which the staff module sets and registers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archive/DocDrag.h"
#include "archive/DocTree.h"
#include "archive/docgroup/ProcedureHooks.h"
#include "foundation/lib/HookSlot.h"
#include "records/archive/DocGroupRecords.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"

class QMimeData;
class TMyCheck;
class TMyDate;
class TMyLabel;
class TView;

// ---------------------------------------------------------------------------
// TDocMultiselectNode

class TDocMultiselectNode : public TDocBaseTreeView {
  Q_OBJECT
 public:
  explicit TDocMultiselectNode(QWidget* Owner);

  // The chosen documents, header "Tittel", the latest on top.
  TView* ChosenView;
  TMyBitBtn* BtnLagre;  // "Lagre": closes with OK

  // The chosen lines, top line first: record number and title.
  std::vector<std::pair<std::int32_t, std::string>> Chosen() const;

  void ListClicked(std::int32_t LineNr, std::int32_t Fp) override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // The documents selected in the node's list, or else the selected node,
  // on top of the chosen list.
  void SelectClick();
  void RemoveClick();
  void UpdateRemove();
};

// ---------------------------------------------------------------------------
// TDlgProcedureToDoCheck

class TDlgProcedureToDoCheck : public TMyLanForm2 {
  Q_OBJECT
 public:
  // Count: the documents checked (the selected lines, or all).
  TDlgProcedureToDoCheck(QWidget* Owner, std::int32_t Count);

  TMyLabel* LInfo;
  TMyDate* DDate;  // preset to the first of this month one year back
  TMyCheck* CTest;  // "Bare test, ikke endre data", ticked
};

// ---------------------------------------------------------------------------
// TDocGroupEdit

class TDocGroupEdit : public TBuiltEdit<TDocGroupRecord> {
  Q_OBJECT
 public:
  TDocGroupEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                const void* Record, const std::string& Caption);

  TMyEdit* EName;
  TView* View1;
  TMyBitBtn* BtnAdd;     // "Legg til dokument fra dokumenttre"
  TMyBitBtn* BtnRemove;  // "Fjern valgt dokument"
  TMyBitBtn* BtnPrint;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnReplace;
  TMyBitBtn* BtnVis;
  TMyBitBtn* BtnShowUsage;
  TMyBitBtn* BtnForceRedo;
  TMyBitBtn* BtnEmail;
  TMyBitBtn* BtnCheckProcToDo;

  // The group's documents from the server.
  void LoadDocuments();
  // Toolbar add: the group gets a record number, the picker opens; a link
  // for each chosen node. The number of links made.
  int AddDocuments();
  // One new link of the group to the document DocFp, dated Day; its line
  // added. False when it could not be saved.
  bool AddLink(std::int32_t DocFp, std::int32_t Day);
  // A node dropped from a tree window: its link, dated 0.
  bool DropNode(const QMimeData* Data);
  void RemoveDocuments();
  // BtnReplace: the selected link points to a document chosen in the tree,
  // whose revision becomes the old document's plus one.
  bool ReplaceDocument();
  void ForceRedo();
  void Email();
  void ShowUsage();
  void CheckProcToDo();
  void ShowDocument();
  void PrintList();

  // Whether the user may save this group or link: an existing one only
  // from level 10 (otherwise Table's refusal is shown).
  static bool MayChange(const void* Record, const char* TableName);

 protected:
  void AfterFormCreate() override;
  void AfterFill(const TDocGroupRecord& Record) override;
  void AfterRead(TDocGroupRecord& Record) override;
  bool CanSave() override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  std::int32_t GroupFp();
  // The one selected line's link record; false (the view's notice shown)
  // unless exactly one line is selected and read.
  bool OneSelectedLink(TDocGroupLinkRecord& Link, std::int32_t& Row);
  // The record numbers of the selected lines (all when All and none is
  // selected), joined by "," (Trailing: each followed by it).
  std::string SelectedFps(bool All, bool Trailing, std::int32_t& Count) const;
};

// Puts the group form into the group table's slot, registers the group
// overview ("TDocGroupOversikt") and the archive's forms of this unit.
void RegisterDocGroups();
