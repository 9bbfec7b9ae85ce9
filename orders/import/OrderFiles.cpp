/*
 * Reads an order file in one of two layouts and saves an order for each item line, listing the
 * orders in a new overview window. Both imports follow the same path: read and convert the lines,
 * check the file, open the overview, then fill, save and list one order at a time. In one layout
 * each line names its own customer, in the other a header line gives customer and dates for the
 * whole file. The overview of the latest import is remembered in a shared pointer that is reset at
 * the start of each run.
 */
#include "orders/import/OrderFiles.h"

#include <QPointer>
#include <QWidget>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "orders/BestillingCalc.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/import/OrderImportText.h"
#include "products/MyVare.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

namespace {

// The view number the imported orders are saved and listed with.
constexpr std::int32_t kImportView = 1014;
constexpr std::int16_t kOverviewType = 1002;

// Keeps the pointer in a function-local static, created on first use. Being a QPointer, it turns
// null when the overview is closed and deletes itself.
QPointer<TBestillingsOversikt>& LastOverview() {
  static QPointer<TBestillingsOversikt> overview;
  return overview;
}

template <class TRec>
std::unique_ptr<TRec> Cleared() {
  auto r = std::make_unique<TRec>();
  std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
  return r;
}

void Error(QWidget* Owner, const std::string& Text) {
  LanMessageDlg(Owner, Text, TMsgDlgType::Error, mbOK);
}

// The file's lines, read as Windows-1252; false (and the reason told) when
// it cannot be read.
bool ReadLines(QWidget* Owner, const std::string& FileName, std::vector<std::string>& Lines) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) {
    // Saved at once, because the calls that build and show the message may change errno.
    const int err = errno;
    Error(Owner, LanText("¦Kan ikke lese fila¦Cannot read the file¦Kan ikkje lese fila¦¦") + " " +
                     FileName + "\r\n" + std::strerror(err));
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    Error(Owner, LanText("¦Kan ikke lese fila¦Cannot read the file¦Kan ikkje lese fila¦¦") + " " +
                     FileName);
    return false;
  }
  // The conversion comes before the split, so all later reading works on UTF-8. The single byte E5
  // for "å", for example, becomes the two bytes C3 A5.
  Lines = TextLines(Cp1252ToUtf8(ss.str()));
  return true;
}

// A new overview of the order table for the imported lines; it starts
// empty and gets each order's line as it is saved.
// Imported: the captions "Importerte bestillinger" (else the overview's own).
TBestillingsOversikt* OpenOverview(QWidget* MainForm, bool Imported) {
  // Without a main form the overview gets no parent. It is shown before the first order is saved,
  // so it is also there as owner for the messages from SaveAndList.
  auto* overview = new TBestillingsOversikt(MainForm ? MainForm->window() : nullptr, dBBestilling,
                                            kOverviewType, kImportView, "", 0, 0, 0, 0);
  if (Imported)
    overview->SetLanCaptions("Importerte bestillinger", "Imported orders", "Importerte bestillingar");
  overview->setAttribute(Qt::WA_DeleteOnClose);
  overview->View->ClearLines();
  overview->show();
  LastOverview() = overview;
  return overview;
}

// The item of Number into Item; Fp 0 when none. Tells the user of an
// unknown or doubled number (Known is the sender's text shown with an
// unknown one).
std::int32_t FindItem(QWidget* Owner, const std::string& Number, const std::string& Known,
                      TVareRecord& Item) {
  std::int32_t fp = 0, count = 0;
  if (dBVare) dBVare->FindVareByNr(Number, fp, count);
  if (count <= 0 || fp <= 0) {
    Error(Owner, "Vare med nummer " + Number + " ikke funnen" + Known);
    return 0;
  }
  // A doubled number is only a warning: the import goes on with the record the lookup gave. An
  // unknown number returns 0, and the callers then still make an order, just without the item's
  // data.
  if (count > 1) Error(Owner, "Duplicate varenummer " + Number);
  if (!dBVare->GetRecord(fp, &Item)) return 0;
  return fp;
}

// Saves Order with the import's view and lists it in Overview.
void SaveAndList(TBestillingRecord& Order, TBestillingsOversikt* Overview) {
  std::string line;
  // Success needs both a true result and a positive record number. Otherwise the user sees the
  // item text of the failed order, and the caller goes on with its next line.
  if (!dBBestilling->SaveRecord(&Order, kImportView, line, 3) || Order.Header.RecNo <= 0) {
    Error(Overview, LanText("¦Bestillingen kunne ikke lagres¦The order could not be saved¦"
                            "Bestillinga kunne ikkje lagrast¦¦") +
                        "\r\n" + TrimText(Order.VareTekst.get()));
    return;
  }
  Overview->View->AddLine(line, Order.Header.RecNo);
  Overview->View->update();
}

// What both files set of the customer.
void SetCustomer(const TMedlemRecord& Member, TBestillingRecord& Order) {
  // The general member data is set first, and the assignments below then have the last word on
  // route, discount, orderer and type.
  BestillingSetMedlem(Member, Order);
  Order.LeveringsMetode.set(Member.Rute.get());
  Order.Rabatt = Member.RabattNett;
  Order.BestilltAv.set(CurrentUser.Name.get());
  Order.BestillingType = BestillingWeb;
}

std::string Today() { return DateText(false, false, std::floor(NowDateTime())); }

}  // namespace

TBestillingsOversikt* LastImportOverview() { return LastOverview().data(); }

// Imports the layout where each item line carries its own customer number. Orders are saved as the
// lines are read, so an error further down does not undo the earlier ones.
void ImportOrderFile(QWidget* MainForm, const std::string& FileName) {
  // Reset before any check, so that LastImportOverview gives null after an import that stopped
  // early, not the window of an earlier one.
  LastOverview() = nullptr;
  if (!dBBestilling || !dBMedlem) return;
  std::vector<std::string> lines;
  if (!ReadLines(MainForm, FileName, lines)) return;
  const TOwnOrderFileCheck check = CheckOwnOrderFile(lines);
  if (!check.Error.empty()) {
    Error(MainForm, check.Error);
    return;
  }
  TBestillingsOversikt* overview = OpenOverview(MainForm, true);
  auto member = Cleared<TMedlemRecord>();
  auto item = Cleared<TVareRecord>();
  auto order = Cleared<TBestillingRecord>();
  // The item lines start at the third line. Lines not recognised as item lines are passed over
  // without a message.
  for (std::size_t n = 2; n < lines.size(); ++n) {
    if (!IsOwnOrderItemLine(lines[n])) continue;
    const TOwnOrderLine l = ReadOwnOrderLine(lines[n]);
    if (!l.CustomerValid) {
      Error(MainForm, "Ugyldig kundenr " + l.CustomerText + " i " + l.AfterCustomer);
      // An invalid or unknown customer ends the whole import, not just this line. The orders saved
      // so far stay and are selected in the overview below.
      break;
    }
    // The record buffers are reused for all lines, so each is cleared before its lookup to keep
    // the previous line's data out.
    std::memset(static_cast<void*>(member.get()), 0, sizeof *member);
    if (!dBMedlem->GetMedlemByNr(l.CustomerNo, false, member.get())) {
      Error(MainForm, "Kunde ikke funnet, nr = " + l.CustomerText);
      break;
    }
    std::memset(static_cast<void*>(item.get()), 0, sizeof *item);
    const std::int32_t itemFp =
        FindItem(MainForm, l.ItemNumber, " (Buffer," + l.ItemText + ")", *item);
    dBBestilling->InitRecord(order.get());
    SetRecChangeFlags(2, *order);
    // The item's data goes in before the fields of the file, so that dates, quantity and customer
    // values set afterwards are the ones that remain.
    if (itemFp > 0) BestillingSetVare(*item, *order);
    order->BestillingsDato = l.OrderDate;
    order->LeveringsDato = l.DeliveryDate;
    SetCustomer(*member, *order);
    order->Antall = l.Quantity;
    // The reference is cut to 60 characters.
    order->OrdreNr.set(CutChars(l.Reference, 60));
    // Pris is not assigned in this loop; it is whatever the calls above left in the record, so the
    // amount must be computed after them.
    order->Belop = order->Antall * order->Pris;
    // The item's own note, when there is one, stands first on lines of its own. Below it come the
    // import date and the line's original texts, which keep the sender's wording even when the
    // item was not found.
    std::string note = itemFp > 0 ? TrimTrailing(item->Anmerkning.get()) : std::string();
    if (!note.empty()) note += "\r\n";
    note += "Solvenar Ordre " + Today() + "\r\n" + IntText(l.Quantity) + " " + l.FreeText + " " +
            FloatText(1, l.Number) + " " + l.ItemText + "\r\n" + l.Rest;
    order->Anmerkning.set(note);
    SaveAndList(*order, overview);
  }
  overview->View->SelectAll();
  overview->View->update();
}

// Imports the layout with one customer for the whole file. The customer is looked up once, before
// the overview opens, so a failed lookup leaves no empty window and no orders.
void ImportForeignOrderFile(QWidget* MainForm, const std::string& FileName) {
  LastOverview() = nullptr;
  if (!dBBestilling || !dBMedlem) return;
  std::vector<std::string> lines;
  if (!ReadLines(MainForm, FileName, lines)) return;
  // The header is the second line and the orders start at the third, so a shorter file has nothing
  // to import. The test also protects the access to lines[1].
  if (lines.size() < 3) {
    Error(MainForm, "For få linjer i file");
    return;
  }
  const TForeignOrderHeader header = ReadForeignOrderHeader(lines[1]);
  if (!header.Valid) {
    Error(MainForm, "Ikke gylding ordrefil frå VELMORA");
    return;
  }
  auto member = Cleared<TMedlemRecord>();
  // The header tells whether its customer key is a GLN or a member number. A GLN is looked up as
  // text, while a member number must parse as a positive integer first.
  if (header.ByGln) {
    if (!dBMedlem->GetMedlemByGLNText(header.CustomerKey, member.get())) {
      Error(MainForm, "Medlem GLN ikke funnet, nr = " + header.Customer);
      return;
    }
  } else {
    std::int32_t no = 0;
    if (!ParseIntText(header.CustomerKey, no) || no <= 0 ||
        !dBMedlem->GetMedlemByNr(no, false, member.get())) {
      Error(MainForm, "Medlem ikke funnet, nr = " + header.Customer);
      return;
    }
  }
  TBestillingsOversikt* overview = OpenOverview(MainForm, false);
  auto item = Cleared<TVareRecord>();
  auto order = Cleared<TBestillingRecord>();
  for (std::size_t n = 2; n < lines.size(); ++n) {
    // The end line stops the reading, so nothing after it is imported. A file without one is read
    // to its last line.
    if (IsForeignOrderEndLine(lines[n])) break;
    // A blank line (a file's trailing empty lines) orders nothing.
    if (StrIsBlank(lines[n])) continue;
    const TForeignOrderLine l = ReadForeignOrderLine(lines[n]);
    std::memset(static_cast<void*>(item.get()), 0, sizeof *item);
    const std::int32_t itemFp = FindItem(MainForm, l.ItemNumber, "", *item);
    dBBestilling->InitRecord(order.get());
    SetRecChangeFlags(2, *order);
    if (itemFp > 0) BestillingSetVare(*item, *order);
    order->BestillingsDato = header.OrderDate;
    order->LeveringsDato = header.DeliveryDate;
    SetCustomer(*member, *order);
    order->Antall = l.Quantity;
    order->Belop = order->Antall * order->Pris;
    // These three are zeroed after the item and customer data was filled in, so no value from
    // either can remain in the order.
    order->AnnenVare = 0;
    order->PrisFast = 0;
    order->UtsettFakturering = 0;
    order->OrdreNr.set(CutChars(header.Reference, 60));
    std::string note = itemFp > 0 ? TrimTrailing(item->Anmerkning.get()) : std::string();
    if (!note.empty()) note += "\r\n";
    note += "Velmora " + Today();
    order->Anmerkning.set(note);
    SaveAndList(*order, overview);
  }
  // All imported orders are left selected, ready for an action on the whole list.
  overview->View->SelectAll();
  overview->View->update();
}
