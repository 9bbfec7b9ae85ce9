// The payments overview and the registration of the payment forms.

#include "settlement/payment/PaymentOversikt.h"

#include <QComboBox>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "records/members/MedlemRecord.h"
#include "settlement/MyPayment.h"
#include "settlement/payment/CalcAvrekningTrekkOversikt.h"
#include "settlement/payment/PaymentEdit.h"
#include "settlement/payment/PaymentExportActions.h"
#include "settlement/payment/PaymentFilterBar.h"
#include "settlement/payment/PaymentSummerOversikt.h"
#include "settlement/payment/PaymentTrekkOversikt.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

// Gives the home-packed value and its proportional part of the deduction. With 2000 home-packed,
// 8000 sorted and a deduction of 500, the divisor is 10000, the rate 0.05 and the share 100. A
// zero deduction or a divisor near zero gives share 0, which avoids dividing by zero; the value is
// set in either case.
void PaymentHomePackedShare(double Heimepakka, double Sortert, double Trekk, double& Value,
                            double& Share) {
  Value = Heimepakka;
  const double divisor = Heimepakka + Sortert;
  const double part = (Trekk == 0 || std::fabs(divisor) < 1e-10) ? 0.0 : Trekk / divisor;
  Share = part * Heimepakka;
}

namespace {

// The Levering table's function that writes the home-packed value and share
// onto the deliveries carrying a payment's mark.
constexpr std::int16_t kPayOversiktDeliveryShare = 2028;

std::int32_t PayOversiktToday() { return TodayDayNumber(); }

}  // namespace

// The base class gets its arguments in the order Reload later uses for Create2: last day before
// first day, then the member and the filter text. "-1|" means no kind and no main group. built_
// stays false until all controls exist, because FilterText, Reload and ListChanged depend on them.
TPaymentOversikt::TPaymentOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo,
                                   std::int32_t MemberFp)
    : TdBForm(Owner, Table, PaymentView::Payments, ViewNo, 1, PayOversiktToday(),
              PaymentFirstOfYear(), std::max(MemberFp, 0), "-1|"),
      viewNo_(ViewNo) {
  SetFormName("PaymentOversikt");
  View->PrintLayouts = "W";
  TFilterRow bar(TopPanel, "FilterBar", 34, 1100);
  bar.Label("Produsent", "Producer", "Produsent");
  EMedlem = bar.MemberSearch("EMedlem", 200, [this] { EMedlemClick(); });
  bar.Label("Type", "Kind", "Type");
  CType = bar.Combo("CType");
  // The position in the combo is used as the kind number in the filter, so kinds must be added
  // from 0 without gaps. The first kind without a text ends the list.
  for (std::int32_t k = 0;; ++k) {
    const std::string text = PaymentRecordKindText(k);
    if (text.empty() || TrimText(LanText(text)).empty()) break;
    CType->addItem(QString::fromStdString(LanText(text)));
  }
  // A QComboBox selects its first item when it is filled, so the choice is cleared to start
  // without a kind filter.
  CType->setCurrentIndex(-1);
  bar.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 110);
  bar.Period(Date1, Date2);
  Date1->SetDayNumber(PaymentFirstOfYear());
  Date2->SetDayNumber(PayOversiktToday());
  BtnUpdate = bar.Refresh();
  BtnDiv = bar.Button("BtnDiv", "Verktøy", "Tools", "Verktøy");
  BtnDiv->setAutoDefault(false);
  LSum = bar.Figure("LSum", 0);
  bar.Finish();
  TopPanel->setFixedHeight(66);

  // The tag of each button comes back through FormMessage. A new button therefore needs its tag
  // here, in FormMessage and in the switch of FillContextAndRun.
  AddMsgButton("Lag overføringsfil regnskap", "Make transfer file", TagTransferFile, 170, 0)
      ->setObjectName("BtnMakeTransferFile");
  AddMsgButton("Send FTP til regnskap", "Send FTP to accounting", TagSendFiles, 150, 0)
      ->setObjectName("BtnSendFiles");
  AddMsgButton("Lag bankliste", "Make bank list", TagBankliste, 110, 0)
      ->setObjectName("BtnBankliste");
  AddMsgButton("Merk bankliste ferdig", "Mark bank list done", TagBanklisteDone, 150, 0)
      ->setObjectName("BtnMarkBankListeDone");
  AddMsgButton("Merk som overført", "Mark as transferred", TagTransferred, 130, 0)
      ->setObjectName("BtnSetTransferred");

  TdbView* members = TableList.Find("Medlem");
  TMedlemRecord m;
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  // Without a member table, or when the record cannot be read, the form opens for all members.
  if (MemberFp > 0 && members && members->GetRecord(MemberFp, &m))
    SetMember(&m);
  else
    SetMember(nullptr);

  // Connected only after the controls have their starting values, so setting those triggers no
  // reload. The date fields get no connection here; a new period takes effect at the next reload,
  // for instance through the refresh button.
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Reload(); });
  connect(FKHovedGruppe, &QComboBox::currentTextChanged, this, [this] { Reload(); });
  // The activated signal comes only from the user's choice, not from setCurrentIndex in code.
  connect(CType, qOverload<int>(&QComboBox::activated), this, [this] { Reload(); });
  connect(BtnDiv, &QPushButton::clicked, this, [this] { BtnDivClick(); });
  resize(std::max(width(), 1150), std::max(height(), 480));
  AnchorAtCurrentSize(this);
  // Must come before the call below, since Reload returns at once while this is false.
  built_ = true;
  Reload();
}

// Keeps record number, member number, name and the field's text in step. It does not reload the
// list; the caller does that. Number and name are kept for presetting new payments in
// InitNewRecordForm.
void TPaymentOversikt::SetMember(const TMedlemRecord* Member) {
  if (!Member) {
    memberFp_ = 0;
    memberNo_ = 0;
    memberName_.clear();
    EMedlem->SetStr(LanText(kPaymentNoMemberText));
    return;
  }
  memberFp_ = Member->Header.RecNo;
  memberNo_ = Member->MedlemsNr;
  memberName_ = PaymentMemberName(TableList.Find("Medlem"), *Member);
  EMedlem->SetStr(MedlemNrAndName(*Member));
}

// Joins kind and main group with "|": the third kind and " EPLE " give "2|EPLE", and no choice at
// all gives "-1|".
std::string TPaymentOversikt::FilterText() {
  if (!built_) return "-1|";
  return IntText(CType->currentIndex()) + "|" + TrimText(FKHovedGruppe->Text());
}

namespace {

// The list's column of the cancelled mark (a settlement reset to be settled
// again): such a payment stays listed but is paid by its redo.
std::int32_t CancelledColumn(TView& View) {
  // Views without this column give -1, and PaidSum then counts every payment row.
  std::int32_t col = -1;
  if (!View.FindColumn("¦Kansellert¦Cancelled¦Kansellert¦¦", col, 0, false)) return -1;
  return col;
}

}  // namespace

// Adds up one column over the payment rows only. With 12 lines, of which 1 is a heading and 1 a
// sum line, rows 1 to 10 count, so the sum line never adds itself. Rows with a cancelled mark are
// left out.
double TPaymentOversikt::PaidSum(std::int32_t Col) const {
  const TStrFpList& lines = View->Lines();
  const std::int32_t cancelled = CancelledColumn(*View);
  double sum = 0;
  for (std::int32_t row = lines.HeadLines; row < View->LineCount() - lines.FootLines; ++row)
    if (cancelled < 0 || StrIsBlank(View->Cell(row, cancelled))) sum += View->CellFloat(row, Col);
  return sum;
}

// Overwrites the figures in the last line with sums that leave out cancelled payments. It needs
// the foot line that AddSumLines makes and does nothing without one.
void TPaymentOversikt::FillSumLine() {
  TStrFpList& lines = View->Lines();
  if (lines.FootLines <= 0 || View->LineCount() == 0) return;
  const std::int32_t last = View->LineCount() - 1;
  for (std::int32_t col = 0; col < View->ColumnCount(); ++col) {
    if (lines.ColumnType(col) != 'I') continue;
    // The first filled cell decides the decimals of the total: two decimals there give two in the
    // sum, and an empty column gives none.
    std::int32_t decimals = 0;
    for (std::int32_t row = lines.HeadLines; row < View->LineCount() - lines.FootLines; ++row) {
      const std::string cell = TrimText(View->Cell(row, col));
      if (!cell.empty()) {
        decimals = DecimalCount(cell);
        break;
      }
    }
    lines.SetSubString(last, col, GroupThousands(FloatText(decimals, PaidSum(col))));
  }
  View->update();
}

// Rebuilds the list from the present filter. The order matters: the sum line must exist before
// ListChanged runs, because FillSumLine returns early when there is no foot line.
void TPaymentOversikt::Reload() {
  if (!built_) return;
  Create2(PaymentView::Payments, viewNo_, 1, Date2->GetDayNumber(), Date1->GetDayNumber(),
          std::max(memberFp_, 0), FilterText());
  if (View->ColumnCount() > 1) View->SortByColumn(1, false);
  View->AddSumLines();
  ListChanged();
}

void TPaymentOversikt::ListChanged() {
  TdBForm::ListChanged();
  if (!built_) return;
  // The sums leave cancelled payments out: their redo is what was paid.
  FillSumLine();
  // If the list has no such column, the label keeps its previous text. Otherwise it uses the same
  // PaidSum as the foot line, so the two agree apart from decimals.
  const std::int32_t col = View->Lines().FindColumnByTitle("Sum");
  if (col < 0) return;
  LSum->setText(QString::fromStdString(LanText("¦Utbetalt¦Payed¦¦") + " = " +
                                       FloatGroupedText(0, PaidSum(col))));
}

// Reloads after a member is chosen or cleared. When the search is cancelled or the member cannot
// be read, the filter and list stay as they are.
bool TPaymentOversikt::EMedlemClick() {
  if (!PaymentSearchMemberRecord(this, TableList.Find("Medlem"), memberFp_,
                                 [this](const TMedlemRecord* Member) { SetMember(Member); }))
    return false;
  Reload();
  return true;
}

void TPaymentOversikt::BtnDivClick() {
  QMenu menu(this);
  QAction* codes = menu.addAction(QString::fromStdString(
      LanText("¦Oppdater koder/konto/satser¦Update codes/accounts¦Oppdater koder/konto/satser")));
  QAction* deliveries = menu.addAction(QString::fromStdString(
      LanText("¦Oppdater avrekna/trekk på leveringer ogsorteringer¦Update payment on deliveries "
              "and sortings¦Oppdater avrekna/trekk på leveringar og sorteringar")));
  // Both updates need a level above 8. UpdateCodes and UpdateDeliveries test it again themselves,
  // so keep the limits equal.
  const bool allowed = CurrentUser.Level > 8;
  codes->setEnabled(allowed);
  deliveries->setEnabled(allowed);
  // Waits until the menu closes. Dismissing it returns null, which matches neither action, so
  // nothing runs.
  QAction* chosen = menu.exec(BtnDiv->mapToGlobal(QPoint(0, BtnDiv->height())));
  if (chosen == codes)
    UpdateCodes();
  else if (chosen == deliveries)
    UpdateDeliveries();
}

// True only when lines are selected and the user answers yes. With no selection, RequireSelection
// is called and its result ignored, since the count already settles the answer.
bool TPaymentOversikt::AskForSelected() {
  const std::int32_t n = View->SelectedCount();
  if (n <= 0) {
    View->RequireSelection(Caption());
    return false;
  }
  const std::string plural = Table() ? LanText(Table()->Caption2) : std::string();
  return LanMessageDlg(this,
                       LanText("¦Oppdatere¦Update¦Oppdatera¦¦") + " " + IntText(n) + " " + plural,
                       TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

// Returns -1 when the update did not run: wrong table, too low a level, nothing selected or a no
// from the user. A 0 means that it ran but updated nothing.
std::int32_t TPaymentOversikt::UpdateCodes() {
  auto* payments = dynamic_cast<TdBPayment*>(Table());
  if (!payments || CurrentUser.Level <= 8 || !AskForSelected()) return -1;
  std::int32_t total = 0, line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    if (fp <= 0) continue;
    std::string text;
    std::int32_t count = 0;
    // The total adds up the counts reported for each payment, so one payment can add more than 1.
    // The grid line is replaced only when a new text came back.
    if (payments->RefreshCodes(fp, viewNo_, text, count)) {
      if (!text.empty()) View->SetLine(line, text, fp);
      total += count;
    }
  }
  LanMessageDlg(this,
                IntText(total) + " " +
                    LanText("¦kontoer, koder, satser er oppdatert¦accounts, codes, values is "
                            "updated¦¦"),
                TMsgDlgType::Information, mbOK);
  return total;
}

// Sends each selected payment's home-packed value and share to the server, which updates the
// deliveries. Returns -1 when it did not run, as UpdateCodes does.
std::int32_t TPaymentOversikt::UpdateDeliveries() {
  if (!Table() || CurrentUser.Level <= 8 || !AskForSelected()) return -1;
  TdbView* deliveries = TableList.Find("Levering");
  std::int32_t total = 0, line = -1, fp = 0;
  while (View->NextSelectedFp(line, fp)) {
    TPaymentRecord p;
    if (fp <= 0 || !Table()->GetRecord(fp, &p)) continue;
    double a = 0, e = 0;
    PaymentHomePackedShare(p.Heimepakka, p.Sortert, p.Trekk, a, e);
    // Payments whose value or share is 1 or less are skipped; in particular, a payment without a
    // deduction has share 0 and sends nothing.
    if (!(a > 1 && e > 1) || !deliveries || !dBLink) continue;
    // Amounts are sent as whole hundredths: a value of 2000 and a share of 100 become 200000 and
    // 10000. In 32 bits this leaves room for amounts up to 21,474,836.47.
    std::int32_t i1 = fp, i2 = static_cast<std::int32_t>(std::lround(a * 100.0)),
                 i3 = static_cast<std::int32_t>(std::lround(e * 100.0));
    std::string s1 = p.HovedGruppe.get();
    // The variable i1 goes in as the payment's record number and is read afterwards as the number
    // of deliveries updated. It is added only after a successful query with a positive result, as
    // it could otherwise still hold the record number.
    if (dBLink->QueryS1I3(deliveries->TableNo, kPayOversiktDeliveryShare, s1, i1, i2, i3) &&
        dBLink->LastQueryResult > 0)
      total += i1;
  }
  LanMessageDlg(this,
                IntText(total) + " " +
                    LanText("¦leveringer oppdatert¦deliveries, values are updated¦¦"),
                TMsgDlgType::Information, mbOK);
  return total;
}

// Builds the context anew for each click, so the export sees the filter as it is now. PdfFile and
// ShowFile stay empty, which sends the bank list to the preview. The reload callback holds a
// pointer to this form and must not outlive it.
void TPaymentOversikt::FillContextAndRun(int Tag) {
  TPaymentOversiktContext ctx;
  ctx.Form = this;
  ctx.View = View;
  ctx.MedlemFp = memberFp_;
  ctx.FromDay = Date1->GetDayNumber();
  ctx.ToDay = Date2->GetDayNumber();
  ctx.Kind = CType->currentIndex();
  ctx.HovedGruppe = TrimText(FKHovedGruppe->Text());
  ctx.Reload = [this] { Reload(); };
  switch (Tag) {
    case TagTransferFile: PaymentMakeTransferFile(ctx); break;
    case TagSendFiles: PaymentSendFiles(ctx); break;
    case TagBankliste: PaymentBankliste(ctx); break;
    case TagBanklisteDone: PaymentMarkBankListeDone(ctx); break;
    case TagTransferred: PaymentSetTransferred(ctx); break;
    default: break;
  }
}

// Handles the form's own five buttons and leaves every other message to the base class.
void TPaymentOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagTransferFile:
    case TagSendFiles:
    case TagBankliste:
    case TagBanklisteDone:
    case TagTransferred: FillContextAndRun(Msg.Msg); break;
    default: TdBForm::FormMessage(Msg);
  }
}

// Presets the member of the filter in a new payment, after the base class has done its part. With
// no member chosen the record is left as the base made it.
void TPaymentOversikt::InitNewRecordForm(void* Record) {
  TdBForm::InitNewRecordForm(Record);
  if (memberFp_ <= 0) return;
  TPaymentRecord r;
  // The record arrives as an untyped buffer, so it is copied into a typed one, changed and copied
  // back. The buffer must hold at least a whole TPaymentRecord.
  std::memcpy(static_cast<void*>(&r), Record, sizeof r);
  r.MedlemFp = memberFp_;
  r.MedlemNr = memberNo_;
  r.Navn.set(Utf8Left(memberName_, 60));
  std::memcpy(Record, &r, sizeof r);
}

// ---------------------------------------------------------------------------

void RegisterPaymentFormScreens() {
  SetEditFormMaker<TPaymentEdit>(TdBPayment::EditFormMaker());
  // Uses only the owner, the table and L3, which becomes the member filter; the view number is
  // fixed at 1.
  TdBPayment::OverviewMaker().Set([](TEntityWindow* Owner, TdBPayment* Table, std::int16_t,
                                     std::uint32_t, std::int32_t, std::int32_t, std::int32_t L3,
                                     const std::string&) -> TEntityViewForm* {
    return new TPaymentOversikt(WindowWidget(Owner), Table, 1, L3);
  });
  RegisterScreen("TPaymentOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The table is checked when the screen is opened, not when it is registered, so registration
    // can run before the table is set up.
    if (!CheckWired(dBPayment != nullptr, "the payment table of screen TPaymentOversikt"))
      return nullptr;
    return new TPaymentOversikt(Owner, dBPayment, a.ViewNo > 0 ? a.ViewNo : 1, a.P2);
  });
  RegisterScreen("TPaymentSummerOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (!CheckWired(dBPayment != nullptr, "the payment table of screen TPaymentSummerOversikt"))
      return nullptr;
    // This screen falls back to view 1001 when no view number is given, where the payments
    // overview falls back to 1.
    return new TPaymentSummerOversikt(Owner, dBPayment, a.ViewNo > 0 ? a.ViewNo : 1001, a.P2);
  });
  RegisterScreen("TPaymentTrekkOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (!CheckWired(dBPayment != nullptr, "the payment table of screen TPaymentTrekkOversikt"))
      return nullptr;
    // The arguments are passed in the order P4, P3, P2, here and for the producer screen below.
    return new TPaymentTrekkOversikt(Owner, dBPayment, a.P4, a.P3, a.P2);
  });
  RegisterScreen("TPaymentTrekkOversiktProd", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    if (!CheckWired(dBPayment != nullptr, "the payment table of screen TPaymentTrekkOversiktProd"))
      return nullptr;
    return new TPaymentTrekkOversiktProd(Owner, dBPayment, a.P4, a.P3, a.P2);
  });
  RegisterScreen("TCalcAvrekningTrekkOversikt", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    if (!CheckWired(dBPayment != nullptr, "the payment table of screen TCalcAvrekningTrekkOversikt"))
      return nullptr;
    return new TCalcAvrekningTrekkOversikt(Owner, dBPayment, TableList.Find("Medlem"));
  });
}

// These makers build the forms without a live table, so the constructors must cope with null table
// pointers.
void RegisterPaymentFormFormsForLayout() {
  RegisterForm(
      "TPaymentEdit",
      [](QWidget* Owner) -> QWidget* {
        // Static because the form is given the addresses of the record and the table, which must
        // stay valid after this function returns. Every form made here shares the same sample
        // record.
        static TPaymentRecord record{};
        record.Header.Flags = 1;
        record.Header.RecNo = 5;
        record.PaymentType = PaymentKind::Settlement;
        record.MedlemNr = 1001;
        record.Navn.set("Aasen Kari");
        record.HovedGruppe.set("EPLE");
        record.Sortert = 12500;
        record.SumUtbetalt = 12500;
        // An unbound table object gives the form its record size.
        static TdBPayment table;
        auto* form = new TPaymentEdit(Owner, nullptr, &table, 0, &record, "Payment");
        form->FormCreated();
        return form;
      },
      "The edit form of one payment");
  RegisterForm(
      "TPaymentOversikt",
      [](QWidget* Owner) -> QWidget* { return new TPaymentOversikt(Owner, nullptr, 1, 0); },
      "The payments overview");
  RegisterForm(
      "TPaymentSummerOversikt",
      [](QWidget* Owner) -> QWidget* { return new TPaymentSummerOversikt(Owner, nullptr, 1001, 0); },
      "Payment sums per member");
  RegisterForm(
      "TPaymentTrekkOversikt",
      [](QWidget* Owner) -> QWidget* { return new TPaymentTrekkOversikt(Owner, nullptr, 0, 0, 0); },
      "Deduction sums of the payments");
  RegisterForm(
      "TPaymentTrekkOversiktProd",
      [](QWidget* Owner) -> QWidget* {
        return new TPaymentTrekkOversiktProd(Owner, nullptr, 0, 0, 0);
      },
      "Deduction sums of the payments per producer");
  RegisterForm(
      "TCalcAvrekningTrekkOversikt",
      [](QWidget* Owner) -> QWidget* {
        return new TCalcAvrekningTrekkOversikt(Owner, nullptr, nullptr);
      },
      "Computed settlement and deductions of a period");
}

#include "moc_PaymentOversikt.cpp"
