/*
 * Implements the customer order table: how orders are created, copied, locked, delivered,
 * cancelled and summed. An overview stores its presets in its grid, and InitNewRecord turns them
 * into a new order whose kind follows from the filter word. Operations on several marked orders
 * first collect the selection, then lock, change and save each record, and rewrite its grid line
 * only when the save succeeded. Stock moves by the change in packed quantity on delivery, and by
 * the quantity the user enters on cancelling. The sums, lock flags and crate figures come from
 * numbered server functions, whose answers return in the same variables that carried the
 * arguments.
 */
#include "orders/MyBestilling.h"

#include <algorithm>
#include <cctype>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/OrderDialogs.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "foundation/lib/Codepage.h"
#include "orders/BestillingCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include "ui/grid/MyView.h"
#include "ui/print/uPrintBase.h"

TdBBestilling* dBBestilling = nullptr;

namespace {

// Records arrive untyped from the table layer. The cast checks nothing, so the pointer must be
// non-null and point to a whole TBestillingRecord.
TBestillingRecord& OrderOf(void* Record) { return *static_cast<TBestillingRecord*>(Record); }
const TBestillingRecord& OrderOf(const void* Record) {
  return *static_cast<const TBestillingRecord*>(Record);
}

// A cross cast between two unrelated bases; it gives null for a null view or one that is not a
// widget, and OwnerOf then returns null too.
QWidget* WidgetOf(TLinkView* View) { return dynamic_cast<QWidget*>(View); }

// The grid's window, for the owner of a message.
QWidget* OwnerOf(TLinkView* View) {
  QWidget* w = WidgetOf(View);
  return w ? w->window() : nullptr;
}

double Today() { return static_cast<double>(TodayDayNumber()); }

// The presets live in the grid's free parameters.
constexpr int kPresetNo = 0, kPresetOrderDay = 1, kPresetDeliveryDay = 2, kPresetFp = 3;
// Integers and texts are numbered separately, each from 0. PresetsOf and SetPresets must use the
// same slots, or a preset comes back as another field.
constexpr int kPresetLast = 0, kPresetFirst = 1, kPresetExtra = 2, kPresetOrdreNr = 3,
              kPresetSalesOrg = 4, kPresetRabatt = 5;

// The user level of the logged-in user.
std::int32_t UserLevel() { return CurrentUser.Level; }

}  // namespace

TdBBestilling::TdBBestilling(TEntityWindow* Owner)
    : TTableForms(Owner, "Bestilling", BestillingRecordSize) {
  Caption1 = "¦Bestilling¦Orders¦Bestilling¦¦";
  Caption2 = "¦Bestillingar¦Orders¦Bestillingar¦¦";
}

TBestillingPresets TdBBestilling::PresetsOf(TLinkView* View) {
  TBestillingPresets p;
  auto* view = dynamic_cast<TView*>(View);
  if (!view) return p;
  const TUserCtl& u = view->UserParams;
  p.KundeNr = u.Ints[kPresetNo];
  p.OrderDay = u.Ints[kPresetOrderDay];
  p.DeliveryDay = u.Ints[kPresetDeliveryDay];
  p.MedlemFp = u.Ints[kPresetFp];
  p.LastName = u.Strs[kPresetLast];
  p.FirstName = u.Strs[kPresetFirst];
  p.Extra = u.Strs[kPresetExtra];
  p.OrdreNr = u.Strs[kPresetOrdreNr];
  p.SalesOrg = u.Strs[kPresetSalesOrg];
  double rabatt = 0;
  // The discount is kept as text in a string slot. Text that does not parse leaves the default of
  // 0 per cent.
  if (ParseFloatText(u.Strs[kPresetRabatt], rabatt)) p.Rabatt = rabatt;
  return p;
}

void TdBBestilling::SetPresets(TLinkView* View, const TBestillingPresets& p) {
  auto* view = dynamic_cast<TView*>(View);
  if (!view) return;
  TUserCtl& u = view->UserParams;
  u.Ints[kPresetNo] = p.KundeNr;
  u.Ints[kPresetOrderDay] = p.OrderDay;
  u.Ints[kPresetDeliveryDay] = p.DeliveryDay;
  u.Ints[kPresetFp] = p.MedlemFp;
  u.Strs[kPresetLast] = p.LastName;
  u.Strs[kPresetFirst] = p.FirstName;
  u.Strs[kPresetExtra] = p.Extra;
  u.Strs[kPresetOrdreNr] = p.OrdreNr;
  u.Strs[kPresetSalesOrg] = p.SalesOrg;
  u.Strs[kPresetRabatt] = FloatShortText(6, p.Rabatt);
}

// ---------------------------------------------------------------------------
// Forms

TdBBestilling::TEditFormKind TdBBestilling::ChooseEditForm(const TBestillingRecord& r,
                                                           std::int32_t MemberNo) {
  // Record number 0 marks an order not yet stored, and only then does the kind choose the form. A
  // new web order gives MemberOrder, but with AnnenVare set it gives OtherItem. The same web
  // order, once stored, opens as Edit for staff with MemberNo 0. A new order of another kind
  // leaves the switch and is decided by the login as well.
  if (r.Header.RecNo == 0) {
    if (r.AnnenVare != 0) return TEditFormKind::OtherItem;
    switch (r.BestillingType) {
      case BestillingCash: return TEditFormKind::CashSale;
      case BestillingDirect: return TEditFormKind::DirectSale;
      case BestillingPhone: return TEditFormKind::PhoneOrder;
      case BestillingWeb: return TEditFormKind::MemberOrder;
      default: break;
    }
  }
  if (MemberNo > 0)
    return r.AnnenVare != 0 ? TEditFormKind::OtherItem : TEditFormKind::MemberOrder;
  return TEditFormKind::Edit;
}

std::int32_t TdBBestilling::LoggedInMemberNo() {
  return LoginProfile.MemberLogin ? LoginProfile.MemberNo : 0;
}

TRecordEditForm* TdBBestilling::CreateEditForm(TEntityWindow* Owner, TLinkView* View,
                                               std::int32_t Top, std::int32_t Left,
                                               std::int16_t TableNo_,
                                               void* Record, const std::string& Caption) {
  std::string caption = Caption;
  // With a record at hand the caller's caption is dropped for the text of the order kind.
  if (Record) caption = BestillingTypeText(OrderOf(Record).BestillingType);
  // Until the order forms are installed the plain edit form serves.
  return TTableForms::CreateEditForm(Owner, View, Top, Left, TableNo_, Record, caption);
}

// ---------------------------------------------------------------------------
// Records

void TdBBestilling::GetRecordText(const void* Record, std::string& Text) {
  if (!Record) {
    Text.clear();
    return;
  }
  const TBestillingRecord& r = OrderOf(Record);
  Text = FloatShortText(2, r.Antall) + " " + r.Enhet.get() + " " + r.VareTekst.get();
}

bool TdBBestilling::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

bool TdBBestilling::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                                bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const TBestillingRecord& r = OrderOf(Record);
  constexpr double x = 3, labelWidth = 25;
  // Each print call returns the height where the next one starts, so y has to be carried through
  // in this order.
  double y = p->PrintHeader();
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintLabelValue(p->LanText("¦Tittel¦Title"), TableName, x, y, labelWidth);
  p->SetBold(false);
  p->SetFontSize(12);
  y = p->DrawLine(x, y, p->PrintableWidth(), y, 0.1);
  y += 1;
  y = p->PrintLabelValue(p->LanText("¦Ref¦Ref"), std::to_string(r.Header.RecNo), x, y, labelWidth);
  y += 2;
  // The note gets the width left beside its label: on a printable width of 190 that is 190 - 3 -
  // 25 = 162.
  y = p->PrintLabelWrapped(p->LanText("¦Tekst¦Text"), r.Anmerkning.get(), x, y, labelWidth,
                           p->PrintableWidth() - x - labelWidth);
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, 3, y + 5);
  return true;
}

void TdBBestilling::InitRecord(void* Record) {
  // The base class goes first, so that the supplier set below is not overwritten by its
  // initialisation.
  TdbView::InitRecord(Record);
  if (!Record) return;
  TBestillingRecord& r = OrderOf(Record);
  if (LoginProfile.SubPacker) {
    r.LeverandorGln = LoginProfile.OwnGLN;
    r.LeverandorNavn.set(CurrentUser.Name.get());
  } else {
    const TPakkeri& own = OwnPakkeri();
    r.LeverandorGln = own.Gln;
    r.LeverandorNavn.set(own.Name);
  }
}

// Without a view there are no presets: the order gets only the present time and the user's name on
// top of the base initialisation, and the result is still true. Only a null record gives false.
bool TdBBestilling::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  TdbView::InitNewRecord(FilterText, Record, View);
  if (!Record) return false;
  TBestillingRecord& r = OrderOf(Record);
  const double now = NowDateTime();
  r.BestillingsDato = now;
  r.BestilltAv.set(CurrentUserName());
  if (!View) return true;
  const TBestillingPresets p = PresetsOf(View);
  r.Rabatt = p.Rabatt;
  const std::string name = p.LastName + " " + p.FirstName;
  // A cash sale belongs to the fixed cash customer, not to a member. The last name preset here
  // holds who received the order, and one day serves as order, delivery and delivered date.
  if (FilterText == FilterKontantSalg) {
    r.BestillingType = BestillingCash;
    r.KundeNr = KontantKundeNr;
    r.MedlemFp = 0;
    r.MottattAv.set(p.LastName);
    r.BestillingsDato = r.LeveringsDato = r.LevertDato = p.OrderDay;
    r.BetalingsType = BetalingKontant;
  } else if (FilterText == FilterDirekteSalg) {
    // In a direct sale the Extra preset is the receiver, not the delivery method, and the order
    // counts as delivered on the delivery day.
    r.BestillingType = BestillingDirect;
    r.KundeNr = p.KundeNr;
    r.MedlemFp = p.MedlemFp;
    r.BestillingsDato = p.OrderDay;
    r.LevertDato = r.LeveringsDato = p.DeliveryDay;
    r.KundeNavn.set(name);
    r.MottattAv.set(p.Extra);
    r.BetalingsType = BetalingFaktura;
  } else if (FilterText == FilterTelefonSalg) {
    // A phone order is dated today whatever the order day preset says, and this is the only branch
    // that uses the order reference preset.
    r.BestillingType = BestillingPhone;
    r.KundeNr = p.KundeNr;
    r.MedlemFp = p.MedlemFp;
    r.BestillingsDato = Today();
    r.LeveringsDato = p.DeliveryDay;
    r.KundeNavn.set(name);
    r.LeveringsMetode.set(p.Extra);
    r.OrdreNr.set(p.OrdreNr);
    r.BetalingsType = BetalingFaktura;
  } else {
    // Any filter text other than the three words above lands here, and only the web word gives a
    // web order; an unknown or empty text gives an ordinary one.
    r.BestillingType = FilterText == FilterBestOverNett ? BestillingWeb : BestillingOrdinary;
    r.KundeNr = p.KundeNr;
    r.MedlemFp = p.MedlemFp;
    r.BestillingsDato = p.OrderDay;
    r.LeveringsDato = p.DeliveryDay;
    r.KundeNavn.set(name);
    r.LeveringsMetode.set(p.Extra);
    r.BetalingsType = BetalingFaktura;
  }
  // A preset day that was never set is 0, so anything below 1 is replaced by today.
  if (r.BestillingsDato < 1) r.BestillingsDato = Today();
  if (r.LeveringsDato < 1) r.LeveringsDato = Today();
  // The record number found by customer number wins over the preset one, which stays when nothing
  // is found. The cash customer is left out so that its MedlemFp remains 0.
  if (r.KundeNr > 0 && r.KundeNr != KontantKundeNr && dBMedlem) {
    std::int32_t fp = 0;
    if (dBMedlem->FindMedlemFpByNr(r.KundeNr, fp)) r.MedlemFp = fp;
  }
  return true;
}

void TdBBestilling::PrepareCopy(TLinkView*, void* Record, std::int32_t) {
  if (!Record) return;
  // This must be a full copy, not a reference: src and r are the same memory, and InitRecord
  // resets it before the fields are copied back. A field not listed below, such as packed
  // quantity, delivered date, invoice or waybill, keeps what InitRecord gave it. A new record
  // field that a copy should carry has to be added to the list.
  const TBestillingRecord src = OrderOf(Record);
  TBestillingRecord& r = OrderOf(Record);
  InitRecord(Record);
  r.Antall = src.Antall;
  r.BestillingType = src.BestillingType;
  r.KundeNr = src.KundeNr;
  r.MedlemFp = src.MedlemFp;
  r.VareFp = src.VareFp;
  r.LeveringsMetode = src.LeveringsMetode;
  r.Lokasjon = src.Lokasjon;
  r.VareFilter = src.VareFilter;
  r.VareTekst = src.VareTekst;
  r.Enhet = src.Enhet;
  r.KundeNavn = src.KundeNavn;
  r.Pris = src.Pris;
  r.Rabatt = src.Rabatt;
  r.Belop = src.Belop;
  r.MvaProsent = src.MvaProsent;
  r.AnnenVare = src.AnnenVare;
  r.PrisFast = src.PrisFast;
  r.VareFlagg = src.VareFlagg;
  r.KundeGln = src.KundeGln;
  // Replaces the own company or sub-packer that InitRecord has just put in as supplier.
  r.LeverandorGln = src.LeverandorGln;
  r.LeverTilGln = src.LeverTilGln;
  r.PakketVedAntall = src.PakketVedAntall;
  r.LeverandorNavn = src.LeverandorNavn;
  r.LeverTilNavn = src.LeverTilNavn;
  r.LeverTilNr = src.LeverTilNr;
  r.LeverTilFp = src.LeverTilFp;
  r.KgPrEnhet = src.KgPrEnhet;
  r.VareNr = src.VareNr;
  r.PrisEnhet = src.PrisEnhet;
  r.SubUnitNavn = src.SubUnitNavn;
  r.AntSubUnits = src.AntSubUnits;
  r.PrisDag = src.PrisDag;
  r.HandteresAvGln = src.HandteresAvGln;
  r.HandteresAvNavn = src.HandteresAvNavn;
  r.BestillingsDato = NowDateTime();
  r.BestilltAv.set(CurrentUserName());
}

bool TdBBestilling::CanEdit(TRecordEditForm* EditForm, TLinkView*, const void* Record,
                            std::string& Reason) {
  Reason.clear();
  auto* form = dynamic_cast<QWidget*>(EditForm);
  // A finished waybill opens its orders read-only (its owner is read-only).
  if (form && form->parentWidget() && form->parentWidget()->property("ReadOnly").toBool()) {
    Reason = "Fraktbrev er ferdig og bestilling kan ikkje endrast !!";
    return false;
  }
  if (Record && OrderOf(Record).FakturaFp > 0) {
    // Reason is filled even when the user's level allows the edit, so a caller must go by the
    // result and not by whether Reason is empty.
    Reason = "Varen er fakturert og kan ikkje endrast !!";
    return UserLevel() >= InvoicedEditLevel;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Stock

std::int32_t TdBBestilling::StockUnits(double Quantity) {
  // The default rounding mode rounds halves to the even neighbour.
  return static_cast<std::int32_t>(std::nearbyint(Quantity));
}

// Works on the difference, so saving an order again without a new packed quantity books nothing.
// Packed going from 2 to 5 gives 3 units and a stock change of -3; from 5 to 2 gives -3 and puts 3
// back. A difference of 0.5 rounds to 0 and books nothing, while 1.5 books 2.
std::int32_t TdBBestilling::BookStockChange(const TBestillingRecord& Order, double OldPacked) {
  if (Order.AnnenVare != 0 || Order.VareFp <= 0 || !dBVare) return 0;
  const std::int32_t units = StockUnits(Order.AntallPakket - OldPacked);
  if (units == 0) return 0;
  dBVare->ChangeStock(Order.VareFp, -units);
  return units;
}

TBestillingLocks TdBBestilling::GetLocks(const TBestillingRecord& Order) {
  TBestillingLocks l;
  l.Edi = Order.EdiFp > 0;
  l.EdiOnWaybill = l.Edi && Order.FraktBrevFp > 0;
  l.Invoiced = Order.FakturertDag > 0;
  l.Transferred = Order.OverfortDag > 0;
  // The record's own days settle the matter without a request. Otherwise the server is asked only
  // for an order on a waybill or invoice whose FraFakturering is 0; an order with neither is
  // unlocked at once.
  if (l.Invoiced || l.Transferred) {
    l.Locked = true;
  } else if (Order.FraFakturering == 0 && (Order.FraktBrevFp > 0 || Order.FakturaFp > 0)) {
    l.ServerAsked = true;
    // The result is not used: both flags are cleared before the request, so a request that fails
    // leaves them false.
    GetLockState(Order.Header.RecNo, l.FlagR, l.FlagA);
    l.Locked = l.FlagA || l.FlagR;
  }
  return l;
}

// ---------------------------------------------------------------------------
// Order operations

void TdBBestilling::AddOrdersFromItems(TEntityWindow* Form, const std::string& FilterText,
                                       TLinkView* View, const std::string& CustomerName,
                                       std::int32_t CustomerNo, std::int32_t CustomerFp,
                                       std::int32_t Kind) {
  // Runs in three stages: the user marks items in the search, several items are confirmed, then
  // one order is built for each. A single item is handed to the edit form and not saved here;
  // several are saved directly and added to the grid.
  QWidget* owner = dynamic_cast<QWidget*>(Form);
  if (CustomerNo <= 0) {
    LanMessageDlg(owner, "¦Kunde ikke valgt¦Customer not selected¦Kunde ikkje valgt¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // Times count in days and a day has 1440 minutes, so the groups of the last search are offered
  // again for five minutes. LastSearchTime 0 counts as long ago.
  if (NowDateTime() - LastSearchTime > 5.0 / 1440) {
    LastHovedGruppe.clear();
    LastUnderGruppe.clear();
  }
  std::vector<std::int32_t> items;
  {
    // The item search, several items may be marked.
    TScreenArgs args;
    // Three parts separated by bars: the filter, the main group and the sub group. The bars stay
    // when the groups are empty.
    args.Text = FilterText + "|" + LastHovedGruppe + "|" + LastUnderGruppe;
    args.Left = 160;
    args.Top = 150;
    args.Modal = true;
    // The result is read right after this call, so the search has to be modal. QPointer turns null
    // if the window is destroyed meanwhile, which the casts below then treat as a cancelled
    // search.
    QPointer<QWidget> search = OpenScreen("TVareSearch", owner, args);
    auto* dialog = qobject_cast<QDialog*>(search.data());
    auto* form = dynamic_cast<TViewForm*>(search.data());
    if (!dialog || !form || dialog->result() != mrOk) {
      if (search) search->deleteLater();
      return;
    }
    std::int32_t line = -1, fp = 0;
    while (form->View->NextSelectedFp(line, fp))
      if (fp > 0) items.push_back(fp);
    // With nothing marked, the line the cursor stands on counts as the choice.
    if (items.empty() && form->View->CurrentFp() > 0) items.push_back(form->View->CurrentFp());
    if (auto* main = search->findChild<QComboBox*>("EHovedGruppe"))
      LastHovedGruppe = main->currentText().toStdString();
    if (auto* sub = search->findChild<QComboBox*>("EUnderGruppe"))
      LastUnderGruppe = sub->currentText().toStdString();
    search->hide();
    search->deleteLater();
  }
  if (items.empty()) return;
  // Set only after an accepted search with at least one item, so a cancelled search does not
  // prolong the five minutes.
  LastSearchTime = NowDateTime();
  if (items.size() > 1 &&
      LanMessageDlg(owner,
                    "Skal du legge inn bestilling på " + std::to_string(items.size()) + " varer ",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  auto* view = dynamic_cast<TView*>(View);
  for (const std::int32_t itemFp : items) {
    TVareRecord vare{};
    // An item that cannot be read is skipped and the others still get their orders.
    if (!dBVare || !dBVare->GetRecord(itemFp, &vare)) continue;
    TBestillingRecord r{};
    // The text here is the item search filter, so the kind InitNewRecord derives from it is
    // provisional. Kind, customer and order date are set again below and must stay after this
    // call.
    InitNewRecord(FilterText, &r, View);
    r.BestillingType = Kind;
    r.KundeNr = CustomerNo;
    r.MedlemFp = CustomerFp;
    r.KundeNavn.set(CustomerName);
    r.Header.ChangedBy.set(Utf8Left(CurrentUserName(), 16));
    r.Header.ChangeDate = TodayDayNumber();
    r.BestillingsDato = NowDateTime();
    r.Antall = 1;
    BestillingSetVare(vare, r);
    // Direct and cash sales count as handed over at once: one unit packed and delivered at the
    // order time.
    if (Kind == BestillingDirect || Kind == BestillingCash) {
      r.AntallPakket = 1;
      r.LevertDato = r.BestillingsDato;
    }
    // Has to follow BestillingSetVare, so that the price the record holds after that call is the
    // one multiplied. With a quantity of 1 the amount equals Pris.
    r.Belop = r.Pris * r.Antall;
    if (items.size() == 1) {
      OpenEditFormForCopy(Form, dynamic_cast<TEntityViewForm*>(Form), 150, 250, &r, "");
      return;
    }
    std::string line;
    const std::int32_t oversikt = view ? view->LinkViewCtl().OversiktNr : 0;
    // SaveRecord hands back the grid text in line, and the record number is read after it because
    // a new order has none before it is stored.
    if (SaveRecord(&r, oversikt, line, 3) && view) view->AddLine(line, r.Header.RecNo);
  }
  if (view) view->update();
}

bool TdBBestilling::SetDelivered(TLinkView* View, double DeliveredDate) {
  // Cleared before the early returns, so LastRefused never reports the count of an earlier call.
  lastRefused_ = 0;
  auto* view = dynamic_cast<TView*>(View);
  if (!view || view->SelectedCount() < 1) return false;
  QWidget* owner = OwnerOf(View);
  if (LanMessageDlg(owner,
                    "Er alt levert til " + std::to_string(view->SelectedCount()) +
                        " bestillinger ?",
                    TMsgDlgType::Information, mbYes | mbNo) != mrYes)
    return false;
  std::vector<std::int32_t> refused;
  const std::int32_t today = TodayDayNumber();
  const std::int32_t oversikt = view->LinkViewCtl().OversiktNr;
  std::int32_t line = -1, fp = 0;
  // The selection is collected before any line is rewritten, so the loop below does not depend on
  // the grid's state while it changes lines.
  std::vector<std::pair<std::int32_t, std::int32_t>> selected;
  while (view->NextSelectedFp(line, fp)) selected.emplace_back(line, fp);
  for (const auto& [lineNr, orderFp] : selected) {
    TBestillingRecord r{};
    if (!ReadAndLock(orderFp, &r)) continue;
    // A delivery date may carry a time of day, so only its whole day is compared: 45000.6 counts
    // as day 45000. A refused order was already locked by ReadAndLock and must be unlocked before
    // moving on.
    if (r.LastLeveringsDato != 0 && r.LeveringsDato > 0 &&
        static_cast<std::int32_t>(std::floor(r.LeveringsDato)) != today) {
      UnlockRecord(&r);
      refused.push_back(lineNr);
      continue;
    }
    // Taken before the packed quantity is filled in, as the stock booking needs the old value.
    // With 10 ordered and 0 packed, packed becomes 10 and 10 units leave stock. With 10 already
    // packed the difference is 0 and nothing is booked a second time.
    const double oldPacked = r.AntallPakket;
    if (std::fabs(r.AntallPakket) < 0.0001) r.AntallPakket = r.Antall;
    // A weight already entered is kept. Otherwise 10 packed units of 2.5 kg give 25 kg.
    if (r.Kg < 0.0001) r.Kg = r.AntallPakket * r.KgPrEnhet;
    r.LevertDato = DeliveredDate;
    r.LevertAv.set(CurrentUserName());
    std::string text;
    // Stock is booked only after a successful save; a failed one leaves both the grid line and the
    // stock as they were.
    if (!SaveRecord(&r, oversikt, text, 3)) continue;
    view->SetLine(lineNr, text, orderFp);
    BookStockChange(r, oldPacked);
  }
  lastRefused_ = static_cast<std::int32_t>(refused.size());
  if (!refused.empty()) {
    // Leaves only the refused orders marked, so the user can see which ones the message is about.
    view->UnselectAll();
    for (const std::int32_t l : refused) view->AddToSelection(l);
    LanMessageDlg(owner,
                  std::to_string(refused.size()) +
                      " bestillingar kan ikke leveres i dag pga ulik planlagt leveringsdato ",
                  TMsgDlgType::Error, mbOK);
  }
  return true;
}

void TdBBestilling::CancelOrder(TLinkView* View) {
  auto* view = dynamic_cast<TView*>(View);
  if (!view || !view->RequireOneSelected(LanText(Caption1))) return;
  const std::int32_t lineNr = view->CurrentLine();
  const std::int32_t fp = view->LineFp(lineNr);
  TBestillingRecord r{};
  if (!GetRecord(fp, &r)) return;
  TBestillingKanseller dlg(OwnerOf(View));
  dlg.LKunde->setText(QString::fromStdString(std::to_string(r.KundeNr) + " " + r.KundeNavn.get()));
  dlg.LVare->setText(QString::fromStdString(r.VareTekst.get()));
  dlg.LAntBest->setText(QString::fromStdString(LanText("¦Bestillt¦Ordered¦¦ ") +
                                               FloatShortText(2, r.Antall) + " " + r.Enhet.get()));
  dlg.LAntPakka->setText(QString::fromStdString(LanText("¦Pakket¦Packed¦Pakka¦¦ ") +
                                                FloatShortText(2, r.AntallPakket) + " " +
                                                r.Enhet.get()));
  // Proposes the whole packed quantity as the return; the user may enter another figure.
  dlg.EAnt->setText(QString::fromStdString(FloatShortText(2, r.AntallPakket)));
  dlg.LUnit->setText(QString::fromStdString(r.Enhet.get()));
  if (dlg.ShowModal() != mrOk) return;
  // A quantity is a number: digits with at most a sign, a decimal sign and
  // blanks (the number parser alone would read a blank or a word as 0 and
  // the order would go without anything returned).
  const std::string text = TrimText(dlg.EAnt->text().toStdString());
  const bool onlyNumberChars = std::all_of(text.begin(), text.end(), [](unsigned char ch) {
    return std::isdigit(ch) || ch == ',' || ch == '.' || ch == '-' || ch == ' ';
  });
  double entered = 0;
  if (!HasDigit(text) || !onlyNumberChars || !ParseFloatText(text, entered)) {
    // Not a quantity: the order stays as it is.
    LanMessageDlg(OwnerOf(View), "¦Ugyldig antall¦Invalid quantity¦Ugyldig tal¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // Rounded by the same rule as packing, so 2.5 returns 2 units and 3.5 returns 4.
  const std::int32_t q = StockUnits(entered);
  // The order goes first: an order that cannot be deleted (another user
  // holds it) returns nothing to stock, so the stock is never counted twice.
  if (!DeleteRecord(fp, 0, 0, 0, "")) return;
  view->DeleteLine(lineNr);
  // An unstocked item or an order without an item has no stock to return to, so the order is just
  // deleted.
  if (r.AnnenVare == 0 && r.VareFp > 0) {
    if (dBVare) dBVare->ChangeStock(r.VareFp, q);
    if (dBVareBookIn) {
      const std::string dato = DateText(true, true, r.BestillingsDato);
      const std::string note = LanText("¦Returnert¦Returned¦¦ ") + DateText(true, true, Today()) +
                               LanText(" ¦av¦by¦¦ ") + "\n" + LanText("¦Bestillt av¦Ordered by¦¦ ") +
                               dato + " " + std::to_string(r.KundeNr) + " " + r.KundeNavn.get() +
                               "\n" + LanText("¦Dato¦Date¦¦ ") + dato;
      // Stock flag 0: the stock was changed above; the booking only records it.
      dBVareBookIn->Book(NowDateTime(), r.VareFp, r.VareTekst.get(), r.Enhet.get(), q, note, 0);
    }
  }
}

namespace {

// Sets one packing house into each selected order; EDI orders are left and
// counted, and reported.
std::int32_t SetPackingHouse(TdBBestilling& Table, TLinkView* View,
                             const std::function<void(TBestillingRecord&)>& Set) {
  // Set changes the record between lock and save, so the callers need only name the fields. The
  // selection is collected first, as in SetDelivered.
  auto* view = dynamic_cast<TView*>(View);
  if (!view) return 0;
  std::int32_t edi = 0;
  const std::int32_t oversikt = view->LinkViewCtl().OversiktNr;
  std::int32_t line = -1, fp = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> selected;
  while (view->NextSelectedFp(line, fp)) selected.emplace_back(line, fp);
  for (const auto& [lineNr, orderFp] : selected) {
    TBestillingRecord r{};
    if (!Table.ReadAndLock(orderFp, &r)) continue;
    // An EDI order is released untouched; without the unlock it would stay locked by this user.
    if (r.EdiFp > 0) {
      Table.UnlockRecord(&r);
      ++edi;
      continue;
    }
    Set(r);
    std::string text;
    if (Table.SaveRecord(&r, oversikt, text, 3)) view->SetLine(lineNr, text, orderFp);
  }
  if (edi > 0)
    LanMessageDlg(OwnerOf(View),
                  std::to_string(edi) +
                      " ¦bestillinger er styrt av EDI og kan ikke endres¦orders are controlled by "
                      "EDI an can not be changed¦bestillingar er styrt av EDI og kan ikkje "
                      "endrast¦¦",
                  TMsgDlgType::Error, mbOK);
  return edi;
}

}  // namespace

std::int32_t TdBBestilling::SetSupplierOfSelected(TLinkView* View, std::int64_t Gln,
                                                  const std::string& Name) {
  // The lambda captures by reference, which holds because SetPackingHouse calls it before
  // returning and does not keep it.
  return SetPackingHouse(*this, View, [&](TBestillingRecord& r) {
    r.LeverandorGln = Gln;
    r.LeverandorNavn.set(Name);
  });
}

std::int32_t TdBBestilling::SetHandledByOfSelected(TLinkView* View, std::int64_t Gln,
                                                   const std::string& Name) {
  return SetPackingHouse(*this, View, [&](TBestillingRecord& r) {
    r.HandteresAvGln = Gln;
    r.HandteresAvNavn.set(Name);
  });
}

// ---------------------------------------------------------------------------
// Server functions

double TdBBestilling::GetPeriodSum(const std::string& TextA, const std::string& TextB,
                                   std::int32_t ToDay, std::int32_t FromDay,
                                   std::int32_t MemberNo, const std::string& TextC) {
  if (!dBLink || TableNo <= 0) return 0;
  // The server takes the first day before the last, the reverse of this method's parameters.
  // Locals are needed because the request writes its answer over its arguments; the sum comes back
  // as text in s1.
  std::int32_t i1 = MemberNo, i2 = FromDay, i3 = ToDay;
  std::string s1 = TextA, s2 = TextB, s3 = TextC;
  if (!dBLink->QueryDataBase(TableNo, FnPeriodSum, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  double value = 0;
  return ParseFloatText(TrimText(s1), value) ? value : 0;
}

double TdBBestilling::GetPurchaseSum(std::int32_t MemberFp, std::int32_t FromDay,
                                     std::int32_t ToDay, const std::string& MainGroup,
                                     const std::string& SubGroup) {
  if (!dBLink || TableNo <= 0) return 0;
  // Uses the same server function, but the first integer is a member record number and not a
  // member number. The day parameters come first day before last here, opposite to GetPeriodSum,
  // so the two calls are easily mixed up.
  std::int32_t i1 = MemberFp, i2 = FromDay, i3 = ToDay;
  std::string s1, s2 = MainGroup, s3 = SubGroup;
  if (!dBLink->QueryDataBase(TableNo, FnPeriodSum, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return 0;
  double value = 0;
  return ParseFloatText(TrimText(s1), value) ? value : 0;
}

bool TdBBestilling::GetLockState(std::int32_t OrderFp, bool& FlagR, bool& FlagA) {
  FlagR = FlagA = false;
  if (OrderFp <= 0 || !dBLink || TableNo <= 0) return false;
  std::string s1;
  std::int32_t i1 = OrderFp;
  if (!dBLink->QueryS1I1(TableNo, FnLockState, s1, i1) || dBLink->LastQueryResult <= 0)
    return false;
  // Upper case makes the letters match however the server writes them. The order of the letters
  // does not matter: "RA" sets both flags.
  const std::string upper = UpperText(s1);
  FlagA = upper.find('A') != std::string::npos;
  FlagR = upper.find('R') != std::string::npos;
  // The flags are set even when this gives false: an answer of just "A" sets FlagA and returns
  // false.
  return s1.size() >= 2;
}

bool TdBBestilling::GetCrateProgress(std::int32_t OrderFp, double& Ordered, double& Made,
                                     std::int32_t& Count) {
  Ordered = Made = 0;
  Count = 0;
  if (OrderFp <= 0 || !dBLink || TableNo <= 0) return false;
  std::int32_t i1 = OrderFp, i2 = 0, i3 = 0;
  if (!dBLink->QueryI3(TableNo, FnCrateProgress, i1, i2, i3) || dBLink->LastQueryResult <= 0)
    return false;
  // The server sends quantities as whole hundredths, so 1250 means 12.5. The count is a plain
  // integer and is not divided.
  Ordered = i1 / 100.0;
  Made = i2 / 100.0;
  Count = i3;
  return true;
}
