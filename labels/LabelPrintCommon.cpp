/*
 * Finds label layouts and price groups through list requests to their table objects, keeps the
 * last layout and printer chosen, and routes label print jobs. A screen builds filter texts, the
 * narrowest first, takes the first list that has rows and reads the chosen layout by its fp.
 * PrintLabelJob then sends a preview straight to MakeLabelJob and a printer job through a
 * replaceable sink whose default is that same function. RenderLabelJobToPdf goes round both and
 * hands the layout table a print document of its own. The last choice, the printer name source and
 * the sink are function-level statics, so a change to one is seen by all later callers.
 */
#include "labels/LabelPrintCommon.h"

#include <QComboBox>

#include <cmath>
#include <memory>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyString.h"
#include "labels/MyPrintEtikett.h"
#include "records/labels/PrintEtikettRecord.h"
#include "records/orders/BestillingRecord.h"
#include "platform/printkit/AllBox.h"
#include "products/MyPrisGruppe.h"
#include "records/products/VareRecord.h"
#include "ui/forms/LookupCombos.h"
#include "ui/print/PrintDialogs.h"
#include "records/ui/ListViews.h"

namespace {

// The column of a list line that holds the name: the second when the list
// begins with the attached-text mark column "T".
int NameColumn(const TStrFpList& List) {
  // Column 1 is given only when a second column exists; a list with the single column "T" is still
  // read at column 0.
  return List.ColumnCount() >= 2 && List.ColumnTitle(0) == "T" ? 1 : 0;
}

}  // namespace

// Built at the first call and handed out by reference, so what one screen writes is what the next
// one starts with.
TLabelChoice& LastLabelChoice() {
  static TLabelChoice choice;
  return choice;
}

bool ListLabelLayouts(const std::string& Filter, TStrFpList& List) {
  // Cleared before the table check, so a failed call leaves an empty list and not the rows of an
  // earlier filter.
  List.ClearAll();
  if (dBPrintEtikett == nullptr || dBPrintEtikett->TableNo <= 0) return false;
  return dBPrintEtikett->RequestList(ListView::Lookup, PrintEtikettView::LayoutList, 1, 0, 0, 0,
                                     Filter, List, false);
}

std::vector<std::string> ManualLayoutFilters(const std::string& SalesOrg,
                                             const std::string& MainGroup,
                                             const std::string& SubGroup, bool WithFallback) {
  // With "10", "EPLE" and "GALA" the list is "|10|EPLE|GALA", then "|10|EPLE" when a fallback is
  // wanted.
  std::vector<std::string> filters{"|" + SalesOrg + "|" + MainGroup + "|" + SubGroup};
  if (WithFallback) filters.push_back("|" + SalesOrg + "|" + MainGroup);
  return filters;
}

std::vector<std::string> AutoLayoutFilters(const std::string& SalesOrg, const std::string& MainGroup,
                                           const std::string& SubGroup) {
  std::vector<std::string> filters{"L|" + SalesOrg + "|" + MainGroup + "|" + SubGroup};
  // The fallback keeps its closing bar, unlike the manual one. With an empty sub group the first
  // text is already "L|10|EPLE|", so a second request would only repeat it.
  if (!StrIsBlank(SubGroup)) filters.push_back("L|" + SalesOrg + "|" + MainGroup + "|");
  return filters;
}

bool FindFirstLayout(const std::vector<std::string>& Filters, std::int32_t& Fp, std::string& Name) {
  // Both results are reset first, so a caller that ignores the return value does not go on with an
  // old layout.
  Fp = -1;
  Name.clear();
  for (const auto& filter : Filters) {
    TStrFpList list;
    // A failed request is treated like an empty list: the search goes on with the next filter.
    if (!ListLabelLayouts(filter, list)) continue;
    for (std::int32_t row = list.HeadLines; row < list.Count(); ++row) {
      // Lines without a positive fp cannot be read as a layout. A list holding nothing else also
      // sends the search on to the next filter.
      if (list.GetFp(row) <= 0) continue;
      Fp = list.GetFp(row);
      Name = TrimText(list.SubString(row, NameColumn(list)));
      return true;
    }
  }
  return false;
}

// Filters is kept in the lookup and called at each fill, not here, so the texts can follow the
// screen's current fields. Whatever it captures must therefore live as long as the lookup can be
// filled.
void SetupLayoutLookup(TDBLookup* Lookup, std::function<std::vector<std::string>()> Filters) {
  Lookup->CViewType = ListView::Lookup;
  Lookup->COversiktNr = PrintEtikettView::LayoutList;
  Lookup->SetRefill(true);
  Lookup->LookupInit = [](TDBLookup* L, std::int32_t& Table, std::string& Text, std::int32_t& Fp) {
    Table = dBPrintEtikett != nullptr ? dBPrintEtikett->TableNo : 0;
    Text = L->CurrentText();
    Fp = L->CurrentFp();
  };
  Lookup->LookupFillList = [Filters = std::move(Filters)](
                               TdBLookupBase*, std::int16_t, std::int16_t, std::uint32_t,
                               std::int32_t, std::int32_t, std::int32_t, const std::string&,
                               TStrFpList& List) {
    for (const auto& filter : Filters()) {
      // Heading lines do not count as layouts: with HeadLines 1 and Count 1 the next filter is
      // tried. When no filter gives rows, List stays as the last request left it. Unlike
      // FindFirstLayout, the fp of the lines is not looked at here.
      if (ListLabelLayouts(filter, List) && List.Count() > List.HeadLines) return;
    }
  };
}

bool ReadLabelLayout(std::int32_t Fp, TPrintEtikettRecord& Layout) {
  // Stops the 0 that TLabelChoice holds before a layout is chosen from being read as a record.
  if (Fp <= 0 || dBPrintEtikett == nullptr) return false;
  return dBPrintEtikett->GetRecord(Fp, &Layout);
}

std::vector<std::string> PriceGroupNames(const std::string& MainGroup) {
  std::vector<std::string> names;
  if (dBPrisGruppe == nullptr || dBPrisGruppe->TableNo <= 0) return names;
  TStrFpList list;
  if (!dBPrisGruppe->RequestList(ListView::Lookup, ListView::Lookup, 1, 0, 0, 0, MainGroup, list,
                                 false))
    return names;
  // The column is judged by the titles of the filled list, so this has to come after the request.
  const int column = NameColumn(list);
  for (std::int32_t row = list.HeadLines; row < list.Count(); ++row) {
    const std::string name = TrimText(list.SubString(row, column));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

void FillPriceGroupCombo(QComboBox* Combo, const std::string& MainGroup) {
  Combo->clear();
  for (const auto& name : PriceGroupNames(MainGroup)) Combo->addItem(QString::fromStdString(name));
  // Qt makes the first item current when it is added to an empty combo; -1 takes that back, so no
  // price group is chosen by accident.
  Combo->setCurrentIndex(-1);
  if (Combo->isEditable()) Combo->setEditText(QString());
}

// ---------------------------------------------------------------------------
// Printers

THookSlot<QStringList()>& LabelPrinterNameSource() {
  static THookSlot<QStringList()> source("LabelPrinterNameSource",
                                         [] { return TAllBox::PrinterNames(); });
  return source;
}

QStringList LabelPrinterNames() { return LabelPrinterNameSource()(); }

QComboBox* NewLastLabelPrinterCombo(QWidget* Parent) {
  auto* combo = new QComboBox(Parent);
  combo->setObjectName("PrinterCombo");
  FillLabelPrinterCombo(combo, LastLabelChoice().PrinterIndex, true);
  // Qt emits activated only for a choice by the user, so filling the combo or selecting in code
  // does not overwrite the remembered printer.
  QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo,
                   [combo](int) { LastLabelChoice().PrinterIndex = LabelPrinterComboIndex(combo); });
  return combo;
}

void FillLabelPrinterCombo(QComboBox* Combo, std::int32_t Index, bool DefaultEntry) {
  // Clearing and refilling would otherwise report passing selections to connected slots. The block
  // lasts until the function returns, so the final selection is silent too.
  const QSignalBlocker block(Combo);
  Combo->clear();
  Combo->addItem(DefaultEntry ? QStringLiteral("(standard)") : QString(), -1);
  const QStringList names = LabelPrinterNames();
  // The printer index is stored as item data because rows are shifted by the first entry: printer
  // 0 stands in row 1.
  for (int i = 0; i < names.size(); ++i) Combo->addItem(names[i], i);
  SelectLabelPrinter(Combo, Index);
}

std::int32_t LabelPrinterComboIndex(const QComboBox* Combo) {
  // Without a current entry the data would be invalid and toInt would give 0, which is the first
  // printer; -1 is returned instead.
  if (Combo->currentIndex() < 0) return -1;
  return Combo->currentData().toInt();
}

void SelectLabelPrinter(QComboBox* Combo, std::int32_t Index) {
  const int at = Combo->findData(Index);
  // A remembered index 3 on a workstation that now lists two printers is not found, so row 0, the
  // -1 entry, is selected.
  Combo->setCurrentIndex(at >= 0 ? at : 0);
}

// ---------------------------------------------------------------------------
// Label print jobs

THookSlot<bool(const TLabelJob& Job)>& LabelPrinterSink() {
  static THookSlot<bool(const TLabelJob&)> sink("LabelPrinterSink", MakeLabelJob);
  return sink;
}

bool PrintLabelJob(const TLabelJob& Job) {
  if (Job.Layout == nullptr) return false;
  // A preview skips the sink, so a replacement that writes files is called for printer jobs only.
  return Job.Preview ? MakeLabelJob(Job) : LabelPrinterSink()(Job);
}

bool MakeLabelJob(const TLabelJob& Job) {
  if (Job.Layout == nullptr) return false;
  if (!CheckWired(dBPrintEtikett != nullptr, "the label layout table of the label print"))
    return false;
  // An order decides the label type even when a delivery is set as well; Delivery, LotText and
  // PrintTime are not passed on this path.
  if (Job.Order != nullptr)
    return dBPrintEtikett->PrintOrderLabel(Job.Owner, *Job.Layout, Job.PriceGroupText, Job.Order,
                                           Job.Item, Job.Copies, Job.FirstNumber, Job.Total,
                                           Job.Preview, Job.PrinterIndex, Job.VariableText2,
                                           Job.VariableText1);
  // With neither order nor delivery, FirstNumber 5 gives numbered order labels, while FirstNumber
  // 0 falls through to a delivery label for an empty delivery.
  if (Job.Delivery == nullptr && Job.FirstNumber != 0)
    // Numbered labels without an order (several orders on one box run).
    return dBPrintEtikett->PrintOrderLabel(Job.Owner, *Job.Layout, Job.PriceGroupText, nullptr,
                                           nullptr, Job.Copies, Job.FirstNumber, Job.Total,
                                           Job.Preview, Job.PrinterIndex, Job.VariableText2,
                                           Job.VariableText1);
  // Item, FirstNumber and Total are not used for a delivery label. As in the calls above,
  // VariableText2 goes before VariableText1; both are strings, so a swap would compile unnoticed.
  return dBPrintEtikett->PrintDeliveryLabel(Job.Owner, *Job.Layout, Job.PriceGroupText,
                                            Job.PrintTime, Job.LotText, Job.Delivery, Job.Copies,
                                            Job.Preview, Job.PrinterIndex, Job.VariableText2,
                                            Job.VariableText1);
}

bool RenderLabelJobToPdf(const TLabelJob& Job, const std::string& FileName) {
  if (Job.Layout == nullptr || dBPrintEtikett == nullptr) return false;
  // The print object has no parent and is destroyed on return. Its channel and file name are set
  // before RenderLabel is given it.
  auto print = std::make_unique<TTablePrint>(nullptr);
  print->Document->OutputChannel = TAllBoxOutput::Pdf;
  print->Document->OutputFileName = QString::fromStdString(FileName);
  // An order label has no delivery and no lot, and is printed now.
  const bool order = Job.Order != nullptr || (Job.Delivery == nullptr && Job.FirstNumber != 0);
  // The order test repeats the branches of MakeLabelJob; change both together, or the PDF will
  // differ from the printed label.
  return dBPrintEtikett->RenderLabel(print.get(), *Job.Layout, Job.PriceGroupText,
                                     order ? NowDateTime() : Job.PrintTime,
                                     order ? std::string() : Job.LotText, Job.Delivery, Job.Order,
                                     Job.Item, Job.Copies, Job.FirstNumber, Job.Total,
                                     Job.VariableText2, Job.VariableText1);
}
