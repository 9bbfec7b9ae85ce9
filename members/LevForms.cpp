// The supplier edit form and the supplier overview.

#include "members/LevForms.h"

#include <QUrl>

#include <cstring>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "members/MyLev.h"
#include "members/MyPerson.h"
#include "members/PersonForms.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Where the contact persons open, right of and below the supplier screens.
constexpr int kContactsLeft = 100;
constexpr int kContactsTop = 50;

// The name column of the supplier lines (after the text mark).
constexpr int kNameColumn = 1;

}  // namespace

// ---------------------------------------------------------------------------
// TLevEdit

TLevEdit::TLevEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                   const void* Record, const std::string& Caption)
    : TBuiltEdit<TLevRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  // The field helper binds each control to a member of TLevRecord, so the order of the calls below
  // sets the layout only. The web button and the contacts button belong to no record member and
  // are therefore placed as plain rows.
  setObjectName("LevEdit");
  auto& f = Fields;
  EName = Named(f.Text("Navn", &TLevRecord::Name, 40), "EName");
  EName->SetColor(RequiredFieldColor);
  MAddr = MemoRow(f, "Adresse", &TLevRecord::Address, "MAddr", {.Grows = true});
  EForetaksNr = Named(f.Text("¦Foretaksnr¦Registration No¦Foretaksnr", &TLevRecord::OrgNo), "EForetaksNr");
  EKundeNr = Named(f.Text("Kundenummer", &TLevRecord::CustomerNo), "EKundeNr");
  EKundeNr->SetLanHints("Ditt kundenummer");
  ETlf = Named(f.Text("Telefon", &TLevRecord::Phone, 30), "ETlf");
  EMobil = Named(f.Text("Mobil", &TLevRecord::Mobile), "EMobil");
  EEMail = Named(f.Text("E-Mail", &TLevRecord::EMail, 40), "EEMail");
  EWEB = Named(f.Text("WEB", &TLevRecord::Web), "EWEB");
  BtnWeb = Named(new TMyBitBtn("...", "...", "...", Panel), "BtnWeb");
  BtnWeb->setFixedWidth(28);
  BtnWeb->SetLanHints("Åpne websiden");
  f.Row("", BtnWeb);
  f.NextColumn();
  CGodkjent = Named(f.Check("Godkjennt leverandør", &TLevRecord::Approved), "CGodkjent");
  CMiljo = Named(f.Check("¦Miljøgodkjent¦Green Profile¦Miljøgodkjent", &TLevRecord::GreenApproved), "CMiljo");
  CKunde = Named(f.Check("Kunde", &TLevRecord::IsCustomer), "CKunde");
  CLeverandor = Named(f.Check("Leverandør", &TLevRecord::IsSupplier), "CLeverandor");
  CDrivstoff = Named(f.Check("Leverer drivstoff", &TLevRecord::DeliversFuel), "CDrivstoff");
  MProdukt = MemoRow(f, "Produkt", &TLevRecord::Products, "MProdukt", {.Height = 70, .Grows = true});
  MAnmerk = MemoRow(f, "Anmerk", &TLevRecord::Remark, "MAnmerk", {.Height = 70, .Grows = true});
  BtnKontakter = Named(new TMyBitBtn("&KontaktPersoner", "Contact &Persons", "&KontaktPersonar", Panel),
                       "BtnKontakter");
  f.Row("", BtnKontakter);
  FinishLayout();

  connect(EName, &TMyEdit::Exited, this, [this] { ENameExit(); });
  connect(CLeverandor, &QCheckBox::toggled, this, [this] { UpdateFuel(); });
  connect(BtnWeb, &QPushButton::clicked, this, [this] {
    // The address is read from the field at the click, so one that was typed but not yet saved
    // opens too.
    const std::string web = TrimText(EWEB->GetStr());
    if (web.empty()) return;
    // fromUserInput completes a bare host name with the http scheme, so such input still passes
    // the scheme test below. A local path becomes a file URL and is dropped without a message.
    const QUrl url = QUrl::fromUserInput(QString::fromStdString(web));
    // Only web addresses are handed to the desktop.
    if (url.scheme() == "http" || url.scheme() == "https") OpenOnDesktop(this, url);
  });
  connect(BtnKontakter, &QPushButton::clicked, this, [this] { ShowContacts(); });
}

void TLevEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
  // Below level 8 the check box still shows the stored approval but cannot be changed.
  CGodkjent->setEnabled(CurrentUser.Level >= ApproveLevel);
}

void TLevEdit::AfterFill(const TLevRecord& Record) {
  // MarkChangedFields compares against this copy. It has to be renewed with each fill, or a record
  // would be measured against the name of the one shown before it.
  loadedName_ = Record.Name.get();
  // Called directly because the check box signals only a change of state. Filling a non-supplier
  // into a box that is already unticked emits nothing, and the fuel box would keep its old state.
  UpdateFuel();
}

// Ties the fuel box to the supplier box: only a supplier can deliver fuel. The tick is removed
// before the box is disabled, so no fuel mark stays behind where the user cannot reach it. Ticking
// supplier again enables the box but does not bring the old tick back.
void TLevEdit::UpdateFuel() {
  const bool supplier = CLeverandor->isChecked();
  if (!supplier) CDrivstoff->setChecked(false);
  CDrivstoff->setEnabled(supplier);
}

// Record is an untyped buffer, so it is copied into a real TLevRecord and back rather than cast.
// The copy back happens only when the name differs from the loaded one. The comparison is exact,
// so a change of case alone counts as a new name.
void TLevEdit::MarkChangedFields(void* Record) {
  TLevRecord r;
  std::memcpy(&r, Record, sizeof r);
  if (r.Name.get() != loadedName_) {
    // The bit is OR-ed in, which leaves the other bits of the control byte as they were. The cast
    // is needed because the operator works in int.
    r.Header.UserCtl = static_cast<std::uint8_t>(r.Header.UserCtl | LevNameChangedFlag);
    std::memcpy(Record, &r, sizeof r);
  }
}

void TLevEdit::ENameExit() {
  // When the focus went to the close button the check is skipped; otherwise the notice and the
  // returning focus would get in the way of leaving the form.
  if (CloseBtn->hasFocus()) return;
  auto* table = dynamic_cast<TdBLev*>(Table());
  if (!table) return;
  const std::int32_t found = table->FindByName(EName->GetStr());
  // A firm finds itself when its name is unchanged, so its own number is not a duplicate. If firm
  // 12 is edited, a hit on 12 is silent and a hit on 7 gives the notice. A new firm has no number
  // yet, so every hit is reported.
  if (found > 0 && found != Current().Header.RecNo) {
    LanNoticeBox(this, "¦En annen leverandør har samme navn¦Another dealer has the same name¦¦",
                 "¦Leverandør navn¦Dealer Name");
    EName->setFocus();
  }
}

// The contact persons are opened by the firm's record number, which a new firm lacks. It is
// therefore stored from the current field contents first, and the number is read again afterwards.
// A firm that already has a number is not saved here.
QWidget* TLevEdit::ShowContacts() {
  if (Current().Header.RecNo <= 0) {
    // The firm as typed so far is what gets stored.
    FormToRecord(EditRecord());
    if (!EnsureRecNo()) return nullptr;
  }
  // The name comes from the field, so a change not yet saved already shows in the call.
  return OpenContactPersons(this, Current().Header.RecNo, EName->GetStr(), x() + kContactsLeft,
                            y() + kContactsTop);
}

// ---------------------------------------------------------------------------
// TLevOversikt

TLevOversikt::TLevOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TLevOversikt(Owner, Args.Table, Args.ViewType, Args.ViewNo > 0 ? Args.ViewNo : 1, Args.P1,
                   Args.P2, Args.P3, Args.P4, Args.Text) {}

TLevOversikt::TLevOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                           std::int16_t ViewNo, std::uint32_t P1, std::int32_t P2,
                           std::int32_t P3, std::int32_t P4, const std::string& Text)
    : TdBForm(Owner, Table, ViewType, ViewNo, P1, P2, P3, P4, Text) {
  SetFormName("LevOversikt");
  View->PrintLayouts = "FWEL";
  View->SortByColumn(kNameColumn, true);
  ESeek = AddSeekField(this);
  // The tag given here is the value that FormMessage compares with, so the two must stay in step.
  BtnKontakter = AddMsgButton("&Kontakter", "%Contacts", TagContacts, 100, 0);
  BtnEmail = AddMsgButton("E-Mail", "E-Mail", TagEmail, 75, 0);
  // Either button can be null, which is why it is tested here and again in ListClicked.
  if (BtnKontakter) BtnKontakter->setObjectName("BtnKontakter");
  if (BtnEmail) BtnEmail->setObjectName("BtnEmail");
}

// Every showing starts with an empty seek field that has the focus, so the user can type a name at
// once.
void TLevOversikt::FormShow() {
  TdBForm::FormShow();
  ESeek->clear();
  ESeek->setFocus();
}

// Turns the button tags into actions. Other tags do nothing here and are not passed on to TdBForm.
void TLevOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == TagContacts)
    ShowContacts();
  else if (Msg.Msg == TagEmail)
    MailToRecipients(MarkedEmails());
}

// Shows the number of contact persons on the button for the line just clicked. The base class
// handles the click first. A line without a record number counts as zero.
void TLevOversikt::ListClicked(std::int32_t LineNr, std::int32_t Fp) {
  TdBForm::ListClicked(LineNr, Fp);
  auto* table = dynamic_cast<TdBLev*>(Table());
  if (!table || !BtnKontakter) return;
  const std::int32_t n = Fp > 0 ? table->CountContactPersons(Fp) : 0;
  // With three persons the caption becomes "3 &Kontakter"; with none the number is left out
  // instead of showing 0.
  const std::string prefix = n > 0 ? std::to_string(n) + " " : std::string();
  BtnKontakter->SetCaptions(prefix + "&Kontakter", prefix + "%Contacts", prefix + "&Kontakter");
  BtnKontakter->SetLan(CurrentLan);
}

QWidget* TLevOversikt::ShowContacts() {
  // With several lines marked there is no single firm to open, so nothing happens.
  if (View->SelectedCount() != 1) return nullptr;
  const std::int32_t fp = View->CurrentFp();
  const std::int32_t line = View->CurrentLineNr;
  if (fp <= 0 || line < 0) return nullptr;
  // The name is taken from the visible line, which saves reading the record; the column must be
  // the one that holds the name.
  const std::string name = View->Lines().SubString(line, kNameColumn);
  return OpenContactPersons(this, fp, name, x() + kContactsLeft, y() + kContactsTop);
}

std::string TLevOversikt::MarkedEmails() {
  auto* table = dynamic_cast<TdBLev*>(Table());
  // A table of another type gives an empty string, the same result as when no recipients are
  // found.
  return table ? table->EmailRecipients(MarkedFps(this)) : std::string();
}

// ---------------------------------------------------------------------------
// The screens

void RegisterLevScreens() {
  // The function given here builds the overview when the screen is opened by its name; registering
  // creates no window.
  RegisterScreen("TLevOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TLevOversikt>(Owner, a, dBLev, "TLevOversikt");
  });
  RegisterScreen("TPersonOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TPersonOversikt>(Owner, a, dBPerson, "TPersonOversikt");
  });
}
