// The delivery overview: its controls, the start text and the menu's
// switches, the refresh with its sums, and "Meld inn".

#include "deliveries/desk/LeveringOversikt.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "deliveries/desk/DeliveryDeskActions.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "foundation/net/dBLink.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"

namespace {

// Display text only: the list is filtered by memberFp_, where 0 stands for all members.
constexpr const char* kAllMembers = "Alle medlemmer";

// A press on a read-only control runs its click (the member box).
class TLevDeskPressFilter : public QObject {
 public:
  TLevDeskPressFilter(QObject* Parent, std::function<void()> Click)
      : QObject(Parent), click_(std::move(Click)) {}
  // Returning true swallows the press, so the control does not act on it itself. The packing house
  // box therefore has to open its own popup once its click has filled it. Other events pass
  // through untouched.
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonPress) {
      // The click runs from the event loop after this press has been dealt with, because it may
      // open a search window or a popup. With the filter as context, the call is dropped if the
      // control and its filter are gone by then.
      QTimer::singleShot(0, this, [this] { click_(); });
      return true;
    }
    return false;
  }

 private:
  std::function<void()> click_;
};

// The whole option must match, so a "Key=value" entry is not found by its key alone;
// LevDeskOptionInt reads those.
bool LevDeskHas(const std::vector<std::string>& Options, const char* Name) {
  return std::find(Options.begin(), Options.end(), Name) != Options.end();
}

// Gives the number of the first "Key=n" entry that parses: "MinWidth=900" gives 900 for the key
// "MinWidth". The "=" belongs to the compared prefix, so a longer key that merely starts the same
// does not match. An entry without a readable number is passed over, and Default is returned when
// none is left.
std::int32_t LevDeskOptionInt(const std::vector<std::string>& Options, const std::string& Key,
                              std::int32_t Default) {
  for (const auto& o : Options)
    if (o.rfind(Key + "=", 0) == 0) {
      std::int32_t v = 0;
      if (ParseIntText(o.substr(Key.size() + 1), v)) return v;
    }
  return Default;
}

// The column titled Title in any language; -1 when the grid has none.
std::int32_t LevDeskColumn(TView& View, const std::string& Title) {
  std::int32_t col = -1;
  for (std::int32_t kind : {1, 0, 2})
    if (View.FindColumn(Title, col, kind, false)) return col;
  return -1;
}

// The day number of 1 January in Day's year; with LevDeskYearEnd it gives the period an overview
// opens with when it is given no dates.
std::int32_t LevDeskYearStart(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return static_cast<std::int32_t>(EncodeDateValue(y, 1, 1));
}

std::int32_t LevDeskYearEnd(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Day, y, m, d);
  return static_cast<std::int32_t>(EncodeDateValue(y, 12, 31));
}

// The setting "Medlem kan lage flere innmeldinger på samme sort".
bool SeveralAnnouncementsAllowed() {
  // No connection and a failed query both answer false, the same as the setting switched off.
  // DoAdd then still looks for an open announcement before it proposes the variety again.
  if (!dBLink) return false;
  auto config = std::make_unique<TSystemConfigRecord>();
  std::memset(config.get(), 0, sizeof *config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  if (!dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, config.get(),
                              static_cast<std::int32_t>(sizeof *config)))
    return false;
  return config->AllowMultipleInnmelding != 0;
}

}  // namespace

// The arguments map by position: P1 is the record mask, P2 the member, P3 and P4 the first and
// last day. The caller's caption is set after the other constructor has run, since that one ends
// by setting the overview's own captions and would overwrite it. A later SetMember replaces it
// again.
TLeveringOversikt::TLeveringOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TLeveringOversikt(Owner, Args.Table, Args.ViewType, Args.ViewNo, Args.P1, Args.P2, Args.P3,
                        Args.P4, Args.Text, Args.Options) {
  if (!Args.Caption.empty()) SetScreenCaption(Args.Caption);
}

// The order of the steps matters. The controls come first because the later steps write into them;
// the login's limits come before the start text and the options, and the main group is settled
// before the lists that depend on it. While building_ is set, RefreshList and ParamChanged return
// at once, so filling the filters fetches nothing.
TLeveringOversikt::TLeveringOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                     std::int16_t OversiktNr, std::uint32_t RecMask,
                                     std::int32_t MemberFp, std::int32_t FromDay,
                                     std::int32_t ToDay, const std::string& StartText,
                                     const std::vector<std::string>& Options)
    : TdBForm(Owner, Table, TBareTag{}), viewNo_(OversiktNr > 0 ? OversiktNr : 1),
      memberFp_(MemberFp), options_(Options) {
  SetFormName("LeveringOversikt");
  (void)ViewType;
  BuildControls();
  BuildButtons();
  // 2. Captions, period, print layouts.
  SetLanCaptions("Oversikt Leveringer", "Oversikt Deliveries", "Oversikt Leveringar");
  const std::int32_t today = TodayDayNumber();
  // A first day counts only together with a last day. FromDay without ToDay gives the whole
  // current year; ToDay without FromDay gives 1 January of this year up to ToDay.
  Date1->SetDayNumber(ToDay > 0 && FromDay > 0 ? FromDay : LevDeskYearStart(today));
  Date2->SetDayNumber(ToDay > 0 ? ToDay : LevDeskYearEnd(today));
  View->PrintLayouts = "FWEL";
  // 3.
  RegisterIntoStore = 1;
  EFordeling->SetStr("0");
  FillYearCombo(2006, LevDeskYearStart(today) > 0 ? 0 : 0, CProdYear, -1, false);
  {
    int y = 0, m = 0, d = 0;
    DecodeDateValue(today, y, m, d);
    // The list is rebuilt with an empty first entry for no chosen year, then 2006 up to four years
    // ahead: opened in 2025 it ends with 2029.
    CProdYear->clear();
    CProdYear->addItem(QString());
    for (int year = 2006; year <= y + 4; ++year) CProdYear->addItem(QString::number(year));
    CProdYear->setCurrentIndex(0);
  }
  // The number and name cannot be typed; a press on the box opens the member search through the
  // filter installed in BuildControls.
  EMedlem->setReadOnly(true);
  // Set before ApplyLogin, which allows adding again for a member's login.
  AllowAdd = false;
  AllowCopy = false;
  HideAddCopy = false;
  // 4. The login.
  ApplyLogin();
  // 6-7. The start text.
  ApplyStartText(StartText);
  // Runs after ApplyLogin, so an opener's Show entry wins over what the login hid: "ShowUnit"
  // brings the unit filter back for a login that is not staff.
  ApplyOptions(Options);
  // 8. A login's own sales organisation.
  if (!StrIsBlank(LoginProfile.SalesOrg)) {
    FKSalgOrg->SetItem(TrimText(LoginProfile.SalesOrg));
    // The box is locked but still read: Filter takes its text whether it is enabled or not, so the
    // login's organisation goes with the requests.
    FKSalgOrg->setEnabled(false);
  }
  // 9.
  if (Code(FKHovedGruppe).empty() && dBMedlem) FKHovedGruppe->SetItem(dBMedlem->GetDefaultHovedGruppe());
  // Quality and unit codes hang under a main group, so their master code is set here, once the
  // start text or the default has given the main group.
  FKKvalitet->SetMasterNameCode(Code(FKHovedGruppe));
  FKEnhet->SetMasterNameCode(Code(FKHovedGruppe));
  // 10. The packing house.
  gln_ = LoginProfile.SubPacker ? LoginProfile.OwnGLN : 0;
  // The choice of packing house is for staff in packing house mode. A sub-packer gets no box, as
  // gln_ was just fixed to its own GLN.
  const bool pakkerier = LoginProfile.StaffLogin && !LoginProfile.SubPacker && PakkeriMode();
  LPakkeri->setVisible(pakkerier);
  ComboPakkeri->setVisible(pakkerier);
  // The member of the arguments.
  if (memberFp_ > 0 && (LevDeskHas(Options, "MemberFields") || memberNo_ == 0)) {
    // Reached when the opener asks for the member's fields or only the record number is known; a
    // member's login normally has its number from ApplyLogin already. SetMember fills the box and
    // the captions, and does not fetch while the window is being built.
    auto m = std::make_unique<TMedlemRecord>();
    if (dBMedlem && dBMedlem->GetRecord(memberFp_, m.get()))
      SetMember(memberFp_, m->MedlemsNr, MedlemName(*m), m->SalgsOrg.get());
  }
  if (memberFp_ <= 0) EMedlem->SetStr(kAllMembers);
  resize(std::max(width(), 1100), std::max(height(), 560));
  building_ = false;
  // A mask of 0 becomes 1, as in RefreshList. The filters go along as they stand now, which is why
  // this comes after the login, the start text and the options have set them.
  InitOverview(LeveringView::ListType, viewNo_, RecMask == 0 ? 1 : RecMask, memberFp_,
               Date1->GetDayNumber(), Date2->GetDayNumber(), LevFilterText(Filter()), 0);
  // The captions depend on memberFp_ and startPack_, so they are chosen when both are known.
  ApplyCaptions();
  AnchorAtCurrentSize(this);
}

// The trimmed code of a lookup, empty when the lookup is null; an empty code means that the filter
// is not in use.
std::string TLeveringOversikt::Code(const TFKLookup* L) const {
  return L ? TrimText(L->Text()) : std::string();
}

void TLeveringOversikt::BuildControls() {
  // Four lines: the period, the member and the sums; what was delivered;
  // the state of the deliveries; where they come from.
  TFilterRow bar1(TopPanel, "LevFilterRow34", 34, 1090);
  LFra = bar1.Label("Fra", "From", "Frå", "LFra");
  Date1 = bar1.Date("Date1");
  LTil = bar1.Label("Til", "To", "Til", "LTil");
  Date2 = bar1.Date("Date2");
  EMedlem = bar1.Edit("EMedlem", 220);
  BtnUpdate = bar1.Refresh();
  BtnUpdate->setDefault(true);
  LPrintKg = bar1.Figure("LPrintKg", 0);
  LKgProd = bar1.Figure("LKgProd", 0);
  LSorted = bar1.Figure("LSorted", 0);
  bar1.Finish();

  TFilterRow bar2(TopPanel, "LevFilterRow62", 62, 1090);
  LSalgOrg = bar2.Label("Salgs.Org", "Sales org.", "Salgs.Org", "LSalgOrg");
  FKSalgOrg = bar2.Code("FKSalgOrg", "SS", 95);
  bar2.Label("Frukt", "Fruit", "Frukt", "LHovedGruppe");
  FKHovedGruppe = bar2.Code("FKHovedGruppe", "F1", 95);
  FKUnderGruppe = bar2.Code("FKUnderGruppe", "F2|F1", 95);
  LKvalitet = bar2.Label("Kvalitet", "Quality", "Kvalitet", "LKvalitet");
  FKKvalitet = bar2.Code("FKKvalitet", "QA|F1", 95);
  LEnhet = bar2.Label("Enhet", "Unit", "Eining", "LEnhet");
  FKEnhet = bar2.Code("FKEnhet", "FI|F1", 95);
  // Sub group and unit are tied to the main group as its slaves. Quality has no such link and is
  // handled in the main group's own change handler further down.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  FKHovedGruppe->FKSlave2 = FKEnhet;
  bar2.Finish();

  TFilterRow bar3(TopPanel, "LevFilterRow90", 90, 1090);
  CInnmeldt = bar3.Check("CInnmeldt", "Innmeldt", "Registered", "Innmeldt");
  // Announced and in store are ticked from the start; flags in the start text replace both ticks.
  CInnmeldt->setChecked(true);
  CInStore = bar3.Check("CInStore", "På lager", "In store", "På lager");
  CInStore->setChecked(true);
  CPakka = bar3.Check("CPakka", "Pakka", "Packed", "Pakka");
  CPlan = bar3.Check("CPlan", "Vis planlagt", "Show plan", "Vis planlagt");
  CSalgsOrgLev = bar3.Check("CSalgsOrgLev", "Salgsorg for levering", "Sales org. of delivery",
                            "Salgsorg for levering");
  LPakking = bar3.Label("Pakking", "Packing", "Pakking", "LPakking");
  // The order of the entries is part of the filter: Filter sends the index as PackStatus, and
  // ApplyCaptions takes 1 as home packed and 2 as machine packed. A new entry belongs at the end.
  CPakkeStatus = bar3.Choices("CPakkeStatus", {"¦ALLE¦ALL¦ALLE", "¦HJEMMEPAKKET¦HOMEPACKED¦HEIMEPAKKA",
                                               "¦SORTERES¦TO BE SORTED¦SORTERES"});
  // Here too the index itself is sent, as the filter's Type, with 0 for all.
  CType = bar3.Choices("CType", {"¦ALLE¦ALL¦ALLE", "¦ØKOLOGISK¦ECOLOGICAL¦ØKOLOGISK",
                                 "¦HISTORISK¦HISTORICAL¦HISTORISK"});
  LProdYear = bar3.Label("Prod.år", "Prod.year", "Prod.år", "LProdYear");
  CProdYear = bar3.Combo("CProdYear");
  bar3.Finish();

  TFilterRow bar4(TopPanel, "LevFilterRow118", 118, 1090);
  LRute = bar4.Label("Rute", "Route", "Rute", "LRute");
  FKRute = bar4.Code("FKRute", "LT", 95);
  LHentePunkt = bar4.Label("Hentepunkt", "Pickup point", "Hentepunkt", "LHentePunkt");
  FKHentePunkt = bar4.Code("FKHentePunkt", "HP|LT", 95);
  FKRute->FKSlave = FKHentePunkt;
  LArea = bar4.Label("Område", "Area", "Område", "LArea");
  FKArea = bar4.Code("FKArea", "MG", 95);
  LPakkeri = bar4.Label("Pakkeri", "Packery", "Pakkeri", "LPakkeri");
  ComboPakkeri = bar4.Combo("ComboPakkeri", 140);
  GFordeling = new TMyGroup("Fordeling over/under en størrelse", "Distribution over/under a size",
                            "Fordeling over/under ein storleik", bar4.Bar());
  GFordeling->setObjectName("GFordeling");
  static_cast<TMyGroup*>(GFordeling)->SetLan(CurrentLan);
  auto* g = new QHBoxLayout(GFordeling);
  g->setContentsMargins(4, 0, 4, 0);
  EFordeling = new TMyEdit(GFordeling);
  EFordeling->setObjectName("EFordeling");
  EFordeling->SetDataType(eReal);
  EFordeling->setFixedWidth(50);
  g->addWidget(EFordeling);
  ROver = NamedRadio(GFordeling, "ROver", "Over", "Over", "Over");
  g->addWidget(ROver);
  RUnder = NamedRadio(GFordeling, "RUnder", "Under", "Under", "Under");
  RUnder->setChecked(true);
  g->addWidget(RUnder);
  bar4.Add(GFordeling);
  bar4.Finish();
  // The size group's caption stands above its field and buttons: the line
  // is as high as the group, and the panel holds the line.
  const int groupHeight = std::max(bar4.Bar()->height(), GFordeling->sizeHint().height());
  bar4.Bar()->resize(bar4.Bar()->width(), groupHeight);
  // At least 150 high, more when the last line needs it: a line at 118 with a group 40 high gives
  // 118 + 40 + 4 = 162, while one 24 high gives 146 and the panel stays at 150.
  TopPanel->setFixedHeight(std::max(150, bar4.Bar()->y() + groupHeight + 4));

  // The optional filters start hidden; the menu's switches show them.
  for (QWidget* w : std::initializer_list<QWidget*>{
           CPlan, LPakking, CPakkeStatus, LRute, FKRute, LHentePunkt, FKHentePunkt, LArea, FKArea,
           GFordeling, LKgProd, CSalgsOrgLev, LPakkeri, ComboPakkeri})
    w->hide();

  // Every filter change refreshes.
  auto changed = [this] { ParamChanged(); };
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  // The signals clicked and activated come from the user's own choice, not from setChecked or
  // setCurrentIndex. ApplyStartText can therefore set these controls without starting a request
  // for each one.
  for (TMyCheck* c : {CInnmeldt, CInStore, CPakka, CPlan, CSalgsOrgLev})
    connect(c, &QCheckBox::clicked, this, changed);
  for (QComboBox* c : {CPakkeStatus, CType, CProdYear})
    connect(c, &QComboBox::activated, this, changed);
  for (TFKLookup* l : {FKSalgOrg, FKUnderGruppe, FKKvalitet, FKEnhet, FKRute, FKHentePunkt, FKArea})
    l->OnFKChanged = [this](TFKLookup*) { ParamChanged(); };
  // A quality belongs to one main group, so its list is tied to the new group and emptied before
  // the refresh; otherwise the old quality could be sent with the new fruit. The choice is also
  // kept as the default main group, which an overview opened without one takes up.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup* L) {
    FKKvalitet->SetMasterNameCode(Code(L));
    FKKvalitet->ClearItems();
    if (dBMedlem) dBMedlem->SetDefaultHovedGruppe(Code(L));
    ParamChanged();
  };
  // Fires on Enter or when the field is left, so a size such as 65 is not fetched first for 6 and
  // then for 65.
  connect(EFordeling, &QLineEdit::editingFinished, this, changed);
  connect(ROver, &QRadioButton::clicked, this, changed);
  connect(RUnder, &QRadioButton::clicked, this, changed);
  // The pickers move each other, without a refresh; only between two real
  // dates: a blank or refused date changes no other field.
  connect(Date1, &TMyDate::editingFinished, this, [this] {
    const std::int32_t from = Date1->GetDayNumber(), to = Date2->GetDayNumber();
    // The date just edited wins and pulls the other one along: with the last day at 1 March, a
    // first day of 10 March moves the last day to 10 March. The period is then one day and not a
    // reversed one.
    if (from > 0 && to > 0 && to < from) Date2->SetDayNumber(from);
  });
  connect(Date2, &TMyDate::editingFinished, this, [this] {
    const std::int32_t from = Date1->GetDayNumber(), to = Date2->GetDayNumber();
    if (from > 0 && to > 0 && from > to) Date1->SetDayNumber(to);
  });
  // The filter is a child of the control it watches, so Qt frees it together with that control.
  EMedlem->installEventFilter(new TLevDeskPressFilter(EMedlem, [this] { EMedlemClick(); }));
  // The filter stops the normal opening of the box, so the list is filled first and the popup then
  // opened by hand.
  ComboPakkeri->installEventFilter(new TLevDeskPressFilter(ComboPakkeri, [this] {
    ComboPakkeriDropDown();
    ComboPakkeri->showPopup();
  }));
  connect(ComboPakkeri, &QComboBox::activated, this, [this](int i) { ComboPakkeriChange(i); });
}

void TLeveringOversikt::BuildButtons() {
  // The Tag comes back as Msg.Msg in FormMessage, so a new button also needs a case there. The
  // level is the first of three limits: ApplyLogin hides buttons by kind of login, and FormShow
  // disables them by access right.
  auto button = [this](const char* Name, const char* Nb, const char* En, int Tag, int Width,
                       int Level) {
    TMyBitBtn* b = AddMsgButton(Nb, En, Tag, Width, Level);
    if (b) b->setObjectName(Name);
    return b;
  };
  BtnMeldInnFrukt = button("BtnMeldInnFrukt", "Meld inn", "Deliver", TagMeldInn, 75, 0);
  BtInnLager = button("BtInnLager", "Inn på lager", "Into store", TagInnLager, 85, 0);
  BtnSetLager = button("BtnSetLager", "LagerPos", "StorePos", TagSetLager, 75, 4);
  BtUtFraLager = button("BtUtFraLager", "Ut fra lager", "Out of Store", TagUtFraLager, 85, 4);
  BtnDiv = button("BtnDiv", "Verktøy", "Tools", TagDiv, 70, 0);
  BtnSorter = button("BtnSorter", "Sorter", "Sort", TagSorter, 60, 4);
  BtnPallets = button("BtnPallets", "Lag paller", "Make pallets", TagPallets, 85, 7);
  BtnKontroller = button("BtnKontroller", "Kontroller", "Control Kg", TagKontroller, 80, 0);
  BtnSetPakkeriGLN = button("BtnSetPakkeriGLN", "Set Pakkeri", "Set Packery", TagSetPakkeri, 85, 0);
  BtnSetProdYear = button("BtnSetProdYear", "Set Prod.År", "Set Prod.Year", TagSetProdYear, 90, 2);
  BtnVis = button("BtnVis", "Vis ...", "Show ...", TagVis, 65, 2);
  BtnPrintMerkelapper = button("BtnPrintMerkelapper", "Merkelapp", "Print labels", TagMerkelapp, 80, 0);
  BtnSplitt = button("BtnSplitt", "Splitt", "Split", TagSplitt, 60, 11);
  BtnDel2 = button("BtnDel2", "Slett", "Delete", TagDel2, 60, 0);
}

void TLeveringOversikt::ApplyLogin() {
  const bool member = LoginProfile.MemberLogin;
  // A sub-packer does not count as staff here even if its login is also marked as staff, so the
  // two kinds can be given different buttons.
  const bool staff = LoginProfile.StaffLogin && !LoginProfile.SubPacker;
  const bool sub = LoginProfile.SubPacker;
  const bool producer = LoginProfile.ProducerLogin;
  // 1. The filter panel: staff see every row.
  if (!staff) {
    for (QWidget* w : std::initializer_list<QWidget*>{LKvalitet, FKKvalitet, LEnhet, FKEnhet})
      w->hide();
  }
  // A member's login is bound to its own member, whatever member the opener passed. EMedlemClick
  // returns at once for such a login, so the search cannot change it.
  if (member) {
    memberFp_ = LoginProfile.MemberFp;
    memberNo_ = LoginProfile.MemberNo;
    memberName_ = TrimText(LoginProfile.MemberName1 + " " + LoginProfile.MemberName2);
    memberSalesOrg_ = LoginProfile.SalesOrg;
    EMedlem->SetStr(memberName_);
    // What a member announces has not arrived yet, so DoAdd leaves the date into store unset.
    RegisterIntoStore = 0;
    AllowAdd = true;
    // The hidden ticks still count: Filter reads whether they are checked, not whether they can be
    // seen, so the start values or the start text keep deciding which states are listed.
    for (QWidget* w : std::initializer_list<QWidget*>{CInnmeldt, CInStore, CPakka, LRute, FKRute})
      w->hide();
  } else {
    // Filter takes this tick into account only while the box is visible, so showing it is what
    // makes it work.
    CSalgsOrgLev->show();
    AllowDelete = ProfileHasAccess(4);
  }
  // 5. Which buttons the login sees.
  auto show = [](TMyBitBtn* b, bool On) {
    if (b) b->setVisible(On);
  };
  // Visibility follows the kind of login alone; the access rights come later in FormShow. Staff
  // without access 4 therefore see the tools button, but disabled.
  show(BtnMeldInnFrukt, staff || sub || producer);
  show(BtInnLager, staff);
  show(BtnSetLager, staff || sub);
  show(BtUtFraLager, staff || sub);
  show(BtnDiv, staff || CurrentUser.Level > 7);
  show(BtnSorter, staff || sub);
  show(BtnPallets, staff || sub);
  show(BtnKontroller, staff || sub);
  show(BtnSetPakkeriGLN, staff && PakkeriMode());
  show(BtnSplitt, CurrentUser.Level > 10);
  show(BtnDel2, IsViewDeveloperUser());
}

// Without flags in the text the ticks from BuildControls stand. The packing status is also kept in
// startPack_, since the caption follows the status the window was opened with and not a later
// choice in the box.
void TLeveringOversikt::ApplyStartText(const std::string& Text) {
  const TLevStartText s = ParseLevStartText(Text);
  if (s.FlagsGiven) {
    CInnmeldt->setChecked(s.Innmeldt);
    CInStore->setChecked(s.InStore);
    CPakka->setChecked(s.Pakka);
    CPlan->setChecked(s.Plan);
    CPakkeStatus->setCurrentIndex(s.PackStatus);
    startPack_ = s.PackStatus;
  }
  // A start text without a main group falls back to the default one, if the member table is there
  // to give it.
  FKHovedGruppe->SetItem(s.MainGroup.empty() && dBMedlem ? dBMedlem->GetDefaultHovedGruppe()
                                                          : s.MainGroup);
  FKUnderGruppe->SetItem(s.SubGroup);
}

void TLeveringOversikt::ApplyOptions(const std::vector<std::string>& Options) {
  auto has = [&](const char* Name) { return LevDeskHas(Options, Name); };
  // Hide is handled before Show, so a control named by both ends up shown. With neither option it
  // keeps the state that BuildControls and ApplyLogin gave it.
  auto setShown = [&](const char* Hide, const char* Show, std::initializer_list<QWidget*> W) {
    for (QWidget* w : W) {
      if (Hide && has(Hide)) w->hide();
      if (Show && has(Show)) w->show();
    }
  };
  setShown("HidePacked", "ShowPacked", {CPakka});
  setShown("HideInStore", "ShowInStore", {CInStore});
  setShown("HideAnnounced", "ShowAnnounced", {CInnmeldt});
  setShown("HideDates", nullptr, {LFra, LTil, Date1, Date2});
  setShown("HideUpdate", nullptr, {BtnUpdate});
  setShown(nullptr, "ShowPlan", {CPlan});
  setShown(nullptr, "ShowPackingStatus", {LPakking, CPakkeStatus});
  setShown(nullptr, "ShowUnit", {LEnhet, FKEnhet});
  setShown(nullptr, "ShowRoute", {LRute, FKRute});
  setShown(nullptr, "ShowPickupPoint", {LHentePunkt, FKHentePunkt});
  setShown(nullptr, "ShowArea", {LArea, FKArea});
  setShown(nullptr, "ShowSizeDistribution", {GFordeling});
  // "Vis planlagt" up in the toolbar row.
  const std::int32_t planTop = has("PlanAtTop") ? 6 : LevDeskOptionInt(Options, "ShowPlanTop", -1);
  if (planTop >= 0) {
    // The box leaves its filter line for the panel itself, so that it can be placed freely. Qt
    // hides a widget when its parent changes, so it must be shown again afterwards.
    CPlan->setParent(TopPanel);
    CPlan->move(380, planTop);
    CPlan->show();
  }
  memberAll_ = has("MemberAll");
  if (memberAll_) EMedlem->SetStr(kAllMembers);
  if (has("AnnounceLevel99") && BtnMeldInnFrukt) BtnMeldInnFrukt->SetUserLevel(99);
  // Only noted here: the announcement needs a shown window, so FormShow starts it.
  pressAnnounce_ = has("PressAnnounce");
  topPanel_ = LevDeskOptionInt(Options, "TopPanel", 0);
  // Replaces the height that BuildControls worked out from the filter lines; 0 or no option keeps
  // that height.
  if (topPanel_ > 0) TopPanel->setFixedHeight(topPanel_);
  // An opener that names the member (the announcement form) may give the
  // window a minimum width.
  const std::int32_t minWidth = LevDeskOptionInt(Options, "MinWidth", 0);
  if (minWidth > 0) setMinimumWidth(minWidth);
}

// The four member fields change together, so that no number, name or sales organisation of the
// former member is left for DoAdd to copy. A record number of 0 or less clears them and means all
// members.
void TLeveringOversikt::SetMember(std::int32_t Fp, std::int32_t Number, const std::string& Name,
                                  const std::string& SalesOrg) {
  memberFp_ = Fp > 0 ? Fp : 0;
  memberNo_ = memberFp_ > 0 ? Number : 0;
  memberName_ = memberFp_ > 0 ? Name : std::string();
  memberSalesOrg_ = memberFp_ > 0 ? SalesOrg : std::string();
  EMedlem->SetStr(memberFp_ > 0 ? IntText(memberNo_) + " " + memberName_ : kAllMembers);
  ApplyCaptions();
  // During construction the member is set before the first request, so there is nothing to refresh
  // yet.
  if (!building_) RefreshList();
}

void TLeveringOversikt::ApplyCaptions() {
  // A chosen member goes before the packing status. A member's own login sees just its own
  // deliveries, so it keeps the general captions.
  if (memberFp_ > 0 && !LoginProfile.MemberLogin) {
    const std::string c = "Levering for " + IntText(memberNo_) + " " + memberName_;
    SetLanCaptions(c, c, c);
  } else if (startPack_ == 1) {
    SetLanCaptions("Oversikt hjemmepakket frukt", "View home packed fruit",
                   "Oversikt heimepakka frukt");
  } else if (startPack_ == 2) {
    SetLanCaptions("Oversikt maskinpakket frukt", "View machine packed fruit",
                   "Oversikt maskinpakka frukt");
  } else {
    SetLanCaptions("Oversikt Leveringer", "Oversikt Deliveries", "Oversikt Leveringar");
  }
}

TLevFilter TLeveringOversikt::Filter() const {
  TLevFilter f;
  f.Innmeldt = CInnmeldt->isChecked();
  f.InStore = CInStore->isChecked();
  f.Pakka = CPakka->isChecked();
  f.Plan = CPlan->isChecked();
  // A box without a current entry has index -1 in Qt; it is sent as 0, which means all.
  f.PackStatus = std::max(0, CPakkeStatus->currentIndex());
  f.Type = std::max(0, CType->currentIndex());
  f.Over = ROver->isChecked();
  f.Under = RUnder->isChecked();
  // Qt calls a control visible only when its window is shown too. A filter read before the window
  // is shown therefore leaves this choice out, even if the box is ticked.
  f.SalgsOrgLev = CSalgsOrgLev->isVisible() && CSalgsOrgLev->isChecked();
  f.SalesOrg = Code(FKSalgOrg);
  f.MainGroup = Code(FKHovedGruppe);
  f.SubGroup = Code(FKUnderGruppe);
  f.Quality = Code(FKKvalitet);
  f.Route = Code(FKRute);
  f.PickupPoint = Code(FKHentePunkt);
  f.Unit = Code(FKEnhet);
  f.Area = Code(FKArea);
  // 0 means no limit to one packing house, which is what the box's empty last entry sets.
  f.Gln = gln_;
  f.SizeLimit = TrimText(EFordeling->GetStr());
  std::int32_t year = 0;
  if (ParseIntText(CProdYear->currentText().toStdString(), year)) f.ProdYear = year;
  return f;
}

// Which view shows a member's deliveries depends on two settings of the chosen main group, read
// from its code. Without a main group, the code table or a matching code, the present view is
// kept.
std::int16_t TLeveringOversikt::MemberDeliveredView() const {
  auto main = std::make_unique<TFKRecord>();
  const std::string code = Code(FKHovedGruppe);
  if (!dBFK || code.empty() || !dBFK->GetCode("F1", code, main.get())) return viewNo_;
  return LevMemberDeliveredView(HovedGruppeDeliveryOverNewYear(*main),
                                HovedGruppeProducerSeesPalletKg(*main));
}

void TLeveringOversikt::RefreshList() {
  if (building_) return;
  // A period with a date that is no date is not fetched: the date is
  // reported with the focus back in it, and the list stays as it is.
  for (TMyDate* d : {Date1, Date2})
    if (d->isVisible() && d->CheckDate()) return;
  if (memberFp_ <= 0) EMedlem->SetStr(kAllMembers);
  std::int16_t view = viewNo_;
  // Looked up at each refresh, since the user may have changed the main group since the last one.
  // Views outside this family are left alone.
  if (IsLevMemberDeliveredView(view)) view = MemberDeliveredView();
  double limit = 0;
  // An empty or unreadable size counts as 0.
  if (!ParseFloatText(TrimText(EFordeling->GetStr()), limit)) limit = 0;
  view = LevSizeView(view, limit, ROver->isChecked(), RUnder->isChecked());
  // The grid's columns belong to the view they were fetched for, so they are dropped when the main
  // group or the size limit leads to another view.
  if (view != viewNo_) {
    viewNo_ = view;
    View->ClearColumns();
  }
  QElapsedTimer clock;
  clock.start();
  // Called by its qualified name on purpose: the override of Create2 in this class calls
  // RefreshList, so an unqualified call would go round in circles. Day numbers below 0 are sent as
  // 0.
  TdBForm::Create2(LeveringView::ListType, viewNo_,
                   View->ViewCtl.RecMask == 0 ? 1 : View->ViewCtl.RecMask, memberFp_, std::max(Date1->GetDayNumber(), 0), std::max(Date2->GetDayNumber(), 0),
                   LevFilterText(Filter()));
  // Milliseconds to seconds with one decimal: 1234 gives "1.2 seconds".
  const std::string took = FloatText(1, clock.elapsed() / 1000.0) + " seconds";
  // The time the request took, in the status bar's third panel: the
  // caption stays the overview's (callers set it).
  StatusPanels[2]->setMinimumWidth(
      StatusPanels[2]->fontMetrics().horizontalAdvance(QString::fromStdString(took)) + 12);
  StatusPanels[2]->setText(QString::fromStdString(took));
  // Column 1 exists only when the grid has at least two columns.
  if (View->ColumnCount() > 1) View->SortByColumn(1, false);
  if (BtnSetProdYear) BtnSetProdYear->setVisible(LevDeskColumn(*View, "¦Prod¦Prod¦¦") >= 0);
  // A shown window summed the new lines as they came in (ListChanged); the
  // sort changes no sum.
  if (!isVisible()) UpdateSums();
}

// The arguments are left unused, because RefreshList reads the view, the member, the period and
// the filters from the window itself. Requests that reach the form through the base class thus
// follow what the user sees.
void TLeveringOversikt::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                                std::int32_t, std::int32_t, const std::string&) {
  // The creation's own request waits for the form's show; later ones are
  // the refresh with the filters as they stand.
  if (building_ || !isVisible()) return;
  RefreshList();
}

void TLeveringOversikt::UpdateSums() {
  // Columns are found by title because the views differ in which ones they have and where. A
  // missing one gives -1, and its sum is then skipped.
  const std::int32_t count = LevDeskColumn(*View, "¦Antall¦Items¦¦");
  std::int32_t store = LevDeskColumn(*View, "¦Lager¦Store¦¦");
  // Views without a store column may have a plain "Kg" column, which then serves for the store sum
  // and, lacking delivered kg, for the delivered sum too.
  if (store < 0) store = LevDeskColumn(*View, "Kg");
  const std::int32_t prod = LevDeskColumn(*View, "¦Prod¦Prod¦¦");
  // "Levert" sums what was delivered: the delivered kg where the view has
  // them (kg in store are only what still stands there).
  std::int32_t delivered = LevDeskColumn(*View, "¦Levert kg¦Delivered kg¦¦");
  if (delivered < 0) delivered = store;
  double storeKg = 0, prodKg = 0, crates = 0, deliveredKg = 0;
  if (count >= 0 || store >= 0) {
    for (std::int32_t i = 0; i < View->LineCount(); ++i) {
      // Foot lines and lines without a record number are not deliveries; adding them would make
      // the sums too high.
      if (View->IsFootLine(i) || View->LineFp(i) <= 0) continue;
      // Negative kg count as 0 in the three weight sums: 500, -20 and 300 give 800. Crates further
      // down are added as they stand, so 10 and -2 give 8.
      if (store >= 0) storeKg += std::max(View->CellFloat(i, store), 0.0);
      if (delivered >= 0) deliveredKg += std::max(View->CellFloat(i, delivered), 0.0);
      if (prod >= 0) prodKg += std::max(View->CellFloat(i, prod), 0.0);
      if (count >= 0) crates += View->CellFloat(i, count);
    }
  }
  LKgProd->setVisible(prod >= 0);
  if (prod >= 0)
    LKgProd->setText(QString::fromStdString(FloatGroupedText(0, prodKg) + " kg " +
                                            LanText("¦hos produsent¦at producers¦¦")));
  std::string print;
  if (viewNo_ == LeveringView::InStore)
    print = FloatGroupedText(0, storeKg) + " kg " + LanText("¦på lager¦in store¦¦");
  else
    print = LanText("¦Levert¦Delivered¦¦") + " " + FloatText(0, std::round(crates)) + " " +
            LanText("¦kasser¦boxes¦kassar¦¦") + " / " + FloatGroupedText(0, deliveredKg) + " kg";
  LPrintKg->setText(QString::fromStdString(print));
  // The note belongs to the sorted column; for a view without that column the text is emptied, so
  // that it does not linger from the view before.
  LSorted->setText(LevDeskColumn(*View, "¦Sortert¦Sorted¦¦") >= 0
                       ? QString::fromStdString(LanText(
                             "¦Sortert kg er inkludert overvekt¦Sorted kg includes overweight¦¦"))
                       : QString());
}

// Keeps the sums in step with the grid when its lines change, not just after a refresh;
// RefreshList relies on this for a shown window.
void TLeveringOversikt::ListChanged() {
  TdBForm::ListChanged();
  if (!building_) UpdateSums();
}

// Changes made before the window is shown fetch nothing, as the list is fetched when it is shown,
// with the filters as they then stand.
void TLeveringOversikt::ParamChanged() {
  if (!building_ && isVisible()) RefreshList();
}

void TLeveringOversikt::ChangeView(std::int32_t OversiktNr) {
  // RefreshList clears the columns only when it picks another view itself. Here viewNo_ already
  // holds the new number, so the columns must be cleared before the call.
  viewNo_ = static_cast<std::int16_t>(OversiktNr);
  View->ClearColumns();
  RefreshList();
}

void TLeveringOversikt::EMedlemClick() {
  // These logins may not look at other members' deliveries through the search, so a press on the
  // box does nothing for them.
  if (LoginProfile.MemberLogin || LoginProfile.ProducerLogin || LoginProfile.WorkerLogin) return;
  if (!dBMedlem) return;
  // The member search from the chosen member, with its "Alle" button: a
  // member chosen, or "Alle" for all members again; Cancel changes nothing.
  SearchMemberRecord(this, dBMedlem, memberFp_, [this](const TMedlemRecord* m) {
    if (m)
      SetMember(m->Header.RecNo, m->MedlemsNr, MedlemName(*m), m->SalgsOrg.get());
    else
      SetMember(0, 0, std::string(), std::string());
  }, "VA");
}

void TLeveringOversikt::ComboPakkeriDropDown() {
  // Filled once, at the first press. Filling it again would reset the box to its empty entry while
  // gln_ still held the house chosen earlier.
  if (pakkeriFilled_) return;
  pakkeriFilled_ = true;
  ComboPakkeri->clear();
  // The server lists the own company first.
  for (const TPakkeri& p : PakkeriList()) ComboPakkeri->addItem(QString::fromStdString(p.Name));
  // The empty entry goes last and is selected, matching a list that is not limited to one packing
  // house. ComboPakkeriChange relies on this position.
  ComboPakkeri->addItem(QString());
  ComboPakkeri->setCurrentIndex(ComboPakkeri->count() - 1);
}

void TLeveringOversikt::ComboPakkeriChange(int Index) {
  // The position decides: with three houses and the empty entry, 0 is the own company, 1 and 2 are
  // looked up by name, and 3 removes the limit. Changing the order in which the box is filled
  // means changing these tests.
  if (Index == 0)
    gln_ = OwnPakkeri().Gln;
  else if (Index == ComboPakkeri->count() - 1)
    gln_ = 0;
  else
    gln_ = ::PakkeriGln(ComboPakkeri->itemText(Index).toStdString());
  RefreshList();
}

void TLeveringOversikt::FormShow() {
  building_ = false;
  // The base class applies the buttons' user levels here, so the rights below must come after it
  // or be overwritten.
  TdBForm::FormShow();
  // A window the menu opens fetches its list once it has been painted.
  if (!FirstListPending()) RefreshList();
  // The rights of the buttons, after the levels the show applied.
  const bool sub = LoginProfile.SubPacker, producer = LoginProfile.ProducerLogin;
  const bool innmeld = ProfileHasAccess(3), lev = ProfileHasAccess(4),
             sort2 = ProfileHasAccess(15), pallets = ProfileHasAccess(26);
  // This can only take away: a right that is present leaves the button as it is, so it cannot
  // enable one that the user level has turned off.
  auto allow = [](TMyBitBtn* b, bool On) {
    if (b && !On) b->setEnabled(false);
  };
  allow(BtnMeldInnFrukt, innmeld || sub || producer || LoginProfile.MemberLogin);
  allow(BtInnLager, innmeld || lev || sub);
  allow(BtnSetLager, lev || sub);
  allow(BtUtFraLager, lev || sub);
  allow(BtnDiv, lev);
  allow(BtnSorter, sort2 || sub);
  allow(BtnPallets, pallets);
  allow(BtnKontroller, lev || sort2);
  allow(BtnSetPakkeriGLN, CurrentUser.Level > 9 || lev);
  // The screens behind these three buttons are registered by name; a button whose screen is not
  // registered is disabled and its tooltip says so.
  ScreenButton(BtnSorter, "TSorteringManuell");
  ScreenButton(BtnPallets, "TPalleLagPaller");
  ScreenButton(BtnPrintMerkelapper, "TLeveringPrintLabels");
  if (pressAnnounce_) {
    // Cleared before the call, so that showing the window again does not start another
    // announcement.
    pressAnnounce_ = false;
    // The menu's announcement: "Meld inn" at once, whoever may see the
    // button (a member's login announces its own fruit).
    QTimer::singleShot(0, this, [this] { DoAdd(); });
  }
}

void TLeveringOversikt::ScreenButton(TMyBitBtn* Button, const char* Screen) {
  if (!Button || IsScreenRegistered(Screen)) return;
  Button->setEnabled(false);
  Button->setToolTip(QString::fromStdString(
      LanText("¦Ikke tilgjengelig i denne installasjonen ennå¦Not available in this installation "
              "yet¦Ikkje tilgjengeleg i denne installasjonen enno¦¦")));
}

void TLeveringOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagMeldInn: DoAdd(); return;
    case TagInnLager: IntoStore(); return;
    case TagSetLager: SetStorePosition(); return;
    case TagUtFraLager: OutOfStore(); return;
    case TagDiv: ToolsMenu(); return;
    case TagSorter: ManualSorting(); return;
    case TagPallets: MakePallets(); return;
    case TagKontroller: ControlKg(); return;
    case TagSetPakkeri: SetPackingHouse(); return;
    case TagSetProdYear: SetProdYear(); return;
    case TagVis: ShowMenu(); return;
    case TagMerkelapp: PrintLabels(); return;
    case TagSplitt: Split(); return;
    case TagDel2: DeleteMarked(); return;
    // Messages that are not from this overview's own buttons are left to the base class.
    default: TdBForm::FormMessage(Msg);
  }
}

// ---------------------------------------------------------------------------
// "Meld inn"

void TLeveringOversikt::DoAdd() {
  // Prepares a new delivery for the chosen member, proposes the goods of that member's last
  // delivery and opens the edit form on it. Nothing is saved here. A form whose table is null or
  // of another type, such as the one made for the layout check, does nothing.
  auto* table = dynamic_cast<TdBLevering*>(Table());
  if (!table) return;
  if (memberFp_ <= 0) {
    LanMessageDlg(this, "Velg medlem først", TMsgDlgType::Error, mbOK);
    return;
  }
  // The name is copied into the delivery itself, so an announcement without it is stopped and
  // logged with the user's name.
  if (TrimText(memberName_).empty()) {
    DebugInfo("LeveringsOversikt.Add: MedlemsNavn manglar for user " +
        TrimText(CurrentUser.Name.get()));
    LanMessageDlg(this, "¦Intern feil: Medlemsnavn manglar¦Internal error: Producer name missing¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  auto l = std::make_unique<TLeveringRecord>();
  table->InitRecord(l.get());
  l->ProdusentNavn.set(Utf8Left(memberName_, 40));
  l->MedlemFp = memberFp_;
  l->MedlemNr = memberNo_;
  l->SalgsOrg.set(memberSalesOrg_);
  l->RegistrertAv.set(Utf8Left(TrimText(CurrentUser.Name.get()), 30));
  l->LeveringsDato = TodayDayNumber();
  // The date into store is stamped only for logins that register goods as they arrive; for a
  // member's own announcement it stays as InitRecord left it.
  if (RegisterIntoStore == 1) l->DatoInn = NowDateTime();
  auto last = std::make_unique<TLeveringRecord>();
  table->InitRecord(last.get());
  std::int32_t next = 0;
  if (table->GetLastDelivery(memberFp_, *last, next)) {
    // The fields are taken over one by one and not as a whole record, so that what is special to
    // the last delivery stays behind and the rest keeps the values from InitRecord.
    l->Enhet = last->Enhet;
    l->Hovedgruppe = last->Hovedgruppe;
    l->Undergruppe = last->Undergruppe;
    l->Klassifisering = last->Klassifisering;
    l->KgPrKasse = last->KgPrKasse;
    l->AntPrEnhet = last->AntPrEnhet;
    l->StykkNavn = last->StykkNavn;
    l->PrisPrStykk = last->PrisPrStykk;
    l->Okologisk = last->Okologisk;
    l->HjemmePakket = last->HjemmePakket;
    l->VareFp = last->VareFp;
    l->KgPrVare = last->KgPrVare;
    l->VareKode = last->VareKode;
    for (int i = 0; i < 2; ++i) {
      l->PrisGruppe[i].PrisGruppeFp = last->PrisGruppe[i].PrisGruppeFp;
      l->PrisGruppe[i].Navn = last->PrisGruppe[i].Navn;
      l->PrisGruppe[i].Klasse = last->PrisGruppe[i].Klasse;
    }
    std::int32_t prod = LeveringProdYearDay(*last);
    int y = 0, m = 0, d = 0;
    DecodeDateValue(prod, y, m, d);
    // Without a usable production year, the year of the last delivery's date is used instead: one
    // delivered on 15 March 2024 with no production day gives LevProdYearDay(2024). The year test
    // also catches a day that is set but falls before 1980.
    if (prod <= 0 || y < 1980) {
      DecodeDateValue(last->LeveringsDato, y, m, d);
      prod = LevProdYearDay(y);
    }
    SetLeveringProdYearDay(*l, prod);
    // Only the identity, name and class of the two price groups were taken over, not their shares,
    // so the whole delivery starts in the first group.
    l->PrisGruppe1Andel = 100.0f;
    auto main = std::make_unique<TFKRecord>();
    if (dBFK && dBFK->GetCode("F1", l->Hovedgruppe.get(), main.get())) {
      std::vector<std::string> names(1);
      // Splits the main group's text at each bar into test names. Empty parts are kept, so
      // positions hold: "A||C" gives A, an empty name and C.
      for (const char c : std::string(main->Str1964.get())) {
        if (c == '|')
          names.emplace_back();
        else
          names.back() += c;
      }
      // Each test slot is written, with an empty name where the text has too few parts; parts
      // beyond the last slot are dropped.
      for (int i = 0; i < LeveringTester; ++i)
        l->Tester[i].Navn.set(Utf8Left(i < static_cast<int>(names.size()) ? TrimText(names[i]) : "", 30));
    }
  }
  // The edit form proposes the member's number itself: the one reserved
  // with the defaults is given back.
  if (next > 0) table->ReleaseNumber(next);
  if (!SeveralAnnouncementsAllowed() &&
      table->CountOpenInnmeldinger(memberFp_, 0, l->Hovedgruppe.get(), l->Undergruppe.get(),
                                   l->Enhet.get()) >= 1) {
    // The member already has an open announcement of this main group, sub group and unit. The main
    // group stays, but sub group and unit are emptied, so the form does not propose the same goods
    // a second time.
    l->Undergruppe.set("");
    l->Enhet.set("");
  }
  // Copied after the emptying above, so it holds the values the edit form is opened with.
  LastNewDelivery = *l;
  if (TRecordEditForm* form = table->CreateEditFormForCopy(
          nullptr, this, y() + 60, x() + 40, l.get(), std::string(), true)) {
    if (QWidget* w = WindowWidget(form)) {
      // Passing the window flags along keeps the form a window of its own; setParent with the
      // parent alone would turn it into a child inside this overview.
      w->setParent(this, w->windowFlags());
      // Changing the parent moves a widget to 0,0 in Qt and hides it, so the position is given
      // again here and ShowForm comes afterwards.
      w->move(x() + 40, y() + 60);
    }
    form->ShowForm();
    // The variety taken over from the last delivery gets what choosing it
    // gives: the organic tick, the earliest picking date by the spraying
    // journal and the check for open announcements.
    if (auto* edit = dynamic_cast<TLeveringEdit*>(form)) edit->FKUnderGruppeFKChanged();
  }
}

#include "moc_LeveringOversikt.cpp"
