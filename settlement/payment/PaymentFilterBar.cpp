#include "settlement/payment/PaymentFilterBar.h"

#include <QHBoxLayout>
#include <QWidget>

#include <cstring>

#include "foundation/entity/dBView.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/records/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

const char* const kPaymentNoMemberText =
    "¦(Klikk for produsent)¦(Click for producer)¦(Klikk for produsent)¦¦";

std::int32_t PaymentFirstOfYear() {
  int d = 0, m = 0, y = 0;
  DecodeDateDMY(TodayDayNumber(), d, m, y);
  return EncodeDayNumber(1, 1, y);
}

std::string PaymentMemberName(TdbView* Members, const TMedlemRecord& Member) {
  std::string text;
  if (Members) Members->GetRecordText(&Member, text);
  if (TrimText(text).empty()) text = MedlemName(Member);
  return Utf8Left(TrimText(text), 60);
}

TPaymentFilterBar::TPaymentFilterBar(QWidget* TopPanel)
    : topPanel_(TopPanel), bar_(new QWidget(TopPanel)), row_(nullptr) {
  bar_->setObjectName("FilterBar");
  row_ = new QHBoxLayout(bar_);
  row_->setContentsMargins(4, 0, 4, 0);
}

TMyLabel* TPaymentFilterBar::Label(const char* Nb, const char* En, const char* Nn) {
  auto* l = new TMyLabel(Nb, En, Nn, bar_);
  l->SetLan(CurrentLan);
  row_->addWidget(l);
  return l;
}

TMyEdit* TPaymentFilterBar::MemberField(QObject* Filter, int Width) {
  auto* e = new TMyEdit(bar_);
  e->setObjectName("EMedlem");
  e->setReadOnly(true);
  e->setFixedWidth(Width);
  e->setCursor(Qt::PointingHandCursor);
  e->installEventFilter(Filter);
  row_->addWidget(e);
  return e;
}

TFKLookup* TPaymentFilterBar::Code(const char* Name, const char* Category, int MinWidth) {
  auto* l = new TFKLookup(bar_);
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->setMinimumWidth(MinWidth);
  row_->addWidget(l);
  return l;
}

TMyDate* TPaymentFilterBar::Date(const char* Name, std::int32_t Day) {
  auto* d = new TMyDate(bar_);
  d->setObjectName(Name);
  d->SetDayNumber(Day);
  row_->addWidget(d);
  return d;
}

TMyBitBtn* TPaymentFilterBar::Button(const char* Name, const char* Nb, const char* En,
                                     const char* Nn) {
  auto* b = new TMyBitBtn(Nb, En, Nn, bar_);
  b->setObjectName(Name);
  b->SetLan(CurrentLan);
  row_->addWidget(b);
  return b;
}

void TPaymentFilterBar::Finish(int Width) {
  row_->addStretch(1);
  bar_->setGeometry(0, 34, Width, 30);
  topPanel_->setFixedHeight(66);
}

bool PaymentSearchMember(QWidget* Parent, TdbView* Members, std::int32_t CurrentFp,
                         const std::function<bool(std::int32_t)>& OnChoice) {
  if (!Members) return false;
  std::int32_t recNo = CurrentFp;
  const std::int32_t result = SearchMedlem(Parent, Members, MedlemView::SearchDialog, "VP", recNo);
  if (result == mrOk && recNo > 0) return OnChoice(recNo);
  if (result == 8) return OnChoice(0);
  return false;
}

bool PaymentSearchMemberRecord(QWidget* Parent, TdbView* Members, std::int32_t CurrentFp,
                               const std::function<void(const TMedlemRecord*)>& SetMember) {
  return PaymentSearchMember(Parent, Members, CurrentFp, [&](std::int32_t Fp) {
    if (Fp <= 0) {
      SetMember(nullptr);
      return true;
    }
    TMedlemRecord m;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    if (!Members->GetRecord(Fp, &m)) return false;
    SetMember(&m);
    return true;
  });
}
