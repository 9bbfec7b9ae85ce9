#pragma once
// The table maintenance view: every record position of one table, deleted
// and locked ones included (view type 102, view 102), with repairs of
// single records; and its dialog that sets or clears the per-record
// replication flags.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/udBForm.h"
#include "records/ui/ListViews.h"

class TMyCheck;
class TMyBitBtn;

// The maintenance list is view type and number ListView::Maintenance.
// The most positions sent in one replication-flag request.
inline constexpr std::size_t kReplicationBatch = 100;

// The positions joined by commas, in batches of at most BatchSize.
std::vector<std::string> FpBatches(const std::vector<std::int32_t>& Fps, std::size_t BatchSize);
// The five-character choice of the replication-flag request: character 1
// "1" when setting, characters 2-5 "1" for each ticked type, blanks
// otherwise.
std::string ReplicationChoiceText(bool Set, const bool Types[4]);

class TShowIdxSetReplicationFlag : public TMyLanForm {
  Q_OBJECT
 public:
  // Count: the number of marked records (the caption).
  TShowIdxSetReplicationFlag(QWidget* Owner, std::int32_t Count);

  TMyCheck* CB1;
  TMyCheck* CB2;
  TMyCheck* CB3;
  TMyCheck* CB4;
  TMyBitBtn* BtnSet;     // "Sett flagg", closes with mrYes
  TMyBitBtn* BtnRemove;  // "Fjern flagg", closes with mrNo

  // The names of the replication types from the server's "Replication.cfg"
  // text: a type with a name gets it as caption and is ticked.
  void ApplyReplicationNames(const std::string& ConfigText);
  void Types(bool Out[4]) const;
};

class TShowIdx : public TdBForm {
  Q_OBJECT
 public:
  TShowIdx(QWidget* Owner, TdbView* Table);

  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnTruncate;
  TMyBitBtn* BtnClrRec;
  TMyBitBtn* BtnZeroUserCtl;
  TMyBitBtn* BtnShowLockedBy;
  TMyBitBtn* BtnUnLock;
  TMyBitBtn* BtnSetExportFlag;
  TMyBitBtn* BtnChangeSysNo;
  TMyBitBtn* BntSetRecNo;
  TMyBitBtn* BtnAktiver;
  TMyBitBtn* BtnExp;
  TMyBitBtn* BtnTagList;

  // ---- the operations (the buttons' clicks) ----
  bool Refresh();
  void Truncate();
  void ClearRecords();
  void ZeroUserCtl();
  void ShowLockedBy();
  void UnLock();
  void SetExportFlag();
  // The replication flags of the marked lines: Set or clear the types.
  bool SendReplicationFlags(bool Set, const bool Types[4]);
  void ChangeSysNo();
  void SetRecNo();
  void SetActive();
  void ExportXml();
  void TagFromClipboard();

  // The view 102 line of a record position put into a line.
  void PutLineText(std::int32_t LineNr, const std::string& Text);

  // The buttons' messages (tags 2001-2012).
  void FormMessage(TViewButtonMsg& Msg) override;

 private:
  std::vector<std::int32_t> MarkedLines() const;
  bool Confirm(const std::string& Text, bool OkAbort);
};
