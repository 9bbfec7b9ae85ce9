#pragma once
// Fields and pesticides pasted from a spreadsheet, column by column:
//
//   TTreImport           a grower's tree list: one field per row of one
//                        fruit kind, the cultivar names turned into the
//                        variety codes and the rootstock texts into stock
//                        codes; the fields are shown in a field overview
//   TImportAgroFelt      producer, field, variety, decares and planting
//                        year: one field per row; a variety the code table
//                        lacks under the fruit kind is created
//   TImportSproytMiddel  one pesticide per row
//
// A row whose numbers are not numbers, or whose save the server refuses,
// is not imported: it is named in the closing message and stays in the
// grid; the other rows are imported. Blank rows are passed over.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QPointer>

#include "ui/forms/PasteImport.h"

class TFKLookup;
class TMyMemo;
class TViewForm;
struct TFeltRecord;

// ---------------------------------------------------------------------------
// The rules of the rows (no server needed)

// The variety code of a cultivar name of the tree list: the trimmed name
// compared exactly with the cooperative's table of names; any other name in
// upper case. Cut to 30 characters.
std::string TreImportVariety(const std::string& Name);
// The rootstock of a "Gr.Stamme" text, the rules tested on the text as
// pasted (letter case ignored) and a later rule winning: "PRU", "Avi" or
// "Frø" give "FRØSTAMME"; then a "5" gives "GISELA 5"; then a "6"
// "GISELA 6"; then "Colt" "COLT". Any other text is kept (30 characters).
std::string TreImportRootstock(const std::string& Text);
// The member number of a pasted "MedlemsNr": above 20000 it is looked up
// (NamesByNr: true when the lookup succeeded, with the member's two name
// texts) and, when the lookup succeeds with both names blank, 10000 less.
using TMemberNames =
    std::function<bool(std::int32_t MedlemsNr, std::string& Text1, std::string& Text2)>;
std::int32_t TreImportMemberNr(std::int32_t MedlemsNr, const TMemberNames& NamesByNr);
// The trees of a field of the field import: decares × trees per decare,
// rounded to the nearest whole number, halves to even.
std::int32_t AgroFeltTrees(double Decares, double PerDecare);
// The plant distance of the field import, metres: the area in decares ×
// 1000 ÷ (row distance 4.0 × trees), so that the field form's area rule
// (row distance × plant distance × trees ÷ 1000) gives the area back; 0
// without trees.
double AgroFeltPlantDistance(double Decares, std::int32_t Trees);

// ---------------------------------------------------------------------------

// What one import run did.
struct TFeltImportResult {
  std::int32_t Imported = 0;  // rows saved
  // The rows not imported, each with its reason (current language).
  std::vector<std::string> Failed;
};

// The base of the three imports: the result overview, the row checks and
// the list of failed rows.
class TFeltImportBase : public TCalcImport {
  Q_OBJECT
 public:
  explicit TFeltImportBase(QWidget* Owner);

  // The overview that holds the last run's result (null before a run or
  // when it was closed).
  TViewForm* ResultForm() const;
  const TFeltImportResult& LastResult() const { return result_; }

  // Runs the import over every grid row from 1 to the last.
  virtual void BtnGoClick() = 0;

 protected:
  void SetResultForm(TViewForm* Form);
  void AddResultLine(const std::string& Text, std::int32_t RecNo);
  void AddFailure(std::int32_t Row, const std::string& Reason);
  bool RowIsBlank(std::int32_t Row) const;
  // A cell that holds text that is not a number (blank and "NULL" are
  // none, and not wrong). Whole: only a whole number is right.
  bool CellIsBadNumber(std::int32_t Row, std::int32_t Col, bool Whole) const;
  // The first of Cols whose cell is not a number: a failure naming its
  // column title; true when one was found.
  bool FailOnBadNumbers(std::int32_t Row, const std::vector<std::pair<std::int32_t, bool>>& Cols);
  // The failed rows named in one warning (none: nothing shown); rows left
  // behind count as not imported when the form closes.
  void ShowFailures(const std::string& Heading);

  TFeltImportResult result_;

 private:
  QPointer<QWidget> resultForm_;
};

class TTreImport : public TFeltImportBase {
  Q_OBJECT
 public:
  // The columns; "MedlemsNr" only in a staff login.
  enum TCol : std::int32_t {
    ColSort, ColPlanteAar, ColStamme, ColAntTre, ColRadavstand, ColTreavstand, ColKvist,
    ColFeltNavn, ColMedlemsNr
  };
  explicit TTreImport(QWidget* Owner = nullptr);

  TFKLookup* FKFruktGruppe = nullptr;
  TMyMemo* MemoInfo = nullptr;

  // Whether the grid has the "MedlemsNr" column (a staff login).
  bool HasMemberColumn() const { return Grid->ColCount() > ColMedlemsNr; }
  void BtnGoClick() override;
  // Fills a new field from a grid row (the fruit kind Kind); false with
  // Reason when the row cannot be imported.
  bool RowToField(std::int32_t Row, const std::string& Kind, TFeltRecord& Felt,
                  std::string& Reason);
};

class TImportAgroFelt : public TFeltImportBase {
  Q_OBJECT
 public:
  enum TCol : std::int32_t { ColProdNr, ColFeltNr, ColSortNr, ColSort, ColDekar, ColPrDekar,
                             ColPlanta, ColCount };
  explicit TImportAgroFelt(QWidget* Owner = nullptr);

  TFKLookup* FKFruktGruppe = nullptr;
  TFKLookup* FKStamme = nullptr;

  void BtnGoClick() override;
};

class TImportSproytMiddel : public TFeltImportBase {
  Q_OBJECT
 public:
  enum TCol : std::int32_t { ColNavn, ColType, ColStoff, ColPris, ColPrDaa, ColPr100l,
                             ColSperrefrist, ColHentefrist, ColSisteBruksAar, ColSisteSalgsAar,
                             ColCount };
  explicit TImportSproytMiddel(QWidget* Owner = nullptr);

  void BtnGoClick() override;
};

// Registers the import screens ("TTreImport", "TImportAgroFelt",
// "TImportSproytMiddel") and the forecast corrections' screens.
void RegisterFieldImports();
