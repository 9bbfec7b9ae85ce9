// The label module's registration: the forms of its table class and its
// screens.

#include "labels/LabelScreens.h"

#include "deliveries/MyLevering.h"
#include "labels/LeveringPrintLabels.h"

#include "deliveries/SiloForms.h"
#include "labels/weigh/VektFormUniversalIFCOLabel.h"
#include "labels/PrintEtikettForLevering.h"
#include "labels/MyPrintEtikett.h"
#include "labels/PrintEtikettEdit.h"
#include "labels/PrintEtikettFraSortering.h"
#include "labels/PrintEtikettOversikt.h"
#include "labels/PrintEtiketterFromBestilling.h"
#include "labels/LabelPrintCommon.h"
#include "orders/OrderLabels.h"
#include "pallets/convert/LeveringKonvertTilNyVareOnPalle.h"
#include "pallets/manual/SorterManuellTilPalle.h"
#include "pallets/silo/SiloLagPalle.h"
#include "records/labels/PrintEtikettRecord.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

#include <string>
#include <vector>

void RegisterLabels() {
  RegisterWeighingScreens();
  SetEditFormMaker<TPrintEtikettEdit>(TdBPrintEtikett::EditFormMaker());
  TdBPrintEtikett::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBPrintEtikett* Table, std::int16_t ViewType,
         std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
         const std::string& Filter) -> TEntityViewForm* {
        return new TPrintEtikettOversikt(WindowWidget(Owner), Table, ViewType, 1, RecMask, L1, L2,
                                         L3, Filter);
      });
  RegisterScreen("TPrintEtikettOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TPrintEtikettOversikt>(Owner, a, dBPrintEtikett, "TPrintEtikettOversikt");
  });
  RegisterScreen("TPrintEtikettFraSortering", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TPrintEtikettFraSortering(Owner);
  });
  // "IFCO lapp" of the goods receipt: P2 the delivery, P3 the labels, the
  // text its sales organisation, main group and variety joined by "|".
  RegisterScreen("TPrintEtikettForLevering", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    std::vector<std::string> f(1);
    for (const char c : a.Text) {
      if (c == '|')
        f.emplace_back();
      else
        f.back() += c;
    }
    auto part = [&f](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
    return new TPrintEtikettForLevering(Owner, "", "", a.P3, a.P2, part(2), part(1), part(0));
  });
  // The crate labels of a delivery chosen in the delivery overview: P2 the
  // delivery's record number.
  RegisterScreen("TLeveringPrintLabels", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TLeveringRecord delivery{};
    if (!dBLevering || a.P2 <= 0 || !dBLevering->GetRecord(a.P2, &delivery)) return nullptr;
    return new TLeveringPrintLabels(Owner, delivery);
  });
  // "IFCO lapp" of a silo movement.
  SiloMovementLabelForm().Set([](QWidget* Owner, const std::string& Variable1,
                                 const std::string& Variable2, std::int32_t Fp) -> QWidget* {
    return new TPrintEtikettForLevering(Owner, Variable1, Variable2, Fp);
  });
  // "IFCO lapp" of the order form: the label form for orders with its row.
  OrderLabelForm().Set([](QWidget* Owner, std::int32_t Fp) -> QWidget* {
    auto* form = new TPrintEtiketterFromBestilling(Owner);
    form->AddOrder(Fp);
    return form;
  });
  // "IFCO lapp" of the picking list: a row for each chosen order.
  OrdersLabelForm().Set([](QWidget* Owner, const std::vector<std::int32_t>& Fps) -> QWidget* {
    auto* form = new TPrintEtiketterFromBestilling(Owner);
    for (const std::int32_t fp : Fps) form->AddOrder(fp);
    return form;
  });
  // The IFCO labels of a manual sorting station's position: the delivery's
  // labels on the position's layout, to its printer or the preview.
  ManualSortingPrintIfcoLabels().Set([](QWidget* Owner, std::int32_t LayoutFp, std::int32_t PrinterIndex,
                                        bool Preview, std::int32_t Copies, const TLeveringRecord& Delivery,
                                        const std::string& LotText, double Date,
                                        const std::string& PriceGroupText) {
    TPrintEtikettRecord layout{};
    if (!ReadLabelLayout(LayoutFp, layout)) return false;
    TLabelJob job;
    job.Owner = Owner;
    job.Layout = &layout;
    job.PriceGroupText = PriceGroupText;
    job.PrintTime = Date;
    job.LotText = LotText;
    job.Delivery = &Delivery;
    job.Copies = Copies;
    job.Preview = Preview;
    job.PrinterIndex = PrinterIndex;
    return PrintLabelJob(job);
  });
  // The IFCO labels of the pallets packed from a silo: the item, the order
  // (when there is one) and the delivery on one layout, to the group's
  // printer or the preview.
  SiloPalletPrintIfcoLabels().Set([](QWidget* Owner, std::int32_t LayoutFp, std::int32_t PrinterIndex,
                                     bool Preview, std::int32_t Copies, const TVareRecord& Item,
                                     const TBestillingRecord& Order, const TLeveringRecord& Delivery,
                                     const std::string& LotText, double Date,
                                     const std::string& PriceGroupText) {
    TPrintEtikettRecord layout{};
    if (!dBPrintEtikett || !ReadLabelLayout(LayoutFp, layout)) return false;
    return dBPrintEtikett->PrintLabel(Owner, layout, PriceGroupText, Date, LotText, &Delivery,
                                      Order.Header.RecNo > 0 ? &Order : nullptr, &Item, Copies, 0, 0,
                                      Preview, PrinterIndex, std::string(), std::string());
  });
  // The labels of the finished item made from converted deliveries: the
  // last fetched delivery's label on the chosen layout, the listed
  // deliveries in the variable text.
  ConvertPrintItemLabels().Set([](QWidget* Owner, std::int32_t LayoutFp, std::int32_t PrinterIndex,
                                  bool Preview, std::int32_t Copies, const TLeveringRecord& Delivery,
                                  const std::string& LotText, double Date,
                                  const std::string& PriceGroupText, const std::string& VariableText) {
    TPrintEtikettRecord layout{};
    if (!ReadLabelLayout(LayoutFp, layout)) return false;
    TLabelJob job;
    job.Owner = Owner;
    job.Layout = &layout;
    job.PriceGroupText = PriceGroupText;
    job.PrintTime = Date;
    job.LotText = LotText;
    job.Delivery = &Delivery;
    job.Copies = Copies;
    job.Preview = Preview;
    job.PrinterIndex = PrinterIndex;
    job.VariableText1 = VariableText;
    return PrintLabelJob(job);
  });
}
