// The deduction sums of the payments, in total and per producer.

#include "settlement/payment/PaymentTrekkOversikt.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>
#include <cstring>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "members/records/MedlemRecord.h"
#include "settlement/records/PaymentRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

void PaymentTrekkPeriod(std::int32_t Today, std::int32_t& FromDay, std::int32_t& ToDay) {
  int d = 0, m = 0, y = 0;
  DecodeDateDMY(Today, d, m, y);
  if (FromDay < 100) FromDay = EncodeDayNumber(1, 1, y);
  if (ToDay < 100) ToDay = EncodeDayNumber(31, 12, y);
}

namespace {

// The list number of the view each twin shows.
constexpr std::int16_t kPayTrekkViewNo = 1001;

std::int32_t PayTrekkFrom(std::int32_t From) {
  std::int32_t to = 1000;
  PaymentTrekkPeriod(TodayDayNumber(), From, to);
  return From;
}
std::int32_t PayTrekkTo(std::int32_t To) {
  std::int32_t from = 1000;
  PaymentTrekkPeriod(TodayDayNumber(), from, To);
  return To;
}

}  // namespace

TPaymentTrekkOversiktBase::TPaymentTrekkOversiktBase(QWidget* Owner, TdbView* Table,
                                                     std::int16_t ListNo, std::int32_t ToDay,
                                                     std::int32_t FromDay, std::int32_t MemberFp,
                                                     bool ReloadOnParams)
    : TdBForm(Owner, Table, ListNo, kPayTrekkViewNo, 1, PayTrekkTo(ToDay), PayTrekkFrom(FromDay),
              std::max(MemberFp, 0), "|||"),
      listNo_(ListNo),
      memberFp_(std::max(MemberFp, 0)) {
  SetLanCaptions("Summer trekk fra avregninger", "Sum of actual costs from payments",
                 "Summer trekk fra avrekningar");
  NoListOpen = true;
  AllowAdd = AllowCopy = AllowDelete = false;
  HideAddCopy = HideDelete = true;
  View->LinesFrozen = true;
  View->EditLocked = true;
  auto* bar = new QWidget(TopPanel);
  bar->setObjectName("FilterBar");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 0, 4, 0);
  auto label = [&](const char* Nb, const char* En, const char* Nn) {
    auto* l = new TMyLabel(Nb, En, Nn, bar);
    l->SetLan(CurrentLan);
    row->addWidget(l);
  };
  auto code = [&](const char* Name, const char* Category) {
    auto* l = new TFKLookup(bar);
    l->setObjectName(Name);
    l->SetFKCode(Category);
    l->setMinimumWidth(100);
    row->addWidget(l);
    return l;
  };
  label("Produsent", "Producer", "Produsent");
  EMedlem = new TMyEdit(bar);
  EMedlem->setObjectName("EMedlem");
  EMedlem->setReadOnly(true);
  EMedlem->setFixedWidth(170);
  EMedlem->setCursor(Qt::PointingHandCursor);
  EMedlem->installEventFilter(this);
  row->addWidget(EMedlem);
  label("Salgsorg.", "Sales org.", "Salsorg.");
  FKSalgOrg = code("FKSalgOrg", "SS");
  label("Hovedgruppe", "Main group", "Hovudgruppe");
  FKHovedGruppe = code("FKHovedGruppe", "F1");
  FKHovedGruppe->SetItem(dBMedlem ? dBMedlem->GetDefaultHovedGruppe() : std::string());
  label("Område", "Area", "Område");
  FKArea = code("FKArea", "MG");
  label("Fra", "From", "Frå");
  Date1 = new TMyDate(bar);
  Date1->setObjectName("Date1");
  Date1->SetDayNumber(PayTrekkFrom(FromDay));
  row->addWidget(Date1);
  label("Til", "To", "Til");
  Date2 = new TMyDate(bar);
  Date2->setObjectName("Date2");
  Date2->SetDayNumber(PayTrekkTo(ToDay));
  row->addWidget(Date2);
  BtnUpdate = new TMyBitBtn("Oppdater", "Refresh", "Oppdater", bar);
  BtnUpdate->setObjectName("BtnUpdate");
  BtnUpdate->SetLan(CurrentLan);
  row->addWidget(BtnUpdate);
  row->addStretch(1);
  bar->setGeometry(0, 34, 1100, 30);
  TopPanel->setFixedHeight(66);
  if (!ReloadOnParams) ChooseMember(memberFp_);
  else EMedlem->SetStr("");

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { Reload(); });
  if (ReloadOnParams)
    for (TFKLookup* l : {FKHovedGruppe, FKSalgOrg, FKArea})
      connect(l, &QComboBox::currentTextChanged, this, [this] { Reload(); });
  resize(std::max(width(), 1100), std::max(height(), 460));
  AnchorAtCurrentSize(this);
  built_ = true;
  Reload();
}

std::string TPaymentTrekkOversiktBase::FilterText() {
  if (!built_) return "|||";
  return "|" + TrimText(FKSalgOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) + "|" +
         TrimText(FKArea->Text());
}

void TPaymentTrekkOversiktBase::Reload() {
  if (!built_) return;
  Create2(listNo_, kPayTrekkViewNo, 1, Date2->GetDayNumber(), Date1->GetDayNumber(), memberFp_,
          FilterText());
  View->AddSumLines();
}

void TPaymentTrekkOversiktBase::ChooseMember(std::int32_t MemberFp) {
  TMedlemRecord m;
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  if (MemberFp > 0 && dBMedlem && dBMedlem->GetRecord(MemberFp, &m)) {
    memberFp_ = MemberFp;
    EMedlem->SetStr(MedlemNrAndName(m));
    FKSalgOrg->SetItem("");
    FKArea->SetItem("");
    FKSalgOrg->setEnabled(false);
    FKArea->setEnabled(false);
  } else {
    memberFp_ = 0;
    EMedlem->SetStr(LanText("¦(Klikk for produsent)¦(Click for producer)¦(Klikk for produsent)¦¦"));
    FKSalgOrg->setEnabled(true);
    FKArea->setEnabled(true);
  }
}

bool TPaymentTrekkOversiktBase::EMedlemClick() {
  if (!dBMedlem) return false;
  std::int32_t recNo = memberFp_;
  const std::int32_t result = SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, "VP", recNo);
  if (result == mrOk && recNo > 0)
    ChooseMember(recNo);
  else if (result == 8)
    ChooseMember(0);
  else
    return false;
  Reload();
  return true;
}

bool TPaymentTrekkOversiktBase::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == EMedlem && Event->type() == QEvent::MouseButtonRelease) {
    EMedlemClick();
    return true;
  }
  return TdBForm::eventFilter(Watched, Event);
}

TPaymentTrekkOversikt::TPaymentTrekkOversikt(QWidget* Owner, TdbView* Table, std::int32_t ToDay,
                                             std::int32_t FromDay, std::int32_t MemberFp)
    : TPaymentTrekkOversiktBase(Owner, Table, PaymentView::TrekkTotal, ToDay, FromDay, MemberFp,
                                false) {
  SetFormName("PaymentTrekkOversikt");
}

TPaymentTrekkOversiktProd::TPaymentTrekkOversiktProd(QWidget* Owner, TdbView* Table,
                                                     std::int32_t ToDay, std::int32_t FromDay,
                                                     std::int32_t MemberFp)
    : TPaymentTrekkOversiktBase(Owner, Table, PaymentView::TrekkPerProducer, ToDay, FromDay,
                                MemberFp, true) {
  SetFormName("PaymentTrekkOversiktProd");
}
