/*
 * Shows one order beside a grid of sub-packers and turns the quantities typed there into delivery
 * records. The constructor builds the controls and fills in the order's facts from its own copy of
 * the order; showing the form loads the grid. LoadSubPackers reads the users into Rows, matches
 * them with the deliveries announced for the order and draws one grid line per entry. Each line
 * carries the user's record number, by which RowOf finds the entry again. The make/update button
 * walks the lines, deletes, updates or creates deliveries, and reloads, while the SMS button goes
 * from the selected users to their members' mobile numbers.
 */
#include "orders/BestillingFordelTilUnderpakkeri.h"

#include <QPushButton>

#include <cstring>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/OrderSms.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/UserRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/output/SmsGateway.h"

namespace {

// The sub-packer list of the user table and the deliveries announced for an
// order on the delivery table.
constexpr std::int16_t kSubPackerType = 1002;
constexpr std::int16_t kSubPackerView = 1003;
constexpr std::int16_t kAnnouncedType = 1019;
constexpr std::int16_t kAnnouncedView = 1025;
// Grid columns counted from 0: name, delivery number, original quantity, then the two that can be
// edited. They must agree with the header and the cell order in LoadSubPackers.
constexpr std::int32_t kQuantityCol = 3;
constexpr std::int32_t kNoteCol = 4;
// The level "Send SMS" asks for.
constexpr int kSmsLevel = 6;

TFKLookup* CodeLookup(TFormBuilder& F, const char* Name, const char* Category) {
  auto* lookup = new TFKLookup(F.Target());
  lookup->setObjectName(Name);
  lookup->SetFKCode(Category);
  lookup->setMinimumWidth(160);
  return lookup;
}

TMyLabel* ValueLabel(TFormBuilder& F, const char* Name) {
  auto* label = new TMyLabel(F.Target());
  label->setObjectName(Name);
  label->setMinimumWidth(260);
  return label;
}

// One grid line as text, the cells parted by CR LF. An empty text keeps its place: "A", "", "5"
// gives three cells, the middle one blank.
std::string Cells(const std::vector<std::string>& Texts) {
  std::string line;
  for (std::size_t i = 0; i < Texts.size(); ++i) line += (i ? "\r\n" : "") + Texts[i];
  return line;
}

// Looked up at each call. The callers test the result for null and then go on without users.
TdbView* Users() { return TableList.Find("USER"); }

}  // namespace

TBestillingFordelTilUnderpakkeri* TBestillingFordelTilUnderpakkeri::Open(QWidget* Owner,
                                                                         const TBestillingRecord& Order) {
  // Values below 1 mean no customer. The constructor does not repeat this test, so other ways of
  // opening the form must supply a member themselves.
  if (Order.MedlemFp < 1) {
    LanMessageDlg(Owner, "BestData.Medlemsfp = 0", TMsgDlgType::Error, mbOK);
    return nullptr;
  }
  return new TBestillingFordelTilUnderpakkeri(Owner, Order);
}

TBestillingFordelTilUnderpakkeri::TBestillingFordelTilUnderpakkeri(QWidget* Owner, const TBestillingRecord& Order)
    : TMyLanForm2(Owner), order_(Order) {
  setObjectName("BestillingFordelTilUnderpakkeri");
  SetLanCaptions("Fordel til underpakkeri", "Distribute to sub packers", "Fordel til underpakkeri");
  Panel1->hide();
  TFormBuilder f(this);
  LVare = ValueLabel(f, "LVare");
  f.Row("¦Vare:¦Item:¦Vare:¦¦", LVare);
  LVareNr = ValueLabel(f, "LVareNr");
  f.Row("¦Varenr:¦Item no:¦Varenr:¦¦", LVareNr);
  LAntall = ValueLabel(f, "LAntall");
  f.Row("¦Antall:¦Quantity:¦Antall:¦¦", LAntall);
  LKg = ValueLabel(f, "LKg");
  f.Row("Kg:", LKg);
  FKHovedgruppe = CodeLookup(f, "FKHovedgruppe", "F1");
  f.Row("¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", FKHovedgruppe);
  FKUnderGruppe = CodeLookup(f, "FKUnderGruppe", "F2|F1");
  f.Row("¦Undergruppe¦Sub group¦Undergruppe¦¦", FKUnderGruppe);
  FKEnhet = CodeLookup(f, "FKEnhet", "FI|F1");
  f.Row("¦Enhet¦Unit¦Eining¦¦", FKEnhet);
  // Sub group and unit are both coded under a main group, hence the "|F1" in their categories, so
  // both are tied to it. The make/update button looks the unit up under the same pair.
  FKHovedgruppe->FKSlave = FKUnderGruppe;
  FKHovedgruppe->FKSlave2 = FKEnhet;
  DLeveres = new TMyDate(f.Target());
  DLeveres->setObjectName("DLeveres");
  f.Row("¦Leveres¦Delivery¦Leverast¦¦", DLeveres);
  View1 = new TView(f.Target());
  View1->setObjectName("View1");
  View1->setMinimumSize(760, 220);
  f.WideRow(View1);
  ESum = new TMyEdit(f.Target());
  ESum->setObjectName("ESum");
  ESum->setReadOnly(true);
  ESum->setFixedWidth(90);
  f.Row("SUM", ESum);
  const auto buttons = f.Buttons({{.Caption = "¦Lag/Oppdater innmeldinger¦Make/Update deliveries¦Lag/Oppdater "
                                              "innmeldingar¦¦",
                                   .OnClick = [this] { BtnLagInnmeldingerClick(); },
                                   .Name = "BtnLagInnmeldinger"},
                                  {.Caption = "Send SMS",
                                   .OnClick = [this] { BtnSendSMSClick(); },
                                   .UserLevel = kSmsLevel,
                                   .Name = "BtnSendSMS"}});
  // The buttons come back in the order of the list above, so one inserted there shifts these
  // indexes.
  BtnLagInnmeldinger = buttons[0];
  BtnSendSMS = buttons[1];
  f.AddButtons({BtnCancel});
  f.Finish();

  // The order's facts.
  LVare->setText(QString::fromStdString(TrimText(order_.VareTekst.get())));
  LVareNr->setText(QString::fromStdString(TrimText(order_.VareNr.get())));
  LAntall->setText(QString::fromStdString(FloatText(0, order_.Antall) + " " + TrimText(order_.Enhet.get()) + " " +
                                          FloatShortText(3, order_.KgPrEnhet)));
  LKg->setText(QString::fromStdString(FloatShortText(2, order_.Kg)));
  auto customer = std::make_unique<TMedlemRecord>();
  // Stays empty when the customer cannot be read. It is kept because every announcement made later
  // carries it.
  if (dBMedlem && dBMedlem->GetRecord(order_.MedlemFp, customer.get())) salesOrg_ = TrimText(customer->SalgsOrg.get());
  auto item = std::make_unique<TVareRecord>();
  // Without an item the two groups stay blank here, and LoadSubPackers may then take them from a
  // delivery already announced.
  if (dBVare && order_.VareFp > 0 && dBVare->GetRecord(order_.VareFp, item.get())) {
    FKHovedgruppe->SetItem(TrimText(item->FruktHovedGruppe.get()));
    FKUnderGruppe->SetItem(TrimText(item->FruktUnderGruppe.get()));
  }
  // Kept besides the date field: it is the fallback when the field holds no usable date at the
  // time the deliveries are made.
  Leveres = UnderpakkeriDeliveryDate(order_, NowDateTime());
  DLeveres->SetDate(Leveres);

  View1->OnEditCellAllow = [this](TView*, std::int32_t Line, std::int32_t Col, bool& Allow) {
    // A line whose user is not in Rows gives null and stays closed for editing.
    const TUnderpakkeriRow* row = RowOf(View1->LineFp(Line));
    Allow = (Col == kQuantityCol || Col == kNoteCol) && row && UnderpakkeriRowEditable(*row);
  };
  View1->OnEditCellExit = [this](TView*, std::int32_t, std::int32_t Col, const std::string&, std::string& NewStr) {
    if (Col != kQuantityCol) return;
    std::int32_t n = 0;
    if (!StrIsBlank(NewStr) && !ParseIntText(TrimText(NewStr), n)) {
      LanMessageDlg(this, LanText("¦Ikke et tall¦Not a number¦Ikkje eit tal¦¦") + ": " + NewStr, TMsgDlgType::Error,
                    mbOK);
    }
    // UpdateSum reads the grid's cells, but the new text is still only in NewStr here. The queued
    // call runs after this handler has returned to the event loop.
    QMetaObject::invokeMethod(this, [this] { UpdateSum(); }, Qt::QueuedConnection);
  };
  View1->OwnerListDoubleClicked = [this](TView*, std::int32_t, std::int32_t UserFp) {
    const TUnderpakkeriRow* row = RowOf(UserFp);
    // Lines without a delivery have nothing to open.
    if (!row || row->DeliveryFp <= 0 || !dBLevering) return;
    if (TRecordEditForm* form = dBLevering->OpenEditFormByFp(nullptr, row->DeliveryFp, y() + 100, x() + 160, ""))
      if (auto* w = dynamic_cast<QWidget*>(form)) w->show();
  };
}

void TBestillingFordelTilUnderpakkeri::FormShow() {
  TMyLanForm2::FormShow();
  // Sending SMS needs the user's SMS right besides the level.
  BtnSendSMS->setEnabled(BtnSendSMS->isEnabled() && CurrentUser.MaySendSms);
  LoadSubPackers();
}

// Null when the user has no row; with duplicates the last one is returned. The pointer goes into
// Rows, so it is no longer valid after LoadSubPackers has replaced the vector.
TUnderpakkeriRow* TBestillingFordelTilUnderpakkeri::RowOf(std::int32_t UserFp) {
  TUnderpakkeriRow* found = nullptr;
  for (TUnderpakkeriRow& r : Rows)
    if (r.UserFp == UserFp) found = &r;
  return found;
}

void TBestillingFordelTilUnderpakkeri::UpdateSum() {
  // 64 bits, since the cells are 32-bit numbers whose sum could be larger. Cells that are not
  // numbers are left out: 12, blank and 30 give 42.
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i) {
    std::int32_t n = 0;
    if (ParseIntText(TrimText(View1->Cell(i, kQuantityCol)), n)) sum += n;
  }
  ESum->setText(QString::number(sum));
}

void TBestillingFordelTilUnderpakkeri::LoadSubPackers() {
  Rows.clear();
  TStrFpList users;
  if (TdbView* u = Users()) u->RequestList(kSubPackerType, kSubPackerView, 1, 0, 1, 0, "S", users, false);
  Rows = UnderpakkeriRowsOf(users);
  TStrFpList announced;
  if (dBLevering)
    dBLevering->RequestList(kAnnouncedType, kAnnouncedView, 1, 0, order_.Header.RecNo, 0, "", announced, false);
  MatchAnnouncedDeliveries(Rows, announced);
  for (std::int32_t i = 0; i < announced.Count(); ++i) {
    // Only blank lookups are filled, so a choice of the user or the item's group stays, and among
    // several deliveries the first with a value decides. The main group goes first because the
    // other two are coded under it.
    if (StrIsBlank(FKHovedgruppe->Text())) FKHovedgruppe->SetItem(TrimText(announced.SubString(i, 2)));
    if (StrIsBlank(FKUnderGruppe->Text())) FKUnderGruppe->SetItem(TrimText(announced.SubString(i, 3)));
    if (StrIsBlank(FKEnhet->Text())) FKEnhet->SetItem(TrimText(announced.SubString(i, 4)));
  }

  View1->SetHeader(
      "AS2040¦Pakkeri¦Packery¦¦\r\nJS0816¦LevNr¦Del.No¦¦\r\nJS1012¦Orginal¦Original¦¦\r\n"
      "CJS1012¦Antall¦No of Items¦¦\r\nCAS2040¦Anmerk¦Note¦¦");
  View1->HoldUpdates();
  View1->ClearLines();
  for (const TUnderpakkeriRow& r : Rows) {
    const std::string warning = UnderpakkeriRowWarning(r, CurrentLan);
    const std::string name = warning.empty() ? r.Name : r.Name + " " + warning;
    // The quantity is written twice: column 2 keeps the original for comparison while the user
    // edits column 3. The line's key is the user's record number, which RowOf needs.
    View1->AddLine(Cells({name, r.DeliveryFp > 0 ? IntText(r.DeliveryNo) : std::string(), IntText(r.Quantity),
                          IntText(r.Quantity), r.Note}),
                   r.UserFp);
  }
  View1->ReleaseUpdates();
  UpdateSum();
}

// Checks the lookups and the unit before anything is written, then handles the grid line by line.
// A return inside the loop leaves the earlier lines as written. Because each row's DeliveryFp is
// set as soon as its line is done, pressing the button again updates those deliveries instead of
// making them twice.
void TBestillingFordelTilUnderpakkeri::BtnLagInnmeldingerClick() {
  // Ends an open cell edit first, so that the cells read below include what was typed last.
  View1->CloseCellEdit();
  // The groups and the unit, in this order.
  const std::pair<TFKLookup*, const char*> needed[] = {
      {FKHovedgruppe, "¦Hovedgruppe mangler¦Main group missing¦¦"},
      {FKUnderGruppe, "¦Undergruppe mangler¦Sub group missing¦¦"},
      {FKEnhet, "¦Enhet mangler¦Unit missing¦¦"}};
  for (const auto& [lookup, text] : needed)
    if (StrIsBlank(lookup->Text())) {
      LanMessageDlg(this, LanText(text), TMsgDlgType::Error, mbOK);
      lookup->setFocus();
      return;
    }
  const std::string mainGroup = TrimText(FKHovedgruppe->Text());
  const std::string unit = TrimText(FKEnhet->Text());
  auto unitRec = std::make_unique<TFKRecord>();
  // The unit is looked up under its main group, and the record found supplies the kg per unit and
  // the packed-at-home mark below.
  if (!dBFK || !dBFK->GetSlaveCode("FI|F1", mainGroup, unit, unitRec.get())) {
    LanMessageDlg(this,
                  LanText("¦Finner ikke enhet¦Unit not found¦Finn ikkje eining¦¦") + " " + unit + " (" + mainGroup + ")",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // Filled once with what the lines share. The loop sets quantity, note and GLN anew before each
  // use.
  TAnnouncement a;
  // A field value below 1000 counts as no date; 0, for example, gives Leveres.
  a.Date = DLeveres->GetDate() >= 1000 ? DLeveres->GetDate() : Leveres;
  a.Unit = unit;
  a.MainGroup = mainGroup;
  a.SubGroup = TrimText(FKUnderGruppe->Text());
  a.SalesOrg = salesOrg_;
  a.KgPerUnit = FruktEnhetInnKg(*unitRec);
  a.PackedAtHome = FruktEnhetInnHeimepakka(*unitRec);
  a.User = TrimText(CurrentUser.Name.get());
  a.Origin = UnderpakkeriOriginText(a.Date, TrimText(order_.OrdreNr.get()), a.User);

  TdbView* users = Users();
  for (std::int32_t line = 0; line < View1->LineCount(); ++line) {
    TUnderpakkeriRow* row = RowOf(View1->LineFp(line));
    if (!row || row->Gln <= 0 || !users || !dBLevering) continue;
    auto user = std::make_unique<TUserRecord>();
    if (!users->GetRecord(row->UserFp, user.get())) continue;
    std::int64_t gln = 0;
    // Copied as bytes, so the record's field need not be aligned for a 64-bit read.
    std::memcpy(&gln, &user->GLN, sizeof gln);
    if (gln <= 0) {
      LanMessageDlg(this,
                    LanText("¦Underpakkeri¦Sub packery¦¦") + " " + TrimText(user->Name.get()) + " " +
                        LanText("¦mangler GLN¦has no GLN¦manglar GLN¦¦"),
                    TMsgDlgType::Error, mbOK);
      return;
    }
    if (user->MemberRecNo <= 0) continue;
    auto member = std::make_unique<TMedlemRecord>();
    if (!dBMedlem || !dBMedlem->GetRecord(user->MemberRecNo, member.get())) continue;
    std::int32_t quantity = 0;
    ParseIntText(TrimText(View1->Cell(line, kQuantityCol)), quantity);
    a.Quantity = quantity;
    a.Note = View1->Cell(line, kNoteCol);
    a.Gln = row->Gln;
    auto d = std::make_unique<TLeveringRecord>();
    // With a delivery, quantity 0 deletes it and 25 updates it; without one, 25 makes a new
    // delivery and 0 does nothing. If the deletion fails, the row keeps its delivery.
    if (row->DeliveryFp > 0 && quantity == 0) {
      if (dBLevering->DeleteRecord(row->DeliveryFp, 0, 0, 0, "")) row->DeliveryFp = 0;
    } else if (row->DeliveryFp > 0) {
      if (!dBLevering->ReadAndCheckLock(row->DeliveryFp, d.get())) {
        View1->SelectLine(line);
        LanMessageDlg(this,
                      LanText("¦Levering er låst av annen bruker, prøv igjen senere¦Delivery locked by other user, "
                              "try again later¦¦"),
                      TMsgDlgType::Error, mbOK);
        return;
      }
      UpdateAnnouncement(*d, a);
      // A failed write gives back the lock taken by ReadAndCheckLock.
      if (!dBLevering->WriteRecord(d.get())) dBLevering->UnlockRecord(d.get());
    } else if (quantity > 0) {
      dBLevering->InitRecord(d.get());
      FillNewAnnouncement(*d, a, order_, *member);
      // The record number is read after the write and ties the new delivery to the row.
      if (dBLevering->WriteRecord(d.get())) row->DeliveryFp = d->Header.RecNo;
    }
    row->Quantity = quantity;
  }
  // Replaces Rows and the grid with what is now stored.
  LoadSubPackers();
}

void TBestillingFordelTilUnderpakkeri::BtnSendSMSClick() {
  View1->CloseCellEdit();
  if (!View1->RequireSelection(windowTitle().toStdString())) return;
  TdbView* users = Users();
  TTlfNrList recipients;
  std::int32_t line = -1, fp = 0;
  // Starts at -1 and moves from one selected line to the next. Users without a readable member are
  // passed over without a message.
  while (View1->NextSelectedFp(line, fp)) {
    auto user = std::make_unique<TUserRecord>();
    if (!users || fp <= 0 || !users->GetRecord(fp, user.get()) || user->MemberRecNo <= 0) continue;
    auto member = std::make_unique<TMedlemRecord>();
    if (!dBMedlem || !dBMedlem->GetRecord(user->MemberRecNo, member.get())) continue;
    recipients.AddNumbers(member->Mobil.get(), line,
                          TrimText(member->ForNavn.get()) + " " + TrimText(member->EtterNavn.get()));
  }
  // Also reached when members were found but none gave a number.
  if (recipients.Count() == 0) {
    LanMessageDlg(this, "¦Ingen gyldige telefonnummer¦No valid telephone numbers found¦¦", TMsgDlgType::Error,
                  mbOK);
    return;
  }
  SendOrderSms(this, View1, recipients, "", "FordelTilUnderpakkeriSms");
}

void RegisterBestillingFordelTilUnderpakkeri() {
  RegisterScreen("TBestillingFordelTilUnderpakkeri", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* orders = ScreenTable(a, dBBestilling, "TBestillingFordelTilUnderpakkeri");
    TBestillingRecord order{};
    if (!orders || a.P2 <= 0 || !orders->GetRecord(a.P2, &order)) {
      LanMessageDlg(Owner, "¦Bestilling er ikke laget¦Order has not been made¦Bestilling er ikkje laga¦¦",
                    TMsgDlgType::Error, mbOK);
      return nullptr;
    }
    // Open can refuse too, after its own message, hence the test for null.
    QWidget* form = TBestillingFordelTilUnderpakkeri::Open(Owner, order);
    if (form) form->setAttribute(Qt::WA_DeleteOnClose);
    return form;
  });
  RegisterForm(
      "TBestillingFordelTilUnderpakkeri",
      [](QWidget* Owner) -> QWidget* {
        // A made-up order for the layout check, given straight to the constructor. Its figures
        // agree: 40 units of 12.5 kg are 500 kg.
        TBestillingRecord order{};
        order.MedlemFp = 1;
        order.VareTekst.set("Aroma eple");
        order.Antall = 40;
        order.Enhet.set("KASSE");
        order.KgPrEnhet = 12.5;
        order.Kg = 500;
        return new TBestillingFordelTilUnderpakkeri(Owner, order);
      },
      "Distributing an order among the sub-packers");
}

#include "moc_BestillingFordelTilUnderpakkeri.cpp"
