// The payment sums per member.

#include "settlement/payment/PaymentSummerOversikt.h"

#include <algorithm>
#include <cstring>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "settlement/payment/PaymentFilterBar.h"
#include "records/settlement/PaymentRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

// Runs the view once through the base class with 1 January to today, no member and no main group,
// since the controls do not exist yet. The body then builds the filter bar with the same dates,
// and built_ stays false until the end so that Reload and ListChanged return early while controls
// are missing.
TPaymentSummerOversikt::TPaymentSummerOversikt(QWidget* Owner, TdbView* Table,
                                               std::int16_t ViewNo, std::int32_t MemberNo)
    : TdBForm(Owner, Table, PaymentView::SumsPerMember, ViewNo, 1, TodayDayNumber(),
              PaymentFirstOfYear(), 0, ""),
      viewNo_(ViewNo) {
  SetFormName("PaymentSummerOversikt");
  NoListOpen = true;  // a line is a member, not a payment
  AllowAdd = AllowCopy = AllowDelete = false;
  HideAddCopy = HideDelete = true;
  TFilterRow bar(TopPanel, "FilterBar", 34, 1000);
  bar.Label("Produsent", "Producer", "Produsent");
  EMedlem = bar.MemberSearch("EMedlem", 200, [this] { EMedlemClick(); });
  bar.Label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 110);
  bar.Period(Date1, Date2);
  Date1->SetDayNumber(PaymentFirstOfYear());
  Date2->SetDayNumber(TodayDayNumber());
  BtnUpdate = bar.Refresh();
  BtnNyStatus =
      bar.Button("BtnNyStatus", "Ny åpningsstatus", "New opening status", "Ny opningsstatus");
  BtnNyStatus->setAutoDefault(false);
  BtnNyStatus->setEnabled(false);
  LSum = bar.Figure("LSum", 0);
  bar.Finish();
  TopPanel->setFixedHeight(66);

  TMedlemRecord m;
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  // MemberNo is a member's number, while the form filters by record number, so the member is
  // looked up first. A number that is not found gives the same state as no member.
  if (MemberNo > 0 && dBMedlem && dBMedlem->GetMedlemByNr(MemberNo, false, &m) &&
      m.Header.RecNo > 0)
    SetMember(&m);
  else
    SetMember(nullptr);

  // Connected after the fields have their first values, so filling them in does not run the list
  // again.
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Reload(); });
  connect(FKHovedGruppe, &QComboBox::currentTextChanged, this, [this] { Reload(); });
  connect(Date1, &TMyDate::editingFinished, this, [this] { Reload(); });
  connect(Date2, &TMyDate::editingFinished, this, [this] { Reload(); });
  connect(BtnNyStatus, &QPushButton::clicked, this, [this] { BtnNyStatusClick(); });
  resize(std::max(width(), 1000), std::max(height(), 460));
  AnchorAtCurrentSize(this);
  // Must come before Reload, which returns at once while built_ is false.
  built_ = true;
  Reload();
}

// Sets the record number and the shown text together, so that the two agree. It does not run the
// list; the caller does that. Record number 0 stands for no member chosen.
void TPaymentSummerOversikt::SetMember(const TMedlemRecord* Member) {
  if (!Member) {
    memberFp_ = 0;
    EMedlem->SetStr(LanText(kPaymentNoMemberText));
    return;
  }
  memberFp_ = Member->Header.RecNo;
  EMedlem->SetStr(MedlemNrAndName(*Member));
}

// Runs the view again from the controls; Create2 takes the to-day before the from-day. The sort
// comes before AddSumLines, so the new sum lines are not there yet to be sorted in among the
// members. The button is set last, as the selection may differ in the new list.
void TPaymentSummerOversikt::Reload() {
  if (!built_) return;
  Create2(PaymentView::SumsPerMember, viewNo_, 1, Date2->GetDayNumber(), Date1->GetDayNumber(),
          std::max(memberFp_, 0), TrimText(FKHovedGruppe->Text()));
  if (View->ColumnCount() > 0) View->SortByColumn(0, true);
  View->AddSumLines();
  ListChanged();
  UpdateNyStatus();
}

void TPaymentSummerOversikt::ListChanged() {
  TdBForm::ListChanged();
  if (!built_) return;
  const char* title = "¦Avregnet¦Payed¦Avrekna¦¦";
  // The column is found by its title, first as the text with all languages and then as the current
  // language's part. When neither is found, LSum keeps its old text.
  std::int32_t col = View->Lines().FindColumnByTitle(title);
  if (col < 0) col = View->Lines().FindColumnByTitle(LanText(title));
  if (col < 0) return;
  LSum->setText(QString::fromStdString(LanText("¦Avregnet¦Payed¦Avrekna¦¦") + " = " +
                                       FloatGroupedText(0, View->ColumnSum(col, false))));
}

void TPaymentSummerOversikt::UpdateNyStatus() {
  if (built_) BtnNyStatus->setEnabled(View->SelectedCount() == 1);
}

void TPaymentSummerOversikt::ListClicked(std::int32_t LineNr, std::int32_t Fp) {
  TdBForm::ListClicked(LineNr, Fp);
  UpdateNyStatus();
}

void TPaymentSummerOversikt::SelectionChanged() {
  TdBForm::SelectionChanged();
  UpdateNyStatus();
}

// Left empty so that the base class's double-click handling does not run.
void TPaymentSummerOversikt::ListDoubleClicked(std::int32_t, std::int32_t) {}

// The button starts disabled after the base class has shown the form, whatever is selected; the
// next click or selection change sets it from the selection.
void TPaymentSummerOversikt::FormShow() {
  TdBForm::FormShow();
  BtnNyStatus->setEnabled(false);
}

// The search gets the current record number and hands the choice to SetMember. The list is run
// again only when the search reports a change.
bool TPaymentSummerOversikt::EMedlemClick() {
  if (!PaymentSearchMemberRecord(this, dBMedlem, memberFp_,
                                 [this](const TMedlemRecord* Member) { SetMember(Member); }))
    return false;
  Reload();
  return true;
}

// Goes from the selected line to its member's record, fills a new payment with that member and
// opens it in the payment table's edit form. Each step that fails returns null before anything is
// opened.
TdBEdit* TPaymentSummerOversikt::BtnNyStatusClick() {
  if (!Table() || !View->RequireOneSelected(Caption())) return nullptr;
  std::int32_t line = -1, fp = 0;
  // Starting at line -1 finds the first selected line. Its fp is read as a member's record number
  // below, not as a payment's, and 0 or less stops here.
  if (!View->NextSelectedFp(line, fp) || fp <= 0) return nullptr;
  TdbView* members = dBMedlem ? static_cast<TdbView*>(dBMedlem) : TableList.Find("Medlem");
  TMedlemRecord m;
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  if (!members || !members->GetRecord(fp, &m)) return nullptr;
  TPaymentRecord p;
  // InitRecord comes first, so that the kind and member set below are not overwritten by it.
  Table()->InitRecord(&p);
  p.PaymentType = PaymentKind::OpeningStatus;
  p.MedlemFp = m.Header.RecNo;
  p.MedlemNr = m.MedlemsNr;
  p.Navn.set(PaymentMemberName(members, m));
  TRecordEditForm* form =
      Table()->OpenEditFormForCopy(this, this, y() + 88, x() + 88, &p, std::string());
  // The cast gives null when no form came back or when it is of another type; then no handler is
  // set. Otherwise a save runs the list again, so that the sums take in the new status.
  auto* edit = dynamic_cast<TdBEdit*>(form);
  if (edit) edit->OnEditSaved = [this](QObject*, TdBEdit*) { Reload(); };
  return edit;
}

#include "moc_PaymentSummerOversikt.cpp"
