/*
 * Registers four purchasing forms under their names, each with a description and a factory that
 * builds the form for a given owner. The order form and the line form get a sample record and a
 * table object, while the two small dialogs take their values straight through the constructor.
 */
#include "products/purchase/POLayout.h"

#include <cstring>

#include "foundation/lib/Clock.h"
#include "products/MyPO.h"
#include "products/POOversikt.h"
#include "products/purchase/POEdit.h"
#include "records/products/PORecord.h"
#include "ui/forms/FormRegistry.h"

void RegisterPurchaseFormsForLayout() {
  RegisterForm(
      "TPOEdit2",
      [](QWidget* Owner) -> QWidget* {
        // Static storage keeps the address handed to the form valid after the factory has
        // returned. A second call fills the same record again.
        static TPORecord record{};
        record.Header.Flags = 1;
        record.Header.RecNo = 12;
        record.Title.set("Reservedeler pakkeline");
        record.PONr.set("2026-0012");
        record.LevName.set("Maskin og Deler AS");
        record.DeliverToName.set("Brimvalden Fruktlager");
        record.DeliverToAdr.set("Lagervegen 2\r\n5780 Kinsarvik");
        record.OrderSum = 12345.5;
        record.Status = POStatusDraft;
        record.OrderDate = 46000.5;
        // An unbound table object gives the form its record size.
        static TdBPO2 table;
        auto* form = new TPOEdit2(Owner, nullptr, &table, 0, &record, "PO");
        // Called once the constructor has finished, since virtual calls made during construction
        // would not reach the overrides of the derived class.
        form->FormCreated();
        return form;
      },
      "A stored purchase order with its (empty) line grid");
  RegisterForm(
      "TPOItemEdit",
      [](QWidget* Owner) -> QWidget* {
        // Static for the same reason as the order record, and so is the table object below.
        static TPOItemRecord record{};
        record.Header.Flags = 1;
        record.Header.RecNo = 4;
        record.Name.set("Kulelager 6204");
        record.PartNo.set("SKF-6204");
        record.Ordered = 10;
        record.Unit.set("stk");
        record.Price = 120.5;
        static TdBPOItem table;
        auto* form = new TPOItemEdit(Owner, nullptr, &table, 0, &record, "POItem");
        form->FormCreated();
        return form;
      },
      "An order line of a spare part");
  RegisterForm(
      "TPONummerNext",
      [](QWidget* Owner) -> QWidget* { return new TPONummerNext(Owner, "2026-0012", false); },
      "The manual PO number");
  RegisterForm(
      "TPOStatus", [](QWidget* Owner) -> QWidget* { return new TPOStatus(Owner, POStatusDraft); },
      "The status of a purchase order");
}
