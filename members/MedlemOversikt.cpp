// The member overview and its tools.

#include "members/MedlemOversikt.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

#include <chrono>
#include <cstring>
#include <utility>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MedlemXml.h"
#include "members/MyMedlem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"
#include "ui/output/mapimail.h"

namespace {

// Shows the filtered list of members and runs tools on its marked lines. The constructor builds
// filters and buttons, presets them for the kind of login, and then loads the list once; later
// filter changes go through FiltersChanged, which loads it again with a new filter text. The
// field-setting tools ask for a value and pass a small change function to ChangeMarked, which
// applies it to the marked records. Combining members works differently: it moves sub-records,
// deletes the merged members and then updates the affected lines in place.
constexpr int kShowAll = 0, kShowStandard = 1, kShowEcological = 2;

std::string Tr(const std::string& Text) { return LanText(Text); }

// The chooser of the "Diverse" tools: one code lookup per row; true on OK
// with the chosen codes.
bool ChooseCodes(QWidget* Owner, const std::string& Caption,
                 const std::vector<std::pair<std::string, std::string>>& Rows,
                 std::vector<std::string>& Codes) {
  QDialog dialog(Owner);
  dialog.setObjectName("MedlemCodeChooser");
  dialog.setWindowTitle(QString::fromStdString(Tr(Caption)));
  TFormBuilder f(&dialog);
  std::vector<TFKLookup*> lookups;
  for (const auto& [caption, category] : Rows) {
    auto* l = new TFKLookup(&dialog);
    l->setObjectName(QString("FK%1").arg(lookups.size() + 1));
    l->SetFKCode(category);
    l->setMinimumWidth(f.CharWidth(20));
    f.Row(caption, l);
    // Each lookup is linked to the one after it, so the order of Rows matters: in the route tool
    // the pickup point follows the route.
    if (!lookups.empty()) lookups.back()->FKSlave = l;
    lookups.push_back(l);
  }
  f.Buttons({{"¦Avbryt¦Cancel¦Avbryt¦¦", [&] { dialog.reject(); }, 0, 0, "BtnCancel"},
             {"¦OK¦OK¦OK¦¦", [&] { dialog.accept(); }, 0, 0, "BtnOK"}});
  f.Finish();
  if (dialog.exec() != QDialog::Accepted) return false;
  // Codes is touched only after OK and then holds one entry per row, so callers may index it by
  // row. A row left blank gives an empty code, not a failure.
  Codes.clear();
  for (TFKLookup* l : lookups) Codes.push_back(Utf8Left(TrimText(l->Text()), 30));
  return true;
}

// A number asked with AskShortStr; false when cancelled or not a number.
bool AskNumber(QWidget* Owner, const std::string& Label, const std::string& Info,
               const std::string& Default, double& Value) {
  // The default is edited as a copy, and a cancelled question returns before Value is passed on
  // for parsing.
  std::string answer = Default;
  if (!AskShortStr(Owner, Tr(Label), Tr(Info), answer)) return false;
  return ParseFloatText(TrimText(answer), Value);
}

}  // namespace

// The result has five parts and four bars even when parts are blank, since readers go by position.
// Deactivated included, ecological, type PRODUSENT and area A1 give "IE|PRODUSENT||A1|".
std::string MedlemFilterText(bool IncludeDeactivated, int ShowType, const std::string& Type,
                             const std::string& SalesOrg, const std::string& Area,
                             const std::string& MainGroup) {
  std::string flags = IncludeDeactivated ? "I" : "";
  // ShowType is the index of the chosen entry in ComboShowType, so these constants must follow the
  // order of its choices. Index 0 adds no flag.
  if (ShowType == kShowStandard) flags += "F";
  if (ShowType == kShowEcological) flags += "E";
  return flags + "|" + Type + "|" + SalesOrg + "|" + Area + "|" + MainGroup;
}

// Works through the others one at a time: move the sub-records, delete the emptied member,
// remember its name. The kept member is changed last, with one remark naming those that were
// merged, so a failure on one member does not stop the rest.
TMedlemCombineResult CombineMembers(TdBMedlem& Table, std::int32_t KeepFp,
                                    const std::vector<std::int32_t>& Others,
                                    std::int16_t ViewNo) {
  TMedlemCombineResult result;
  std::string names;
  for (std::int32_t fp : Others) {
    // The kept member may be in the list; without this test it would be merged into itself and
    // then deleted.
    if (fp <= 0 || fp == KeepFp) continue;
    // Read before the merge, because the name is needed for the remark once the record is gone.
    TMedlemRecord m{};
    if (!Table.GetRecord(fp, &m)) continue;
    const std::int32_t moved = Table.CombineInto(KeepFp, fp);
    result.SubRecords += moved < 0 ? -1 : moved;
    // The merged member goes only when its sub-records went.
    if (moved < 0) continue;
    // A member that cannot be deleted is not counted as merged and keeps its line in the overview,
    // although its moved sub-records are already in the total.
    if (!Table.DeleteRecord(fp, 0, 0, 0, "")) continue;
    result.DeletedFps.push_back(fp);
    ++result.Merged;
    names += (names.empty() ? "" : ", ") + TrimText(m.ForNavn.get() + " " + m.EtterNavn.get());
  }
  // With nothing merged, the kept member is neither locked nor rewritten.
  if (result.Merged == 0) return result;
  TMedlemRecord kept{};
  // The kept record is read only now, after the merges. If it cannot be locked, the merges still
  // stand and just the remark is missing.
  if (!Table.ReadAndCheckLock(KeepFp, &kept)) return result;
  const std::string remark = Tr("¦Slått sammen fra¦Combined from¦Slått saman frå¦¦") + " " + names +
                             "\r\n" + kept.Anmerk.get();
  // The new text stands in front of the old remark, so the cut to 255 characters takes the end of
  // the older text first.
  kept.Anmerk.set(Utf8Left(remark, 255));
  result.KeptSaved = Table.SaveRecord(&kept, ViewNo, result.KeptLine, 3);
  // The lock was taken by ReadAndCheckLock above; after a failed save it has to be given back
  // here, or the member would stay locked for others.
  if (!result.KeptSaved) Table.UnlockRecord(&kept);
  return result;
}

// ---------------------------------------------------------------------------

TMedlemOversikt::TMedlemOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                 std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t L1,
                                 std::int32_t L2, std::int32_t L3, const std::string& AStr)
    : TdBForm(Owner, Table, ViewType, OversiktNr, RecMask, L1, L2, L3, AStr),
      viewType_(ViewType) {
  SetFormName("MedlemOversikt");
  SetLanCaptions("Oversikt medlemmer og kunder", "List of members and customers",
                 "Oversikt medlemer og kunder");
  // The filters must exist before the presets below fill them, and the buttons before
  // ShowButtonsForLogin hides some. Presetting a filter fires its change signal; building_ holds
  // those back so that the list is loaded once, at the end.
  BuildFilters();
  BuildButtons();

  const bool member = IsMemberLogin();
  if (member) {
    FKType->SetItem("PRODUSENT");
    FKType->setEnabled(false);
    CVisInAktive->setChecked(false);
    // The casts give the braced list one common element type, which the loop needs since the
    // controls are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(CVisInAktive), static_cast<QWidget*>(FKHovedGruppe),
                       static_cast<QWidget*>(ComboShowType)})
      w->hide();
    // A member's own login changes only its own record: it makes, copies
    // and deletes no member, so the list offers none of these.
    AllowAdd = AllowCopy = AllowDelete = false;
    HideAddCopy = HideDelete = true;
  } else if (ViewType != 3) {
    // The filter given at creation: skipped part, type, organisation, area.
    if (AStr == "P") {
      FKType->SetItem("PRODUSENT");
    } else {
      std::vector<std::string> parts(1);
      for (char ch : AStr) {
        if (ch == '|')
          parts.emplace_back();
        else
          parts.back() += ch;
      }
      // Makes the indexes 1 to 3 valid for a short filter and drops surplus parts. "|PRODUSENT"
      // gives that type with blank organisation and area, and an empty text gives three blanks.
      parts.resize(4);
      FKType->SetItem(parts[1]);
      FKSalgOrg->SetItem(parts[2]);
      FKArea->SetItem(parts[3]);
    }
  }
  // Comes after the filter text on purpose: a sales organisation tied to the login replaces the
  // one the caller asked for.
  if (!StrIsBlank(LoginProfile.SalesOrg)) FKSalgOrg->SetItem(LoginProfile.SalesOrg);
  ShowButtonsForLogin();
  // Main group and standard/ecological can be chosen only while the type is PRODUSENT.
  // FiltersChanged applies the same rule when the type changes.
  const bool producers = TrimText(FKType->Text()) == "PRODUSENT";
  FKHovedGruppe->setEnabled(producers);
  ComboShowType->setEnabled(producers);
  building_ = false;
  RefreshList();
}

// Opens the same overview from the screen registry's arguments; a view number of 0 means view 1.
TMedlemOversikt::TMedlemOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TMedlemOversikt(Owner, Args.Table, Args.ViewType, Args.ViewNo == 0 ? 1 : Args.ViewNo,
                      Args.P1, Args.P2, Args.P3, Args.P4, Args.Text) {}

void TMedlemOversikt::BuildFilters() {
  TFilterRow bar(TopPanel, "FilterBar", 34, 1200);
  bar.HiddenWhenPicking();
  // Makes one captioned code lookup and connects it, so that a change of its text reloads the
  // list.
  auto code = [&](const char* Name, const std::string& Caption, const char* Category) {
    bar.Caption(Caption);
    TFKLookup* l = bar.Code(Name, Category, 110);
    connect(l, &QComboBox::currentTextChanged, this, [this] { FiltersChanged(); });
    return l;
  };
  FKType = code("FKType", "Type", "MT");
  FKSalgOrg = code("FKSalgOrg", "Salgs.Org", "SS");
  FKArea = code("FKArea", "¦Område¦Area¦Område¦¦", "MG");
  FKHovedGruppe = code("FKHovedGruppe", "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", "F1");
  bar.Caption("Std/Eco");
  // The order of these choices is the meaning of kShowAll, kShowStandard and kShowEcological; a
  // new choice must not shift them.
  ComboShowType = bar.Choices("ComboShowType", {"¦ALT¦ALL¦ALT", "¦STANDARD¦STANDARD¦STANDARD",
                                                "¦ØKOLOGISK¦ECOLOGICAL¦ØKOLOGISK"});
  connect(ComboShowType, &QComboBox::currentIndexChanged, this, [this] { FiltersChanged(); });
  CVisInAktive = bar.Check("CVisInAktive", "Vis deaktiverte medlemmer", "Show deactivated members",
                           "Vis deaktiverte medlemmer");
  connect(CVisInAktive, &QCheckBox::toggled, this, [this] { FiltersChanged(); });
  bar.Caption("¦Søk¦Search¦Søk¦¦");
  EText = bar.Edit("EText", 140);
  EText->setFixedWidth(140);
  // Typing moves the list to a matching line and does not load it again. Empty text is ignored, so
  // FiltersChanged can clear the box without starting a search.
  connect(EText, &QLineEdit::textChanged, this, [this] {
    const std::string text = EText->GetStr();
    if (!text.empty()) View->SearchLinesToTop(text);
  });
  bar.Finish();
  TopPanel->setFixedHeight(66);
  resize(std::max(width(), 900), std::max(height(), 420));
}

void TMedlemOversikt::BuildButtons() {
  auto button = [this](const char* Name, const char* Bokmal, const char* English, int Tag,
                       int Level, std::function<void()> Click) {
    TMyBitBtn* b = AddMsgButton(Bokmal, English, Tag, 90, Level);
    b->setObjectName(Name);
    // Drops whatever AddMsgButton connected to the click; otherwise that handler would run as well
    // as Click.
    disconnect(b, &QPushButton::clicked, nullptr, nullptr);
    connect(b, &QPushButton::clicked, this, std::move(Click));
    return b;
  };
  constexpr int kTagButton = 2000;
  constexpr int kTagStaffTool = 1011;  // hidden for a member's own login
  BtnEmail = button("BtnEmail", "Send E-Post", "Send E-Mail", kTagButton, 0, [this] {
    if (!View->RequireSelection(Caption())) return;
    if (auto* table = dynamic_cast<TdBMedlem*>(Table())) table->EmailMembersOfList(this, MarkedFps());
  });
  BtnNewOrders = button("BtnNewOrders", "Bestillinger", "Orders", kTagButton, 0,
                        [this] { ShowOrders(false); });
  BtnOldOrders = button("BtnOldOrders", "Leverte varer", "Delivered items", kTagButton, 0,
                        [this] { ShowOrders(true); });
  // Opens the menu at the button's lower left corner. DivMenu is created only at the end of this
  // method, which works because the lambda reads the member when clicked.
  BtnDiv = button("BtnDiv", "Diverse", "Misc", kTagStaffTool, 9, [this] {
    DivMenu->popup(BtnDiv->mapToGlobal(QPoint(0, BtnDiv->height())));
  });
  BtnFelter = button("BtnFelter", "Plantefelt", "Fields", kTagStaffTool, 0, [this] { ShowFields(); });
  BtnSproyt = button("BtnSproyt", "Sprøyting", "Spraying", kTagStaffTool, 0, [this] { ShowSpraying(); });
  BtnSendSMS = button("BtnSendSMS", "Send SMS", "Send SMS", kTagStaffTool, 6, [this] { SendSms(); });
  BtnSortering = button("BtnSortering", "Sorteringer", "Sortings", kTagStaffTool, 0,
                        [this] { ShowSortings(); });
  BtnInnmeldingMedlem = button("BtnInnmeldingMedlem", "Innmelding", "Deliver fruit", kTagButton, 0,
                               [this] { ShowAnnouncement(); });
  BuildDivMenu();
}

void TMedlemOversikt::ShowButtonsForLogin() {
  // A member's own login never counts as staff, whatever the profile says. SMS is the one button
  // here that a sub-packer gets as well.
  const bool staff = LoginProfile.StaffLogin && !IsMemberLogin();
  for (TMyBitBtn* b : {BtnNewOrders, BtnOldOrders, BtnFelter, BtnInnmeldingMedlem, BtnSortering,
                       BtnSproyt, BtnDiv})
    b->setVisible(staff);
  BtnSendSMS->setVisible(!IsMemberLogin() && (staff || LoginProfile.SubPacker));
}

void TMedlemOversikt::FormShow() {
  TdBForm::FormShow();
  // The base enabled the visible buttons by the user's level; the buttons
  // of other modules also need the user's right there.
  const std::pair<TMyBitBtn*, int> rights[] = {
      {BtnNewOrders, AccessOrders},        {BtnOldOrders, AccessOrders},
      {BtnFelter, AccessFields},           {BtnInnmeldingMedlem, AccessAnnouncements},
      {BtnSortering, AccessSorting},       {BtnSproyt, AccessSprayingSetup}};
  for (const auto& [b, area] : rights)
    if (!ProfileHasAccess(area)) b->setEnabled(false);
  // SMS follows the user's SMS permission alone.
  BtnSendSMS->setEnabled(CurrentUser.MaySendSms);
  EText->setFocus();
}

void TMedlemOversikt::BuildDivMenu() {
  DivMenu = new QMenu(this);
  DivMenu->setObjectName("DivMenu");
  auto item = [this](const char* Name, const char* Caption, std::function<void()> Run) {
    QAction* a = DivMenu->addAction(QString::fromStdString(Tr(Caption)));
    a->setObjectName(Name);
    connect(a, &QAction::triggered, this, std::move(Run));
  };
  item("MenuSetArea", "¦Sett område¦Set area", [this] {
    ChooseCode("MG", [this](const std::string& c) { return SetArea(c); });
  });
  item("MenuSetType", "¦Sett type¦Set Type", [this] {
    ChooseCode("MT", [this](const std::string& c) { return SetType(c); });
  });
  item("MenuSetOrg", "¦Sett organisasjon¦Set organisation", [this] {
    ChooseCode("SS", [this](const std::string& c) { return SetSalesOrg(c); });
  });
  item("MenuSetRoute", "¦Sett rute/hentepunkt¦Set route/pickup point", [this] {
    // Both codes are asked in one dialog and set together, so codes[0] is the route and codes[1]
    // the pickup point, in the order of the rows.
    std::vector<std::string> codes;
    if (ChooseCodes(this, "¦Sett rute/hentepunkt¦Set route/pickup point",
                    {{"¦Rute¦Route", "LT"}, {"¦Hentepunkt¦PickupPoint", "HP|LT"}}, codes))
      SetRoute(codes[0], codes[1]);
  });
  item("MenuSetMunicipality", "¦Sett kommunenummer¦Sett Local Borrough N0",
       [this] { SetMunicipality(); });
  item("MenuSetOnline", "¦Sett nett rabatt¦Set online discount", [this] { SetOnlineDiscount(); });
  item("MenuSetOffline", "¦Sett vanlig rabatt¦Set offline discount",
       [this] { SetOfflineDiscount(); });
  item("MenuSetPayment", "¦Sett betalingsfrist¦Set payment deadline", [this] { SetPaymentDays(); });
  item("MenuShowLogin", "¦Vis innlogging¦Show login", [this] { ShowLogin(); });
  item("MenuToAccounting", "¦Overfør kundedata til rekneskap¦Transfer customerdata to accounting",
       [this] { TransferToAccounting(); });
  // Below level 10 these entries are not put in the menu at all. This is decided once, when the
  // overview is built.
  if (CurrentUser.Level >= 10) {
    item("MenuAutoAdjustYield", "¦Automatisk justering av avlingsnivå¦Adjust expected field yield",
         [this] { AutoAdjustYield(); });
    item("MenuCombine", "¦Slå sammen medlemmer¦Combine members¦Slå samen medlemer",
         [this] { OpenCombine(); });
    item("MenuExport", "¦Eksporter data¦Eksport data¦Eksporter data", [this] { OpenExport(); });
    item("MenuZeroGdpr", "¦Nullstill GDPR dato¦Zero GDPR date", [this] { ZeroGdprDate(); });
  }
}

// ---------------------------------------------------------------------------
// Filters and the list

std::string TMedlemOversikt::CurrentFilterText() const {
  // View type 3 takes the search text itself as its filter, and the filter controls have no effect
  // on it.
  if (viewType_ == 3) return EText->GetStr();
  // A member login does not get deactivated members, whatever state the hidden check box is in.
  return MedlemFilterText(!IsMemberLogin() && CVisInAktive->isChecked(),
                          ComboShowType->currentIndex(), TrimText(FKType->Text()),
                          TrimText(FKSalgOrg->Text()), TrimText(FKArea->Text()),
                          TrimText(FKHovedGruppe->Text()));
}

// Loads the list again with the view number, mask and links it already has, so only the filter
// text changes. A view number of 0, as before the first load, becomes 1.
void TMedlemOversikt::RefreshList() {
  const TViewCtl& c = View->ViewCtl;
  const auto started = std::chrono::steady_clock::now();
  Create2(viewType_, static_cast<std::int16_t>(c.OversiktNr == 0 ? 1 : c.OversiktNr), c.RecMask,
          c.L1, c.L2, c.L3, CurrentFilterText());
  // The maintenance user sees how long the list took.
  const std::string& maintenance = ViewDeveloperUserCode();
  // The test for an empty maintenance code matters: without it a user whose own code is blank
  // would match.
  if (!maintenance.empty() && TrimText(CurrentUser.Code.get()) == maintenance) {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    SetCaption(FloatText(1, took.count()) + " seconds");
  }
  // A member login chooses among the first three views only.
  if (IsMemberLogin() && View->AlternativeViews().size() > 3) View->AlternativeViews().resize(3);
}

void TMedlemOversikt::FiltersChanged() {
  // Signals fired while the constructor presets the filters end here.
  if (building_) return;
  const bool producers = TrimText(FKType->Text()) == "PRODUSENT";
  FKHovedGruppe->setEnabled(producers && !IsMemberLogin());
  ComboShowType->setEnabled(producers && !IsMemberLogin());
  // The search text belonged to the old list, so it is cleared before the new one is loaded.
  EText->clear();
  RefreshList();
}

void TMedlemOversikt::ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) {
  // A member login may open its own record and no other; other users need the right to edit
  // members. The base does the opening, so this check has to come first.
  const bool allowed = IsMemberLogin() ? Fp == OwnMemberFp()
                                       : ProfileHasAccess(TdBMedlem::AccessEditMembers);
  if (!allowed) {
    UiBridge().MessageDlg("Du har ikke adgang til å endre medlemmer", TMsgDlgType::Warning, mbOK);
    return;
  }
  TdBForm::ListDoubleClicked(LineNr, Fp);
}

// ---------------------------------------------------------------------------
// Mass actions

std::vector<std::int32_t> TMedlemOversikt::MarkedFps() const {
  std::vector<std::int32_t> fps;
  std::int32_t row = -1, fp = 0;
  // Marked lines without a record id are passed over, so the result can be shorter than the number
  // of marked lines.
  while (View->LinkLines().NextSelectedFp(row, fp))
    if (fp > 0) fps.push_back(fp);
  return fps;
}

int TMedlemOversikt::ChangeMarked(const std::function<bool(TMedlemRecord&)>& Change) {
  TdbView* table = Table();
  if (!table) return 0;
  // A member locked elsewhere is skipped, and the user is told how many were.
  const TMarkedChange done = ::ChangeMarked<TMedlemRecord>(*table, *View, Change);
  TellSkippedLines(done);
  return done.Changed;
}

// The menu passes a code already trimmed and cut to 30 characters. An empty code is written too,
// and so clears the area of the marked members.
int TMedlemOversikt::SetArea(const std::string& Code) {
  return ChangeMarked([&](TMedlemRecord& m) { m.Omraade.set(Code); return true; });
}

int TMedlemOversikt::SetType(const std::string& Code) {
  return ChangeMarked([&](TMedlemRecord& m) { m.MedlemType.set(Code); return true; });
}

int TMedlemOversikt::SetSalesOrg(const std::string& Code) {
  return ChangeMarked([&](TMedlemRecord& m) { m.SalgsOrg.set(Code); return true; });
}

// Both fields are written in the same save. A blank pickup point therefore replaces the old one
// even if just the route was meant to change.
int TMedlemOversikt::SetRoute(const std::string& Route, const std::string& PickupPoint) {
  return ChangeMarked([&](TMedlemRecord& m) {
    m.Rute.set(Route);
    m.HentePunkt.set(PickupPoint);
    return true;
  });
}

// Set runs only after OK, with the single code chosen; on cancel no member is touched.
void TMedlemOversikt::ChooseCode(const std::string& Category,
                                 const std::function<int(const std::string&)>& Set) {
  std::vector<std::string> codes;
  if (ChooseCodes(this, "¦Velg¦Choose¦Vel¦¦", {{"¦Kode¦Code¦Kode¦¦", Category}}, codes))
    Set(codes[0]);
}

void TMedlemOversikt::SetMunicipality() {
  std::string answer;
  if (!AskShortStr(this, "Nr", "Sett kommunenr", answer)) return;
  // The number is kept as text, so "0301" keeps its leading zero. Confirming an empty answer
  // clears the field.
  ChangeMarked([&](TMedlemRecord& m) { m.KommuneNr.set(Utf8Left(TrimText(answer), 10)); return true; });
}

void TMedlemOversikt::SetOnlineDiscount() {
  double v = 0;
  // The question starts at "0.0", so pressing OK without typing sets the discount of the marked
  // members to zero. Text that is not a number changes nobody.
  if (!AskNumber(this, "Rabatt %", "Online Rabatt", "0.0", v)) return;
  ChangeMarked([&](TMedlemRecord& m) { m.RabattNett = v; return true; });
}

void TMedlemOversikt::SetOfflineDiscount() {
  double v = 0;
  if (!AskNumber(this, "¦Rabatt¦Discount¦¦ %", "Offline Rabatt", "0.0", v)) return;
  // Works like the online discount but writes RabattDirekte, so the two rates are set
  // independently.
  ChangeMarked([&](TMedlemRecord& m) { m.RabattDirekte = v; return true; });
}

void TMedlemOversikt::SetPaymentDays() {
  std::string answer = "30";
  if (!AskShortStr(this, Tr("¦Betalingsfrist¦Payment deadline¦¦") + " (" + Tr("¦Dager¦Days¦¦") + ")",
                   Tr("¦Betalingsfrist¦Payment deadline¦¦"), answer))
    return;
  std::int32_t days = 0;
  // An answer that does not parse as a whole number ends the action without a message, and no
  // member is changed.
  if (!ParseIntText(TrimText(answer), days)) return;
  ChangeMarked([&](TMedlemRecord& m) { m.Betalingsfrist = days; return true; });
}

void TMedlemOversikt::ZeroGdprDate() {
  // This counts the marked lines. Fewer dates may be cleared in the end, because locked members
  // are skipped.
  const std::int32_t marked = View->LinkLines().SelectedCount();
  if (UiBridge().MessageDlg("Nullstille¦Zero¦¦ " + std::to_string(marked) + " ¦datoer¦dates¦¦",
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  ChangeMarked([](TMedlemRecord& m) { m.GdprDato = 0; return true; });
}

void TMedlemOversikt::OpenExport() {
  std::vector<std::int32_t> fps = MarkedFps();
  if (fps.empty()) {
    UiBridge().MessageDlg("¦Ingen linjer er merket¦No lines are marked¦Ingen linjer er merka¦¦",
                          TMsgDlgType::Information, mbOK);
    return;
  }
  // The export form gets its own list of row ids, fixed at this moment; marking other lines
  // afterwards does not change what it works on.
  auto* form = new TMedlemEksporterXML(this, std::move(fps));
  form->show();
}

void TMedlemOversikt::OpenCombine() {
  auto* table = dynamic_cast<TdBMedlem*>(Table());
  std::vector<std::pair<std::int32_t, std::int32_t>> lines;  // row, fp
  std::int32_t row = -1, fp = 0;
  while (View->LinkLines().NextSelectedFp(row, fp)) lines.emplace_back(row, fp);
  if (!table || lines.empty()) {
    UiBridge().MessageDlg("¦Ingen linjer er merket¦No lines are marked¦Ingen linjer er merka¦¦",
                          TMsgDlgType::Information, mbOK);
    return;
  }
  // The dialog is shown without blocking, so it must outlive this method: it is made on the heap
  // and deletes itself when closed.
  auto* dialog = new QDialog(this);
  dialog->setObjectName("MedlemCombine");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QString::fromStdString(Tr("¦Slå sammen medlem¦Combine members¦¦")));
  auto* layout = new QVBoxLayout(dialog);
  auto* info = new TMyLabel(dialog);
  info->SetLanCaptions("¦Merk medlem soml du vil beholde¦Select member to keep¦¦");
  info->SetLan(CurrentLan);
  layout->addWidget(info);
  auto* list = new QListWidget(dialog);
  list->setObjectName("CombineList");
  for (const auto& [r, f] : lines) {
    auto* it = new QListWidgetItem(QString::fromStdString(View->LineText(r)), list);
    // Two values travel with each item: the record id, which decides what is merged, and the line
    // number, used to redraw the kept member's line.
    it->setData(Qt::UserRole, f);
    it->setData(Qt::UserRole + 1, r);
  }
  layout->addWidget(list);
  auto* ok = new TMyBitBtn(dialog);
  ok->setObjectName("BtnOK");
  ok->SetLanCaptions("OK");
  ok->SetLan(CurrentLan);
  // OK stays off until one member is selected, as the merge needs to know which one to keep.
  ok->setEnabled(false);
  layout->addWidget(ok);
  connect(list, &QListWidget::itemSelectionChanged, dialog,
          [list, ok] { ok->setEnabled(list->selectedItems().size() == 1); });
  // With the dialog as context, the connection ends when the dialog goes, so the captured list is
  // not used after it is destroyed.
  connect(ok, &QPushButton::clicked, dialog, [this, table, list, dialog] {
    if (list->selectedItems().size() != 1) return;
    QListWidgetItem* keep = list->selectedItems().front();
    const std::int32_t keepFp = keep->data(Qt::UserRole).toInt();
    const std::int32_t keepRow = keep->data(Qt::UserRole + 1).toInt();
    std::vector<std::int32_t> others;
    // Every listed member except the chosen one is to be merged into it.
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i) != keep) others.push_back(list->item(i)->data(Qt::UserRole).toInt());
    const auto viewNo = static_cast<std::int16_t>(View->ViewCtl.OversiktNr);
    const TMedlemCombineResult r = CombineMembers(*table, keepFp, others, viewNo);
    // The kept line is redrawn before any line is removed, since a deletion above it would shift
    // keepRow. Removing from the end keeps the indexes still to be visited valid for the same
    // reason.
    if (r.KeptSaved) View->SetLine(keepRow, r.KeptLine, keepFp);
    // The merged members' lines go, from the last to the first.
    for (std::int32_t i = View->LineCount() - 1; i >= 0; --i)
      if (std::find(r.DeletedFps.begin(), r.DeletedFps.end(), View->LineFp(i)) !=
          r.DeletedFps.end())
        View->DeleteLine(i);
    UiBridge().MessageDlg(std::to_string(r.Merged) + " ¦Medlemmer med¦Members with¦¦ " +
                              std::to_string(r.SubRecords) +
                              " ¦underposter er endret¦sub items are affected",
                          TMsgDlgType::Information, mbOK);
    // Closing also disposes of the dialog, but Qt defers that deletion until control is back in
    // the event loop, so this handler can finish.
    dialog->close();
  });
  dialog->show();
}

#include "moc_MedlemOversikt.cpp"
