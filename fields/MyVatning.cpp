/*
 * Gives irrigation records their row text and writes the same irrigation for several plots in one
 * go. WriteForPlots reads each plot to get its grower and name.
 */
#include "fields/MyVatning.h"

#include <cstring>
#include <memory>

#include "fields/MyTeig.h"
#include "records/fields/TeigRecord.h"
#include "foundation/lib/MyTime.h"

TdBVatning* dBVatning = nullptr;

TdBVatning::TdBVatning(TEntityWindow* Owner) : TTableEditForm(Owner, "Vatning", VatningRecordSize) {
  Caption1 = "¦Vatning¦Irrigation¦Vatning¦¦";
  Caption2 = "¦Vatningr¦Irrigations¦Vatningr¦¦";
}

void TdBVatning::GetRecordText(const void* Record, std::string& Text) {
  TVatningRecord r;
  std::memcpy(&r, Record, sizeof r);
  Text = r.TeigNavn.get();
  // The blank is added only between two texts, so a record without a plot name shows just the day.
  if (r.Dato > 0) Text += (Text.empty() ? "" : " ") + DateText(true, true, r.Dato);
}

std::int32_t TdBVatning::WriteForPlots(const std::vector<std::int32_t>& PlotFps,
                                       std::int32_t Day, std::int32_t MmVann,
                                       const std::string& Note) {
  // Without the global plot object the table is looked up by name; if that fails too, nothing is
  // written.
  TdbView* plots = dBTeig ? static_cast<TdbView*>(dBTeig) : TableList.Find("Teig");
  if (!plots) return 0;
  auto plot = std::make_unique<TTeigRecord>();
  std::int32_t written = 0;
  for (std::int32_t fp : PlotFps) {
    if (fp <= 0 || !plots->GetRecord(fp, plot.get())) continue;
    TVatningRecord r;
    // The defaults must come first, or they could overwrite the fields set below.
    InitRecord(&r);
    r.MedlemFp = plot->MedlemFp;
    r.MedlemsNr = plot->MedlemsNr;
    r.TeigFp = fp;
    r.TeigNavn.set(plot->Navn.get());
    r.Dato = Day;
    r.MmVann = MmVann;
    r.Anmerk.set(Note);
    // A failed write is not counted and the loop goes on, so a result below the number of plots
    // means some were left out.
    if (WriteRecord(&r)) ++written;
  }
  return written;
}
