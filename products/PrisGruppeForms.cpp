// The price-group edit form and overview with its update and combine tools.

#include "products/PrisGruppeForms.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyPrisGruppe.h"
#include "products/PrisGruppeFields.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/grid/MyView.h"

// ---------------------------------------------------------------------------
// Period helpers

int PriceCurrentYear() {
  // Day numbers count from 30 December 1899, so 2 is 1 January 1900 and 45292 is 1 January 2024.
  return QDate(1899, 12, 30).addDays(DayNumberToday()).year();
}
std::int32_t PriceJan1(int Year) { return EncodeDayNumber(1, 1, Year); }
// EncodeDayNumber takes day, month, year in that order; a swap would go unnoticed in PriceJan1 but
// not here.
std::int32_t PriceDec31(int Year) { return EncodeDayNumber(31, 12, Year); }

namespace {

// The name as stored: leading blanks and commas and trailing blanks removed.
std::string CleanGroupName(const std::string& Name) {
  // " , Gravenstein " becomes "Gravenstein", and a name of only blanks and commas becomes empty.
  // AfterRead and CanSave both use this, so the name shown in the question is the one that gets
  // stored.
  std::size_t a = 0;
  while (a < Name.size() && (Name[a] == ' ' || Name[a] == ',')) ++a;
  return TrimTrailingSpaces(Name.substr(a));
}

// The three arrays run in parallel: index i names the percent field, the sales organisation field
// and the record part that belong together.
const char* const kSlfEditNames[3] = {"ESLFKL1Prosent1", "ESLFKL1Prosent2", "ESLFKL1Prosent3"};
const char* const kSlfOrgNames[3] = {"FKSLFSalgOrg1", "FKSLFSalgOrg2", "FKSLFSalgOrg3"};

// Pointers to the record parts let one loop in the constructor build and bind the three percent
// and organisation pairs.
TPrisGruppeSlf TPrisGruppeRecord::*const kSlf[3] = {&TPrisGruppeRecord::Slf1,
                                                   &TPrisGruppeRecord::Slf2,
                                                   &TPrisGruppeRecord::Slf3};

// Where the combine dialog opens, right of and below the overview.
constexpr int kCombineLeft = 120;
constexpr int kCombineTop = 80;

}  // namespace

// ---------------------------------------------------------------------------
// TPrisGruppeEdit

TPrisGruppeEdit::TPrisGruppeEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TBuiltEdit<TPrisGruppeRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  // Each row is created together with its binding to a record field, so the same statement decides
  // what is shown and what is read back. The layout may be finished only after the last group has
  // ended.
  setObjectName("PrisGruppeEdit");
  auto& f = Fields;
  using R = TPrisGruppeRecord;
  f.Group("¦Frukt detaljer¦Fruit details¦Frukt detaljar¦¦");
  FKHovedGruppe =
      CodeRow(f, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", &R::Hovedgruppe, "F1", "FKHovedGruppe", 20);
  EName = Named(f.Text("¦Navn¦Name¦Namn¦¦", &R::Navn, 40), "EName");
  CSortering = Named(new QComboBox(f.Target()), "CSortering");
  // The blank item takes index 0, which makes the index equal to the stored class 1 to 13.
  // Inserting or sorting items would change what is saved.
  CSortering->addItem("");
  for (int k = 1; k <= 13; ++k)
    CSortering->addItem(QString::fromStdString(SorteringKlasseName(k)));
  f.Row("¦Klassifisering¦Classed as¦Klassifisering¦¦", CSortering);
  f.Bind(
      CSortering,
      [this](const R& r) {
        // A class outside 0 to 13 is shown as blank, and would then be read back as 0.
        CSortering->setCurrentIndex(r.Klasse >= 0 && r.Klasse <= 13 ? r.Klasse : 0);
      },
      [this](R& r) {
        // A combo box without a selection has index -1, which is stored as 0.
        r.Klasse = std::max(0, CSortering->currentIndex());
        return true;
      });
  MAnmerk = MemoRow(f, "¦Anmerk¦Note¦Anmerk¦¦", &R::Anmerk, "MAnmerk", {.Width = f.CharWidth(40)});
  CHide = Named(f.Check("¦Deaktiver¦DeActivate¦Deaktiver¦¦", &R::Deaktiver), "CHide");
  CHide->SetLanHints("¦Ikke vis i vanlige oversikter¦Not shown in ordinary lists¦Ikkje vis i vanlege oversikter¦¦");
  CHeimePakka = Named(f.Check("Hjemmepakket", &R::Hjemmepakket), "CHeimePakka");
  EGram = Named(f.Float("¦Frukt vekt¦Fruit weight¦Frukt vekt¦¦", &R::Gram, 1), "EGram");
  EGram->SetLanHints("gram (for sorteringsanlegg uten vekter)");
  f.NextColumn();
  EName2 = Named(f.Text("Alt 2", &R::Navn2), "EName2");
  EName3 = Named(f.Text("Alt 3", &R::Navn3), "EName3");
  EName4 = Named(f.Text("Alt 4", &R::Navn4), "EName4");
  EName5 = Named(f.Text("Alt 5", &R::Navn5), "EName5");
  FKSLFOverride = CodeRow(f, "¦SLF Kode¦SLF Code¦SLF Kode¦¦", &R::SlfKode, "VT", "FKSLFOverride", 20);
  FKSLFOverride->setToolTip(QString::fromStdString(LanText("(Overstyr SLF kode i hovedgruppe)")));
  for (int i = 0; i < 3; ++i) {
    // The lambdas below capture pair and e by value, because they are called long after this turn
    // of the loop has ended.
    const auto pair = kSlf[i];
    auto* e = new TMyEdit(f.Target());
    e->setObjectName(kSlfEditNames[i]);
    e->SetDataType(eReal);
    e->SetDecimals(2);
    e->setFixedWidth(f.CharWidth(6));
    f.Row("SLF KL1%", e);
    f.Bind(
        e, [e, pair](const R& r) { e->SetInt((r.*pair).Kl1Prosent); },
        [e, pair](R& r) {
          double v = 0;
          // Text that is no number is reported as a failed read, and the record keeps its old
          // percentage. For valid input 0.5 gives 0, while 0.6 gives 1 and 12.4 gives 12.
          if (!ParseFloatText(e->GetStr(), v)) return false;
          // Whole percent; a share of at most one half is none (it needs no
          // sales organisation, and must not come back as one that does).
          (r.*pair).Kl1Prosent = (v <= 0.5 && v >= -0.5) ? 0 : RoundHalfUp(v);
          return true;
        });
    ESLFKL1Prosent[i] = e;
    // The organisation lies inside a nested part of the record, so it is reached through a pair of
    // get and set functions instead of a plain field pointer.
    FKSLFSalgOrg[i] = CodeRow(f, "Salgs.Org",
                              TEntryValue<R, std::string>{
                                  [pair](const R& r) { return (r.*pair).SalgsOrg.get(); },
                                  [pair](R& r, std::string v) { (r.*pair).SalgsOrg.set(v); }},
                              "SS", kSlfOrgNames[i], 20);
  }
  FKHovedKlasse =
      CodeRow(f, "¦Samlegruppe¦Main Group¦Samlegruppe¦¦", &R::Samlegruppe, "SK|F1", "FKHovedKlasse", 20);
  // Links the two code fields, with the main group as master. AfterFill also hands over the code
  // of the loaded record.
  FKHovedGruppe->FKSlave = FKHovedKlasse;
  EMin = Named(f.Float("¦Størrelse¦Size¦Storleik¦¦", &R::StorrelseMin, 2), "EMin");
  EMax = Named(f.Float("¦Størrelse¦Size¦Storleik¦¦", &R::StorrelseMax, 2), "EMax");
  CLabels = Named(f.Check("¦Vis for merkelapper¦Show for labels¦Vis for merkelappar¦¦",
                          &R::VisForMerkelapper),
                  "CLabels");
  f.EndGroup();
  FinishLayout();
  OKBtn->SetUserLevel(SaveLevel);
}

void TPrisGruppeEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
}

// Runs the general rules first, so that the settings made here have the last word. A read-only
// form is left as the base class set it.
void TPrisGruppeEdit::UpdateEditState() {
  TdBEdit::UpdateEditState();
  if (ReadOnly()) return;
  const TPrisGruppeRecord r = Current();
  const bool stored = r.Header.RecNo > 0;
  // A stored group keeps its main group; its name is changed only from
  // level 9 (unless it has none).
  SetControlEditable(FKHovedGruppe, !stored);
  // Three ways to an editable name: a new group, a user at or above RenameLevel, or a stored group
  // whose name is blank.
  const bool nameEditable =
      !stored || CurrentUser.Level >= RenameLevel || StrIsBlank(r.Navn.get());
  EName->SetEditable(nameEditable);
  OKBtn->setEnabled(CurrentUser.Level >= SaveLevel);
}

void TPrisGruppeEdit::AfterFill(const TPrisGruppeRecord& Record) {
  // Kept as loaded, without cleaning, as the value that CanSave compares with. A stored name with
  // a leading comma therefore counts as changed even when nobody has edited it.
  loadedName_ = Record.Navn.get();
  FKHovedKlasse->SetMasterNameCode(Record.Hovedgruppe.get());
}

void TPrisGruppeEdit::AfterRead(TPrisGruppeRecord& Record) {
  // Cleans the name after the fields have been read into the record, so a leading comma or blank
  // typed by the user is not stored.
  Record.Navn.set(CleanGroupName(Record.Navn.get()));
}

// Asks before a stored group is renamed, then checks the three percent rows. The first refusal
// moves the focus to the field concerned and stops the save.
bool TPrisGruppeEdit::CanSave() {
  const TPrisGruppeRecord stored = Current();
  const std::string newName = CleanGroupName(EName->GetStr());
  // A new group has no record number and is saved without the question, since nothing can refer to
  // its old name.
  if (stored.Header.RecNo > 0 && newName != loadedName_) {
    const std::string question =
        LanText("¦Endre navn¦Change name¦Endre namn¦¦") + ":\r\n\r\n\t" +
        LanText("¦Fra¦From¦Frå¦¦") + ": " + loadedName_ + "\r\n\t" + LanText("¦Til¦To¦Til¦¦") +
        ": " + newName + "\r\n\r\n" +
        LanText("¦Om prisgruppen er i bruk må leveringer/sorteringer/priser oppdateres ellers vil du "
                "få feilmelding ved kontroll, lagre endring ?¦If the price group is in use "
                "deliveries/sortings/prices must be updated to avoid error messages during "
                "control, save changes ?¦Om prisgruppen er i bruk må leveringar/sorteringar/prisar "
                "oppdaterast ellers vil du få feilmelding ved kontroll, lagra endring ?¦¦");
    // Any answer but Yes counts as a refusal, including closing the dialog.
    if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) {
      EName->setFocus();
      return false;
    }
  }
  for (int i = 0; i < 3; ++i) {
    double pct = 0;
    // Unreadable text counts as 0 here and so asks for no organisation; the field's own binding
    // reports the bad number.
    if (!ParseFloatText(ESLFKL1Prosent[i]->GetStr(), pct)) pct = 0;
    // The limit matches the rounding in the constructor: 0.5 is stored as 0 and needs no
    // organisation, while 0.6 is stored as 1 and does. Change the two together.
    if (pct > 0.5 && StrIsBlank(FKSLFSalgOrg[i]->Text())) {
      UiBridge().MessageDlg("¦SalgsOrg mangler¦Sales Org missing¦SalgsOrg manglar¦¦",
                            TMsgDlgType::Error, mbOK);
      FKSLFSalgOrg[i]->setFocus();
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// TPrisGruppeOversikt

TPrisGruppeOversikt::TPrisGruppeOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TPrisGruppeOversikt(Owner, Args.Table,
                          Args.ViewType ? Args.ViewType : PrisGruppeView::ListType,
                          Args.ViewNo > 0 ? Args.ViewNo : 1, Args.P1 ? Args.P1 : 1, Args.P2,
                          Args.P3, Args.P4, Args.Text) {}

// Builds the filter row, the tool buttons and the rights, and loads the list at the end, when the
// filter has its starting values.
TPrisGruppeOversikt::TPrisGruppeOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                         std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                                         std::int32_t P3, std::int32_t P4, const std::string& Text)
    : TdBForm(Owner, Table, ViewType, ViewNo, P1, P2, P3, P4, Text) {
  SetFormName("PrisGruppeOversikt");
  View->PrintLayouts = "WE";
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  bar.Label("Hovedgruppe", "Main Group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 120);
  auto check = [&](const char* Name, const char* Nb, const char* En, bool On) {
    TMyCheck* c = bar.Check(Name, Nb, En, Nb);
    // Set before the signal is connected, so the starting value does not trigger a reload.
    c->setChecked(On);
    connect(c, &QCheckBox::toggled, this, [this] { RefreshList(); });
    return c;
  };
  CSortert = check("CSortert", "Sortert frukt", "Sorted fruit", true);
  CPakket = check("CPakket", "Pakket eller hjemmepakket frukt", "Packed or home-packed fruit", true);
  // Must remain the last of the filter fields to be created: RefreshList takes this pointer as the
  // sign that the others exist too.
  CIkkeIBruk = check("CIkkeIBruk", "Ikke i bruk", "Not in use", false);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  connect(FKHovedGruppe, &QComboBox::currentTextChanged, this, [this] { RefreshList(); });

  BtnUpdate = AddMsgButton("Oppdater levering, sortering, priser",
                           "Update deliveries, sortings, prices", TagUpdate, 220, 6);
  BtnCombine = AddMsgButton("Slå sammen prisgruppe", "Combine price groups", TagCombine, 150, 8);
  BtnChange = AddMsgButton("Bytt prisgruppe", "Replace price group", TagChange, 110, 8);
  BtnChangeByName = AddMsgButton("Bytt prisgruppe på navn", "Replace price group by name",
                                 TagChangeByName, 160, 8);
  // A button may be null, so the pointer is tested before it gets its name.
  for (auto [b, n] : {std::pair{BtnUpdate, "BtnUpdate"}, std::pair{BtnCombine, "BtnCombine"},
                      std::pair{BtnChange, "BtnChange"},
                      std::pair{BtnChangeByName, "BtnChangeByName"}})
    if (b) b->setObjectName(n);
  // Adding and copying depend on the setup right, whereas deleting is switched off for all users
  // of this overview.
  const bool setup = ProfileHasAccess(kPriceGroupSetupRight);
  AllowAdd = AllowCopy = setup;
  AllowDelete = false;
  HideDelete = true;
  AllowDocuments = false;
  HideDocuments = true;
  // The main group of the text the overview was opened with ("letters|main").
  const std::string main = TextAfterChar(Text, U'|');
  // Done after the signal is connected, so choosing the main group can already reload the list.
  // The call at the end covers an overview opened without one.
  if (!StrIsBlank(main)) FKHovedGruppe->SetItem(TextBeforeChar(main, U'|'));
  resize(std::max(width(), 900), std::max(height(), 420));
  RefreshList();
}

// Trimmed and cut to 30 characters before it goes into the filter; blank means that no main group
// is chosen.
std::string TPrisGruppeOversikt::MainGroup() const {
  return Utf8Left(TrimText(FKHovedGruppe->Text()), 30);
}

// Builds the text that the constructor can also take apart: letters first, then the main group
// after the bar. With the starting check marks and main group "10" it is "AHS|10", and without a
// group "AHS|".
std::string TPrisGruppeOversikt::ListFilter() const {
  std::string letters = "A";
  if (CPakket->isChecked()) letters += "H";
  if (CSortert->isChecked()) letters += "S";
  if (CIkkeIBruk->isChecked()) letters += "D";
  return letters + "|" + MainGroup();
}

std::string TPrisGruppeOversikt::FilterText() { return ListFilter(); }

void TPrisGruppeOversikt::RefreshList() {
  if (!CIkkeIBruk) return;  // still being built
  // Reloads with the view's present number, mask and limits, so only the filter text changes. A
  // number or mask of 0 is replaced by 1.
  const TViewCtl c = View->ViewCtl;
  Create2(PrisGruppeView::ListType, static_cast<std::int16_t>(c.OversiktNr > 0 ? c.OversiktNr : 1),
          c.RecMask ? c.RecMask : 1, c.L1, c.L2, c.L3, ListFilter());
}

void TPrisGruppeOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagUpdate: UpdateCurrent(); break;
    case TagCombine: CombineMarked(); break;
    case TagChange: OpenChange(false); break;
    case TagChangeByName: OpenChange(true); break;
    default: break;
  }
}

// Works on the current row, not on the marked ones. Returns -2 when there is no usable row or the
// user cancels, otherwise the count reported by the table, which may be 0.
std::int32_t TPrisGruppeOversikt::UpdateCurrent() {
  auto* table = dynamic_cast<TdBPrisGruppe*>(Table());
  const std::int32_t fp = View->CurrentFp();
  TPrisGruppeRecord r;
  if (!table || fp <= 0 || !table->GetRecord(fp, &r)) return -2;
  const int year = PriceCurrentYear();
  const int month = QDate(1899, 12, 30).addDays(DayNumberToday()).month();
  // Before June the period starts a year earlier: in March 2024 it is proposed as 1 January 2023
  // to 31 December 2024, in June 2024 as 1 January to 31 December 2024.
  const std::int32_t from = PriceJan1(month < 6 ? year - 1 : year);
  TAskDateFromTo ask(this, r.Navn.get(),
                     "¦Oppdater leveringer,sorteringer og priser med navn og klassifisering¦Update "
                     "deliveries, sortings and prices with name and classification¦Oppdater "
                     "leveringar, sorteringar og prisar med namn og klassifisering¦¦",
                     from, PriceDec31(year));
  ask.setObjectName("AskUpdatePeriod");
  // The dialog lives on the stack and its dates are read after it has closed, so it must not
  // delete itself.
  ask.SetFreeOnClose(false);
  if (ask.ShowModal() != mrOk) return -2;
  const std::int32_t n = table->UpdateRecordsFromPriceGroup(
      fp, static_cast<std::int32_t>(ask.FromDate()), static_cast<std::int32_t>(ask.ToDate()));
  UiBridge().MessageDlg("Oppdatert " + std::to_string(n) + " poster i databasene",
                        TMsgDlgType::Information, mbOK);
  return n;
}

// Returns -1 when nothing was started, because of too few marks, a cancelled dialog or no group to
// keep. Otherwise it returns the number of groups merged, which can be 0.
std::int32_t TPrisGruppeOversikt::CombineMarked() {
  auto* table = dynamic_cast<TdBPrisGruppe*>(Table());
  if (!table) return -1;
  if (View->SelectedCount() < 2) {
    UiBridge().MessageDlg("¦Du må merke minst to deler som kan slås sammen¦You must select at least "
                          "two parts to combine",
                          TMsgDlgType::Information, mbOK);
    return -1;
  }
  // The dialog gets its own copy of the marked lines, so removing a line from it below does not
  // touch the overview.
  TPrisGruppeCombine dlg(this, *View);
  dlg.SetFreeOnClose(false);
  dlg.move(x() + kCombineLeft, y() + kCombineTop);
  if (dlg.ShowModal() != mrOk) return -1;
  const std::int32_t keepLine = dlg.View->CurrentLineNr;
  const std::int32_t kept = dlg.View->LineFp(keepLine);
  if (kept <= 0) return -1;
  // The kept group's number has already been read, so its line can go and the loop meets only the
  // groups to be merged into it.
  dlg.View->DeleteLine(keepLine);
  std::int32_t merged = 0;
  for (std::int32_t i = 0; i < dlg.View->LineCount(); ++i) {
    const std::int32_t other = dlg.View->LineFp(i);
    // Passes over lines without a record, and a second line of the kept group, which would
    // otherwise be merged into itself.
    if (other <= 0 || other == kept) continue;
    // A negative result is a failed merge; it is not counted and the rest still run. With four
    // groups marked and one failure, the three attempts return 2.
    if (table->CombinePriceGroup(kept, other) >= 0) ++merged;
  }
  RefreshList();
  return merged;
}

// ---------------------------------------------------------------------------
// TPrisGruppeCombine

TPrisGruppeCombine::TPrisGruppeCombine(QWidget* Owner, TView& Source) : TMyLanForm(Owner) {
  // Copies the header and marked lines of the overview and lets the user mark the one group to
  // keep. The merging itself is done by CombineMarked after the dialog has closed with OK.
  setObjectName("PrisGruppeCombine");
  SetLanCaptions("Slå sammen prisgrupper, dette vil oppdatere leveringer og sorteringer",
                 "Combine price groups, this will update deliveries and sortings",
                 "Slå saman prisgrupper, dette vil oppdatere leveringar og sorteringar");
  auto* layout = new QVBoxLayout(this);
  LInfo = new TMyLabel("Merk hvilken prisgruppe som du vil beholde",
                       "Select the price group you want to keep",
                       "Merk kva prisgruppe du vil behalde", this);
  LInfo->SetLan(CurrentLan);
  layout->addWidget(LInfo);
  View = new TView(this);
  View->setObjectName("CombineView");
  View->setMinimumSize(500, 200);
  std::string header;
  // The lines are copied as whole texts, so the list needs the same header for its columns to fit
  // them.
  Source.GetHeader(header);
  View->SetHeader(header);
  // Starting at -1 places the search before the first row, so a marked row 0 is found too. Each
  // call moves on both the line and its record number.
  std::int32_t line = -1, fp = 0;
  while (Source.NextSelectedFp(line, fp)) View->AddLine(Source.LineText(line), fp);
  // Clears any marks left from the filling, so the user has to choose the group to keep.
  View->UnselectAll();
  layout->addWidget(View);
  auto* buttons = new QHBoxLayout;
  BtnCancel = new TMyBitBtn("Avbryt", "Cancel", "Avbryt", this);
  BtnCancel->setObjectName("BtnCancel");
  BtnCancel->SetModalResult(mrCancel);
  BtnOK = new TMyBitBtn("OK", "OK", "OK", this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->SetModalResult(mrOk);
  BtnOK->SetUserLevel(-2);  // enabled by the marks, not by the rights
  BtnCancel->SetLan(CurrentLan);
  BtnOK->SetLan(CurrentLan);
  buttons->addWidget(BtnCancel);
  buttons->addWidget(BtnOK);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // Connected only after the list has been filled and unmarked, so that does not call UpdateOK.
  // The direct call that follows sets the button's first state.
  View->OnListSelChanged = [this](TView*) { UpdateOK(); };
  UpdateOK();
}

// Exactly one mark enables OK: with none there is nothing to keep, and with two or more the choice
// is not clear.
void TPrisGruppeCombine::UpdateOK() { BtnOK->setEnabled(View->SelectedCount() == 1); }

#include "moc_PrisGruppeForms.cpp"
