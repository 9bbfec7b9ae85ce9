#pragma once
// Combining duplicate products of the pesticide register: the selected
// lines of the register's overview are listed, the user marks the one to
// keep, and every other one is merged into it on the server (treatments
// and do-not-mix pairs moved to the kept product) and then deleted.

#include <cstdint>
#include <vector>

#include <QPointer>

#include "ui/forms/UMyLanForm.h"

class QLabel;
class TMiddelOversikt;
class TView;

class TMiddelCombine : public TMyLanForm2 {
  Q_OBJECT
 public:
  // Lists the overview's selected lines (its column header; each line's fp
  // is the overview's line index).
  TMiddelCombine(QWidget* Owner, TMiddelOversikt* Overview);

  QLabel* LInfo;
  TView* View1;

  // OK enabled when exactly one line is selected.
  void UpdateOk();
  // Merges every other listed product into the current line's; false (and
  // nothing done) without exactly one selected line. Merged and Links: the
  // products merged and the references the server moved.
  bool Combine(std::int32_t& Merged, std::int32_t& Links);
  // The record number of a line of View1 (0 when unknown).
  std::int32_t LineRecNo(std::int32_t Line) const;

 private:
  void BtnOKClick();
  QPointer<TMiddelOversikt> overview_;
  // The record number of each line of View1, as listed.
  std::vector<std::int32_t> recNos_;
};
