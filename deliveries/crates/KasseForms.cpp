// The packaging screens: crate orders, returns, opening statuses, their sums
// and the weighed crates of a delivery.

#include "deliveries/crates/KasseForms.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "deliveries/MyDeliveryTables.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MemberScreens.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/OverviewControls.h"
#include "ui/grid/MyView.h"

// Shows and edits crate orders, returns and opening statuses, sums them per member and unit, and
// lists the weighed crates of a delivery. The overviews turn their filter controls into arguments
// for Create2 and fetch the list again through Reload; a built_ flag holds this back until the
// controls exist. New records are prefilled by the overview, and the record's kind then decides
// which edit form opens. The forms share a base that carries the member past the bound fields,
// from AfterFill to AfterRead. A member login narrows the lists to that member and locks the
// office's fields.
std::int32_t CrateOrderKindOnSave(std::int32_t Kind, std::int32_t HandedOutDate) {
  // An order with a hand-out date turns into OrderHandedOut; other kinds keep their value even
  // with a date, since returns and opening statuses use the same date field. The change goes one
  // way: an OrderHandedOut whose date is 0 stays as it is.
  return Kind == CrateOrderKind::Order && HandedOutDate > 0 ? CrateOrderKind::OrderHandedOut
                                                            : Kind;
}

// Finds the smallest number from 1 upwards that is not in the list, working on a sorted copy so
// the caller's order is kept. An empty list gives 1. Example: 5, 1, 3, 1, 2 sorts to 1, 1, 2, 3,
// 5; next goes to 2, skips the second 1, goes on to 4 and stops at 5, so 4 is returned.
std::int32_t LowestFreeNumber(const std::vector<std::int32_t>& Numbers) {
  std::vector<std::int32_t> sorted(Numbers);
  std::sort(sorted.begin(), sorted.end());
  std::int32_t next = 1;
  for (std::int32_t n : sorted) {
    // Skips duplicates as well as zero and negative numbers, which would otherwise be taken for a
    // match or a gap.
    if (n < next) continue;
    // The list is sorted, so the first number above next proves that next is free.
    if (n > next) break;
    ++next;
  }
  return next;
}

// The parts are trimmed one by one because record fields may carry blanks; the outer trim removes
// the blanks left at the end when the names are empty.
std::string CrateMemberText(std::int32_t MemberNo, const std::string& LastName,
                            const std::string& FirstName) {
  return TrimText(IntText(MemberNo) + " " + TrimText(LastName) + " " + TrimText(FirstName));
}

namespace {

// The member search of the packaging forms: list view 12, filter "VA".
constexpr std::int16_t kMemberSearchView = 12;
const char* const kMemberSearchFilter = "VA";

TdbView* MemberTable() { return TableList.Find("Medlem"); }

// Returns false for a record number of 0 or less, for a missing member table and for a failed
// read. The record is cleared first, so after the first two the caller holds zeros and not stale
// stack contents.
bool ReadMember(std::int32_t Fp, TMedlemRecord& Member) {
  TdbView* members = MemberTable();
  std::memset(static_cast<void*>(&Member), 0, sizeof Member);
  return Fp > 0 && members != nullptr && members->GetRecord(Fp, &Member);
}

// Last name first, limited to 40 to match the limit InitNewRecordForm uses for the same field. The
// outer trim covers a member with just one of the names.
std::string MemberName(const TMedlemRecord& M) {
  return Utf8Left(TrimText(TrimText(M.EtterNavn.get()) + " " + TrimText(M.ForNavn.get())), 40);
}

std::int32_t Today() { return static_cast<std::int32_t>(DayNumberToday()); }

// Takes the year out of today's day number and builds 1 January from it: on 17 May 2024 it gives
// the day number of 1 January 2024.
std::int32_t FirstOfYear() {
  int day = 0, month = 0, year = 0;
  DecodeDateDMY(Today(), day, month, year);
  return EncodeDayNumber(1, 1, year);
}

TMyEdit* ReadOnlyEdit(QWidget* Parent, const char* Name, int Width) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->setReadOnly(true);
  e->setFixedWidth(Width);
  return e;
}

// The end of a crate overview's filter bar: the period (this year up to
// today unless given) and "Oppdater", which Enter presses; returns the button.
TMyBitBtn* PeriodAndRefresh(TFilterRow& Bar, TMyDate*& Date1, TMyDate*& Date2,
                            std::int32_t FirstDay, std::int32_t LastDay) {
  // Period creates the two date edits and hands them back through the reference parameters, so it
  // must come before the days are set. A day of 0 or less counts as not given.
  Bar.Period(Date1, Date2);
  Date1->SetDayNumber(FirstDay > 0 ? FirstDay : FirstOfYear());
  Date2->SetDayNumber(LastDay > 0 ? LastDay : Today());
  TMyBitBtn* refresh = Bar.Refresh("BtnOppdater");
  refresh->setDefault(true);
  Bar.Finish();
  return refresh;
}

// A count of pieces: the count row with "Stk" behind its edit.
TMyEdit* PiecesRow(TRecordBuilder<CrateOrderRecord>& F, const std::string& Caption,
                   std::int32_t CrateOrderRecord::*Field, const char* Name) {
  // The label gets the form's target as its parent, which owns it, and is passed on to stand
  // behind the edit.
  auto* stk = new TMyLabel("Stk", "Pcs", "Stk", F.Target());
  stk->SetLan(CurrentLan);
  return CountRow(F, Caption, Field, Name, {.After = stk});
}

}  // namespace

// ---------------------------------------------------------------------------
// TKasseBestOversikt

TKasseBestOversikt::TKasseBestOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo,
                                       std::uint32_t RecMask, std::int32_t LastDay,
                                       std::int32_t FirstDay, std::int32_t MemberFp)
    : TdBForm(Owner, Table, KasseBestView::ListType, ViewNo, RecMask,
              LastDay > 0 ? LastDay : Today(), FirstDay > 0 ? FirstDay : FirstOfYear(),
              LoginProfile.MemberLogin ? LoginProfile.MemberFp : std::max(MemberFp, 0), "A||"),
      viewNo_(ViewNo),
      recMask_(RecMask) {
  // The base class has already been opened with the same period and member, and with the filter
  // "A||", since the controls that FilterText reads are created further down.
  SetFormName("KasseBestOversikt");
  View->PrintLayouts = "WE";
  // Two rows: who and what, then the kind and the period.
  TFilterRow top(TopPanel, "FilterBar", 34, 780);
  top.Label("Kunde", "Customer", "Kunde");
  EMedlem = top.MemberSearch("EMedlem", 190, [this] { EMedlemClick(); });
  EMedlem->setFixedWidth(190);
  EMedlem->SetTag(KasseTag::Member);
  top.Label("Enhet", "Unit", "Eining");
  FKEnhet = top.Code("FKEnhet", "EM", 90);
  LRute = top.Label("Kjørerute", "Truck area", "Køyrerute", "LRute");
  FKRute = top.Code("FKRute", "LT", 90);
  FKRute->SetTag(KasseTag::Staff);
  top.Label("Antall", "Count", "Tal");
  EAnt = top.ReadOnlyEdit("EAnt", 70);
  EAnt->setFixedWidth(70);
  EAnt->SetTag(KasseTag::Office);
  EAnt->SetDataType(eInt);
  top.Finish();
  TFilterRow second(TopPanel, "FilterBar2", 64, 780);
  second.Label("Vis", "Show", "Vis");
  CType = second.Choices("CType", {"¦ALLE¦ALL", "¦IKKE LEVERT¦NOT DELIVERED¦IKKJE LEVERT",
                                   "¦LEVERTE¦DELIVERED", "¦KLAR TIL LEVERING¦READY TO DELIVER"});
  // Must run before the first Reload, which reads the period back from Date1 and Date2.
  BtnOppdater = PeriodAndRefresh(second, Date1, Date2, FirstDay, LastDay);
  TopPanel->setFixedHeight(96);

  BtnDeliver = AddMsgButton("Lever ut", "Deliver", TagDeliver, 100, 0);
  BtnDeliver->setObjectName("BtnDeliver");
  BtnLevertilbake = AddMsgButton("Lever tilbake", "Return", TagReturn, 100, 0);
  BtnLevertilbake->setObjectName("BtnLevertilbake");
  BntNewStatus = AddMsgButton("Ny opningstatus", "New opening status", TagNewStatus, 130, 0);
  BntNewStatus->setObjectName("BntNewStatus");
  // Their tag marks them as the staff's, so it carries no message: each
  // click goes to its handler directly.
  for (const auto& [button, kind] : {std::pair{BtnLevertilbake, CrateOrderKind::Return},
                                     std::pair{BntNewStatus, CrateOrderKind::OpeningStatus}}) {
    button->SetTag(KasseTag::Staff);
    // Removes the connections from this button's click to the form, so that a click does not reach
    // the form twice once the direct handler below is connected.
    disconnect(button, &QPushButton::clicked, this, nullptr);
    // The kind is copied into the lambda, because the list the loop runs over is gone by the time
    // the button is clicked.
    connect(button, &QPushButton::clicked, this, [this, kind = kind] { NewRecord(kind); });
  }

  // A member sees just their own orders: the member comes from the login profile and not from
  // MemberFp, and the route, return and opening status controls are hidden. "Lever ut" stays,
  // captioned as ordering, and still sends TagDeliver, which creates a record of kind Order.
  if (LoginProfile.MemberLogin) {
    TMedlemRecord own;
    const bool read = ReadMember(LoginProfile.MemberFp, own);
    // SetMember(nullptr) also sets the member's numbers to 0, so the profile's values have to be
    // put in after this call.
    SetMember(read ? &own : nullptr);
    if (!read) {
      // The profile names the member even when its record cannot be read.
      memberFp_ = LoginProfile.MemberFp;
      memberNo_ = LoginProfile.MemberNo;
    }
    EMedlem->setCursor(Qt::ArrowCursor);
    for (QWidget* w : {static_cast<QWidget*>(LRute), static_cast<QWidget*>(FKRute),
                       static_cast<QWidget*>(BtnLevertilbake), static_cast<QWidget*>(BntNewStatus)})
      w->hide();
    BtnDeliver->SetLanCaptions("¦Bestill¦Order¦Bestill¦¦");
    BtnDeliver->SetLan(CurrentLan);
  } else {
    // Without a given member, or when the record cannot be read, the screen starts with no member
    // chosen and passes 0 as the member to Create2.
    TMedlemRecord chosen;
    SetMember(MemberFp > 0 && ReadMember(MemberFp, chosen) ? &chosen : nullptr);
  }
  AllowAdd = false;  // new records come from the three buttons
  TBtnAdd->setEnabled(false);

  // A new unit, route or kind reloads the list at once. The dates get no such connection here; a
  // changed period is fetched with the button.
  connect(FKEnhet, &QComboBox::currentTextChanged, this, [this] { Reload(); });
  connect(FKRute, &QComboBox::currentTextChanged, this, [this] { Reload(); });
  connect(CType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Reload(); });
  connect(BtnOppdater, &QPushButton::clicked, this, [this] { Reload(); });
  resize(std::max(width(), 1200), std::max(height(), 460));
  AnchorAtCurrentSize(this);
  // From here on Reload, FilterText and ListChanged do their work. The flag goes up after all
  // controls exist and the connections are made, so the first fetch uses the finished filter bar.
  built_ = true;
  Reload();
}

// Keeps the number, record number, name, route and shown text in step, since new records are
// prefilled from these fields. The list is not fetched again here; the callers do that when it is
// needed.
void TKasseBestOversikt::SetMember(const TMedlemRecord* Member) {
  if (Member == nullptr) {
    memberFp_ = 0;
    memberNo_ = 0;
    memberName_.clear();
    memberRoute_.clear();
    EMedlem->SetStr("(" +
                    LanText("¦Klikk for å velge produsent¦Click to select¦Klikk for å velja "
                            "produsent¦¦") +
                    ")");
    return;
  }
  memberFp_ = Member->Header.RecNo;
  memberNo_ = Member->MedlemsNr;
  memberName_ = MemberName(*Member);
  memberRoute_ = Member->Rute.get();
  EMedlem->SetStr(CrateMemberText(Member->MedlemsNr, Member->EtterNavn.get(), Member->ForNavn.get()));
}

// Builds "kind letter|unit|route". Empty parts keep their bars, so the positions stay fixed: with
// no unit and no route the text is the letter followed by "||". For a member login the route part
// is left empty, as that combo is hidden.
std::string TKasseBestOversikt::FilterText() {
  if (!built_) return "A||";
  // An empty combo selection has index -1, which the clamp turns into the first choice; the upper
  // bound 3 matches the four choices of CType.
  const int kind = std::clamp(CType->currentIndex(), 0, 3);
  return CrateOrderKindLetters()[static_cast<std::size_t>(kind)] + "|" + TrimText(FKEnhet->Text()) +
         "|" + (LoginProfile.MemberLogin ? std::string() : TrimText(FKRute->Text()));
}

// Create2 takes the last day before the first day, as the constructor does. ListChanged is called
// afterwards so that the sum in EAnt follows the new lines.
void TKasseBestOversikt::Reload() {
  if (!built_) return;
  Create2(KasseBestView::ListType, viewNo_, recMask_, Date2->GetDayNumber(), Date1->GetDayNumber(),
          std::max(memberFp_, 0), FilterText());
  ListChanged();
}

// Lets the office choose the member whose orders are listed; a member login cannot change it.
// recNo goes in as the current member and comes back as the chosen one. On false, the member and
// the list are as before.
bool TKasseBestOversikt::EMedlemClick() {
  if (LoginProfile.MemberLogin) return false;
  std::int32_t recNo = memberFp_;
  const std::int32_t result =
      SearchMedlem(this, MemberTable(), kMemberSearchView, kMemberSearchFilter, recNo);
  if (result != mrOk || recNo <= 0) return false;  // "Alle" and cancel change nothing
  TMedlemRecord m;
  if (!ReadMember(recNo, m)) return false;
  SetMember(&m);
  SetScreenCaption("Levering for " + IntText(m.MedlemsNr) + " " + TrimText(m.EtterNavn.get()) +
                   " " + TrimText(m.ForNavn.get()));
  Reload();
  return true;
}

// Starts a new record of the given kind and opens its form. A member login can start orders and
// nothing else, whichever way the call comes in. Returns nullptr when there is no table or the
// kind is refused.
TRecordEditForm* TKasseBestOversikt::NewRecord(std::int32_t Kind) {
  if (!Table()) return nullptr;
  if (LoginProfile.MemberLogin && Kind != CrateOrderKind::Order) return nullptr;
  CrateOrderRecord r;
  Table()->InitRecord(&r);
  // InitNewRecordForm has no parameter for the kind, so it goes through this field and must be set
  // before that call. The kind has to be in the record before the form opens, because
  // NewCrateOrderEditForm chooses the form class by it.
  newKind_ = Kind;
  InitNewRecordForm(&r);
  return Table()->OpenEditFormForCopy(this, this, y() + 60, x() + 100, &r, std::string());
}

// Fills in today's date, the chosen member with name and route, the unit of the filter bar and the
// kind. The untyped record is copied to a typed one and back, so fields not named here keep what
// the table's InitRecord gave them.
void TKasseBestOversikt::InitNewRecordForm(void* Record) {
  CrateOrderRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Date = Today();
  r.MemberNo = memberNo_;
  // With no member chosen the record starts with member 0 and an empty name; the member is then
  // picked in the form with "Finn".
  r.MemberFp = std::max(memberFp_, 0);
  r.MemberName.set(Utf8Left(memberName_, 40));
  r.Route.set(memberRoute_);
  r.Unit.set(TrimText(FKEnhet->Text()));
  r.Kind = newKind_;
  std::memcpy(Record, &r, sizeof r);
}

// Handles the messages of the three record buttons and passes the rest to the base form, which has
// to see them for its own buttons to work.
void TKasseBestOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagDeliver: NewRecord(CrateOrderKind::Order); break;
    case TagReturn: NewRecord(CrateOrderKind::Return); break;
    case TagNewStatus: NewRecord(CrateOrderKind::OpeningStatus); break;
    default: TdBForm::FormMessage(Msg);
  }
}

// Lines of this list can stem from fruit deliveries and sales as well as from crate orders. The
// source column tells which, and Fp is then a record number in that other table, so the form must
// be opened there. Other sources go to the base form's handling.
void TKasseBestOversikt::ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) {
  const std::string source = View->Cell(LineNr, KasseBestView::SourceColumn);
  TdbView* other = nullptr;
  // Both languages are tested, since the text is read from the displayed cell.
  if (HasText("Frukt", source) || HasText("Fruit", source))
    other = TableList.Find("Levering");
  else if (HasText("Salg", source) || HasText("Sale", source))
    other = TableList.Find("Bestilling");
  if (other == nullptr) {
    TdBForm::ListDoubleClicked(LineNr, Fp);
    return;
  }
  if (Fp <= 0) return;
  // The returned form type is not itself a widget type here, so the cast is needed to show it; a
  // null form is skipped.
  if (TRecordEditForm* form = other->OpenEditFormByFp(this, Fp, y() + 50, x() + 100, std::string()))
    if (auto* w = dynamic_cast<QWidget*>(form)) w->show();
}

// Adds up the pieces of the lines now in the view and shows the sum in EAnt. It is an override
// that can be called while the form is being built, when EAnt may not exist, hence the check of
// built_.
void TKasseBestOversikt::ListChanged() {
  TdBForm::ListChanged();
  if (!built_) return;
  // The sum is 64 bits wide, so many large 32-bit counts do not overflow it.
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < View->LineCount(); ++i)
    sum += View->CellInt(i, KasseBestView::PiecesColumn);
  EAnt->SetStr(std::to_string(sum));
}

// ---------------------------------------------------------------------------
// The crate-order edit forms

TKasseBestEditBase::TKasseBestEditBase(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                       std::int16_t TableNo, const void* Record,
                                       const std::string& Caption)
    : TBuiltEdit<CrateOrderRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  // Keeps the record's member for the first search in FindMember. A null record leaves member_ as
  // it was initialised.
  if (Record) std::memcpy(&member_, Record, sizeof member_);
}

// The edit shows number and name but is bound to no record field; the member itself lives in
// member_. "Finn" is kept from being an automatic default button, so Enter in another field does
// not open the search.
void TKasseBestEditBase::AddMemberRow() {
  auto& f = Fields;
  EMedlem = ReadOnlyEdit(f.Target(), "EMedlem", f.CharWidth(30));
  EMedlem->SetTag(KasseTag::Staff);
  BtnFindMedlem = new TMyBitBtn("Finn", "Find", "Finn", f.Target());
  BtnFindMedlem->setObjectName("BtnFindMedlem");
  BtnFindMedlem->SetLan(CurrentLan);
  BtnFindMedlem->SetTag(KasseTag::FindMember);
  BtnFindMedlem->setAutoDefault(false);
  f.Row("¦Medlem¦Member¦Medlem¦¦", {EMedlem, BtnFindMedlem});
  connect(BtnFindMedlem, &QPushButton::clicked, this, [this] { FindMember(); });
}

// Adds the first group, shared by the three forms, and returns the date edit for the derived class
// to keep. With RouteAndNote false, FKRute is not created, which is why TakeMember tests it before
// use.
TMyDate* TKasseBestEditBase::AddOrderRows(const char* DateName, bool RouteAndNote) {
  using R = CrateOrderRecord;
  auto& f = Fields;
  f.Group("¦Bestilling av emballasje¦Order of boxes¦Bestilling av emballasje¦¦");
  TMyDate* date = DateRow(f, "Dato", &R::Date, DateName);
  AddMemberRow();
  if (RouteAndNote) {
    FKRute = CodeRow(f, "¦Rute¦Route¦Rute¦¦", &R::Route, "LT", "FKRute", 16);
    MemoRow(f, "Info", &R::Note, "Memo1");
  }
  return date;
}

TFKLookup* TKasseBestEditBase::AddUnitRow() {
  return CodeRow(Fields, "¦Enhet¦Unit¦Eining¦¦", &CrateOrderRecord::Unit, "EM", "FKEnhet", 16);
}

// Sets the hand-out or receipt date to today and enters the logged-in user, cut to 20 like the
// text fields it is used for. It changes the controls; the record gets the values when the form is
// read back.
void TKasseBestEditBase::StampHandled(TMyDate* Date, TMyEdit* By) {
  Date->SetDayNumber(Today());
  By->SetStr(Utf8Left(CurrentUser.Name.get(), 20));
}

// The button's caption is today's date, the same in all three languages. Click is moved into the
// connection, so it belongs to the button from then on.
void TKasseBestEditBase::AddDateButton(std::function<void()> Click) {
  const std::string today = DateText(true, true, Today());
  BtnDate = new TMyBitBtn(today, today, today, Fields.Target());
  BtnDate->setObjectName("BtnDate");
  BtnDate->SetTag(KasseTag::Office);
  BtnDate->setAutoDefault(false);
  Fields.Row("", BtnDate);
  connect(BtnDate, &QPushButton::clicked, this, std::move(Click));
}

// Has to be called after a derived constructor has added its rows: the layout is closed here, and
// the login rules go by the tags of controls that must already exist.
void TKasseBestEditBase::FinishCrateForm() {
  FinishLayout();
  AddPrevNextButtons();
  AddPrintButton();
  ApplyLoginRules();
}

// Can be called repeatedly. The member text is read-only for everyone, since typing there would
// not change member_. For a member login the controls tagged Office are locked too, and the date
// and search buttons are put out of use. The pointers are tested because the status form has no
// date button.
void TKasseBestEditBase::ApplyLoginRules() {
  if (EMedlem) EMedlem->setReadOnly(true);
  if (!LoginProfile.MemberLogin) return;
  SetEditableByTag(this, KasseTag::Office, false, true);
  if (BtnDate) BtnDate->setEnabled(false);
  if (BtnFindMedlem) BtnFindMedlem->hide();
}

// The base class sets the controls by the form's general edit state, which could open the office's
// fields again, so the login rules are applied after it.
void TKasseBestEditBase::UpdateEditState() {
  TBuiltEdit<CrateOrderRecord>::UpdateEditState();
  ApplyLoginRules();
}

// Refuses for a member login and for a read-only form, so the member of a locked record stays as
// it is. The search starts at the present member; a cancelled search or an unreadable record
// changes nothing.
bool TKasseBestEditBase::FindMember() {
  if (LoginProfile.MemberLogin || ReadOnly()) return false;
  std::int32_t recNo = member_.MemberFp;
  if (SearchMedlem(this, MemberTable(), kMemberSearchView, "", recNo) != mrOk || recNo <= 0)
    return false;
  TMedlemRecord m;
  if (!ReadMember(recNo, m)) return false;
  TakeMember(m);
  return true;
}

// Puts the new member into member_, from where AfterRead writes it to the record, and takes over
// the member's route where the form has one.
void TKasseBestEditBase::TakeMember(const TMedlemRecord& Member) {
  member_.MemberNo = Member.MedlemsNr;
  member_.MemberFp = Member.Header.RecNo;
  member_.MemberName.set(MemberName(Member));
  EMedlem->SetStr(CrateMemberText(Member.MedlemsNr, Member.EtterNavn.get(), Member.ForNavn.get()));
  if (FKRute) FKRute->SetItem(Member.Rute.get());
  // Neither member_ nor the member text is a bound field, so the change has to be reported by hand
  // or the form could be taken as unchanged.
  SetForcedChanged(true);
}

// Runs with the record being shown and moves its member into member_, so that stepping to another
// record does not leave the previous member behind. MemberName already holds the full name, so it
// follows the number directly.
void TKasseBestEditBase::AfterFill(const CrateOrderRecord& Record) {
  member_.MemberNo = Record.MemberNo;
  member_.MemberFp = Record.MemberFp;
  member_.MemberName = Record.MemberName;
  EMedlem->SetStr(TrimText(IntText(Record.MemberNo) + " " + Record.MemberName.get()));
}

// The counterpart of AfterFill: no control is bound to these three fields, so they are written
// back from member_. Derived classes that override this must call it, or a member chosen with
// "Finn" is lost.
void TKasseBestEditBase::AfterRead(CrateOrderRecord& Record) {
  Record.MemberNo = member_.MemberNo;
  Record.MemberFp = member_.MemberFp;
  Record.MemberName = member_.MemberName;
}

TKasseBestEdit::TKasseBestEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                               std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TKasseBestEditBase(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("KasseBestEdit");
  using R = CrateOrderRecord;
  auto& f = Fields;
  EDatoBest = AddOrderRows("EDatoBest", true);
  f.NextColumn();
  f.Group("¦Antall¦Wishes¦Tal¦¦");
  FKEnhet = AddUnitRow();
  // The wish goes to PiecesWished and the allotted count to Pieces, two separate fields. The
  // second is tagged Office, so a member can state a wish but not allot crates.
  EAntBest = PiecesRow(f, "¦Ønsker¦Want¦Ønskjer¦¦", &R::PiecesWished, "EAntBest");
  EAntTildelt = CountRow(f, "¦Tildelt¦Approved¦Tildelt¦¦", &R::Pieces, "EAntTildelt");
  EAntTildelt->SetTag(KasseTag::Office);
  CApproved = Named(f.Check("¦Godkjennt¦Approved¦Godkjent¦¦", &R::Approved), "CApproved");
  CApproved->SetTag(KasseTag::Office);
  f.Group("¦Utlevering¦Delivery¦Utlevering¦¦");
  EDatoLev = DateRow(f, "¦Dato¦Date¦Dato¦¦", &R::HandedOutDate, "EDatoLev");
  EDatoLev->SetTag(KasseTag::Office);
  ELevAv = Named(f.Text("¦Levert av¦Delivered by¦Levert av¦¦", &R::HandledBy, 20), "ELevAv");
  ELevAv->SetTag(KasseTag::Office);
  AddDateButton([this] { DateClick(); });
  // Comes before the check below, so the read-only state is set on a finished form.
  FinishCrateForm();
  // A member's handed-out order is the office's: it opens read-only.
  if (LoginProfile.MemberLogin && Record) {
    CrateOrderRecord r;
    std::memcpy(&r, Record, sizeof r);
    if (r.HandedOutDate > 0) SetReadOnly(true);
  }
}

// Approves the order and stamps it as handed out today. The kind is not touched here: when the
// form is read back, AfterRead sees the date and turns an Order into OrderHandedOut.
void TKasseBestEdit::DateClick() {
  if (ReadOnly() || LoginProfile.MemberLogin) return;
  CApproved->setChecked(true);
  StampHandled(EDatoLev, ELevAv);
}

void TKasseBestEdit::AfterRead(CrateOrderRecord& Record) {
  // The base writes the member first; the kind is worked out from the date that the form has put
  // in the record.
  TKasseBestEditBase::AfterRead(Record);
  Record.Kind = CrateOrderKindOnSave(Record.Kind, Record.HandedOutDate);
}

// The return form uses the order's fields with another meaning: HandedOutDate is the day the
// crates were received, HandledBy the person who received them and Pieces the count returned.
TKasseBestEditInnLevering::TKasseBestEditInnLevering(QWidget* Owner, TLinkView* SourceGrid,
                                                     TdbView* Table, std::int16_t TableNo,
                                                     const void* Record,
                                                     const std::string& Caption)
    : TKasseBestEditBase(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("KasseBestEditInnLevering");
  using R = CrateOrderRecord;
  auto& f = Fields;
  EDato = AddOrderRows("EDato", true);
  f.NextColumn();
  f.Group("¦Hva skal levers tilbake til lager ?¦What to return ?¦Kva skal returnerast tilbake til "
          "lageret ?¦¦");
  FKEnhet = AddUnitRow();
  EAntMottatt = PiecesRow(f, "¦Antall¦Count¦Tal¦¦", &R::Pieces, "EAntMottatt");
  f.Group("¦Mottatt på lager¦Received in lager¦Motteke på lager¦¦");
  DMottatt = DateRow(f, "¦Dato¦Date¦Dato¦¦", &R::HandedOutDate, "DMottatt");
  DMottatt->SetTag(KasseTag::Office);
  EMottatAv = Named(f.Text("¦Mottatt av¦Received by¦Motteke av¦¦", &R::HandledBy, 20), "EMottatAv");
  EMottatAv->SetTag(KasseTag::Office);
  AddDateButton([this] { DateClick(); });
  FinishCrateForm();
  if (LoginProfile.MemberLogin) SetReadOnly(true);  // returns are the office's
}

// Unlike the order form there is no approval to set, just the date and the receiver.
void TKasseBestEditInnLevering::DateClick() {
  if (ReadOnly() || LoginProfile.MemberLogin) return;
  StampHandled(DMottatt, EMottatAv);
}

// The shortest of the three forms: date, member, unit and the new count. It has no route, note,
// approval or date button, so the matching pointers of the base are not set by it.
TKasseStatusEdit::TKasseStatusEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                   std::int16_t TableNo, const void* Record,
                                   const std::string& Caption)
    : TKasseBestEditBase(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("KasseStatusEdit");
  using R = CrateOrderRecord;
  auto& f = Fields;
  EDato = AddOrderRows("EDato", false);
  FKEnhet = AddUnitRow();
  EAnt = PiecesRow(f, "¦Ny status¦New status¦Ny status¦¦", &R::Pieces, "EAnt");
  FinishCrateForm();
  if (LoginProfile.MemberLogin) SetReadOnly(true);
}

// The form has one date edit, bound to Date; the copy keeps the hand-out date equal to it each
// time the form is read back.
void TKasseStatusEdit::AfterRead(CrateOrderRecord& Record) {
  TKasseBestEditBase::AfterRead(Record);
  Record.HandedOutDate = Record.Date;  // the status date in both places
}

// Chooses the form by the record's kind: both order kinds share one form, an opening status has
// its own, and the remaining kinds, Return among them, get the return form. A new record must
// therefore carry its kind already.
TRecordEditForm* NewCrateOrderEditForm(QWidget* Owner, TLinkView* View, TdbView* Table,
                                       std::int16_t TableNo, void* Record,
                                       const std::string& Caption) {
  // Zeroed first, so a null record gives a defined kind of 0 for the switch.
  CrateOrderRecord r{};
  if (Record) std::memcpy(&r, Record, sizeof r);
  switch (r.Kind) {
    case CrateOrderKind::Order:
    case CrateOrderKind::OrderHandedOut:
      return new TKasseBestEdit(Owner, View, Table, TableNo, Record, Caption);
    case CrateOrderKind::OpeningStatus:
      return new TKasseStatusEdit(Owner, View, Table, TableNo, Record, Caption);
    default:
      return new TKasseBestEditInnLevering(Owner, View, Table, TableNo, Record, Caption);
  }
}

// ---------------------------------------------------------------------------
// TKasseMakeOpeningStatus

TKasseMakeOpeningStatus::TKasseMakeOpeningStatus(QWidget* Owner, TdbView* Table)
    : TMyOverlappedForm(Owner), table_(Table) {
  // The table may be null, as it is when the form is made for layout; the constructor just stores
  // it, and MakeStatuses tests it before use.
  setObjectName("KasseMakeOpeningStatus");
  SetLanCaptions("Lag ny åpningstatus", "New opening status", "Lag ny opningstatus");
  auto* main = new QVBoxLayout(this);
  LInfo = new TMyLabel(
      "Lag ny opningsstatus for kasser/paller. Dette blir nytt startpunkt for summering.",
      "Create new openings status basen on records in the periode. This wil be the new starting "
      "point",
      "Lag ny opningsstatus for kassar/pallar. Dette blir nytt startpunkt for summering.", this);
  LInfo->setObjectName("LInfo");
  LInfo->setWordWrap(true);
  LInfo->SetLan(CurrentLan);
  main->addWidget(LInfo);
  auto* dateRow = new QHBoxLayout;
  DOpeningStatus = new TMyDate(this);
  DOpeningStatus->setObjectName("DOpeningStatus");
  DOpeningStatus->SetDayNumber(FirstOfYear());
  AddCaptioned(dateRow,
               "¦Dato for ny opningsstatus¦Date new opneningsstatus¦Dato for ny opningsstatus¦¦",
               DOpeningStatus);
  dateRow->addStretch(1);
  main->addLayout(dateRow);
  RZero = new TMyRadio("Sett ny åpningsstatus til null", "Set new opening status to zero",
                       "Set ny opningsstatus til null", this);
  RZero->setObjectName("RZero");
  RSearch = new TMyRadio("Søk etter kasser / paller ", "Search for boxes / pallets",
                         "Søk etter kassar / pallar ", this);
  RSearch->setObjectName("RSearch");
  for (TMyRadio* r : {RZero, RSearch}) {
    r->SetLan(CurrentLan);
    main->addWidget(r);
  }
  RZero->setChecked(true);
  auto* buttons = new QHBoxLayout;
  BtnOK = new TMyBitBtn("OK", "OK", "OK", this);
  BtnOK->setObjectName("BtnOK");
  BtnLukk = new TMyBitBtn("Lukk", "Close", "Lukk", this);
  BtnLukk->setObjectName("BtnLukk");
  for (TMyBitBtn* b : {BtnOK, BtnLukk}) {
    b->SetLan(CurrentLan);
    // Keeps Enter in the date field from pressing either button; making statuses should take a
    // deliberate click.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  main->addLayout(buttons);
  connect(BtnOK, &QPushButton::clicked, this, [this] { MakeStatuses(); });
  connect(BtnLukk, &QPushButton::clicked, this, [this] { close(); });
  resize(460, sizeHint().height());
}

// Puts the date back to 1 January of this year whenever the form is shown, replacing a date left
// from earlier use.
void TKasseMakeOpeningStatus::FormShow() {
  TMyOverlappedForm::FormShow();
  DOpeningStatus->SetDayNumber(FirstOfYear());
}

// Sends the request to the server through dBLink: i1 the status date, i2 1 for setting to zero and
// 0 for searching. After a successful call i1 is read as the count of records made, shown and
// returned. A failure gives a message and -1.
std::int32_t TKasseMakeOpeningStatus::MakeStatuses() {
  std::int32_t i1 = DOpeningStatus->GetDayNumber(), i2 = RZero->isChecked() ? 1 : 0, i3 = 0;
  std::string s1, s2, s3;
  // The tests run from left to right, so a missing table, link or date ends in the failure message
  // without a request being sent. The last one needs the query's result, so it must stay behind
  // the call.
  if (table_ && dBLink && table_->TableNo > 0 && i1 > 0 &&
      dBLink->QueryDataBase(table_->TableNo, KasseBestFn::MakeOpeningStatus, i1, i2, i3, s1, s2,
                            s3) &&
      dBLink->LastQueryResult > 0) {
    LanMessageDlg(this, IntText(i1) + " " + LanText("¦poster laget¦records made¦poster laga"),
                  TMsgDlgType::Information, mbOK);
    return i1;
  }
  LanMessageDlg(this, "¦Feil¦Failed", TMsgDlgType::Information, mbOK);
  return -1;
}

// ---------------------------------------------------------------------------
// TKasseSummerOversikt

TKasseSummerOversikt::TKasseSummerOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                           std::int16_t ViewNo, std::uint32_t RecMask,
                                           std::int32_t LastDay, std::int32_t FirstDay,
                                           std::int32_t MemberFp)
    : TdBForm(Owner, Table, ViewType, ViewNo, RecMask, LastDay > 0 ? LastDay : Today(),
              FirstDay > 0 ? FirstDay : FirstOfYear(),
              LoginProfile.MemberLogin ? LoginProfile.MemberFp : std::max(MemberFp, 0), ""),
      viewType_(ViewType),
      viewNo_(ViewNo),
      recMask_(RecMask),
      memberFp_(LoginProfile.MemberLogin ? LoginProfile.MemberFp : MemberFp) {
  SetFormName("KasseSummerOversikt");
  View->PrintLayouts = "WE";
  TFilterRow top(TopPanel, "FilterBar", 34, 700);
  top.Label("Enhet", "Unit", "Eining");
  FKEnhet = top.Code("FKEnhet", "EM", 90);
  // As in the order overview, this creates the dates that Reload reads and must come before it.
  BtnOppdater = PeriodAndRefresh(top, Date1, Date2, FirstDay, LastDay);
  TopPanel->setFixedHeight(66);
  // The lines are sums per member and unit, no records of the table: none
  // is added, copied, deleted or opened from here.
  AllowAdd = AllowCopy = AllowDelete = false;
  NoListOpen = true;
  TBtnAdd->setEnabled(false);
  TBtnCopyRec->setEnabled(false);
  TBtnDelete->setEnabled(false);
  connect(FKEnhet, &QComboBox::currentTextChanged, this, [this] { Reload(); });
  connect(BtnOppdater, &QPushButton::clicked, this, [this] { Reload(); });
  resize(std::max(width(), 760), std::max(height(), 420));
  AnchorAtCurrentSize(this);
  built_ = true;
  Reload();
}

// The filter is the unit alone; until the form is built it is empty, as FKEnhet may not exist yet.
std::string TKasseSummerOversikt::FilterText() {
  return built_ ? TrimText(FKEnhet->Text()) : std::string();
}

void TKasseSummerOversikt::Reload() {
  if (!built_) return;
  // Uses the view type and number given at creation, so the same class can show other sums. The
  // last day comes before the first, and a negative member number is passed as 0.
  Create2(viewType_, viewNo_, recMask_, Date2->GetDayNumber(), Date1->GetDayNumber(),
          std::max(memberFp_, 0), FilterText());
}

// ---------------------------------------------------------------------------
// TKasseVegdOversikt

TKasseVegdOversikt::TKasseVegdOversikt(QWidget* Owner, TdbView* Table, std::int32_t DeliveryFp)
    : TdBForm(Owner, Table, KasseVegdView::ListType, KasseVegdView::Overview, 1, 0, 0, DeliveryFp,
              ""),
      deliveryFp_(DeliveryFp) {
  // The list is fixed to one delivery: its record number takes the place where the other overviews
  // pass the member, and the two days are 0.
  SetFormName("KasseVegdOversikt");
  View->PrintLayouts = "WE";
  // What is shown: the delivery and its crates, written by the overview.
  TFilterRow bar(TopPanel, "FilterBar", 34, 560);
  LInfo = bar.Figure("LInfo", 400);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  // Members may look at the weighed crates but not change them; the edit form is locked separately
  // in EditFormCreated.
  if (LoginProfile.MemberLogin) ReadOnlyView = true;
  resize(std::max(width(), 560), std::max(height(), 420));
  AnchorAtCurrentSize(this);
  built_ = true;
  Reload();
}

// Fetches the same delivery again and then refreshes the info text. There is no filter control to
// read, so it needs no check of built_.
void TKasseVegdOversikt::Reload() {
  Create2(KasseVegdView::ListType, KasseVegdView::Overview, 1, 0, 0, deliveryFp_, "");
  ListChanged();
}

std::int32_t TKasseVegdOversikt::CrateCount() const { return View->LineCount(); }

double TKasseVegdOversikt::KgTotal() const { return View->ColumnSum(1, false); }

// Collects the crate numbers from the first column of the loaded lines and takes the lowest gap,
// so the number of a deleted crate is used again: with crates 1, 2 and 4 the next one is 3.
std::int32_t TKasseVegdOversikt::NextCrateNumber() const {
  std::vector<std::int32_t> numbers;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) numbers.push_back(View->CellInt(i, 0));
  return LowestFreeNumber(numbers);
}

void TKasseVegdOversikt::ListChanged() {
  TdBForm::ListChanged();
  // LInfo is created in the constructor after the base form, so nothing is written to it before
  // the form is built.
  if (!built_) return;
  const std::string text = IntText(CrateCount()) + " " + LanText("¦kasser¦boxes¦kassar¦¦") +
                           " / " + FloatText(1, KgTotal()) + " kg";
  LInfo->setText(QString::fromStdString(text));
}

// Lets the base prepare the record first, then ties it to this delivery, numbers it, sets
// ManuellLagt to 1 and enters the present time. Without LeveringFp the new crate would not belong
// to the delivery shown.
void TKasseVegdOversikt::InitNewRecordForm(void* Record) {
  TdBForm::InitNewRecordForm(Record);
  WeighedCrateRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.LeveringFp = deliveryFp_;
  r.KasseNr = NextCrateNumber();
  r.ManuellLagt = 1;
  r.Tid = NowDateTime();
  std::memcpy(Record, &r, sizeof r);
}

// Locks the form for a member login whatever class it is; a form that is not a TdBEdit is left
// alone.
void TKasseVegdOversikt::EditFormCreated(TRecordEditForm* EditForm, void* Record) {
  TdBForm::EditFormCreated(EditForm, Record);
  if (LoginProfile.MemberLogin)
    if (auto* edit = dynamic_cast<TdBEdit*>(EditForm)) edit->SetReadOnly(true);
}

// ---------------------------------------------------------------------------
// TKasseVegdEdit

TKasseVegdEdit::TKasseVegdEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                               std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<WeighedCrateRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("KasseVegdEdit");
  using R = WeighedCrateRecord;
  auto& f = Fields;
  ENr = CountRow(f, "¦Kasse Nr¦Box No¦Kasse Nr¦¦", &R::KasseNr, "ENr");
  DDate = DateTimeRow(f, "¦Tid¦Time¦Tid¦¦", &R::Tid, "DDate");
  // Weights are entered with three decimals, that is down to the gram.
  EKg = AmountRow(f, "Kg", &R::Kg, "EKg", {.Decimals = 3});
  ENote = Named(f.Text("¦Anmerk¦Note¦Merknad¦¦", &R::Anmerk, 40), "ENote");
  FinishLayout();
  AddPrevNextButtons();
  if (LoginProfile.MemberLogin) SetReadOnly(true);
}

// Enters the logged-in user each time the form is read back, so Bruker names the one who last
// saved the crate and not the one who created it.
void TKasseVegdEdit::AfterRead(WeighedCrateRecord& Record) {
  Record.Bruker.set(Utf8Left(CurrentUser.Name.get(), 40));
}

// ---------------------------------------------------------------------------

void RegisterCrateFormsForLayout() {
  // Registered without a table so that the form can be built without the database; pressing OK in
  // it then ends in the failure message.
  RegisterForm(
      "TKasseMakeOpeningStatus",
      [](QWidget* Owner) -> QWidget* { return new TKasseMakeOpeningStatus(Owner, nullptr); },
      "New opening statuses of crates and pallets");
}

#include "moc_KasseForms.cpp"
