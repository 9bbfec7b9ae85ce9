// The overviews of the stock bookings and adjustments over a period.

#include "products/VareBookOversikt.h"

#include <QPointer>
#include <QTimer>

#include <cmath>
#include <cstring>

#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "records/products/VareBookRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

// Shows lists of stock records limited to a period that the user can change. The shared base class
// fills two date fields from P3 and P4 and sends their days with each list request, whatever days
// a caller passes to Create2. Editing a date only enables the update button; the button, F5 or a
// save in an edit form then requests the list again. The derived classes add a form name, a title
// and the way to read the item number from their own record type. The date fields must therefore
// exist and hold a period before the first request.
std::int32_t TodayNumber() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

// Copies the bytes instead of casting the pointer, so the alignment of Record does not matter. The
// caller must name the type that Record really holds, with at least sizeof(TRec) readable bytes.
template <class TRec>
TRec RecordOf(const void* Record) {
  TRec r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// TVareBookPeriodOversikt

void TVareBookPeriodOversikt::DefaultPeriod(std::int32_t P3, std::int32_t P4, std::int32_t Today,
                                            std::int32_t& First, std::int32_t& Last) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(static_cast<double>(Today), year, month, day);
  First = P3 != 0 ? P3 : EncodeDayNumber(1, 1, year);
  // The end is compared with First, not with P3. With P3 0 and P4 a day in last December, First is
  // 1 January of this year, so P4 lies before it and Last becomes Today.
  Last = (P4 == 0 || P4 < First) ? Today : P4;
}

TVareBookPeriodOversikt::TVareBookPeriodOversikt(QWidget* Owner, TdbView* Table,
                                                 std::int16_t ViewType, std::int16_t ViewNo,
                                                 std::uint32_t P1, std::int32_t P2,
                                                 std::int32_t P3, std::int32_t P4,
                                                 const std::string& Text, const char* FormName,
                                                 const std::string& Title)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName(FormName);
  // The period stands right of the toolbar's buttons.
  TFilterRow bar(TopPanel, "FilterBar", 2, 360);
  bar.Bar()->move(250, 2);
  LFra = bar.Label("Fra", "From", "Frå", "LFra");
  Date1 = bar.Date("Date1");
  LTil = bar.Label("Til", "To", "Til", "LTil");
  Date2 = bar.Date("Date2");
  BtnUpdate = bar.Refresh("BtnUpdate");
  BtnUpdate->SetUserLevel(0);
  bar.Finish();

  std::int32_t first = 0, last = 0;
  // The same two days go to the date fields here and to InitOverview below, so the fields and the
  // view parameters start out equal.
  DefaultPeriod(P3, P4, TodayNumber(), first, last);
  Date1->SetDayNumber(first);
  Date2->SetDayNumber(last);
  BtnUpdate->setEnabled(false);

  View->PrintLayouts = "WE";
  HideDocuments = true;
  AllowDocuments = false;
  InitOverview(ViewType, ViewNo > 0 ? ViewNo : 1, P1, P2, first, last, Text, 0);
  // TVareBookUtOversikt passes an empty title, so SetTitle is skipped and the caption stays as it
  // is at this point.
  if (!Title.empty()) SetTitle(Title);

  // Connected only after the fields have been filled, since textChanged also fires for text set by
  // code and would enable the button before the user has touched a date.
  auto changed = [this] {
    datesChanged_ = true;
    BtnUpdate->setEnabled(true);
  };
  connect(Date1, &QLineEdit::textChanged, this, changed);
  connect(Date2, &QLineEdit::textChanged, this, changed);
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { LoadList(); });
}

void TVareBookPeriodOversikt::SetTitle(const std::string& Caption) {
  // The three stored captions are split out of the same string, while the visible caption and the
  // print title take the current language.
  for (int lan = 1; lan <= 3; ++lan)
    SetLanCaption(lan, LanString(static_cast<std::uint16_t>(lan), Caption));
  SetCaption(LanText(Caption));
  View->PrintTitle = LanText(Caption);
}

void TVareBookPeriodOversikt::SetScreenCaption(const std::string& Caption) { SetTitle(Caption); }

// The two unnamed day arguments are ignored in favour of the date fields. The days are also stored
// in ViewCtl, so the view's own parameters match the request. Without a table it returns before
// changing ViewCtl.
void TVareBookPeriodOversikt::Create2(std::int16_t ViewType, std::int16_t OversiktNr,
                                      std::uint32_t RecMask, std::int32_t L1, std::int32_t,
                                      std::int32_t, const std::string& AStr) {
  TdbView* table = Table();
  if (!table) return;
  const std::int32_t first = Date1->GetDayNumber(), last = Date2->GetDayNumber();
  View->ViewCtl.L2 = first;
  View->ViewCtl.L3 = last;
  table->RequestView(ViewType, OversiktNr, RecMask, L1, first, last, AStr, *View);
}

void TVareBookPeriodOversikt::FormShow() {
  TdBForm::FormShow();
  // Runs after the base class, so datesChanged_ decides the state of the button each time the form
  // is shown.
  BtnUpdate->setEnabled(datesChanged_);
}

bool TVareBookPeriodOversikt::LoadList() {
  TdbView* table = Table();
  // Cleared before the request and not restored when it fails; the button then stays disabled
  // until a date changes, but F5 still works.
  datesChanged_ = false;
  BtnUpdate->setEnabled(false);
  if (!table) return false;
  const TViewCtl& ctl = View->ViewCtl;
  const std::int32_t first = Date1->GetDayNumber(), last = Date2->GetDayNumber();
  View->ViewCtl.L2 = first;
  View->ViewCtl.L3 = last;
  // View type, number, mask, item and text come from ViewCtl; only the two days are new.
  const bool ok = table->RequestView(ctl.ViewType, static_cast<std::int16_t>(ctl.OversiktNr),
                                     ctl.RecMask, ctl.L1, first, last, ctl.AStr, *View);
  UpdateStatusBar();
  return ok;
}

void TVareBookPeriodOversikt::EditFormCreated(TRecordEditForm* EditForm, void* Record) {
  TdBForm::EditFormCreated(EditForm, Record);
  auto* edit = dynamic_cast<TdBEdit*>(EditForm);
  if (!edit) return;
  // The earlier callback is kept and called first, so this one adds to it instead of replacing it.
  auto before = edit->OnEditSaved;
  QPointer<TVareBookPeriodOversikt> self(this);
  edit->OnEditSaved = [self, before](QObject* Button, TdBEdit* Form) {
    if (before) before(Button, Form);
    // Tested after the earlier callback, because the overview may have been destroyed before or
    // during that call.
    if (!self) return;
    if (self->OnItemChanged) self->OnItemChanged(self->ItemOf(Form->EditRecord()));
    // The list as the server has it now, once the form has closed: the
    // saved booking shows (or leaves, when moved out of the period) and is
    // the selected line.
    const std::int32_t fp = HeaderRecNo(Form->EditRecord());
    // A zero timer runs once control is back in the event loop. With the overview as its context
    // object, it is dropped if the overview is destroyed first.
    QTimer::singleShot(0, self.data(), [self, fp] {
      if (!self) return;
      self->LoadList();
      std::int32_t line = -1;
      if (fp > 0 && self->View->FindFp(fp, line)) self->View->SelectAndClick(line);
    });
  };
}

void TVareBookPeriodOversikt::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if (Key == Qt::Key_F5 && Shift == Qt::NoModifier) {
    const std::int32_t selected = View->SelectedCount();
    // With 10 lines, a selection of 0 or 10 reloads the list, while 3 selected lines leave the key
    // to the base class. Setting Key to 0 marks it as used.
    if (selected == 0 || selected >= View->LineCount()) {
      Key = 0;
      LoadList();
      return;
    }
  }
  TdBForm::FormKeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------
// The three overviews

TVareBookInOversikt::TVareBookInOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TVareBookInOversikt(Owner, Args.Table,
                          Args.ViewType > 0 ? Args.ViewType : VareBookView::PeriodType,
                          Args.ViewNo > 0 ? Args.ViewNo : 1, Args.P1, Args.P2, Args.P3, Args.P4,
                          Args.Text) {}

TVareBookInOversikt::TVareBookInOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                         std::int16_t ViewNo, std::uint32_t P1,
                                         std::int32_t P2, std::int32_t P3, std::int32_t P4,
                                         const std::string& Text)
    : TVareBookPeriodOversikt(Owner, Table, ViewType, ViewNo, P1, P2, P3, P4, Text,
                              "VareBookInOversikt",
                              "¦Oversikt varer inn på lager¦View purchase to da store¦"
                              "Oversikt varer inn på lager¦¦") {
  // Bookings in can be opened here but not added or copied; the overview of adjustments leaves
  // these three settings alone.
  HideAddCopy = true;
  AllowAdd = false;
  AllowCopy = false;
}

std::int32_t TVareBookInOversikt::ItemOf(const void* Record) const {
  return RecordOf<TVareBookInRecord>(Record).VareFp;
}

TVareBookUtOversikt::TVareBookUtOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                         std::int16_t ViewNo, std::uint32_t P1,
                                         std::int32_t P2, std::int32_t P3, std::int32_t P4,
                                         const std::string& Text)
    : TVareBookPeriodOversikt(Owner, Table, ViewType, ViewNo, P1, P2, P3, P4, Text,
                              "VareBookUtOversikt", std::string()) {
  HideAddCopy = true;
  AllowAdd = false;
  AllowCopy = false;
}

TVareBookUtOversikt::TVareBookUtOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TVareBookUtOversikt(Owner, Args.Table,
                          Args.ViewType > 0 ? Args.ViewType : VareBookView::PeriodType,
                          Args.ViewNo > 0 ? Args.ViewNo : 1, Args.P1, Args.P2, Args.P3, Args.P4,
                          Args.Text) {}

// Record must hold a TVareBookUtRecord; each overview reads VareFp through its own record type.
std::int32_t TVareBookUtOversikt::ItemOf(const void* Record) const {
  return RecordOf<TVareBookUtRecord>(Record).VareFp;
}

TVareJusteringOversikt::TVareJusteringOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TVareJusteringOversikt(Owner, Args.Table,
                             Args.ViewType > 0 ? Args.ViewType : VareJusteringView::PeriodType,
                             Args.ViewNo > 0 ? Args.ViewNo : 1, Args.P1, Args.P2, Args.P3,
                             Args.P4, Args.Text) {}

TVareJusteringOversikt::TVareJusteringOversikt(QWidget* Owner, TdbView* Table,
                                               std::int16_t ViewType, std::int16_t ViewNo,
                                               std::uint32_t P1, std::int32_t P2,
                                               std::int32_t P3, std::int32_t P4,
                                               const std::string& Text)
    : TVareBookPeriodOversikt(Owner, Table, ViewType, ViewNo, P1, P2, P3, P4, Text,
                              "VareJusteringOversikt",
                              "¦Oversikt justering av varelager¦View store adjustments¦"
                              "Oversikt justering av varelager¦¦") {}

std::int32_t TVareJusteringOversikt::ItemOf(const void* Record) const {
  return RecordOf<TVareJusteringRecord>(Record).VareFp;
}

#include "moc_VareBookOversikt.cpp"
