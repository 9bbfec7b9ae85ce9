/*
 * Carries out the delivery desk's actions on the deliveries marked in a list, and builds the menu
 * entries that start some of them. Most changes to deliveries go through one shared walk that
 * locks, changes, saves and redraws a delivery at a time, so an action supplies only the change
 * itself. A change of producer goes further, to the sortings and pallet lines of the deliveries.
 * The weighed kg take another path: a window with a delivery's sortings can have a button that
 * sums them and writes the sum back to that delivery. User levels and the marked lines decide
 * which menu entries are offered.
 */
#include "deliveries/desk/DeliveryDeskActions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "deliveries/desk/LeveringOversiktCalc.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "records/products/VareRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

// The actions read records into a TLeveringRecord buffer, so a table whose records have another
// size must be turned away before the first read.
bool LevDeskIsDeliveryTable(const TdbView& Table) {
  return Table.RecordSize == static_cast<std::int32_t>(sizeof(TLeveringRecord));
}

// The walk every mass action shares: Change gets each marked delivery read
// with this client's lock and says whether to save it.
std::int32_t LevDeskChangeMarked(TdbView& Table, TView& Grid,
                                 const std::function<bool(TLeveringRecord&)>& Change) {
  if (!LevDeskIsDeliveryTable(Table)) return 0;
  std::int32_t done = 0;
  std::int32_t line = -1, fp = 0;
  while (Grid.NextSelectedFp(line, fp)) {
    if (fp <= 0) continue;
    auto l = std::make_unique<TLeveringRecord>();
    // A delivery that cannot be read with the lock is passed over without a message and not
    // counted: with five marked and one locked by another user, the result is 4.
    if (!Table.ReadAndCheckLock(fp, l.get())) continue;
    if (!Change(*l)) {
      // The read took the lock, so a delivery that is not to be saved has to give it back here.
      Table.UnlockRecord(l.get());
      continue;
    }
    std::string text;
    // The save returns the list line laid out for this grid's view, so the line can be redrawn
    // without fetching the list again.
    if (Table.SaveRecord(l.get(), Grid.ViewCtl.OversiktNr, text, 3)) {
      Grid.SetLine(line, text, fp);
      ++done;
    } else {
      Table.UnlockRecord(l.get());
    }
  }
  return done;
}

// Asks the server for one number about a record. The answer is -1 when the table, the link or the
// query fails, so callers can tell a failure from a true 0.
std::int32_t LevDeskQuery(const char* TableName, std::int16_t Function, std::int32_t I1) {
  TdbView* t = TableList.Find(TableName);
  if (!t || t->TableNo <= 0 || !dBLink) return -1;
  // Carries the argument in and the answer out.
  std::int32_t value = I1;
  if (!dBLink->QueryI1(t->TableNo, Function, value)) return -1;
  return value;
}

// A home-packed delivery's finished items into stock, once: the item count
// kept on the delivery says it was done.
void LevDeskBookFinishedItems(TLeveringRecord& L) {
  // A count other than 0 means the goods were booked before. This keeps a second booking out of
  // the same delivery from raising the stock twice.
  if (!L.HjemmePakket || L.VareFp <= 0 || L.AntVarer != 0) return;
  const std::int32_t count = LevFinishedItemCount(L);
  if (count <= 0 || dBVare == nullptr || dBVareBookIn == nullptr) return;
  auto item = std::make_unique<TVareRecord>();
  if (!dBVare->GetRecord(L.VareFp, item.get())) return;
  const std::string user = TrimText(CurrentUser.Name.get());
  const std::string note = "Lev.Nr: " + IntText(L.LeveringNr) + " av " + user;
  // The booking's stock flag makes the server raise the item's count.
  const std::int32_t booking =
      dBVareBookIn->Book(NowDateTime(), L.VareFp, item->Navn.get(), item->Enhet.get(), count,
                         note, 1);
  // Without a booking number the delivery keeps its count of 0, so a later booking out tries
  // again.
  if (booking <= 0) return;
  // Set on the record in memory only; the walk that called the change saves it.
  L.AntVarer = count;
  SetLeveringVareBookFp(L, booking);
}

}  // namespace

std::int32_t LevDeskBookOutMarked(QWidget* Owner, TdbView& Table, TView& Grid,
                                  const std::string& Caption) {
  if (!LevDeskIsDeliveryTable(Table) || !Grid.RequireSelection(Caption)) return 0;
  if (LanMessageDlg(Owner, "Ta ut " + IntText(Grid.SelectedCount()) + " parti ut fra lager",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return 0;
  return LevDeskChangeMarked(Table, Grid, [](TLeveringRecord& l) {
    // A delivery with no date into store gets its delivery date, so that it is not booked out
    // without ever having come in. A date already there is kept.
    if (l.DatoInn == 0) l.DatoInn = l.LeveringsDato;
    // Done before LeveringBookOut, so the item count is worked out from the delivery as it was
    // before booking out.
    LevDeskBookFinishedItems(l);
    LeveringBookOut(l, 0);
    return true;
  });
}

std::int32_t LevDeskDeleteMarked(QWidget* Owner, TdbView& Table, TView& Grid,
                                 const std::string& Caption) {
  if (!Grid.RequireSelection(Caption)) return 0;
  // The marked lines first: every deletion shortens the list below them.
  std::vector<std::int32_t> fps;
  // Foot lines and lines without a record number are left out. The question below therefore gives
  // the number of records to be deleted, which can be lower than the number of marked lines.
  for (std::int32_t i = 0; i < Grid.LineCount(); ++i)
    if (Grid.IsSelected(i) && !Grid.IsFootLine(i) && Grid.LineFp(i) > 0)
      fps.push_back(Grid.LineFp(i));
  if (LanMessageDlg(Owner, "Slette " + IntText(static_cast<std::int32_t>(fps.size())) + " leveringer",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return 0;
  std::int32_t deleted = 0;
  for (std::int32_t fp : fps) {
    // A record that could not be deleted keeps its line in the list and is not counted.
    if (!Table.DeleteRecord(fp, 0, 0, 0, std::string())) continue;
    std::int32_t line = -1;
    if (Grid.FindFp(fp, line)) Grid.DeleteLine(line);
    ++deleted;
  }
  return deleted;
}

// Opens a window with the sortings of the current line's delivery and returns it already shown, or
// null when there is no current record, no sorting table or no delivery to read.
TdBForm* LevDeskShowSortings(QWidget* Owner, TdbView& Table, TView& Grid, std::int16_t ViewNo,
                             bool UpdateButton) {
  const std::int32_t fp = Grid.CurrentFp();
  TdbView* sortings = TableList.Find("Sortering");
  if (fp <= 0 || !sortings || !LevDeskIsDeliveryTable(Table)) return nullptr;
  auto l = std::make_unique<TLeveringRecord>();
  if (!Table.GetRecord(fp, l.get())) return nullptr;
  const std::string text = IntText(l->LeveringNr) + " - " + IntText(l->MedlemNr) + " " +
                           l->ProdusentNavn.get();
  const std::string home = " -- ¦HJEMMEPAKKET¦HOME PACKED¦HEIMEPAKKA¦¦ --";
  // Each of the three languages needs its own caption, so the home-packed mark is fetched for the
  // language asked for and not for the one in use.
  auto caption = [&](int Lan, const char* Prefix) {
    return Prefix + text + (l->HjemmePakket ? LanString(Lan, home) : std::string());
  };
  auto* f = new TdBForm(Owner, sortings, SorteringView::OfDeliveryType, ViewNo, 1, fp, 0, 0,
                        std::string());
  f->setObjectName("SortedForDelivery");
  f->SetLanCaptions(caption(1, "Sorteringer for "), caption(2, "Sorterings for "),
                    caption(3, "Sorteringar for "));
  if (UpdateButton) {
    // A tag the plain overview leaves to its own click.
    constexpr int kUpdateDeliveryTag = 2190;
    if (TMyBitBtn* b = f->AddMsgButton("Oppdater levering", "Update delviery", kUpdateDeliveryTag,
                                       160, 7)) {
      b->setObjectName("BtnOppdaterLevering");
      TView* grid = &Grid;
      // The delivery number is the one from when the window was opened, so moving to another line
      // in the grid does not change what is updated. The window is the context of the connection,
      // which ends with it; the table and the grid are held by address and must outlive the
      // window.
      QObject::connect(b, &QPushButton::clicked, f, [f, &Table, grid, fp] {
        LevDeskUpdateWeighedFromSortings(f, Table, *grid, fp, *f->View);
      });
    }
  }
  if (Owner) f->move(Owner->x() + 90, Owner->y() + 110);
  f->show();
  return f;
}

// Sums the weighed column of the sortings and stores the sum on the delivery after a question.
// Returns true only when the delivery was saved.
bool LevDeskUpdateWeighedFromSortings(QWidget* Owner, TdbView& Table, TView& Grid,
                                      std::int32_t DeliveryFp, TView& Sortings) {
  if (DeliveryFp <= 0 || !LevDeskIsDeliveryTable(Table)) return false;
  std::int32_t column = -1;
  // The title is searched with kind 1, then 0, then 2, and the first match stands. With no such
  // column there is nothing to sum, and the delivery is left alone.
  for (std::int32_t kind : {1, 0, 2})
    if (column < 0) Sortings.FindColumn("¦Innveid¦Weighted¦Innvegd¦¦", column, kind, false);
  if (column < 0) return false;
  // The marked sortings, else all of them.
  const bool marked = Sortings.SelectedCount() > 0;
  double kg = 0;
  for (std::int32_t i = 0; i < Sortings.LineCount(); ++i) {
    // A foot line may hold a total, which would be counted on top of its parts: lines of 100 and
    // 150 kg must give 250, not 500. With only the first of them marked, the sum is 100.
    if (Sortings.IsFootLine(i) || Sortings.LineFp(i) <= 0) continue;
    if (marked && !Sortings.IsSelected(i)) continue;
    kg += Sortings.CellFloat(i, column);
  }
  auto l = std::make_unique<TLeveringRecord>();
  // The lock is held while the operator answers the question below, so the delivery cannot be
  // changed by others between the read and the save.
  if (!Table.ReadAndCheckLock(DeliveryFp, l.get())) {
    LanMessageDlg(Owner,
                  "¦Levering er låst, kan ikke oppdateres¦Delivery locked, can not be updated"
                  "¦Levering er låst, kan ikkje oppdaterast¦¦",
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // The goods receipt works out what follows from the weighed kg.
  bool saved = false;
  // The form is made for its calculation and is not shown here. The cast gives null both when
  // there is no form and when it is of another type, and the kg are then set alone.
  TRecordEditForm* form = Table.CreateEditFormFor(nullptr, nullptr, 0, 0, l.get(), std::string());
  if (auto* edit = dynamic_cast<TLeveringEdit*>(form)) {
    // The kg go in through the field and come back through FormToRecord, so that the values the
    // form derives from them reach the record too.
    edit->EKgVegd->SetFloat(kg);
    edit->FormToRecord(l.get());
  } else {
    // No goods-receipt form in this installation: the weighed kg alone.
    l->KgVegd = kg;
  }
  {
    // Asked after the form has worked on the record, so the crate count and the estimate shown are
    // those that would be saved.
    const std::string question =
        LanText("¦Sette¦Set¦¦ ") + FloatText(2, kg) + LanText(" kg ¦som veid¦as weighted¦som vegd¦¦") +
        "\r\n" + LanText("¦på levering som har¦on delivery with¦¦ ") + FloatText(1, l->AntKasser) +
        " " + TrimText(l->Enhet.get()) + LanText(" ¦med estimert¦with estimated¦¦ ") +
        FloatText(2, l->KgEstimert) + " kg";
    if (LanMessageDlg(Owner, question, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes) {
      std::string text;
      if (Table.SaveRecord(l.get(), Grid.ViewCtl.OversiktNr, text, 3)) {
        std::int32_t line = -1;
        // The grid may have been filled anew while the sortings window was open, so the line is
        // redrawn only if the delivery is still in it.
        if (Grid.FindFp(DeliveryFp, line)) Grid.SetLine(line, text, DeliveryFp);
        saved = true;
      }
    }
  }
  // The widget that WindowWidget gives for the form is deleted here, whatever the answer was,
  // since nothing else in this function frees it.
  if (form != nullptr) delete WindowWidget(form);
  // Both a No and a failed save end here with the lock still held, so it is given back.
  if (!saved) Table.UnlockRecord(l.get());
  return saved;
}

std::int32_t LevDeskIntoStore(TdbView& Table, TView& Grid, TLevDeskInStore How,
                              std::int32_t Day) {
  return LevDeskChangeMarked(Table, Grid, [How, Day](TLeveringRecord& l) {
    // DeliveryDate gives each delivery its own date, while SelectedDate gives all of them the same
    // Day. NoDate undoes the storing: the date in and the date out of each part are cleared before
    // LevReturnAllToProducer runs.
    switch (How) {
      case TLevDeskInStore::DeliveryDate:
        l.DatoInn = l.LeveringsDato;
        LevStoreAllInPart1(l);
        break;
      case TLevDeskInStore::SelectedDate:
        l.DatoInn = Day;
        LevStoreAllInPart1(l);
        break;
      case TLevDeskInStore::NoDate:
        l.DatoInn = 0;
        for (auto& part : l.LagerRad) part.DatoUt = 0;
        LevReturnAllToProducer(l);
        break;
    }
    return true;
  });
}

std::int32_t LevDeskSetStorePosition(TdbView& Table, TView& Grid, const std::string& Room,
                                     std::int32_t Position) {
  return LevDeskChangeMarked(Table, Grid, [&](TLeveringRecord& l) {
    l.LagerRad[0].Rom.set(Utf8Left(Room, 12));
    // The field has 16 bits, so the position is limited first: 40000 is stored as 32767 instead of
    // wrapping round to a negative number.
    l.LagerRad[0].Posisjon = static_cast<std::int16_t>(std::clamp(Position, -32768, 32767));
    // Starts at 1 because part 0 is the new place that the others are added to.
    for (int i = 1; i < LeveringLagerRader; ++i) {
      TLeveringLagerRad& part = l.LagerRad[i];
      // The crates of a part still in store go with the delivery to the new
      // place: a part whose room is cleared must not keep crates with no
      // place. A part booked out keeps its record.
      if (part.DatoUt > 0 && (part.Kasser > 0 || part.Kg > 0)) continue;
      // With 10 crates in part 0, 6 in part 1 still in store and 4 in part 2 booked out, part 0
      // ends with 16 and part 2 keeps its 4. The amounts in part 1 are set to 0 afterwards, so
      // that its crates are not counted twice.
      l.LagerRad[0].Kasser += part.Kasser;
      l.LagerRad[0].Kg += part.Kg;
      part.Kasser = 0;
      part.Kg = 0;
      part.Rom.set("");
      part.Posisjon = 0;
    }
    return true;
  });
}

std::int32_t LevDeskSetProdYear(TdbView& Table, TView& Grid, std::int32_t Year) {
  // Worked out once before the walk, so that all the marked deliveries get the same day.
  const std::int32_t day = LevProdYearDay(Year);
  return LevDeskChangeMarked(Table, Grid, [day](TLeveringRecord& l) {
    SetLeveringProdYearDay(l, day);
    return true;
  });
}

std::int32_t LevDeskSetPakkeri(TdbView& Table, TView& Grid, std::int64_t Gln,
                               const std::string& Name) {
  return LevDeskChangeMarked(Table, Grid, [&](TLeveringRecord& l) {
    // Number and name are set together, so a delivery does not keep the name of its former
    // packery. The name is cut to 30 characters.
    l.PakkeriGLN = Gln;
    l.PakkeriNavn.set(Utf8Left(Name, 30));
    return true;
  });
}

// Changes the deliveries first, then the sortings that hold them, and last has the server update
// the pallet lines, delivery by delivery. The three counts are returned separately, and all are 0
// when the member cannot be read.
TLevDeskProducerCounts LevDeskChangeProducer(TdbView& Table, TView& Grid,
                                             std::int32_t MemberFp) {
  TLevDeskProducerCounts counts;
  if (dBMedlem == nullptr || MemberFp <= 0) return counts;
  auto m = std::make_unique<TMedlemRecord>();
  if (!dBMedlem->GetRecord(MemberFp, m.get())) return counts;
  const std::string name = Utf8Left(MedlemName(*m), 40);
  std::vector<std::int32_t> changed;
  counts.Deliveries = LevDeskChangeMarked(Table, Grid, [&](TLeveringRecord& l) {
    l.MedlemFp = MemberFp;
    l.MedlemNr = m->MedlemsNr;
    l.ProdusentNavn.set(name);
    l.SalgsOrg.set(m->SalgsOrg.get());
    changed.push_back(l.Header.RecNo);
    return true;
  });
  TdbView* sortings = TableList.Find("Sortering");
  for (std::int32_t delivery : changed) {
    // The same size test as for deliveries: the records below are read into a TSorteringRecord
    // buffer. Without a fitting table the sortings are passed over, and the pallet lines are still
    // updated.
    if (sortings && sortings->RecordSize == static_cast<std::int32_t>(sizeof(TSorteringRecord))) {
      TStrFpList list;
      if (sortings->RequestList(SorteringView::OfDeliveryType, 1005, 1, delivery, 0, 0, "", list,
                                false)) {
        // The list begins with its header lines, which are no records, so the loop starts after
        // them.
        for (std::int32_t i = list.HeadLines; i < list.Count(); ++i) {
          const std::int32_t sfp = list.GetFp(i);
          auto s = std::make_unique<TSorteringRecord>();
          if (sfp <= 0 || !sortings->ReadRecordMode2(sfp, s.get())) continue;
          // Only a sorting that holds the delivery.
          bool holds = false;
          // A sorting has several delivery parts, and one that names this delivery is enough.
          for (const auto& part : s->Levering) holds = holds || part.LeveringFp == delivery;
          if (!holds) continue;
          s->MedlemFp = MemberFp;
          s->MedlemsNr = m->MedlemsNr;
          s->MedlemNavn.set(name);
          if (sortings->WriteRecord(s.get())) ++counts.Sortings;
        }
      }
    }
    const std::int32_t items =
        LevDeskQuery("PalleItem", PalleItemFn::UpdateLinesForDelivery, delivery);
    // A failed query gives -1, which must not be taken from the sum.
    if (items > 0) counts.PalletItems += items;
  }
  // The server changed the pallet lines itself, without going through these tables, so what they
  // hold in their caches may be out of date.
  for (const char* name2 : {"PalleItem", "Palle"})
    if (TdbView* t = TableList.Find(name2)) t->Cache.Clear();
  return counts;
}

void LevDeskChangeProducerAsk(QWidget* Owner, TdbView& Table, TView& Grid,
                              const std::string& Caption) {
  if (!Grid.RequireSelection(Caption) || dBMedlem == nullptr) return;
  std::string text;
  const std::string info = LanText("¦Bytt produsent på¦Change producer on¦¦ ") +
                           IntText(Grid.SelectedCount()) +
                           LanText(" ¦Poster¦Records¦Postar¦¦");
  if (!AskShortStr(Owner, LanText("¦MedlemsNr¦MemberNr"), info, text)) return;
  std::int32_t no = 0;
  auto m = std::make_unique<TMedlemRecord>();
  // The tests stop at the first that fails, so text that is no number is never looked up. All
  // three failures give the same message with the text as typed.
  if (!ParseIntText(TrimText(text), no) || !dBMedlem->GetMedlemByNr(no, false, m.get()) ||
      m->Header.RecNo <= 0) {
    LanMessageDlg(Owner,
                  LanText("¦Finner ikke medlem med nr¦Cannot find producer with no¦Finn ikkje "
                          "medlem med nr¦¦ ") + TrimText(text),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // The question shows the number and name of the member found, so a mistyped number can be
  // noticed before the records are changed.
  if (LanMessageDlg(Owner,
                    LanText("¦Bytte til¦Change to¦Bytt til¦¦ ") + MedlemNrAndName(*m) +
                        LanText(" ¦på leveringer/sorteringer¦on deliveries/sortings¦på "
                                "leveringar/sorteringar¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // The counts shown afterwards are of records changed, so a locked delivery makes the first one
  // lower than the number of marked lines.
  const TLevDeskProducerCounts c = LevDeskChangeProducer(Table, Grid, m->Header.RecNo);
  LanMessageDlg(Owner,
                IntText(c.Deliveries) +
                    LanText(" ¦leveringer oppdatert¦deliveries updated¦leveringar oppdatert¦¦") +
                    "\n" + IntText(c.Sortings) +
                    LanText(" ¦sorteringer oppdatert¦sortings updated¦sorteringar oppdatert¦¦") +
                    "\n" + IntText(c.PalletItems) +
                    LanText(" ¦palledeler oppdatert¦pallet items updated¦palledeler oppdatert¦¦"),
                TMsgDlgType::Information, mbOK);
}

// Levels above 10 may always change the producer, and levels up to 3 never. Levels 4 to 10 may do
// it for exactly one marked delivery that has no pallets and less than 50 kg sorted.
bool LevDeskMayChangeProducer(TView& Grid) {
  if (CurrentUser.Level > 10) return true;
  if (CurrentUser.Level <= 3 || Grid.SelectedCount() != 1) return false;
  std::int32_t line = -1, fp = 0;
  if (!Grid.NextSelectedFp(line, fp) || fp <= 0) return false;
  const std::int32_t pallets = LevDeskQuery("Palle", PalleFn::CountForDelivery, fp);
  const std::int32_t sorted = LevDeskQuery("Sortering", SorteringFn::SortedKg, fp);
  // A failed query gives -1 and so counts as a no in both tests. With no pallets, 49 kg sorted is
  // accepted and 50 is not.
  return pallets == 0 && sorted >= 0 && sorted < 50;
}

// The result tells whether the price groups were passed on to the table, 1 or 0; it is not a
// number of deliveries.
std::int32_t LevDeskSetPriceGroups(QWidget* Owner, TdBLevering& Table, TView& Grid,
                                   const std::string& Caption, const std::string& MainGroup) {
  if (!Grid.RequireSelection(Caption)) return 0;
  if (TrimText(MainGroup).empty()) {
    LanMessageDlg(Owner, "Velg hovedgruppe", TMsgDlgType::Error, mbOK);
    return 0;
  }
  float share = 0;
  std::int32_t group1 = 0, group2 = 0;
  // Fills the share and the two groups from the marked lines. When it returns false, the setting
  // is dropped.
  if (!Table.FirstSelectedPrisGrupper(Grid, share, group1, group2)) return 0;
  Table.SetPrisGrupperOnSelected(Owner, Grid, share, group1, group2, TrimText(MainGroup));
  return 1;
}

// Builds the entries in the order they are listed. The rights are tested while the list is built,
// not when an entry is run, so it has to be built anew when the user or the marked lines change.
std::vector<TLevDeskTool> LevDeskToolEntries(QWidget* Owner, TdBLevering& Table, TView& Grid,
                                             const std::string& Caption,
                                             std::function<std::string()> MainGroup,
                                             const TLevDeskToolRules& Rules) {
  std::vector<TLevDeskTool> out;
  const std::int32_t level = CurrentUser.Level;
  // The number is a level that must be exceeded: at level 8, from(7) holds and from(8) does not.
  // Without DeskLevels the level is not asked for, and these entries are open to all.
  auto from = [&](int Above) { return !Rules.DeskLevels || level > Above; };
  // Makes a menu action of a table method that takes the owner and the grid. The table and the
  // grid are held by reference, so they must outlive the entries.
  auto tool = [&Table, &Grid, Owner](void (TdBLevering::*Run)(QWidget*, TView&)) {
    return [&Table, &Grid, Owner, Run] { (Table.*Run)(Owner, Grid); };
  };
  TdbView* base = &Table;
  // Offered only under the desk's rules. LevDeskMayChangeProducer may query the server for the
  // marked delivery, so building the list can cost two calls.
  if (Rules.DeskLevels && LevDeskMayChangeProducer(Grid))
    out.push_back({"¦Bytt produsent¦Change producer",
                   [Owner, base, &Grid, Caption] { LevDeskChangeProducerAsk(Owner, *base, Grid, Caption); }});
  if (from(8))
    out.push_back({"¦Oppdater produsentnavn¦Update producer name¦Oppdater produsentnamn",
                   tool(&TdBLevering::UpdateProducerNames)});
  if (from(7)) {
    out.push_back({"¦Bytt SalgsOrg¦Swap Sales Organisation", tool(&TdBLevering::SetSalgsOrgOnSelected)});
    out.push_back({"¦Bytt Sort/Kasse¦Swap Sort/Box", tool(&TdBLevering::SwapSortKasseOnSelected)});
    // MainGroup is called when the entry is run, so it gives the main group chosen at that moment.
    // Without such a function the text is empty, and LevDeskSetPriceGroups asks the operator to
    // choose a group.
    out.push_back({"¦Sett prisgruppe¦Set price group¦Set prisgruppe",
                   [Owner, &Table, &Grid, Caption, MainGroup] {
                     LevDeskSetPriceGroups(Owner, Table, Grid, Caption,
                                           MainGroup ? MainGroup() : std::string());
                   }});
  }
  if (from(6)) {
    out.push_back({"¦Sett vare ut¦Set item produced¦Set vare ut", tool(&TdBLevering::SetVareOnSelected)});
    out.push_back({"¦Sett bil henta av¦Set car picked up no/name¦Set bil henta av",
                   tool(&TdBLevering::SetBilOnSelected)});
  }
  if (Rules.DeskLevels && from(7))
    out.push_back({"¦Sett PrisJusterings-prosent¦Set price adjustment percent¦",
                   tool(&TdBLevering::SetPrisJusteringOnSelected)});
  if (Rules.SetPakkeri && from(8))
    out.push_back({"¦Sett pakkeri¦Set packery¦Set pakkeri", tool(&TdBLevering::SetPakkeriOnSelected)});
  // Needs all three: the desk's rules, a maintenance user and a level above 10.
  if (Rules.DeskLevels && Rules.MaintenanceUser && from(10))
    out.push_back({"¦Resett avregnet¦Reset payed¦Resett avrekna",
                   tool(&TdBLevering::ResetAvregnetOnSelected)});
  return out;
}
