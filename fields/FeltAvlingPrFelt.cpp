// The crop per field of one year.

#include "fields/FeltAvlingPrFelt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <vector>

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
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

// Shows the crop of each field for one year in a read-only overview, narrowed by grower, sales
// organisation, crop groups and organic or standard growing. The bar at the top holds the choices,
// and a change in one of them runs Reload, which reads the controls again and recreates the list
// with a year range and a filter text. That text starts with KI plus S, E or SE, then the three
// codes after bars: organic with codes A and B and no sub group gives "KIE|A|B|". The chosen
// grower is kept as a record number, where 0 stands for all members.
std::string FeltAvlingFilter(int Kind, const std::string& SalesOrg, const std::string& Main,
                             const std::string& Sub) {
  std::string flags = "KI";
  if (Kind == TFeltAvlingPrFelt::KindStandard)
    flags += "S";
  else if (Kind == TFeltAvlingPrFelt::KindOrganic)
    flags += "E";
  else
    flags += "SE";
  return flags + "|" + SalesOrg + "|" + Main + "|" + Sub;
}

namespace {

std::int32_t ThisYear() { return FeltYearOfDay(TodayDayNumber()); }

// Trims before cutting, so leading blanks do not use up any of the 30 places.
std::string Cut30(const std::string& Text) { return Utf8Left(TrimText(Text), 30); }

// Splits at each bar and keeps empty parts, so positions stay fixed: "A||B" with Count 4 gives
// "A", "", "B", "". Empty text still gives one empty part before the padding.
std::vector<std::string> BarParts(const std::string& Text, std::size_t Count) {
  std::vector<std::string> parts(1);
  for (char ch : Text) {
    if (ch == '|')
      parts.emplace_back();
    else
      parts.back() += ch;
  }
  // Pads up to Count so callers can index that far without a check; the max keeps surplus parts
  // instead of cutting them off.
  parts.resize(std::max(parts.size(), Count));
  return parts;
}

}  // namespace

// Opened from the screen registry: P2 carries the member's record number, P4 the year and Text the
// filter.
TFeltAvlingPrFelt::TFeltAvlingPrFelt(QWidget* Owner, const TScreenArgs& Args)
    : TFeltAvlingPrFelt(Owner, dBMedlem, Args.P2, Args.P4, Args.Text) {}

// The order of the steps matters: the controls are built and filled first, then the member is
// settled, and only then does InitOverview get its arguments, because CurrentFilter reads the
// controls and medlemFp_ must be final.
TFeltAvlingPrFelt::TFeltAvlingPrFelt(QWidget* Owner, TdbView* Members, std::int32_t N2,
                                     std::int32_t Year, const std::string& Filter)
    : TdBForm(Owner, Members, TBareTag{}) {
  SetFormName("FeltAvlingPrFelt");
  SetLanCaptions(
      "Avlingsresultat i totalt kg produsert (hjemmepakket + press + levert til sortering) "
      "fordelt på felt",
      "Result in total kg produced (packed at home + press + delivered to sorting) for each field",
      "Avlingsresultat i totalt kg produsert (heimepakka + press + levert til sortering) fordelt "
      "på felt");
  // A year below 1900, such as 0 from a caller that gives none, means the current one.
  const std::int32_t year = Year < 1900 ? ThisYear() : Year;

  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  auto code = [&](const char* Name, const char* Category) {
    TFKLookup* l = bar.Code(Name, Category, 100);
    l->OnFKChanged = [this](TFKLookup*) { Reload(); };
    return l;
  };
  bar.Label("Medlem", "Member", "Medlem");
  // A member login sees its own fields only: no choice (EMedlemClick).
  EMedlem = bar.MemberSearch("EMedlem", 170, [this] { EMedlemClick(); });
  bar.Label("Salgs.Org", "Sales Org.", "Salgs.Org");
  FKSalgsOrg = code("FKSalgsOrg", "SS");
  bar.Label("Hovedgruppe", "Main Group", "Hovudgruppe");
  FKHovedGruppe = code("FKHovedGruppe", "F1");
  bar.Label("Undergruppe", "Sub Group", "Undergruppe");
  FKUnderGruppe = code("FKUnderGruppe", "F2|F1");
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  bar.NextLine();
  bar.Label("Gjelder år", "Year", "Gjeld år");
  CYear = bar.Combo("CYear");
  bar.Layout()->addSpacing(12);
  bar.Label("Økologisk / Standard", "Organic / Standard", "Økologisk / Standard", "LKind");
  const std::vector<TMyRadio*> kinds =
      bar.Radios({{"CShowAll", "¦Alle¦All¦Alle¦¦"},
                  {"CShowStd", "¦Standard (ikke økologisk)¦Standard (not organic)¦Standard (ikkje økologisk)¦¦"},
                  {"CShowEco", "¦Økologisk¦Organic¦Økologisk¦¦"}});
  CShowAll = kinds[0];
  CShowStd = kinds[1];
  CShowEco = kinds[2];
  bar.Layout()->addSpacing(12);
  bar.Label("Kr/Da = Utbetalt uten mva", "NOK/daa = paid without VAT", "Kr/Da = Utbetalt utan mva",
            "LKrDa");
  bar.Finish();
  bar.Bar()->setMinimumWidth(1000);
  TopPanel->setFixedHeight(94);


  for (int y = 2006; y <= ThisYear() + 4; ++y) CYear->addItem(QString::number(y));
  CYear->setCurrentText(QString::number(year));

  // Four parts are asked for, so the indexes up to 3 below are valid even when Filter is empty.
  const std::vector<std::string> parts = BarParts(Filter, 4);
  FKHovedGruppe->SetItem(Cut30(parts[1]));
  FKUnderGruppe->SetMasterNameCode(Cut30(parts[1]));
  FKUnderGruppe->SetItem(Cut30(parts[2]));
  FKSalgsOrg->SetItem(Cut30(parts[3]));

  // A member login is tied to its own record whatever N2 says, and can change neither the grower
  // nor the sales organisation.
  if (IsMemberLogin()) {
    medlemFp_ = OwnMemberFp();
    EMedlem->SetEditable(false);
    EMedlem->SetStr(std::to_string(OwnMemberNo()) + " " + CurrentUser.Name.get());
    FKSalgsOrg->SetEditable(false);
  } else {
    // A negative number becomes 0, all members.
    medlemFp_ = std::max(0, N2);
    // The sales organisation of the login profile replaces the one from Filter and is locked, so
    // this must come after the filter has been applied.
    if (!StrIsBlank(LoginProfile.SalesOrg)) {
      FKSalgsOrg->SetItem(LoginProfile.SalesOrg);
      FKSalgsOrg->SetEditable(false);
    }
    if (medlemFp_ > 0 && dBMedlem) {
      TMedlemRecord m{};
      if (dBMedlem->GetRecord(medlemFp_, &m)) {
        medlemNavn_ = MedlemName(m);
        EMedlem->SetStr(MedlemNrAndName(m));
      }
    }
  }

  BtnShowFelt = AddMsgButton("Vis felt", "Show field", TagShowFelt, 80, 0);
  if (BtnShowFelt) BtnShowFelt->setObjectName("BtnShowFelt");
  BtnVisSproyt = AddMsgButton("Vis sprøyting", "Show spraying", TagVisSproyt, 100, 0);
  if (BtnVisSproyt) BtnVisSproyt->setObjectName("BtnVisSproyt");

  // Connected only after the years are filled in and one is selected, so that filling the combo
  // does not ask for reloads.
  connect(CYear, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
  for (TMyRadio* kind : {CShowAll, CShowStd, CShowEco})
    connect(kind, &QRadioButton::clicked, this, [this] { Reload(); });

  // The period runs from 1 January to 31 December, both given as day numbers; Reload builds the
  // same range.
  InitOverview(ListType, ListNo, 1, medlemFp_, EncodeDayNumber(1, 1, year),
               EncodeDayNumber(31, 12, year), CurrentFilter(), 0);
  AllowAdd = AllowCopy = AllowDelete = false;
  HideAddCopy = HideDelete = true;
  HideDocuments = true;
  if (dBFelt) View->PrintTitle = LanText(dBFelt->Caption2);
  View->PrintLayouts = "FWE";
  setMinimumWidth(1010);
  resize(std::max(width(), 1010), std::max(height(), 500));
  AnchorAtCurrentSize(this);
  // Must stay last: until it is cleared, Reload returns at once, so lookups changed during
  // construction cannot recreate a half-built list.
  building_ = false;
}

std::int32_t TFeltAvlingPrFelt::Year() const {
  std::int32_t y = 0;
  if (!ParseIntText(CYear->currentText().toStdString(), y) || y < 1900) return ThisYear();
  return y;
}

// With neither of the two specific buttons checked the answer is KindAll, so it also covers the
// case where no button is checked.
int TFeltAvlingPrFelt::Kind() const {
  if (CShowStd->isChecked()) return KindStandard;
  if (CShowEco->isChecked()) return KindOrganic;
  return KindAll;
}

std::string TFeltAvlingPrFelt::CurrentFilter() const {
  return FeltAvlingFilter(Kind(), Cut30(FKSalgsOrg->Text()), Cut30(FKHovedGruppe->Text()),
                          Cut30(FKUnderGruppe->Text()));
}

std::string TFeltAvlingPrFelt::FilterText() { return CurrentFilter(); }

void TFeltAvlingPrFelt::Reload() {
  if (building_) return;
  const std::int32_t y = Year();
  Create2(ListType, ListNo, 1, medlemFp_, EncodeDayNumber(1, 1, y), EncodeDayNumber(31, 12, y),
          CurrentFilter());
}

// SetMedlem calls this once medlemFp_ and medlemNavn_ agree, since the number picks the wording
// and the name fills it.
void TFeltAvlingPrFelt::SetGrowerCaption() {
  if (medlemFp_ <= 0) {
    SetLanCaptions("Tre / Felter for alle medlemmer", "Trees / Fields for all members",
                   "Tre / Felt for alle medlemer");
    return;
  }
  SetLanCaptions("Tre / Felter for " + medlemNavn_, "Trees / Fields for " + medlemNavn_,
                 "Tre / Felt for " + medlemNavn_);
}

// The old grower is cleared first, so a number of 0 or less, or a record that cannot be read,
// leaves the list showing all members. The caption and the list are renewed in either case.
void TFeltAvlingPrFelt::SetMedlem(std::int32_t Fp) {
  medlemFp_ = 0;
  medlemNavn_.clear();
  EMedlem->clear();
  TMedlemRecord m{};
  if (Fp > 0 && dBMedlem && dBMedlem->GetRecord(Fp, &m) && m.Header.RecNo > 0) {
    medlemFp_ = m.Header.RecNo;
    medlemNavn_ = TrimText(m.EtterNavn.get()) + " " + TrimText(m.ForNavn.get());
    EMedlem->SetStr(MedlemNrAndName(m));
  }
  SetGrowerCaption();
  Reload();
}

// The login is tested here as well as in the constructor, so a click can never move a member login
// to another grower.
void TFeltAvlingPrFelt::EMedlemClick() {
  if (IsMemberLogin() || !dBMedlem) return;
  SetMedlem(ChooseFieldGrower(this));
}

// Needs exactly one selected line and returns null when there is none, when it has no record
// number or when no form opens. The form is placed relative to this window, 100 down and 150 to
// the right.
QWidget* TFeltAvlingPrFelt::ShowFelt() {
  if (!View->RequireOneSelected(windowTitle().toStdString())) return nullptr;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp) || fp <= 0 || !dBFelt) return nullptr;
  TRecordEditForm* form = dBFelt->OpenEditFormFromView(View, fp, y() + 100, x() + 150, "");
  if (!form) return nullptr;
  form->ShowForm();
  return dynamic_cast<QWidget*>(form);
}

// Passes the year chosen in the bar, so the spraying shown belongs to the same season as the list.
QWidget* TFeltAvlingPrFelt::ShowSpraying() {
  return OpenFieldSpraying(this, View, Year());
}

// The clicked row and column are ignored; ShowFelt works from the selection in View.
void TFeltAvlingPrFelt::ListDoubleClicked(std::int32_t, std::int32_t) { ShowFelt(); }

// The tags are those given to AddMsgButton in the constructor; messages with other tags do nothing
// here.
void TFeltAvlingPrFelt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == TagShowFelt) ShowFelt();
  if (Msg.Msg == TagVisSproyt) ShowSpraying();
}


#include "moc_FeltAvlingPrFelt.cpp"
