#pragma once
// The item tools of the item overview: the dialogs that set a group of
// item fields on every marked item, each field with its own "Oppdater"
// box, the combine list, the scrap dialog, the lines of the item export to
// the accounting system, and the overview of open orders of one item whose
// prices are set at once.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/products/VareRecord.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QListWidget;
class TMyDate;
class TMyMemo;
class TMyRadio;

// A dialog of item fields, laid out by a record builder and filled from the
// first marked item. Update adds the "Oppdater" box of the fields added
// just before; on OK the dialog's values are read into Chosen and ApplyTo
// copies the ticked ones into an item.
class TVareToolDlg : public QDialog {
  Q_OBJECT
 public:
  TVareToolDlg(QWidget* Owner, const std::string& Caption, const char* Name);

  TRecordBuilder<TVareRecord> Fields;
  TVareRecord Chosen{};
  // OK with no box ticked shows the warning and focuses FocusWhenNone;
  // false: every field is always written (no boxes).
  bool RequireTick = true;
  QWidget* FocusWhenNone = nullptr;

  TMyCheck* Update(const char* Name, std::function<void(const TVareRecord&, TVareRecord&)> Copy,
                   bool Ticked = false);
  // Shows the item in the fields and the dialog modally; true on OK.
  bool Run(const TVareRecord& First);
  void ApplyTo(TVareRecord& Item) const;
  // The OK button's test: a box ticked and every field valid.
  bool Accept();

 private:
  struct TRow {
    TMyCheck* Box;
    std::function<void(const TVareRecord&, TVareRecord&)> Copy;
  };
  std::vector<TRow> rows_;
};

// "Kasser": the scrap dialog of the item overview. The caller sets the
// caption, the count, the unit text and an empty reason (Preset), shows it
// modally and reads the count and the reason after OK. OK with a reason
// without any character above blank warns and keeps the dialog open.
class TKasserEnkelDlg : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TKasserEnkelDlg(QWidget* Owner = nullptr);

  TMyLabel* LAntall;     // "Antall" / "Count"
  TMyEdit* EAntall;      // whole number
  TMyLabel* LUnit;       // the item's unit
  TMyLabel* LAnmerk;     // "Grunn for kassering" / "Reason for scrapping"
  TMyMemo* MAnmerk;      // the reason, at most 255 characters

  // Caption, count, unit text; the reason emptied.
  void Preset(const std::string& Caption, std::int32_t Count, const std::string& Unit);
  // The reason as typed (at most 255 characters).
  std::string Reason() const;

  // A blank reason: the warning, the focus in the reason, the dialog stays
  // open; else the dialog closes with OK.
  void BtnOKClick();
};

// Registers the scrap dialog in the form registry, for the layout check.
// Calling it again changes nothing.
void RegisterKasserEnkelDlgForLayout();

// The list of marked items to combine; OK while exactly one line is
// selected (the item kept).
class TVareCombine : public QDialog {
  Q_OBJECT
 public:
  struct TItem {
    std::int32_t Fp = 0;
    std::string VareNr;
    std::string Navn;
  };
  TVareCombine(QWidget* Owner, const std::vector<TItem>& Items);
  QListWidget* List;
  TMyBitBtn* BtnOK;
  // The record number of the selected line; 0 when not exactly one.
  std::int32_t KeptFp() const;
};

// The export lines of one item for the accounting systems.
std::string DuettItemLine(const TVareRecord& Item);
std::string UniMicroItemLine(const TVareRecord& Item);
// The item export's text for the accounting type (CR LF after every line);
// empty when the type has no item export or an item gives no line.
std::string VareExportText(std::uint32_t AccountingType, const std::vector<TVareRecord>& Items);

// The open orders of one item, whose price is set at once
// ("Oppdater priser på bestillinger").
class TVareSetPriserOnBestillingerView : public TdBForm {
  Q_OBJECT
 public:
  TVareSetPriserOnBestillingerView(QWidget* Owner, TdbView* Orders, std::int32_t ItemFp,
                                   const std::string& ItemName, double PriceOut);
  TMyDate* DFra;
  TMyDate* DTil;
  TMyRadio* RPlanlagt;
  TMyRadio* RFaktisk;
  TMyLabel* LVare;
  TMyEdit* ENyPris;
  TMyLabel* LCount;
  std::int32_t ItemFp() const { return itemFp_; }

  void RefreshList();
  void FindItem();
  // Sets the price on the selected orders (all when none is selected);
  // the number of orders saved.
  int SetPrice();
  void UpdateCount();

 private:
  std::int32_t itemFp_;
  std::string itemName_;
};
