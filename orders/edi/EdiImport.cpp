// The EDI message import: one received order message into an EDI message
// record and its lines, in the order the workbench's import takes its
// steps (header, kind, ZADO values, archive copy, seller, parties, the
// message record, the lines, the lines no longer ordered, the end).

#include "orders/edi/EdiImport.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/net/dBLink.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiImportRun.h"
#include "orders/edi/EdiOrder.h"
#include "orders/edi/EdifactOrders.h"
#include "orders/edi/ZadoOrder.h"
#include "products/MyVare.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"

namespace {

// The list of the workbench the import's saves answer for.
constexpr std::int32_t kWorkbenchView = 11;

const char* const kFreightSent =
    "¦Fraktbrev sendt, melding ignorert¦Consignment sendt, message ignored¦Fraktbrev sendt, melding "
    "ignorert¦¦";

std::string Num(std::int64_t Value) { return std::to_string(Value); }

std::string Trimmed(const std::string& Text) { return TrimText(Text); }

// A date-time of a ZADO header element: day.month.year with a time, or
// year-month-day; 0 when it is neither.
double ZadoDate(const std::string& Text) {
  const std::string t = TrimText(Text);
  if (t.empty()) return 0;
  // A result not above 0 counts as not read, so the second form is tried. Callers get 0 for an
  // empty and for an unreadable text alike.
  double v = ParseDMYDateTime(t);
  if (v > 0) return v;
  v = ParseIsoDateTime(t);
  return v > 0 ? v : 0;
}

// A plain search for the texts in any order, not a reading of the XML: a tag written with
// attributes does not match "<Order>".
bool HasAll(const std::string& Text, std::initializer_list<const char*> Parts) {
  return std::all_of(Parts.begin(), Parts.end(),
                     [&](const char* p) { return Text.find(p) != std::string::npos; });
}

// The lines of an order number the server lists (list 1002/101 of the line
// table, filter "A||||" and the order number): their record numbers. The
// order number is checked again on each line when it is used.
std::vector<std::int32_t> ExistingLines(const std::string& OrderNo) {
  // Gathers the numbers in list order first. Without the line table, or when the request fails,
  // the result is as empty as for an order without lines, and DropLeftOver then has nothing to
  // delete.
  std::vector<std::int32_t> fps;
  if (!dBEDIItem) return fps;
  TStrFpList list;
  const std::int32_t today = TodayDayNumber();
  // The filter is cut to 45, of which "A||||" takes five and leaves 40 for the order number. As
  // "|" parts the filter's fields, KeysRefused must have turned down order numbers that hold one.
  const std::string filter = Utf8Left("A||||" + OrderNo, 45);
  if (!dBEDIItem->RequestList(1002, 101, 1, 0, today - 365, today + 2, filter, list, false))
    return fps;
  for (std::int32_t row = 0; row < list.Count(); ++row)
    if (list.GetFp(row) > 0) fps.push_back(list.GetFp(row));
  // std::unique removes neighbours alone, hence the sort first: rows 7, 3, 7 become 3, 7, and each
  // line is handled once.
  std::sort(fps.begin(), fps.end());
  fps.erase(std::unique(fps.begin(), fps.end()), fps.end());
  return fps;
}

// A line of the order number that is not yet deleted, read afresh.
bool ReadExistingLine(std::int32_t Fp, const std::string& OrderNo, TEDIItemRecord& Line) {
  if (!ReadEdiRecord(*dBEDIItem, Fp, &Line)) return false;
  // The order number is cut to 20 before it is compared, so a longer one still meets a stored text
  // that was cut the same way.
  return Trimmed(Line.OrderNo.get()) == Trimmed(Utf8Left(OrderNo, 20)) && !Line.Deleted;
}

// The waybill that carries the line: its own mark, else its order's.
std::int32_t LineWaybill(const TEDIItemRecord& Line) {
  // The line's own value goes back as it is when it names a waybill, or when there is no order or
  // order table to ask. An order that cannot be read gives 0.
  if (Line.FraktBrevFp > 0 || Line.BestillingFp <= 0 || !dBBestilling) return Line.FraktBrevFp;
  auto order = std::make_unique<TBestillingRecord>();
  return ReadEdiRecord(*dBBestilling, Line.BestillingFp, order.get()) ? order->FraktBrevFp : 0;
}

// The log line of a stored line: kind text, quantity, product name and
// status text.
std::string LineLogText(const TEDIRecord& Msg, const TEDIItemRecord& L) {
  return Msg.OrderKindText.get() + " " + Num(L.QuantityOrdered) + " " + L.ItemNameOrdered.get() +
         " " + L.StatusText.get();
}

// Imports one message and serves for that one alone. ReadHeader fills msg_ from the reader, the
// checks in Run may then end the import, and after the message record is stored StoreLines and
// DropLeftOver work on its lines. The steps pass their findings on through the members:
// AlreadyStored fills storedLineIds_ for StoreLines, and StoreLines leaves in existing_ what
// DropLeftOver has to delete.
class TImport {
 public:
  // The text is copied, but the record is held by reference here and handed to run_ too, so the
  // caller's record must outlive this object.
  TImport(TEdiWorkbench& Bench, const std::string& Text, int Profile, TEDIRecord& Msg)
      : run_(Bench, Msg), text_(Text), profile_(Profile), msg_(Msg) {}

  // The answer tells whether the message counts as handled. True does not mean that something was
  // stored: a message already imported, or one dropped at the seller step, gives true as well.
  bool Run();

 private:
  bool ReadHeader();
  void ArchiveCopy();
  // The refusal of a message that did not read whole: its copy in the folder
  // of refused messages, the reason in the notes and in a message.
  void KeepRefused(const std::string& Why);
  bool KeysRefused();
  bool AlreadyStored();
  void StoreLines();
  std::int32_t NewLine(const TEDI_OrderLine& Model, const std::string& Status);
  void ReplaceLine(TEDIItemRecord& Line, const TEDI_OrderLine& Model);
  void DropLeftOver();
  void End();

  TEdiImportRun run_;
  const std::string text_;
  const int profile_;
  TEDIRecord& msg_;
  std::unique_ptr<TEDI_Order> model_;
  // Comes from model_, which is kept as long as this object. It can be null, which ReadHeader
  // allows for; the later steps use it without asking.
  TEDI_Order_BaseClass* order_ = nullptr;
  // gr_ and zadoOrder_ are set from the tags found in the text. shipToMoved_ notes that ReadHeader
  // moved the consignee's GLN to the delivery party, and handled_ becomes the answer of Run once
  // the message record is stored.
  bool gr_ = false, zadoOrder_ = false, shipToMoved_ = false, handled_ = false;
  std::string typeName_;
  // Set when StoreLines has asked for the stored lines. Kinds of message that do not touch earlier
  // lines leave it false, and DropLeftOver then does nothing.
  bool existingAsked_ = false;
  // Record numbers of stored lines the message has not accounted for yet. A replacement takes out
  // each line it finds again; the rest is deleted.
  std::vector<std::int32_t> existing_;
  // Lines of the model already stored (a message fetched twice).
  std::set<std::int32_t> storedLineIds_;
};

bool TImport::Run() {
  // 1. A cleared message record holding the text, compressed. A text too
  // big for the record is not imported: the file stays on the partner's
  // server, the web service's message unregistered. The header is read all
  // the same, so that its reference number is known.
  dBEDI->InitRecord(&msg_);
  const bool fits = TdBEDI::SetMessageText(text_, msg_);
  // 2. The reader.
  gr_ = text_.find("<GoodsRequirement>") != std::string::npos;
  // Three tags are asked for together, since "<Order>" alone could stand in another XML format
  // too.
  zadoOrder_ = HasAll(text_, {"<Order>", "<Registered>", "<OrderType>"});
  // Both ZADO forms, goods requirement and order, go to the ZADO reader. For any other text
  // TEDI_Order settles the format itself, and ReadHeader takes it from the model.
  model_ = std::make_unique<TEDI_Order>(gr_ || zadoOrder_ ? TEDI_Order::CreateZADO(text_)
                                                          : TEDI_Order(text_));
  order_ = model_->Reader();
  if (!ReadHeader()) return false;
  if (!fits) {
    run_.Log("IMPORT " + Num(msg_.MessageRef) + " " + msg_.OrderNo.get() +
             ": ¦Meldingen er for stor og er ikke importert¦The message is too large and was not "
             "imported¦Meldinga er for stor og er ikkje importert¦¦");
    return false;
  }
  // 7. The archive copy.
  if (!run_.Bench.TestPanelOpen()) ArchiveCopy();
  // 8. A message of no known format ends here.
  if (msg_.Format == EDIFormat::Unknown) return false;
  // A message that did not read whole is not stored at all: it stays
  // where it came from (a file on the partner's server, a message at the
  // web service), a copy is kept in the folder of refused messages, and the
  // notes and a message say why and where it lies.
  if (const std::string why = EdiNotWholeReason(text_, *model_); !why.empty()) {
    KeepRefused(why);
    return false;
  }
  // Has to come before the order number is used to look up stored lines, which AlreadyStored and
  // ExistingLines do.
  if (KeysRefused()) return false;
  // 9. Seller.
  bool drop = false;
  // When FindSeller says no, drop decides the answer: true counts the message as handled with no
  // message record or lines stored, false counts it as not imported.
  if (!FindSeller(run_, *order_, msg_.Format == EDIFormat::ZadoXml, drop)) return drop;
  // 10, 11. Ordered-by and the parties as customers.
  StoreOrderedBy(run_);
  // shipToMoved_ goes along because the GLN now in the delivery party was sent as the ultimate
  // consignee's.
  StoreParties(run_, *order_, shipToMoved_);
  // A ZADO message whose lines are all stored already (fetched twice) is
  // handled without storing it again.
  if (AlreadyStored()) return true;
  // 12. The message record, keeping its lock.
  if (!dBEDI->WriteKeepLock(&msg_) || msg_.Header.RecNo <= 0) {
    LanMessageDlg(run_.Bench.Window(),
                  "¦EDI-meldingen kunne ikke lagres¦The EDI message could not be stored¦EDI-meldinga "
                  "kunne ikkje lagrast¦¦ (" + msg_.OrderNo.get() + ")",
                  TMsgDlgType::Error, mbOK);
    // The caller holds this record too and must not find a record number for a message that was
    // not stored. End does not run on this path, as the guard does not exist yet.
    msg_.Header.RecNo = 0;
    return false;
  }
  // From here on the message record is written and released at the end,
  // whatever happens.
  struct TEndGuard {
    TImport* Import;
    // The destructor runs on the normal return and also when StoreLines or DropLeftOver throws, so
    // the lock kept by WriteKeepLock does not outlast the import.
    ~TEndGuard() { Import->End(); }
  } guard{this};
  // Needs the message record stored, because FillEDILine writes its record number into each new
  // line.
  StoreLines();
  // Must follow StoreLines: before that, existing_ still holds the lines the message is about to
  // update.
  DropLeftOver();
  // The value is taken before the guard's destructor calls End, so the outcome of the final write
  // does not change the answer.
  return handled_;
}

// Fills msg_ from the reader in three layers: the fields common to the formats, the kind, and the
// ZADO values, which overwrite some of the earlier ones. Without a reader only the format,
// profile, dates, user and number text are set.
bool TImport::ReadHeader() {
  const bool zado = model_->Format() == TEdiOrderFormat::ZadoXml;
  // 4. Header.
  msg_.ProfileNo = profile_;
  // Sets the format and typeName_ together; the latter becomes the tail of the file name under
  // which copies of the message are kept.
  switch (model_->Format()) {
    case TEdiOrderFormat::Edifact:
      msg_.Format = EDIFormat::Edifact;
      typeName_ = "Dedip2 Std Order.TXT";
      break;
    case TEdiOrderFormat::Dedip2Xml:
      msg_.Format = EDIFormat::Dedip2Xml;
      typeName_ = "Dedip2 XML Order.XML";
      break;
    case TEdiOrderFormat::ZadoXml:
      msg_.Format = EDIFormat::ZadoXml;
      typeName_ = "ZADO XML Order.XML";
      break;
    default:
      msg_.Format = EDIFormat::Unknown;
      typeName_ = "UNKNOWN TYPE.TXT";
  }
  const double now = NowDateTime();
  if (order_) {
    msg_.MessageRef = static_cast<std::uint32_t>(order_->GetMessageNumber());
    std::string s;
    order_->GetOrderNumber(s);
    msg_.OrderNo.set(s);
    msg_.GlnOrderedBy = order_->OrderedByGLNValue();
    msg_.GlnBuyer = order_->BuyerGLNValue();
    msg_.GlnDeliveryParty = order_->DeliveryPartyGLNValue();
    msg_.GlnUltimateConsignee = order_->UltimateConsigneeGLNValue();
    msg_.GlnInvoicee = order_->InvoiceeGLNValue();
    msg_.GlnSupplier = order_->SupplierGLNValue();
    msg_.GlnShipFrom = order_->ShipFromGLNValue();
    msg_.DeliveryDate = order_->GetDeliveryDate();
    msg_.CollectionDate = order_->GetPickupDate();
    const double date = order_->GetOrderDate();
    // An order date below 1 counts as missing and the time of the import takes its place.
    // MessageDate below gets the same value.
    msg_.OrderDate = date < 1 ? now : date;
  } else {
    msg_.OrderDate = now;
  }
  msg_.ImportedBy.set(CurrentUser.Name.get());
  // The reference number followed by a comma, as the field keeps its
  // numbers (the import of one message writes its own once).
  msg_.MessageNo.set(Num(msg_.MessageRef) + ",");
  msg_.MessageDate = msg_.OrderDate;
  if (!order_) return true;

  // 5. Kind. Rush orders are ordinary orders with their own kind text.
  const char* kindText = "";
  // The first test that holds decides. When none does, Kind keeps the value of the cleared record
  // and the kind text is empty. For a goods requirement the ZADO step below sets the text again
  // and, where it knows the kind, that as well.
  if (order_->IsNewOrder()) {
    msg_.Kind = EDIKind::Order;
    kindText = "¦ORDRE¦ORDER¦¦";
  } else if (order_->IsReplaceOrder()) {
    msg_.Kind = EDIKind::Replacement;
    kindText = "¦ERSTATNING¦REPLACE¦¦";
  } else if (order_->IsRushOrder()) {
    msg_.Kind = EDIKind::Order;
    kindText = "¦HASTEORDRE¦RUSH ORDRER";
  } else if (order_->IsDeleteOrder()) {
    msg_.Kind = EDIKind::Deletion;
    kindText = "¦SLETTE ORDRE¦DELETE ORDER¦¦";
  }
  msg_.OrderKindText.set(EdiLan(kindText));

  // 6. ZADO.
  if (zado) {
    std::string sellerId;
    order_->GetSellerID(sellerId);
    msg_.SellerId.set(TrimText(sellerId));
    // Kept before the move below, which sets the field to 0, because the goods requirement branch
    // needs the original value.
    const std::int64_t shipTo = msg_.GlnUltimateConsignee;
    // A consignee sent without a delivery party is taken as the delivery party: consignee 123 and
    // delivery party 0 become delivery party 123 and consignee 0. When both were sent, they stay
    // as they are.
    if (msg_.GlnUltimateConsignee > 0 && msg_.GlnDeliveryParty == 0) {
      msg_.GlnDeliveryParty = msg_.GlnUltimateConsignee;
      msg_.GlnUltimateConsignee = 0;
      shipToMoved_ = true;
    }
    const TXMLReader xml = TXMLReader::CreateFromText(text_);
    if (gr_) {
      // In a goods requirement the consignee becomes the delivery party whatever delivery party
      // was sent, unlike the move above, which fills an empty one.
      msg_.GlnDeliveryParty = shipTo;
      msg_.GlnUltimateConsignee = 0;
      // The plan's reference; a plan that carries none keeps the order
      // reference the reader found, so that its changes can find it.
      const std::string ref = TrimText(xml.ReadStr("GoodsRequirementRef"));
      if (!ref.empty()) msg_.OrderNo.set(ref);
      msg_.CollectionDate = 0;
      msg_.PlanBegin = ZadoDate(xml.ReadStr("BeginDate"));
      msg_.PlanEnd = ZadoDate(xml.ReadStr("EndDate"));
      // A plan covers a period and not one day; its first day serves as the delivery date. The
      // lines take it over in FillEDILine when they carry no date of their own.
      msg_.DeliveryDate = msg_.PlanBegin;
      msg_.OrderKindText.set(TrimText(xml.ReadStr("GoodsRequirementType")));
      if (order_->IsGoodsRequirementNew())
        msg_.Kind = EDIKind::Plan;
      else if (order_->IsGoodsRequirementReplace())
        msg_.Kind = EDIKind::PlanChange;
      else if (order_->IsGoodsRequirementDelete())
        msg_.Kind = EDIKind::PlanDeletion;
    } else if (zadoOrder_) {
      msg_.OrderNo.set(TrimText(xml.ReadStr("OrderRef")));
      // The load number goes into both fields; FillEDILine later copies the short one into the
      // lines.
      const std::string load = TrimText(xml.ReadStr("LoadID"));
      msg_.LoadIdShort.set(load);
      msg_.LoadId.set(load);
      // Without a delivery date the day of collection is used, so lines without a date of their
      // own get that one.
      if (msg_.DeliveryDate < 1) msg_.DeliveryDate = msg_.CollectionDate;
    }
  }
  return true;
}

void TImport::KeepRefused(const std::string& Why) {
  const std::string name = EdiArchiveFileName(NowDateTime(), msg_.OrderNo.get(), typeName_);
  CreateDirPath(LocalPath(EdiRefusedFolder));
  const std::string path = LocalPath(std::string(EdiRefusedFolder) + "\\" + name);
  // The result decides whether the message below names a path, so that the user is not sent to a
  // copy that could not be written.
  const bool kept = SaveStrToFile(text_, path);
  std::string text = "¦Meldingen ble ikke lest hel og er ikke lagret¦The message did not read whole "
                     "and was not stored¦Meldinga vart ikkje lesen heil og er ikkje lagra¦¦ (" +
                     Num(msg_.MessageRef) + " " + msg_.OrderNo.get() + "): " + Why;
  if (kept)
    text += "\r\n¦En kopi ligger i¦A copy lies in¦Ein kopi ligg i¦¦ " + path;
  run_.Log("IMPORT " + Num(msg_.MessageRef) + " " + msg_.OrderNo.get() + ": " + text);
  LanMessageDlg(run_.Bench.Window(), text, TMsgDlgType::Error, mbOK);
}

// Keeps the text twice, under the local "TMP" and in the server's "EDI" folder of the year.
// Neither has to succeed for the import to go on; a failure on the server is noted in the log.
void TImport::ArchiveCopy() {
  // One time serves for both the file name and the year of the folder, so a message taken in at
  // the turn of the year lies in the folder its name says.
  const double now = NowDateTime();
  const std::string name = EdiArchiveFileName(now, msg_.OrderNo.get(), typeName_);
  CreateDirPath(LocalPath("TMP"));
  SaveStrToFile(text_, LocalPath("TMP/" + name));
  int year = 0, month = 0, day = 0;
  DecodeDateValue(now, year, month, day);
  std::string why;
  if (!dBLink || !dBLink->SaveServerFile("EDI\\" + Num(year), name, text_, true, why))
    run_.Log("¦Arkivkopi ble ikke lagret på serveren¦The archive copy was not saved on the "
             "server¦Arkivkopien vart ikkje lagra på tenaren¦¦: " + name + (why.empty() ? "" : " (" + why + ")"));
}

// Tests the texts as the reader gives them and not just the fields of msg_: the GLNs are kept
// there as numbers, where a stray character would no longer show. The order number of msg_ is
// tested besides the reader's, since ReadHeader may have replaced it with a reference read from
// the XML.
bool TImport::KeysRefused() {
  std::vector<std::string> keys = {msg_.OrderNo.get(), msg_.SellerId.get()};
  std::string s;
  for (auto get : {&TEDI_Order_BaseClass::GetOrderedByGLN, &TEDI_Order_BaseClass::GetBuyerGLN,
                   &TEDI_Order_BaseClass::GetDeliveryPartyGLN,
                   &TEDI_Order_BaseClass::GetUltimateConsigneeGLN,
                   &TEDI_Order_BaseClass::GetInvoiceeGLN, &TEDI_Order_BaseClass::GetSupplierGLN,
                   &TEDI_Order_BaseClass::GetShipFromGLN, &TEDI_Order_BaseClass::GetSellerID,
                   &TEDI_Order_BaseClass::GetOrderNumber}) {
    (order_->*get)(s);
    keys.push_back(s);
  }
  // One refused text is enough to turn the whole message down.
  const bool refused = std::any_of(keys.begin(), keys.end(), EdiKeyTextRefused);
  if (!refused) return false;
  const std::string text =
      "¦Meldingen er ikke importert: ordrenummer, GLN eller selger-ID inneholder «|» eller et "
      "kontrolltegn¦The message was not imported: its order number, a GLN or the seller ID holds "
      "\"|\" or a control character¦Meldinga er ikkje importert: ordrenummer, GLN eller seljar-ID "
      "inneheld «|» eller eit kontrollteikn¦¦";
  run_.Log("IMPORT " + Num(msg_.MessageRef) + ": " + text);
  LanMessageDlg(run_.Bench.Window(), text, TMsgDlgType::Error, mbOK);
  return true;
}

bool TImport::AlreadyStored() {
  // A message without lines must leave here: the comparison at the end would find 0 of 0 lines
  // stored and call it imported already.
  if (msg_.Format != EDIFormat::ZadoXml || order_->LineCount() == 0) return false;
  // Changes and deletions are meant to find their lines stored, so finding them says nothing about
  // a second fetch.
  if (msg_.Kind != EDIKind::Order && msg_.Kind != EDIKind::Plan) return false;
  for (std::int32_t i = 0; i < order_->LineCount(); ++i) {
    TEDI_OrderLine m{};
    order_->GetLine(i, m);
    auto stored = std::make_unique<TEDIItemRecord>();
    if (dBEDI->FindEDILine(msg_.OrderNo.get(), m.LineNo, msg_.GlnSupplier, 90, 0, "", "", 1, true,
                           *stored))
      storedLineIds_.insert(m.LineNo);
  }
  // The set counts different line numbers, so the message passes as stored when as many numbers
  // were found as it has lines.
  if (storedLineIds_.size() < static_cast<std::size_t>(order_->LineCount())) return false;
  run_.Log("¦Allerede importert, ikke lagret på nytt¦Already imported, not stored again¦Alt "
           "importert, ikkje lagra på nytt¦¦: " + Num(msg_.MessageRef) + " " + msg_.OrderNo.get());
  return true;
}

// Stores one new line, shows it in the workbench and gives back its record number, or 0 when the
// save failed. A failure is logged here, so the callers just go on with the next line.
std::int32_t TImport::NewLine(const TEDI_OrderLine& Model, const std::string& Status) {
  auto line = std::make_unique<TEDIItemRecord>();
  dBEDIItem->InitRecord(line.get());
  FillEDILine(*line, Model, msg_);
  // Must follow FillEDILine, which sets a status text from the kind of the message; a replacement
  // overrides it for lines that are new.
  if (!Status.empty()) line->StatusText.set(EdiLan(Status));
  // A line imported by a sub-packer is marked at once with that login's own GLN and user name as
  // the packing house.
  if (LoginProfile.SubPacker && LoginProfile.OwnGLN > 0) {
    line->GlnPackingHouse = LoginProfile.OwnGLN;
    line->PackingHouseName.set(CurrentUser.Name.get());
  }
  std::string text;
  // The save fills text with the row for the workbench list, which InsertLine then shows. A save
  // that reports success without a record number counts as failed too.
  if (!dBEDIItem->SaveRecord(line.get(), kWorkbenchView, text) || line->Header.RecNo <= 0) {
    run_.Log("¦Linjen kunne ikke lagres¦The line could not be stored¦Lina kunne ikkje lagrast¦¦: " +
             line->ItemNameOrdered.get());
    return 0;
  }
  run_.Bench.InsertLine(line->Header.RecNo, text);
  return line->Header.RecNo;
}

// Chooses by kind and format what happens to the lines; the first branch that fits does the work.
// Branches that concern lines stored earlier fetch their numbers into existing_ first and leave
// there what DropLeftOver is to delete.
void TImport::StoreLines() {
  const std::uint8_t kind = msg_.Kind;
  const bool zado = msg_.Format == EDIFormat::ZadoXml;
  auto askExisting = [&] {
    existing_ = ExistingLines(msg_.OrderNo.get());
    existingAsked_ = true;
  };
  // 13.1 A plan changed or deleted: the stored lines of its order number.
  if (zado && (kind == EDIKind::PlanChange || kind == EDIKind::PlanDeletion)) {
    // Has to be asked before new lines are stored. Otherwise the lines of the changed plan would
    // stand in existing_ themselves and DropLeftOver would delete them again.
    askExisting();
    handled_ = true;
    // Nothing is added for a deletion. existing_ stays complete, so DropLeftOver goes through all
    // of the plan's lines.
    if (kind == EDIKind::PlanDeletion) return;
  }
  // 13.2 An order (a rush order too) or a plan: every line a new EDI line.
  if (kind == EDIKind::Order || kind == EDIKind::Plan || (zado && kind == EDIKind::PlanChange)) {
    // A changed plan comes through here as well: its lines are stored as new ones, and the earlier
    // ones go in DropLeftOver.
    for (std::int32_t i = 0; i < order_->LineCount(); ++i) {
      TEDI_OrderLine m{};
      order_->GetLine(i, m);
      // Lines of a message fetched twice are not stored again.
      if (storedLineIds_.count(m.LineNo)) continue;
      const std::int32_t fp = NewLine(m, "");
      // One line that could not be stored does not stop the others, and the message still counts
      // as handled.
      if (fp <= 0) continue;
      auto line = std::make_unique<TEDIItemRecord>();
      // The line is read back so that the log shows what was stored and not what the message said.
      dBEDIItem->GetActiveRecord(fp, line.get());
      run_.Log(LineLogText(msg_, *line));
    }
    handled_ = true;
    return;
  }
  // 13.3 A ZADO deletion: every stored line of the order goes.
  if (zado && kind == EDIKind::Deletion) {
    // Leaves existing_ complete, as for a deleted plan, so the deleting itself is done by
    // DropLeftOver.
    askExisting();
    handled_ = true;
    return;
  }
  // 13.4 A ZADO replacement: the stored lines brought up to date, new
  // ones added, those no longer ordered deleted (step 14).
  if (zado && kind == EDIKind::Replacement) {
    askExisting();
    for (std::int32_t i = 0; i < order_->LineCount(); ++i) {
      TEDI_OrderLine m{};
      order_->GetLine(i, m);
      auto stored = std::make_unique<TEDIItemRecord>();
      if (dBEDI->FindEDILine(msg_.OrderNo.get(), m.LineNo, msg_.GlnSupplier, 90, 0, "", "", 1,
                             true, *stored)) {
        // Taken off the list before ReplaceLine runs, so a line that cannot be changed, because
        // its waybill is sent or it cannot be taken, is not deleted as left over either. With
        // records 11, 12 and 13 stored and 11 and 13 found again, 12 remains to be deleted.
        existing_.erase(std::remove(existing_.begin(), existing_.end(), stored->Header.RecNo),
                        existing_.end());
        ReplaceLine(*stored, m);
      } else {
        // The line is not among the stored ones, so the change added it; its status text tells it
        // apart from a line of a new order.
        const std::int32_t fp = NewLine(m, "¦ENDRE-NY¦CHANGE-NEW¦ENDRA-NY¦¦");
        if (fp <= 0) continue;
        auto line = std::make_unique<TEDIItemRecord>();
        dBEDIItem->GetActiveRecord(fp, line.get());
        run_.Log("NEW ORDER: " + LineLogText(msg_, *line));
      }
    }
    handled_ = true;
    return;
  }
  // 13.6 Any other kind gives no lines: the message is stored alone.
  const std::string why =
      "¦Meldingen er lagret uten linjer (meldingstypen gir ingen ordrelinjer)¦The message is "
      "stored without lines (its kind gives no order lines)¦Meldinga er lagra utan liner "
      "(meldingstypen gjev ingen ordreliner)¦¦: " + msg_.OrderNo.get();
  // Replacements and deletions in the other formats end here too, as the branches above take them
  // for ZADO alone. existingAsked_ is still false, so no stored line is deleted.
  run_.Log(why);
  run_.Report(why);
  handled_ = true;
}

// 13.5 One stored line brought up to date with the changed message.
void TImport::ReplaceLine(TEDIItemRecord& Line, const TEDI_OrderLine& Model) {
  const std::string reason =
      Line.OrderNo.get() + " ¦ORDRE ERSTATT¦ORDER REPLACE¦ORDRE ERSTATT¦¦";
  // Line is filled again by Take below; the number is kept apart for the calls around it.
  const std::int32_t fp = Line.Header.RecNo;
  // A line whose waybill is sent is left exactly as it is, and the log tells why.
  if (IsLineWaybillSent(fp)) {
    run_.Log(std::string(kFreightSent) + ": " + Line.ItemNameOrdered.get());
    return;
  }
  // LineWaybill also finds a waybill that is marked on the order and not on the line itself.
  if (IsLineOnWaybill(fp)) ReopenWaybill(run_.Bench, LineWaybill(Line));
  // Everything below works on the record as Take delivers it, so the comparison of quantities and
  // units uses fresh values and not those found by the search.
  if (!run_.Take(*dBEDIItem, fp, &Line, Line.ItemNameOrdered.get())) {
    run_.Log("¦Linjen kunne ikke leses¦The line could not be read¦Lina kunne ikkje lesast¦¦: " +
             Line.ItemNameOrdered.get());
    return;
  }
  const std::int32_t newQuantity = Model.Quantity;
  std::string change;
  // The differences must be gathered before the fields are overwritten. An ordered quantity going
  // from 10 to 12 with the same unit gives ", 10 -> 12"; with no difference the text is empty and
  // clears an earlier result.
  if (newQuantity != Line.QuantityOrdered)
    change += ", " + Num(Line.QuantityOrdered) + " -> " + Num(newQuantity);
  if (Model.UnitText.get() != Line.UnitOrdered.get())
    change += ", " + Line.UnitOrdered.get() + " -> " + Model.UnitText.get();
  Line.ResultText.set(change);
  Line.MessageRef = msg_.MessageRef;
  Line.StatusText.set(EdiLan("¦ENDRET¦CHANGED¦ENDRA¦¦"));
  // Kept before it is overwritten two lines down, because AdjustOrderToChange needs the former
  // quantity. It is the one to deliver, which may differ from the one ordered.
  const std::int32_t oldQuantity = Line.QuantityDeliver;
  Line.QuantityOrdered = newQuantity;
  // The quantity to deliver starts again from the new order, whatever it had been changed to
  // before.
  Line.QuantityDeliver = newQuantity;
  Line.MinQuantity = Model.QuantityMin;
  Line.MaxQuantity = Model.QuantityMax;
  Line.LoadId.set(Model.LoadRef.get());
  Line.LoadIdZado.set(Model.LoadID.get());
  Line.GtinOrdered.set(Model.GTIN.get());
  Line.ItemNoOrdered.set(Model.SuppliersItemNo.get());
  Line.ItemNameOrdered.set(Model.Description.get());
  Line.UnitOrdered.set(Model.UnitText.get());
  Line.DeliverToName.set(Model.ShipToName.get());
  Line.DeliverToAddress.set(Model.ShipToAddress.get());
  Line.DeliverToPostCode.set(Model.ShipToPostCode.get());
  Line.DeliverToCity.set(Model.ShipToCity.get());
  // The changed line starts afresh: ready, confirmed and locked are taken back, and deletion marks
  // are lifted because the buyer orders the line again. ChangedByBuyer records where the change
  // came from.
  Line.ChangeDate = 0;
  Line.ChangedByBuyer = 1;
  Line.Ready = 0;
  Line.Confirmed = 0;
  Line.LockedAt = 0;
  Line.Deleted = 0;
  Line.DeletedByBuyer = 0;
  // A line that already led to an order has that order adjusted. Without one there is nothing to
  // adjust, and the user is told that the line may have to be put on a waybill.
  if (Line.BestillingFp > 0)
    AdjustOrderToChange(run_, Line, oldQuantity, reason);
  else
    run_.Report(msg_.LoadIdShort.get() +
                " ¦Erstatningsordre, Ny ordre må legges inn på fraktbrev¦New order might have to be "
                "added to consignment¦Ny ordre må kanskje leggjast inn på fraktbrev¦¦ " +
                Num(newQuantity) + " " + Line.ItemNameOrdered.get());
  std::string text;
  // When the save fails, the line taken above is still held and has to be released by hand, or it
  // would stay locked.
  if (dBEDIItem->SaveRecord(&Line, kWorkbenchView, text))
    run_.Bench.ReplaceLine(fp, text, true);
  else
    dBEDIItem->UnlockRecord(&Line);
  run_.Log(msg_.OrderKindText.get() + " " + Num(Line.QuantityOrdered) + "/" +
           Num(Line.QuantityDeliver) + " " + Line.ItemNameOrdered.get() + " " +
           Line.StatusText.get());
}

// 14. The stored lines the message no longer holds.
void TImport::DropLeftOver() {
  // existing_ means something only after StoreLines asked for it; the format is tested as well,
  // since just the ZADO branches compare with stored lines.
  if (!existingAsked_ || msg_.Format != EDIFormat::ZadoXml) return;
  for (std::int32_t fp : existing_) {
    auto line = std::make_unique<TEDIItemRecord>();
    // The list came from a filter on the server, so each record is read again and passed over when
    // it belongs to another order number or is already deleted.
    if (!ReadExistingLine(fp, msg_.OrderNo.get(), *line)) continue;
    // Goods on a sent waybill are under way: the line stays even though the message no longer
    // holds it, and the log says so.
    if (IsLineWaybillSent(fp)) {
      run_.Log(std::string(kFreightSent) + ": " + line->ItemNameOrdered.get());
      continue;
    }
    if (IsLineOnWaybill(fp)) ReopenWaybill(run_.Bench, LineWaybill(*line));
    // A line that cannot be taken is passed over, and neither it nor its order is touched.
    if (!run_.Take(*dBEDIItem, fp, line.get(), line->ItemNameOrdered.get())) continue;
    // The order made from the line goes first, then the line itself is marked. The reason text
    // begins with the order number.
    DeleteOrderOfLine(run_, *line,
                      line->OrderNo.get() +
                          " ¦ENDING UTELATT¦CHANGE NOT INCLUDED¦ENDRING UTELATT¦¦");
    MarkLineDeleted(run_, *line, "¦SLETTET¦DELETED¦SLETTA¦¦",
                    "¦Ordre slettet pga ordreendring¦Order deleted because ordre change¦Ordre "
                    "sletta pga ordreendring¦¦ " +
                        Num(line->QuantityOrdered) + " " + line->ItemNameOrdered.get());
  }
}

// 17. The end: the message record written and released.
void TImport::End() {
  // Writes when the record has a number and this user still holds its lock, so a record whose lock
  // was lost is not overwritten. The write brings in what the later steps changed in msg_; if it
  // fails, the lock is released here.
  if (msg_.Header.RecNo > 0 && TdbView::IsLockedByMe(&msg_)) {
    if (!dBEDI->WriteRecord(&msg_)) dBEDI->UnlockRecord(&msg_);
  }
}

}  // namespace

bool ImportEDIMessageInto(TEdiWorkbench& Bench, const std::string& Text, int ProfileIndex,
                          TEDIRecord& Message) {
  // Cleared before the tables are checked, so the caller gets an empty record and no leftovers on
  // that path too. Clearing by bytes requires that TEDIRecord stays plain data without members
  // that manage memory.
  std::memset(static_cast<void*>(&Message), 0, sizeof Message);
  if (!dBEDI || !dBEDIItem) {
    Bench.AddMessage(QString::fromUtf8(
        "¦EDI-tabellene er ikke tilgjengelige¦The EDI tables are not available¦EDI-tabellane er "
        "ikkje tilgjengelege¦¦"));
    return false;
  }
  bool answer = false;
  {
    // The inner block ends the import object, and run_ with it, before the answer goes back to the
    // caller.
    TImport import(Bench, Text, ProfileIndex, Message);
    answer = import.Run();
  }
  return answer;
}

bool ImportEDIMessage(TEdiWorkbench& Bench, const QString& Text, int ProfileIndex) {
  // This form is for callers that do not need the message record; it is thrown away after the
  // import.
  auto message = std::make_unique<TEDIRecord>();
  const QByteArray utf8 = Text.toUtf8();
  // The length is passed along, so a zero character inside the text does not cut it short.
  return ImportEDIMessageInto(Bench, std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                              ProfileIndex, *message);
}

std::string ReceivedTextAsUtf8(const std::string& Bytes) {
  // Valid UTF-8 comes back as it is; a stray byte is read as a
  // Windows-1252 character.
  return U32ToUtf8(Utf8ToU32(Bytes));
}

std::string EdiKindStatusText(std::uint8_t Kind) {
  switch (Kind) {
    case EDIKind::Order: return "¦ORDRE¦ORDER¦ORDRE¦¦";
    case EDIKind::Replacement: return "¦ENDRING¦CHANGE¦ENDRING¦¦";
    case EDIKind::Deletion: return "¦SLETT¦DELETE¦SLETT¦¦";
    case EDIKind::Plan: return "¦PLAN¦PLAN¦PLAN¦¦";
    case EDIKind::PlanChange: return "¦PLAN-ENDRE¦PLAN-CHANGE¦PLAN-ENDRE¦¦";
    case EDIKind::PlanDeletion: return "¦PLAN-SLETT¦PLAN-DELETE¦PLAN-SLETT¦¦";
    default: return "????";
  }
}

// Fills a new line from the order line and its message and then looks for the item to deliver. The
// ordered fields keep what the buyer sent, the deliver fields take the item's own data. Message
// must be stored already, because its record number is copied as the link.
void FillEDILine(TEDIItemRecord& Line, const TEDI_OrderLine& ModelLine, const TEDIRecord& Message) {
  TEDI_OrderLine m = ModelLine;
  // The name alone decides. When it is blank, name and address come from the message's delivery
  // party, while post code and city stay those of the order line.
  if (TrimText(m.ShipToName.get()).empty()) {
    m.ShipToName.set(Message.DeliveryPartyName.get());
    m.ShipToAddress.set(Message.DeliveryPartyAddress.get());
  }
  Line.EdiFp = Message.Header.RecNo;
  Line.MessageRef = Message.MessageRef;
  Line.QuantityOrdered = m.Quantity;
  Line.QuantityDeliver = m.Quantity;
  Line.Format = Message.Format;
  Line.ItemNameOrdered.set(m.Description.get());
  Line.GtinOrdered.set(m.GTIN.get());
  Line.ItemNoOrdered.set(m.SuppliersItemNo.get());
  Line.BuyerItemCode.set(m.BuyersItemCode.get());
  Line.UnitOrdered.set(m.UnitText.get());
  Line.MessageDate = Message.OrderDate;
  // A date on the line goes before the message's date.
  Line.DeliveryDate = m.DeliveryDate > 0 ? m.DeliveryDate : Message.DeliveryDate;
  Line.OrderNo.set(Message.OrderNo.get());
  Line.BuyerName.set(Message.BuyerName.get());
  Line.SellerName.set(Message.SellerName.get());
  Line.SalesOrg.set(Message.SalesOrg.get());
  Line.LineId = m.LineNo;
  Line.GlnSupplier = Message.GlnSupplier;
  Line.DeliverToName.set(m.ShipToName.get());
  Line.DeliverToAddress.set(m.ShipToAddress.get());
  Line.DeliverToPostCode.set(m.ShipToPostCode.get());
  Line.DeliverToCity.set(m.ShipToCity.get());
  Line.LoadId.set(m.LoadRef.get());
  Line.SellerId.set(Message.SellerId.get());
  Line.LoadIdZado.set(Message.LoadIdShort.get());
  Line.MinQuantity = m.QuantityMin;
  Line.MaxQuantity = m.QuantityMax;
  Line.GlnBuyer = Message.GlnBuyer;
  Line.GlnShipFrom = Message.GlnShipFrom;
  Line.Price = m.Price;
  Line.ConfirmMode = m.LineStatus;
  Line.Discount = m.Discount;
  Line.CollectionDate = Message.CollectionDate;
  Line.Kind = Message.Kind;
  // NewLine may replace this text with a status of its own.
  Line.StatusText.set(EdiLan(EdiKindStatusText(Message.Kind)));

  // The item: by GTIN, else by an item number exactly one item has.
  auto item = std::make_unique<TVareRecord>();
  std::memset(static_cast<void*>(item.get()), 0, sizeof *item);
  // A hit counts when it brings a record number above 0; without the item table both searches fail
  // quietly and the line is kept without an item.
  bool found = dBVare && dBVare->GetVareByGtin(TrimText(m.GTIN.get()), false, item.get()) &&
               item->Header.RecNo > 0;
  if (!found) {
    // Written before the second search, so it stays when that fails too and is replaced below when
    // an item is found.
    Line.ResultText.set(EdiLan("¦IKKE FUNNET¦NOT FOUND¦IKKJE FUNNEN¦¦"));
    const std::string number = TrimText(m.SuppliersItemNo.get());
    std::int32_t fp = 0, count = 0;
    // The number is used when one item alone has it. With two items of the same number neither is
    // chosen and the line stays as not found, for choosing one would be a guess.
    if (dBVare && !number.empty() && dBVare->FindVareByNr(number, fp, count) && count == 1 &&
        fp > 0)
      found = dBVare->GetActiveRecord(fp, item.get());
  }
  if (found) {
    Line.ResultText.set(EdiLan("¦VARE FUNNET¦ITEM FOUND¦VARE FUNNEN¦¦"));
    Line.ItemFpOrdered = item->Header.RecNo;
    Line.ItemFpDeliver = item->Header.RecNo;
    Line.QuantityDeliver = m.Quantity;
    Line.UnitDeliver.set(item->Enhet.get());
    Line.GtinDeliver.set(item->Gtin.get());
    Line.ItemNameDeliver.set(item->Navn.get());
    Line.ItemNoDeliver.set(item->VareNr.get());
  }
}

namespace {

// The name of the first element of an XML text (after the declaration,
// comments and processing instructions); empty when there is none.
std::string XmlRootName(const std::string& Text) {
  std::size_t at = 0;
  while ((at = Text.find('<', at)) != std::string::npos) {
    // Stepping past the "<" lets the next search go on to the following one, so "<?xml" and "<!"
    // are not taken for an element.
    if (at + 1 < Text.size() && (Text[at + 1] == '?' || Text[at + 1] == '!')) {
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    // The name ends at a blank, ">" or "/", so "<Order id="1">" gives "Order" without its
    // attribute.
    while (end < Text.size() && !std::isspace(static_cast<unsigned char>(Text[end])) &&
           Text[end] != '>' && Text[end] != '/')
      ++end;
    return Text.substr(at + 1, end - at - 1);
  }
  return {};
}

// Checks the segments of an EDIFACT message and gives the reason of the first failure, or an empty
// text when it is whole. The positions start at -1, which stands for not found.
std::string EdifactNotWhole(const TEDI_Order_DEDIP& E) {
  std::int32_t unh = -1, unt = -1, unb = -1, unz = -1;
  std::string segment;
  E.FindSegmentLine("UNB+", segment, unb);
  E.FindSegmentLine("UNH+", segment, unh);
  // Looks from UNH on, so an earlier UNT does not count. The first UNT is kept, and a UNZ counts
  // after it alone, as it closes the interchange around the message.
  for (std::int32_t i = std::max(unh, 0); i < E.SegmentCount(); ++i) {
    const std::string s = E.SegmentAt(i);
    if (unt < 0 && s.rfind("UNT+", 0) == 0) unt = i;
    if (unt >= 0 && s.rfind("UNZ+", 0) == 0) unz = i;
  }
  if (unh < 0 || unt < 0)
    return "¦Meldingen mangler sluttsegmentet UNT (den er avkortet eller ødelagt)¦The message lacks "
           "its closing segment UNT (it is cut short or broken)¦Meldinga manglar sluttsegmentet UNT "
           "(ho er avkorta eller øydelagd)¦¦";
  // UNZ is asked for only when UNB opened an interchange; a message that begins with UNH directly
  // may end with UNT.
  if (unb >= 0 && unz < 0)
    return "¦Meldingen mangler sluttsegmentet UNZ (den er avkortet)¦The message lacks its closing "
           "segment UNZ (it is cut short)¦Meldinga manglar sluttsegmentet UNZ (ho er avkorta)¦¦";
  std::int32_t line = 0;
  // Stays between UNH and the first UNT, so quantities of a further message in the same text are
  // not checked here.
  for (std::int32_t i = unh; i < unt; ++i) {
    const std::string s = E.SegmentAt(i);
    if (s.rfind("QTY+21:", 0) != 0) continue;
    // Counts the quantity segments, so the number in the reason is that of the ordered quantity in
    // question.
    ++line;
    // Takes what stands between "QTY+21:", seven characters long, and the next colon:
    // "QTY+21:48:PCE" gives "48". Without another colon substr takes the rest of the segment.
    // Unescaping comes after the cut.
    const std::string value = TEDI_Order_DEDIP::Unescape(s.substr(7, s.find(':', 7) - 7));
    std::int32_t quantity = 0;
    // An empty text is refused as well as a negative or unreadable one, while 0 is accepted.
    if (!ParseIntText(TrimText(value), quantity) || quantity < 0 || TrimText(value).empty())
      return "¦Antallet på linje¦The quantity of line¦Talet på line¦¦ " + Num(line) + " (" +
             value + ") ¦er ikke et helt tall på 0 eller mer¦is no whole number of 0 or more¦er "
             "ikkje eit heilt tal på 0 eller meir¦¦";
  }
  return {};
}

}  // namespace

std::string EdiNotWholeReason(const std::string& Text, const TEDI_Order& Model) {
  const TEDI_Order_BaseClass* order = Model.Reader();
  // A text without a reader gets no reason here; Run has already left for an unknown format before
  // it asks.
  if (!order) return {};
  // How a cut-off message shows depends on the format: EDIFACT lacks closing segments, XML lacks
  // the closing tag of its root. The check for negative quantities after this serves both.
  if (const TEDI_Order_DEDIP* edifact = Model.Edifact()) {
    const std::string why = EdifactNotWhole(*edifact);
    if (!why.empty()) return why;
  } else {
    const std::string root = XmlRootName(Text);
    // The root's closing tag comes last in an XML text, so a text cut short lacks it. A text
    // without any element is refused too.
    if (root.empty() || Text.find("</" + root + ">") == std::string::npos)
      return "¦Meldingen slutter før¦The message ends before¦Meldinga sluttar før¦¦ </" + root +
             "> (¦den er avkortet eller ødelagt¦it is cut short or broken¦ho er avkorta eller "
             "øydelagd¦¦)";
  }
  for (std::int32_t i = 0; i < order->LineCount(); ++i) {
    TEDI_OrderLine line{};
    order->GetLine(i, line);
    // One negative quantity refuses the whole message and not just its line. The number shown
    // counts from 1.
    if (line.Quantity < 0)
      return "¦Linje¦Line¦Line¦¦ " + Num(i + 1) + " ¦har negativt antall¦has a negative "
             "quantity¦har negativt tal¦¦ (" + Num(line.Quantity) + ")";
  }
  return {};
}

// "|" parts the fields of a list filter, so a key holding one would shift the fields after it.
bool EdiKeyTextRefused(const std::string& Text) {
  return std::any_of(Text.begin(), Text.end(), [](char c) {
    // Without the cast the bytes of "å" would be negative where char is signed and would pass for
    // control characters.
    const auto u = static_cast<unsigned char>(c);
    return c == '|' || u < 32 || u == 127;
  });
}

std::string EdiArchiveFileName(double Now, const std::string& OrderNo, const std::string& TypeName) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  DecodeDateValue(Now, year, month, day);
  DecodeTimeValue(Now, hour, minute, second, millis);
  char stamp[64];
  // The fixed widths with the year first make the names sort by time, and the milliseconds keep
  // messages of the same second apart: "2024_03_05-07-08-09-010".
  std::snprintf(stamp, sizeof stamp, "%04d_%02d_%02d-%02d-%02d-%02d-%03d", year, month, day, hour,
                minute, second, millis);
  std::string order;
  for (char c : OrderNo) {
    const auto u = static_cast<unsigned char>(c);
    // The order number comes from outside, so only ASCII letters, digits, "-" and "_" go into the
    // name: "AB/12 å" gives "AB12". Slashes, dots and colons cannot reach the path this way.
    if ((u < 128 && std::isalnum(u)) || c == '-' || c == '_') order += c;
  }
  return std::string(stamp) + " " + order + " " + TypeName;
}

// The three plan kinds give "1"; every other value, an unknown kind included, gives "2".
std::string ZadoReceivedStatus(std::uint8_t Kind) {
  return Kind == EDIKind::Plan || Kind == EDIKind::PlanChange || Kind == EDIKind::PlanDeletion
             ? "1"
             : "2";
}
