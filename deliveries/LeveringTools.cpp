// The delivery table's mass updates on the selected lines of a delivery
// overview.

#include "deliveries/LeveringTools.h"

#include <charconv>
#include <memory>
#include <set>

#include "codes/CodeFields.h"
#include "codes/CodeTableForms.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/FruktByttSortKasse.h"
#include "deliveries/LeveringSetPrisGrupper.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"

namespace {

// The caption of the grid's selection notice: the table's plural name.
std::string ToolCaption(const TdbView& Table) { return LanText(Table.Caption2); }

// A short text asked with its own caption: Caption and Label are
// triple-language. True and the text after OK.
bool AskToolText(QWidget* Owner, const std::string& Caption, const std::string& Label,
                 std::string& Value) {
  TMyInputShortStr form(Owner);
  // The form lives on the stack and its edit is read after it has closed, so closing must not
  // delete it.
  form.SetFreeOnClose(false);
  // Value goes in as the text first shown and is replaced only after OK; on cancel the caller
  // keeps what it passed in.
  form.Prepare(Label, "", Value);
  form.SetLanCaptions(LanString(LanBokmal, Caption), LanString(LanEnglish, Caption),
                      LanString(LanNynorsk, Caption));
  CentreOnOwnerForm(&form, Owner);
  if (form.ShowModal() != mrOk) return false;
  Value = form.MyEdit1->GetStr();
  return true;
}

// A whole number typed by the user: digits with an optional leading minus,
// blanks around them allowed; nothing else.
bool WholeNumber(const std::string& Text, std::int32_t& Value) {
  // Trimmed first because from_chars skips no leading blanks and stops at trailing ones. It takes
  // no plus sign either: " -5 " gives -5, "+5" gives false.
  const std::string t = TrimText(Text);
  const char* begin = t.data();
  const char* end = t.data() + t.size();
  if (begin == end) return false;
  const auto [ptr, ec] = std::from_chars(begin, end, Value);
  // Both tests are needed: ec catches text that does not start with a number and values beyond 32
  // bits, ptr catches anything after the digits. "97,5" stops at the comma and gives false with 97
  // already stored, so Value counts only after true.
  return ec == std::errc() && ptr == end;
}

}  // namespace

TLeveringVareSearch& LeveringVareSearch() {
  // Created at the first call and shared by later ones, so a search put in its place stays in
  // force for the next SetVareOnSelected.
  static TLeveringVareSearch search("LeveringVareSearch", SearchVareOfMainGroup);
  return search;
}

// ---------------------------------------------------------------------------
// The walk over the selected lines

void TdBLevering::ChangeSelected(TView& Grid,
                                 const std::function<bool(TLeveringRecord&)>& Change) {
  // A delivery locked elsewhere or not readable is skipped, and the user
  // is told how many were.
  TellSkippedLines(ChangeMarked<TLeveringRecord>(*this, Grid, Change));
}

// ---------------------------------------------------------------------------
// The tools

void TdBLevering::UpdateProducerNames(QWidget*, TView& Grid) {
  // The same guard opens each of the tools that write: without selected lines nothing is asked and
  // nothing is saved.
  if (!Grid.RequireSelection(ToolCaption(*this))) return;
  int filled = 0;
  auto medlem = std::make_unique<TMedlemRecord>();
  ChangeSelected(Grid, [&](TLeveringRecord& lev) {
    // The member table is read only for a delivery with a blank name and a member number; a name
    // already there is kept.
    if (StrIsBlank(lev.ProdusentNavn.get()) && dBMedlem && lev.MedlemFp > 0 &&
        dBMedlem->GetRecord(lev.MedlemFp, medlem.get())) {
      const std::string name = MedlemName(*medlem);
      if (!StrIsBlank(name)) {
        lev.ProdusentNavn.set(name);
        ++filled;
      }
    }
    return true;  // every delivery read is saved
  });
  // The figure counts names filled in, not lines visited. With five deliveries selected, three
  // already named and one without a member number, it is at most 1.
  UiBridge().MessageDlg(std::to_string(filled) + LanText(kLevNamesUpdatedText),
                        TMsgDlgType::Information, mbOK);
}

void TdBLevering::SetSalgsOrgOnSelected(QWidget* Owner, TView& Grid) {
  if (!Grid.RequireSelection(ToolCaption(*this))) return;
  TFKVelg1 dlg(Owner);
  dlg.SetFreeOnClose(false);
  dlg.FKLookup1->SetFKCode("SS");
  dlg.Label1->SetCaptions("SalgsOrg", "Sales Org", "SalgsOrg");
  dlg.Label1->SetLan(CurrentLan);
  if (dlg.ShowModal() != mrOk) return;
  // Taken once after OK, so the whole selection gets the same code. An empty text is written as
  // well and blanks the field.
  const std::string code = TrimText(dlg.FKLookup1->Text());
  ChangeSelected(Grid, [&](TLeveringRecord& lev) {
    lev.SalgsOrg.set(code);
    return true;
  });
}

void TdBLevering::SwapSortKasseOnSelected(QWidget* Owner, TView& Grid) {
  if (!Grid.RequireSelection(ToolCaption(*this))) return;
  TFrukByttSortKasse dlg(Owner);
  dlg.SetFreeOnClose(false);
  {
    // Row -1 starts the search before the first line. The preset is only a convenience: if the
    // first selected delivery cannot be read, the dialog opens without it and the tool goes on.
    std::int32_t row = -1, fp = 0;
    auto first = std::make_unique<TLeveringRecord>();
    if (Grid.NextSelectedFp(row, fp) && fp > 0 && GetRecord(fp, first.get()))
      dlg.Preset(first->Hovedgruppe.get(), first->Undergruppe.get());
  }
  if (dlg.ShowModal() != mrOk) return;
  // Main group and variety are written to the deliveries even when blank, whereas a blank unit
  // leaves the unit and its figures as they are.
  const std::string mainGroup = TrimText(dlg.FKHovedGruppe->Text());
  const std::string variety = TrimText(dlg.FKUnderGruppe->Text());
  const std::string unit = TrimText(dlg.FKEnhet->Text());

  // The unit's figures come from its code record; a unit that cannot be
  // read would write zero figures into every delivery, so nothing changes.
  auto fk = std::make_unique<TFKRecord>();
  const bool withUnit = !StrIsBlank(unit);
  // The lookup uses the main group picked in the dialog, not the one stored in a delivery, since
  // that is the group the deliveries are about to get.
  if (withUnit && (!dBFK || !dBFK->GetSlaveCode("FI|F1", mainGroup, unit, fk.get()))) {
    UiBridge().MessageDlg(LanText("¦Finner ikke enheten¦Unit not found¦Finn ikkje eininga¦¦") +
                              " " + unit,
                          TMsgDlgType::Error, mbOK);
    return;
  }
  const double kgPrEnhet = withUnit ? FruktEnhetInnKg(*fk) : 0;
  ChangeSelected(Grid, [&](TLeveringRecord& lev) {
    lev.Hovedgruppe.set(mainGroup);
    lev.Undergruppe.set(variety);
    // The unit's figures are replaced together so they describe the same unit. With a 15 kg unit,
    // a delivery of 40 crates gets KgPrKasse 15 and an estimate of 40 x 15 = 600 kg.
    if (withUnit) {
      lev.Enhet.set(unit);
      lev.KgPrKasse = kgPrEnhet;
      lev.AntPrEnhet = FruktEnhetInnAntPrKasse(*fk);
      lev.StykkNavn.set(FruktEnhetInnEnhetNavn(*fk));
      lev.PrisPrStykk = FruktEnhetInnPrisPrEnhet(*fk) ? 1 : 0;
      // SetPrisGrupperOnSelected and SetVareOnSelected decide by this flag whether to fill or
      // clear their fields, so changing the unit first affects what they do.
      lev.HjemmePakket = FruktEnhetInnHeimepakka(*fk) ? 1 : 0;
      // A bulk unit has no kg per unit: the estimate typed for the delivery
      // is kept rather than zeroed.
      if (kgPrEnhet > 0) lev.KgEstimert = lev.AntKasser * kgPrEnhet;
    }
    return true;
  });
}

bool TdBLevering::FirstSelectedPrisGrupper(TView& Grid, float& Share,
                                           std::int32_t& PrisGruppe1Fp,
                                           std::int32_t& PrisGruppe2Fp) {
  // Cleared before the first exit, so a false return leaves 0 in all three, which the dialog takes
  // as no share and no groups.
  Share = 0;
  PrisGruppe1Fp = PrisGruppe2Fp = 0;
  std::int32_t row = -1, fp = 0;
  if (!Grid.NextSelectedFp(row, fp) || fp <= 0) return false;
  auto lev = std::make_unique<TLeveringRecord>();
  if (!GetRecord(fp, lev.get())) return false;
  Share = lev->PrisGruppe1Andel;
  PrisGruppe1Fp = lev->PrisGruppe[0].PrisGruppeFp;
  PrisGruppe2Fp = lev->PrisGruppe[1].PrisGruppeFp;
  return true;
}

void TdBLevering::SetPrisGrupperOnSelected(QWidget* Owner, TView& Grid, float Share,
                                           std::int32_t PrisGruppe1Fp,
                                           std::int32_t PrisGruppe2Fp,
                                           const std::string& MainGroup) {
  if (!Grid.RequireSelection(ToolCaption(*this))) return;
  TLeveringSetPrisGrupper dlg(Owner, Share, PrisGruppe1Fp, PrisGruppe2Fp, MainGroup);
  dlg.SetFreeOnClose(false);
  if (dlg.ShowModal() != mrOk) return;
  // Ticks and share are read once, before the walk. The groups are fetched from dlg during it, so
  // the dialog object must outlive ChangeSelected.
  const bool update[2] = {dlg.Check1->isChecked(), dlg.Check2->isChecked()};
  const bool updateShare = dlg.Check3->isChecked();
  const auto share = static_cast<float>(dlg.Share());
  ChangeSelected(Grid, [&](TLeveringRecord& lev) {
    // Only home-packed deliveries are priced by price groups; all others
    // have theirs cleared.
    const bool homePacked = lev.HjemmePakket != 0;
    // With only the main group ticked, a home-packed delivery gets entry 0 replaced and keeps
    // entry 1 and its share; one that is not home-packed loses both entries and the share,
    // whatever is ticked.
    for (int i = 0; i < 2; ++i) {
      if (homePacked && !update[i]) continue;
      // Const like the dialog's own groups, so the conditional below binds a reference to one of
      // the two objects without copying.
      const TLevPrisGruppeValg none;
      const TLevPrisGruppeValg& value = homePacked ? dlg.PrisGruppe(i) : none;
      TLeveringPrisGruppe& entry = lev.PrisGruppe[i];
      entry.PrisGruppeFp = value.Fp;
      entry.Navn.set(value.Navn);
      entry.Klasse = static_cast<std::uint8_t>(value.Klasse);
    }
    if (!homePacked)
      lev.PrisGruppe1Andel = 0;
    else if (updateShare)
      lev.PrisGruppe1Andel = share;
    return true;
  });
}

void TdBLevering::SetVareOnSelected(QWidget* Owner, TView& Grid) {
  if (!Grid.RequireSelection(ToolCaption(*this))) return;
  std::int32_t col = -1;
  // The main group is read from the overview's cells, not from the records, so a grid without this
  // column ends the tool with nothing changed.
  if (!Grid.FindColumn(kLevMainGroupColumnTitle, col, 0, true)) return;
  // A set of trimmed texts counts distinct groups: ten lines of one fruit give size 1 and pass,
  // one line of another fruit makes it 2 and the tool stops with the warning.
  std::set<std::string> groups;
  std::int32_t row = -1;
  while (Grid.NextSelected(row)) groups.insert(TrimText(Grid.Cell(row, col)));
  if (groups.size() != 1) {
    UiBridge().MessageDlg(LanText(kLevOneMainGroupText), TMsgDlgType::Warning, mbOK);
    return;
  }
  const std::int32_t itemFp = LeveringVareSearch()(Owner, *groups.begin());
  if (itemFp <= 0 || !dBVare) return;
  auto item = std::make_unique<TVareRecord>();
  // The item is read before the walk, so one that cannot be read changes no delivery.
  if (!dBVare->GetRecord(itemFp, item.get())) return;
  ChangeSelected(Grid, [&](TLeveringRecord& lev) {
    // Both are reset on each delivery changed, home-packed or not, even if the same item is chosen
    // again.
    lev.AntVarer = 0;
    lev.VareFelt834 = 0;
    const bool homePacked = lev.HjemmePakket != 0;
    // Only home-packed deliveries carry an item; for the others the link, code and kg are cleared
    // together so no part of an earlier item remains.
    lev.VareFp = homePacked ? itemFp : 0;
    lev.VareKode.set(homePacked ? item->VareNr.get() : std::string());
    lev.KgPrVare = homePacked ? static_cast<float>(item->KgPrEnhet) : 0.0f;
    return true;
  });
}

void TdBLevering::SetPrisJusteringOnSelected(QWidget* Owner, TView& Grid) {
  if (!Grid.RequireSelection(ToolCaption(*this))) return;
  std::string text = "100";
  if (!AskToolText(Owner, "¦Kvalitet¦Quality¦¦", "¦Prosent¦Percent¦¦", text)) return;
  std::int32_t percent = 0;
  // Checked before the walk, so a text such as "97,5" is reported and no delivery is touched.
  if (!WholeNumber(text, percent)) {
    UiBridge().MessageDlg(LanText("¦Ugyldig heltall¦Invalid whole number¦Ugyldig heiltal¦¦") +
                              ": " + text,
                          TMsgDlgType::Error, mbOK);
    return;
  }
  ChangeSelected(Grid, [&](TLeveringRecord& lev) {
    // The typed percentage replaces the earlier one; it is not multiplied into it, so running the
    // tool twice with 90 still gives 90.
    lev.PrisJustering = static_cast<float>(percent);
    return true;
  });
}

void TdBLevering::ResetAvregnetOnSelected(QWidget*, TView& Grid) {
  if (!Grid.RequireSelection(ToolCaption(*this))) return;
  const std::string question = LanText("¦Resett avregnet på¦Reset payed on¦¦ ") +
                               std::to_string(Grid.SelectedCount()) +
                               LanText(" ¦levering¦deliveries¦¦");
  // Anything but Yes, closing the question included, leaves the deliveries as they are.
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  ChangeSelected(Grid, [](TLeveringRecord& lev) {
    // Cleared together, so that no delivery keeps a settlement number or record without its date.
    lev.AvregnetDato = 0;
    lev.AvregningFp = 0;
    lev.AvregningNr = 0;
    lev.AvregnetMerke2141 = 0;
    return true;
  });
}

void TdBLevering::SetBilOnSelected(QWidget* Owner, TView& Grid) {
  if (!Grid.RequireSelection(ToolCaption(*this))) return;
  std::string truck;
  if (!AskToolText(Owner, "¦Bil Nr.¦Truck No.¦¦", "¦Innkjøring¦Pick up¦¦", truck)) return;
  ChangeSelected(Grid, [&](TLeveringRecord& lev) {
    // An empty text confirmed with OK is written too and clears the truck number.
    lev.BilNr.set(truck);
    return true;
  });
}

void TdBLevering::SetPakkeriOnSelected(QWidget* Owner, TView& Grid) {
  if (!Grid.RequireSelection(ToolCaption(*this))) return;
  TVelgPakkeri dlg(Owner, "", false);
  dlg.SetFreeOnClose(false);
  if (dlg.ShowModal() != mrOk) return;
  // Number and name come from the same choice and are written as a pair, so they keep naming the
  // same packing house.
  const std::int64_t gln = dlg.GetGLN();
  const std::string name = dlg.GetPakkeriName();
  ChangeSelected(Grid, [&](TLeveringRecord& lev) {
    lev.PakkeriGLN = gln;
    lev.PakkeriNavn.set(name);
    return true;
  });
}
