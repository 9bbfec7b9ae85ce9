/*
 * Lets a user record advances and debts for producers and order new opening statuses. In the first
 * form the chosen producer lives in memberFp_, which typing, clicking and marking in the member
 * list all set through ChooseLine. The make button turns that choice and the typed amounts into a
 * payment record, saves it, puts the returned line on top of the lower list and refreshes the
 * total. The second form only collects dates and passes them to the payment table, which makes the
 * records. Both forms are registered twice: as screens with their tables, and for layout with null
 * tables, so each use of a table is guarded.
 */
#include "settlement/payment/MedlemSearchLagForskudd.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstring>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "records/members/MedlemRecord.h"
#include "settlement/MyPayment.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The producers of the member table (its search list, type "PRODUSENT").
constexpr std::int16_t kAdvanceMemberList = 1004;
const char* const kAdvanceMemberFilter = "|PRODUSENT";

// EncodeDayNumber takes day, month, year in that order, so 2024 gives the day number of 1 January
// 2024.
std::int32_t AdvanceFirstOfYear(std::int32_t Year) { return EncodeDayNumber(1, 1, Year); }

}  // namespace

// Either table may be null: the form is then built with its lists unfilled, and
// BtnMakePaymentClick stores nothing.
TMedlemSearchLagForskudd::TMedlemSearchLagForskudd(QWidget* Owner, TdBPayment* Payments,
                                                   TdbView* Members)
    : TMyOverlappedForm(Owner), payments_(Payments), members_(Members) {
  setObjectName("MedlemSearchLagForskudd");
  SetLanCaptions("Lag forskudd", "Make advance", "Lag forskot");
  auto* main = new QVBoxLayout(this);
  auto* search = new QHBoxLayout;
  EText = new TMyEdit(this);
  EText->setObjectName("EText");
  AddCaptioned(search, "¦Søk¦Search¦Søk¦¦", EText);
  search->setStretchFactor(EText, 1);
  main->addLayout(search);
  ViewMedlem = new TView(this);
  ViewMedlem->setObjectName("ViewMedlem");
  ViewMedlem->setMinimumHeight(160);
  main->addWidget(ViewMedlem, 2);

  auto* group = new QHBoxLayout;
  FKHovedGruppe = new TFKLookup(this);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKHovedGruppe->setMinimumWidth(120);
  AddCaptioned(group,
               "¦Trekk av AKonto eller Gjeld kan begrenses til avregning av en hovedgruppe"
               "¦Set-off of advance or debt can be limited to the settlement of one main group"
               "¦Trekk av AKonto eller Gjeld kan avgrensast til avrekning av ei hovudgruppe¦¦",
               FKHovedGruppe);
  group->addStretch(1);
  main->addLayout(group);

  auto* row = new QHBoxLayout;
  EMedlem = new TMyEdit(this);
  EMedlem->setObjectName("EMedlem");
  // The name is shown only, because the choice itself is memberFp_; ChooseLine and ClearChoice
  // change the two together.
  EMedlem->SetEditable(false);
  AddCaptioned(row, "¦Produsent¦Producer¦Produsent¦¦", EMedlem);
  row->setStretchFactor(EMedlem, 2);
  ESum = new TMyEdit(this);
  ESum->setObjectName("ESum");
  ESum->SetDataType(eReal);
  AddCaptioned(row, "¦Forskudd¦Advance¦Forskot¦¦", ESum);
  EGjeld = new TMyEdit(this);
  EGjeld->setObjectName("EGjeld");
  EGjeld->SetDataType(eReal);
  AddCaptioned(row, "¦Gjeld¦Debt¦Gjeld¦¦", EGjeld);
  main->addLayout(row);
  auto* info = new QHBoxLayout;
  EInfo = new TMyEdit(this);
  EInfo->setObjectName("EInfo");
  // The same limit of 255 is applied again when the text is cut for the payment record.
  EInfo->setMaxLength(255);
  AddCaptioned(info, "Info", EInfo);
  info->setStretchFactor(EInfo, 1);
  BtnMakePayment = new TMyBitBtn("Lag forskudd / gjeld", "Make advance / debt",
                                 "Lag forskot / gjeld", this);
  BtnMakePayment->setObjectName("BtnMakePayment");
  BtnMakePayment->SetLan(CurrentLan);
  // In a Qt dialog Enter in a field can press an auto-default button; with this off, Enter in an
  // amount does not store a payment that way.
  BtnMakePayment->setAutoDefault(false);
  info->addWidget(BtnMakePayment);
  main->addLayout(info);

  View = new TView(this);
  View->setObjectName("View");
  View->PrintLayouts = "WE";
  View->setMinimumHeight(120);
  main->addWidget(View, 1);
  LSum = new TMyLabel("", "", "", this);
  LSum->setObjectName("LSum");
  main->addWidget(LSum);

  if (members_)
    members_->RequestView(kAdvanceMemberList, kAdvanceMemberList, 1, 0, 0, 0,
                          kAdvanceMemberFilter, *ViewMedlem);
  // The lower list starts with columns and no lines. SaveRecord is later asked for a line of the
  // same AdvanceHeader view, so the inserted lines fit these columns; changing one view means
  // changing the other.
  if (payments_) {
    std::string header;
    payments_->GetViewHeader(PaymentView::AdvanceHeader, header);
    View->LinkSetHeader(header);
  }
  ViewMedlem->OnListClicked = [this](TView*, std::int32_t LineNr, std::int32_t) {
    ChooseLine(LineNr);
  };
  // The chosen producer is the one line marked in the list: marking another
  // line alone chooses it, marking none or several chooses none.
  ViewMedlem->OnListSelChanged = [this](TView*) { FollowMarkedLine(); };
  // textEdited comes from the user's typing only, so emptying EText after a payment does not start
  // a new search.
  connect(EText, &QLineEdit::textEdited, this, [this] { ETextChange(); });
  connect(BtnMakePayment, &QPushButton::clicked, this, [this] { BtnMakePaymentClick(); });
  resize(760, 560);
}

void TMedlemSearchLagForskudd::ETextChange() {
  const std::string text = TrimText(EText->GetStr());
  if (text.empty()) return;
  if (ViewMedlem->SearchLinesToTop(text) == 1) ChooseLine(0);
}

// Turns the marking in the list into a choice, with memberFp_ telling whether anything really
// changed.
void TMedlemSearchLagForskudd::FollowMarkedLine() {
  if (ViewMedlem->SelectedCount() == 1) {
    std::int32_t line = ViewMedlem->CurrentLine();
    if (line < 0 || !ViewMedlem->IsSelected(line)) {
      line = -1;
      for (std::int32_t i = 0; i < ViewMedlem->LineCount() && line < 0; ++i)
        if (ViewMedlem->IsSelected(i)) line = i;
    }
    // A producer already chosen is not chosen again, since ChooseLine would empty the amount being
    // typed and move the focus.
    if (line >= 0 && ViewMedlem->LineFp(line) != memberFp_) ChooseLine(line);
    return;
  }
  ClearChoice();
}

// Record number and shown name are cleared together, so the form never shows a producer that would
// not be used.
void TMedlemSearchLagForskudd::ClearChoice() {
  memberFp_ = 0;
  EMedlem->SetStr("");
}

// A line number outside the list is ignored and leaves the choice as it was. The line's record
// number becomes the choice, and the first three columns make up the shown text.
void TMedlemSearchLagForskudd::ChooseLine(std::int32_t LineNr) {
  if (LineNr < 0 || LineNr >= ViewMedlem->LineCount()) return;
  memberFp_ = ViewMedlem->LineFp(LineNr);
  EMedlem->SetStr(TrimText(TrimText(ViewMedlem->Cell(LineNr, 0)) + " " +
                           TrimText(ViewMedlem->Cell(LineNr, 1)) + " " +
                           TrimText(ViewMedlem->Cell(LineNr, 2))));
  // The advance typed for the previous producer must not follow to the next one.
  ESum->SetStr("");
  ESum->setFocus();
}

// Runs in three stages: check the input, store the payment if a producer is chosen, and go back to
// the search field. Only the number check leaves early; a missing producer passes through to the
// end, where the focus lands in the field used to find one.
bool TMedlemSearchLagForskudd::BtnMakePaymentClick() {
  // An amount that is no number is not made into a payment of 0.
  if (!CheckNumberFields(this)) return false;
  // Nothing is made without a producer: the user is told where to choose
  // one, and the amounts typed stay.
  if (memberFp_ <= 0)
    UiBridge().MessageDlg("¦Velg en produsent i lista¦Choose a producer in the list¦Vel ein produsent i lista¦¦",
                          TMsgDlgType::Information, mbOK);
  bool saved = false;
  TMedlemRecord m;
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  // The member is read again by record number, so number and name in the payment come from the
  // table and not from the list text. If the read fails, nothing is stored and the amounts stay.
  if (payments_ && members_ && memberFp_ > 0 && members_->GetActiveRecord(memberFp_, &m)) {
    TPaymentRecord p;
    // The record is initialised before any field is set, as InitRecord would otherwise work on top
    // of the values filled in below.
    payments_->InitRecord(&p);
    p.Header.ChangedBy.set(Utf8Left(CurrentUser.Name.get(), 16));
    FillAdvanceRecord(p, TodayDayNumber(), Utf8Left(TrimText(FKHovedGruppe->Text()), 30),
                      m.Header.RecNo, m.MedlemsNr, Utf8Left(MedlemName(m), 60), ESum->GetFloat(),
                      EGjeld->GetFloat(), Utf8Left(EInfo->GetStr(), 255));
    std::string line;
    // SaveRecord also delivers the list text in line, and the record number in p is read only
    // after it has succeeded.
    if (payments_->SaveRecord(&p, PaymentView::AdvanceHeader, line, 3)) {
      // Position 0 puts the newest payment first.
      View->InsertLine(0, line, p.Header.RecNo);
      View->update();
      ViewListChanged();
      ESum->SetStr("");
      EGjeld->SetStr("");
      // The producer is no longer chosen, and no line stays marked as if he
      // were.
      ViewMedlem->UnselectAll();
      // Called directly, whether or not the unmarking above reports a changed selection; clearing
      // twice does no harm. With memberFp_ back at 0, a second click cannot store the same payment
      // again.
      ClearChoice();
      saved = true;
    }
  }
  EText->SetStr("");
  EText->setFocus();
  return saved;
}

// Totals the column titled "Sum" over the lines now in the lower list, so payments of 1000 and
// 2500 add up to 3500, shown without decimals. Without such a column, as when no header was set,
// the label keeps its text.
void TMedlemSearchLagForskudd::ViewListChanged() {
  const std::int32_t col = View->Lines().FindColumnByTitle("Sum");
  if (col < 0) return;
  LSum->setText(QString::fromStdString(LanText("¦Utbetalt¦Payed¦¦") + " = " +
                                       FloatText(0, View->ColumnSum(col, false))));
}

// ---------------------------------------------------------------------------

TPaymentMakeOpeningStatus::TPaymentMakeOpeningStatus(QWidget* Owner, TdBPayment* Payments)
    : TMyOverlappedForm(Owner), payments_(Payments) {
  setObjectName("PaymentMakeOpeningStatus");
  SetLanCaptions("Lag nye opningstatus", "Make new opening status", "Lag nye opningstatus");
  auto* main = new QVBoxLayout(this);
  auto* dateRow = new QHBoxLayout;
  DOpeningStatus = new TMyDate(this);
  DOpeningStatus->setObjectName("DOpeningStatus");
  AddCaptioned(dateRow,
               "¦Dato for ny åpningsstatus¦Date of the new opening status¦Dato for ny opningsstatus¦¦",
               DOpeningStatus);
  dateRow->addStretch(1);
  main->addLayout(dateRow);
  RZero = new TMyRadio("Sett ny åpningsstatus til null", "Set new opening status to zero",
                       "Set ny opningsstatus til null", this);
  RZero->setObjectName("RZero");
  // Both radio buttons have the form as parent, so Qt keeps them exclusive without a button group.
  RSearch = new TMyRadio("Søk etter gjeld / forskudd i perioden",
                         "Search for debt / advance in the period",
                         "Søk etter gjeld / forskot i perioden", this);
  RSearch->setObjectName("RSearch");
  for (TMyRadio* r : {RZero, RSearch}) {
    r->SetLan(CurrentLan);
    main->addWidget(r);
  }
  auto* period = new QHBoxLayout;
  DFra = new TMyDate(this);
  DFra->setObjectName("DFra");
  AddCaptioned(period, "¦Fra¦From¦Frå¦¦", DFra);
  DTil = new TMyDate(this);
  DTil->setObjectName("DTil");
  AddCaptioned(period, "¦Til¦To¦Til¦¦", DTil);
  period->addStretch(1);
  main->addLayout(period);
  auto* buttons = new QHBoxLayout;
  BtnOK = new TMyBitBtn("OK", "OK", "OK", this);
  BtnOK->setObjectName("BtnOK");
  BtnCancel = new TMyBitBtn("Lukk", "Close", "Lukk", this);
  BtnCancel->setObjectName("BtnCancel");
  for (TMyBitBtn* b : {BtnOK, BtnCancel}) {
    b->SetLan(CurrentLan);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  main->addLayout(buttons);
  // setChecked does not emit clicked, so the handlers below are not run by this; FormShow locks
  // the period instead.
  RZero->setChecked(true);
  connect(RZero, &QRadioButton::clicked, this, [this] { SetPeriodEditable(false); });
  connect(RSearch, &QRadioButton::clicked, this, [this] {
    SetPeriodEditable(true);
    DFra->setFocus();
  });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { close(); });
  // Called from the constructor so that the dates are filled before the form is first shown.
  FormShow();
  resize(460, sizeHint().height());
}

void TPaymentMakeOpeningStatus::SetPeriodEditable(bool Editable) {
  DFra->setReadOnly(!Editable);
  DTil->setReadOnly(!Editable);
}

// Proposes dates from today's year. On 15 March 2024 the new status is dated 1 January 2024 and
// the period runs from 1 January to 31 December 2023.
void TPaymentMakeOpeningStatus::FormShow() {
  TMyOverlappedForm::FormShow();
  int y = 0, m = 0, d = 0;
  DecodeDateDMY(TodayDayNumber(), d, m, y);
  DOpeningStatus->SetDayNumber(AdvanceFirstOfYear(y));
  DFra->SetDayNumber(AdvanceFirstOfYear(y - 1));
  DTil->SetDayNumber(EncodeDayNumber(31, 12, y - 1));
  SetPeriodEditable(false);
}

// With the zero choice both period days are sent as 0, whatever the locked date fields show. No
// payment table gives -1 and so the failure message; 0 records made counts as a success.
std::int32_t TPaymentMakeOpeningStatus::BtnOKClick() {
  const bool zero = RZero->isChecked();
  const std::int32_t from = zero ? 0 : DFra->GetDayNumber();
  const std::int32_t to = zero ? 0 : DTil->GetDayNumber();
  // MakeOpeningStatus takes the end of the period before its start; both are plain day numbers, so
  // the compiler would not notice a swap.
  const std::int32_t made =
      payments_ ? payments_->MakeOpeningStatus(to, from, DOpeningStatus->GetDayNumber()) : -1;
  if (made < 0) {
    LanMessageDlg(this, "¦Feil¦Failed", TMsgDlgType::Information, mbOK);
    return -1;
  }
  LanMessageDlg(this, IntText(made) + " " + LanText("¦poster laget¦records made¦poster laga"),
                TMsgDlgType::Information, mbOK);
  return made;
}

// ---------------------------------------------------------------------------

void RegisterPaymentScreens() {
  RegisterScreen("TMedlemSearchLagForskudd", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    if (!CheckWired(dBPayment != nullptr, "the payment table of screen TMedlemSearchLagForskudd"))
      return nullptr;
    // Only the payment table is required here. If the member table is not found, the form opens
    // with nothing in its member list.
    return new TMedlemSearchLagForskudd(Owner, dBPayment, TableList.Find("Medlem"));
  });
  RegisterScreen("TPaymentMakeOpeningStatus", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    if (!CheckWired(dBPayment != nullptr, "the payment table of screen TPaymentMakeOpeningStatus"))
      return nullptr;
    return new TPaymentMakeOpeningStatus(Owner, dBPayment);
  });
}

// The factories pass null tables, so a form can be created for its layout without any data behind
// it.
void RegisterPaymentFormsForLayout() {
  RegisterForm(
      "TMedlemSearchLagForskudd",
      [](QWidget* Owner) -> QWidget* { return new TMedlemSearchLagForskudd(Owner, nullptr, nullptr); },
      "Advances and debts per producer");
  RegisterForm(
      "TPaymentMakeOpeningStatus",
      [](QWidget* Owner) -> QWidget* { return new TPaymentMakeOpeningStatus(Owner, nullptr); },
      "New opening statuses of the growers' balances");
}

#include "moc_MedlemSearchLagForskudd.cpp"
