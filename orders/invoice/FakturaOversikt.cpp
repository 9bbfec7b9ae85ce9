// The invoice overview.

#include "orders/invoice/FakturaOversikt.h"

#include "orders/invoice/FakturaSetDato.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/BestillingIkkeLevert.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/MyFaktura.h"
#include "orders/edi/EdiExchange.h"
#include "orders/PressFilter.h"
#include "orders/invoice/FakturaCustomer.h"
#include "orders/invoice/FakturaEditOpen.h"
#include "orders/invoice/FakturaExportActions.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "platform/net/SmtpMail.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/output/SettingsSmtp.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

// Shows invoices in a table narrowed by period, customer and packery, and runs actions on the
// selected lines: printing, mailing, locking, crediting, EDI sending and accounting. The dates,
// memberFp_ and gln_ form the shared filter, and RefreshList asks for the list again from them.
// Toolbar clicks reach FormMessage as tags, apart from the credit note button, which calls its
// handler directly. Handlers take a snapshot with SelectedLines, and several change records
// through ChangeInvoice, which locks, changes, saves and redraws one line. Some questions to the
// user go through hook slots that start with the plain dialogs defined here. A credit note
// continues after its edit form opens, in callbacks that carry the context collected by
// MakeCreditNote.
constexpr const char* kFoClickForMember = "¦Klikk for medlem¦Click for member¦¦";
// BtnPrintClick puts this text on the print window of an invoice that is neither locked nor cash,
// together with the blocked tools.
constexpr const char* kFoLockText =
    "¦Faktura må låses før denne funksjonen kan brukes¦Lock invoice before this function can be "
    "used¦Faktura må låsast før denne funksjonen kan brukast¦¦";
constexpr int kFoInvoiceRight = 37;  // access area "Fakturering"
// Worn by the credit note button, so that FormShow can switch it off by tag in a read-only view.
// It is not one of the message tags below and has no case in FormMessage.
constexpr int kFoHeadTag = 1019;

// The values run on from 2201, so FoTagSendFiles is 2211. FormMessage dispatches on them, and a
// tag added here needs its own case there or the click ends in the base form.
enum : int {
  FoTagVisBestilling = 2201,
  FoTagEmail,
  FoTagPrint,
  FoTagExport,
  FoTagSetDate,
  FoTagTransfer,
  FoTagKreditNota,
  FoTagLock,
  FoTagEdi,
  FoTagDiv,
  FoTagSendFiles,
};

// The first day of the month before Today's (January: 1 December).
std::int32_t FoFirstOfPreviousMonth(std::int32_t Today) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Today, y, m, d);
  // January has to step back a year as well, since m - 1 would give month 0. 15 January 2024 gives
  // 1 December 2023, while 15 March 2024 takes the line below and gives 1 February 2024.
  if (m == 1) return static_cast<std::int32_t>(EncodeDateValue(y - 1, 12, 1));
  return static_cast<std::int32_t>(EncodeDateValue(y, m - 1, 1));
}

// Decides whether an invoice may be exported, mailed or printed in a batch. A cash invoice passes
// without being locked. The date, KID and sum tools use a different test: sent, transferred or
// locked.
bool FoLockedOrCash(const TFakturaRecord& F) {
  return F.Laast == 1 || F.BetalingsMate == FakturaBetaling::Kontant;
}

// The invoice date can carry a time of day, as a new credit note's does, so the fraction is cut
// off before the day is written as text.
std::string FoDateText(double Day) { return DateText(true, true, std::floor(Day)); }

// Unchanged invoices (sent, transferred or locked ones are final) are told
// after a change of the selected invoices.
void FoTellUnchanged(QWidget* Owner, int Unchanged) {
  if (Unchanged > 0)
    LanMessageDlg(Owner,
                  std::to_string(Unchanged) +
                      LanText("¦ er allerede sendt og kan ikke endres¦ is already sent and can not "
                              "be modified¦¦"),
                  TMsgDlgType::Information, mbOK);
}

// The record is zeroed before the query, so without a server link the caller still sees zeros and
// empty texts. BtnEDIOrdreSeddelClick relies on this when it ignores the result and then finds no
// organisation number.
bool FoLoadSystemConfig(TSystemConfigRecord& Config) {
  std::memset(static_cast<void*>(&Config), 0, sizeof Config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  return dBLink && dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &Config,
                                          static_cast<std::int32_t>(sizeof Config));
}

// ---- the plain dialogs the overview asks through by default ----

bool FoDefaultChooseReinvoice(QWidget* Owner, const std::string& Caption,
                              std::vector<TReinvoiceItem>& Items) {
  QDialog d(Owner);
  d.setObjectName("KreditNotaVelgRefakturerLinjer");
  d.setWindowTitle(QString::fromStdString(Caption));
  auto* l = new QVBoxLayout(&d);
  l->addWidget(new QLabel(QString::fromStdString(
      LanText("¦Velg hvilke ordrelinjer som skal refaktureres¦Select orders to re-invoice¦Velg kva "
              "for ordrelinjer som fakturerast på nytt¦¦")),
      &d));
  auto* list = new QListWidget(&d);
  list->setObjectName("CheckListBox");
  // Rows are added in the order of Items and the list is not sorted, so row i belongs to Items[i].
  // The reading back after OK depends on that.
  for (const auto& it : Items) {
    auto* item = new QListWidgetItem(QString::fromStdString(it.Text), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(it.Checked ? Qt::Checked : Qt::Unchecked);
  }
  l->addWidget(list);
  auto* row = new QHBoxLayout;
  auto* all = new QPushButton(QString::fromStdString(LanText("¦Merk alle¦Select all¦¦")), &d);
  auto* none = new QPushButton(QString::fromStdString(LanText("¦Merk ingen¦Select none¦¦")), &d);
  QObject::connect(all, &QPushButton::clicked, &d, [list] {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
  });
  QObject::connect(none, &QPushButton::clicked, &d, [list] {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
  });
  row->addWidget(all);
  row->addWidget(none);
  l->addLayout(row);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  l->addWidget(box);
  // Cancel returns before Items is touched, so the caller's ticks stay as they were.
  if (d.exec() != QDialog::Accepted) return false;
  for (int i = 0; i < list->count() && i < static_cast<int>(Items.size()); ++i)
    Items[i].Checked = list->item(i)->checkState() == Qt::Checked;
  return true;
}

bool FoDefaultAskSentReceived(QWidget* Owner, std::int32_t Count, bool& SetSent,
                              std::int32_t& SentDay, bool& SetReceived,
                              std::int32_t& ReceivedDay) {
  // The invoice forms' own dialog for the sent and received days.
  auto d = std::make_unique<TFakturaSetDatoSentMottatt>(Owner, Count);
  if (d->ShowModal() != mrOk) return false;
  SentDay = d->SentDay();
  ReceivedDay = d->ReceivedDay();
  // A day of 0 or below means that the date was left out, so the flags are derived from the days.
  // The values the caller passed in are not used as a starting point for the dialog.
  SetSent = SentDay > 0;
  SetReceived = ReceivedDay > 0;
  return true;
}

bool FoDefaultAskUpdateSums(QWidget* Owner, std::int32_t Count, bool& UpdateVat) {
  QDialog d(Owner);
  d.setObjectName("DlgFakturaUpdateSum");
  d.setWindowTitle(QString::fromStdString(LanText("¦Oppdater sum¦Update sum¦¦")));
  auto* l = new QVBoxLayout(&d);
  auto* info = new QLabel(QString::fromStdString(
      std::to_string(Count) + " " +
      LanText("¦fakturaer merket¦invoices selected¦fakturaar merka¦¦")), &d);
  info->setObjectName("LInfo");
  auto* vat = new QCheckBox(QString::fromStdString(LanText(
      "¦Oppdater mvaprosent fra vareregister¦Update vat percent from items¦¦")), &d);
  vat->setObjectName("CUpdateMVAprosent");
  l->addWidget(info);
  l->addWidget(vat);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, &d);
  // The renamed button gets the accept role, which makes the button box emit accepted for it just
  // as a standard OK button would.
  auto* ok = box->addButton(QString::fromStdString(LanText("¦Oppdater¦Update¦¦")),
                            QDialogButtonBox::AcceptRole);
  ok->setObjectName("BtnOK");
  QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  l->addWidget(box);
  if (d.exec() != QDialog::Accepted) return false;
  // Written after OK alone; on Cancel the caller's value is left as it was.
  UpdateVat = vat->isChecked();
  return true;
}

}  // namespace

THookSlot<bool(QWidget*, const std::string&, std::vector<TReinvoiceItem>&)>&
FakturaChooseReinvoice() {
  // A function-local static is built on the first call and returned by reference, so callers share
  // one slot. It starts out with the default dialog.
  static THookSlot<bool(QWidget*, const std::string&, std::vector<TReinvoiceItem>&)> slot(
      "FakturaChooseReinvoice", FoDefaultChooseReinvoice);
  return slot;
}

THookSlot<bool(QWidget*, std::int32_t, bool&, std::int32_t&, bool&, std::int32_t&)>&
FakturaAskSentReceived() {
  static THookSlot<bool(QWidget*, std::int32_t, bool&, std::int32_t&, bool&, std::int32_t&)> slot(
      "FakturaAskSentReceived", FoDefaultAskSentReceived);
  return slot;
}

THookSlot<bool(QWidget*, std::int32_t, bool&)>& FakturaAskUpdateSums() {
  static THookSlot<bool(QWidget*, std::int32_t, bool&)> slot("FakturaAskUpdateSums",
                                                             FoDefaultAskUpdateSums);
  return slot;
}

THookSlot<bool(QWidget*, const TFakturaRecord&)>& FakturaArchivePdf() {
  static THookSlot<bool(QWidget*, const TFakturaRecord&)> slot(
      "FakturaArchivePdf", [](QWidget* Owner, const TFakturaRecord& R) {
        // Without the invoice table the result is false. BtnLockClick ignores the result, so the
        // invoice is locked in that case too.
        return dBFaktura && dBFaktura->ArchivePdf(nullptr, Owner, R);
      });
  return slot;
}

THookSlot<QWidget*(QWidget*, const TFakturaRecord&, std::function<void(const TFakturaRecord&)>,
                   std::function<void(const TFakturaRecord&)>)>&
FakturaOpenCreditNote() {
  static THookSlot<QWidget*(QWidget*, const TFakturaRecord&,
                            std::function<void(const TFakturaRecord&)>,
                            std::function<void(const TFakturaRecord&)>)>
      slot("FakturaOpenCreditNote",
           [](QWidget* Owner, const TFakturaRecord& R, std::function<void(const TFakturaRecord&)> S,
              std::function<void(const TFakturaRecord&)> C) -> QWidget* {
             // The default opens the invoice edit form on the record and hands both callbacks over
             // as its events: Saved leads to the choice of lines to invoice again, Cancelled to
             // the removal of the copied lines.
             TFakturaEditEvents events;
             events.Saved = std::move(S);
             events.Cancelled = std::move(C);
             return OpenFakturaEdit(Owner, nullptr, R, true, events);
           });
  return slot;
}

// ---------------------------------------------------------------------------
// Creation

TFakturaOversikt::TFakturaOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TFakturaOversikt(Owner, Args.Table, Args.ViewNo == 0 ? 1 : Args.ViewNo, Args.P4, Args.P3,
                       Args.P2) {
  // The delegated constructor has already set a caption, so the one from the arguments is applied
  // afterwards. A customer's caption takes precedence. The text is kept because SetCaptionsFor
  // needs it again when the customer is cleared.
  screenCaption_ = Args.Caption;
  if (!screenCaption_.empty() && memberFp_ <= 0) SetScreenCaption(screenCaption_);
}

TFakturaOversikt::TFakturaOversikt(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                                   std::int32_t ToDay, std::int32_t FromDay, std::int32_t MemberFp)
    : TdBForm(Owner, Table, TBareTag{}), viewNo_(OversiktNr == 0 ? 1 : OversiktNr) {
  SetFormName("FakturaOversikt");
  lockText_ = LanText(kFoLockText);
  BuildControls();

  // The period.
  const std::int32_t today = TodayDayNumber();
  // A missing start becomes the first day of last month and a missing end becomes today, so the
  // default period covers last month and this month so far.
  const std::int32_t from = FromDay <= 0 ? FoFirstOfPreviousMonth(today) : FromDay;
  const std::int32_t to = ToDay <= 0 ? today : ToDay;
  // Keeps the period from running backwards: from 100 with to 90 gives 90 to 90. The end date
  // wins, and the start is pulled back to it.
  Date1->SetDayNumber(std::min(from, to));
  Date2->SetDayNumber(to);

  // Zero stands for no customer throughout this form, so negative values are folded into it.
  memberFp_ = std::max(MemberFp, 0);
  // A sub-packer login starts out with its own packery number in the filter; other logins start
  // with 0. The packery box, which can change the number, is shown to staff logins alone.
  gln_ = LoginProfile.SubPacker ? LoginPakkeriGln() : 0;
  const bool staff = LoginProfile.StaffLogin;
  ComboPakkeri->setVisible(staff);
  LPakkeri->setVisible(staff);
  BtnDiv->setVisible(staff);
  BtnDiv->setEnabled(ProfileHasAccess(kFoInvoiceRight));

  View->OnListChanged = [this](TView*) { ViewListChanged(); };
  resize(std::max(width(), 1100), std::max(height(), 520));
  // RefreshList does nothing while building_ is true, because the controls and dates it reads are
  // not complete until now. The flag must drop before InitOverview, or a refresh started from
  // there would be ignored.
  building_ = false;
  // These arguments must match those RefreshList gives to RequestView, or the first list and later
  // refreshes would show different selections.
  InitOverview(1002, viewNo_, 1, memberFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
               ListFilter(), 0);
  // After the table overview's own steps: the layouts, the toolbar and the
  // captions are this overview's.
  View->PrintLayouts = "WE";
  AllowAdd = false;
  AllowCopy = false;
  AllowDocuments = false;
  HideAddCopy = true;
  HideDocuments = true;
  // Member logins can neither delete, mail nor export invoices from here. This comes after
  // InitOverview so that the table overview's own setup does not undo it.
  if (LoginProfile.MemberLogin) {
    AllowDelete = false;
    HideDelete = true;
    BtnEmail->hide();
    BtnExport->hide();
  }
  SetCaptionsFor(CustomerCaptionText());
  AnchorAtCurrentSize(this);
}

std::string TFakturaOversikt::CustomerCaptionText() const { return FakturaCustomerText(memberFp_); }

// The caption is chosen in a fixed order: the customer if there is one, then the caption the
// screen was opened with, then the general title. The customer box shows the click prompt when no
// customer is set.
void TFakturaOversikt::SetCaptionsFor(const std::string& Customer) {
  EMedlem->SetStr(memberFp_ > 0 ? Customer : LanText(kFoClickForMember));
  if (memberFp_ > 0)
    SetLanCaptions("Faktura for " + Customer, "Invoices for " + Customer, "Faktura for " + Customer);
  else if (!screenCaption_.empty())
    SetScreenCaption(screenCaption_);
  else
    SetLanCaptions("Fakturaoversikt", "Invoice overview", "Fakturaoversikt");
}

void TFakturaOversikt::BuildControls() {
  TFilterRow row(TopPanel, "FilterRow", 34, 1090);
  row.Period(Date1, Date2);
  EMedlem = row.ReadOnlyEdit("EMedlem", 200);
  EMedlem->SetStr(LanText(kFoClickForMember));
  BtnUpdate = row.Button("BtnUpdate", "Oppdater", "Refresh", "Oppdater");
  CPrintSorted = row.Check("CPrintSorted", "Utskrift: sorter varelinjer etter dato",
                           "Printout: Sort items by date", "Utskrift: sorter varelinjer etter dato");
  // The box mirrors a flag on the shared invoice table, not a setting of this form. It is set
  // before the toggled signal is connected further down, so the initial value is not written back.
  CPrintSorted->setChecked(dBFaktura && dBFaktura->PrintSorted);
  LPakkeri = row.Label("Pakkeri", "Packery", "Pakkeri", "LPakkeri");
  ComboPakkeri = row.Combo("ComboPakkeri", 140);
  LSum = row.Figure("LSum", 260);
  row.Stretch();
  TopPanel->setFixedHeight(66);

  auto button = [this](const char* Name, const char* Nb, const char* En, int Tag, int Width,
                       int Level) { return NamedMsgButton(this, Name, Nb, En, Tag, Width, Level); };
  BtnVisBestilling = button("BtnVisBestilling", "Bestillinger", "Orders", FoTagVisBestilling, 85, 0);
  BtnEmail = button("BtnEmail", "Send Giro", "Invoice", FoTagEmail, 75, 5);
  BtnPrint = button("BtnPrint", "Skriv Giro", "Invoice", FoTagPrint, 75, 5);
  BtnExport = button("BtnExport", "Giro PDF", "Invoice file", FoTagExport, 80, 5);
  BtnSetDate = button("BtnSetDate", "Merk Sendt/Mott.", "Mark Sent/Rec.", FoTagSetDate, 105, 8);
  BtnTransferAccounting =
      button("BtnTransferAccounting", "Til regnskap", "To Accounting", FoTagTransfer, 90, 5);
  BntKreditNota = button("BntKreditNota", "Kreditnota", "Credit invoice", FoTagKreditNota, 90, 8);
  // Its tag marks it for the read-only switch of a read-only owner, so the
  // tag carries no message: the click goes to its handler directly.
  BntKreditNota->SetTag(kFoHeadTag);
  // Removes the message connection from the button to this form before the direct one is made.
  // Otherwise a click would also send the head tag as a message, which FormMessage would pass on
  // to the base form.
  disconnect(BntKreditNota, &QPushButton::clicked, this, nullptr);
  connect(BntKreditNota, &QPushButton::clicked, this, [this] { BntKreditNotaClick(); });
  BtnLock = button("BtnLock", "Lås", "Lock", FoTagLock, 55, 0);
  BtnEDIOrdreSeddel = button("BtnEDIOrdreSeddel", "EDI Faktura", "EDI Invoice", FoTagEdi, 85, 4);
  BtnDiv = button("BtnDiv", "Verktøy", "Tools", FoTagDiv, 70, 0);
  BtnSendFiles = button("BtnSendFiles", "FTP regnskap", "FTP accounting", FoTagSendFiles, 95, 0);

  DivMenu = new QMenu(this);
  DivMenu->setObjectName("DivMenu");
  const bool level8 = CurrentUser.Level >= 8;
  // Builds one menu entry that runs its function directly, without a message tag. Entries are
  // created for every user but are enabled from level 8 up.
  auto item = [this, level8](const char* Name, const char* Text, std::function<void()> Run) {
    QAction* a = DivMenu->addAction(QString::fromStdString(LanText(Text)));
    a->setObjectName(Name);
    a->setEnabled(level8);
    connect(a, &QAction::triggered, this, std::move(Run));
    return a;
  };
  item("ActSetInvoiceDate", "¦Sett fakturadato¦Set invoice date¦Sett fakturadato",
       [this] { SetDateClick(1); });
  item("ActSetDueDate", "¦Sett forfallsdato¦Set due date¦Sett forfallsdato",
       [this] { SetDateClick(2); });
  item("ActUpdateKid", "¦Oppdater KID nr¦Update KID no", [this] { UpdateKid(); });
  item("ActUpdateSum", "¦Oppdater sum¦Update sum", [this] { UpdateSums(); });
  // This entry is absent, not merely disabled, unless the user has level 11 or more and is also a
  // view developer.
  if (CurrentUser.Level >= 11 && IsViewDeveloperUser()) {
    QAction* clear = DivMenu->addAction(
        QString::fromStdString(LanText("¦Fjern faktura send status¦Remove invoice send status")));
    clear->setObjectName("ActClearEdiSent");
    connect(clear, &QAction::triggered, this, [this] { ClearEdiSent(); });
  }

  connect(BtnUpdate, &QPushButton::clicked, this, [this] { RefreshList(); });
  connect(CPrintSorted, &QCheckBox::toggled, this, [](bool On) {
    if (dBFaktura) dBFaktura->PrintSorted = On;
  });
  // Qt emits activated for a choice made by the user and not for changes made in code, so filling
  // the box does not reload the list.
  connect(ComboPakkeri, &QComboBox::activated, this, [this](int i) { ComboPakkeriChange(i); });
  // The entries are fetched on the first press instead of when the form is built. They must be in
  // place before the popup opens, so the filter fills the box first and then opens it itself.
  ComboPakkeri->installEventFilter(new TPressFilter(ComboPakkeri, [this] {
    ComboPakkeriDropDown();
    ComboPakkeri->showPopup();
  }));
  EMedlem->installEventFilter(new TPressFilter(EMedlem, [this] { EMedlemClick(); }));
}

void TFakturaOversikt::FormShow() {
  TdBForm::FormShow();
  // Comes after the base form's own show step, so that the switching off has the last word. The
  // credit note button is then disabled directly as well, so its state does not rest on the tag
  // alone.
  if (ReadOnlyView) SetEditableByTag(nullptr, kFoHeadTag, false, false);
  if (ReadOnlyView) BntKreditNota->setEnabled(false);
}

std::string TFakturaOversikt::Caption() const { return windowTitle().toStdString(); }

// The packery number travels in the text part of the request. With no packery chosen the text is
// "|0", not an empty string.
std::string TFakturaOversikt::ListFilter() const { return "|" + std::to_string(gln_); }

void TFakturaOversikt::Create2(std::int16_t, std::int16_t, std::uint32_t, std::int32_t,
                               std::int32_t, std::int32_t, const std::string&) {
  // The arguments are ignored: the period, customer and packery shown in this form's own controls
  // decide the list.
  RefreshList();
}

void TFakturaOversikt::RefreshList() {
  if (building_ || !Table()) return;
  Table()->RequestView(1002, viewNo_, 1, memberFp_, Date1->GetDayNumber(), Date2->GetDayNumber(),
                       ListFilter(), *View);
  // Sorting needs column 2 to exist, so a view with two columns or fewer keeps the order it
  // arrived in.
  if (View->ColumnCount() > 2) View->SortByColumn(2, false);
  ViewListChanged();
}

// Adds up the sums from the cell texts of the list, so it depends on column 6 holding the amount
// and column 8 the paid mark. A line of 1000 marked "#Y" and one of 500 without it give 1500
// invoiced and 500 outstanding. Lines without a record number are skipped. Handlers that change
// shown lines call this again so that the figures follow.
void TFakturaOversikt::ViewListChanged() {
  double invoiced = 0, outstanding = 0;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    if (View->LineFp(i) <= 0) continue;
    double amount = 0;
    ParseFloatText(View->Cell(i, 6), amount);
    invoiced += amount;
    if (View->Cell(i, 8) != "#Y") outstanding += amount;
  }
  LSum->setText(QString::fromStdString(LanText("¦Fakturert¦Invoiced¦¦ ") +
                                       FloatGroupedText(0, invoiced) + ", " +
                                       LanText("¦Utestående¦Outstanding¦¦ ") +
                                       FloatGroupedText(0, outstanding)));
}

void TFakturaOversikt::EMedlemClick() {
  std::int32_t fp = memberFp_;
  if (FakturaSearchCustomer(this, "V", fp)) SetCustomer(fp);
}

void TFakturaOversikt::SetCustomer(std::int32_t MemberFp) {
  memberFp_ = std::max(MemberFp, 0);
  // The view control keeps its own copy of the customer. memberFp_ must be set first, since the
  // copy, the caption and the refresh below all read it.
  View->ViewCtl.L1 = memberFp_;
  SetCaptionsFor(CustomerCaptionText());
  RefreshList();
}

void TFakturaOversikt::ComboPakkeriDropDown() {
  // Fills the box once. The flag is set before the filling, so a list that comes back empty is not
  // requested again at each press.
  if (pakkeriFilled_ || ComboPakkeri->count() > 0) return;
  pakkeriFilled_ = true;
  FillPakkeriCombo(*ComboPakkeri);
}

void TFakturaOversikt::ComboPakkeriChange(int Index) {
  gln_ = PakkeriGlnOfEntry(Index, ComboPakkeri->itemText(Index).toStdString());
  RefreshList();
}

// ---------------------------------------------------------------------------
// The buttons

void TFakturaOversikt::FormMessage(TViewButtonMsg& Msg) {
  switch (Msg.Msg) {
    case FoTagVisBestilling: BtnVisBestillingClick(); break;
    case FoTagEmail: BtnEmailClick(); break;
    case FoTagPrint: BtnPrintClick(); break;
    case FoTagExport: BtnExportClick(); break;
    case FoTagSetDate: BtnSetDateClick(); break;
    case FoTagTransfer: BtnTransferAccountingClick(); break;
    case FoTagKreditNota: BntKreditNotaClick(); break;
    case FoTagLock: BtnLockClick(); break;
    case FoTagEdi: BtnEDIOrdreSeddelClick(); break;
    case FoTagDiv: BtnDivClick(); break;
    case FoTagSendFiles: BtnSendFilesClick(); break;
    default: TdBForm::FormMessage(Msg);
  }
}

// Returns line and record number of the selected lines, as a snapshot that stays the same while
// dialogs run and lines are redrawn. Entries without a positive record number are dropped, so the
// result can be empty although the view reported a selection; handlers that use the first entry
// test for that.
std::vector<std::pair<std::int32_t, std::int32_t>> TFakturaOversikt::SelectedLines() const {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  for (std::int32_t line = -1, fp = 0; View->NextSelectedFp(line, fp);)
    if (fp > 0) out.emplace_back(line, fp);
  return out;
}

// Changes one invoice under lock: read and lock, let Change edit the record, save, redraw the
// line. Change returns false to give up, and the record is then unlocked unsaved. The result is
// true after a successful save alone. Nothing is reported to the user here, so callers that want
// to tell about skipped invoices count them inside Change.
bool TFakturaOversikt::ChangeInvoice(std::int32_t Line, std::int32_t Fp,
                                     const std::function<bool(TFakturaRecord&)>& Change,
                                     bool CheckLock) {
  if (!Table()) return false;
  TFakturaRecord f{};
  const bool read = CheckLock ? Table()->ReadAndCheckLock(Fp, &f) : Table()->ReadAndLock(Fp, &f);
  if (!read) return false;
  if (!Change(f)) {
    Table()->UnlockRecord(&f);
    return false;
  }
  std::string text;
  if (!Table()->SaveRecord(&f, viewNo_, text, 3)) {
    // A successful save gives up the lock, but a failed one does not, so it has to be released
    // here or the invoice would stay locked.
    Table()->UnlockRecord(&f);
    return false;
  }
  // A negative line means that the invoice is not in the list, and an empty text or "?" means
  // there is no line to show. The record is saved in these cases too; just the redraw is skipped.
  if (Line >= 0 && !text.empty() && text != "?") View->SetLine(Line, text, Fp);
  return true;
}

void TFakturaOversikt::BtnVisBestillingClick() {
  if (!View->RequireOneSelected(Caption()) || !Table() || !dBBestilling) return;
  const auto sel = SelectedLines();
  if (sel.empty()) return;
  TFakturaRecord f{};
  if (!Table()->GetRecord(sel[0].second, &f)) return;
  // The new form is an overview of the order table limited to this invoice's record number. It is
  // a child of this form, so it goes away with it.
  auto* form = new TdBForm(this, dBBestilling, 0, 1, 1, 0, 0, sel[0].second, "");
  const std::string no = std::to_string(f.FakturaNr);
  form->SetLanCaptions("Bestillinger for " + no, "Orders for " + no, "Bestillingar for " + no);
  form->show();
}

void TFakturaOversikt::BtnExportClick() {
  if (!View->RequireOneSelected(Caption()) || !Table()) return;
  const auto sel = SelectedLines();
  if (sel.empty()) return;
  TFakturaRecord f{};
  if (!Table()->GetRecord(sel[0].second, &f)) return;
  if (!FoLockedOrCash(f)) {
    LanMessageDlg(this, LanText("¦Faktura er ikke låst¦Invoice not lockd¦Faktura er ikkje låst¦¦"),
                  TMsgDlgType::Warning, mbOK);
    return;
  }
  const std::string no = std::to_string(f.FakturaNr);
  std::string file = "Faktura " + no;
  if (Table()->PrintRecordToPdf(this, LanText("¦Faktura¦Invoice¦¦ ") + no, file, &f, false))
    ShowInExplorer(file);
}

// Mails each invoice as a PDF to its customer and returns how many were sent. A missing server
// ends the run at once; any other failure adds a line with the invoice number to Problems and the
// loop goes on. The caller must already have sorted out the invoices that are not locked, since
// that is not tested here.
int TFakturaOversikt::MailSelectedSmtp(const std::vector<std::int32_t>& Fps, std::string& Problems) {
  if (!Table()) return 0;
  TSmtpServer server;
  std::string from;
  if (!SettingsSmtpServer(server, from)) {
    Problems = LanText("¦SMTP-tjener mangler i systemoppsettet¦No SMTP server in the system "
                       "settings¦SMTP-tenar manglar i systemoppsettet¦¦");
    return 0;
  }
  int sent = 0;
  for (std::int32_t fp : Fps) {
    TFakturaRecord f{};
    if (!Table()->GetRecord(fp, &f)) continue;
    const std::string no = std::to_string(f.FakturaNr);
    std::string to;
    // A one-time customer has no member record to look up, so the address stays empty and the
    // invoice is reported as lacking one. For others the invoice address comes first and the
    // general address is the fallback.
    if (f.KundeNr != FakturaEngangsKunde && dBMedlem) {
      TMedlemRecord m{};
      if (dBMedlem->GetMedlemByNr(f.KundeNr, false, &m)) {
        to = TrimText(m.FakturaEMail.get());
        if (to.empty()) to = TrimText(m.EMail.get());
      }
    }
    // The address field may hold several addresses separated by semicolons. The first one is used:
    // "one; two" becomes "one". The test below then looks at that address alone.
    if (to.find(';') != std::string::npos) to = TrimText(to.substr(0, to.find(';')));
    if (!IsPlausibleMailAddress(to)) {
      Problems += LanText("¦Faktura¦Invoice¦¦ ") + no + ": " +
                  LanText("¦mangler gyldig e-postadresse¦no valid e-mail address¦manglar gyldig "
                          "e-postadresse¦¦") + "\n";
      continue;
    }
    std::string file = LanText("¦Faktura¦Invoice¦¦_") + PadZeros(6, no);
    if (!Table()->PrintRecordToPdf(this, "Faktura " + no, file, &f, false)) {
      Problems += LanText("¦Faktura¦Invoice¦¦ ") + no + ": PDF\n";
      continue;
    }
    TSmtpMessage msg;
    msg.From = from;
    msg.FromName = VersionInfo.CustomerText;
    msg.To = {to};
    msg.Subject = "Faktura " + no;
    msg.Body = "Faktura fra " + VersionInfo.CustomerText;
    TSmtpAttachment a;
    a.Path = file;
    a.FileName = QFileInfo(QString::fromStdString(file)).fileName().toStdString();
    msg.Attachments.push_back(a);
    std::string error;
    if (SendSmtpMail(server, msg, error))
      ++sent;
    else
      Problems += LanText("¦Faktura¦Invoice¦¦ ") + no + ": " + error + "\n";
  }
  return sent;
}

void TFakturaOversikt::BtnEmailClick() {
  if (!View->RequireSelection(Caption()) || !Table()) return;
  const auto sel = SelectedLines();
  const auto count = static_cast<std::int32_t>(sel.size());
  if (count > 1 &&
      LanMessageDlg(this,
                    LanText("¦Send til¦Send to¦¦ ") + std::to_string(count) + " " +
                        LanText("¦mottakere¦customers¦moattakarar¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  int refused = 0;
  std::vector<std::int32_t> lockedFps;
  // Sorts the selection before anything is sent, so that unlocked invoices do not hold back the
  // others. They are counted and reported in one message at the end.
  for (const auto& [line, fp] : sel) {
    TFakturaRecord f{};
    if (!Table()->GetRecord(fp, &f)) continue;
    if (FoLockedOrCash(f))
      lockedFps.push_back(fp);
    else
      ++refused;
  }
  int sent = 0;
  // The choice rests on how many lines were selected, not on how many are locked. Three selected
  // with one locked therefore still goes through SMTP, while a single selected invoice opens the
  // mail composer.
  if (count == 1) {
    // One invoice goes to the desktop's mail composer.
    for (std::int32_t fp : lockedFps) {
      TFakturaRecord f{};
      if (Table()->GetRecord(fp, &f) && dBFaktura) {
        dBFaktura->EmailInvoice(this, f);
        ++sent;
      }
    }
  } else if (!lockedFps.empty()) {
    std::string problems;
    sent = MailSelectedSmtp(lockedFps, problems);
    if (!problems.empty())
      LanMessageDlg(this, problems, TMsgDlgType::Warning, mbOK);
  }
  if (refused > 0) {
    if (!lockedFps.empty())
      LanMessageDlg(this,
                    std::to_string(refused) +
                        LanText("¦ fakturarer er ikke låst, kan ikke sendes¦ invoices are not "
                                "locked¦ fakturaer er ikkje låst, kan ikkje sendast¦¦"),
                    TMsgDlgType::Warning, mbOK);
    else
      LanMessageDlg(this,
                    LanText("¦Ingen fakturarer er låst, kan ikke sendes¦No invoices are "
                            "locked¦Ingen fakturaer er låst, kan ikkje sendast¦¦"),
                    TMsgDlgType::Warning, mbOK);
  }
  (void)sent;
}

void TFakturaOversikt::BtnPrintClick() {
  if (!View->RequireSelection(Caption()) || !Table()) return;
  auto config = std::make_unique<TSystemConfigRecord>();
  // One copy is printed when the system settings cannot be read or hold no positive number.
  const int copies = FoLoadSystemConfig(*config) && config->GiroKopier > 0 ? config->GiroKopier : 1;
  const auto sel = SelectedLines();
  // A single invoice opens in a print window, even when it is not locked, but then with its tools
  // blocked and the reason shown. Several invoices go straight to the printer without windows.
  if (sel.size() == 1) {
    TFakturaRecord f{};
    if (!Table()->GetRecord(sel[0].second, &f)) return;
    TEntityPrint* print = nullptr;
    if (!Table()->PrintRecordToPrint(this, LanText("¦Faktura¦Invoice¦¦ ") + std::to_string(f.FakturaNr),
                                     &f, false, print))
      return;
    auto* p = dynamic_cast<TPrint*>(print);
    if (!p) {
      // An object of another kind cannot be shown, so it is freed here. In the normal case the
      // window is shown and must not be freed, since it lives on after this handler.
      TdbView::FreeEntityPrint(print);
      return;
    }
    if (!FoLockedOrCash(f)) {
      p->ToolsLocked = true;
      p->ToolWarning = lockText_;
    }
    if (p->Document) p->Document->Copies = copies;
    p->show();
    return;
  }
  if (LanMessageDlg(this,
                    LanText("¦Skriv ut¦print¦¦ ") + std::to_string(sel.size()) + " " +
                        LanText("¦giroer¦invoices¦giroar¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  for (const auto& [line, fp] : sel) {
    TFakturaRecord f{};
    // In a batch, invoices that cannot be read or are neither locked nor cash are passed over
    // without a message.
    if (!Table()->GetRecord(fp, &f) || !FoLockedOrCash(f)) continue;
    TEntityPrint* print = nullptr;
    if (!Table()->PrintRecordToPrint(this, LanText("¦Faktura¦Invoice¦¦ ") + std::to_string(f.FakturaNr),
                                     &f, false, print))
      continue;
    // An invoice that cannot reach the printer says why and may be saved
    // as a PDF file instead; "Avbryt" leaves the rest of the invoices
    // unprinted.
    bool cancelled = false;
    if (auto* p = dynamic_cast<TPrint*>(print); p && p->Document) {
      p->Document->Copies = copies;
      cancelled = p->PrintOrOffer(this, false) == TPrint::TPrinterOutcome::Cancelled;
    }
    // No window is shown in a batch, so each print object is freed in its own round, also when
    // printing was cancelled and the loop is about to end.
    TdbView::FreeEntityPrint(print);
    if (cancelled) break;
  }
}

void TFakturaOversikt::BtnSetDateClick() {
  if (!View->RequireSelection(Caption())) return;
  const auto sel = SelectedLines();
  // The starting values suggest sent today and received not set. The hook may change all four.
  bool setSent = true, setReceived = false;
  std::int32_t sentDay = TodayDayNumber(), receivedDay = TodayDayNumber();
  if (!FakturaAskSentReceived()(this, static_cast<std::int32_t>(sel.size()), setSent, sentDay,
                                setReceived, receivedDay))
    return;
  for (const auto& [line, fp] : sel)
    ChangeInvoice(line, fp, [&](TFakturaRecord& f) {
      // A date left out in the dialog keeps its stored value. Unlike the date, KID and sum tools,
      // this change has no test for sent, transferred or locked invoices, since marking them is
      // its purpose.
      if (setSent) f.Sendt = sentDay;
      if (setReceived) f.Betalt = receivedDay;
      return true;
    }, false);
  View->InvalidateRows();
  ViewListChanged();
}

void TFakturaOversikt::BtnLockClick() {
  if (!View->RequireSelection(Caption())) return;
  const auto sel = SelectedLines();
  if (LanMessageDlg(this,
                    LanText("¦Låse¦Lock¦Låsa¦¦ ") + std::to_string(sel.size()) + " " +
                        LanText("¦fakturaer¦invoices¦fakturaer¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  for (const auto& [line, fp] : sel)
    ChangeInvoice(line, fp, [this](TFakturaRecord& f) {
      // Filed once, when the invoice becomes locked; its result does not
      // stop the locking.
      if (f.Laast != 1) FakturaArchivePdf()(this, f);
      f.Laast = 1;
      return true;
    });
  View->InvalidateRows();
  ViewListChanged();
}

// ---------------------------------------------------------------------------
// Credit notes

void TFakturaOversikt::BntKreditNotaClick() {
  if (!View->RequireOneSelected(Caption())) return;
  MakeCreditNote();
}

// Makes a credit note from the one selected invoice: a copy of the invoice with negated sums, then
// negated copies of its packed order lines, and at last the edit form. The context returned also
// goes to the form's callbacks. CreditNoteFp is filled in once the note is stored, so the early
// exits before that leave it unset.
TKreditNotaContext TFakturaOversikt::MakeCreditNote() {
  TKreditNotaContext ctx;
  if (!Table() || !dBBestilling) return ctx;
  const auto sel = SelectedLines();
  if (sel.size() != 1) return ctx;
  ctx.CreditedLine = sel[0].first;
  TFakturaRecord f{};
  if (!Table()->GetRecord(sel[0].second, &f)) return ctx;
  // An invoice that already names a credit note can be credited again, but the user must agree.
  // Nothing has been written and no invoice number taken by then, so a No leaves no trace.
  if (f.KreditnotaNr > 0 &&
      LanMessageDlg(this,
                    LanText("¦Allerede kreditert på faktura¦Alreay credit on invoice¦¦ ") +
                        std::to_string(f.KreditnotaNr) + " " + LanText("¦den¦the¦¦ ") +
                        FoDateText(f.KreditertDato) + "\r\n\r\n" +
                        LanText("¦Kreditere på nytt¦Continue¦¦ ?"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return ctx;
  const std::int32_t creditedFp = f.Header.RecNo;
  const std::int32_t creditedNr = f.FakturaNr;
  // The order lines are listed through the credited invoice's record number. The credit note's
  // copies are written under another number, so they do not end up in this list.
  TStrFpList lines;
  dBBestilling->RequestList(0, 1017, 1, 0, 0, creditedFp, "", lines, false);

  // The record becomes the credit note.
  TFakturaRecord k = f;
  k.KreditertFakturaNr = creditedNr;
  k.KreditertFakturaFp = creditedFp;
  // The new flag and the cleared identity make the copy a record of its own. With the old record
  // number kept, the write would aim at the credited invoice.
  k.Header.Flags = RecFlagActive | RecFlagNew;
  k.Header.RecNo = 0;
  k.Header.RecId = 0;
  k.Header.SysId = 0;
  k.Header.ChangeDate = 0;
  k.Header.ChangedBy.set("");
  // Both sums change sign: net 1000 and VAT 250 become -1000 and -250. The values come from f,
  // which stays as it was read.
  SetFakturaSums(k, -f.Netto, -f.Mva);
  const std::string note =
      LanText("¦KREDIT faktura¦CREDIT invoice¦¦ ") + std::to_string(creditedNr) + ", " + FoDateText(f.FakturaDato);
  k.Anmerk.set(note);
  k.VarRef.set(note);
  k.FakturaNr = dBFaktura ? dBFaktura->NextInvoiceNo() : 0;
  k.FakturaDato = NowDateTime();
  // The copy carries the credited invoice's history, so sent, paid, transferred, locked and EDI
  // marks are cleared. Left in place, they would make the new credit note count as final and keep
  // the tools from changing it.
  k.Overfort = 0;
  k.Sendt = 0;
  k.Betalt = 0;
  k.Laast = 0;
  k.EdiSendt = 0;
  k.EdiSendtAv.set("");
  k.Kid.set("");
  k.KreditertDato = 0;
  k.KreditnotaNr = 0;
  // The record stays locked after the write, because the edit form takes it over. Without a record
  // number there is nothing for the lines to point to, so both signs of failure end the work here.
  if (!Table()->WriteKeepLock(&k) || k.Header.RecNo <= 0) {
    LanMessageDlg(this,
                  LanText("¦Kreditnota kunne ikke lagres¦The credit note could not be "
                          "saved¦Kreditnota kunne ikkje lagrast¦¦"),
                  TMsgDlgType::Error, mbOK);
    return ctx;
  }
  ctx.CreditNoteFp = k.Header.RecNo;
  ctx.CreditedNr = creditedNr;
  ctx.CreditedFp = creditedFp;

  const double now = NowDateTime();
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    const std::int32_t orderFp = lines.GetFp(i);
    if (orderFp <= 0) continue;
    TBestillingRecord o{};
    if (!dBBestilling->GetRecord(orderFp, &o)) continue;
    // Collects the orders that may be invoiced again, as a comma list such as "12,15,". Orders
    // with FraFakturering set are left out of it but are still credited below.
    if (o.FraFakturering == 0) ctx.Candidates += std::to_string(orderFp) + ",";
    // An order with nothing packed has nothing to credit. It may still stand in Candidates, which
    // is why ChooseReinvoiceLines also checks CopyOf.
    if (!(o.AntallPakket > 0)) continue;
    TBestillingRecord c = o;
    c.Header.Flags = RecFlagActive;
    c.Header.RecNo = 0;
    c.Header.RecId = 0;
    c.Header.SysId = 0;
    c.FakturaFp = k.Header.RecNo;
    c.FakturaNr = k.FakturaNr;
    // Both quantities come from the packed one: an order of 8 with 5 packed is credited with -5 in
    // both fields. Weight and amount change sign in the same way, while the price is copied
    // unchanged.
    c.Antall = -o.AntallPakket;
    c.AntallPakket = -o.AntallPakket;
    c.Kg = -o.Kg;
    c.Belop = -o.Belop;
    c.BestillingsDato = now;
    c.LeveringsDato = now;
    c.LevertDato = now;
    c.LevertAv.set(std::string(CurrentUser.Name.get()));
    // The key is the new copy and the value the original order, and a pair is added after a
    // successful write alone. An order missing here was not credited and is not offered for new
    // invoicing.
    if (dBBestilling->WriteRecord(&c) && c.Header.RecNo > 0) ctx.CopyOf[c.Header.RecNo] = orderFp;
  }
  if (!ctx.Candidates.empty()) ctx.Candidates.pop_back();

  // The edit form keeps the new credit note; it is locked by this client
  // until the form ends.
  k.Header.Flags |= RecFlagNew;
  // The edit form may end after this overview has been closed. The guarded pointer then turns null
  // and the callbacks do nothing, and they hold their own copy of the context because the local
  // one is gone by then.
  QPointer<TFakturaOversikt> self(this);
  FakturaOpenCreditNote()(
      this, k,
      [self, ctx](const TFakturaRecord& Saved) {
        if (self) self->ChooseReinvoiceLines(ctx, Saved);
      },
      [self, ctx](const TFakturaRecord& Cancelled) {
        if (self) self->DeleteCreditNoteLines(ctx, Cancelled);
      });
  return ctx;
}

void TFakturaOversikt::ChooseReinvoiceLines(const TKreditNotaContext& Context,
                                            const TFakturaRecord& CreditNote) {
  if (TrimText(Context.Candidates).empty() || !Table() || !dBBestilling) return;
  // The credited invoice names its credit note.
  std::int32_t line = Context.CreditedLine;
  // The list may have been refreshed or sorted while the edit form was open, so the remembered
  // line is trusted just while it still shows the credited invoice. Otherwise the line is looked
  // up by record number.
  if (line < 0 || View->LineFp(line) != Context.CreditedFp) View->FindFp(Context.CreditedFp, line);
  ChangeInvoice(line, Context.CreditedFp, [&](TFakturaRecord& f) {
    f.KreditertDato = TodayDayNumber();
    f.KreditnotaNr = CreditNote.FakturaNr;
    return true;
  });

  // The orders to offer: the candidates that were copied onto the credit
  // note.
  std::vector<TReinvoiceItem> items;
  // Splits the list at the commas: "12,15" gives two parts. Starting with one empty part lets the
  // loop append characters without a special case for the first.
  std::vector<std::string> parts(1);
  for (char ch : Context.Candidates) {
    if (ch == ',')
      parts.emplace_back();
    else
      parts.back() += ch;
  }
  for (const std::string& part : parts) {
    const std::string t = TrimText(part);
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const std::int32_t fp = std::atoi(t.c_str());
    // CopyOf is keyed by the copy, so the original order has to be searched for among the values.
    const bool copied = std::any_of(Context.CopyOf.begin(), Context.CopyOf.end(),
                                    [fp](const auto& e) { return e.second == fp; });
    if (!copied) continue;
    TBestillingRecord o{};
    if (!dBBestilling->GetRecord(fp, &o)) continue;
    TReinvoiceItem item;
    item.OrderFp = fp;
    item.Text = FloatShortText(1, o.AntallPakket) + " " + TrimText(o.Enhet.get()) + " " +
                TrimText(o.VareTekst.get());
    items.push_back(item);
  }
  if (items.empty()) return;
  // Cancel ends here without new orders. The credit note and its mark on the credited invoice
  // remain.
  if (!FakturaChooseReinvoice()(this,
                                LanText("¦Kreditnota for¦Credit¦¦ ") + std::to_string(Context.CreditedNr),
                                items))
    return;
  const std::string creditNo = std::to_string(CreditNote.FakturaNr);
  for (const auto& item : items) {
    if (!item.Checked) continue;
    TBestillingRecord o{};
    if (!dBBestilling->GetRecord(item.OrderFp, &o)) continue;
    // The new order starts from the original, not from the negated copy, so its quantities keep
    // their sign. With the invoice fields and days cleared it belongs to no invoice and can be
    // invoiced again.
    TBestillingRecord n = o;
    n.Header.Flags = RecFlagActive;
    n.Header.RecNo = 0;
    n.Header.RecId = 0;
    n.Header.SysId = 0;
    n.Header.ChangeDate = TodayDayNumber();
    n.Header.ChangedBy.set(std::string(CurrentUser.Name.get()));
    n.FakturaFp = 0;
    n.FakturaNr = 0;
    n.FakturertDag = 0;
    n.OverfortDag = 0;
    const std::string note = LanText("¦Refakturert fra kreditnota¦Re-Invoiced from credit¦¦ ") +
                             creditNo + ", " +
                             LanText("¦Orginalt på faktura¦orginally on invoice ¦¦ ") +
                             std::to_string(Context.CreditedNr) + "\r\n" + o.Anmerkning.get();
    // The origin comes first and the old remark after it, so when the text passes the limit of 255
    // it is the end of the old remark that is cut.
    n.Anmerkning.set(Utf8Left(note, 255));
    dBBestilling->WriteRecord(&n);
  }
}

// Undoes the line copies when the edit form is cancelled. The lines are found through the credit
// note's record number, so the credited invoice's own lines are not touched. They are listed in
// full before the first is deleted.
void TFakturaOversikt::DeleteCreditNoteLines(const TKreditNotaContext& Context,
                                             const TFakturaRecord& CreditNote) {
  if (!dBBestilling) return;
  // The record from the form may come back without a number, and then the number noted when the
  // credit note was stored is used. With neither, nothing is deleted.
  const std::int32_t fp = CreditNote.Header.RecNo > 0 ? CreditNote.Header.RecNo : Context.CreditNoteFp;
  if (fp <= 0) return;
  TStrFpList lines;
  dBBestilling->RequestList(0, 1017, 1, 0, 0, fp, "", lines, false);
  for (std::int32_t i = 0; i < lines.Count(); ++i)
    if (lines.GetFp(i) > 0) dBBestilling->DeleteRecord(lines.GetFp(i), 0, 0, 0, "");
}

// ---------------------------------------------------------------------------
// EDI invoice, accounting

void TFakturaOversikt::BtnEDIOrdreSeddelClick() {
  auto config = std::make_unique<TSystemConfigRecord>();
  FoLoadSystemConfig(*config);
  const std::string org = TrimText(config->Org.get());
  auto tell = [this](const std::string& Text) {
    LanMessageDlg(this, LanText(Text), TMsgDlgType::Information, mbOK);
  };
  if (UpperText(org).find("NO") == std::string::npos) {
    tell("¦NO mangler som prefix i organisasjonsnummer¦NO prefix missing¦NO manglar som prefix i "
         "organisasjonsnummer¦¦ " + org);
    return;
  }
  if (!View->RequireOneSelected(Caption()) || !Table()) return;
  const auto sel = SelectedLines();
  if (sel.empty()) return;
  const auto [line, fp] = sel.front();
  TFakturaRecord f{};
  // The invoice is locked from here through the questions and the upload, so no one else changes
  // it while it is being sent.
  if (!Table()->ReadAndCheckLock(fp, &f)) {
    tell("¦Faktura er låst, får ikke tilgang¦Invoice locked, no access¦Faktura er låst, får ikkje "
         "tilgang¦¦");
    return;
  }
  // From here on every way out saves the invoice, which also gives up the
  // lock, and shows its line as stored.
  auto save = [&] {
    std::string text;
    if (Table()->SaveRecord(&f, viewNo_, text, 3)) {
      if (!text.empty() && text != "?") View->SetLine(line, text, fp);
    } else {
      Table()->UnlockRecord(&f);
    }
  };
  if (f.EdiKind == 0 || f.EdiFp <= 0) {
    tell("¦Er ikke en EDI faktura¦Not an EDI invoice¦Er ikkje ein EDI faktura¦¦");
    return save();
  }
  // EdiSendt holds the time of sending as a day number, set after a successful upload below, and 0
  // when not sent. ClearEdiSent sets it back to 0, which lets the invoice pass this test again.
  if (f.EdiSendt > 1) {
    tell("¦Faktura er allerede sendt¦Invoice already sendt,¦Faktura er allerede sendt¦¦");
    return save();
  }
  if (LanMessageDlg(this, LanText("¦Sende EDI faktura¦Send EDI invoice¦Send EDI faktura¦¦") + " ?",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return save();
  auto edi = std::make_unique<TEDIRecord>();
  // Zeroed so that a missing EDI table leaves the profile number at 0 and the sales organisation
  // empty, which the tests below can then catch.
  std::memset(static_cast<void*>(edi.get()), 0, sizeof *edi);
  if (dBEDI) dBEDI->GetRecord(f.EdiFp, edi.get());
  if ((f.EdiKind == 1 || f.EdiKind == 2) && edi->ProfileNo < 1) {
    tell("¦FTP profilnummer mangler¦FTP profile number missing¦FTP profilnummer manglar¦¦");
    return save();
  }
  const std::string salesOrg = edi->SalesOrg.get();
  // One number is used twice: it goes into the query for the message text and into the file name,
  // so the two match.
  std::int32_t number = 0;
  if (!dBEDI || !dBEDI->NextConfirmationNumber(salesOrg, number)) {
    tell("SalgsOrg missing or incorrect (" + salesOrg + ")");
    return save();
  }
  std::string message;
  std::int32_t i1 = number, i2 = fp;
  // A failed query and a result of 0 or below both empty the text, so the single test below covers
  // these cases along with a blank message.
  if (!dBLink || !dBLink->QueryS1I2(Table()->TableNo, FakturaFn::EdiInvoiceText, message, i1, i2) ||
      dBLink->LastQueryResult <= 0)
    message.clear();
  if (TrimText(message).empty()) {
    tell("No data in confirmation message (qtFakturaGetEDIFaktura)");
    return save();
  }
  // A copy to read: one segment a line.
  std::string readable;
  // An apostrophe ends a segment, so "A'B'" becomes two lines. This changes the saved copy alone;
  // the message that is sent keeps its apostrophes.
  for (char c : message) {
    if (c == '\'') readable += "\r\n";
    else readable += c;
  }
  const std::string invoiceNo = std::to_string(f.FakturaNr);
  CreateDirPath(LocalPath("TMP"));
  SaveStrToFile(readable, LocalPath("TMP\\EDIFaktura_" + invoiceNo + ".txt"));
  // For this kind the work ends with the text copy: nothing is uploaded and the invoice is not
  // marked as sent.
  if (f.EdiKind == 4) return save();
  const std::string fileName = "Faktura_" + std::to_string(f.LeverandorGln) + "_" + invoiceNo + "_" +
                               std::to_string(number) + ".EDI";
  TBestillingEDIMainForm* form = nullptr;
  if (LoginProfile.SubPacker) {
    form = TBestillingEDIMainForm::CreateFixed(this);
    TdBEDI::SetupCoopProfile("COOP", *form);
  } else {
    form = new TBestillingEDIMainForm(this);
    form->SelectProfile(edi->ProfileNo);
  }
  // The form has not been shown at this point, so it is deleted when the file cannot be stored.
  if (!form->SaveToOutFolder(message, fileName)) {
    delete form;
    tell("Could not save " + fileName + " to FTP Form");
    return save();
  }
  // The sent mark is set after a successful upload alone and reaches the database through the save
  // at the end. After a failure the invoice is saved without the mark, so it can be sent again.
  if (form->UploadNow()) {
    delete form;
    f.EdiSendt = NowDateTime();
    f.EdiSendtAv.set(Utf8Left(CurrentUser.Name.get(), 40));
  }
  // A failed upload leaves the exchange form open with its log and error.
  save();
}

namespace {

// The accounting actions work on this overview's selected lines and reload
// its list afterwards (while it is still open).
TFakturaOversiktContext FoAccountingContext(TFakturaOversikt* Overview) {
  TFakturaOversiktContext ctx;
  ctx.Form = Overview;
  ctx.View = Overview->View;
  // Holds a guarded pointer, because the accounting work may finish after this overview has been
  // closed; the reload is then skipped.
  ctx.Reload = [self = QPointer<TFakturaOversikt>(Overview)] {
    if (self) self->RefreshList();
  };
  return ctx;
}

}  // namespace

void TFakturaOversikt::BtnTransferAccountingClick() {
  FakturaTransferToAccounting(FoAccountingContext(this));
}

void TFakturaOversikt::BtnSendFilesClick() { FakturaSendFilesFtp(FoAccountingContext(this)); }

// ---------------------------------------------------------------------------
// Tools

void TFakturaOversikt::BtnDivClick() {
  // Opens the menu just below the button. popup returns at once, and the chosen entry runs later
  // through its own connection.
  DivMenu->popup(BtnDiv->mapToGlobal(QPoint(0, BtnDiv->height())));
}

// Sets one date on the selected invoices: the due date for Tag 2, otherwise the invoice date. It
// locks and saves by itself instead of through ChangeInvoice, but with the same steps: a final
// invoice or a failed save is unlocked, and a saved one has its line redrawn.
void TFakturaOversikt::SetDateClick(int Tag) {
  if (!View->RequireSelection(Caption())) return;
  const auto sel = SelectedLines();
  const std::string title = LanText(Tag == 2 ? "¦Sett forfallsdato¦Set due date¦¦"
                                             : "¦Sett fakturadato¦Set invoice date¦¦") +
                            " " + std::to_string(sel.size()) + " " + LanText("¦poster¦records¦¦");
  std::int32_t day = TodayDayNumber();
  if (!AskDate(this, title, LanText("¦Dato¦Date¦¦"), day) || day <= 0) return;
  int unchanged = 0;
  for (const auto& [line, fp] : sel) {
    TFakturaRecord f{};
    if (!Table() || !Table()->ReadAndLock(fp, &f)) continue;
    // Sent, transferred and locked invoices are final.
    if (f.Overfort > 0 || f.Sendt > 0 || f.Laast == 1) {
      Table()->UnlockRecord(&f);
      ++unchanged;
      continue;
    }
    // The due date is stored as a number of days after the invoice date, without its time of day.
    // Invoice date 45000.6 and due day 45014 give 14. Changing the invoice date therefore moves
    // the due date along with it.
    if (Tag == 2)
      f.BetalingsFrist = day - static_cast<std::int32_t>(std::floor(f.FakturaDato));
    else
      f.FakturaDato = day;
    std::string text;
    if (Table()->SaveRecord(&f, viewNo_, text, 3)) {
      if (!text.empty() && text != "?") View->SetLine(line, text, fp);
    } else {
      Table()->UnlockRecord(&f);
    }
  }
  View->InvalidateRows();
  ViewListChanged();
  FoTellUnchanged(this, unchanged);
}

void TFakturaOversikt::UpdateKid() {
  if (!View->RequireSelection(Caption())) return;
  const auto sel = SelectedLines();
  if (LanMessageDlg(this,
                    LanText("¦Sette/Oppdater KID på¦Set/Update KID on¦¦ ") +
                        std::to_string(sel.size()) + " " + LanText("¦fakturaer¦invoices¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  int unchanged = 0;
  for (const auto& [line, fp] : sel)
    ChangeInvoice(line, fp, [&](TFakturaRecord& f) {
      // Returning false makes ChangeInvoice unlock the invoice unsaved. An invoice that could not
      // be read never gets here and so is not part of the count shown to the user.
      if (f.Overfort > 0 || f.Sendt > 0 || f.Laast == 1) {
        ++unchanged;
        return false;
      }
      // The KID is built from the customer's accounting number and the invoice number, so it has
      // to be made again when either of them changes.
      f.Kid.set(MakeKid(AccCustomerNo(f.KundeNr, f.RegnskapKundeNr), f.FakturaNr));
      return true;
    }, false);
  FoTellUnchanged(this, unchanged);
}

void TFakturaOversikt::UpdateSums() {
  if (!View->RequireSelection(Caption())) return;
  const auto sel = SelectedLines();
  bool updateVat = false;
  if (!FakturaAskUpdateSums()(this, static_cast<std::int32_t>(sel.size()), updateVat)) return;
  int unchanged = 0;
  for (const auto& [line, fp] : sel)
    ChangeInvoice(line, fp, [&](TFakturaRecord& f) {
      if (f.Overfort > 0 || f.Sendt > 0 || f.Laast == 1) {
        ++unchanged;
        return false;
      }
      // Starts from the stored sums, so without the invoice table the same figures go back in.
      // GetSums works from the order lines' invoice number and takes new VAT rates from the items
      // when the user ticked that box.
      double net = f.Netto, vat = f.Mva;
      if (dBFaktura) dBFaktura->GetSums(f.Header.RecNo, updateVat, net, vat);
      SetFakturaSums(f, net, vat);
      return true;
    });
  ViewListChanged();
  FoTellUnchanged(this, unchanged);
}

// Clears the sent mark of one invoice after a clear warning. The EDI button can then send it
// again, since its test for an earlier sending no longer stops it.
void TFakturaOversikt::ClearEdiSent() {
  if (!View->RequireOneSelected(Caption())) return;
  if (LanMessageDlg(this,
                    LanText("¦ER DU SIKKER PÅ AT DU VIL FJERNE EDI DATO SENDT¦ARE YOU SURE YOU WANT "
                            "TO REMOVE EDI DATE SENT¦ER DU SIKKER PÅ AT DU VIL FJERNA EDI DATO "
                            "SENDT¦¦ ?"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  const auto sel = SelectedLines();
  for (const auto& [line, fp] : sel)
    ChangeInvoice(line, fp, [](TFakturaRecord& f) {
      f.EdiSendt = 0;
      f.EdiSendtAv.set("");
      return true;
    }, false);
}

#include "moc_FakturaOversikt.cpp"
