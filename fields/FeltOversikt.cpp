// The field overview.

#include "fields/FeltOversikt.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "fields/FeltCalc.h"
#include "fields/FeltOverviewTools.h"
#include "fields/FeltScreens.h"
#include "fields/MyFelt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

// The slot is a local static, built on the first call, so another module can set it no matter
// which source file is initialised first. FeltSpecialUser() gives the slot and a second pair of
// brackets runs the hook.
THookSlot<bool()>& FeltSpecialUser() {
  static THookSlot<bool()> slot("FeltSpecialUser", [] { return false; });
  return slot;
}

THookSlot<bool()>& FeltHarvestPickingOn() {
  static THookSlot<bool()> slot("FeltHarvestPickingOn", [] { return false; });
  return slot;
}

// The flags come in the fixed order E, K, I, N, L, X, and the bars are written even around empty
// parts, so each part keeps its position. Organic and Industry with main group "A" and variety "B"
// give "EI|A|B|||"; with nothing set the text is "|||||".
std::string TFeltFilter::Text() const {
  std::string flags;
  if (Organic) flags += "E";
  if (Consumption) flags += "K";
  if (Industry) flags += "I";
  if (NotHarvested) flags += "N";
  if (LastYear) flags += "L";
  if (IgnoreMemberError) flags += "X";
  return flags + "|" + Main + "|" + Sub + "||" + SalesOrg + "|" + Area;
}

namespace {

// FindTitled looks for these titles in the view. If a column is renamed there and not here, it is
// no longer found and the sum text becomes empty.
const char* const kAreaTitle = "¦Areal¦Area¦¦";
const char* const kTreesTitle = "¦Antall¦Trees¦Antal¦¦";
const char* const kPlantWord = "¦tre¦trees¦¦";

// The language variants of a triple-language text (the plain text itself
// when it has none).
std::vector<std::string> Variants(const std::string& Text) {
  std::vector<std::string> out;
  // A text without a leading bar is returned as its own single variant, also when it is empty.
  if (Text.empty() || Text.rfind("¦", 0) != 0) return {Text};
  std::string part;
  // The index runs one step past the last byte so that a final part without a closing bar is
  // stored too. "¦Areal¦Area¦¦" gives "Areal" and "Area"; the empty part between the last two bars
  // is dropped.
  for (std::size_t i = std::strlen("¦"); i <= Text.size(); ++i) {
    if (i == Text.size() || Text.compare(i, std::strlen("¦"), "¦") == 0) {
      if (!part.empty()) out.push_back(part);
      part.clear();
      // The bar can take more than one byte. In UTF-8 it takes two: this line skips one and the
      // loop's own step the other.
      i += std::strlen("¦") - 1;
    } else {
      part += Text[i];
    }
  }
  return out;
}

// Compares each trimmed title, without regard to case, with every language variant, so the column
// is found whichever language the view shows. The leftmost match wins; -1 means there is none.
std::int32_t FindTitled(const TView& View, const std::string& Title) {
  const std::vector<std::string> names = Variants(Title);
  for (std::int32_t c = 0; c < View.ColumnCount(); ++c) {
    const std::string t = UpperText(TrimText(View.ColumnTitle(c)));
    for (const std::string& n : names)
      if (t == UpperText(n)) return c;
  }
  return -1;
}

// Used both when the constructor fills the code fields and when CurrentFilter reads them, so both
// directions apply the same trimming and the same limit of 30.
std::string Cut30(const std::string& Text) { return Utf8Left(TrimText(Text), 30); }

}  // namespace

std::string FeltSumText(const TView& View, const std::string& PlantWord) {
  const std::int32_t area = FindTitled(View, kAreaTitle);
  const std::int32_t trees = FindTitled(View, kTreesTitle);
  if (area < 0 || trees < 0) return {};
  double sumTrees = 0, sumArea = 0;
  for (std::int32_t l = 0; l < View.LineCount(); ++l) {
    // Foot lines are left out so that their figures are not added on top of those of the field
    // lines.
    if (View.IsFootLine(l)) continue;
    sumTrees += View.CellFloat(l, trees);
    sumArea += View.CellFloat(l, area);
  }
  return FloatText(0, sumTrees) + " " + PlantWord + " / " + FloatText(1, sumArea) + " mål";
}

// ---------------------------------------------------------------------------

TFeltOversikt::TFeltOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TFeltOversikt(Owner, Args.Table, Args.ViewType != 0 ? Args.ViewType : FeltView::ListType,
                    Args.ViewNo != 0 ? Args.ViewNo : 1, Args.P1 != 0 ? Args.P1 : 1, Args.P2,
                    Args.P3, Args.P4, Args.Text, Args.Options) {}

// Builds the controls first and fills them afterwards, all while building_ is true. Change
// handlers that fire meanwhile return at once from GroupsChanged or Reload, and the list is loaded
// a single time, by the last statement.
TFeltOversikt::TFeltOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                             std::int16_t OversiktNr, std::uint32_t N1, std::int32_t N2,
                             std::int32_t N3, std::int32_t N4, const std::string& AStr,
                             const std::vector<std::string>& Options)
    : TdBForm(Owner, Table, ViewType, OversiktNr, N1, N2, N3, N4, AStr),
      viewType_(ViewType),
      viewNo_(OversiktNr),
      n1_(N1) {
  SetFormName("FeltOversikt");
  const bool member = IsMemberLogin();
  std::memset(&medlem_, 0, sizeof medlem_);
  // A member login gets its own record number whatever N2 says. For other logins an N2 of 0 or 1
  // leaves the record zeroed, which means all growers.
  const std::int32_t fp = member ? OwnMemberFp() : N2;
  if (dBMedlem && (member ? fp > 0 : fp > 1)) {
    // A failed read may leave the buffer partly filled. Zeroing it again puts RecNo back to 0, the
    // value MedlemFp() gives when no grower is chosen.
    if (!dBMedlem->GetRecord(fp, &medlem_)) std::memset(&medlem_, 0, sizeof medlem_);
  }
  auto has = [&](const char* o) { return std::find(Options.begin(), Options.end(), o) != Options.end(); };
  hideSum_ = has("HideSumLabel");
  BuildFilters();
  BuildButtons();
  SetCaptions();
  plantWord_ = LanText(kPlantWord);
  // The filter given: main group and variety.
  std::vector<std::string> parts(1);
  // AStr starts with the main group and has no flags part ahead of it, unlike the text
  // TFeltFilter::Text makes.
  for (char ch : AStr) {
    if (ch == '|')
      parts.emplace_back();
    else
      parts.back() += ch;
  }
  // Guarantees exactly two parts: "A" becomes "A" and an empty variety, while "A|B|C" keeps "A"
  // and "B".
  parts.resize(2);
  FKHovedGruppe->SetItem(Cut30(parts[0]));
  // The variety belongs to a main group, so the lookup is told its main group before it gets its
  // own code.
  FKUndergruppe->SetMasterNameCode(Cut30(parts[0]));
  FKUndergruppe->SetItem(Cut30(parts[1]));
  DDate->SetDayNumber(TodayDayNumber());
  View->PrintLayouts = "FW";
  HideDocuments = true;
  EMedlem->clear();

  if (member) {
    EMedlem->SetEditable(false);
    EMedlem->SetStr(std::to_string(OwnMemberNo()) + " " + CurrentUser.Name.get());
    LSalgOrg->hide();
    FKSalgOrg->hide();
    CShowAllLastYear->show();
  } else {
    if (!medlem_.Header.RecNo) EMedlem->clear();
    else EMedlem->SetStr(MedlemNrAndName(medlem_));
    // With harvest picking on, the area takes the place of the sales organisation, and the login's
    // own sales organisation is then not filled in. Otherwise a profile that has one fixes the
    // field to it.
    if (FeltHarvestPickingOn()()) {
      LSalgOrg->hide();
      FKSalgOrg->hide();
      LArea->show();
      FKArea->show();
    } else if (!StrIsBlank(LoginProfile.SalesOrg)) {
      FKSalgOrg->SetItem(LoginProfile.SalesOrg);
      FKSalgOrg->SetEditable(false);
    }
  }
  BtnDiv->setVisible(CurrentUser.Level > 7);
  CIgnoreMedlemError->setVisible(CurrentUser.Level > 10 && !has("HideMemberError"));
  if (has("HideLastYear")) CShowAllLastYear->hide();
  LSum->setVisible(!hideSum_);
  setMinimumWidth(1010);
  resize(std::max(width(), 1010), std::max(height(), 500));
  AnchorAtCurrentSize(this);
  // Must come before Reload, which does nothing while the flag is set and would leave the list
  // unfilled.
  building_ = false;
  Reload();
}

// Creates the three filter rows and connects their handlers. It has to run before anything else in
// the constructor touches a filter control, because the pointers have no value until then.
void TFeltOversikt::BuildFilters() {
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  auto code = [&](const char* Name, const char* Category) {
    TFKLookup* l = bar.Code(Name, Category, 110);
    // The default for every code field: read the plant word again, then reload. FKArea gets a
    // plain Reload below instead, since the area has no bearing on the plant word.
    l->OnFKChanged = [this](TFKLookup*) { GroupsChanged(); };
    return l;
  };
  bar.Label("Medlem", "Member", "Medlem");
  // A member login sees its own fields only: no choice (EMedlemClick).
  EMedlem = bar.MemberSearch("EMedlem", 180, [this] { EMedlemClick(); });
  EMedlem->SetHints("Klikk for å velge medlem", "Click to choose a member",
                    "Klikk for å velja medlem");
  bar.Label("Hovedgruppe", "Main Group", "Hovudgruppe");
  FKHovedGruppe = code("FKHovedGruppe", "F1");
  bar.Label("Undergruppe", "Sub Group", "Undergruppe");
  FKUndergruppe = code("FKUndergruppe", "F2|F1");
  // Ties the variety field to the main group field, matching its "F2|F1" category.
  FKHovedGruppe->FKSlave = FKUndergruppe;
  LSalgOrg = bar.Label("Salgs.Org", "Sales Org.", "Salgs.Org");
  FKSalgOrg = code("FKSalgOrg", "SS");
  LArea = bar.Label("Område", "Area", "Område");
  FKArea = code("FKArea", "MG");
  FKArea->OnFKChanged = [this](TFKLookup*) { Reload(); };
  // Both stay hidden unless the constructor finds harvest picking switched on. CurrentFilter
  // relies on this hidden state to leave the area out.
  LArea->hide();
  FKArea->hide();

  bar.NextLine();
  bar.Label("Gjelder", "Valid", "Gjeld");
  DDate = bar.Date("DDate");
  BtnUpdate = bar.Refresh();
  // In a dialog, Qt lets Enter press an auto-default button; this keeps Enter in a filter field
  // from doing so.
  BtnUpdate->setAutoDefault(false);
  bar.Layout()->addSpacing(12);
  LSum = bar.Figure("LSum", 260);

  bar.NextLine();
  CEcological = bar.Check("CEcological", "Bare økologisk", "Organic only", "Berre økologisk");
  CKonsum = bar.Check("CKonsum", "Konsum", "Consumption", "Konsum");
  CIndustri = bar.Check("CIndustri", "Industri", "Industry", "Industri");
  CNotHarvested = bar.Check("CNotHarvested", "Ikke høstet i år", "Not harvested this year",
                            "Ikkje hausta i år");
  CShowAllLastYear = bar.Check("CShowAllLastYear", "Vis felt ferdig i fjor",
                               "Show fields finished last year", "Vis felt ferdige i fjor");
  CIgnoreMedlemError = bar.Check("CIgnoreMedlemError", "Ignorer medlemfeil", "Ignore member errors",
                                 "Ignorer medlemsfeil");
  bar.Finish();
  bar.Bar()->setMinimumWidth(1000);
  TopPanel->setFixedHeight(124);

  // The ticks use clicked, which Qt sends for the user's action but not for setChecked. The
  // handlers can therefore untick each other without starting a second reload.
  connect(CEcological, &QCheckBox::clicked, this, [this] { GroupsChanged(); });
  connect(CShowAllLastYear, &QCheckBox::clicked, this, [this] { GroupsChanged(); });
  connect(CNotHarvested, &QCheckBox::clicked, this, [this] { CNotHarvestedClick(); });
  connect(CKonsum, &QCheckBox::clicked, this, [this] { CKonsumOrIndustriClick(); });
  connect(CIndustri, &QCheckBox::clicked, this, [this] { CKonsumOrIndustriClick(); });
  connect(CIgnoreMedlemError, &QCheckBox::clicked, this, [this] { Reload(); });
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Reload(); });
  // Qt sends editingFinished on leaving the field too, even when nothing was typed. Comparing with
  // the day last listed avoids a needless reload.
  connect(DDate, &QLineEdit::editingFinished, this, [this] {
    if (DDate->GetDayNumber() != listDay_) Reload();
  });
}

void TFeltOversikt::BuildButtons() {
  // Accepts null, so a button that AddMsgButton did not create is passed on as null instead of
  // being dereferenced.
  auto name = [](TMyBitBtn* b, const char* n) {
    if (b) b->setObjectName(n);
    return b;
  };
  BtnVisSproyt = name(AddMsgButton("Vis behandling", "Show treatment", TagVisSproyt, 100, 0),
                      "BtnVisSproyt");
  BtnShowTeig = name(AddMsgButton("Vis teig", "Show plot", TagShowTeig, 80, 0), "BtnShowTeig");
  BtnShowAllTeiger = name(AddMsgButton("Vis alle teiger", "Show all plots", TagShowAllTeiger, 100, 0),
                          "BtnShowAllTeiger");
  BtnGodkjenn = name(AddMsgButton("Godkjenn", "Approve", TagGodkjenn, 80, 5), "BtnGodkjenn");
  BtnDiv = name(AddMsgButton("Diverse", "Misc.", TagDiv, 80, 0), "BtnDiv");
  // The constructor and the "Diverse" menu use BtnDiv without a null test, so a button must exist
  // even when none was added.
  if (!BtnDiv) BtnDiv = new TMyBitBtn(MsgPanel);
  DivMenu = new QMenu(this);
  DivMenu->setObjectName("DivMenu");
}

// ---------------------------------------------------------------------------

void TFeltOversikt::SetCaptions() {
  if (MedlemFp() <= 0) {
    SetLanCaptions("Alle plantinger", "All fields", "Alle plantingar");
    return;
  }
  const std::string name = TrimText(medlem_.EtterNavn.get()) + " " + TrimText(medlem_.ForNavn.get());
  SetLanCaptions("Plantinger for " + name, "Fields for " + name, "Plantingar for " + name);
}

// Takes a snapshot of the controls. Reload and FilterText both go through it, so the list and the
// form's filter text follow the same rules.
TFeltFilter TFeltOversikt::CurrentFilter() const {
  TFeltFilter f;
  f.Organic = CEcological->isChecked();
  f.Consumption = CKonsum->isChecked();
  f.Industry = CIndustri->isChecked();
  f.NotHarvested = CNotHarvested->isChecked();
  f.LastYear = CShowAllLastYear->isChecked();
  f.IgnoreMemberError = CIgnoreMedlemError->isChecked();
  f.Main = Cut30(FKHovedGruppe->Text());
  f.Sub = Cut30(FKUndergruppe->Text());
  f.SalesOrg = Cut30(FKSalgOrg->Text());
  // A child widget is not visible before its window is shown, although show() was called on it.
  // The isHidden test makes the area count already in the constructor's first load.
  f.Area = FKArea->isVisible() || !FKArea->isHidden() ? Cut30(FKArea->Text()) : std::string();
  return f;
}

std::string TFeltOversikt::FilterText() {
  // During construction the controls may not exist yet, so the base class answers.
  if (building_) return TdBForm::FilterText();
  return CurrentFilter().Text();
}

// Builds the list anew from the chosen grower, the date and the current filter. The day is stored
// first because the date field's handler compares against it. Grower 0 asks for all growers.
void TFeltOversikt::Reload() {
  if (building_) return;
  listDay_ = DDate->GetDayNumber();
  Create2(viewType_, viewNo_, n1_, std::max(0, MedlemFp()), 0, listDay_, CurrentFilter().Text());
  // Sorting comes after Create2, since it works on the list just loaded.
  if (IsMemberLogin()) View->SortByColumn(0, true);
  ShowSums();
}

void TFeltOversikt::ShowSums() {
  // The order of the tests matters: LSum has no value until BuildFilters has run, and building_
  // stops the evaluation before it is read.
  if (building_ || !LSum) return;
  LSum->setText(QString::fromStdString(FeltSumText(*View, plantWord_)));
}

void TFeltOversikt::ListChanged() {
  TdBForm::ListChanged();
  ShowSums();
}

// The record is replaced before SetCaptions and Reload because both read the grower from medlem_.
// An Fp of 0, or one that cannot be read, leaves it zeroed: the grower box is emptied and all
// growers are listed.
void TFeltOversikt::SetMedlem(std::int32_t Fp) {
  std::memset(&medlem_, 0, sizeof medlem_);
  if (Fp > 0 && dBMedlem && !dBMedlem->GetRecord(Fp, &medlem_))
    std::memset(&medlem_, 0, sizeof medlem_);
  if (medlem_.Header.RecNo > 0)
    EMedlem->SetStr(MedlemNrAndName(medlem_));
  else
    EMedlem->clear();
  SetCaptions();
  Reload();
}

void TFeltOversikt::EMedlemClick() {
  if (IsMemberLogin() || !dBMedlem) return;
  // A cancelled search returns 0, which switches the list to all growers.
  SetMedlem(ChooseFieldGrower(this));
}

// Looks up the chosen main group in code table "F1" and takes its plant word. With no group, an
// unknown code or a blank word, the general "tre"/"trees" is used.
void TFeltOversikt::ReadPlantWord() {
  plantWord_.clear();
  TFKRecord kind{};
  const std::string main = Cut30(FKHovedGruppe->Text());
  if (dBFK && !main.empty() && dBFK->GetCode("F1", main, &kind))
    plantWord_ = TrimText(HovedGruppeTreNavn(kind));
  if (plantWord_.empty()) plantWord_ = LanText(kPlantWord);
}

void TFeltOversikt::GroupsChanged() {
  if (building_) return;
  // Read before Reload, which ends by writing the sum text with this word.
  ReadPlantWord();
  Reload();
}

// Ticking "not harvested" clears both crop uses, and ticking either crop use clears "not
// harvested". Consumption and industry may be ticked together.
void TFeltOversikt::CNotHarvestedClick() {
  if (CNotHarvested->isChecked()) {
    CKonsum->setChecked(false);
    CIndustri->setChecked(false);
  }
  GroupsChanged();
}

void TFeltOversikt::CKonsumOrIndustriClick() {
  if (CKonsum->isChecked() || CIndustri->isChecked()) CNotHarvested->setChecked(false);
  GroupsChanged();
}

// Adds the field defaults after the base class has set its own. Record must point to a
// TFeltRecord, because the cast is unchecked.
void TFeltOversikt::InitNewRecordForm(void* Record) {
  TdBForm::InitNewRecordForm(Record);
  auto* r = static_cast<TFeltRecord*>(Record);
  const std::int32_t today = TodayDayNumber();
  r->PlanteDato = today;
  r->RyddaDato = FeltNewRemovalDay(today);
  r->MedlemsNr = medlem_.MedlemsNr;
  r->MedlemFp = std::max(0, MedlemFp());
  auto* table = dynamic_cast<TdBFelt*>(Table());
  // The next field number is counted per grower, so it stays 0 while all growers are listed or
  // when the table is not a TdBFelt.
  r->FeltNr = table && MedlemFp() > 0 ? table->NextFeltNr(MedlemFp()) : 0;
}

// ---------------------------------------------------------------------------
// The buttons

QWidget* TFeltOversikt::ShowSpraying() {
  // The journal follows the year of the list's date, or this year when the date field is empty.
  return OpenFieldSpraying(this, View, FeltYearOfDay(DDate->GetDayNumber() > 0 ? DDate->GetDayNumber() : TodayDayNumber()));
}

// Goes from the one selected line to its field record, and from that record's TeigFp to the plot's
// edit form. Each missing link, such as a field without a plot, ends in null.
QWidget* TFeltOversikt::ShowTeig() {
  if (!View->RequireOneSelected(windowTitle().toStdString())) return nullptr;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp) || fp <= 0 || !Table()) return nullptr;
  TFeltRecord r{};
  if (!Table()->GetRecord(fp, &r) || r.TeigFp <= 0) return nullptr;
  TdbView* plots = TableList.Find("Teig");
  if (!plots) return nullptr;
  TRecordEditForm* form = plots->OpenEditFormByFp(this, r.TeigFp, y() + 100, x() + 100, "");
  if (!form) return nullptr;
  form->ShowForm();
  return dynamic_cast<QWidget*>(form);
}

QWidget* TFeltOversikt::ShowAllTeiger() {
  TScreenArgs a;
  a.Table = TableList.Find("Teig");
  a.ViewType = 1002;
  a.ViewNo = 1;
  a.P1 = 1;
  // With no grower chosen the record is zeroed, so P2, P3 and the text are 0, 0 and empty.
  a.P2 = std::max(0, MedlemFp());
  a.P3 = medlem_.MedlemsNr;
  a.P4 = 0;
  a.Text = MedlemFp() > 0 ? MedlemName(medlem_) : std::string();
  a.Left = 100;
  a.Top = 100;
  return OpenScreen("TTeigOversikt", this, a);
}

std::int32_t TFeltOversikt::Godkjenn() {
  // Tested here as well as on the button, since the method is public and can be called without it.
  if (CurrentUser.Level < 5) return 0;
  if (!View->RequireSelection(LanText("¦Godkjenn¦Approve¦Godkjenn¦¦"))) return 0;
  const std::string question = LanText("¦Sette¦Set¦Sette¦¦") + " " +
                               std::to_string(View->SelectedCount()) + " " +
                               LanText("¦felt som godkjennt¦as approved¦som godkjennt¦¦");
  // Any answer other than Yes, closing the box included, leaves the fields as they are.
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return 0;
  auto* table = dynamic_cast<TdBFelt*>(Table());
  if (!table) return 0;
  const std::int32_t n = table->ApproveSelected(*View, TodayDayNumber());
  View->Paint();
  ShowSums();
  return n;
}

// Asks for a member number, checks that it is a whole number, looks the member up and only then
// changes the marked fields. A number that finds no member ends the method without a change or a
// message.
void TFeltOversikt::BtnByttProdusentClick() {
  if (!View->RequireSelection(LanText("¦Bytt produsent¦Set producer¦Bytt produsent"))) return;
  std::string answer = std::to_string(SystemId);
  const std::string caption = LanText("¦Bytt produsent på¦Change producer on¦¦") + " " +
                              std::to_string(View->SelectedCount()) + " " +
                              LanText("¦Poster¦Records¦Postar¦¦");
  if (!AskShortStr(this, "Medlem.Nr:", caption, answer)) return;
  std::int32_t nr = 0;
  if (!ParseIntText(TrimText(answer), nr)) {
    UiBridge().MessageDlg("'" + TrimText(answer) + "' " +
                              LanText("¦er ikke et gyldig heltall¦is not a valid integer value"
                                      "¦er ikkje eit gyldig heiltal¦¦"),
                          TMsgDlgType::Error, mbOK);
    return;
  }
  TMedlemRecord m{};
  auto* table = dynamic_cast<TdBFelt*>(Table());
  if (!dBMedlem || !table || !dBMedlem->GetMedlemByNr(nr, false, &m)) return;
  // Number and record number come from the same member record, so the two references on the field
  // agree.
  table->SetProducerOnSelected(*View, m.MedlemsNr, m.Header.RecNo);
  View->Paint();
}

std::int32_t TFeltOversikt::ExportFields() {
  auto* table = dynamic_cast<TdBFelt*>(Table());
  return table ? table->ExportSelectedAndShow(*View) : 0;
}

void TFeltOversikt::SetGroups() {
  // ChangeGroupsOnSelected gets this form as owner and the view with the marked lines; the sums
  // are refreshed afterwards in any case.
  if (auto* table = dynamic_cast<TdBFelt*>(Table())) table->ChangeGroupsOnSelected(this, *View);
  ShowSums();
}

void TFeltOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagVisSproyt:
      ShowSpraying();
      break;
    case TagShowTeig:
      ShowTeig();
      break;
    case TagShowAllTeiger:
      ShowAllTeiger();
      break;
    case TagGodkjenn:
      Godkjenn();
      break;
    case TagDiv: {
      // Refilled at each click, so entries do not pile up and the special-user hook and the user
      // level are read afresh.
      DivMenu->clear();
      if (FeltSpecialUser()())
        DivMenu->addAction(QString::fromStdString(LanText("¦Bytt produsent¦Set producer¦Bytt produsent")),
                           this, [this] { BtnByttProdusentClick(); });
      if (CurrentUser.Level > 9) {
        DivMenu->addAction(QString::fromStdString(LanText("¦Eksporter felt¦Export fields¦Eksporter felt")),
                           this, [this] { ExportFields(); });
        DivMenu->addAction(
            QString::fromStdString(LanText("¦Bytt Hovedgruppe/Undergruppe¦Set Main/Sub groups")),
            this, [this] { SetGroups(); });
      }
      // A level 8 or 9 user who is not the special user sees the button but gets no entries; no
      // empty menu is then opened.
      if (!DivMenu->isEmpty()) DivMenu->popup(BtnDiv->mapToGlobal(QPoint(0, BtnDiv->height())));
      break;
    }
    default:
      break;
  }
}

#include "moc_FeltOversikt.cpp"
