#pragma once
// Item data pasted from a spreadsheet, column by column:
//
//   TImportVare       creates one new item per row (number, name, unit,
//                     prices, group, sub-unit, counts, kg per unit) and lists
//                     the new items in an item overview
//   TImportVarePris   sets a new price in, by item number, and with it the
//                     price out (price in + markup on the price in + the four
//                     add-ons); reports each row in its result column
//
// Rows that cannot be imported (a number cell that is not a number, a save
// the server refuses) are named in one message at the end and stay in the
// grid, so that nothing the user pasted is lost.

#include <cstdint>
#include <string>
#include <vector>

#include <QPointer>

#include "ui/forms/PasteImport.h"

class TdBForm;
struct TVareRecord;

// The price out the price import sets: price in + price in x markup / 100
// + the four add-ons.
double VareImportPrisUt(const TVareRecord& Vare, double NyPrisInn);
// The markup an imported item's two prices imply, as the item form keeps it
// (4 decimals): (price out - sum in) / sum in x 100; 0 without a sum in.
// The item form derives the price out from the sum in and the markup, so an
// item imported with markup 0 would show, and save, its price in as price
// out.
double VareImportPaaslag(const TVareRecord& Vare);

class TImportVare : public TCalcImport {
  Q_OBJECT
 public:
  enum TCol : std::int32_t {
    ColNummer, ColBeskrivelse, ColEnhet, ColInnpris, ColUtpris, ColGruppe, ColUnderEnhet,
    ColAntUnderEnhet, ColAntPrPalle, ColKgPrEnhet, ColCount
  };

  explicit TImportVare(QWidget* Owner = nullptr);

  // Runs the import over every grid row from 1 to the last.
  void BtnGoClick();
  // Fills a new item record from one grid row.
  void RowToRecord(std::int32_t Row, TVareRecord& Vare) const;

  // The overview of the last run's new items (null before a run or when it
  // was closed).
  TdBForm* ResultForm() const;
  std::int32_t Imported() const { return imported_; }
  // The rows not imported, each with its reason (current language).
  const std::vector<std::string>& Failed() const { return failed_; }

 private:
  QPointer<TdBForm> resultForm_;
  std::int32_t imported_ = 0;
  std::vector<std::string> failed_;
};

class TImportVarePris : public TCalcImport {
  Q_OBJECT
 public:
  enum TCol : std::int32_t { ColVareNr, ColPrisInn, ColGmlPrisUt, ColNyPrisUt, ColResultat, ColCount };

  explicit TImportVarePris(QWidget* Owner = nullptr);

  // Only columns 0 and 1 take pasted text; the others show the import's
  // result, and pasting there is refused with a message.
  void PasteColumn(int ColIndex) override;
  void PasteAt(int Row, int Col) override;
  int LastPasteColumn() const override { return ColPrisInn; }
  // Runs the import over every grid row from 1 to the last; each row's
  // result goes into its result column.
  void BtnGoClick();
  // One row; its result text.
  std::string ImportRow(std::int32_t Row);
};

// Registers the two import screens ("TImportVare", "TImportVarePris").
void RegisterVareImportScreens();
