#pragma once
// The actions of the delivery desk over the lines marked in a delivery
// overview's grid: into and out of store, store position, production year,
// packing house, change of producer, the maintenance user's delete, the
// sortings of a delivery and the tools menu of mass corrections. The
// delivery overview and the multi-system deliveries view both run them.
//
// Every action needs its selection (else the grid's notice), reads each
// delivery with this client's lock (one locked elsewhere is skipped without
// a message), changes it, saves it in the grid's view number and puts the
// returned line in place of the old one. Each returns how many deliveries
// it saved (deleted, for the delete).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class TdBForm;
class TdBLevering;
class TdbView;
class TView;

// One entry of a tools pop-up: its triple-language caption and what it runs.
struct TLevDeskTool {
  std::string Caption;
  std::function<void()> Run;
};

// Which entries the tools menu offers, by the overview that shows it.
struct TLevDeskToolRules {
  // The delivery overview's rules: each entry from its user level, "Bytt
  // produsent" and "Resett avregnet" included. Off: the multi-system view's
  // set (no level rules, no change of producer or reset).
  bool DeskLevels = false;
  // "Sett pakkeri": staff logins in the in-store view (1021); the caller
  // adds its own condition of packing houses in use.
  bool SetPakkeri = false;
  // The maintenance user (user code in the settings) is logged in.
  bool MaintenanceUser = false;
};

// The tools menu's entries. MainGroup gives the overview's main-group
// filter when "Sett prisgruppe" runs.
std::vector<TLevDeskTool> LevDeskToolEntries(QWidget* Owner, TdBLevering& Table, TView& Grid,
                                             const std::string& Caption,
                                             std::function<std::string()> MainGroup,
                                             const TLevDeskToolRules& Rules);

// "Sett prisgruppe": a main group is needed ("Velg hovedgruppe"); the
// dialog is preset from the first marked delivery.
std::int32_t LevDeskSetPriceGroups(QWidget* Owner, TdBLevering& Table, TView& Grid,
                                   const std::string& Caption, const std::string& MainGroup);

// "Ut fra lager" after the question "Ta ut N parti ut fra lager". A date
// into store of 0 becomes the delivery date; a home-packed delivery with a
// produced item and no item count yet books its finished items into stock
// once (the stock booking raises the item's count on the server); then
// the delivery is booked out.
std::int32_t LevDeskBookOutMarked(QWidget* Owner, TdbView& Table, TView& Grid,
                                  const std::string& Caption);

// The maintenance user's delete, after "Slette N leveringer".
std::int32_t LevDeskDeleteMarked(QWidget* Owner, TdbView& Table, TView& Grid,
                                 const std::string& Caption);

// The sortings of the current line's delivery in a plain overview of the
// sorting table (view type 1006, view ViewNo, L1 the delivery), placed
// +90/+110 and shown; null without a line or the sorting table. With
// UpdateButton the window gets "Oppdater levering" (level 7), which runs
// LevDeskUpdateWeighedFromSortings for the delivery and Grid.
TdBForm* LevDeskShowSortings(QWidget* Owner, TdbView& Table, TView& Grid, std::int16_t ViewNo,
                             bool UpdateButton = false);

// "Oppdater levering": the sum of the sortings' column "Innveid" (the
// marked lines, else all) is proposed as the delivery's weighed kg. The
// delivery is read with this client's lock ("Levering er låst, kan ikke
// oppdateres" when it cannot be), the goods-receipt form made for it
// hidden takes the weighed kg as if typed (means, store rows) and gives
// its values back to the record; after "Sette ... kg som veid" is answered
// yes the delivery is saved in the grid's view and its line replaced. The
// form is freed and the lock released. True when the delivery was saved.
bool LevDeskUpdateWeighedFromSortings(QWidget* Owner, TdbView& Table, TView& Grid,
                                      std::int32_t DeliveryFp, TView& Sortings);

// How "Inn på lager" sets the date into store.
enum class TLevDeskInStore { DeliveryDate, SelectedDate, NoDate };
// Into store without asking (the dialog is the caller's).
std::int32_t LevDeskIntoStore(TdbView& Table, TView& Grid, TLevDeskInStore How,
                              std::int32_t Day);
// Store part 1's room and position; the crates and kg of the other parts
// still in store move into part 1 with it, and their rooms are cleared (a
// part booked out is kept as it is).
std::int32_t LevDeskSetStorePosition(TdbView& Table, TView& Grid, const std::string& Room,
                                     std::int32_t Position);
// The production year (1 October of Year).
std::int32_t LevDeskSetProdYear(TdbView& Table, TView& Grid, std::int32_t Year);
// The packing house's GLN and name.
std::int32_t LevDeskSetPakkeri(TdbView& Table, TView& Grid, std::int64_t Gln,
                               const std::string& Name);

// What a change of producer changed.
struct TLevDeskProducerCounts {
  std::int32_t Deliveries = 0, Sortings = 0, PalletItems = 0;
};
// The marked deliveries, their sortings and pallet lines move to the member
// MemberFp (read from the member table); no question.
TLevDeskProducerCounts LevDeskChangeProducer(TdbView& Table, TView& Grid,
                                             std::int32_t MemberFp);
// "Bytt produsent" with its questions: the member number asked, looked up
// ("Finner ikke medlem med nr"), confirmed; then the three counts shown.
void LevDeskChangeProducerAsk(QWidget* Owner, TdbView& Table, TView& Grid,
                              const std::string& Caption);
// The user may offer "Bytt produsent" for the marked lines: above level 10,
// or above 3 with one line whose delivery has no pallets and less than
// 0.5 kg sorted.
bool LevDeskMayChangeProducer(TView& Grid);
