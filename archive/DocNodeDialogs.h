#pragma once
// The small dialogs of the document tree's tools menu. They only collect
// the user's choices; the tree window passes them on to the document
// table's operations (TdbDoc::MarkForReplication, TrimNodes,
// ReplaceInTitles).
//
// User-interface thread only.

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"

class TdbDoc;
class TMyCheck;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TMyRadio;

// Marking a node for replication: set or clear the flag, on documents
// and/or files. LInfo counts the node and the records below it.
class TDocTreeReplicateNodeDlg : public TOverlappedEditForm {
  Q_OBJECT
 public:
  // Fp: the node; its record count comes from the server (2024).
  TDocTreeReplicateNodeDlg(QWidget* Owner, TdbDoc* Table, std::int32_t Fp);

  TMyLabel* LInfo;
  TMyGroup* GTask;
  TMyRadio* RSetFlag;
  TMyRadio* RClrFlag;
  TMyGroup* GTaskOn;
  TMyCheck* CDocuments;
  TMyCheck* CFiles;
};

// Removing the empty nodes below a node (with CRecursive every level).
class TDocTrimNodes : public TOverlappedEditForm {
  Q_OBJECT
 public:
  TDocTrimNodes(QWidget* Owner, const std::string& NodeText);

  TMyLabel* LDoc;
  TMyLabel* LText;
  TMyCheck* CRecursive;
};

// Replacing text in the titles below a node.
class TDlgDocReplaceText : public TOverlappedEditForm {
  Q_OBJECT
 public:
  TDlgDocReplaceText(QWidget* Owner, const std::string& NodeText);

  TMyLabel* LDoc;
  TMyLabel* LFindText;
  TMyEdit* EFindText;
  TMyLabel* LReplaceText;
  TMyEdit* EReplaceText;
  TMyGroup* GMode;
  TMyRadio* RStarts;
  TMyRadio* RInneholder;
  TMyRadio* REnds;
  TMyRadio* RInsert;
  TMyRadio* RAdd;
  TMyCheck* CRecursive;

  // 0 starts with, 1 contains, 2 ends with, 3 insert before, 4 add after;
  // 0 when no choice is made.
  std::int32_t Mode() const;
  // A choice of mode: the find field's label and whether the replacement
  // is typed follow it.
  void ModeChanged();
};
