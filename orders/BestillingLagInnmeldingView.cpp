// The announced deliveries of one producer for a pasted order.

#include "orders/BestillingLagInnmeldingView.h"

#include <QPushButton>

#include <algorithm>
#include <memory>

#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "orders/OrderSms.h"
#include "orders/UnderpakkeriCalc.h"
#include "records/deliveries/LeveringRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/output/SmsGateway.h"
#include "ui/output/mapimail.h"

namespace {

// Lists the deliveries of one producer and lets the user add to them or send the list by e-mail or
// SMS. The producer record read in the constructor supplies the caption, the list request, the
// start values of a new delivery and the address and mobile number of the messages. Toolbar
// buttons report by tag to FormMessage, which calls the matching click method. Both messages get
// their text from MessageText, which walks the lines the grid holds at that moment.
constexpr int kTagNyInnmelding = 2201;
constexpr int kTagEmail = 2202;
constexpr int kTagSendSms = 2203;
// The level "Send SMS" asks for.
constexpr int kSmsLevel = 6;

}  // namespace

TBestillingLagInnmeldingView::TBestillingLagInnmeldingView(QWidget* Owner, const TScreenArgs& Args)
    : TBestillingLagInnmeldingView(Owner, Args.Table, Args.ViewNo > 0 ? Args.ViewNo : DefaultView, Args.P2,
                                   Args.Text) {}

TBestillingLagInnmeldingView::TBestillingLagInnmeldingView(QWidget* Owner, TdbView* Table, std::int16_t ViewNo,
                                                           std::int32_t ProducerFp, const std::string& Filter)
    : TdBForm(Owner, Table, TBareTag{}) {
  SetFormName("BestillingLagInnmeldingView");
  // Without a positive number or a member table the record stays zeroed. The view still opens, but
  // BtnNyInnmeldingClick then refuses because the record number is 0.
  if (ProducerFp > 0 && dBMedlem) dBMedlem->GetRecord(ProducerFp, &producer_);
  BtnNyInnmelding = NamedMsgButton(this, "BtnNyInnmelding", "Ny innmelding", "New delivery",
                                   kTagNyInnmelding, 100, 0);
  BtnEmail = NamedMsgButton(this, "BtnEmail", "Send E-Post", "Send e-mail", kTagEmail, 90, 0);
  BtnSendSMS = NamedMsgButton(this, "BtnSendSMS", "Send SMS", "Send SMS", kTagSendSms, 80, kSmsLevel);
  if (BtnSendSMS) BtnSendSMS->setVisible(LoginProfile.StaffLogin || LoginProfile.SubPacker);
  resize(std::max(width(), 760), std::max(height(), 400));
  // The list request takes the number from the record that was read, not from the argument, so the
  // list and the caption are about the same producer.
  InitOverview(ViewType, ViewNo, 1, producer_.Header.RecNo, 0, 0, Filter, 0);
  const std::string who = MedlemNrAndName(producer_);
  SetLanCaptions("Innmeldinger for " + who, "Deliveries for " + who, "Innmeldingar for " + who);
  View->PrintLayouts = "WE";
  // New announcements and deleting them, no copies; no documents.
  AllowCopy = false;
  AllowDocuments = false;
  AnchorAtCurrentSize(this);
}

void TBestillingLagInnmeldingView::FormShow() {
  TdBForm::FormShow();
  // The toolbar is enabled by level when shown: SMS also needs the right.
  if (BtnSendSMS) BtnSendSMS->setEnabled(BtnSendSMS->isEnabled() && CurrentUser.MaySendSms);
}

void TBestillingLagInnmeldingView::DoAdd() { BtnNyInnmeldingClick(); }

void TBestillingLagInnmeldingView::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == kTagNyInnmelding) BtnNyInnmeldingClick();
  if (Msg.Msg == kTagEmail) BtnEmailClick();
  if (Msg.Msg == kTagSendSms) BtnSendSMSClick();
}

void TBestillingLagInnmeldingView::BtnNyInnmeldingClick() {
  auto* table = dynamic_cast<TdBLevering*>(Table());
  if (!table) return;
  if (producer_.Header.RecNo <= 0) {
    LanMessageDlg(this, "¦Produsent mangler¦Producer missing¦Produsent manglar¦¦", TMsgDlgType::Error, mbOK);
    return;
  }
  auto d = std::make_unique<TLeveringRecord>();
  table->InitRecord(d.get());
  auto last = std::make_unique<TLeveringRecord>();
  table->InitRecord(last.get());
  std::int32_t next = 0;
  // The call can hand out a delivery number in next as well as fill last. Starting next at 0 makes
  // a value above 0 mean that a number was reserved.
  const bool hasLast = table->GetLastDelivery(producer_.Header.RecNo, *last, next);
  // A number reserved with no last delivery to go with it goes back.
  if (!hasLast && next > 0) table->ReleaseNumber(next);
  FillAnnouncementFromProducer(*d, producer_, TrimText(CurrentUser.Name.get()), TodayDayNumber(),
                               hasLast ? last.get() : nullptr, next);
  // The copy opens as a new delivery owned by this view, 40 right of and 60
  // below its corner.
  TRecordEditForm* form = table->CreateEditFormForCopy(nullptr, this, y() + 60, x() + 40, d.get(), "", true);
  if (!form) return;
  if (QWidget* w = WindowWidget(form)) {
    // Passing the window's own flags keeps it a window of its own; setParent without them would
    // embed it in this view. Qt also hides and repositions a widget given a new parent, so the
    // move and ShowForm have to come afterwards.
    w->setParent(this, w->windowFlags());
    w->move(x() + 40, y() + 60);
  }
  form->ShowForm();
}

std::string TBestillingLagInnmeldingView::MessageText(bool Sms) {
  std::string text;
  auto* table = Table();
  if (!table) return text;
  auto d = std::make_unique<TLeveringRecord>();
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    const std::int32_t fp = View->LineFp(i);
    // A line without a record number, or whose record cannot be read, is left out, so the text can
    // have fewer lines than the grid. One record buffer serves the whole loop.
    if (fp <= 0 || !table->GetRecord(fp, d.get())) continue;
    const std::string date = DateText(false, false, d->LeveringsDato);
    const std::string quantity = FloatText(0, d->AntKasser);
    const std::string unit = TrimText(d->Enhet.get());
    const std::string subGroup = TrimText(d->Undergruppe.get());
    const std::string kg = FloatText(1, d->KgEstimert) + " kg";
    if (Sms)
      text += date + ": " + quantity + " " + unit + " " + subGroup + ", " + kg + "\r\n";
    else
      text += date + "\t" + quantity + "\t" + unit + "\t" + subGroup + "\t" + kg + "\r\n";
  }
  return text;
}

void TBestillingLagInnmeldingView::BtnEmailClick() {
  const std::string subject = LanText("¦Bestilling¦Ordre¦¦") + " " + DateText(false, false, TodayDayNumber()) +
                              " " + TimeToHHMMSS(NowDateTime());
  SendEmail(TrimText(producer_.EMail.get()), "", "", "", subject, MessageText(false), "", true);
}

void TBestillingLagInnmeldingView::BtnSendSMSClick() {
  // A blank number and a number that yields no recipient get separate messages: the first is
  // caught here, the second by the count after AddNumbers has gone through the text.
  if (StrIsBlank(producer_.Mobil.get())) {
    LanMessageDlg(this,
                  "¦Produsent har ikke mobil¦No producer mobile number¦Produsent har ikkje mobilnummer manglar¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  TTlfNrList recipients;
  recipients.AddNumbers(producer_.Mobil.get(), 0,
                        TrimText(producer_.ForNavn.get()) + " " + TrimText(producer_.EtterNavn.get()));
  if (recipients.Count() == 0) {
    LanMessageDlg(this, "¦Ingen gyldige telefonnummer¦No valid telephone numbers found¦¦", TMsgDlgType::Error,
                  mbOK);
    return;
  }
  SendOrderSms(this, View, recipients, MessageText(true), "LagInnmeldingSms");
}

void RegisterBestillingLagInnmeldingView() {
  // The delivery table is looked up when the screen is opened, not when it is registered, so
  // registration may run before the table exists.
  RegisterScreen("TBestillingLagInnmeldingView", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TBestillingLagInnmeldingView>(Owner, a, dBLevering, "TBestillingLagInnmeldingView");
  });
}

#include "moc_BestillingLagInnmeldingView.cpp"
