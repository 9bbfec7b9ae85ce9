// The quality-documentation sheet of a delivery.

#include "members/MedlemKsl.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/JordProveRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MedlemEdit.h"
#include "members/MyMedlem.h"
#include "ui/print/Print.h"
#include "records/ui/ListViews.h"

namespace {

// Reads a record of a table found by name into a buffer of its size.
bool ReadByName(const char* Table, std::int32_t Fp, std::vector<std::uint8_t>& Buffer) {
  TdbView* t = TableList.Find(Table);
  if (!t || Fp <= 0) return false;
  // GetRecord is handed a bare pointer with no length, so the buffer has to be sized from the
  // table's own RecordSize before the call.
  Buffer.assign(static_cast<std::size_t>(t->RecordSize), 0);
  if (!t->GetRecord(Fp, Buffer.data())) return false;
  TRecordHeader h;
  std::memcpy(&h, Buffer.data(), sizeof h);
  // A record number of zero counts as not read, even when GetRecord itself reported success.
  return h.RecNo > 0;
}

// Copies the shorter of the two lengths. If the buffer holds 100 bytes and T has 120, the last 20
// bytes of T stay zero; a longer buffer loses its tail. T must be a plain record, as it is filled
// byte by byte.
template <class T>
T RecordOf(const std::vector<std::uint8_t>& Buffer) {
  T r;
  std::memset(&r, 0, sizeof r);
  std::memcpy(&r, Buffer.data(), std::min(sizeof r, Buffer.size()));
  return r;
}

// A grade outside 1 to 3 gives an empty text, so the quality cell prints without a value. The
// result holds several languages and still has to pass through LanText.
std::string QualityText(std::int16_t Grade) {
  switch (Grade) {
    case 1: return "¦God¦Good";
    case 2: return "¦Middels¦Medium";
    case 3: return "¦Svak¦Weak";
    default: return "";
  }
}

// An unset day (zero or below) prints as blank. The floor drops the time of day, so 45000.75 is
// printed as day 45000.
std::string DayText(double Day) { return Day > 0 ? DateText(true, true, std::floor(Day)) : std::string(); }

}  // namespace

// The slot is built on the first call and returned by reference, so another module can replace the
// rule. The pointer must lead to a whole TLeveringRecord, since the default copies that many
// bytes: KgVegd 0 and KgEstimert 250 give 250.
THookSlot<double(const void* Delivery)>& KslDeliveryKg() {
  static THookSlot<double(const void*)> kg("KslDeliveryKg", [](const void* Delivery) {
    TLeveringRecord levering;
    std::memcpy(&levering, Delivery, sizeof levering);
    return levering.KgVegd > 0 ? levering.KgVegd : levering.KgEstimert;
  });
  return kg;
}

// Only the delivery itself is required, and it is read before anything is printed. A missing
// member or field leaves a zeroed record, whose cells print blank while the rest of the sheet goes
// on.
bool PrintKslSheet(TPrintTables& P, std::int32_t DeliveryFp) {
  std::vector<std::uint8_t> buffer;
  if (!ReadByName("Levering", DeliveryFp, buffer) || buffer.size() < sizeof(TLeveringRecord))
    return false;
  const auto levering = RecordOf<TLeveringRecord>(buffer);
  const std::int16_t grade = levering.Kvalitet;

  TMedlemRecord medlem;
  std::memset(&medlem, 0, sizeof medlem);
  if (dBMedlem && levering.MedlemFp > 0) dBMedlem->GetRecord(levering.MedlemFp, &medlem);
  TFeltRecord felt;
  std::memset(&felt, 0, sizeof felt);
  std::vector<std::uint8_t> feltBuffer;
  // The sheet follows the first field row of the delivery. If that field cannot be read, its zero
  // TeigFp and record number also skip the two tables at the end.
  if (ReadByName("Felt", levering.FeltRad[0].FeltFp, feltBuffer)) felt = RecordOf<TFeltRecord>(feltBuffer);

  const double kg = KslDeliveryKg()(&levering);
  const std::int32_t pickingDay = static_cast<std::int32_t>(std::floor(levering.LeveringsDato));
  // Without a received date the delivered cell repeats the picking date.
  const double deliveredDay = levering.DatoInn > 0 ? levering.DatoInn : levering.LeveringsDato;

  // The heading: the delivery number, and when the sheet was made.
  P.SetFontName("Arial");
  P.SetFontSize(14);
  P.SetBold(true);
  double y = P.CurrentY;
  P.PrintAt("KSL dokumentasjon for levering nr " + std::to_string(levering.LeveringNr), 0, 0, y, -1);
  P.PrintAt(DateTimeText(true, NowDateTime()), 0, 160, y, -1);
  // Both heading texts stand at the same y, so y moves down once, after the line height has been
  // updated for the larger font.
  P.UpdateLineHeight();
  y += P.LineHeight() + 2;

  // The columns lie 80 apart, and each label takes 20 of that, which leaves about 60 for a value.
  constexpr double col1 = 1, col2 = 81, col3 = 161, labelWidth = 20;
  auto heading = [&](const char* Text) {
    P.SetFontSize(10);
    P.SetBold(true);
    y = P.PrintAt(P.LanText(Text), 0, col1, y, -1);
    P.SetBold(false);
  };
  // One line of up to three label-value cells; Y moves below the tallest.
  auto cells = [&](std::initializer_list<std::pair<const char*, std::string>> Cells) {
    // There are three positions, so a call may pass at most three cells. A null label prints
    // nothing but still uses up its column, which keeps the next cell in the right place.
    const double xs[] = {col1, col2, col3};
    double below = y;
    std::size_t i = 0;
    for (const auto& [label, value] : Cells) {
      if (label != nullptr)
        below = std::max(below, P.PrintLabelValue(P.LanText(label), value, xs[i], y, labelWidth));
      ++i;
    }
    y = below;
  };
  auto separator = [&] {
    y += 1;
    y = P.DrawLine(0, y, P.PrintableWidth(), y, 0.1) + 1;
  };

  heading("¦PRODUSENT¦PRODUCER¦¦");
  cells({{"¦Navn¦Name¦Namn¦¦", medlem.ForNavn.get() + " " + medlem.EtterNavn.get()},
         {"¦Tlf¦Tel¦Tlf¦¦", medlem.Telefon.get()},
         {"¦Kommune¦Area¦Kommune¦¦", medlem.KommuneNr.get()}});
  // The address wraps over several lines, so column 1 of the next row is left empty and the
  // address is printed there afterwards, from this saved height.
  const double addressY = y;
  cells({{nullptr, ""},
         {"¦Mobil¦Mobile¦Mobil¦¦", medlem.Mobil.get()},
         {"¦Gårdsnr¦FarmNo¦GardsNr¦¦", medlem.GardsNr ? std::to_string(medlem.GardsNr) : ""}});
  const double besideAddress = y;
  // The wrap width is 81 - 1 - 20 - 2 = 58, which keeps a gap of 2 before the second column. Y
  // then continues below the lower of the address and the cells beside it.
  y = P.PrintLabelWrapped(P.LanText("¦Adresse¦Address¦Adress¦¦"), medlem.Adresse.get(), col1,
                          addressY, labelWidth, col2 - col1 - labelWidth - 2);
  y = std::max(y, besideAddress);
  cells({{"¦Bruksnr¦ItemNo¦BruksNr¦¦", medlem.BruksNr ? std::to_string(medlem.BruksNr) : ""}});
  separator();

  heading("¦FELT¦FIELD¦¦");
  {
    const double lineTop = y;
    cells({{"¦Teig¦Area¦Teig¦¦", felt.TeigNavn.get()},
           {"¦Areal¦Area¦Areal¦¦", FloatText(1, felt.Areal) + " daa"}});
    if (felt.Dryppvanning > 0)
      y = std::max(y, P.PrintLabelValue(P.LanText("¦Dryppvanning¦Drip watering¦Dryppvanning¦¦: "),
                                        FloatText(1, felt.Dryppvanning) + " liter/time/rad", col3,
                                        lineTop, 0));
    int year = 0, month = 0, day = 0;
    // A planting date of 1000 or less is taken as not set: year stays 0 and the cell prints blank.
    if (felt.PlanteDato > 1000) DecodeDateValue(felt.PlanteDato, year, month, day);
    const double lineY = y;
    cells({{"¦Plantet¦Planted¦Planta¦¦", year > 0 ? std::to_string(year) : ""}});
    y = std::max(y, P.PrintCheckBox(P.LanText("¦Gjødselvanning¦Fertilizer in water¦Gjødselvatning¦¦"),
                                    felt.Gjodselvanning != 0, col2, lineY));
  }
  separator();

  heading("¦LEVERING¦DELIVERY¦¦");
  cells({{"¦Sort¦Variety¦Sort¦¦", levering.Undergruppe.get()},
         {"¦Hentet¦Picked¦Henta¦¦", DayText(levering.LeveringsDato)},
         {"¦Kvalitet¦Quality¦Kvalitet¦¦", P.LanText(QualityText(grade))}});
  cells({{"¦Kg¦Kg¦Kg¦¦", FloatText(1, kg)},
         {"¦Levert¦Delivered¦Levert¦¦", DayText(deliveredDay)},
         {"¦Økologisk¦Ecological¦Økologisk¦¦", P.LanText(levering.Okologisk ? "¦Ja¦Yes" : "¦Nei¦No")}});
  cells({{"¦Pakka av¦Packed by¦Pakka av¦¦",
          levering.HjemmePakket ? MedlemNrAndName(medlem) : OwnPakkeri().Name}});
  separator();

  // The soil samples of the field's plot.
  if (felt.TeigFp > 0) {
    // A missing table or a refused request just leaves this section out, with y unchanged.
    if (TdbView* samples = TableList.Find("JordProve")) {
      TStrFpList list;
      if (samples->RequestList(ListView::Plain, JordProveView::QualitySheet, 1, felt.TeigFp, 0, 0,
                               "", list, false))
        y = P.PrintTable(P.LanText(" ¦JORDPRØVER¦ANALYSIS¦JORDPRØVE¦¦"), list, 0, y + 2, 0, false, 0,
                         true, false, true);
    }
  }
  // The treatments of the field from 1 January of the picking year.
  if (felt.Header.RecNo > 0) {
    if (TdbView* spraying = TableList.Find("SPROYT")) {
      int year = 0, month = 0, day = 0;
      DecodeDateValue(pickingDay, year, month, day);
      const auto firstDay = static_cast<std::int32_t>(EncodeDateValue(year, 1, 1));
      TStrFpList list;
      if (spraying->RequestList(SproytView::QualitySheetType, SproytView::QualitySheet, 1,
                                felt.Header.RecNo, firstDay, pickingDay, "", list, false))
        y = P.PrintTable(
            P.LanText("¦SPRØYTING/GJØDSLING¦SPRAYING/FERTILIZING¦SPRØYTING/GJØDSLING¦¦"), list, 0,
            y + 2, 0, false, 0, true, false, false);
    }
  }
  // The local y is handed back, so that whatever is printed next starts below the sheet.
  P.CurrentY = y;
  return true;
}

TPrint* MakeKslDelivery(QWidget* Owner, std::int32_t DeliveryFp, const std::string& PdfFile) {
  if (DeliveryFp <= 0) return nullptr;
  TPrint* print = TPrint::StartReport(Owner, "KSL " + std::to_string(DeliveryFp), true, PdfFile);
  if (print == nullptr) return nullptr;
  // Set before printing starts, because the sheet translates its texts through the print object.
  print->PrintLanguage = static_cast<std::uint16_t>(CurrentLan);
  print->CurrentY = 0;
  const bool printed = PrintKslSheet(*print, DeliveryFp);
  // FinishDoc stands first in the condition so that the begun document is closed even when the
  // sheet printed nothing. The window is then deleted, and the caller gets null.
  if (!print->FinishDoc() || !printed) {
    delete print;
    return nullptr;
  }
  if (PdfFile.empty()) print->show();
  return print;
}

bool TdBMedlem::PrintKslDelivery(std::int32_t DeliveryFp) {
  return MakeKslDelivery(nullptr, DeliveryFp, std::string()) != nullptr;
}
