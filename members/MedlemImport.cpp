/*
 * Takes rows from an import grid into member records and saves them through the member table, with
 * one screen building a fresh record per row and another setting accounting numbers on members
 * looked up by number. Both runs take the same path: reset result_, open an overview as the result
 * list, hold its updates, walk the rows, then call FinishRun. A row ends up as a saved member with
 * a result line, as a failure with its reason or, in the accounting import, as not found.
 * FinishRun has to come last, since it releases the held view and turns the counts in result_ into
 * the summary and the warning.
 */
#include "members/MedlemImport.h"

#include <QWidget>

#include <cstring>
#include <memory>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

// The columns of the member import, in grid order.
enum TKundeCol : std::int32_t {
  // Titles are matched to these by position, so a new column goes into kKundeTitles at the same
  // place. KundeColCount stays last: it sizes both that array and the grid.
  ColNummer, ColForNavn, ColEtternavn, ColAdresse, ColPostNr, ColPoststed, ColBankkonto,
  ColOrgNr, ColTelefon, ColMobil, ColEMail, ColKontakt, ColKommune, ColMedlemsNr,
  ColProdusentNr, ColRute, KundeColCount
};
// A title left out still compiles and leaves a null pointer at the end, which the constructor
// would pass on as a title.
constexpr const char* kKundeTitles[KundeColCount] = {
    "Nummer",  "ForNavn", "Etternavn", "Adresse", "PostNr",  "Poststed",  "Bankkonto",
    "OrgNr",   "Telefon", "Mobil",     "EMail",   "Kontakt", "Kommune",   "MedlemsNr",
    "ProdusentNr", "Rute"};

// The columns of the account-number import.
enum TKontoCol : std::int32_t { ColKontoNummer, ColKundeNr, ColLeverandorNr, KontoColCount };
constexpr const char* kKontoTitles[KontoColCount] = {"Nummer", "KundeNr", "LeverandørNr"};

// The route category of the code table.
constexpr const char* kRouteCategory = "LT";
// The view of the result lines and the save kind of both imports.
constexpr std::int16_t kResultView = 1;
constexpr std::int32_t kSaveKind = 3;

// Pads with zeros on the left to four characters: "150" becomes "0150". A blank code stays blank,
// so an address without one does not get "0000".
std::string PadPostCode(const std::string& PostCode) {
  std::string code = TrimText(PostCode);
  if (code.empty()) return code;
  while (Utf8Length(code) < 4) code = "0" + code;
  return code;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cell rules

void MedlemImportRoute(const std::string& Cell, std::string& Code, std::string& CodeText) {
  // The cut comes before the search for brackets, so a closing bracket after character 30 is gone
  // and the text then runs to the cut. "Rute [Nord 1]" gives CodeText "Nord 1" and Code "NORD 1".
  const std::string cell = Utf8Left(Cell, 30);
  std::string text;
  const std::size_t open = cell.find('[');
  if (open == std::string::npos) {
    text = cell;
  } else {
    // The last closing bracket counts, and only when it stands after the opening one. "[a] b]"
    // gives "a] b", and the bracket left inside becomes a blank below.
    const std::size_t close = cell.rfind(']');
    text = close != std::string::npos && close > open ? cell.substr(open + 1, close - open - 1)
                                                      : cell.substr(open + 1);
  }
  for (char& c : text)
    if (c == ']') c = ' ';
  CodeText = TrimText(text);
  Code = Utf8Left(UpperText(CodeText), 30);
}

std::string MedlemImportAddress(const std::string& Line, const std::string& PostCode,
                                const std::string& Place) {
  // Trimming drops the joining blank when the code or the place is missing. "Storgata 1", "150"
  // and "Oslo" give "Storgata 1", a line break and "0150 Oslo"; a text over 255 characters loses
  // its end, the place first.
  const std::string second = TrimText(PadPostCode(PostCode) + " " + Place);
  return Utf8Left(Line + "\r\n" + second, 255);
}

// ---------------------------------------------------------------------------
// TMedlemImportBase

TMedlemImportBase::TMedlemImportBase(QWidget* Owner) : TCalcImport(Owner) {
  // Wired once for both imports; each brings its own BtnGoClick.
  connect(BtnGo, &QPushButton::clicked, this, [this] { BtnGoClick(); });
}

// Null when no result form was opened. The callers test for that, so a run can go on without a
// list.
TViewForm* TMedlemImportBase::ResultForm() const {
  return qobject_cast<TViewForm*>(resultForm_.data());
}

bool TMedlemImportBase::OpenResultForm() {
  // Cleared before anything can fail, so that a run whose form is not made does not write into the
  // form of the run before.
  resultForm_.clear();
  if (!CheckWired(dBMedlem != nullptr, "the table object dBMedlem of MedlemImport")) return false;
  TEntityViewForm* made = dBMedlem->CreateOverviewForm(nullptr, 1, 1, 0, 0, 0, std::string());
  auto* form = dynamic_cast<TViewForm*>(made);
  // A form of another type cannot list the results; it is deleted here because nobody else has
  // taken it over.
  if (form == nullptr) {
    delete made;
    return false;
  }
  // The overview starts empty: it lists what this run imported.
  form->View->ClearLines();
  form->show();
  resultForm_ = form;
  return true;
}

// Lays the cells out in the view's column order, separated by carriage returns. With a mark column
// first, {"7", "NOT FOUND"} becomes an empty cell, "7" and "NOT FOUND", so the number lands under
// its own heading. Cells beyond the last column are appended, and without a form the cells are
// joined as they are.
std::string TMedlemImportBase::ResultLine(const std::vector<std::string>& Cells) const {
  std::string line;
  std::size_t next = 0;
  const TView* view = ResultForm() ? ResultForm()->View : nullptr;
  const std::int32_t columns = view ? view->ColumnCount() : 0;
  bool first = true;
  auto add = [&](const std::string& cell) {
    // A flag is needed because an empty line does not tell whether an empty first cell was already
    // added.
    if (!first) line += '\r';
    line += cell;
    first = false;
  };
  for (std::int32_t col = 0; col < columns && next < Cells.size(); ++col) {
    // The attached-text mark keeps its cell blank.
    const TColumnCtl* c = view->Lines().Column(col);
    const bool textMark = c != nullptr && (c->Code == "T" || c->Code == "CT");
    add(textMark ? std::string() : Cells[next++]);
  }
  while (next < Cells.size()) add(Cells[next++]);
  return line;
}

void TMedlemImportBase::AddResultLine(const std::string& Text, std::int32_t RecNo) {
  TViewForm* form = ResultForm();
  if (form == nullptr) return;
  form->View->AddLine(Text, RecNo);
  form->View->InvalidateRows();
}

// Reason carries its text in several languages and is resolved here, so callers pass it
// untranslated. Row is the grid's own row index.
void TMedlemImportBase::AddFailure(std::int32_t Row, const std::string& Reason) {
  result_.Failed.push_back(LanString(CurrentLan, "¦Rad¦Row¦Rad¦¦ ") + std::to_string(Row) + ": " +
                           LanString(CurrentLan, Reason));
}

// Looks at every column the grid has, not just those the import reads. Blank rows are skipped
// without being counted as failures.
bool TMedlemImportBase::RowIsBlank(std::int32_t Row) const {
  for (std::int32_t col = 0; col < Grid->ColCount(); ++col)
    if (!CellText(Row, col).empty()) return false;
  return true;
}

// An empty cell is not bad; the caller decides what blank means. "12 345,6" passes, while "-",
// "12," and "12a" are refused.
bool TMedlemImportBase::CellIsBadInt(std::int32_t Row, std::int32_t Col) const {
  // A whole number, possibly with blanks between its digit groups and
  // decimals (rounded as CellInt rounds them); nothing else.
  const std::string text = RemoveBlanks(CellText(Row, Col), true);
  if (text.empty()) return false;
  std::size_t p = text[0] == '-' || text[0] == '+' ? 1 : 0;
  const std::size_t digits = p;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
  if (p == digits) return true;
  // Comma and point both start the decimals, and just one of them is accepted: "1.234,5" stops at
  // the comma and is refused.
  if (p < text.size() && (text[p] == ',' || text[p] == '.')) {
    const std::size_t decimals = ++p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') ++p;
    if (p == decimals) return true;
  }
  std::int32_t n = 0;
  // The shape alone is not enough: a text ParseIntText cannot turn into a 32-bit number is refused
  // too.
  return p != text.size() || !ParseIntText(text, n);
}

void TMedlemImportBase::FinishRun() {
  // Ends the HoldUpdates of the run, so both loops must reach this call.
  if (TViewForm* form = ResultForm()) form->View->ReleaseUpdatesToTop();
  std::string info = std::to_string(result_.Imported) +
                     LanString(CurrentLan, " ¦importert¦imported¦importert¦¦");
  // Zero counts are left out, so a run without trouble shows the imported count alone.
  if (result_.NotFound > 0)
    info += ", " + std::to_string(result_.NotFound) +
            LanString(CurrentLan, " ¦ikke funnet¦not found¦ikkje funne¦¦");
  if (!result_.Failed.empty())
    info += ", " + std::to_string(result_.Failed.size()) +
            LanString(CurrentLan, " ¦ikke importert¦not imported¦ikkje importert¦¦");
  LInfo->setText(QString::fromStdString(info));
  LInfo->show();
  // Rows not found do not bring up the warning; they are in the count and in the result list.
  if (result_.Failed.empty()) return;
  std::string text = LanString(CurrentLan,
                               "¦Disse radene ble ikke importert; de står igjen i tabellen:¦"
                               "These rows were not imported; they are still in the grid:¦"
                               "Desse radene vart ikkje importerte; dei står att i tabellen:¦¦");
  for (const auto& line : result_.Failed) text += "\r\n" + line;
  LanMessageDlg(this, text, TMsgDlgType::Warning, mbOK);
}

// ---------------------------------------------------------------------------
// TImportKunde

TImportKunde::TImportKunde(QWidget* Owner) : TMedlemImportBase(Owner) {
  setObjectName("ImportKunde");
  SetLanCaptions("Importer medlemmer", "Import members", "Importer medlemer");
  Grid->SetColCount(KundeColCount);
  for (std::int32_t col = 0; col < KundeColCount; ++col) SetColumnTitle(col, kKundeTitles[col]);
}

// Needs dBMedlem, which BtnGoClick has checked. It does more than fill the record: an unknown
// route is written to the code table here, before the member is saved, and stays there even if
// that save fails.
void TImportKunde::RowToRecord(std::int32_t Row, TMedlemRecord& Medlem) {
  dBMedlem->InitRecord(&Medlem);
  // A blank number has passed CellIsBadInt and becomes 0 here.
  Medlem.MedlemsNr = CellInt(Row, ColNummer, 0);
  Medlem.ForNavn.set(CellText(Row, ColForNavn));
  // "Surname, first name" in the last-name column gives both names.
  const std::string last = CellText(Row, ColEtternavn);
  // Split at the first comma: "Hansen, Kari" gives EtterNavn "Hansen" and ForNavn "Kari",
  // replacing what the ForNavn column gave. "Hansen," therefore leaves the first name empty.
  const std::size_t comma = last.find(',');
  if (comma != std::string::npos) {
    Medlem.EtterNavn.set(TrimText(last.substr(0, comma)));
    Medlem.ForNavn.set(TrimText(last.substr(comma + 1)));
  } else {
    Medlem.EtterNavn.set(last);
  }
  Medlem.Adresse.set(MedlemImportAddress(CellText(Row, ColAdresse), CellText(Row, ColPostNr),
                                         CellText(Row, ColPoststed)));
  Medlem.Konto.set(CellText(Row, ColBankkonto));
  Medlem.OrgNr.set(CellText(Row, ColOrgNr));
  Medlem.Telefon.set(CellText(Row, ColTelefon));
  Medlem.Mobil.set(CellText(Row, ColMobil));
  Medlem.EMail.set(CellText(Row, ColEMail));
  Medlem.Kontaktperson.set(CellText(Row, ColKontakt));
  Medlem.KommuneNr.set(CellText(Row, ColKommune));
  // The column titled MedlemsNr goes here; the record's MedlemsNr was filled from the Nummer
  // column above.
  Medlem.ZidezoreveduzNr.set(CellText(Row, ColMedlemsNr));
  Medlem.ProdusentNr.set(CellText(Row, ColProdusentNr));

  std::string code, codeText;
  MedlemImportRoute(CellText(Row, ColRute), code, codeText);
  Medlem.Rute.set(code);
  // The null test must stand before CodeExists. Without a code table the member still keeps its
  // route code.
  if (StrIsBlank(code) || dBFK == nullptr || dBFK->CodeExists(kRouteCategory, code)) return;
  // A route the code table does not know yet becomes a code of its own.
  TFKRecord route;
  dBFK->InitRecord(&route);
  route.Category.set(kRouteCategory);
  std::string caption, master;
  std::int32_t maxLength = 0;
  if (dBFK->GetCategoryInfo(kRouteCategory, caption, master, maxLength)) {
    route.CategoryCaption.set(LanString(CurrentLan, caption));
    route.MaxCodeLength = static_cast<std::int16_t>(maxLength);
  }
  route.Code.set(code);
  // The name keeps the case of the cell: code "NORD 1", name "Nord 1".
  route.Name.set(Utf8Left(codeText, 60));
  dBFK->WriteRecord(&route);
}

void TImportKunde::BtnGoClick() {
  // Counts and failures start afresh, so a second press does not add to the first.
  result_ = TMedlemImportResult();
  if (!CheckWired(dBMedlem != nullptr, "the table object dBMedlem of MedlemImport")) return;
  OpenResultForm();
  // From here on rows are left with continue, never return, or the view would stay held.
  if (TViewForm* form = ResultForm()) form->View->HoldUpdates();
  for (std::int32_t row = 1; row < Grid->RowCount(); ++row) {
    if (RowIsBlank(row)) continue;
    if (CellIsBadInt(row, ColNummer)) {
      AddFailure(row, "¦Nummer er ikke et heltall¦Number is not a whole number¦"
                      "Nummer er ikkje eit heiltal¦¦");
      continue;
    }
    auto medlem = std::make_unique<TMedlemRecord>();
    RowToRecord(row, *medlem);
    std::string line;
    // A save counts only if the record also got a record number, which the result line needs to
    // refer to the member.
    if (!dBMedlem->SaveRecord(medlem.get(), kResultView, line, kSaveKind) ||
        medlem->Header.RecNo <= 0) {
      AddFailure(row, "¦Serveren lagret ikke medlemmet¦The server did not save the member¦"
                      "Tenaren lagra ikkje medlemen¦¦");
      continue;
    }
    ++result_.Imported;
    AddResultLine(line, medlem->Header.RecNo);
  }
  FinishRun();
}

// ---------------------------------------------------------------------------
// TImportKundeReknKonto

TImportKundeReknKonto::TImportKundeReknKonto(QWidget* Owner) : TMedlemImportBase(Owner) {
  setObjectName("ImportKundeReknKonto");
  SetLanCaptions("Importer rekneskapsnummer", "Import accounting numbers",
                 "Importer rekneskapsnummer");
  Grid->SetColCount(KontoColCount);
  for (std::int32_t col = 0; col < KontoColCount; ++col) SetColumnTitle(col, kKontoTitles[col]);
}

void TImportKundeReknKonto::BtnGoClick() {
  result_ = TMedlemImportResult();
  if (!CheckWired(dBMedlem != nullptr, "the table object dBMedlem of MedlemImport")) return;
  OpenResultForm();
  if (TViewForm* form = ResultForm()) form->View->HoldUpdates();
  for (std::int32_t row = 1; row < Grid->RowCount(); ++row) {
    if (RowIsBlank(row)) continue;
    // A number cell that is not a number would put 0 into the member.
    if (CellIsBadInt(row, ColKundeNr) || CellIsBadInt(row, ColLeverandorNr)) {
      AddFailure(row, "¦KundeNr og LeverandørNr må være heltall¦"
                      "KundeNr and LeverandørNr must be whole numbers¦"
                      "KundeNr og LeverandørNr må vere heiltal¦¦");
      continue;
    }
    const std::int32_t nr = CellInt(row, ColKontoNummer, 0);
    auto medlem = std::make_unique<TMedlemRecord>();
    // The stored member is read first, so that the save below carries its other fields along
    // unchanged.
    if (!dBMedlem->GetMedlemByNr(nr, true, medlem.get())) {
      ++result_.NotFound;
      // Record number 0: there is no member behind this line.
      AddResultLine(ResultLine({CellText(row, ColKontoNummer), "NOT FOUND"}), 0);
      continue;
    }
    // Each number is replaced only when its cell has text. With KundeNr "1501" and LeverandørNr
    // blank, only ReknskapKundeNr changes.
    if (!CellText(row, ColKundeNr).empty())
      medlem->ReknskapKundeNr = CellInt(row, ColKundeNr, 0);
    if (!CellText(row, ColLeverandorNr).empty())
      medlem->ReknskapLevNr = CellInt(row, ColLeverandorNr, 0);
    std::string line;
    if (!dBMedlem->SaveRecord(medlem.get(), kResultView, line, kSaveKind)) {
      AddFailure(row, "¦Serveren lagret ikke medlemmet¦The server did not save the member¦"
                      "Tenaren lagra ikkje medlemen¦¦");
      continue;
    }
    ++result_.Imported;
    AddResultLine(line, medlem->Header.RecNo);
  }
  FinishRun();
}

// ---------------------------------------------------------------------------
// Screens

void RegisterMedlemImportScreens() {
  // The name is the key the screen is registered under, so it must match what callers ask for. The
  // screen arguments are not used.
  RegisterScreen("TImportKunde", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TImportKunde(Owner);
  });
  RegisterScreen("TImportKundeReknKonto", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TImportKundeReknKonto(Owner);
  });
}

#include "moc_MedlemImport.cpp"
