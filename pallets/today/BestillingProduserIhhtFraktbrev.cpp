// The packing screen for the day's orders, waybill by waybill.

#include "pallets/today/BestillingProduserIhhtFraktbrev.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/store/PalleOversiktForFraktBrevItem.h"
#include "pallets/today/TodayOrdersCalc.h"
#include "pallets/waybill/WaybillLoading.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/VareRecord.h"
#include "sorting/queue/SorteringQueueSystem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

constexpr const char* kClickForProducer = "¦Klikk for produsent¦Click for producer";
constexpr const char* kSiloScreen = "TSiloLagPalle";
constexpr const char* kNotAvailable =
    "¦Dette skjermbildet er ikke tilgjengelig i denne installasjonen ennå"
    "¦This screen is not available in this installation yet"
    "¦Dette skjermbiletet er ikkje tilgjengeleg i denne installasjonen enno¦¦";
constexpr const char* kOrderUnreadable =
    "¦Kunne ikke lese bestillingen¦Could not read the order¦Kunne ikkje lesa bestillinga¦¦";
constexpr const char* kPalletNotStored =
    "¦Kunne ikke lagre pallen¦Could not store the pallet¦Kunne ikkje lagra pallen¦¦";
constexpr const char* kPalletInUse =
    "¦Pallen er i bruk av noen andre¦The pallet is in use by someone else¦Pallen er i bruk av "
    "nokon andre¦¦";
constexpr const char* kAddPalletsUnread =
    "¦Bestillingen eller fraktbrevlinjen kunne ikke leses; ingen av dem er endret¦The order or "
    "the waybill line could not be read; neither was changed¦Bestillinga eller fraktbrevlinja "
    "kunne ikkje lesast; ingen av dei er endra¦¦";
constexpr const char* kLineNotStored =
    "¦Fraktbrevlinjen kunne ikke lagres¦The waybill line could not be stored¦Fraktbrevlinja "
    "kunne ikkje lagrast¦¦";
constexpr const char* kOrderNotStored =
    "¦Bestillingen kunne ikke lagres¦The order could not be stored¦Bestillinga kunne ikkje "
    "lagrast¦¦";

// The poll's timer of the program: a QTimer on the user-interface thread.
class TQtPollTimer : public TTodayPollTimer {
 public:
  // The QTimer is a child of Owner and is deleted with it, not by this wrapper. Its connection
  // captures the wrapper, which the form holds as a member and loses before its children, so the
  // timer has to be stopped before the wrapper goes.
  explicit TQtPollTimer(QObject* Owner) : timer_(new QTimer(Owner)) {
    timer_->setObjectName("Timer1");
    timer_->setInterval(TBestillingProduserIhhtFraktbrev::PollMs);
    QObject::connect(timer_, &QTimer::timeout, [this] {
      if (OnTick) OnTick();
    });
  }
  void Start() override { timer_->start(); }
  void Stop() override { timer_->stop(); }
  bool Active() const override { return timer_->isActive(); }
  int Interval() const override { return timer_->interval(); }

 private:
  QTimer* timer_;
};

void Tell(const std::string& Text, TMsgDlgType Type = TMsgDlgType::Error) {
  UiBridge().MessageDlg(LanText(Text), Type, mbOK);
}

// A whole number typed; Ok false for anything else.
std::int32_t WholeNumber(const std::string& Text, bool& Ok) {
  const std::string t = TrimText(Text);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole trimmed text must be used and fit in 32 bits: "12" gives 12, while an empty text,
  // "12a", "+12" and "3000000000" leave Ok false. A minus sign is accepted, so callers have to
  // deal with negative numbers.
  Ok = !t.empty() && error == std::errc() && end == t.data() + t.size();
  return Ok ? value : 0;
}

std::string MemberText(const TMedlemRecord& M) {
  return M.EtterNavn.get() + " " + M.ForNavn.get();
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

TBestillingProduserIhhtFraktbrev::TBestillingProduserIhhtFraktbrev(QWidget* Owner,
                                                                   const TScreenArgs& Args)
    : TBestillingProduserIhhtFraktbrev(Owner, Args.Table, Args.P3, Args.P4, Args.P2,
                                       Args.P1 != 0 ? Args.P1 : 1) {}

// Called directly or through the constructor above, which passes P3 and P4 as the days, P2 as the
// customer number and 1 for a P1 of 0. A null Table means dBBestilling, a null Timer the QTimer
// above, and a day of 0 means today. The controls get their first values before building_ is
// cleared, so that none of them loads the list early.
TBestillingProduserIhhtFraktbrev::TBestillingProduserIhhtFraktbrev(
    QWidget* Owner, TdbView* Table, std::int32_t FromDay, std::int32_t ToDay,
    std::int32_t CustomerNo, std::uint32_t P1, std::unique_ptr<TTodayPollTimer> Timer)
    : TdBForm(Owner, Table ? Table : dBBestilling, TBareTag{}),
      timer_(Timer ? std::move(Timer) : std::make_unique<TQtPollTimer>(this)),
      customerNo_(CustomerNo),
      p1_(P1) {
  SetFormName("BestillingProduserIhhtFraktbrev");
  SetLanCaptions("Oversikt bestillinger på fraktbrevdato", "Orders after consignment date",
                 "Oversikt bestillingar på fraktbrevdato");
  BuildControls();
  // Grading into temporary storage and not into silos: the silo button
  // makes pallets from the storage.
  const TGradingSystemSettings grading = GradingSystemSettings()();
  if (grading.SortToIntermediate && !grading.SortToSilo)
    BntSilo->SetCaptions("Lag paller fra mellomlager", "Make pallets from storage",
                         "Lag pallar frå mellomlager");
  // A customer given by number (other than the cash customer) is looked up
  // for its name; the number goes to the server as it was given.
  if (customerNo_ > 0 && customerNo_ != KontantKundeNr && dBMedlem) {
    auto m = std::make_unique<TMedlemRecord>();
    // When the number is not found, customerNo_ still filters the list, while customerFp_ stays 0
    // and the general caption is used.
    if (dBMedlem->GetMedlemByNr(customerNo_, true, m.get()) && m->Header.RecNo > 0) {
      customerFp_ = m->Header.RecNo;
      customerText_ = MemberText(*m);
      const std::string who = std::to_string(customerNo_) + " " + customerText_;
      EMedlem->SetStr(who);
      SetLanCaptions("Oversikt Bestillinger for " + who, "View Orders for " + who,
                     "Oversikt Bestillinger for " + who);
    }
  }
  const std::int32_t today = TodayDayNumber();
  Date1->SetDayNumber(FromDay != 0 ? FromDay : today);
  Date2->SetDayNumber(ToDay != 0 ? ToDay : today);
  HideAddCopy = true;
  HideDelete = true;
  HideDocuments = true;
  View->PrintLayouts = "WE";
  View->OnDrawCell = [this](QPainter& Canvas, std::int32_t LineNr, std::int32_t ColNr, int x,
                            int y, const QRect& Rect, const std::string& s) {
    DrawCell(Canvas, LineNr, ColNr, x, y, Rect, s);
  };
  // Empty until a pallet has been saved, so the first pallet line made here carries no delivery or
  // producer.
  LastDelivery = TLeveringRecord{};
  {
    TIniFile ini(SettingsPath());
    // The choice that LabelClick saved last time. A missing or unknown number selects no extra
    // label.
    const std::int32_t label = ini.GetInt("LabelNo", LabelNone);
    if (label == LabelTransport)
      RExtraLabelTransport->setChecked(true);
    else if (label == LabelSimpleCustomer)
      RExtraLabelSimpleCustomer->setChecked(true);
    else
      RExtraLabelNone->setChecked(true);
  }
  timer_->OnTick = [this] { Timer1Timer(); };
  resize(std::max(width(), 1100), std::max(height(), 500));
  // From here on RefreshList works; until now it returned at once.
  building_ = false;
  InitOverview(ViewType, ViewNo, p1_, Date1->GetDayNumber(), Date2->GetDayNumber(), customerNo_,
               ListFilter(), 0);
  // The overview's creation captions the form by its view: the list's own
  // caption again.
  if (customerFp_ > 0) {
    const std::string who = std::to_string(customerNo_) + " " + customerText_;
    SetLanCaptions("Oversikt Bestillinger for " + who, "View Orders for " + who,
                   "Oversikt Bestillinger for " + who);
  } else {
    SetLanCaptions("Oversikt bestillinger på fraktbrevdato", "Orders after consignment date",
                   "Oversikt bestillingar på fraktbrevdato");
  }
  AnchorAtCurrentSize(this);
  // Started last, because a tick merges into the lines that InitOverview has just set up.
  timer_->Start();
}

TBestillingProduserIhhtFraktbrev::~TBestillingProduserIhhtFraktbrev() {
  // OnTick captures this form, and a timer handed in from outside may be of another kind, so the
  // callback is removed as well as the timer stopped.
  timer_->OnTick = nullptr;
  timer_->Stop();
  // The add-pallets forms this form owns go with it: their closing no
  // longer writes anything through this form.
  for (const QMetaObject::Connection& c : addFormLinks_) disconnect(c);
}

void TBestillingProduserIhhtFraktbrev::BuildControls() {
  TFilterRow top(TopPanel, "FilterRow34", 34, 1100);
  EMedlem = top.MemberSearch("EMedlem", 200, [this] { EMedlemClick(); });
  EMedlem->setReadOnly(true);
  EMedlem->SetStr(LanText(kClickForProducer));
  top.Period(Date1, Date2);
  top.Label("Hovedgruppe", "Main Group", "Hovudgruppe");
  FKHovedGruppe = top.Code("FKHovedGruppe", "V1", 100);
  top.Label("Undergruppe", "Sub Group", "Undergruppe");
  FKUnderGruppe = top.Code("FKUnderGruppe", "V2|V1", 100);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  top.Label("Salgs.Org", "Sale Org.", "Salgs.Org");
  FKSalgsOrg = top.Code("FKSalgsOrg", "SS", 90);
  BtnUpdate = top.Refresh();
  top.Finish();

  TFilterRow second(TopPanel, "FilterRow64", 64, 1100);
  second.Caption("¦Ekstra etikett¦Extra label¦Ekstra etikett¦¦", "LExtraLabel");
  const std::vector<TMyRadio*> radios =
      second.Radios({{"RExtraLabelNone", "¦Ingen¦None¦Ingen¦¦"},
                     {"RExtraLabelSimpleCustomer",
                      "¦Enkel mottakeretikett¦Simple customer label¦Enkel mottakaretikett¦¦"},
                     {"RExtraLabelTransport", "¦Transportetiketter¦Transport labels¦Transportetikettar¦¦"}});
  RExtraLabelNone = radios[0];
  RExtraLabelSimpleCustomer = radios[1];
  RExtraLabelTransport = radios[2];
  BtnFinishPallet1 = second.Button("BtnFinishPallet1", "Ny palle", "New Pallet", "Ny pall");
  BtnFillPallet1 = second.Button("BtnFillPallet1", "Fyll eksisterende palle", "Use existing pallet",
                                 "Fyll eksisterande pall");
  BntSilo = second.Button("BntSilo", "Lag paller fra silo", "Make pallet from silo",
                          "Lag pallar frå silo");
  BtnVisPaller = second.Button("BtnVisPaller", "Vis paller", "Show pallets", "Vis pallar");
  BtnAddFerdigePaller = second.Button("BtnAddFerdigePaller", "Legg til ferdige paller",
                                      "Add ready pallets", "Legg til ferdige pallar");
  second.Finish();
  TopPanel->setFixedHeight(96);
  // BtnFinishPalletClick serves all three buttons and tells them apart by these tags: 1 makes a
  // new pallet, 2 fills an existing one and 3 opens the silo screen.
  BtnFinishPallet1->SetTag(1);
  BtnFillPallet1->SetTag(2);
  BntSilo->SetTag(3);

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  for (TFKLookup* fk : {FKHovedGruppe, FKUnderGruppe, FKSalgsOrg})
    fk->OnFKChanged = [this](TFKLookup*) {
      // The handler is in place while the constructor is still setting up, when the dates and the
      // list are not ready.
      if (!building_) RefreshList();
    };
  // The clicked signal comes from the user only, not from setChecked, so restoring the saved
  // choice in the constructor does not write it back to the settings.
  for (TMyRadio* r : radios) connect(r, &QRadioButton::clicked, this, [this] { LabelClick(); });
  for (TMyBitBtn* b : {BtnFinishPallet1, BtnFillPallet1, BntSilo})
    connect(b, &QPushButton::clicked, this, [this, b] { BtnFinishPalletClick(b->Tag()); });
  connect(BtnVisPaller, &QPushButton::clicked, this, [this] { BtnVisPallerClick(); });
  connect(BtnAddFerdigePaller, &QPushButton::clicked, this, [this] { BtnAddFerdigePallerClick(); });
}

std::string TBestillingProduserIhhtFraktbrev::SettingsPath() { return SettingsFolder + SettingsFile; }

std::string TBestillingProduserIhhtFraktbrev::ListFilter() const {
  // The four parts keep their places even when empty: main group 10, sub group 12 and no sales
  // organisation give "|10|12||" followed by the packing house text. Each code is cut to 30, so a
  // long typed text cannot grow the filter.
  return "|" + Utf8Left(TrimText(FKHovedGruppe->Text()), 30) + "|" +
         Utf8Left(TrimText(FKUnderGruppe->Text()), 30) + "|" +
         Utf8Left(TrimText(FKSalgsOrg->Text()), 30) + "|" + TdBMedlem::GetOwnPakkeriGLNText();
}

std::string TBestillingProduserIhhtFraktbrev::ReceiverText(const TFraktBrevRecord& Waybill) {
  return TodayReceiverText(Waybill);
}

std::int32_t TBestillingProduserIhhtFraktbrev::LabelChoice() const {
  // The numbers returned here are the ones stored under LabelNo and compared again in the
  // constructor, so changing them changes the meaning of saved settings.
  if (RExtraLabelTransport->isChecked()) return LabelTransport;
  if (RExtraLabelSimpleCustomer->isChecked()) return LabelSimpleCustomer;
  return LabelNone;
}

void TBestillingProduserIhhtFraktbrev::LabelClick() {
  TIniFile ini(SettingsPath());
  ini.PutInt("LabelNo", LabelChoice());
}

// ---------------------------------------------------------------------------
// The list

void TBestillingProduserIhhtFraktbrev::RefreshList() {
  if (building_) return;
  // The processEvents call below also delivers timer events. With the poll running, a tick could
  // start a second request for the list in the middle of this one.
  timer_->Stop();
  Create2(ViewType, ViewNo, p1_, Date1->GetDayNumber(), Date2->GetDayNumber(), customerNo_,
          ListFilter());
  QApplication::processEvents();
  timer_->Start();
}

bool TBestillingProduserIhhtFraktbrev::PollList() {
  if (!Table()) return false;
  TStrFpList fresh;
  // Uses the same view, days, customer and filter as RefreshList, since the merge compares the
  // answer with the lines that call has put on the screen. When the request fails, the shown lines
  // stay as they are and the next tick tries again.
  if (!Table()->RequestList(ViewType, ViewNo, p1_, Date1->GetDayNumber(), Date2->GetDayNumber(),
                            customerNo_, ListFilter(), fresh, false))
    return false;
  const TTodayMerge m = MergeTodayLines(View->Lines(), fresh, View->TopLine);
  // The scroll range is updated only when lines were added or vanished; a changed or replaced line
  // needs no more than painting. A poll that finds no difference paints nothing, which matters as
  // it runs on every tick.
  if (m.Added > 0 || m.Vanished > 0) View->UpdateScrollRange();
  if (m.Added > 0 || m.Vanished > 0 || m.Changed > 0 || m.Replaced > 0) View->Paint();
  return true;
}

void TBestillingProduserIhhtFraktbrev::Timer1Timer() {
  // Stopped during the request, so that the next interval counts from the end of this poll and
  // slow answers do not make ticks follow each other without a pause.
  timer_->Stop();
  PollList();
  timer_->Start();
}

void TBestillingProduserIhhtFraktbrev::DrawCell(QPainter& Canvas, std::int32_t LineNr,
                                                std::int32_t ColNr, int x, int y,
                                                const QRect& Rect, const std::string& s) {
  const std::uint16_t flags = View->LineFlags(LineNr);
  const bool ordered = ColNr == TodayOrderedColumn, delivered = ColNr == TodayDeliveredColumn;
  // Which cell turns red depends on the flag: a new line marks the ordered count, a changed line
  // the delivered count and a vanished line both. A line that is both new and changed therefore
  // has both cells red. The other columns are drawn as usual whatever the flags say.
  const bool red = ((flags & TodayLineChanged) && delivered) ||
                   ((flags & TodayLineVanished) && (ordered || delivered)) ||
                   ((flags & TodayLineNew) && ordered);
  if (!red) {
    View->DrawCellDefault(Canvas, LineNr, ColNr, x, y, Rect, s);
    return;
  }
  // The white pen must not reach the cells drawn after this one with the same painter.
  Canvas.save();
  Canvas.fillRect(Rect, QColor(Qt::red));
  Canvas.setPen(Qt::white);
  Canvas.drawText(Rect.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                  QString::fromStdString(s));
  Canvas.restore();
}

// ---------------------------------------------------------------------------
// The customer

void TBestillingProduserIhhtFraktbrev::EMedlemClick() {
  if (!dBMedlem) return;
  // Goes in as the customer chosen now and comes back as the one picked in the search.
  std::int32_t recNo = customerFp_;
  const std::int32_t answer =
      SearchMedlem(this, dBMedlem, MedlemView::SearchDialog, "V", recNo, recNo);
  if (answer == mrOk && recNo > 0)
    SetCustomer(recNo);
  else if (answer == 8)
    SetCustomer(0);
}

// Takes the member's record number, not the customer number that the list is filtered by; the
// latter is read from the record. A number of 0 or below, or a record that cannot be read, clears
// the customer. The list is loaded again in both cases.
void TBestillingProduserIhhtFraktbrev::SetCustomer(std::int32_t MemberFp) {
  auto m = std::make_unique<TMedlemRecord>();
  if (MemberFp <= 0 || !dBMedlem || !dBMedlem->GetRecord(MemberFp, m.get())) {
    customerNo_ = 0;
    customerFp_ = 0;
    customerText_.clear();
    ShowCustomer(false);
  } else {
    customerNo_ = m->MedlemsNr;
    customerFp_ = m->Header.RecNo;
    customerText_ = MemberText(*m);
    ShowCustomer(true);
  }
  RefreshList();
}

void TBestillingProduserIhhtFraktbrev::ShowCustomer(bool Chosen) {
  if (!Chosen) {
    // No customer: the prompt and the list's own caption again.
    EMedlem->SetStr(LanText(kClickForProducer));
    SetLanCaptions("Oversikt bestillinger på fraktbrevdato", "Orders after consignment date",
                   "Oversikt bestillingar på fraktbrevdato");
    return;
  }
  const std::string who = std::to_string(customerNo_) + " " + customerText_;
  EMedlem->SetStr(who);
  SetLanCaptions("Levering for " + who, "Levering for " + who, "Levering for " + who);
}

bool TBestillingProduserIhhtFraktbrev::SelectedOrder(std::int32_t& LineIndex,
                                                     std::int32_t& OrderFp) {
  // Set before the first check that can fail, so a caller does not keep an older line or order
  // after a false result. A selected line without a positive record number counts as no order.
  LineIndex = -1;
  OrderFp = 0;
  if (!View->RequireOneSelected(windowTitle().toStdString())) return false;
  if (!View->NextSelectedFp(LineIndex, OrderFp) || OrderFp <= 0) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Making pallets

TPalleEdit* TBestillingProduserIhhtFraktbrev::BtnFinishPalletClick(int Tag) {
  // The path shared by the three pallet buttons: read the order, its item and its waybill, settle
  // whether the pallet is for the order or for store, then make or lock the pallet, add one line
  // to it and open the pallet form. What happens next is decided in OnPalletSaved or
  // OnPalletCancelled. ForLager is a member and keeps its value from the last click, hence the
  // reset.
  ForLager = false;
  const bool fillExisting = Tag == 2, silo = Tag == 3;
  std::int32_t lineIndex = -1, orderFp = 0;
  if (!SelectedOrder(lineIndex, orderFp)) return nullptr;
  if (!dBBestilling || !dBVare || !dBPalle || !dBPalleItem) return nullptr;

  auto order = std::make_unique<TBestillingRecord>();
  if (!dBBestilling->ReadRecordMode2(orderFp, order.get())) {
    Tell(kOrderUnreadable);
    return nullptr;
  }
  auto item = std::make_unique<TVareRecord>();
  dBVare->GetRecord(order->VareFp, item.get());
  auto waybill = std::make_unique<TFraktBrevRecord>();
  // An order without a waybill, or with one that cannot be read, goes on with an empty record. Its
  // record number of 0 then links the pallet to no waybill.
  if (order->FraktBrevFp <= 0 || !dBFraktBrev || !dBFraktBrev->GetRecord(order->FraktBrevFp, waybill.get()))
    *waybill = TFraktBrevRecord{};

  const std::int32_t remaining = TodayRemaining(order->Antall, order->AntallPakket);
  if (remaining < 1) {
    ForLager = true;
    const std::string question =
        order->VareTekst.get() +
        LanText(" ¦er ferdigpakket, fortsette med å lage paller for lager¦is packed, continue to "
                "make pallets for store¦er ferdigpakka, fortsett med å laga pallar for lager¦¦ ");
    if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
      return nullptr;
    // For store: no waybill and no order, only the order's item.
    *waybill = TFraktBrevRecord{};
    // Saved before the order is emptied. From here on the order's number and its waybill line come
    // from the empty record, so a store pallet books nothing on the order.
    const std::int32_t itemFp = order->VareFp;
    *order = TBestillingRecord{};
    order->VareFp = itemFp;
  }

  if (silo) {
    TScreenArgs args;
    // The silo screen makes its pallets by itself and gets the order, the item and the waybill by
    // number. For store the order and waybill are the emptied records, and the ForLager option
    // tells the screen so. No pallet form is followed from here, which is why this branch returns
    // null even when the screen opens.
    args.P2 = order->Header.RecNo;
    args.P3 = order->VareFp;
    args.P4 = waybill->Header.RecNo;
    args.Left = 100;
    args.Top = 100;
    if (ForLager) args.Options.push_back("ForLager");
    if (LabelChoice() == LabelSimpleCustomer)
      args.Options.push_back("MottakerEtikett=" + ReceiverText(*waybill));
    // Checked before opening, so that an installation without the silo screen gives the user a
    // message and not a click without effect.
    if (!IsScreenRegistered(kSiloScreen)) {
      Tell(std::string(kNotAvailable) + " (" + kSiloScreen + ")", TMsgDlgType::Information);
      return nullptr;
    }
    OpenScreen(kSiloScreen, this, args);
    return nullptr;
  }

  // For store, remaining is still the figure of the finished order, below 1, so
  // TodayNewPalletCount is also called with such values.
  std::int32_t count = TodayNewPalletCount(remaining, item->AntPrPalle);
  auto pallet = std::make_unique<TPalleRecord>();
  if (!fillExisting) {
    dBPalle->InitRecord(pallet.get());
    // The sales organisation of the waybill goes first. Without a waybill, or with a blank code on
    // it, that of the item is used.
    std::string salesOrg = TrimText(waybill->SalgOrg.get());
    if (waybill->Header.RecNo <= 0 || salesOrg.empty()) salesOrg = TrimText(item->SalgsOrg.get());
    auto code = std::make_unique<TFKRecord>();
    // The pallet type is set only when the code exists and names a type other than 0; otherwise
    // the one from InitRecord stays.
    if (!salesOrg.empty() && dBFK && dBFK->GetCode("SS", salesOrg, code.get()) &&
        SalgsOrgPalleType(*code) != 0)
      pallet->PalleType = static_cast<std::uint8_t>(SalgsOrgPalleType(*code));
  } else {
    std::string text;
    // Nothing has been read with a lock or written yet, so cancelling here needs no undo.
    if (!AskShortStr(this, "¦Palle nummer¦Pallet number¦¦ ", "¦Fyll palle¦Fill pallet¦¦", text))
      return nullptr;
    bool ok = false;
    const std::int32_t number = WholeNumber(text, ok);
    if (!ok) {
      Tell(LanText("¦Ikke gyldig pallenummer i¦Not valid pallet number in¦Ikkje gylding pallenummer "
                   "i¦¦ ") +
           text);
      return nullptr;
    }
    const std::int32_t fp = dBPalle->FindPalletFp(number, 0);
    if (fp <= 0) {
      Tell(LanText("¦Fant ikke palle med nummer¦Could not find pallet number¦Fant ikkje palle med "
                   "nummer¦¦ ") +
           text);
      return nullptr;
    }
    // Read with its lock for the edit: the changes below reach the server
    // only when the pallet form saves them.
    if (!dBPalle->ReadAndCheckLock(fp, pallet.get())) {
      Tell(kPalletInUse);
      return nullptr;
    }
    // The count suggested for a new pallet is adjusted to the packages that already stand on this
    // one and to the number that makes it full.
    count = TodayFillCount(count, dBPalle->GetPackageCount(*pallet), item->AntPrPalle);
    // Read once, so that the check, the note and the new date agree even around midnight.
    const double now = NowDateTime();
    if (TodayFilledOnLaterDay(pallet->DatoLaget, now)) {
      // The note has to be made before the next line, since it takes the old date that DatoLaget
      // still holds.
      pallet->Merknad.set(TodayFilledNote(pallet->DatoLaget, now, pallet->Merknad.get()));
      pallet->DatoLaget = now;
    }
  }
  // Runs for new and filled pallets alike. For store the waybill is empty, so the pallet gets
  // waybill number 0 and no sending date.
  pallet->FraktBrevFp = waybill->Header.RecNo;
  pallet->DatoSendt = ForLager ? 0 : waybill->Dato;
  // A new pallet is written before the form opens because the line below needs its record number.
  // It keeps its lock for the form, and OnPalletCancelled deletes it again. A filled pallet
  // already has a number and is not written here.
  if (!fillExisting && !dBPalle->WriteKeepLock(pallet.get())) {
    Tell(kPalletNotStored);
    return nullptr;
  }

  // Holds what the two handlers need to finish or undo this click. They get a copy, because the
  // list, the selection and ForLager may have changed by the time the pallet form is closed.
  TTodayPallet made;
  made.Existing = fillExisting;
  made.ForLager = ForLager;
  made.PalleFp = pallet->Header.RecNo;
  made.OrderFp = order->Header.RecNo;
  made.LineIndex = lineIndex;
  auto line = std::make_unique<TPalleItemRecord>();
  dBPalleItem->InitRecord(line.get());
  line->PalleFp = made.PalleFp;
  line->VareFp = order->VareFp;
  line->Antall = count;
  line->VareNavn.set(item->Navn.get());
  line->Enhet.set(item->Enhet.get());
  line->KgPrEnhet = item->KgPrEnhet;
  line->FraktBrevItemFp = order->FraktBrevLinjeFp;
  // Delivery and producer are taken over from the pallet saved before, as OnPalletSaved left them.
  // When LastDelivery is empty, the line starts without them.
  line->LevFp = LastDelivery.Header.RecNo;
  line->LevNr = LastDelivery.LeveringNr;
  line->UnderGruppe.set(LastDelivery.Undergruppe.get());
  line->MedlemFp = LastDelivery.MedlemFp;
  line->MedlemNr = LastDelivery.MedlemNr;
  line->MedlemNavn.set(LastDelivery.ProdusentNavn.get());
  // The first line of a new pallet is its main line; one added to an existing pallet is not.
  line->Hovedlinje = fillExisting ? 0 : 1;
  // The number is taken over only after a successful write. The stock booking below and the undo
  // for a filled pallet both test it, so a line that was not stored is neither booked nor removed.
  if (dBPalleItem->WriteRecord(line.get())) made.NewLineFp = line->Header.RecNo;
  // Packages added to a pallet in store go into stock as the pallet form
  // books them; a new pallet's go in when it is saved.
  if (fillExisting && made.NewLineFp > 0) BookPalletStock(*pallet, order->VareFp, count);

  const QPoint at = pos();
  auto* form = dynamic_cast<TPalleEdit*>(dBPalle->CreateEditFormForCopy(
      nullptr, nullptr, at.y() + 80, at.x() + 90, pallet.get(), std::string(), !fillExisting));
  if (!form) {
    // The pallet was locked for a form that did not open, so the lock is given back here.
    if (fillExisting) dBPalle->UnlockRecord(pallet.get());
    return nullptr;
  }
  // OnPalletSaved updates the waybill itself, after it has tied the lines of the pallet to the
  // waybill line. An update by the form would come before that.
  form->UpdateWaybillsOnSave = false;
  form->ShowTransportLabelButtons(false);
  form->setWindowTitle(QString::fromStdString(fillExisting ? "Existing Pallet" : "New Pallet"));
  std::int32_t row = -1;
  // A line that is not found is reported, but the form still opens. Row -1 then only means that no
  // count gets the focus at the end.
  if (!form->FindLineRow(made.NewLineFp, row)) {
    row = -1;
    UiBridge().MessageDlg("BtnFillPallet1Click: Can not find PalleItemfp for current record " +
                              std::to_string(made.NewLineFp),
                          TMsgDlgType::Error, mbOK);
  }
  // Must be set before the handlers below are made, as they copy made at that moment.
  made.Row = row;
  form->move(at.x() + 100, at.y() + 50);
  // Becomes null when this list is destroyed. A pallet form still open then calls handlers that do
  // nothing, not methods of a deleted object.
  QPointer<TBestillingProduserIhhtFraktbrev> self(this);
  form->OnEditSaved = [self, made](QObject*, TdBEdit* Form) {
    if (self) self->OnPalletSaved(dynamic_cast<TPalleEdit*>(Form), made);
  };
  form->OnEditCancelled = [self, made](QObject*, TdBEdit* Form) {
    if (self) self->OnPalletCancelled(dynamic_cast<TPalleEdit*>(Form), made);
  };
  form->SalgsOrgKode = waybill->SalgOrg.get();
  if (LabelChoice() == LabelSimpleCustomer) form->ProductLabelExtraText = ReceiverText(*waybill);
  // A store pallet has no receiver, so transport labels are prepared only for an order. The
  // addresses are copied into the form as texts, because the waybill record ends with this method.
  if (!ForLager && LabelChoice() == LabelTransport) {
    const TFraktBrevRecord& w = *waybill;
    form->TranspSenderName = w.SupplierName.get();
    form->TranspSenderAddress = w.SupplierAdr.get();
    form->TranspSenderPostNo = w.SupplierPostNr.get();
    form->TranspSenderPlace = w.SupplierSted.get();
    form->TranspReceiverName = w.BuyerName.get();
    form->TranspReceiverAddress = w.BuyerAdr.get();
    form->TranspReceiverPostNo = w.BuyerPostNr.get();
    form->TranspReceiverPlace = w.BuyerSted.get();
    form->TranspViaName = w.DeliverToName.get();
    form->TranspViaAddress = w.DeliverToAdr.get();
    form->TranspViaPostNo = w.DeliverToPostNr.get();
    form->TranspViaPlace = w.DeliverToSted.get();
    form->SalgsOrgKode = w.SalgOrg.get();
    // Without a buyer or a delivery name there is nobody to print on the label, and the buttons
    // stay hidden.
    form->ShowTransportLabelButtons(!StrIsBlank(w.BuyerName.get()) ||
                                    !StrIsBlank(w.DeliverToName.get()));
  }
  form->show();
  form->setWindowTitle(QString::fromStdString(fillExisting ? "Existing Pallet" : "New Pallet"));
  if (row >= 0) form->FocusLineCount(row);
  return form;
}

// Finishes an order's pallet after its form was saved, or after a cancel where the printed label
// is kept. The lines are tied to the waybill line before UpdateFromPallet, so that the update
// finds them there. The list and the delivery for the next pallet follow. A store pallet returns
// at once and leaves LastDelivery unchanged.
void TBestillingProduserIhhtFraktbrev::OnPalletSaved(TPalleEdit* Form, const TTodayPallet& Made) {
  if (!Form || Made.ForLager || !dBBestilling) return;
  auto order = std::make_unique<TBestillingRecord>();
  if (Made.OrderFp <= 0 || !dBBestilling->ReadRecordMode2(Made.OrderFp, order.get())) return;
  // Lines of the order's item that the filled pallet already held go on
  // the order's waybill line too.
  if (Made.Existing && order->FraktBrevLinjeFp > 0 && dBPalleItem) {
    auto line = std::make_unique<TPalleItemRecord>();
    for (std::int32_t r = 0; r < Form->GetLineCount(); ++r) {
      TPalleEditRow row;
      // Rows without a delivery, an item or a stored line are passed over.
      if (!Form->GetLine(r, row) || row.LevFp <= 0 || row.VareFp <= 0 || row.LineFp <= 0) continue;
      if (!dBPalleItem->GetRecord(row.LineFp, line.get())) continue;
      // A line that already belongs to a waybill line keeps it, and lines of other items are not
      // touched. Only a line that passes is read again for the change and written.
      if (line->FraktBrevItemFp != 0 || line->VareFp != order->VareFp) continue;
      if (!dBPalleItem->ReadRecordMode2(row.LineFp, line.get())) continue;
      line->FraktBrevItemFp = order->FraktBrevLinjeFp;
      dBPalleItem->WriteRecord(line.get());
    }
  }
  if (dBFraktBrev) dBFraktBrev->UpdateFromPallet(Made.PalleFp);
  // Shows the new packed count at once and not at the next tick.
  PollList();
  // The next pallet line takes the delivery of this pallet when it had
  // exactly one.
  std::int32_t deliveries = 0, levFp = 0;
  // Counts the rows that have a delivery: one such row passes its delivery on, while none or two
  // leave LastDelivery empty, so that the next pallet does not get a producer by guesswork.
  for (std::int32_t r = 0; r < Form->GetLineCount(); ++r) {
    TPalleEditRow row;
    if (Form->GetLine(r, row) && row.LevFp > 0) {
      ++deliveries;
      levFp = row.LevFp;
    }
  }
  LastDelivery = TLeveringRecord{};
  // A failed read may have left part of a record behind, so it is emptied again.
  if (deliveries == 1 && dBLevering && !dBLevering->GetRecord(levFp, &LastDelivery))
    LastDelivery = TLeveringRecord{};
}

void TBestillingProduserIhhtFraktbrev::OnPalletCancelled(TPalleEdit* Form,
                                                         const TTodayPallet& Made) {
  if (!Form || !dBPalle || !dBPalleItem) return;
  // Asked before anything is undone, because a label that is already printed may stand on the
  // pallet. Only the answer Undo goes on to the deletions below.
  const TPrintedLabelAnswer kept = AskKeepPalletOfPrintedLabel(Form);
  if (kept != TPrintedLabelAnswer::Undo) {
    // The printed label stands on the pallet: handled as saved.
    if (kept == TPrintedLabelAnswer::NotStored) Tell(kPalletNotStored);
    OnPalletSaved(Form, Made);
    return;
  }
  if (Made.Existing) {
    // A filled pallet existed before the click, so only the added line is removed, together with
    // the stock that BookPalletStock entered for it. The pallet and its older lines stay.
    if (Made.NewLineFp > 0) DeletePalletLineAndStock(Made.NewLineFp, Form->Pallet());
    return;
  }
  if (Made.PalleFp <= 0) return;
  // The lines go before the pallet, so that none is left pointing to a deleted pallet. This
  // includes lines the user added in the form.
  for (const std::int32_t fp : dBPalleItem->LinesOfPallet(Made.PalleFp))
    dBPalleItem->DeleteRecord(fp, 0, 0, 0, std::string());
  // Reported only when the deletion succeeded, so that other views do not drop a pallet that is
  // still stored.
  if (dBPalle->DeleteRecord(Made.PalleFp, 0, 0, 0, std::string())) dBPalle->ReportDeleted(Made.PalleFp);
}

// ---------------------------------------------------------------------------
// The pallets of an order's waybill line

QWidget* TBestillingProduserIhhtFraktbrev::BtnVisPallerClick() {
  std::int32_t lineIndex = -1, orderFp = 0;
  if (!SelectedOrder(lineIndex, orderFp) || !dBBestilling) return nullptr;
  auto order = std::make_unique<TBestillingRecord>();
  if (!dBBestilling->ReadRecordMode2(orderFp, order.get())) {
    Tell(kOrderUnreadable);
    return nullptr;
  }
  TScreenArgs args;
  args.Table = dBPalle;
  args.ViewType = 1008;
  args.ViewNo = 1003;
  args.P1 = 1;
  // The order is read only for this number: the screen lists the pallets of the order's waybill
  // line, not of the order itself.
  args.P2 = order->FraktBrevLinjeFp;
  args.Left = 100;
  args.Top = 120;
  args.Options = {"NoAddCopy"};
  return OpenScreen("TPalleOversiktForFraktBrevItem", this, args);
}

// Collects the order's line, item and waybill for the add-pallets form and opens it. A record that
// is missing stays at its defaults. The method returns while the form is still open; its figures
// are written by OnAddPalletsClosed once the form has been destroyed.
QWidget* TBestillingProduserIhhtFraktbrev::BtnAddFerdigePallerClick() {
  std::int32_t lineIndex = -1, orderFp = 0;
  if (!SelectedOrder(lineIndex, orderFp) || !dBBestilling) return nullptr;
  auto order = std::make_unique<TBestillingRecord>();
  if (!dBBestilling->ReadRecordMode2(orderFp, order.get())) {
    Tell(kOrderUnreadable);
    return nullptr;
  }
  TFraktBrevAddPalletArgs args;
  if (order->FraktBrevLinjeFp > 0 && dBFraktbrevItem)
    dBFraktbrevItem->GetRecord(order->FraktBrevLinjeFp, &args.Line);
  if (dBVare) dBVare->GetRecord(order->VareFp, &args.Vare);
  if (order->FraktBrevFp > 0 && dBFraktBrev) dBFraktBrev->GetRecord(order->FraktBrevFp, &args.FraktBrev);
  // A waybill marked as sent can be looked at but no longer changed.
  args.ReadOnly = args.FraktBrev.Sendt != 0;
  args.Dato = args.FraktBrev.Dato;
  args.AntPrPalle = args.Vare.AntPrPalle;
  args.KgPrEnhet = args.Line.KgPrEnhet;
  args.OrdreNr = order->OrdreNr.get();
  args.LevAnmerk = order->PakkeAnmerk.get();
  args.TransportTemp = args.Line.TransportTemp;
  // The form reports its figures after every change and when it closes;
  // the last report counts once the form is gone.
  auto last = std::make_shared<std::unique_ptr<TFraktBrevAddPalletResult>>();
  // Each report replaces the one before, and nothing is written yet. The holder is shared because
  // both lambdas outlive this method. It stays empty when the form closes without a report, and
  // then nothing is stored.
  QWidget* form = OpenFraktBrevAddPallet(this, args, [last](const TFraktBrevAddPalletResult& R) {
    *last = std::make_unique<TFraktBrevAddPalletResult>(R);
  });
  if (!form) return nullptr;
  // Copied out of args, which is gone when the form closes. The waybill is copied whole, as the
  // fallback if it cannot be read again then.
  const std::int32_t lineFp = args.Line.Header.RecNo;
  const TFraktBrevRecord waybill = args.FraktBrev;
  // The connection is remembered so that the destructor can cut it before the child forms are
  // deleted.
  addFormLinks_.push_back(
      connect(form, &QObject::destroyed, this, [this, last, orderFp, lineFp, lineIndex, waybill] {
        if (*last) OnAddPalletsClosed(orderFp, lineFp, lineIndex, waybill, **last);
      }));
  return form;
}

// Writes the last report of a closed add-pallets form to the waybill line and the order, then
// renews the order's line in the list. Since the form may have been open for long, all records are
// read again here; of the values kept from the opening, the waybill serves as fallback and
// LineIndex as a first guess.
void TBestillingProduserIhhtFraktbrev::OnAddPalletsClosed(std::int32_t OrderFp,
                                                          std::int32_t LineFp,
                                                          std::int32_t LineIndex,
                                                          const TFraktBrevRecord& Waybill,
                                                          const TFraktBrevAddPalletResult& Result) {
  if (!dBBestilling || !dBFraktbrevItem) return;
  auto order = std::make_unique<TBestillingRecord>();
  auto line = std::make_unique<TFraktbrevItemRecord>();
  // Both or neither: the order read for the change, the line with its lock.
  const bool orderRead = dBBestilling->ReadRecordMode2(OrderFp, order.get());
  // The line is not tried when the order could not be read, so no lock is taken in vain.
  const bool lineRead = orderRead && dBFraktbrevItem->ReadAndCheckLock(LineFp, line.get());
  if (!orderRead || !lineRead) {
    // A failed read can still have left the lock with this user, so it is tested and given back
    // before the message.
    if (TdbView::IsLockedByMe(line.get())) dBFraktbrevItem->UnlockRecord(line.get());
    Tell(kAddPalletsUnread);
    return;
  }
  // The waybill as it stands now (its date and reference), else as opened.
  auto waybill = std::make_unique<TFraktBrevRecord>(Waybill);
  if (Waybill.Header.RecNo > 0 && dBFraktBrev) {
    auto fresh = std::make_unique<TFraktBrevRecord>();
    // The copy from the opening is replaced only after a complete read, so a failed one cannot
    // damage its date and reference.
    if (dBFraktBrev->GetRecord(Waybill.Header.RecNo, fresh.get())) *waybill = *fresh;
  }
  const std::int32_t delivered = Result.AntallLevert;
  // The report holds the total, which replaces the packed count and is not added to it: 40 after
  // an earlier 30 gives 40. A total of 0 also clears the date, the name and the weight, so the
  // order stands as not packed again.
  if (delivered != 0) {
    order->LevertDato = waybill->Dato;
    order->AntallPakket = delivered;
    order->LevertAv.set(Utf8Left(CurrentUser.Name.get(), 40));
    order->Kg = Result.KgLevert;
  } else {
    order->LevertDato = 0;
    order->AntallPakket = 0;
    order->LevertAv.set("");
    order->Kg = 0;
  }
  // The buyer's reference of the waybill; a waybill without one leaves the
  // order's own reference as it was.
  if (!StrIsBlank(waybill->BestRef.get())) order->OrdreNr.set(waybill->BestRef.get());
  order->PakkeAnmerk.set(Utf8Left(Result.LevAnmerk, 40));
  line->AntallLevert = delivered;
  line->TransportTemp = Result.TransportTemp;
  if (!dBFraktbrevItem->WriteRecord(line.get())) {
    // The line was read with its lock, and after a failed write it must not stay closed to others.
    dBFraktbrevItem->UnlockRecord(line.get());
    Tell(kLineNotStored);
  }
  std::string text;
  if (!dBBestilling->SaveRecord(order.get(), ViewNo, text, 3)) {
    Tell(kOrderNotStored);
    return;
  }
  // The order's line: the one kept when the form opened, unless the list
  // moved since (a poll inserts lines); then the order's line by number.
  std::int32_t at = LineIndex;
  // The range is tested first, as the list may have become shorter. If the order stood at 4 and a
  // poll put a line above it, LineFp(4) no longer matches and FindFp gives 5. An order that has
  // left the list gives -1, and no line is overwritten.
  if (at < 0 || at >= View->LineCount() || View->LineFp(at) != OrderFp)
    if (!View->FindFp(OrderFp, at)) at = -1;
  if (at >= 0) View->SetLine(at, text, KeepLineFp);
}

// ---------------------------------------------------------------------------
// Registration

void RegisterTodayOrderScreens() {
  // Makes both screens available by name and has to run before BtnVisPallerClick can open the
  // second one. The lambdas read dBBestilling and dBPalle when a screen is opened, not now, so the
  // tables may be created after the registration.
  RegisterScreen("TBestillingProduserIhhtFraktbrev",
                 [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
                   return NewOverview<TBestillingProduserIhhtFraktbrev>(
                       Owner, Args, dBBestilling, "TBestillingProduserIhhtFraktbrev");
                 });
  RegisterScreen(TPalleOversiktForFraktBrevItem::ScreenName,
                 [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
                   return NewOverview<TPalleOversiktForFraktBrevItem>(
                       Owner, Args, dBPalle, TPalleOversiktForFraktBrevItem::ScreenName);
                 });
}

#include "moc_BestillingProduserIhhtFraktbrev.cpp"
