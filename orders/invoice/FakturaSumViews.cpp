// The invoice sum views, and the registration of the invoice overview's
// screens.

#include "orders/invoice/FakturaSumViews.h"

#include <QPointer>

#include <algorithm>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "orders/MyFaktura.h"
#include "orders/PressFilter.h"
#include "orders/invoice/FakturaCustomer.h"
#include "orders/invoice/FakturaOversikt.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

constexpr const char* kSvClickForMember = "¦Klikk for medlem¦Click for member¦¦";
constexpr int kSvTagDetails = 2301;

// Keeps year and month and sets the day to 1, so any day in March gives 1 March.
std::int32_t SvFirstOfMonth(std::int32_t Today) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Today, y, m, d);
  return static_cast<std::int32_t>(EncodeDateValue(y, m, 1));
}

std::string SvDate(std::int32_t Day) { return DateText(true, true, Day); }

}  // namespace

TFakturaSumView::TFakturaSumView(QWidget* Owner, TdbView* Table, bool PerCustomer,
                                 std::int16_t OversiktNr, std::int32_t ToDay, std::int32_t FromDay)
    : TdBForm(Owner, Table, TBareTag{}),
      perCustomer_(PerCustomer),
      viewNo_(OversiktNr == 0 ? 1001 : OversiktNr) {
  // The two kinds of view have separate form names, though they share this class.
  SetFormName(PerCustomer ? "FakturaOversiktSumKunde" : "FakturaOversiktSumKonto");

  TFilterRow row(TopPanel, "FilterRow", 34, 1000);
  row.Period(Date1, Date2);
  EMedlem = row.ReadOnlyEdit("EMedlem", 180);
  EMedlem->SetStr(LanText(kSvClickForMember));
  BtnUpdate = row.Button("BtnUpdate", "Oppdater", "Refresh", "Oppdater");
  row.Label("Grunnlag", "Base sum", "Grunnlag");
  LGrunnlag = row.Figure("LGrunnlag", 90);
  row.Label("MVA", "VAT", "MVA");
  LMVA = row.Figure("LMVA", 80);
  row.Label("SUM", "SUM", "SUM");
  LSum = row.Figure("LSum", 90);
  row.Stretch();
  TopPanel->setFixedHeight(66);
  BtnDetails = NamedMsgButton(this, "BtnDetails", "Vis underlag", "Details", kSvTagDetails, 90, 0);

  const std::int32_t today = TodayDayNumber();
  // A day below 1 means not given: the period then starts on the first of the current month and
  // ends today.
  const std::int32_t from = FromDay < 1 ? SvFirstOfMonth(today) : FromDay;
  const std::int32_t to = ToDay < 1 ? today : ToDay;
  // Keeps the period from running backwards. If only an end day before this month is given, both
  // dates become that day.
  Date1->SetDayNumber(std::min(from, to));
  Date2->SetDayNumber(to);

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  // The field is read-only, so a press on it opens the customer search instead of an edit. The
  // filter has the field as its Qt parent and is deleted with it.
  EMedlem->installEventFilter(new TPressFilter(EMedlem, [this] { EMedlemClick(); }));
  View->OnListChanged = [this](TView*) { ViewListChanged(); };
  resize(std::max(width(), 900), std::max(height(), 480));
  // RefreshList does nothing while building_ is set, so it is released before InitOverview loads
  // the list.
  building_ = false;
  // List and view number must be the same as in RefreshList, or the first display and a refresh
  // would show different lists.
  InitOverview(PerCustomer ? 1004 : 1003, viewNo_, 1, 0, Date1->GetDayNumber(),
               Date2->GetDayNumber(), "", 0);
  // After the table overview's own steps: the layouts, the toolbar and the
  // captions are this view's.
  View->PrintLayouts = "WE";
  AllowAdd = false;
  AllowCopy = false;
  AllowDocuments = false;
  HideAddCopy = true;
  HideDocuments = true;
  // A member logged in for itself gets no delete function.
  if (LoginProfile.MemberLogin) {
    AllowDelete = false;
    HideDelete = true;
  }
  // SetCustomer ends with RefreshList, which would fetch the list a second time; the flag holds
  // that back while the captions are set.
  building_ = true;  // the captions only; the list is loaded
  SetCustomer(0);
  building_ = false;
  AnchorAtCurrentSize(this);
}

void TFakturaSumView::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                              std::int32_t, std::int32_t, const std::string&) {
  // The arguments are ignored: period, customer and view number are taken from the form's own
  // fields.
  RefreshList();
}

void TFakturaSumView::RefreshList() {
  if (building_ || !Table()) return;
  // memberFp_ is 0 when no customer is chosen. The sums are updated right after the request, as
  // they are taken from the lines in the view.
  Table()->RequestView(perCustomer_ ? 1004 : 1003, viewNo_, 1, memberFp_, Date1->GetDayNumber(),
                       Date2->GetDayNumber(), "", *View);
  ViewListChanged();
}

void TFakturaSumView::ViewListChanged() {
  // Columns 2, 3 and 4 are read as net sum, VAT and total in both kinds of view, so lists 1003 and
  // 1004 must keep these columns in the same places.
  LGrunnlag->setText(QString::fromStdString(FloatGroupedText(0, View->ColumnSum(2, false))));
  LMVA->setText(QString::fromStdString(FloatGroupedText(0, View->ColumnSum(3, false))));
  LSum->setText(QString::fromStdString(FloatGroupedText(0, View->ColumnSum(4, false))));
}

void TFakturaSumView::EMedlemClick() {
  std::int32_t fp = memberFp_;
  // The search starts from the current customer and works on a copy, so leaving it without a
  // choice changes neither filter nor captions.
  if (FakturaSearchCustomer(this, "VA", fp)) SetCustomer(fp);
}

void TFakturaSumView::SetCustomer(std::int32_t MemberFp) {
  // A negative number is treated as no customer. The field then shows its prompt again and the
  // captions lose their "for ..." part.
  memberFp_ = std::max(MemberFp, 0);
  memberNo_ = 0;
  const std::string text = FakturaCustomerText(memberFp_, &memberNo_);
  EMedlem->SetStr(memberFp_ > 0 ? text : LanText(kSvClickForMember));
  const std::string nb = perCustomer_ ? "Fakturert sum pr kunde" : "Fakturert sum pr konto";
  const std::string en = perCustomer_ ? "Invoiced sum per customer" : "Invoiced sum per account";
  if (memberFp_ > 0)
    SetLanCaptions(nb + " for " + text, en + " for " + text, nb + " for " + text);
  else
    SetLanCaptions(nb, en, nb);
  // Must come last, since the request reads the memberFp_ set above.
  RefreshList();
}

TdBForm* TFakturaSumView::BtnDetailsClick() {
  if (!View->RequireOneSelected(windowTitle().toStdString()) || !Table()) return nullptr;
  std::int32_t line = -1, fp = 0;
  // Starting at -1 makes the search begin with the first line. It yields both the line, used to
  // read the cells, and the record number behind it.
  if (!View->NextSelectedFp(line, fp)) return nullptr;
  const std::int32_t from = Date1->GetDayNumber(), to = Date2->GetDayNumber();
  const std::string col0 = TrimText(View->Cell(line, 0));
  std::string caption = "Fakturerte bestillinger for " + col0;
  TdBForm* form = TdBForm::CreateForRecord(this, Table(), 1, 0);
  if (!form) return nullptr;
  form->ReadOnlyView = true;
  if (perCustomer_) {
    caption += " " + TrimText(View->Cell(line, 1));
    // A customer is picked out by its record number. An account has none to send, so the request
    // below passes 0 and the account text from column 0 instead, cut to 30 characters.
    Table()->RequestView(1006, 1, 1, fp, from, to, "", *form->View);
  } else {
    Table()->RequestView(1005, 1, 1, 0, from, to, Utf8Left(col0, 30), *form->View);
  }
  form->View->LinesFrozen = true;
  caption += " fra " + SvDate(from) + " til " + SvDate(to);
  form->SetLanCaptions(caption, caption, caption);
  form->show();
  return form;
}

// Handles only the details button, known by its tag; all other messages go to the base form, which
// would otherwise lose its own buttons.
void TFakturaSumView::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == kSvTagDetails)
    BtnDetailsClick();
  else
    TdBForm::FormMessage(Msg);
}

TFakturaOversiktSumKonto::TFakturaOversiktSumKonto(QWidget* Owner, const TScreenArgs& Args)
    : TFakturaSumView(Owner, Args.Table, false, Args.ViewNo, Args.P4, Args.P3) {}

TFakturaOversiktSumKunde::TFakturaOversiktSumKunde(QWidget* Owner, const TScreenArgs& Args)
    : TFakturaSumView(Owner, Args.Table, true, Args.ViewNo, Args.P4, Args.P3) {}

// ---------------------------------------------------------------------------
// Registration

void RegisterFakturaOversiktScreens() {
  TdBFaktura::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBFaktura* Table, std::int16_t, std::uint32_t, std::int32_t L1,
         std::int32_t L2, std::int32_t L3, const std::string&) -> TEntityViewForm* {
        // The three numbers are passed on in reverse order, L3 first, to fit the constructor's
        // parameters.
        return new TFakturaOversikt(WindowWidget(Owner), Table, 1, L3, L2, L1);
      });
  RegisterScreen("TFakturaOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // dBFaktura is read when the screen is opened, not at registration, so the table may be
    // created after this function has run.
    return NewOverview<TFakturaOversikt>(Owner, a, dBFaktura, "TFakturaOversikt");
  });
  RegisterScreen("TFakturaOversiktSumKonto", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TFakturaOversiktSumKonto>(Owner, a, dBFaktura, "TFakturaOversiktSumKonto");
  });
  RegisterScreen("TFakturaOversiktSumKunde", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TFakturaOversiktSumKunde>(Owner, a, dBFaktura, "TFakturaOversiktSumKunde");
  });
}

namespace {

// A table object that never reaches a server: the forms come up empty.
TdBFaktura& SvLayoutTable() {
  // Made at the first call, shared by all the layout forms and not deleted, so it outlives every
  // form that points to it.
  static TdBFaktura* table = new TdBFaktura(nullptr);
  return *table;
}

}  // namespace

void RegisterFakturaOversiktFormsForLayout() {
  RegisterForm(
      "TFakturaOversikt",
      [](QWidget* Owner) -> QWidget* { return new TFakturaOversikt(Owner, &SvLayoutTable(), 1, 0, 0, 0); },
      "the invoice overview");
  RegisterForm(
      "TFakturaOversiktSumKonto",
      [](QWidget* Owner) -> QWidget* {
        // Days of 0 let the constructor choose its default period.
        return new TFakturaOversiktSumKonto(Owner, &SvLayoutTable(), 1001, 0, 0);
      },
      "invoiced sums per account");
  RegisterForm(
      "TFakturaOversiktSumKunde",
      [](QWidget* Owner) -> QWidget* {
        return new TFakturaOversiktSumKunde(Owner, &SvLayoutTable(), 1001, 0, 0);
      },
      "invoiced sums per customer");
}

#include "moc_FakturaSumViews.cpp"
