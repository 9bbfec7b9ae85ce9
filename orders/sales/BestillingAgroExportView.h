#pragma once
// "Overført varesalg til Agro": the delivered order lines not yet
// transferred to accounting, exported as the sales file "VareSalg_<date and
// time>.csv" in the folder "VARESALG" in the layout of the accounting system
// chosen, with the exported lines and a control list summed per customer
// printed afterwards. The orders are stamped transferred only once the file
// is written: a file that cannot be written stamps nothing and says so.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class TMyCheck;
class TMyDate;
class TView;
struct TScreenArgs;

// The first day listed at opening: the first day of the month six months
// before Today's month.
std::int32_t SalgExportFirstDay(std::int32_t Today);

class TBestillingAgroExportView : public TdBForm {
  Q_OBJECT
 public:
  TBestillingAgroExportView(QWidget* Owner, const TScreenArgs& Args);

  TMyDate* DDato;
  TMyCheck* cVisKontantSalg;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnExport;
  TMyBitBtn* BtnVisVare;
  TMyBitBtn* BtnVisKunde;
  // The control list of the last export (hidden; printed).
  TView* ControlList = nullptr;

  // The list again: delivered from DDato on, cash sales when ticked;
  // sorted by its first column.
  void BtnUpdateClick();
  // "Eksporter ..." with the number of selected lines.
  void ViewListSelChanged();
  // The export of the selected (or all) lines.
  void BtnExportClick();
  void BtnVisVareClick();
  void BtnVisKundeClick();
  // The file of the last export (empty when none was written).
  const std::string& LastFile() const { return lastFile_; }

  void FormMessage(TViewButtonMsg& Msg) override;

 private:
  std::string lastFile_;
  bool built_ = false;
};
