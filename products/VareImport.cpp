/*
 * Turns rows pasted into a grid into item records, in two import forms built on TCalcImport.
 * TImportVare makes a new item of each filled row and shows the saved ones in a result view, while
 * TImportVarePris finds existing items by number, sets a new price in and works out the price out
 * again. Both check the number cells before they touch the table object dBVare, which must be set
 * before the go button has any effect. A refused row does not stop the run: the first form gathers
 * the reasons in failed_ for one closing message, the second writes an outcome on each row.
 */
#include "products/VareImport.h"

#include <cstring>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

constexpr const char* kVareTitles[TImportVare::ColCount] = {
    "Nummer", "Beskrivelse", "Enhet", "Innpris", "Utpris", "Gruppe", "UnderEnhet",
    "AntUnderEnhet", "AntPrPalle", "KgPrEnhet"};
constexpr const char* kPrisTitles[TImportVarePris::ColCount] = {
    "¦VareNr¦ItemNo¦VareNr", "¦Pris Inn¦Price In¦Pris Inn", "¦Gml pris ut¦Old price out¦Gml pris ut",
    "¦Ny pris ut¦New price out¦Ny pris ut", "¦Resultat¦Result¦Resultat"};

constexpr const char* kResultColumnText =
    "¦Denne kolonnen er for importresultat¦This is an result column¦Dette er ein "
    "resultatkolonne¦¦";
constexpr const char* kBadNumberText =
    "¦er ikke et tall¦is not a number¦er ikkje eit tal¦¦";

// The view of the new items' lines and the save kind of the item import.
constexpr std::int16_t kResultView = 1;
constexpr std::int32_t kSaveKind = 3;

// Picks the part for the language current at the moment of the call, so the constants above can
// hold the texts of several languages at once.
std::string Lan(const std::string& Text) { return LanString(CurrentLan, Text); }

// A cell that holds text which is not a number (blank and "NULL" are no
// number but not wrong).
bool CellIsBadNumber(const TCalcImport& Form, std::int32_t Row, std::int32_t Col) {
  const std::string text = RemoveBlanks(Form.CellText(Row, Col), true);
  if (text.empty()) return false;
  // Letters around a number are tolerated ("12 kr"); a text without any
  // digit is no number.
  if (text.find_first_of("0123456789") == std::string::npos) return true;
  // Here the text has at least one digit, and ParseFloatText decides. The parsed value is thrown
  // away, because the caller reads the cell again when it needs the number.
  double value = 0;
  return !ParseFloatText(text, value);
}

std::string RowText(std::int32_t Row) { return Lan("¦Rad¦Row¦Rad¦¦ ") + std::to_string(Row); }

}  // namespace

// The markup is taken of the bare price in, and the four add-ons are then added unmarked. With a
// price in of 100, a markup of 25 and add-ons of 5 and 2 the result is 100 + 25 + 7 = 132. The
// price in stored in v is not used.
double VareImportPrisUt(const TVareRecord& v, double NyPrisInn) {
  return NyPrisInn + NyPrisInn * v.Paaslag / 100.0 + v.Tillegg1 + v.Tillegg2 + v.Tillegg3 +
         v.Tillegg4;
}

// The markup is the gain in percent of the sum in: a sum of 80 and a price out of 100 give 20 / 80
// * 100 = 25. A sum of zero or less gives 0, which also keeps the division from failing.
double VareImportPaaslag(const TVareRecord& v) {
  const double sumInn = VareSumInn(v);
  if (sumInn <= 0) return 0;
  return RoundViaText(4, (v.PrisUt - sumInn) / sumInn * 100.0);
}

// ---------------------------------------------------------------------------
// TImportVare

TImportVare::TImportVare(QWidget* Owner) : TCalcImport(Owner) {
  setObjectName("ImportVare");
  SetLanCaptions("Importer varer", "Import items", "Importer varer");
  Grid->SetColCount(ColCount);
  for (std::int32_t col = 0; col < ColCount; ++col) SetColumnTitle(col, kVareTitles[col]);
  connect(BtnGo, &QPushButton::clicked, this, [this] { BtnGoClick(); });
}

TdBForm* TImportVare::ResultForm() const { return resultForm_.data(); }

void TImportVare::RowToRecord(std::int32_t Row, TVareRecord& v) const {
  // Must come first: it prepares the whole record, and the fields without a column in the grid
  // keep what it sets.
  dBVare->InitRecord(&v);
  v.VareNr.set(CellText(Row, ColNummer));
  v.Navn.set(CellText(Row, ColBeskrivelse));
  v.Enhet.set(CellText(Row, ColEnhet));
  // Both prices must be in the record before the markup is worked out below, since
  // VareImportPaaslag reads them from v and not from the cells.
  v.PrisInn = CellFloat(Row, ColInnpris, 0);
  v.PrisUt = CellFloat(Row, ColUtpris, 0);
  // The markup and the campaign price the item form keeps beside the two
  // prices: the markup that gives this price out, and no campaign discount
  // (as a new item typed into the form gets).
  v.Paaslag = VareImportPaaslag(v);
  v.KampanjePris = v.PrisUt;
  v.HovedGruppe.set(CellText(Row, ColGruppe));
  v.SubUnitNavn.set(CellText(Row, ColUnderEnhet));
  v.AntSubUnits = CellInt(Row, ColAntUnderEnhet, 0);
  v.AntPrPalle = CellInt(Row, ColAntPrPalle, 0);
  // Kg per unit keeps its decimals (2.5 stays 2.5).
  v.KgPrEnhet = CellFloat(Row, ColKgPrEnhet, 0);
}

void TImportVare::BtnGoClick() {
  imported_ = 0;
  failed_.clear();
  if (!CheckWired(dBVare != nullptr, "the table object dBVare of VareImport")) return;
  resultForm_ = TdBForm::CreateForRecord(nullptr, dBVare, kResultView, 0);
  if (resultForm_) resultForm_->show();

  const std::int32_t rows = Grid->RowCount();
  std::vector<std::int32_t> keep;  // rows not imported
  for (std::int32_t row = 1; row < rows; ++row) {
    bool blank = true;
    for (std::int32_t col = 0; col < ColCount && blank; ++col)
      blank = CellText(row, col).empty();
    // A wholly blank row holds no item.
    if (blank) continue;
    std::string bad;
    // Gathers every wrong number cell of the row, so the user can mend them in one go. Text
    // without digits in the third and last of the number columns gives "AntUnderEnhet, KgPrEnhet".
    for (std::int32_t col : {ColInnpris, ColUtpris, ColAntUnderEnhet, ColAntPrPalle, ColKgPrEnhet})
      if (CellIsBadNumber(*this, row, col)) bad += (bad.empty() ? "" : ", ") + std::string(kVareTitles[col]);
    if (!bad.empty()) {
      failed_.push_back(RowText(row) + ": " + bad + " " + Lan(kBadNumberText));
      keep.push_back(row);
      continue;
    }
    // The table takes the record as raw bytes of VareRecordSize. The row is built in the typed v
    // and copied in; the vector starts zeroed, so bytes beyond v, if there are any, are zero.
    std::vector<std::uint8_t> buffer(VareRecordSize);
    TVareRecord v;
    RowToRecord(row, v);
    std::memcpy(buffer.data(), &v, sizeof v);
    std::string line;
    // The view number is the same one the result form was made with, so the line added to that
    // form below belongs to its view.
    if (!dBVare->SaveRecord(buffer.data(), kResultView, line, kSaveKind)) {
      failed_.push_back(RowText(row) + ": " +
                        Lan("¦kunne ikke lagres¦could not be saved¦kunne ikkje lagrast¦¦"));
      keep.push_back(row);
      continue;
    }
    ++imported_;
    // The record number is read from the buffer after the save, because v is still the copy from
    // before it. It ties the new line in the result view to its record.
    std::int32_t fp = 0;
    std::memcpy(&fp, buffer.data() + offsetof(TRecordHeader, RecNo), sizeof fp);
    if (resultForm_) {
      resultForm_->View->AddLine(line, fp);
      resultForm_->View->InvalidateRows();
      // Paints at once; the loop does not return to the event loop between rows, so an ordinary
      // update would wait until the run is over.
      resultForm_->View->repaint();
    }
  }

  // Blank rows count on neither side: five rows with one blank and one refused give 3 imported and
  // 1 not imported.
  std::string info = std::to_string(imported_) + Lan(" ¦importert¦imported¦importert¦¦");
  if (!failed_.empty())
    info += ", " + std::to_string(failed_.size()) + Lan(" ¦ikke importert¦not imported¦ikkje importert¦¦");
  LInfo->setText(QString::fromStdString(info));
  LInfo->show();
  if (failed_.empty()) return;
  // The refused rows stay in the grid to be mended; closing would lose them.
  SetUnimportedRows(true);
  std::string text = Lan("¦Disse radene ble ikke importert; de står igjen i tabellen:¦"
                         "These rows were not imported; they are still in the grid:¦"
                         "Desse radene vart ikkje importerte; dei står att i tabellen:¦¦");
  for (const auto& line : failed_) text += "\r\n" + line;
  LanMessageDlg(this, text, TMsgDlgType::Warning, mbOK);
}

// ---------------------------------------------------------------------------
// TImportVarePris

TImportVarePris::TImportVarePris(QWidget* Owner) : TCalcImport(Owner) {
  setObjectName("ImportVarePris");
  SetLanCaptions("Importer varepriser", "Import item prices", "Importer vareprisar");
  Grid->SetColCount(ColCount);
  for (std::int32_t col = 0; col < ColCount; ++col) SetColumnTitle(col, kPrisTitles[col]);
  connect(BtnGo, &QPushButton::clicked, this, [this] { BtnGoClick(); });
}

// Only the item number and the price in are input; the remaining columns are filled by the import
// itself, so a paste there is answered with a message and changes nothing.
void TImportVarePris::PasteColumn(int ColIndex) {
  if (ColIndex == ColVareNr || ColIndex == ColPrisInn) {
    TCalcImport::PasteColumn(ColIndex);
    return;
  }
  LanMessageDlg(this, kResultColumnText, TMsgDlgType::Error, mbOK);
}

void TImportVarePris::PasteAt(int Row, int Col) {
  if (Col > ColPrisInn) {
    LanMessageDlg(this, kResultColumnText, TMsgDlgType::Error, mbOK);
    return;
  }
  TCalcImport::PasteAt(Row, Col);
}

// Returns the text for the result column, on success as well as on failure. The checks run from
// cheap to binding: the price cell, then the search, then the locking read, so a row refused early
// leaves no record locked.
std::string TImportVarePris::ImportRow(std::int32_t Row) {
  const std::string nr = CellText(Row, ColVareNr);
  if (CellIsBadNumber(*this, Row, ColPrisInn))
    return nr + " " + Lan("¦Pris Inn¦Price In¦Pris Inn¦¦") + " " + Lan(kBadNumberText);
  const double prisInn = CellFloat(Row, ColPrisInn, 0);

  std::int32_t fp = 0, count = 0;
  dBVare->FindVareByNr(nr, fp, count);
  if (count < 1 || fp <= 0) return nr + " " + Lan("¦er ikke funnet¦not found¦ikkje funnen¦¦");
  // A number shared by several items is refused, as nothing in the row tells which one is meant.
  // The message starts with the count, not with the item number.
  if (count > 1)
    return std::to_string(count) + " " +
           Lan("¦varer med likt varenummer¦items similar item no¦varer med likt varenummer¦¦");

  std::vector<std::uint8_t> buffer(VareRecordSize);
  if (!dBVare->ReadAndCheckLock(fp, buffer.data()))
    return nr + " " +
           Lan("¦er låst, kan ikke oppdateres¦is locked, can not be updated¦er låst, kan ikkje "
               "oppdaterast¦¦");
  TVareRecord v;
  std::memcpy(&v, buffer.data(), sizeof v);
  // The old price must be shown before the next line overwrites it in v.
  SetCell(Row, ColGmlPrisUt, FloatText(2, v.PrisUt));
  v.PrisUt = VareImportPrisUt(v, prisInn);
  v.PrisInn = prisInn;
  // Only the part covered by v is replaced; the rest of the buffer goes back as it was read.
  std::memcpy(buffer.data(), &v, sizeof v);
  if (!dBVare->WriteRecord(buffer.data())) {
    // The record was read with a lock, so leaving after a failed write has to release it here.
    dBVare->UnlockRecord(buffer.data());
    return nr + " " + Lan("¦kunne ikke lagres¦could not be saved¦kunne ikkje lagrast¦¦");
  }
  // Copied back so that the price and name shown are those in the buffer after the write, not the
  // values worked out before it.
  std::memcpy(&v, buffer.data(), sizeof v);
  SetCell(Row, ColNyPrisUt, FloatText(2, v.PrisUt));
  return nr + " " + v.Navn.get();
}

void TImportVarePris::BtnGoClick() {
  if (!CheckWired(dBVare != nullptr, "the table object dBVare of VareImport")) return;
  const std::int32_t rows = Grid->RowCount();
  for (std::int32_t row = 1; row < rows; ++row) SetCell(row, ColResultat, ImportRow(row));
}

// ---------------------------------------------------------------------------

void RegisterVareImportScreens() {
  RegisterScreen("TImportVare", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TImportVare(Owner);
  });
  RegisterScreen("TImportVarePris", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TImportVarePris(Owner);
  });
}

#include "moc_VareImport.cpp"
