// The consignment note from order lines of one customer: the rules of its
// lines and blocks, and the order table's operation that gathers them from
// the selected lines of an overview.

#include "orders/FraktBrevFromOrders.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "archive/MyDoc.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "records/shell/ServerFunctions.h"
#include "products/MyVare.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

// The slot is built on the first call, and later calls return that same object by reference. What
// the waybill side sets in it is therefore what MakeFraktBrevOfOrders calls.
TFraktBrevFromOrdersForm& FraktBrevFromOrdersForm() {
  static TFraktBrevFromOrdersForm slot("FraktBrevFromOrdersForm");
  return slot;
}

TShowArchivedFraktBrev& ShowArchivedFraktBrev() {
  static TShowArchivedFraktBrev slot("ShowArchivedFraktBrev");
  return slot;
}

namespace {

// Address lines 1 and 2 of a postal address with its post code and place.
void SplitAddress(const std::string& Text, std::string& Line1, std::string& Line2, std::string& PostCode,
                  std::string& Place) {
  // The country is split off so that it stays out of the place, and is then dropped, since the
  // note has no field for it.
  std::string country;
  SplitPostalAddress(Text, Line1, Line2, PostCode, Place, country);
}

}  // namespace

// With 25 crates and 10 per pallet, 25 / 10 is 2 with 5 left over, so the result is 3; 20 crates
// leave nothing over and give 2. A negative count is cut towards zero: -25 gives -2, as its
// remainder is not above 0.
std::int32_t FraktBrevPallets(std::int32_t Crates, std::int32_t CratesPerPallet) {
  if (CratesPerPallet <= 0) return 0;
  // Whole numbers: the quotient raised when a remainder is left.
  const std::int64_t c = Crates;
  std::int64_t pallets = c / CratesPerPallet;
  if (c % CratesPerPallet > 0) ++pallets;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(pallets, INT32_MIN, INT32_MAX));
}

// Crates is a whole number, used for the pallets and the packaging, while the texts are built from
// the unrounded order and item figures. 2.4 packed gives 2 crates but is written with its decimal.
TFraktBrevGoodsLine FraktBrevGoodsLineOf(const TBestillingRecord& Order, const TVareRecord& Item) {
  TFraktBrevGoodsLine line;
  line.OrderFp = Order.Header.RecNo;
  line.ItemNr = TrimText(Item.VareNr.get());
  line.ItemName = TrimText(Item.Navn.get());
  line.OrderRef = TrimText(Order.OrdreNr.get());
  line.Crates = RoundHalfUp(Order.AntallPakket);
  // The ordered quantity steps in when the packed one rounds to 0, not only when it is exactly 0.
  // With 0 packed and 12 ordered the line counts 12 crates.
  if (line.Crates == 0) line.Crates = RoundHalfUp(Order.Antall);
  line.CratesPerPallet = Item.AntPrPalle;
  line.KgPerUnit = Item.KgPrEnhet;
  line.Pallets = FraktBrevPallets(line.Crates, Item.AntPrPalle);
  const std::string unit = TrimText(Item.Enhet.get());
  const std::string subUnit = TrimText(Item.SubUnitNavn.get());
  // The item's kind decides what both texts are given in: 0 main units, 1 kilos, 2 sub-units. With
  // another kind only the weight is written and QuantityText stays empty.
  switch (Item.FraktbrevEnhet) {
    case 0:
      line.WeightText = FloatShortText(1, Item.KgPrEnhet);
      line.QuantityText = FloatText(1, Order.AntallPakket) + " " + unit;
      break;
    case 1: {
      // A weighed order uses its own kilos; otherwise they are worked out, so 10 packed at 2.5 kg
      // per unit gives 25.
      const bool weighed = Order.KgVeid != 0;
      const double kg = weighed ? Order.Kg : Order.AntallPakket * Item.KgPrEnhet;
      line.WeightText = FloatShortText(1, Item.KgPrEnhet);
      // Worked-out kilos get one decimal. Weighed kilos get three up to and including 1000, and
      // two above that.
      const std::int32_t decimals = !weighed ? 1 : (kg > 1000 ? 2 : 3);
      line.QuantityText = FloatText(decimals, kg) + " Kg";
      break;
    }
    case 2:
      // With 6 sub-units per unit and 4 packed, the weight column shows 6 and the quantity 24,
      // both followed by the sub-unit's name.
      line.WeightText = FloatText(2, Item.AntSubUnits) + " " + subUnit;
      line.QuantityText = FloatText(1, Item.AntSubUnits * Order.AntallPakket) + " " + subUnit;
      break;
    default:
      line.WeightText = FloatText(2, Item.KgPrEnhet) + " kg";
      break;
  }
  return line;
}

// Codes are compared after trimming, and a new code goes last, so the summary keeps the order in
// which codes first appear. Lines of 5 and 3 crates with the same code end as one entry of 8.
void AddFraktBrevPackaging(std::vector<TFraktBrevPackaging>& Summary, const TVareRecord& Item,
                           std::int32_t Crates) {
  const std::string code = TrimText(Item.Emballasje.get());
  if (code.empty() || Item.FakturerEmballasje == 0) return;
  auto it = std::find_if(Summary.begin(), Summary.end(),
                         [&](const TFraktBrevPackaging& p) { return p.Code == code; });
  if (it == Summary.end())
    Summary.push_back({code, Crates});
  else
    it->Crates += Crates;
}

// line1 and line2 are reused for all three addresses, so each address must be joined into the note
// before the next SplitAddress call. The sender's two lines are kept apart by a line break, while
// the receiver's and deliver-to's are put on one line with a comma.
void FillFraktBrevParties(TFraktBrevFromOrders& Note, const TSystemConfigRecord& Config,
                          const TMedlemRecord& Customer) {
  Note.CustomerFp = Customer.Header.RecNo;
  Note.MailTo = TrimText(Customer.EMail.get());
  Note.SalesOrg = TrimText(Customer.SalgsOrg.get());

  std::string line1, line2;
  Note.SenderName = TrimText(Config.Name.get());
  SplitAddress(Config.Adr.get(), line1, line2, Note.SenderPostCode, Note.SenderPlace);
  Note.SenderAddress = JoinNonBlank({line1, line2}, "\r\n");
  Note.SenderProducerNr.clear();

  Note.ReceiverName = Utf8Left(TrimText(Customer.EtterNavn.get()) + " " + TrimText(Customer.ForNavn.get()), 121);
  // The second trim removes the joining space when either name is blank, or a space left last by
  // the cut.
  Note.ReceiverName = TrimText(Note.ReceiverName);
  SplitAddress(Customer.Adresse.get(), line1, line2, Note.ReceiverPostCode, Note.ReceiverPlace);
  Note.ReceiverAddress = StrIsBlank(line2) ? line1 : line1 + ", " + line2;

  Note.DeliverToName = TrimText(Customer.LeveringNavn.get());
  SplitAddress(Customer.LeveringAdresse.get(), line1, line2, Note.DeliverToPostCode, Note.DeliverToPlace);
  Note.DeliverToAddress = StrIsBlank(line2) ? line1 : line1 + ", " + line2;

  // Carrier name and customer number are chosen as a pair. If the member names a carrier, the
  // number comes from the member too, even when blank, so the company's number with its own
  // carrier never ends up beside another carrier.
  if (!StrIsBlank(Customer.TransportorNavn.get())) {
    Note.Carrier = TrimText(Customer.TransportorNavn.get());
    Note.CarrierText = TrimText(Customer.TransportorKundeNr.get());
  } else {
    Note.Carrier = TrimText(Config.Transporter.get());
    Note.CarrierText = TrimText(Config.TrCustomerNo.get());
  }
  Note.PalletMark = Customer.BetalerFrakt != 0 ? 2 : 0;
}

// The line is moved into the note last, because the total, the packaging and the references are
// all read from it first.
void AddFraktBrevOrder(TFraktBrevFromOrders& Note, const TBestillingRecord& Order, const TVareRecord& Item) {
  TFraktBrevGoodsLine line = FraktBrevGoodsLineOf(Order, Item);
  Note.PalletTotal += line.Pallets;
  AddFraktBrevPackaging(Note.Packaging, Item, line.Crates);
  if (!line.OrderRef.empty()) {
    // The search must run before the line is added to Note.Lines, or the line would find its own
    // reference there and no reference would be written. Orders with references A, B and A give
    // "A, B".
    bool seen = false;
    for (const TFraktBrevGoodsLine& l : Note.Lines) seen = seen || l.OrderRef == line.OrderRef;
    if (!seen) Note.OrderRefs += (Note.OrderRefs.empty() ? "" : ", ") + line.OrderRef;
  }
  Note.Lines.push_back(std::move(line));
}

// ---------------------------------------------------------------------------
// The operation of the order table

namespace {

// False without a server link, and Config is then left as the caller passed it.
bool ReadSystemConfig(TSystemConfigRecord& Config) {
  if (!dBLink) return false;
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  return dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &Config,
                                static_cast<std::int32_t>(sizeof Config));
}

}  // namespace

void TdBBestilling::MakeFraktBrevFromOrders(QWidget* Form, TLinkView* View) {
  auto* view = dynamic_cast<TView*>(View);
  if (!view || !view->RequireSelection(LanText(Caption1))) return;
  // The selection is copied before any work starts, since MakeFraktBrevOfOrders goes through the
  // orders twice and may change the view's selection on the way.
  std::vector<std::pair<std::int32_t, std::int32_t>> selected;  // line, order record number
  std::int32_t line = -1, fp = 0;
  while (view->NextSelectedFp(line, fp)) selected.emplace_back(line, fp);
  MakeFraktBrevOfOrders(Form, selected, view);
}

// The one marked order of View, read; false (the view has said why when
// none or several are marked) when there is none.
static bool ReadMarkedOrder(TdBBestilling& Orders, QWidget* Form, TLinkView* View,
                            TBestillingRecord& Order) {
  auto* view = dynamic_cast<TView*>(View);
  if (!view || !view->RequireOneSelected(Form->windowTitle().toStdString())) return false;
  std::int32_t line = -1, fp = 0;
  // fp is only used once NextSelectedFp has found a line, so the order of the two conditions
  // matters.
  return view->NextSelectedFp(line, fp) && Orders.GetRecord(fp, &Order);
}

void TdBBestilling::ShowItemOfMarkedOrder(QWidget* Form, TLinkView* View) {
  TBestillingRecord o{};
  if (!dBVare || !ReadMarkedOrder(*this, Form, View, o)) return;
  // An order marked as another item, or one without an item record number, has no item form to
  // open, so the user is told and nothing more happens.
  if (o.AnnenVare || o.VareFp <= 0) {
    LanMessageDlg(Form, "Vare er ANNA VARE, dvs den er ikkje lagerført", TMsgDlgType::Information,
                  mbOK);
    return;
  }
  // The position is passed as top before left, 60 further down and to the right than the calling
  // form.
  if (TRecordEditForm* f =
          dBVare->OpenEditFormByFp(dynamic_cast<TEntityWindow*>(Form), o.VareFp, Form->y() + 60, Form->x() + 60, ""))
    dynamic_cast<QWidget*>(f)->show();
}

void TdBBestilling::ShowCustomerOfMarkedOrder(QWidget* Form, TLinkView* View) {
  TBestillingRecord o{};
  // The customer number is tested last, as o is only filled once ReadMarkedOrder has succeeded. An
  // order without a member record opens nothing and gives no message of its own.
  if (!dBMedlem || !ReadMarkedOrder(*this, Form, View, o) || o.MedlemFp <= 0) return;
  if (TRecordEditForm* f =
          dBMedlem->OpenEditFormByFp(dynamic_cast<TEntityWindow*>(Form), o.MedlemFp, Form->y() + 60, Form->x() + 60, ""))
    dynamic_cast<QWidget*>(f)->show();
}

void TdBBestilling::MakeFraktBrevOfOrder(QWidget* Form, std::int32_t OrderFp) {
  if (OrderFp <= 0) return;
  // Line -1 and the null view tell the check pass that there is no selection to move.
  MakeFraktBrevOfOrders(Form, {{-1, OrderFp}}, nullptr);
}

// Works in two passes over the same list: the first only checks and asks, the second reads each
// order again and builds the note. A refusal at the last order therefore leaves nothing half made.
void TdBBestilling::MakeFraktBrevOfOrders(QWidget* Form,
                                          const std::vector<std::pair<std::int32_t, std::int32_t>>& selected,
                                          TView* view) {
  if (selected.empty()) return;
  // The check pass: one customer, no order already on a waybill, packed or
  // the user's consent to the ordered quantities.
  std::int32_t customerNr = 0;
  // The flag marks the first order instead of a customerNr of 0, because 0 could be the number an
  // order itself holds.
  bool first = true, askedPacked = false;
  for (const auto& [lineNr, orderFp] : selected) {
    TBestillingRecord r{};
    GetRecord(orderFp, &r);
    if (first) {
      customerNr = r.KundeNr;
      first = false;
    } else if (r.KundeNr != customerNr) {
      LanMessageDlg(Form,
                    LanText("¦Fraktbrev kan bare lages til en mottaker¦Consignment not can only be made to one customer at "
                    "once¦Fraktbrev kan berra lagast til ein kunde"),
                    TMsgDlgType::Error, mbOK);
      return;
    }
    // The first order found with a consignment note ends the whole run, whether or not the user
    // wants to see that note. The selection is narrowed to its line first, so the user sees which
    // order stopped it.
    if (r.FraktBrevFp > 0) {
      if (view && lineNr >= 0) {
        view->UnselectAll();
        view->AddToSelection(lineNr);
      }
      const std::string question =
          LanText("¦Bestilling er allerede på fraktbrev nr¦Order alreay on consignment no¦Bestilling er allereie på "
                  "fraktbrev nr¦¦ ") +
          IntText(r.FraktBrevNr) + "\r\n" +
          LanText("¦Vise fraktbrev¦Show consignment note¦Vis fraktbrev¦¦ ?");
      if (LanMessageDlg(Form, question, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes) {
        if (!ShowArchivedFraktBrev()(Form, r.FraktBrevFp, r.FraktBrevNr))
          LanMessageDlg(Form,
                        LanText("¦Fant ikke fraktbrevet i arkivet¦The consignment note was not found in the "
                                "archive¦Fann ikkje fraktbrevet i arkivet¦¦") +
                            " (FraktBrev_" + IntText(r.FraktBrevNr) + ")",
                        TMsgDlgType::Information, mbOK);
      }
      return;
    }
    // The quantity is a double, so anything closer to 0 than 0.0001 counts as not packed. The
    // question comes once: a yes covers the remaining orders, and any other answer stops before
    // the note is begun.
    if (!askedPacked && std::fabs(r.AntallPakket) < 0.0001) {
      askedPacked = true;
      if (LanMessageDlg(Form,
                        LanText("¦Bestilling(er) er ikke pakket¦Order(s) not packed¦Bestilling(ar) ikkje pakka¦¦") + "\r\n" +
                            LanText("¦Bruke bestillt antall på fraktbrevet¦Use ordered amount on the consignment "
                                    "note¦Bruke antall bestillt på fraktbrevet¦¦") +
                            " ?",
                        TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    }
  }

  auto customer = std::make_unique<TMedlemRecord>();
  // One lookup is enough for the whole note, as the check pass has shown that the orders share
  // this customer number.
  if (dBMedlem) dBMedlem->GetMedlemByNr(customerNr, false, customer.get());
  auto config = std::make_unique<TSystemConfigRecord>();
  ReadSystemConfig(*config);

  TFraktBrevFromOrders note;
  note.DateTime = NowDateTime();
  FillFraktBrevParties(note, *config, *customer);
  for (const auto& [lineNr, orderFp] : selected) {
    TBestillingRecord r{};
    GetRecord(orderFp, &r);
    // A new, zeroed item record for each order keeps an order without an item from taking over the
    // name, weight and packaging of the order before it.
    auto item = std::make_unique<TVareRecord>();
    if (dBVare && r.VareFp > 0) dBVare->GetRecord(r.VareFp, item.get());
    AddFraktBrevOrder(note, r, *item);
  }
  // The slot returns the new waybill number, so 0 or less means that no note was made.
  if (FraktBrevFromOrdersForm()(Form, note) <= 0)
    LanMessageDlg(Form,
                  LanText("¦Fikk ikke fraktbrevnummer fra serveren, fraktbrevet er ikke laget¦No consignment number from "
                  "the server, the consignment note was not made¦Fekk ikkje fraktbrevnummer frå tenaren, "
                  "fraktbrevet er ikkje laga¦¦"),
                  TMsgDlgType::Error, mbOK);
}
