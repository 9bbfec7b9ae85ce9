/*
 * Shows the purchase orders that match a row of filter controls and runs the actions on the
 * selected order. A change in a filter control leads to RefreshView, which asks the order table
 * for the list with the current values; supplier and number series are held in supplier_ and
 * series_, the other filters are read from their controls. Message buttons arrive as tags in
 * FormMessage, which calls the action. An action picks the order with SelectedOrder, lets a dialog
 * decide, saves through the table, and then puts the returned line text into the grid and sets the
 * buttons anew. Cancelling and posting hold the record lock from the read until after the save.
 */
#include "products/POOversikt.h"

#include <QComboBox>
#include <QVBoxLayout>

#include <charconv>
#include <system_error>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/lib/Codepage.h"
#include "records/members/LevRecord.h"
#include "ui/forms/LookupCombos.h"
#include <QLineEdit>
#include <algorithm>
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "products/MyPO.h"
#include "records/products/PORecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

std::int32_t Today() { return TodayDayNumber(); }

// The status choices of the list, in order.
constexpr const char* kChoices[] = {"¦UTESTÅENDE¦OUTSTANDING", "¦ALLE¦ALL", "¦MOTTATT¦RECEIVED",
                                    "¦POSTERT¦POSTED", "¦KANSELLERT¦CANCELLED"};

// Shown by StatusClick when the order has a status that the dialog does not offer.
constexpr const char* kStatusOnly =
    "¦Kan bare endre status mellom kladd, klar, sendt og kansellert¦Can only change status between "
    "Draft, Ready, Sendt and Cancelled¦¦\r\n¦Bruk Send / Motta i stedet¦Use Send / Receive instead";

// The first day of the month six months before this month.
std::int32_t SixMonthsBack() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(Today()), y, m, d);
  // January to June fall into the previous year: March 2024 gives 3 - 6 = -3, then 9, so 1
  // September 2023. July gives 1 and stays in its own year.
  m -= 6;
  if (m < 1) {
    m += 12;
    --y;
  }
  return EncodeDayNumber(1, m, y);
}

// The user's stamp on a record changed by the overview.
void Stamp(TPORecord& R) {
  // Changes only the record in memory, so it has to run before SaveRecord.
  R.Header.ChangeDate = Today();
  R.Header.ChangedBy.set(Utf8Left(CurrentUser.Name.get(), 16));
}

}  // namespace

// ---------------------------------------------------------------------------
// TPOStatus

TPOStatus::TPOStatus(QWidget* Owner, std::int32_t Status) : TMyLanForm(Owner) {
  setObjectName("TPOStatus");
  SetLanCaptions("Sette PO status", "Set PO status", "Setje PO status");
  auto* layout = new QVBoxLayout(this);
  // Each button carries its status value as its tag, which is what Chosen returns. The button
  // whose value equals Status starts checked; with a status outside these five none is checked.
  const auto radio = [&](const char* Nb, const char* En, std::int32_t Value) {
    auto* r = new TMyRadio(Nb, En, Nb, this);
    r->SetTag(Value);
    r->SetLan(CurrentLan);
    r->setChecked(Value == Status);
    layout->addWidget(r);
    return r;
  };
  RReady = radio("Klar til å sendes", "Ready to send", POStatusReady);
  RDraft = radio("Kladd", "Draft", POStatusDraft);
  RCancelled = radio("Kansellert", "Cancelled", POStatusCancelled);
  REnquiry = radio("Sendt forespørsel", "Sent enquiry", POStatusEnquirySent);
  RSent = radio("Sendt til leverandør", "Sent to supplier", POStatusSent);
  auto* row = new QHBoxLayout;
  BtnOK = new TMyBitBtn("OK", "OK", "OK", this);
  BtnOK->SetModalResult(mrOk);
  BtnCancel = new TMyBitBtn("Avbryt", "Cancel", "Avbryt", this);
  BtnCancel->SetModalResult(mrCancel);
  for (TMyBitBtn* b : {BtnOK, BtnCancel}) {
    b->SetLan(CurrentLan);
    row->addWidget(b);
  }
  layout->addLayout(row);
  connect(BtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

std::int32_t TPOStatus::Chosen() const {
  for (TMyRadio* r : {RReady, RDraft, RCancelled, REnquiry, RSent})
    if (r->isChecked()) return r->Tag();
  // StatusClick treats a negative value as nothing chosen and leaves the order alone.
  return -1;
}

// ---------------------------------------------------------------------------
// TPOPoster

TPOPoster::TPOPoster(QWidget* Owner, const TPORecord& Order) : TMyLanForm(Owner) {
  setObjectName("TPOPoster");
  SetLanCaptions("Poster / Ferdig", "Post / Finish", "Poster / Ferdig");
  TFormBuilder b(this);
  LTitle = new TMyLabel(this);
  LTitle->setObjectName("LTitle");
  LTitle->setText(QString::fromStdString(Order.Title.get()));
  b.WideRow(LTitle);
  ESum = new TMyEdit(this);
  ESum->setObjectName("ESum");
  ESum->SetDataType(eReal);
  ESum->SetDecimals(2);
  ESum->SetFloat(Order.OrderSum);
  ESum->SetEditable(false);
  ESum->SetLanHints("¦Sum beregnet ut fra ordre¦Sum caclulated from PO¦¦");
  b.Row("¦Sum fra ordre¦Sum from PO¦¦", ESum);
  EFinalSum = new TMyEdit(this);
  EFinalSum->setObjectName("EFinalSum");
  EFinalSum->SetDataType(eReal);
  EFinalSum->SetDecimals(2);
  // A stored final sum of 0 counts as not entered: with an order sum of 1250 the field starts at
  // 1250, while a stored 1300 is shown as 1300.
  EFinalSum->SetFloat(Order.FinalSum != 0 ? Order.FinalSum : Order.OrderSum);
  EFinalSum->SetLanHints("¦Posterings sum¦Posting sum¦¦");
  b.Row("¦Endelig sum¦Final sum¦¦", EFinalSum);
  CFinished = new TMyCheck("Ordre er ferdig og avsliuttes", "PO is finished and is closed",
                           "Ordre er ferdig og avsluttast", this);
  CFinished->setObjectName("CFinished");
  // Finishing is the preset; PostClick reads this box to decide between posting the order and
  // taking a posting back.
  CFinished->setChecked(true);
  b.WideRow(CFinished);
  // OK checks the final sum before it closes the dialog itself.
  auto buttons = b.Buttons({{"OK", {}, 0, mrNone, "BtnOK"}, {"¦Avbryt¦Cancel¦¦", {}, 0, mrCancel, "BtnCancel"}});
  // The buttons come back in the order of the list above, so the indexes must follow it.
  BtnOK = buttons[0];
  BtnCancel = buttons[1];
  b.Finish();
  connect(BtnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(BtnOK, &QPushButton::clicked, this, [this] {
    // A final sum that is no number is reported with the focus back in it.
    if (!CheckNumberFields(this)) return;
    done(mrOk);
  });
}

// ---------------------------------------------------------------------------
// TPOOversikt

TPOOversikt2::TPOOversikt2(QWidget* Owner, const TScreenArgs& Args)
    : TPOOversikt(Owner, dynamic_cast<TdBPO*>(Args.Table) ? dynamic_cast<TdBPO*>(Args.Table) : dBPO,
                  POView::ListType, Args.ViewNo > 0 ? Args.ViewNo : 1, Args.Text, Args.P2,
                  Args.P3, Args.P4) {}

// The filter controls get their start values first, then InitOverview receives the same values,
// and the signals are connected last. Setting a start value therefore does not call RefreshView on
// a half-built form.
TPOOversikt::TPOOversikt(QWidget* Owner, TdBPO* Table, std::int16_t ViewType,
                         std::int16_t OversiktNr, const std::string& Text, std::int32_t Supplier,
                         std::int32_t Choice, std::int32_t FromDay)
    : TdBForm(Owner, Table, TBareTag{}), po_(Table) {
  setObjectName("TPOOversikt");
  // Without a "|" find returns npos and substr takes the whole text, so "A" and "A|rest" both give
  // the series "A".
  series_ = TrimText(Text.substr(0, Text.find('|')));
  // 0 stands for no chosen supplier; negative numbers are brought to it.
  supplier_ = Supplier > 0 ? Supplier : 0;

  // The filter row stands right of the toolbar's add, copy and delete
  // buttons, not over them.
  TFilterRow bar(TopPanel, "FilterBar", 2, 1100);
  bar.Bar()->move(ToolBar->x() + ToolBar->width() + 8, 2);
  bar.Label("Status", "Status", "Status");
  CStatus = bar.Combo("CStatus", 130);
  for (const char* c : kChoices) CStatus->addItem(QString::fromStdString(LanString(CurrentLan, c)));
  // Only the first three choices can be preset from outside; the user can still pick all five. The
  // index itself is the value sent with the list request, so the order of kChoices matters.
  CStatus->setCurrentIndex(Choice >= 0 && Choice <= 2 ? Choice : 0);
  bar.Label("Fra", "From", "Frå");
  DateFrom = bar.Date("DateFrom", FromDay >= 1 ? FromDay : SixMonthsBack());
  bar.Label("Til", "To", "Til");
  DateTo = bar.Date("DateTo", Today());
  for (TMyDate* d : {DateFrom, DateTo})
    d->SetLanHints("¦Endre fra dato og trykk Enter¦Change date and press Enter¦¦");
  BtnRefresh = bar.Refresh("BtnRefresh");
  bar.Label("Leverandør", "Dealer", "Leverandør");
  LevLookup = bar.Record("LevLookup", 150);
  LevLookup->CViewType = LevView::SelectType;
  LevLookup->CStr = "S";
  // The lookup needs this table only to show the supplier's name. When the table or the record is
  // not found, supplier_ still filters the list.
  if (TdbView* lev = TableList.Find("LEV")) {
    std::string name;
    TLevRecord r{};
    if (supplier_ > 0 && lev->GetRecord(supplier_, &r)) name = r.Name.get();
    LevLookup->SetValue(lev->TableNo, name, supplier_);
  }
  bar.Label("PO Gruppe", "PO Group", "PO Gruppe");
  FKGroup = bar.Code("FKGroup", FKPurchaseOrderSeries, 90);
  FKGroup->SetItem(series_);
  bar.Label("Søk", "Seek", "Søk");
  ESeek = new QLineEdit;
  ESeek->setObjectName("ESeek");
  ESeek->setMinimumWidth(100);
  bar.Add(ESeek);
  bar.Finish();

  // Add and copy need the right to create orders; delete the right to
  // delete or administer them, or level 11.
  AllowAdd = AllowCopy = Table != nullptr && Table->MayCreate();
  // Any one of the three conditions is enough.
  AllowDelete = Table != nullptr &&
                (Table->MayDelete() || Table->MayAdminister() || CurrentUser.Level >= 11);
  HideDocuments = false;
  AllowDocuments = true;
  InitOverview(ViewType, OversiktNr > 0 ? OversiktNr : 1, 1, supplier_, CStatus->currentIndex(),
               DateFrom->GetDayNumber(), series_, 0);
  // The tag given here comes back in FormMessage, so each button needs a case there. The pointers
  // are tested before use, here and in UpdateButtons.
  BtnStatus = AddMsgButton("&Status", "&Status", TagStatus, 75, 0);
  BtnSend = AddMsgButton("&Send", "&Send", TagSend, 75, 0);
  BtnReceive = AddMsgButton("&Motta", "&Receive", TagReceive, 75, 0);
  BtnCancelPO = AddMsgButton("&Kanseller", "&Cancel PO", TagCancel, 85, 0);
  BtnPost = AddMsgButton("&Poster/Ferdig", "&Post/Finish", TagPost, 100, 0);
  BtnTools = AddMsgButton("Verktøy", "Tools", TagTools, 85, 6);
  const std::pair<TMyBitBtn*, const char*> names[] = {
      {BtnStatus, "BtnStatus"}, {BtnSend, "BtnSend"},   {BtnReceive, "BtnReceive"},
      {BtnCancelPO, "BtnCancelPO"}, {BtnPost, "BtnPost"}, {BtnTools, "BtnTools"}};
  for (const auto& [b, name] : names)
    if (b) b->setObjectName(name);
  LevLookup->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t Fp) {
    // Emptying the lookup, or a negative record number, becomes 0 and lifts the supplier filter.
    supplier_ = std::max(0, Fp);
    RefreshView();
  };
  FKGroup->OnFKChanged = [this](TFKLookup*) {
    // RefreshView reads series_ and not the control, so the member has to be set before the call.
    series_ = TrimText(FKGroup->Text());
    RefreshView();
  };
  connect(ESeek, &QLineEdit::textChanged, this, [this](const QString& Text) {
    // Emptying the field starts no search and leaves the list where it is.
    if (!Text.isEmpty()) View->SearchLinesToTop(Text.toStdString());
  });

  // The date fields react to Enter and not to each keystroke, so a half-typed date does not
  // request a list.
  connect(BtnRefresh, &QPushButton::clicked, this, [this] { RefreshView(); });
  connect(CStatus, &QComboBox::currentIndexChanged, this, [this] { RefreshView(); });
  connect(DateFrom, &QLineEdit::returnPressed, this, [this] { RefreshView(); });
  connect(DateTo, &QLineEdit::returnPressed, this, [this] { RefreshView(); });
}

// Only the view number is taken from the arguments. The filter values passed in are dropped
// because RefreshView takes them from the controls and members.
void TPOOversikt::Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
                          std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) {
  (void)RecMask;
  (void)L1;
  (void)L2;
  (void)L3;
  (void)AStr;
  (void)ViewType;  // the order list has its own view type
  View->ViewCtl.ViewType = POView::ListType;
  View->ViewCtl.OversiktNr = static_cast<std::uint16_t>(OversiktNr);
  RefreshView();
}

void TPOOversikt::RefreshView() {
  if (po_ == nullptr) return;
  // The request has one number for a date, used by the from date, so the end date travels in the
  // text in front of the series: "<to date>|<series>". With no series the text ends in "|".
  const std::string filter = DateText(true, true, static_cast<double>(DateTo->GetDayNumber())) + "|" + series_;
  TViewCtl& ctl = View->ViewCtl;
  const std::int16_t viewType = POView::ListType;
  // View numbers below 1 fall back to view 1.
  const auto viewNo = static_cast<std::int16_t>(ctl.OversiktNr > 0 ? ctl.OversiktNr : 1);
  po_->RequestView(viewType, viewNo, 1, supplier_, CStatus->currentIndex(), DateFrom->GetDayNumber(),
                   filter, *View);
  // Sorting and fitting work on the lines of the list, so they come after the request.
  View->SortByColumn(3, false);
  View->FitColumnsToWidth();
  UpdateStatusBar();
}

// Gives 0 unless exactly one line is selected; the actions stop on 0 before they touch the table.
std::int32_t TPOOversikt::SelectedOrder() {
  if (!View->RequireOneSelected(Caption())) return 0;
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp)) return 0;
  return fp;
}

// Changes the one line in place without a new list request, so an order that no longer fits the
// status filter stays visible until the next refresh. An empty text, or an order that is not in
// the list, changes nothing.
void TPOOversikt::ReplaceLine(std::int32_t Fp, const std::string& LineText) {
  std::int32_t line = -1;
  if (!LineText.empty() && View->FindFp(Fp, line)) View->SetLine(line, LineText, Fp);
}

// Reads the order again instead of relying on the list line, so it also gives the right state
// after a save. When there is no record to read, the buttons stay as they were. Post/Finish and
// Tools do not depend on the status and are not touched.
void TPOOversikt::UpdateButtons(std::int32_t Fp) {
  TPORecord r{};
  if (po_ == nullptr || Fp <= 0 || !po_->GetRecord(Fp, &r)) return;
  bool status = false, send = false, cancel = false, receive = false;
  switch (r.Status) {
    case POStatusReady:
    case POStatusDraft:
      status = cancel = receive = true;
      // For an order not yet sent, Send also needs user level 7; the other statuses that allow
      // Send do not look at the level.
      send = CurrentUser.Level >= 7;
      break;
    case POStatusSent:
    case POStatusEnquirySent:
      status = send = cancel = receive = true;
      break;
    case POStatusReceived:
    case POStatusPartReceived:
    case POStatusPosted:
      receive = true;
      break;
    case POStatusCancelled:
      status = true;
      break;
    case POStatusSentOffice:
      send = cancel = receive = true;
      break;
    // A status not listed leaves all four flags false, which disables these buttons.
    default:
      break;
  }
  if (BtnStatus) BtnStatus->setEnabled(status);
  if (BtnSend) BtnSend->setEnabled(send);
  if (BtnCancelPO) BtnCancelPO->setEnabled(cancel);
  if (BtnReceive) BtnReceive->setEnabled(receive);
}

// The base class handles the click first; the buttons then follow the clicked order.
void TPOOversikt::ListClicked(std::int32_t LineNr, std::int32_t Fp) {
  TdBForm::ListClicked(LineNr, Fp);
  UpdateButtons(Fp);
}

void TPOOversikt::StatusClick() {
  const std::int32_t fp = SelectedOrder();
  if (fp <= 0) return;
  const std::int32_t status = po_->GetStatus(fp);
  if (status < 0) return;
  // These are the same five statuses the dialog has buttons for, so it opens with the current one
  // checked.
  if (status != POStatusReady && status != POStatusSent && status != POStatusDraft &&
      status != POStatusCancelled && status != POStatusEnquirySent) {
    LanNoticeBox(this, kStatusOnly, "PO Status");
    return;
  }
  TPOStatus dialog(this, status);
  if (dialog.ShowModal() != mrOk || dialog.Chosen() < 0) return;
  std::string line;
  // SetStatus fills line with the order's new list text for the view in use; when it fails, the
  // list line stays as it is.
  if (po_->SetStatus(View->ViewCtl.OversiktNr, dialog.Chosen(), fp, line)) ReplaceLine(fp, line);
  UpdateButtons(fp);
}

void TPOOversikt::CancelClick() {
  const std::int32_t fp = SelectedOrder();
  if (fp <= 0) return;
  TPORecord r{};
  // The lock is taken before the question is asked, so the copy in r is still current when it is
  // written back as a whole record.
  if (!po_->ReadAndCheckLock(fp, &r)) {
    po_->UnlockRecord(&r);
    LanMessageDlg(this, "¦Kan ikke låse PO for endring¦Can not lock PO for modifiy¦Kan ikkje låsa PO for endring¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  if (LanMessageDlg(this, "¦Kanseller Bestillingsordren¦Cancel the PO", TMsgDlgType::Confirmation,
                    mbYes | mbNo) == mrYes) {
    r.Status = POStatusCancelled;
    Stamp(r);
    std::string line;
    if (po_->SaveRecord(&r, View->ViewCtl.OversiktNr, line)) ReplaceLine(fp, line);
  }
  // Reached after Yes, after No and after a failed save, so the lock is released in each case.
  po_->UnlockRecord(&r);
  UpdateButtons(fp);
}

void TPOOversikt::PostClick() {
  const std::int32_t fp = SelectedOrder();
  if (fp <= 0) return;
  TPORecord r{};
  // Locked before the dialog opens, because the dialog shows values from r and the same r is saved
  // afterwards.
  if (!po_->ReadAndCheckLock(fp, &r)) {
    po_->UnlockRecord(&r);
    LanMessageDlg(this, "¦Kan ikke låse PO for endring¦Can not lock PO for modifiy¦Kan ikkje låsa PO for endring¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  TPOPoster dialog(this, r);
  if (dialog.ShowModal() == mrOk) {
    const bool finished = dialog.CFinished->isChecked();
    r.Finished = finished ? 1 : 0;
    if (finished) {
      r.PostedDay = Today();
      // The earlier status is remembered only on the first posting. A sent order (1) gets
      // StatusBeforePost 1; posting it again to correct the sum keeps that 1, and clearing the box
      // later brings back status 1. Without the test the second posting would store the posted
      // status as the earlier one.
      if (r.Status != POStatusPosted) r.StatusBeforePost = r.Status;
      r.Status = POStatusPosted;
    } else {
      r.PostedDay = 0;
      r.Status = r.StatusBeforePost;
    }
    // The final sum is stored whether or not the order is finished.
    double sum = 0;
    ParseFloatText(dialog.EFinalSum->GetStr(), sum);
    r.FinalSum = sum;
    Stamp(r);
    std::string line;
    if (po_->SaveRecord(&r, View->ViewCtl.OversiktNr, line)) ReplaceLine(fp, line);
  }
  // Also runs when the dialog was cancelled, since the lock was taken before it opened.
  // UpdateButtons comes after the release and reads the stored status.
  po_->UnlockRecord(&r);
  UpdateButtons(fp);
}

void TPOOversikt::DoAdd() {
  if (po_ == nullptr) return;
  // Asked again here because this method can be reached without the add button having been enabled
  // for the user.
  if (!po_->MayCreate()) {
    LanMessageDlg(this,
                  "¦Du har ikke tillatelse til å lage ordre¦You dont have permissions to create "
                  "PO¦Du kar ikkje lov til å laga ordre¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  TdBForm::DoAdd();
}

void TPOOversikt::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if (Key == Qt::Key_Insert && Shift == Qt::NoModifier) {
    // Clearing the key marks it as handled even when the add button is hidden or disabled. Insert
    // together with a modifier key goes to the base class.
    Key = 0;
    if (TBtnAdd->isVisible() && TBtnAdd->isEnabled()) TBtnAddClick();
    return;
  }
  TdBForm::FormKeyDown(Key, Shift);
}

// Tags that are not among the six of this form belong to the base class and are passed on.
void TPOOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case TagStatus: StatusClick(); break;
    case TagCancel: CancelClick(); break;
    case TagPost: PostClick(); break;
    case TagSend: SendClick(); break;
    case TagReceive: ReceiveClick(); break;
    case TagTools: ToolsClick(); break;
    default: TdBForm::FormMessage(Msg); break;
  }
}

#include "moc_POOversikt.cpp"
