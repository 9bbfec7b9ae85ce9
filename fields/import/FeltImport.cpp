// Fields, tree data and pesticides pasted from a spreadsheet.

#include "fields/import/FeltImport.h"

#include <QWidget>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "codes/MyFK.h"
#include "fields/FeltOversikt.h"
#include "fields/MyFelt.h"
#include "fields/MyMiddel.h"
#include "fields/korr/ProdKorrOversikt.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/MiddelRecord.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

// The view the imported lines are shown in and the save kind.
constexpr std::int16_t kResultView = 1;
constexpr std::int32_t kSaveKind = 3;

// The titles are indexed by the column constants, so their order must follow those constants in
// each of the three lists. MedlemsNr comes last here because it is left out for a member's login.
constexpr const char* kTreTitles[] = {"Sort",       "Planteår",    "Gr.Stamme",
                                      "Ant.Tre",    "Radavstand",  "Treavstand",
                                      "Kvistopphav", "FeltNavn",   "MedlemsNr"};
constexpr const char* kAgroTitles[] = {"ProdNr", "FeltNr", "SortNr", "Sort",
                                       "Dekar",  "PrDekar", "Planta"};
constexpr const char* kMiddelTitles[] = {"Navn",     "Type",       "Virksomt stoff", "Pris kg/l",
                                         "prDaa",    "pr100l",     "Sperrefrist",    "Hentefrist",
                                         "SisteBruksÅr", "SisteSalgsÅr"};

// The cultivar names of the tree lists and the variety codes they stand for.
struct TCultivar {
  // Compared exactly, including case, with the trimmed cell text.
  const char* Name;
  const char* Code;
};
// The spellings are match keys for what the lists contain, so correcting "Conferense" or "Julyred"
// here would stop those rows from matching. Several names share the code ANDRE, so the original
// name can't be recovered from the code.
constexpr TCultivar kCultivars[] = {
    {"Åkerø Hassel", "ANDRE"},        {"Andre Eple", "ANDRE"},
    {"Aroma", "AROMA, STD"},          {"Delcorf", "ANDRE"},
    {"Gravenstein", "GRAVENST.STD"},  {"Ingrid Marie", "ANDRE"},
    {"Julyred", "JULIRED"},           {"Karin Schneider", "KARIN-SCHEID"},
    {"Katinka", "ANDRE"},             {"Prins", "PRINS, STD"},
    {"Raud Prins", "PRINS, RAUD"},    {"Rød Aroma", "AROMA, RAUD"},
    {"Rød Gravenstein", "GRAVENST.RAU"}, {"Rød Ingrid Marie", "R.ING.MARIE"},
    {"Rød Sæfstaholm", "ANDRE"},      {"Transparente", "ANDRE"},
    {"Vista Bella", "VISTABELLA"},    {"Merton Glory", "MERTON-GLORY"},
    {"Moltke", "GREMOLKTE"},          {"Conferense", "CONFERENCE"},
    {"Dobbel Phillip", "PHILLIP"},    {"Fritjof", "ANDRE"},
    {"Gråpære", "GRÅPÆRER"},          {"Herrepære", "HERREPÆRER"},
    {"Herzogin", "HERZOGN.ELSA"},     {"Precose", "ANDRE"},
    {"Althans", "ANDRE"},             {"Andre Plomme", "ANDRE"},
    {"D_Oullins", "D.OULLINS"},       {"Rivers Early", "REEVES"},
};

bool ContainsNoCase(const std::string& Text, const std::string& Part) {
  return UpperText(Text).find(UpperText(Part)) != std::string::npos;
}

// A year outside 1-9999 gives day number 0. An empty year cell is read as 0 and ends up here, so a
// field without a plant year gets PlanteDato 0.
std::int32_t YearDay(int Day, int Month, std::int32_t Year) {
  if (Year < 1 || Year > 9999) return 0;
  return EncodeDayNumber(Day, Month, Year);
}

}  // namespace

// ---------------------------------------------------------------------------
// Rules

std::string TreImportVariety(const std::string& Name) {
  // A name outside the table becomes its own code in upper case, cut to 30 characters. Since the
  // match is exact, "Aroma" gives "AROMA, STD" but "aroma" misses the table and gives "AROMA".
  const std::string name = TrimText(Name);
  for (const TCultivar& c : kCultivars)
    if (name == c.Name) return c.Code;
  return Utf8Left(UpperText(name), 30);
}

std::string TreImportRootstock(const std::string& Text) {
  // The tests run in order and a later hit replaces an earlier one, so their order is part of the
  // rule: "Avi 5" is first FRØSTAMME and then GISELA 5, and "Colt 6" ends as COLT. Text that hits
  // none of them is kept, cut to 30 characters.
  std::string stock = Utf8Left(Text, 30);
  if (ContainsNoCase(Text, "PRU") || ContainsNoCase(Text, "Avi") || ContainsNoCase(Text, "Frø"))
    stock = "FRØSTAMME";
  if (Text.find('5') != std::string::npos) stock = "GISELA 5";
  if (Text.find('6') != std::string::npos) stock = "GISELA 6";
  if (ContainsNoCase(Text, "Colt")) stock = "COLT";
  return stock;
}

std::int32_t TreImportMemberNr(std::int32_t MedlemsNr, const TMemberNames& NamesByNr) {
  // Numbers up to 20000 are returned as they are, and so are all numbers when no lookup function
  // is given.
  if (MedlemsNr <= 20000 || !NamesByNr) return MedlemsNr;
  std::string text1, text2;
  // The shift applies just when the number is found and both its names are blank: 23456 then
  // becomes 13456. A number that isn't found stays as it was.
  if (NamesByNr(MedlemsNr, text1, text2) && StrIsBlank(text1) && StrIsBlank(text2))
    return MedlemsNr - 10000;
  return MedlemsNr;
}

std::int32_t AgroFeltTrees(double Decares, double PerDecare) {
  const double trees = Decares * PerDecare;
  // The limit of 2.0e9 lies inside the 32-bit range, so the cast below can't overflow. Larger or
  // non-finite products count as 0 trees.
  if (!std::isfinite(trees) || std::fabs(trees) > 2.0e9) return 0;
  // Halves go to the even number: 2.5 decares at 125 trees give 312.5, which becomes 312. The
  // rounding mode belongs to the whole thread, so the caller's mode is put back afterwards.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(trees);
  std::fesetround(saved);
  return static_cast<std::int32_t>(rounded);
}

double AgroFeltPlantDistance(double Decares, std::int32_t Trees) {
  // Without trees there is no distance, and the division below would be by zero.
  if (Trees <= 0) return 0;
  // A decare is 1000 square metres and the rows are taken to be 4 m apart, so 2.5 decares with 312
  // trees give 2500 / 1248, about 2.0 m. The 4.0 must agree with the RadAvstand that
  // TImportAgroFelt stores.
  return Decares * 1000.0 / (4.0 * Trees);
}

// ---------------------------------------------------------------------------
// TFeltImportBase

TFeltImportBase::TFeltImportBase(QWidget* Owner) : TCalcImport(Owner) {
  // The call is made at click time, when the object is complete, so it reaches the BtnGoClick of
  // the import that was opened.
  connect(BtnGo, &QPushButton::clicked, this, [this] { BtnGoClick(); });
}

TViewForm* TFeltImportBase::ResultForm() const {
  // The cast gives null when no form is set or the object held is no TViewForm, so callers must
  // test the result.
  return qobject_cast<TViewForm*>(resultForm_.data());
}

void TFeltImportBase::SetResultForm(TViewForm* Form) { resultForm_ = Form; }

void TFeltImportBase::AddResultLine(const std::string& Text, std::int32_t RecNo) {
  TViewForm* form = ResultForm();
  // Without a result window the line is dropped. The record has been saved by then and still
  // counts as imported.
  if (form == nullptr) return;
  form->View->AddLine(Text, RecNo);
  form->View->InvalidateRows();
}

void TFeltImportBase::AddFailure(std::int32_t Row, const std::string& Reason) {
  // Row is the grid row, and row 0 holds the titles, so the first pasted row is reported as 1.
  // Reason can be a language triple or, as from FailOnBadNumbers, text already put together in the
  // current language.
  result_.Failed.push_back(LanString(CurrentLan, "¦Rad¦Row¦Rad¦¦ ") + std::to_string(Row) + ": " +
                           LanString(CurrentLan, Reason));
}

bool TFeltImportBase::RowIsBlank(std::int32_t Row) const {
  // The import loops skip such a row and carry on, so an empty row in the middle of a paste
  // neither ends the import nor counts as a failure.
  for (std::int32_t col = 0; col < Grid->ColCount(); ++col)
    if (!CellText(Row, col).empty()) return false;
  return true;
}

bool TFeltImportBase::CellIsBadNumber(std::int32_t Row, std::int32_t Col, bool Whole) const {
  // Tests the form of the text before anything is converted, because the cell readers used later
  // are given a default of 0 and wouldn't report a bad cell. An empty cell isn't bad; it simply
  // takes that default.
  const std::string text = RemoveBlanks(CellText(Row, Col), true);
  if (text.empty()) return false;
  std::size_t p = text[0] == '-' || text[0] == '+' ? 1 : 0;
  const std::size_t digits = p;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
  // At least one digit must come before any decimal sign, so ",5" and a lone "-" are refused.
  if (p == digits) return true;
  if (p < text.size() && (text[p] == ',' || text[p] == '.')) {
    const std::size_t decimals = ++p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
    // A decimal sign needs a digit after it, so "12," is refused. A whole-number column refuses
    // any decimals, even "12,0".
    if (p == decimals || Whole) return true;
  }
  double v = 0;
  // The scan must have reached the end of the text: "4,5m" stops at the m and is refused, while
  // "4,5" passes on to the parser.
  return p != text.size() || !ParseFloatText(text, v);
}

bool TFeltImportBase::FailOnBadNumbers(std::int32_t Row,
                                       const std::vector<std::pair<std::int32_t, bool>>& Cols) {
  // Stops at the first bad cell, so a row gives at most one failure here. The second value of each
  // pair tells whether the column takes whole numbers only.
  for (const auto& [col, whole] : Cols) {
    if (!CellIsBadNumber(Row, col, whole)) continue;
    std::string title;
    // The title is read back from row 0, so the message names the column as the user sees it.
    // GetCell takes the column first, while CellText takes the row first.
    Grid->GetCell(col, 0, title);
    AddFailure(Row, "\"" + title + "\"" +
                        LanString(CurrentLan, whole ? "¦ er ikke et heltall¦ is not a whole "
                                                      "number¦ er ikkje eit heiltal¦¦"
                                                    : "¦ er ikke et tall¦ is not a number¦ er "
                                                      "ikkje eit tal¦¦"));
    return true;
  }
  return false;
}

void TFeltImportBase::ShowFailures(const std::string& Heading) {
  if (result_.Failed.empty()) return;
  // The mark is set before the dialog opens, so it is already in place while the user reads the
  // list.
  SetUnimportedRows(true);
  std::string text = LanString(CurrentLan, Heading);
  for (const auto& line : result_.Failed) text += "\r\n" + line;
  LanMessageDlg(this, text, TMsgDlgType::Warning, mbOK);
}

namespace {
constexpr const char* kFailedHeading =
    "¦Disse radene ble ikke importert; de står igjen i tabellen:¦"
    "These rows were not imported; they are still in the grid:¦"
    "Desse radene vart ikkje importerte; dei står att i tabellen:¦¦";
constexpr const char* kNotSaved =
    "¦Serveren lagret ikke posten¦The server did not save the record¦"
    "Tenaren lagra ikkje posten¦¦";
}  // namespace

// ---------------------------------------------------------------------------
// TTreImport

TTreImport::TTreImport(QWidget* Owner) : TFeltImportBase(Owner) {
  setObjectName("TreImport");
  SetLanCaptions("Importer tredata", "Import tree data", "Importer tredata");
  resize(760, 600);
  auto* label = new TMyLabel("Frukt Gruppe", "Fruit Group", "Frukt Gruppe", this);
  label->setObjectName("LFruktGruppe");
  label->setGeometry(8, 10, 90, 17);
  FKFruktGruppe = new TFKLookup(this);
  FKFruktGruppe->setObjectName("FKFruktGruppe");
  FKFruktGruppe->SetFKCode("F1");
  FKFruktGruppe->setGeometry(8, 30, 160, 22);
  MemoInfo = new TMyMemo(this);
  MemoInfo->setObjectName("MemoInfo");
  MemoInfo->setReadOnly(true);
  MemoInfo->setGeometry(180, 8, 572, 96);
  MemoInfo->SetText(
      "IMPORTER FELT FRÅ REKNEARK - EIN FRUKTTYPE OM GONGEN\r\n"
      "1. Vel fruktgruppe.\r\n"
      "2. Kopier ei kolonne om gongen i reknearket, utan overskrift.\r\n"
      "3. Høgreklikk i rett kolonne her og lim inn (eller Ctrl+V i første rad).\r\n"
      "4. Trykk Importer og kontroller lista over importerte felt.");
  SetAnchors(MemoInfo, akLeft | akTop | akRight);
  Grid->setGeometry(8, 112, 744, 444 - 80);
  SetAnchors(Grid, akAll);
  BtnClose->setGeometry(8, 564, 92, 25);
  BtnGo->setGeometry(104, 564, 92, 25);
  LInfo->setGeometry(208, 568, 544, 17);
  SetAnchors(BtnClose, akLeft | akBottom);
  SetAnchors(BtnGo, akLeft | akBottom);
  SetAnchors(LInfo, akLeft | akRight | akBottom);

  // A staff login names the grower of each row; a member imports its own.
  const std::int32_t cols = IsMemberLogin() ? ColMedlemsNr : ColMedlemsNr + 1;
  // MedlemsNr is the last column, so leaving it out doesn't move the others.
  Grid->SetColCount(cols);
  for (std::int32_t col = 0; col < cols; ++col) SetColumnTitle(col, kTreTitles[col]);
}

// Fills Felt from one grid row. There are two ways to fail: a bad number is recorded by
// FailOnBadNumbers itself and leaves Reason empty, while a missing grower number is only put in
// Reason for the caller to record. A new check must choose one of these, or the row is reported
// twice or not at all.
bool TTreImport::RowToField(std::int32_t Row, const std::string& Kind, TFeltRecord& Felt,
                            std::string& Reason) {
  std::vector<std::pair<std::int32_t, bool>> numbers = {
      {ColPlanteAar, true}, {ColAntTre, true}, {ColRadavstand, false}, {ColTreavstand, false}};
  // Checked only when the grid has the column; a member's grid ends before it.
  if (HasMemberColumn()) numbers.push_back({ColMedlemsNr, true});
  if (FailOnBadNumbers(Row, numbers)) return false;
  dBFelt->InitRecord(&Felt);
  if (IsMemberLogin()) {
    // In a member's login the fields go to that member, by both number and record number, and no
    // lookup is needed.
    Felt.MedlemsNr = OwnMemberNo();
    Felt.MedlemFp = OwnMemberFp();
  } else {
    std::int32_t nr = CellInt(Row, ColMedlemsNr, 0);
    if (nr <= 0) {
      Reason = "¦MedlemsNr mangler¦MedlemsNr is missing¦MedlemsNr manglar¦¦";
      return false;
    }
    // Without a member table the lookup answers false, which makes TreImportMemberNr return the
    // number unchanged.
    nr = TreImportMemberNr(nr, [](std::int32_t n, std::string& t1, std::string& t2) {
      return dBMedlem != nullptr && dBMedlem->GetNamesByNr(n, t1, t2);
    });
    Felt.MedlemsNr = nr;
    // The grower's record number too, so that the field is listed among
    // the grower's fields.
    std::int32_t fp = 0;
    // A grower that isn't found doesn't stop the row: the number is kept and MedlemFp stays as
    // InitRecord left it.
    if (dBMedlem != nullptr && dBMedlem->FindMedlemFpByNr(nr, fp) && fp > 0) Felt.MedlemFp = fp;
  }
  Felt.Hovedgruppe.set(Utf8Left(Kind, 30));
  Felt.Undergruppe.set(TreImportVariety(CellText(Row, ColSort)));
  // The sheet gives a year only, so planting is set to 1 May: 2015 becomes 1 May 2015.
  Felt.PlanteDato = YearDay(1, 5, CellInt(Row, ColPlanteAar, 0));
  Felt.Grunnstamme.set(TreImportRootstock(CellText(Row, ColStamme)));
  Felt.AntallTre = CellInt(Row, ColAntTre, 0);
  Felt.RadAvstand = CellFloat(Row, ColRadavstand, 0);
  Felt.TreAvstand = CellFloat(Row, ColTreavstand, 0);
  Felt.Opphav.set(Utf8Left(CellText(Row, ColKvist), 40));
  Felt.TeigNavn.set(Utf8Left(CellText(Row, ColFeltNavn), 40));
  // Distances in metres times the number of trees give square metres, and 1000 of these make a
  // decare: 4 m x 1 m x 500 trees is 2.0. An empty distance or tree count makes the area 0.
  Felt.Areal = Felt.RadAvstand * Felt.TreAvstand * Felt.AntallTre / 1000.0;
  return true;
}

// The checks come before the result window is created, so a refused import opens nothing. After
// that each row stands alone: it is saved and listed, or recorded as a failure, and the loop goes
// on.
void TTreImport::BtnGoClick() {
  result_ = TFeltImportResult();
  const std::string kind = Utf8Left(TrimText(FKFruktGruppe->Text()), 30);
  if (kind.empty()) {
    LanMessageDlg(this, "¦Velg fruktgruppe¦Choose fruit group¦Vel fruktgruppe¦¦",
                  TMsgDlgType::Error, mbOK);
    FKFruktGruppe->setFocus();
    SetUnimportedRows(true);
    return;
  }
  // The plant year of the first data row stands for the whole paste: if it is empty, the import is
  // refused even when other cells are filled.
  if (CellText(1, ColPlanteAar).empty()) {
    LanMessageDlg(this,
                  "¦Du må lime inn kolonner frå rekneark først¦You must paste columns from a "
                  "spreadsheet first¦Du må lime inn kolonner frå rekneark først¦¦",
                  TMsgDlgType::Error, mbOK);
    SetUnimportedRows(true);
    return;
  }
  if (!CheckWired(dBFelt != nullptr, "the field table of TTreImport")) return;

  // The field overview, empty until the imported fields are added.
  auto* overview = new TFeltOversikt(nullptr, dBFelt, FeltView::ListType, kResultView, 1, 99999,
                                     0, 0, std::string());
  overview->FKHovedGruppe->SetItem(kind);
  // Removes whatever the new overview has listed, so that it shows only the lines added below.
  overview->View->ClearLines();
  SetResultForm(overview);
  // Must be paired with ReleaseUpdatesToTop after the loop. The loop leaves a row by continue
  // only; a return added inside it would have to release the view first.
  overview->View->HoldUpdates();
  for (std::int32_t row = 1; row < Grid->RowCount(); ++row) {
    if (RowIsBlank(row)) continue;
    auto felt = std::make_unique<TFeltRecord>();
    // The bytes are zeroed before InitRecord, so a member that InitRecord doesn't set is 0. This
    // treats the record as plain bytes, so it must not gain members with constructors of their
    // own.
    std::memset(static_cast<void*>(felt.get()), 0, sizeof *felt);
    std::string reason;
    if (!RowToField(row, kind, *felt, reason)) {
      // An empty reason means that RowToField has already recorded the failure.
      if (!reason.empty()) AddFailure(row, reason);
      continue;
    }
    std::string line;
    // A row counts as saved only when the call succeeds and the record has a number above 0.
    // SaveRecord also fills line with the text that is then shown in the result window.
    if (!dBFelt->SaveRecord(felt.get(), kResultView, line, kSaveKind) || felt->Header.RecNo <= 0) {
      AddFailure(row, kNotSaved);
      continue;
    }
    ++result_.Imported;
    AddResultLine(line, felt->Header.RecNo);
  }
  overview->View->ReleaseUpdatesToTop();
  LInfo->setText(QString::fromStdString(
      std::to_string(result_.Imported) + LanString(CurrentLan, " ¦importert¦imported¦importert¦¦")));
  LInfo->show();
  LanMessageDlg(this,
                std::to_string(result_.Imported) +
                    " felt er importert\r\n"
                    "Kontroller dine felter i neste oversikt, og velg\r\n"
                    "nedtrekkslister på sort og stamme for kontroll\r\n"
                    "Sett navn på kvart felt.\r\n"
                    "Slett linjer og prøv på nytt visst du ikkje er nøgd",
                TMsgDlgType::Information, mbOK);
  // The overview is shown after both messages, unlike in the other two imports, which show their
  // window before the loop.
  ShowFailures(kFailedHeading);
  overview->show();
  overview->raise();
}

// ---------------------------------------------------------------------------
// TImportAgroFelt

TImportAgroFelt::TImportAgroFelt(QWidget* Owner) : TFeltImportBase(Owner) {
  setObjectName("ImportAgroFelt");
  SetLanCaptions("Importer felt", "Import fields", "Importer felt");
  resize(640, 580);
  auto* lKind = new TMyLabel("Frukt Gruppe", "Fruit Group", "Frukt Gruppe", this);
  lKind->setGeometry(8, 10, 150, 17);
  FKFruktGruppe = new TFKLookup(this);
  FKFruktGruppe->setObjectName("FKFruktGruppe");
  FKFruktGruppe->SetFKCode("F1");
  FKFruktGruppe->setGeometry(8, 30, 150, 22);
  auto* lStamme = new TMyLabel("Stamme", "Rootstock", "Stamme", this);
  lStamme->setGeometry(170, 10, 150, 17);
  FKStamme = new TFKLookup(this);
  FKStamme->setObjectName("FKStamme");
  FKStamme->SetFKCode("ST|F1");
  FKStamme->setGeometry(170, 30, 150, 22);
  // Makes the rootstock lookup follow the fruit kind, the F1 master named in its "ST|F1" code.
  FKFruktGruppe->FKSlave = FKStamme;
  auto* note = new TMyLabel("Lager fruktgrupper som mangler, fruktnavn bør vera riktig",
                            "Creates missing varieties; the variety names should be right",
                            "Lager fruktgrupper som manglar, fruktnamn bør vera rett", this);
  note->setObjectName("LNote");
  note->setGeometry(8, 58, 620, 17);
  Grid->setGeometry(8, 80, 624, 444 - 30);
  SetAnchors(Grid, akAll);
  BtnClose->setGeometry(8, 544, 92, 25);
  BtnGo->setGeometry(104, 544, 92, 25);
  LInfo->setGeometry(208, 548, 424, 17);
  SetAnchors(BtnClose, akLeft | akBottom);
  SetAnchors(BtnGo, akLeft | akBottom);
  SetAnchors(LInfo, akLeft | akRight | akBottom);
  Grid->SetColCount(ColCount);
  for (std::int32_t col = 0; col < ColCount; ++col) SetColumnTitle(col, kAgroTitles[col]);
}

void TImportAgroFelt::BtnGoClick() {
  result_ = TFeltImportResult();
  const std::string main = Utf8Left(TrimText(FKFruktGruppe->Text()), 30);
  if (main.empty()) {
    LanMessageDlg(this, "¦Velg fruktgruppe¦Choose fruit group¦Vel fruktgruppe¦¦",
                  TMsgDlgType::Error, mbOK);
    FKFruktGruppe->setFocus();
    SetUnimportedRows(true);
    return;
  }
  if (!CheckWired(dBFelt != nullptr, "the field table of TImportAgroFelt")) return;
  // Read once before the loop, so every field of the paste gets the same rootstock. It may be
  // empty, as only the fruit kind is required.
  const std::string stock = Utf8Left(TrimText(FKStamme->Text()), 30);
  auto* overview = TdBForm::CreateForRecord(nullptr, dBFelt, kResultView, 0);
  SetResultForm(overview);
  overview->show();
  overview->View->HoldUpdates();
  for (std::int32_t row = 1; row < Grid->RowCount(); ++row) {
    if (RowIsBlank(row)) continue;
    // FeltNr, SortNr and Sort are taken as text, so they aren't checked here.
    if (FailOnBadNumbers(row, {{ColProdNr, true},
                               {ColDekar, false},
                               {ColPrDekar, false},
                               {ColPlanta, true}}))
      continue;
    const std::string variety = Utf8Left(CellText(row, ColSort), 30);
    // Runs before the field is built, so the code is written ahead of the field that refers to it.
    // An empty variety creates nothing, and the same name under another fruit kind doesn't count
    // as present.
    if (!variety.empty() && dBFK != nullptr &&
        !dBFK->SlaveCodeExists("F2|F1", variety, main)) {
      // A variety the code table lacks under the fruit kind becomes a code.
      TFKRecord code;
      std::memset(static_cast<void*>(&code), 0, sizeof code);
      dBFK->InitRecord(&code);
      code.Category.set("F2");
      // The code is the variety in upper case while the name keeps the spelling of the sheet:
      // "Summerred" gives code SUMMERRED and name Summerred.
      code.Code.set(UpperText(variety));
      code.Name.set(Utf8Left(variety, 60));
      code.MasterCategory.set("F1");
      code.MasterCode.set(main);
      // The sheet's SortNr is kept with the new code in this member.
      code.Str696.set(Utf8Left(CellText(row, ColSortNr), 60));
      dBFK->WriteRecord(&code);
    }
    auto felt = std::make_unique<TFeltRecord>();
    std::memset(static_cast<void*>(felt.get()), 0, sizeof *felt);
    dBFelt->InitRecord(felt.get());
    const double dekar = CellFloat(row, ColDekar, 0);
    const std::int32_t planted = CellInt(row, ColPlanta, 0);
    // ProdNr is used as it stands, without the shift that TreImportMemberNr makes for tree data.
    felt->MedlemsNr = CellInt(row, ColProdNr, 0);
    std::int32_t fp = 0;
    if (dBMedlem != nullptr && dBMedlem->FindMedlemFpByNr(felt->MedlemsNr, fp) && fp > 0)
      felt->MedlemFp = fp;
    felt->TeigNavn.set(Utf8Left(CellText(row, ColFeltNr), 40));
    felt->Hovedgruppe.set(main);
    felt->Undergruppe.set(variety);
    felt->Grunnstamme.set(stock);
    felt->PlanteDato = YearDay(1, 5, planted);
    // The clearing date is set 25 years after planting, on 1 October: planted 2010 gives 1 October
    // 2035.
    felt->RyddaDato = YearDay(1, 10, planted + 25);
    felt->Areal = dekar;
    felt->VegFriBredde = 1.0;
    // The trees are computed before the distance, which is derived from their rounded number. For
    // 2.5 decares at 125 trees that is 312 trees, 4.0 m between rows and about 2.0 m between
    // trees, which multiply back to the area.
    felt->AntallTre = AgroFeltTrees(dekar, CellFloat(row, ColPrDekar, 0));
    felt->RadAvstand = 4.0;
    felt->TreAvstand = AgroFeltPlantDistance(dekar, felt->AntallTre);
    std::string line;
    if (!dBFelt->SaveRecord(felt.get(), kResultView, line, kSaveKind) || felt->Header.RecNo <= 0) {
      AddFailure(row, kNotSaved);
      continue;
    }
    ++result_.Imported;
    AddResultLine(line, felt->Header.RecNo);
  }
  overview->View->ReleaseUpdatesToTop();
  LInfo->setText(QString::fromStdString(
      std::to_string(result_.Imported) + LanString(CurrentLan, " ¦importert¦imported¦importert¦¦")));
  LInfo->show();
  ShowFailures(kFailedHeading);
}

// ---------------------------------------------------------------------------
// TImportSproytMiddel

TImportSproytMiddel::TImportSproytMiddel(QWidget* Owner) : TFeltImportBase(Owner) {
  setObjectName("ImportSproytMiddel");
  SetLanCaptions("Importer sprøytemiddel", "Import pesticides", "Importer sprøytemiddel");
  resize(760, 522);
  Grid->SetColCount(ColCount);
  for (std::int32_t col = 0; col < ColCount; ++col) SetColumnTitle(col, kMiddelTitles[col]);
}

void TImportSproytMiddel::BtnGoClick() {
  result_ = TFeltImportResult();
  if (!CheckWired(dBMiddel != nullptr, "the pesticide table of TImportSproytMiddel")) return;
  auto* overview = TdBForm::CreateForRecord(nullptr, dBMiddel, kResultView, 0);
  SetResultForm(overview);
  overview->show();
  overview->View->HoldUpdates();
  for (std::int32_t row = 1; row < Grid->RowCount(); ++row) {
    if (RowIsBlank(row)) continue;
    // Tested before the numbers, so a row without a name is reported for that reason alone.
    if (CellText(row, ColNavn).empty()) {
      AddFailure(row, "¦Navn mangler¦The name is missing¦Namn manglar¦¦");
      continue;
    }
    // Type and active substance are free text and aren't checked. The two time limits and the two
    // years must be whole numbers.
    if (FailOnBadNumbers(row, {{ColPris, false},
                               {ColPrDaa, false},
                               {ColPr100l, false},
                               {ColSperrefrist, true},
                               {ColHentefrist, true},
                               {ColSisteBruksAar, true},
                               {ColSisteSalgsAar, true}}))
      continue;
    auto middel = std::make_unique<TMiddelRecord>();
    std::memset(static_cast<void*>(middel.get()), 0, sizeof *middel);
    dBMiddel->InitRecord(middel.get());
    // Cut once to 20 characters and used for both names, so the two are equal.
    const std::string name = Utf8Left(CellText(row, ColNavn), 20);
    middel->Navn.set(name);
    // The register asks for a short name: the name, as the edit form gives.
    middel->KortNavn.set(name);
    middel->MiddelType.set(Utf8Left(CellText(row, ColType), 30));
    middel->Stoff.set(Utf8Left(CellText(row, ColStoff), 60));
    middel->Pris = CellInt(row, ColPris, 0);
    middel->PrDaa = CellInt(row, ColPrDaa, 0);
    middel->Pr100l = CellInt(row, ColPr100l, 0);
    // The Sperrefrist column goes to HandteringsFrist, and SisteSalgsÅr below goes to
    // SisteHandelsAar; titles and members differ in name.
    middel->HandteringsFrist = CellInt(row, ColSperrefrist, 0);
    middel->HenteFrist = CellInt(row, ColHentefrist, 0);
    middel->SisteBruksAar = CellInt(row, ColSisteBruksAar, 0);
    middel->SisteHandelsAar = CellInt(row, ColSisteSalgsAar, 0);
    std::string line;
    // As in the field imports, a row needs both a successful call and a record number above 0;
    // otherwise it is listed as a failure and the loop goes on.
    if (!dBMiddel->SaveRecord(middel.get(), kResultView, line, kSaveKind) ||
        middel->Header.RecNo <= 0) {
      AddFailure(row, kNotSaved);
      continue;
    }
    ++result_.Imported;
    AddResultLine(line, middel->Header.RecNo);
  }
  overview->View->ReleaseUpdatesToTop();
  LInfo->setText(QString::fromStdString(
      std::to_string(result_.Imported) + LanString(CurrentLan, " ¦importert¦imported¦importert¦¦")));
  LInfo->show();
  ShowFailures(kFailedHeading);
}

// ---------------------------------------------------------------------------
// Screens

void RegisterFieldImports() {
  // The screen arguments are ignored: each import starts with an empty grid and opens its own
  // result window.
  RegisterScreen("TTreImport", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TTreImport(Owner);
  });
  RegisterScreen("TImportAgroFelt", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TImportAgroFelt(Owner);
  });
  RegisterScreen("TImportSproytMiddel", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TImportSproytMiddel(Owner);
  });
  // The ProdKorr screens are registered from here as well, so a caller of this function gets them
  // along with the imports.
  RegisterProdKorrScreens();
}

#include "moc_FeltImport.cpp"
