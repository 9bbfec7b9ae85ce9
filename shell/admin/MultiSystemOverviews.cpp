// The multi-system overviews of members, fields and deliveries.

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "deliveries/desk/DeliveryDeskActions.h"
#include "records/deliveries/LeveringRecord.h"
#include "fields/MyFelt.h"
#include "records/fields/FeltRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "shell/admin/MultiSystemCsv.h"
#include "shell/admin/dbFormMultiSystem.h"
#include "shell/login/LoginSettings.h"
#include "shell/settings/uLocalConfig.h"
#include "sorting/MySortering.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Builds three filterable overviews, of members, fields and deliveries, on the common
// TdbFormMultiSystem form. Each constructor creates its filter controls and buttons and ends with
// RefreshView, which packs the filter state into a bar-separated text, sends it with SendRequest
// and, for fields and deliveries, then fills the summary figures from the loaded grid. Button
// clicks arrive in FormMessage by tag, and tags a form doesn't know go on to the base class. CSV
// export is handed to the functions of MultiSystemCsv, and most delivery actions to the delivery
// desk.
bool IsDeveloper() { return IsDeveloperUserCode(CurrentUser.Code.get()); }

// Gives an empty text for a null lookup too, so a filter part can be built without a check at the
// call.
std::string Code(const TFKLookup* L) { return L ? TrimText(L->Text()) : std::string(); }

// The column titled Title in any language (numbers first, then texts);
// -1 when the grid has none.
std::int32_t FindTitled(TView* View, const std::string& Title) {
  std::int32_t col = -1;
  // The first kind that matches wins, so when columns of several kinds share a title, the one
  // found under kind 1 is returned.
  for (std::int32_t kind : {1, 0, 2})
    if (View->FindColumn(Title, col, kind, false)) return col;
  return -1;
}

// Shows a form made by a table object beside its owner.
void ShowBeside(QWidget* Owner, QWidget* Form, int Right, int Below) {
  // A null form is skipped, so callers can pass on what they got. The offsets count from the
  // owner's top left corner: an owner at 100,200 with 40,50 puts the form at 140,250.
  if (!Form) return;
  Form->move(Owner->x() + Right, Owner->y() + Below);
  Form->show();
}

}  // namespace

// ---------------------------------------------------------------------------
// Members

TMultiSystemMedlemOversikt::TMultiSystemMedlemOversikt(QWidget* Owner, TdbView* Table,
                                                       std::int16_t ViewType,
                                                       std::int16_t OversiktNr,
                                                       std::uint32_t RecMask, std::int32_t L1,
                                                       std::int32_t L2, std::int32_t L3,
                                                       const std::string& AStr)
    : TdbFormMultiSystem(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr) {
  setObjectName("MultiSystemMedlemOversikt");
  ComboShowType = new QComboBox(FilterPanel);
  ComboShowType->setObjectName("ComboShowType");
  // The order of these items is what ShowTypeLetter decodes by index, so a new entry must be added
  // there as well.
  for (const char* t : {"¦ALT¦ALL¦ALT", "¦STANDARD¦STANDARD¦STANDARD",
                        "¦ØKOLOGISK¦ECOLOGICAL¦ØKOLOGISK"})
    ComboShowType->addItem(QString::fromStdString(LanText(t)));
  ComboShowType->setCurrentIndex(0);
  Filters().Add(ComboShowType);
  FKHovedGruppe = FilterCodeLookup("FKHovedGruppe", "F1");
  FKUnderGruppe = FilterCodeLookup("FKUnderGruppe", "F2|F1");
  // Links the sub group to the main group as its slave, which is why both lookups must exist
  // before this line.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  Filters().NextLine();
  CShowFieldStatus = FilterCheck(
      "¦Vis oversikt med felt oppdateringsstatus de siste¦Show field update status¦¦",
      "CShowFieldStatus", false);
  EMnd = new TMyEdit(FilterPanel);
  EMnd->setObjectName("EMnd");
  EMnd->SetDataType(eInt);
  EMnd->setFixedWidth(40);
  EMnd->SetStr("12");
  // The month count can be edited only while the field-status box is ticked; the click handler
  // below switches this.
  EMnd->setReadOnly(true);
  Filters().Add(EMnd);
  // The field-status box switches the view: the columns differ.
  disconnect(CShowFieldStatus, &QCheckBox::clicked, this, nullptr);
  // The form's earlier clicked connections are dropped just above, so a click doesn't also run an
  // older handler against the old view number. The view number is set and the columns are cleared
  // before RefreshView, so that the reply builds its columns for the view now chosen.
  connect(CShowFieldStatus, &QCheckBox::clicked, this, [this](bool On) {
    EMnd->setReadOnly(!On);
    viewNo_ = On ? MedlemView::MultiSystemUpdated : MedlemView::MultiSystem;
    View->ClearColumns();
    RefreshView();
  });
  // activated comes from a choice by the user and not from setCurrentIndex, so preparing the box
  // in this constructor sends no request.
  connect(ComboShowType, &QComboBox::activated, this, [this] { RefreshView(); });
  // Months count only in the updated view, so leaving the field in the ordinary view sends
  // nothing.
  connect(EMnd, &QLineEdit::editingFinished, this, [this] {
    if (viewNo_ == MedlemView::MultiSystemUpdated) RefreshView();
  });

  AllowAdd = false;
  AllowCopy = false;
  // Deletion is tied to the developer user code and not to a level; other users don't see the
  // button at all.
  AllowDelete = IsDeveloper();
  HideAddCopy = true;
  HideDelete = !AllowDelete;

  BtnFields = AddMsgButton("Plantefelt", "Fields", TagFields, 80, 1);
  BtnSortings = AddMsgButton("Sorteringer", "Sorting", TagSortings, 90, 0);
  BtnDeliveries = AddMsgButton("Leveringer", "Deliveries", TagDeliveries, 90, 0);
  for (TMyBitBtn* b : {BtnFields, BtnSortings, BtnDeliveries})
    if (b) b->setObjectName(b == BtnFields ? "BtnFields" : b == BtnSortings ? "BtnSortings"
                                                                            : "BtnDeliveries");
  // The sorting and delivery buttons need a level of at least 11, while the field button has no
  // such limit.
  const bool above10 = CurrentUser.Level > 10;
  if (BtnSortings) BtnSortings->setVisible(above10);
  if (BtnDeliveries) BtnDeliveries->setVisible(above10);
  BtnEmail = AddMsgButton("Send E-Post", "Send EMail", TagEmail, 90, 0);
  if (BtnEmail) BtnEmail->setObjectName("BtnEmail");
  BtnSms = AddMsgButton("Send SMS", "Send SMS", TagSms, 80, 0);
  if (BtnSms) {
    BtnSms->setObjectName("BtnSms");
    BtnSms->setVisible(LoginProfile.StaffLogin);
    // A user without the right to send SMS sees the button disabled.
    if (!CurrentUser.MaySendSms) BtnSms->SetUserLevel(-1);
  }
  AddCsvButton(MultiSystemCsvAllowed(SystemId));
  // Any view number other than MultiSystemUpdated opens as the ordinary member view. It must be
  // settled before RefreshView, which reads viewNo_ to decide whether months are sent.
  viewNo_ = OversiktNr == MedlemView::MultiSystemUpdated ? MedlemView::MultiSystemUpdated
                                                         : MedlemView::MultiSystem;
  RefreshView();
}

// Turns the type box into the first part of the filter: index 1 gives F, index 2 gives E. "All",
// and also no choice (-1), gives an empty text, which leaves that part of the filter blank.
std::string TMultiSystemMedlemOversikt::ShowTypeLetter() const {
  switch (ComboShowType->currentIndex()) {
    case 1: return "F";
    case 2: return "E";
    default: return "";
  }
}

void TMultiSystemMedlemOversikt::RefreshView() {
  std::int32_t months = 0;
  if (viewNo_ == MedlemView::MultiSystemUpdated) ParseIntText(TrimText(EMnd->GetStr()), months);
  // The parts go by position: type letter, sales organisation, main group, sub group. Empty parts
  // keep their bars, so standard members of sales organisation S1 with no groups chosen give
  // "F|S1||".
  const std::string filter = ShowTypeLetter() + "|" + LoginProfile.SalesOrg + "|" +
                             Code(FKHovedGruppe) + "|" + Code(FKUnderGruppe);
  SendRequest(MedlemView::MultiSystemType, viewNo_, 0,
              viewNo_ == MedlemView::MultiSystemUpdated ? months : 0, filter, 0);
}

bool TMultiSystemMedlemOversikt::CsvExport() { return ExportMembersCsv(*this); }

// Two kinds of user may open a member: staff from level 8 who are not logged in as a member, and a
// member on their own record. A member login of level 9 therefore still opens nothing but its own
// line. Others get the warning and the base class is not called.
void TMultiSystemMedlemOversikt::ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) {
  const bool staff = CurrentUser.Level > 7 && !LoginProfile.MemberLogin;
  const bool own = LoginProfile.MemberLogin && LoginProfile.MemberFp == Fp;
  if (staff || own) {
    TdBForm::ListDoubleClicked(LineNr, Fp);
    return;
  }
  LanMessageDlg(this, "Du har ikke adgang til å endre medlemmer", TMsgDlgType::Warning, mbOK);
}

void TMultiSystemMedlemOversikt::SendEmail() {
  if (!View->RequireSelection(Caption())) return;
  // The form's own table is preferred when it is a member table; the global dBMedlem is the
  // fallback, and without either nothing is sent.
  auto* members = dynamic_cast<TdBMedlem*>(Table());
  if (!members) members = dBMedlem;
  if (!members) return;
  std::vector<std::int32_t> fps;
  // Line -1 starts the walk before the first line, and NextSelectedFp moves both variables on for
  // each marked line. Lines without a positive fp have no member record to write to and are left
  // out.
  std::int32_t line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp))
    if (fp > 0) fps.push_back(fp);
  members->EmailMembersOfList(this, fps);
  View->Paint();
}

void TMultiSystemMedlemOversikt::SendSms() {
  // The rights are tested here as well as on the button, so the message alone isn't enough to
  // send. The selection test stands last and is not reached by a user without the right.
  if (!LoginProfile.StaffLogin || !CurrentUser.MaySendSms || !View->RequireSelection(Caption()))
    return;
  auto* members = dynamic_cast<TdBMedlem*>(Table());
  if (!members) members = dBMedlem;
  if (!members) return;
  members->SmsMarkedMembers(this, View);
  View->Paint();
}

// E-mail and SMS work on the marked lines and are handled first. The remaining buttons work on the
// current line and need its fp.
void TMultiSystemMedlemOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == TagEmail) {
    SendEmail();
    return;
  }
  if (Msg.Msg == TagSms) {
    SendSms();
    return;
  }
  const std::int32_t fp = View->CurrentFp();
  if (Msg.Msg == TagFields) {
    // No current record, or no field table, ends the click silently, without a message to the
    // user.
    if (fp <= 0 || !dBFelt) return;
    auto* f = new TdBForm(this, dBFelt, FeltView::ListType, 1, 1, fp, 0, 0, std::string());
    ShowBeside(this, f, 40, 50);
    return;
  }
  if (Msg.Msg == TagSortings || Msg.Msg == TagDeliveries) {
    if (fp <= 0 || !Table()) return;
    TMedlemRecord m{};
    // GetRecord fills m through a plain pointer, so the table's record size must equal the size of
    // TMedlemRecord. Without this test another table's longer record would be written past the end
    // of m.
    if (Table()->RecordSize != static_cast<std::int32_t>(sizeof m)) return;
    Table()->GetRecord(fp, &m);
    if (Msg.Msg == TagSortings) {
      if (!CheckWired(dBSortering != nullptr, "the table object dBSortering of MultiSystemOverviews"))
        return;
      // The sortings run from 1 January of this year to today: on 15 May 2024 that is 1 January
      // 2024 to 15 May 2024.
      int y = 0, mo = 0, d = 0;
      const auto today = TodayDayNumber();
      DecodeDateValue(today, y, mo, d);
      // Five empty parts come first, so the name, EtterNavn before ForNavn, lands in the sixth
      // part of the filter.
      const std::string filter = "|||||" + m.EtterNavn.get() + " " + m.ForNavn.get();
      auto* f = new TdBForm(this, dBSortering, SorteringView::ListType, SorteringView::OfMember, 1, fp,
                            EncodeDayNumber(1, 1, y), today, filter);
      ShowBeside(this, f, 70, 60);
    } else {
      if (!CheckWired(dBLevering != nullptr, "the table object dBLevering of MultiSystemOverviews"))
        return;
      // The delivery screen is opened by its registered name with packed arguments, so this file
      // needn't know its class. P2 carries the member's fp, and Left and Top take the place of the
      // offsets given to ShowBeside.
      TScreenArgs a;
      a.Table = dBLevering;
      a.ViewType = LeveringView::ListType;
      a.ViewNo = 2;
      a.P1 = 1;
      a.P2 = fp;
      a.Text = "111A ";
      a.Left = 60;
      a.Top = 60;
      a.Options = {"MemberFields"};
      OpenScreen("TLeveringOversikt", this, a);
    }
    return;
  }
  TdbFormMultiSystem::FormMessage(Msg);
}

// ---------------------------------------------------------------------------
// Fields

TMultiSystemFeltOversikt::TMultiSystemFeltOversikt(QWidget* Owner, TdbView* Table,
                                                   std::int16_t ViewType, std::int16_t OversiktNr,
                                                   std::uint32_t RecMask, std::int32_t L1,
                                                   std::int32_t L2, std::int32_t L3,
                                                   const std::string& AStr)
    : TdbFormMultiSystem(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr) {
  setObjectName("MultiSystemFeltOversikt");
  Filters().Caption("¦Gjelder¦Valid for¦¦");
  // Starts on today, so the first request shows the fields valid now.
  DDate = FilterDate("DDate", TodayDayNumber());
  FKHovedGruppe = FilterCodeLookup("FKHovedGruppe", "F1");
  FKUnderGruppe = FilterCodeLookup("FKUnderGruppe", "F2|F1");
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  Filters().NextLine();
  // These five boxes start ticked, which gives the letters "KIN" on the first request; see
  // FieldLetters.
  COkologisk = FilterCheck("¦Økologisk¦Ecological¦Økologisk¦¦", "COkologisk", true);
  CKonvensjonell = FilterCheck("¦Konvensjonell¦Conventional¦¦", "CKonvensjonell", true);
  CKonsum = FilterCheck("¦Konsum¦Consumption¦¦", "CKonsum", true);
  CIndustri = FilterCheck("Industri", "CIndustri", true);
  CIkkeHostet = FilterCheck("¦Ikke høstet i år¦Not harvested¦¦", "CIkkeHostet", true);
  LSum = Filters().Figure("LSum", 40);
  AddToolsButton(0, CurrentUser.Level > 9);
  AddCsvButton(MultiSystemCsvAllowed(SystemId));
  // Must come last: it reads the date, the lookups and the boxes and writes to LSum, so all of
  // them must exist by now.
  RefreshView();
}

std::vector<TdbFormMultiSystem::TToolEntry> TMultiSystemFeltOversikt::ToolEntries() {
  // The action runs later, when the user picks the entry, so it captures the form and finds the
  // table and the marked lines at that moment. The form's own table goes before the global one.
  return {{"¦Bytt Hovedgruppe/Undergruppe¦Set Main/Sub groups", [this] {
             auto* fields = dynamic_cast<TdBFelt*>(Table());
             if (!fields) fields = dBFelt;
             if (fields) fields->ChangeGroupsOnSelected(this, *View);
           }}};
}

void TMultiSystemFeltOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == TagTools) {
    PopupTools(Msg.Button, ToolEntries());
    return;
  }
  TdbFormMultiSystem::FormMessage(Msg);
}

std::string TMultiSystemFeltOversikt::FieldLetters() const {
  std::string s;
  const bool eco = COkologisk->isChecked();
  const bool conv = CKonvensjonell->isChecked();
  if (eco && !conv) s += "E";
  if (conv && !eco) s += "F";
  if (CKonsum->isChecked()) s += "K";
  if (CIndustri->isChecked()) s += "I";
  if (CIkkeHostet->isChecked()) s += "N";
  return s;
}

void TMultiSystemFeltOversikt::RefreshView() {
  // Set again on every refresh, so this overview stays without add, copy and delete whatever
  // changed the flags in between.
  AllowAdd = false;
  AllowCopy = false;
  AllowDelete = false;
  const std::string filter = FieldLetters() + "|" + LoginProfile.SalesOrg + "|" +
                             Code(FKHovedGruppe) + "|" + Code(FKUnderGruppe);
  // A negative day number from the date field is sent as 0.
  std::int32_t day = DDate->GetDayNumber();
  if (day < 0) day = 0;
  SendRequest(FeltView::MultiSystemType, FeltView::MultiSystem, 0, day, filter, 0);
  // The columns are looked up after the request, because it is the reply that fills the grid. A
  // title that isn't found leaves -1, and its sum then shows as 0 instead of reading a wrong
  // column.
  std::int32_t trees = -1, area = -1;
  View->FindColumn("¦Antall¦Trees¦Antal¦¦", trees, 1, true);
  View->FindColumn("¦Areal¦Area¦¦", area, 1, true);
  const double sumTrees = trees >= 0 ? View->ColumnSum(trees, false) : 0;
  const double sumArea = area >= 0 ? View->ColumnSum(area, false) : 0;
  // Trees are shown without decimals and area with one, so 1250 trees on 3.42 give "1250 / 3.4
  // mål", apart from the decimal sign in use.
  LSum->setText(QString::fromStdString(FloatText(0, sumTrees) + " / " + FloatText(1, sumArea) +
                                       " mål"));
}

bool TMultiSystemFeltOversikt::CsvExport() { return ExportFieldsCsv(*this); }

// ---------------------------------------------------------------------------
// Deliveries

TMultiSystemLeveringOversikt::TMultiSystemLeveringOversikt(
    QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
    std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
    const std::string& AStr)
    : TdbFormMultiSystem(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr),
      viewType_(ViewType == LeveringView::MultiSystemSummedType
                    ? LeveringView::MultiSystemSummedType
                    : LeveringView::MultiSystemType),
      viewNo_(OversiktNr) {
  // The initialisers above have already reduced the view type to one of two: anything but
  // MultiSystemSummedType becomes MultiSystemType. The view number is kept as given and may later
  // be switched by ApplySizeDistribution.
  setObjectName("MultiSystemLeveringOversikt");
  SetLanCaptions("Oversikt Leveringer", "Oversikt Deliveries", "Oversikt Leveringar");
  View->PrintLayouts = "FWEL";
  AllowAdd = false;
  AllowCopy = false;
  AllowDelete = CurrentUser.Level > 9;
  HideAddCopy = true;

  FilterPeriod(Date1, Date2, L2, L3);
  CType = new QComboBox(FilterPanel);
  CType->setObjectName("CType");
  // DeliveryLetters decodes these items by index, so their order must not change without changing
  // its switch.
  for (const char* t : {"¦ALLE¦ALL¦ALLE", "¦ØKOLOGISK¦ECOLOGICAL¦ØKOLOGISK",
                        "¦KONVENSJONELL¦CONVENTIONAL¦KONVENSJONELL"})
    CType->addItem(QString::fromStdString(LanText(t)));
  CType->setCurrentIndex(0);
  Filters().Add(CType);
  connect(CType, &QComboBox::activated, this, [this] { RefreshView(); });
  LSalgsOrg = Filters().Caption("¦Salgs.Org¦Sale Org.¦¦");
  FKSalgsOrg = FilterCodeLookup("FKSalgsOrg", "SS");
  FKHovedGruppe = FilterCodeLookup("FKHovedGruppe", "F1");
  FKUnderGruppe = FilterCodeLookup("FKUnderGruppe", "F2|F1");
  FKEnhet = FilterCodeLookup("FKEnhet", "FI|F1");
  // The unit lookup is never shown by this code, but its value is still sent as the fifth part of
  // the filter.
  FKEnhet->hide();
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  // The main group drives two lookups here, the sub group and the unit, hence the second slave
  // link.
  FKHovedGruppe->FKSlave2 = FKEnhet;
  // The main group chosen here is the member table's default from now on.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup* L) {
    if (dBMedlem) dBMedlem->SetDefaultHovedGruppe(Code(L));
    RefreshView();
  };
  Filters().NextLine();
  CPlan = FilterCheck("¦Vis planlagt¦Show plan¦¦", "CPlan", false);
  CInnmeldt = FilterCheck("¦Innmeldt¦Registered¦¦", "CInnmeldt", true);
  CLager = FilterCheck("¦Inne på lager¦In store¦¦", "CLager", true);
  CPress = FilterCheck("¦Vis press¦Show press¦¦", "CPress", false);
  CUtAvLager = FilterCheck("¦Vis ut av lager¦Show out of store¦¦", "CUtAvLager", false);
  Filters().Caption("¦Grense¦Limit¦¦");
  EFordeling = new TMyEdit(FilterPanel);
  EFordeling->setObjectName("EFordeling");
  EFordeling->SetDataType(eReal);
  EFordeling->setFixedWidth(50);
  Filters().Add(EFordeling);
  // Reacts when editing ends and not on each key, so a half-typed limit doesn't switch the view.
  connect(EFordeling, &QLineEdit::editingFinished, this, [this] { RefreshView(); });
  ROver = new TMyRadio(FilterPanel);
  ROver->setObjectName("ROver");
  ROver->SetLanCaptions("Over");
  ROver->SetLan(CurrentLan);
  Filters().Add(ROver);
  RUnder = new TMyRadio(FilterPanel);
  RUnder->setObjectName("RUnder");
  RUnder->SetLanCaptions("Under");
  RUnder->SetLan(CurrentLan);
  // Under is the starting side, so a limit typed without touching the radio buttons selects the
  // under-size view.
  RUnder->setChecked(true);
  Filters().Add(RUnder);
  // clicked comes from the button the user pressed, and setChecked doesn't raise it. One change of
  // side thus gives one request, where toggled would fire for both buttons.
  connect(ROver, &QRadioButton::clicked, this, [this] { RefreshView(); });
  connect(RUnder, &QRadioButton::clicked, this, [this] { RefreshView(); });
  Filters().NextLine();
  LPrintKg = Filters().Figure("LPrintKg", 40);
  LKgProd = Filters().Figure("LKgProd", 40);
  LKgUnder = Filters().Figure("LKgUnder", 40);

  // A filter given by the menu: letters, sales organisation, main and sub
  // group.
  const std::vector<std::string> parts = [&] {
    std::vector<std::string> out;
    std::string rest = AStr;
    // Splits at each bar and keeps empty parts: "IS||A" gives "IS", "" and "A". An empty text
    // still gives one empty part, so parts[0] below exists in every case.
    while (true) {
      const std::size_t bar = rest.find('|');
      out.push_back(rest.substr(0, bar));
      if (bar == std::string::npos) break;
      rest = rest.substr(bar + 1);
    }
    return out;
  }();
  if (!TrimText(AStr).empty()) {
    const std::string& letters = parts[0];
    // A given filter replaces the starting ticks instead of adding to them: the letters "P" tick
    // planned and clear registered and in store. The letters are those DeliveryLetters writes. The
    // press box isn't set from the filter and keeps its start value.
    CInnmeldt->setChecked(letters.find('I') != std::string::npos);
    CLager->setChecked(letters.find('S') != std::string::npos);
    CPlan->setChecked(letters.find('P') != std::string::npos);
    CUtAvLager->setChecked(letters.find('L') != std::string::npos);
    if (parts.size() > 1) FKSalgsOrg->SetItem(TrimText(parts[1]));
    if (parts.size() > 2) FKHovedGruppe->SetItem(TrimText(parts[2]));
    if (parts.size() > 3) FKUnderGruppe->SetItem(TrimText(parts[3]));
  }
  // The stored default is used only when the menu filter left the main group empty, so a group
  // from the menu wins.
  if (Code(FKHovedGruppe).empty() && dBMedlem) FKHovedGruppe->SetItem(dBMedlem->GetDefaultHovedGruppe());
  // Done after both sources of the main group, so that the unit lookup gets the final code.
  FKEnhet->SetMasterNameCode(Code(FKHovedGruppe));
  EFordeling->SetStr("");
  const bool developer = IsDeveloper();
  LSalgsOrg->setVisible(developer);
  // This also decides where the sales organisation comes from: RefreshView uses the lookup only
  // when it isn't hidden, so the visibility must be set before the first refresh.
  FKSalgsOrg->setVisible(developer);
  AddToolsButton(6, CurrentUser.Level > 9);
  BtnSorted = AddMsgButton("Vis sortert", "Sorted", TagSorted, 80, 2);
  if (BtnSorted) BtnSorted->setObjectName("BtnSorted");
  BtnOutOfStore = AddMsgButton("Ut fra lager", "Out of Store", TagOutOfStore, 90, 4);
  if (BtnOutOfStore) BtnOutOfStore->setObjectName("BtnOutOfStore");
  BtnDel2 = AddMsgButton("Slett merkede", "Delete marked", TagDel2, 90, 0);
  if (BtnDel2) {
    BtnDel2->setObjectName("BtnDel2");
    BtnDel2->setVisible(developer);
  }
  AddCsvButton(MultiSystemCsvAllowed(SystemId));
  RefreshView();
}

// Writes one letter per ticked box in the fixed order P, I, S, X, L, then exactly one type letter.
// The starting state, registered and in store with all types, gives "ISA". K means conventional
// here, while FieldLetters uses it for consumption.
std::string TMultiSystemLeveringOversikt::DeliveryLetters() const {
  std::string s;
  if (CPlan->isChecked()) s += "P";
  if (CInnmeldt->isChecked()) s += "I";
  if (CLager->isChecked()) s += "S";
  if (CPress->isChecked()) s += "X";
  if (CUtAvLager->isChecked()) s += "L";
  switch (CType->currentIndex()) {
    case 1: s += "Ø"; break;
    case 2: s += "K"; break;
    default: s += "A"; break;
  }
  return s;
}

// Moves between the plain in-store view and its two size views according to the limit. With 45
// typed, InStore becomes InStoreUnderSize; choosing Over then gives InStoreOverSize, and clearing
// the limit goes back to InStore. Other view numbers are left alone. Returns true when the view
// changed.
bool TMultiSystemLeveringOversikt::ApplySizeDistribution() {
  double limit = 0;
  // An empty or unreadable limit counts as 0, which means no size split.
  if (!ParseFloatText(TrimText(EFordeling->GetStr()), limit)) limit = 0;
  const std::int16_t before = viewNo_;
  const std::int16_t bySide =
      ROver->isChecked() ? LeveringView::InStoreOverSize : LeveringView::InStoreUnderSize;
  if (viewNo_ == LeveringView::InStore && limit > 0.1)
    viewNo_ = bySide;
  else if (viewNo_ == LeveringView::InStoreUnderSize || viewNo_ == LeveringView::InStoreOverSize)
    viewNo_ = limit < 0.1 ? LeveringView::InStore : bySide;
  if (viewNo_ == before) return false;
  // The old columns belong to the former view, so they are dropped before the next reply. When the
  // view is unchanged they are kept.
  View->ClearColumns();
  return true;
}

void TMultiSystemLeveringOversikt::RefreshView() {
  // Must run first, because it can change the viewNo_ that is sent below.
  ApplySizeDistribution();
  // isHidden tells whether the lookup itself was hidden. isVisible would be false for everyone
  // during the constructor, when the form isn't on screen yet, and a developer's choice would then
  // be ignored in the first request.
  const std::string salesOrg = FKSalgsOrg->isHidden() ? LoginProfile.SalesOrg : Code(FKSalgsOrg);
  const std::string filter = DeliveryLetters() + "|" + salesOrg + "|" + Code(FKHovedGruppe) +
                             "|" + Code(FKUnderGruppe) + "|" + Code(FKEnhet) + "|" +
                             TrimText(EFordeling->GetStr());
  const std::int32_t d1 = std::max(Date1->GetDayNumber(), 0);
  const std::int32_t d2 = std::max(Date2->GetDayNumber(), 0);
  // A failed request stops here, leaving order, labels and sum lines untouched.
  if (!SendRequest(viewType_, viewNo_, d1, d2, filter, 0)) return;
  if (View->ColumnCount() > 2) View->SortByColumn(2, false);
  // Comes after the sort on column 2, since the size views sort again in there, and before the sum
  // lines are added.
  SetSummaryLabels();
  if (View->LineCount() > 0) View->AddSumLines();
}

// Finds its columns by title, as the delivery views have different columns. A missing column gives
// -1 and is left out of the sums. Kilos are taken from the store column, or from "Kg" when there
// is none.
void TMultiSystemLeveringOversikt::SetSummaryLabels() {
  const std::int32_t items = FindTitled(View, "¦Antall¦Items¦¦");
  std::int32_t store = FindTitled(View, "¦Lager¦Store¦¦");
  if (store < 0) store = FindTitled(View, "Kg");
  const std::int32_t prod = FindTitled(View, "¦Prod¦Prod¦¦");
  const std::int32_t size = FindTitled(View, "¦%Ford¦%Size¦¦");
  double storeKg = 0, itemCount = 0, prodKg = 0;
  if (items >= 0 || store >= 0) {
    for (std::int32_t i = 0; i < View->LineCount(); ++i) {
      // Foot lines hold totals of the other lines and would be counted twice.
      if (View->IsFootLine(i)) continue;
      // Negative kilos count as 0, so cells of 500, -20 and 300 give 800. The box count below is
      // summed as it stands.
      if (store >= 0) storeKg += std::max(View->CellFloat(i, store), 0.0);
      if (items >= 0) itemCount += View->CellFloat(i, items);
      if (prod >= 0) prodKg += std::max(View->CellFloat(i, prod), 0.0);
    }
  }
  LKgProd->setVisible(prod >= 0);
  if (prod >= 0)
    LKgProd->setText(QString::fromStdString(FloatGroupedText(0, prodKg) + " kg " +
                                            LanText("¦hos produsent¦at producers¦¦")));
  // The text follows the view: InStore shows the kilos in store. Other views show deliveries, with
  // the rounded number of boxes in front when there are any, as in "Delivered 120 boxes / 800 kg",
  // else the kilos alone.
  std::string print;
  if (viewNo_ == LeveringView::InStore)
    print = FloatGroupedText(0, storeKg) + " kg " + LanText("¦på lager¦in store¦¦");
  else if (itemCount > 0)
    print = LanText("¦Levert¦Delivered¦¦") + " " + FloatText(0, std::round(itemCount)) + " " +
            LanText("¦kasser¦boxes¦kassar¦¦") + " / " + FloatGroupedText(0, storeKg) + " kg";
  else
    print = LanText("¦Levert¦Delivered¦¦") + " " + FloatGroupedText(0, storeKg) + " kg";
  LPrintKg->setText(QString::fromStdString(print));
  const bool under =
      viewNo_ == LeveringView::InStoreUnderSize || viewNo_ == LeveringView::InStoreOverSize;
  LKgUnder->setVisible(under);
  // The estimated kilos stand in the column just right of the size percentage, so that neighbour
  // must exist before it is summed.
  if (under && size >= 0 && size + 1 < View->ColumnCount()) {
    const double below = View->ColumnSum(size + 1, false);
    LKgUnder->setText(QString::fromStdString(LanText("¦Kg under er estimert til¦Kg below estimated to¦¦") +
                                             " " + FloatGroupedText(0, below)));
    // In the size views this replaces the order on column 2 set by RefreshView.
    View->SortByColumn(size, false);
  } else {
    LKgUnder->setText(QString());
  }
}

bool TMultiSystemLeveringOversikt::CsvExport() { return ExportDeliveriesCsv(*this); }

void TMultiSystemLeveringOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    // The entries are built anew at each click, so they follow the view shown at that moment.
    case TagTools: PopupTools(Msg.Button, ToolEntries()); return;
    case TagSorted: ShowSorted(); return;
    case TagOutOfStore: BookOutMarked(); return;
    case TagDel2:
      // Only for the developer user code, whatever the button's state.
      if (IsDeveloper()) DeleteMarkedDeliveries();
      return;
    default: TdbFormMultiSystem::FormMessage(Msg);
  }
}

namespace {

TdBLevering* DeliveryTable(TdbView* Table) {
  // A null table or one of another class fails the cast and falls back to the global dBLevering.
  // That may be null as well, so callers test the result.
  if (auto* t = dynamic_cast<TdBLevering*>(Table)) return t;
  return dBLevering;
}

}  // namespace

// The tools, the sortings, the book-out and the delete are the delivery
// desk's (deliveries/desk), with this view's own set of tools.
std::vector<TdbFormMultiSystem::TToolEntry> TMultiSystemLeveringOversikt::ToolEntries() {
  std::vector<TToolEntry> out;
  TdBLevering* t = DeliveryTable(Table());
  if (!t) return out;
  TLevDeskToolRules rules;
  // Asks the grid for its view number, so the packing-house tool is offered in the plain in-store
  // view and not in the two size views, and never to a sub packer.
  rules.SetPakkeri = !LoginProfile.SubPacker && View->ViewCtl.OversiktNr == LeveringView::InStore;
  // The main group is passed as a function, so a tool can read the group chosen when it runs and
  // not the one at the time the menu was built.
  for (TLevDeskTool& e : LevDeskToolEntries(this, *t, *View, Caption(),
                                            [this] { return Code(FKHovedGruppe); }, rules))
    out.push_back({e.Caption, e.Run});
  return out;
}

// Does nothing when no delivery table can be found.
void TMultiSystemLeveringOversikt::SetPriceGroups() {
  if (TdBLevering* t = DeliveryTable(Table()))
    LevDeskSetPriceGroups(this, *t, *View, Caption(), Code(FKHovedGruppe));
}

TdBForm* TMultiSystemLeveringOversikt::ShowSorted() {
  // Passes on the form the delivery desk opened; null when this form has no table.
  if (!Table()) return nullptr;
  return LevDeskShowSortings(this, *Table(), *View, 1);
}

std::int32_t TMultiSystemLeveringOversikt::BookOutMarked() {
  // Without a table nothing is booked out and the count is 0.
  if (!Table()) return 0;
  return LevDeskBookOutMarked(this, *Table(), *View, Caption());
}

std::int32_t TMultiSystemLeveringOversikt::DeleteMarkedDeliveries() {
  // Holds no user check of its own; FormMessage tests for the developer before calling it, and a
  // new caller must do the same.
  if (!Table()) return 0;
  return LevDeskDeleteMarked(this, *Table(), *View, Caption());
}
