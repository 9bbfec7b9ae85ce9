// The private-delivery edit form and overview.

#include "deliveries/LevPrivatForms.h"

#include <QComboBox>
#include <QFont>

#include <algorithm>
#include <cstring>

#include "deliveries/MyDeliveryTables.h"
#include "fields/MyFelt.h"
#include "fields/MySproyt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using R = TLevPrivatRecord;

// 1 January of the year of Day.
std::int32_t FirstOfYearOf(std::int32_t Day) {
  int year = 0, month = 0, dayOfMonth = 0;
  DecodeDateValue(Day, year, month, dayOfMonth);
  return static_cast<std::int32_t>(EncodeDateValue(year, 1, 1));
}

std::string Number(int N) { return std::to_string(N); }

}  // namespace

// An index other than 1 or 2, including the -1 of a combo with nothing chosen, falls to "A". Both
// groups are trimmed: index 1 with main group " E " and no sub group gives "Ø|E||". With no filter
// set the result is "A|||", the same text the overview uses while it is being built.
std::string LevPrivatFilter(int TypeIndex, const std::string& Main, const std::string& Sub) {
  const char* letter = TypeIndex == 1 ? "Ø" : TypeIndex == 2 ? "I" : "A";
  return std::string(letter) + "|" + TrimText(Main) + "|" + TrimText(Sub) + "|";
}

// ---------------------------------------------------------------------------
// TLevPrivatEdit

TLevPrivatEdit::TLevPrivatEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                               std::int16_t TableNo, const void* Record,
                               const std::string& Caption)
    : TBuiltEdit<TLevPrivatRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("LevPrivatEdit");
  auto& f = Fields;
  // The row has a reader but no writer, so the member's name is shown from the record and not
  // stored back through this control.
  LMedlem = FigureRow<R>(f, "", "LMedlem", [](const R& r) { return TrimText(r.MedlemName.get()); });
  QFont bold = LMedlem->font();
  bold.setBold(true);
  LMedlem->setFont(bold);
  DDato = DateRow(f, "¦Dato¦Date¦Dato¦¦", &R::Dato, "DDato");
  ETil = TextRow(f, "¦Til¦To¦Til¦¦", &R::Til, "ETil", 40);
  FKHovedGruppe = CodeRow(f, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", &R::Hovedgruppe, "F1",
                          "FKHovedGruppe");
  // "F2|F1" ties the sub group codes to a main group. The master is handed over with ChangeMaster,
  // in AfterFill and when the main group changes.
  FKUnderGruppe = CodeRow(f, "¦Undergruppe¦Subgroup¦Sort¦¦", &R::Undergruppe, "F2|F1",
                          "FKUnderGruppe");
  // The prompt must stay at index 0: CanSave takes index 0 or lower as no class chosen, and 1 to 3
  // as a valid class.
  CKlasse = ChoiceRow(f, "¦Klassifisering¦Classification¦Klassifisering¦¦", &R::Klasse,
                      {"¦Velg¦Select¦¦", "¦Klasse 1¦Class 1¦¦", "¦Klasse 2¦Class 2¦¦",
                       "¦Press¦Press¦¦"},
                      "CKlasse");
  // The kg are the fields' sum: shown, never typed, stored from the fields.
  EKg = Named(new TMyEdit(f.Target()), "EKg");
  // This box is built by hand without a record member, so nothing is read from or written to the
  // record through it. SumKg keeps the figure up to date and AfterRead stores the kg.
  EKg->SetDataType(eReal);
  EKg->SetDecimals(1);
  EKg->setReadOnly(true);
  EKg->setFocusPolicy(Qt::NoFocus);
  EKg->setFixedWidth(f.CharWidth(12));
  f.Row("Kg", EKg);
  auto* exVat = Named(new TMyLabel(f.Target()), "LEksMva");
  exVat->SetLanCaptions("¦Eks. mva¦Excl. VAT¦Eks. mva¦¦");
  exVat->SetLan(CurrentLan);
  EKr = AmountRow(f, "Kr", &R::Kr, "EKr", {.After = exVat});
  // The box is bound to the record but read-only to the user. FieldsChanged ticks it, and the
  // binding carries that answer into the record at save.
  COkologisk = Named(f.Check("¦Økologisk¦Ecological¦Økologisk¦¦", &R::Okologisk), "COkologisk");
  f.AddRule(COkologisk, TRowRule{.ReadOnly = true});
  MemoRow(f, "¦Anmerk¦Note¦Merknad¦¦", &R::Anmerk, "MAnmerk");

  f.NextColumn();
  f.Group("¦Hentet fra felt¦Harvested from field¦Henta frå felt¦¦");
  // The lambdas below take l and i by value, because they are used long after this loop has ended.
  // Object names count from 1 while the arrays count from 0, so EFeltKg[0] is named "EFeltKg1".
  for (int i = 0; i < LevPrivatFields; ++i) {
    auto* l = new TDBLookup(f.Target());
    l->setObjectName(QString::fromStdString("DBLookupFelt" + Number(i + 1)));
    l->setMinimumWidth(f.CharWidth(22));
    // The field by its record number, its name as the lookup shows it.
    f.Bind(
        l,
        [l, i](const R& r) {
          const TLevPrivatFelt& e = r.Felt[i];
          if (e.FeltFp > 0 && dBFelt)
            l->SetValue(dBFelt->TableNo, e.FeltNavn.get(), e.FeltFp);
          else
            l->ClearItems();
        },
        [l, i](R& r) {
          TLevPrivatFelt& e = r.Felt[i];
          // A negative number from the lookup is stored as 0, which stands for no field in the
          // rest of the form.
          e.FeltFp = std::max(0, l->CurrentFp());
          // The name follows the number: without a field it is emptied, so the record cannot keep
          // the name of a field that was taken away.
          e.FeltNavn.set(e.FeltFp > 0 ? Utf8Left(TrimText(l->CurrentText()), 30) : std::string());
          return true;
        });
    DBLookupFelt[i] = l;
    // The kg lies inside an array element, which a plain member pointer cannot reach, so a getter
    // and setter pair is given instead.
    EFeltKg[i] = AmountField(
        f,
        TEntryValue<R, double>{[i](const R& r) { return r.Felt[i].Kg; },
                               [i](R& r, double v) { r.Felt[i].Kg = v; }},
        ("EFeltKg" + Number(i + 1)).c_str(), {.Decimals = 1, .BlankWhenZero = true});
    f.Row("¦Hentet fra felt¦Harvested from field¦Henta frå felt¦¦", {l, EFeltKg[i]});
  }
  f.Group("¦Første hentedato  ihht sprøyting¦Earliest picking according to spraying¦"
          "Første hentedato  ihht sprøyting¦¦");
  DHentefrist = DateRow(f, "Hentefrist", &R::Hentefrist, "DHentefrist");
  f.EndGroup();
  FinishLayout();

  for (int i = 0; i < LevPrivatFields; ++i) {
    DBLookupFelt[i]->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t) {
      if (!filling_) FieldsChanged();
    };
    // There is no filling_ guard here, since SumKg just rewrites the total from the boxes and
    // comes out right after the last of them is set.
    connect(EFeltKg[i], &QLineEdit::textChanged, this, [this] { SumKg(); });
  }
  // The sub group gets its new master before SetFieldLookups runs, because that method reads both
  // groups.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    if (filling_) return;
    FKUnderGruppe->ChangeMaster(TrimText(FKHovedGruppe->Text()));
    SetFieldLookups();
  };
  // The sub group matters for the picking date only while no field is chosen; UpdateHentefrist
  // makes that choice itself.
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) {
    if (filling_) return;
    SetFieldLookups();
    UpdateHentefrist();
  };
  // The field lists depend on the date, but they are asked for when the entry is finished and not
  // for each key typed.
  connect(DDato, &QLineEdit::editingFinished, this, [this] { SetFieldLookups(); });
}

// Puts the parts in place that depend on each other after the bound controls are filled. While
// filling_ is set the group and field handlers do nothing; otherwise opening a record would
// replace its stored "Økologisk" and "Hentefrist" with newly worked out values. memberFp_ must be
// set before SetFieldLookups, which lists that member's fields.
void TLevPrivatEdit::AfterFill(const TLevPrivatRecord& Record) {
  filling_ = true;
  memberFp_ = Record.MedlemFp;
  // The master comes first, so that the sub group is looked up among the codes of the record's own
  // main group.
  FKUnderGruppe->ChangeMaster(TrimText(Record.Hovedgruppe.get()));
  FKUnderGruppe->SetItem(TrimText(Record.Undergruppe.get()));
  SetFieldLookups();
  SumKg();
  filling_ = false;
}

// Adds up the kg already read into the record, not the text of EKg, so the stored total agrees
// with the stored parts. Fields of 120.5 and 80 kg with the rest at 0 store 200.5.
void TLevPrivatEdit::AfterRead(TLevPrivatRecord& Record) {
  double kg = 0;
  for (const TLevPrivatFelt& e : Record.Felt) kg += e.Kg;
  Record.Kg = kg;
}

// Gives each lookup the same member, date and groups. It reads the controls as they stand, so it
// has to run again whenever one of them changes. Without a field table the lookups are left as
// they are.
void TLevPrivatEdit::SetFieldLookups() {
  if (!dBFelt) return;
  const std::string main = TrimText(FKHovedGruppe->Text());
  const std::string sub = TrimText(FKUnderGruppe->Text());
  const std::int32_t day = DDato->GetDayNumber();
  for (TDBLookup* l : DBLookupFelt) dBFelt->SetFieldLookup(*l, memberFp_, day, main, sub);
}

// The numbers keep the place of their lookup; one without a field gives 0 and is not left out, so
// index i here matches EFeltKg[i].
std::array<std::int32_t, LevPrivatFields> TLevPrivatEdit::FieldFps() const {
  std::array<std::int32_t, LevPrivatFields> fps{};
  for (int i = 0; i < LevPrivatFields; ++i) fps[i] = std::max(0, DBLookupFelt[i]->CurrentFp());
  return fps;
}

void TLevPrivatEdit::SumKg() {
  double kg = 0;
  for (TMyEdit* e : EFeltKg) {
    double v = 0;
    // An empty box or text that is not a number counts as 0, so the total stays usable while the
    // user is typing.
    if (ParseFloatText(e->GetStr(), v)) kg += v;
  }
  EKg->SetFloat(kg);
}

// Builds a list such as "12,7," with a comma after each number and has the field table judge it.
// With no field chosen, or no field table, the box is cleared without asking.
void TLevPrivatEdit::FieldsChanged() {
  std::string list;
  for (std::int32_t fp : FieldFps())
    if (fp > 0) list += std::to_string(fp) + ",";
  // Ecological only when every chosen field is (the server's answer).
  COkologisk->setChecked(!list.empty() && dBFelt && dBFelt->IsOrganic(list));
  UpdateHentefrist();
}

// Looks for spraying from 1 January to today, not to the delivery date in the form. Chosen fields
// take precedence over the member's groups. When nothing is found the date already in the form is
// left untouched.
void TLevPrivatEdit::UpdateHentefrist() {
  if (!dBSproyt) return;
  const std::array<std::int32_t, LevPrivatFields> fps = FieldFps();
  const bool anyField = std::any_of(fps.begin(), fps.end(), [](std::int32_t f) { return f > 0; });
  const std::int32_t today = TodayDayNumber();
  const std::int32_t first = FirstOfYearOf(today);
  std::int32_t day = 0;
  const bool found =
      anyField ? dBSproyt->GetHentefristByFields(first, today, fps, day)
               : dBSproyt->GetHentefristByGroup(memberFp_, first, today,
                                                TrimText(FKHovedGruppe->Text()),
                                                TrimText(FKUnderGruppe->Text()), day);
  if (found) DHentefrist->SetDayNumber(day);
}

// Checks class, kg and kroner in that order and stops at the first one missing, so the user gets
// one message at a time.
bool TLevPrivatEdit::CanSave() {
  auto refuse = [this](const char* Text, QWidget* Focus) {
    UiBridge().MessageDlg(LanText(Text), TMsgDlgType::Warning, mbOK);
    Focus->setFocus();
    return false;
  };
  if (CKlasse->currentIndex() <= 0) return refuse(kLevPrivatNoClass, CKlasse);
  // Summed from the boxes in the same way as SumKg. Two fields of 0.6 and 0.5 kg pass with 1.1,
  // while a single 0.9 is refused.
  double kg = 0;
  for (TMyEdit* e : EFeltKg) {
    double v = 0;
    if (ParseFloatText(e->GetStr(), v)) kg += v;
  }
  // The focus goes to the first field lookup, because the kg total itself cannot take it.
  if (kg < 1) return refuse(kLevPrivatNoKg, DBLookupFelt[0]);
  // Text that cannot be read as a number is refused with the same message as an amount below 1.
  double kr = 0;
  if (!ParseFloatText(EKr->GetStr(), kr) || kr < 1) return refuse(kLevPrivatNoKr, EKr);
  return true;
}

// ---------------------------------------------------------------------------
// TLevPrivatOversikt

TLevPrivatOversikt::TLevPrivatOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TLevPrivatOversikt(Owner, Args.Table,
                         Args.ViewNo > 0 ? Args.ViewNo : LevPrivatView::Overview,
                         Args.P1 > 0 ? Args.P1 : 1, Args.P2, Args.P3, Args.P4) {}

// The base is built before the filter controls exist, so it gets the defaults as plain values and
// the open filter "A|||". The same dates are put into the controls further down, and the closing
// Reload fetches the list with the real filter.
TLevPrivatOversikt::TLevPrivatOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo,
                                       std::uint32_t RecMask, std::int32_t MemberFp,
                                       std::int32_t FirstDay, std::int32_t LastDay)
    : TdBForm(Owner, Table, LevPrivatView::ListType, ViewNo, RecMask,
              LoginProfile.MemberLogin ? LoginProfile.MemberFp : std::max(MemberFp, 0),
              FirstDay > 0 ? FirstDay : FirstOfYearOf(TodayDayNumber()),
              LastDay > 0 ? LastDay : TodayDayNumber(), "A|||"),
      viewNo_(ViewNo),
      recMask_(RecMask) {
  SetFormName("LevPrivatOversikt");
  View->PrintLayouts = "WE";
  TFilterRow bar(TopPanel, "FilterBar", 34, 1100);
  bar.Label("Medlem", "Member", "Medlem");
  EMedlem = bar.MemberSearch("EMedlem", 200, [this] { SearchMember(); });
  bar.Label("Type", "Type", "Type");
  CType = bar.Choices("CType", {"¦ALLE¦ALL¦ALLE", "¦ØKOLOGISK¦ECOLOGICAL¦ØKOLOGISK",
                                "¦IKKE-ØKOLOGISK¦NON-ECOLOGICAL¦IKKJE-ØKOLOGISK"});
  bar.Label("Hovedgruppe", "Main Group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
  bar.Label("Undergruppe", "Sub Group", "Undergruppe");
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 90);
  bar.Period(Date1, Date2);
  BtnOppdater = bar.Refresh("BtnOppdater");
  bar.Finish();
  TopPanel->setFixedHeight(66);

  const std::int32_t today = TodayDayNumber();
  Date1->SetDayNumber(FirstDay > 0 ? FirstDay : FirstOfYearOf(today));
  Date2->SetDayNumber(LastDay > 0 ? LastDay : today);
  // The default main group is part of the filter from the first Reload, so the list does not start
  // with every group.
  const std::string main = dBMedlem ? dBMedlem->GetDefaultHovedGruppe() : std::string();
  FKHovedGruppe->SetItem(main);
  FKUnderGruppe->ChangeMaster(main);

  TMedlemRecord m{};
  const std::int32_t member = LoginProfile.MemberLogin ? LoginProfile.MemberFp : MemberFp;
  // The tests run from left to right, so m is passed on only after it was read. If there is no
  // member, no table or no active record, SetMember gets null and the list covers every member.
  SetMember(member > 0 && dBMedlem && dBMedlem->GetActiveRecord(member, &m) ? &m : nullptr);
  if (LoginProfile.MemberLogin) {
    // The profile names the member even when its record cannot be read.
    memberFp_ = LoginProfile.MemberFp;
    if (memberNo_ == 0) memberNo_ = LoginProfile.MemberNo;
    // The name kept for new records has MemberName2 first, while the search box below shows
    // MemberName1 first.
    if (memberName_.empty())
      memberName_ = TrimText(LoginProfile.MemberName2 + " " + LoginProfile.MemberName1);
    EMedlem->SetStr(TrimText(LoginProfile.MemberName1 + " " + LoginProfile.MemberName2));
    EMedlem->setCursor(Qt::ArrowCursor);
  }
  HideText = true;
  HideDocuments = true;

  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    FKUnderGruppe->ChangeMaster(TrimText(FKHovedGruppe->Text()));
    Reload();
  };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { Reload(); };
  connect(CType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Reload(); });
  connect(BtnOppdater, &QPushButton::clicked, this, [this] { Reload(); });
  resize(std::max(width(), 1100), std::max(height(), 460));
  AnchorAtCurrentSize(this);
  // Until this point Reload does nothing and FilterText answers "A|||". From here on both may read
  // the controls.
  built_ = true;
  Reload();
}

// Keeps the record number, member number, name and search box in step. Null means every member:
// staff then see the prompt to click, a member's login an empty box.
void TLevPrivatOversikt::SetMember(const TMedlemRecord* Member) {
  if (Member == nullptr) {
    memberFp_ = 0;
    memberNo_ = 0;
    memberName_.clear();
    EMedlem->SetStr(LoginProfile.MemberLogin
                        ? std::string()
                        : "(" + LanText("¦Alle - klikk for å velge¦All - click to select¦"
                                        "Alle - klikk for å velja¦¦") +
                              ")");
    return;
  }
  // Two different numbers are kept: the record number filters the list, and the member number is
  // copied into new deliveries beside it.
  memberFp_ = Member->Header.RecNo;
  memberNo_ = Member->MedlemsNr;
  memberName_ = MedlemName(*Member);
  EMedlem->SetStr(
      TrimText(TrimText(Member->ForNavn.get()) + " " + TrimText(Member->EtterNavn.get())));
}

void TLevPrivatOversikt::SearchMember() {
  if (LoginProfile.MemberLogin) return;
  SearchMemberRecord(this, dBMedlem, memberFp_, [this](const TMedlemRecord* m) {
    SetMember(m);
    Reload();
  });
}

std::string TLevPrivatOversikt::FilterText() {
  if (!built_) return "A|||";
  return LevPrivatFilter(CType->currentIndex(), FKHovedGruppe->Text(), FKUnderGruppe->Text());
}

void TLevPrivatOversikt::Reload() {
  if (!built_) return;
  // Sorting comes after the fetch, since it works on the lines just put in the grid.
  Create2(LevPrivatView::ListType, viewNo_, recMask_, std::max(memberFp_, 0),
          Date1->GetDayNumber(), Date2->GetDayNumber(), FilterText());
  View->SortByColumn(LevPrivatView::DateColumn, false);
}

// Record is an untyped buffer that must hold a whole TLevPrivatRecord. It is copied out, changed
// and copied back, so values not set here stay as they came. MedlemFp is also what the edit form's
// AfterFill uses to list the member's fields.
void TLevPrivatOversikt::InitNewRecordForm(void* Record) {
  TLevPrivatRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Dato = TodayDayNumber();
  r.MedlemFp = std::max(memberFp_, 0);
  r.MedlemsNr = memberNo_;
  r.MedlemName.set(Utf8Left(memberName_, 60));
  r.Hovedgruppe.set(TrimText(FKHovedGruppe->Text()));
  r.Undergruppe.set(TrimText(FKUnderGruppe->Text()));
  std::memcpy(Record, &r, sizeof r);
}

void TLevPrivatOversikt::DoAdd() {
  if (!LoginProfile.MemberLogin && memberFp_ <= 0) {
    SearchMember();
    // This test relies on the search having called SetMember before it returns. If memberFp_ is
    // still 0, no record is made.
    if (memberFp_ <= 0) return;
  }
  TdBForm::DoAdd();
}

// ---------------------------------------------------------------------------

void RegisterLevPrivatScreens() {
  SetEditFormMaker<TLevPrivatEdit>(TdBLevPrivat::EditFormMaker());
  // The three numbers are the member, the first day and the last day. The view number and the text
  // handed in are ignored, and a record mask of 0 becomes 1.
  TdBLevPrivat::OverviewMaker().Set([](TEntityWindow* Owner, TdBLevPrivat* Table, std::int16_t,
                                       std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                       std::int32_t L3, const std::string&) -> TEntityViewForm* {
    return new TLevPrivatOversikt(WindowWidget(Owner), Table, LevPrivatView::Overview,
                                  RecMask > 0 ? RecMask : 1, L1, L2, L3);
  });
  RegisterScreen("TLevPrivatOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (!CheckWired(dBLevPrivat != nullptr, "the private-delivery table of screen TLevPrivatOversikt"))
      return nullptr;
    // The arguments are constant, so a copy is given the private-delivery table, whatever table
    // the caller had set.
    TScreenArgs args = a;
    args.Table = dBLevPrivat;
    return new TLevPrivatOversikt(Owner, args);
  });
}

#include "moc_LevPrivatForms.cpp"
