/*
 * Splits the chosen deliveries of one producer, together with their sortings, between up to four
 * producers by percentage. The constructor lists the deliveries, FormShow adds their sortings, and
 * BtnConvertClick checks the slots and shares before it runs ConvertDelivery on one delivery at a
 * time. A source record is set to zero only after its copies have been saved. The record numbers
 * made and the sources' bytes as first read are kept in levMade_, levSources_, sortMade_ and
 * sortSources_, from which the two delete buttons undo a conversion through UndoSplitOf. These
 * lists live no longer than the form, and a new conversion is refused until both lists of new
 * records are empty.
 */
#include "deliveries/split/LeveringSplitt.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

#include "deliveries/MyLevering.h"
#include "records/deliveries/DeliverySplitRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

namespace levsplitt {

// The views of the lists: the chosen deliveries, the new deliveries, the
// sortings of one delivery and the new sortings.
constexpr std::int16_t kViewLevOrg = LeveringSplitView::Chosen;
constexpr std::int16_t kViewLevNew = LeveringSplitView::Made;
constexpr std::int16_t kViewSortOrg = SorteringSplitView::OfDelivery;
constexpr std::int16_t kViewSortNew = SorteringSplitView::Made;

constexpr const char* kOneProducer =
    "¦Kun leveringer frå en produsent kan deles¦Only deliveries from one producer can be "
    "splitted¦Berre leveringar frå ein produsent kan delast¦¦";

TView* SplitGrid(QWidget* Parent, const char* Name, int MinHeight) {
  auto* v = new TView(Parent);
  v->setObjectName(Name);
  v->setMinimumSize(470, MinHeight);
  return v;
}

// Col depends on the view: the callers pass 2 for the chosen lists and 4 for the new ones. An
// empty list gives "0 kg" without asking the grid for a sum.
std::string KgSumText(const TView* View, std::int32_t Col) {
  return View->LineCount() > 0 ? FloatText(0, View->ColumnSum(Col, false)) + " kg"
                               : std::string("0 kg");
}

}  // namespace levsplitt

using namespace levsplitt;

// LeveringFps holds the record numbers of the deliveries to split. Sortings are not read here but
// at the first FormShow.
TLeveringSplitt::TLeveringSplitt(QWidget* Owner, const std::vector<std::int32_t>& LeveringFps)
    : TMyLanForm(Owner) {
  setObjectName("LeveringSplitt");
  SetLanCaptions("Splitt leveringer", "Split deliveries", "Del leveringar");
  resize(980, 640);
  // A zeroed record has Header.RecNo 0, which is how SetProducer and Producers recognise an empty
  // slot.
  for (auto& m : members_) {
    m = std::make_unique<TMedlemRecord>();
    std::memset(static_cast<void*>(m.get()), 0, sizeof(TMedlemRecord));
  }

  // Above: the producers and their shares, the total, "Konverter" and the
  // note. Below: the chosen deliveries and sortings on the left, the new
  // ones on the right, each list with its caption and its kg.
  auto* page = new QVBoxLayout(this);
  auto* shares = new QGridLayout;
  page->addLayout(shares);
  shares->addWidget(NamedLabel(this, "LProdusent", "Produsent", "Producer", "Produsent"), 0, 0);
  shares->addWidget(NamedLabel(this, "LFordeling", "% fordeling", "% share", "% fordeling"), 0, 1);
  static const char* prodNames[] = {"EProd1", "EProd2", "EProd3", "Eprod4"};
  static const char* prNames[] = {"EPr1", "EPr2", "EPr3", "EPr4"};
  for (int i = 0; i < 4; ++i) {
    EProd[i] = NamedEdit(this, prodNames[i], 310);
    EProd[i]->SetTag(i + 1);
    EProd[i]->setReadOnly(true);
    // The field is read-only, so clicks and keys are caught in eventFilter, which opens the member
    // search or empties the slot.
    EProd[i]->installEventFilter(this);
    shares->addWidget(EProd[i], 1 + i, 0);
    EPr[i] = NamedEdit(this, prNames[i], 80, eReal);
    // The starting text is set before the signal is connected: EPrChange reads all four share
    // fields and writes EPrTot, and those are not all created yet.
    EPr[i]->SetStr("0");
    connect(EPr[i], &QLineEdit::textChanged, this, [this] { EPrChange(); });
    shares->addWidget(EPr[i], 1 + i, 1);
  }
  EPrTot = NamedEdit(this, "EPrTot", 80, eReal);
  EPrTot->setReadOnly(true);
  EPrTot->SetStr("0");
  shares->addWidget(EPrTot, 5, 1);
  BtnConvert = NamedButton(this, "BtnConvert", "Konverter", "Convert", "Konverter");
  shares->addWidget(BtnConvert, 5, 2, Qt::AlignLeft);
  auto* info = NamedLabel(this, "LInfo",
                          "Kg blir fordelt på nye leveringer/sorteringer. Opprinnelige "
                          "leveringer/sorteringer beholdes for sporing, men blir satt til 0 kg",
                          "", "");
  info->setWordWrap(true);
  info->setFixedWidth(530);
  shares->addWidget(info, 1, 2, 3, 1, Qt::AlignTop);
  shares->setColumnStretch(3, 1);

  auto* lists = new QGridLayout;
  page->addLayout(lists, 1);
  lists->addWidget(NamedLabel(this, "LLevOrg", "Valgte leveringer", "Selected deliveries",
                              "Valde leveringar"), 0, 0);
  lists->addWidget(ViewLevOrg = SplitGrid(this, "ViewLevOrg", 170), 1, 0);
  lists->addWidget(LSumLevOrg = NamedLabel(this, "LSumLevOrg", "", "", ""), 2, 0);
  lists->addWidget(NamedLabel(this, "LSortOrg", "Sorteringer", "Sortings", "Sorteringar"), 3, 0);
  lists->addWidget(ViewSortOrg = SplitGrid(this, "ViewSortOrg", 190), 4, 0);
  lists->addWidget(LSumSortOrg = NamedLabel(this, "LSumSortOrg", "", "", ""), 5, 0);

  lists->addWidget(NamedLabel(this, "LLevNew", "Nye leveringer", "New deliveries",
                              "Nye leveringar"), 0, 1);
  lists->addWidget(ViewLevNew = SplitGrid(this, "ViewLevNew", 170), 1, 1);
  auto* levSum = new QHBoxLayout;
  levSum->addWidget(LSumLevNew = NamedLabel(this, "LSumLevNew", "", "", ""), 1);
  BtnDelNewLev = NamedButton(this, "BtnDelNewLev", "Slett alle", "Delete all", "Slett alle");
  levSum->addWidget(BtnDelNewLev);
  lists->addLayout(levSum, 2, 1);
  lists->addWidget(NamedLabel(this, "LSortNew", "Nye sorteringer", "New sortings",
                              "Nye sorteringar"), 3, 1);
  lists->addWidget(ViewSortNew = SplitGrid(this, "ViewSortNew", 190), 4, 1);
  auto* sortSum = new QHBoxLayout;
  sortSum->addWidget(LSumSortNew = NamedLabel(this, "LSumSortNew", "", "", ""), 1);
  BtnDelNewSortering =
      NamedButton(this, "BtnDelNewSortering", "Slett alle", "Delete all", "Slett alle");
  sortSum->addWidget(BtnDelNewSortering);
  lists->addLayout(sortSum, 5, 1);
  lists->setRowStretch(1, 17);
  lists->setRowStretch(4, 19);

  connect(BtnConvert, &QPushButton::clicked, this, [this] { BtnConvertClick(); });
  connect(BtnDelNewLev, &QPushButton::clicked, this, [this] { BtnDelNewLevClick(); });
  connect(BtnDelNewSortering, &QPushButton::clicked, this, [this] { BtnDelNewSorteringClick(); });
  AnchorAtCurrentSize(this);

  // The chosen deliveries; all of one producer.
  loaded_ = true;
  if (dBLevering) {
    std::string header;
    dBLevering->GetViewHeader(kViewLevOrg, header);
    ViewLevOrg->SetHeader(header);
    std::int32_t producer = 0;
    bool first = true;
    for (const std::int32_t fp : LeveringFps) {
      TLeveringRecord l;
      // A delivery that can't be read is left out, and takes no part in the producer check below.
      if (!dBLevering->GetRecord(fp, &l)) continue;
      // The first readable delivery sets the producer and each later one must match it. With
      // producers 7, 7, 9 the third delivery triggers the warning; the two lines already added are
      // removed and conversion is disabled, so the form opens with an empty list.
      if (!first && l.MedlemFp != producer) {
        UiBridge().MessageDlg(LanString(CurrentLan, kOneProducer), TMsgDlgType::Warning, mbOK);
        ViewLevOrg->ClearLines();
        BtnConvert->setEnabled(false);
        loaded_ = false;
        break;
      }
      first = false;
      producer = l.MedlemFp;
      std::string line;
      dBLevering->GetViewLine(kViewLevOrg, fp, line);
      ViewLevOrg->AddLine(line, fp);
    }
  }
  LSumLevOrg->setText(QString::fromStdString(KgSumText(ViewLevOrg, 2)));
  LSumLevNew->clear();
}

TLeveringSplitt::~TLeveringSplitt() = default;

// Looked up by name at each call. The result may be null, so the callers test it and then leave
// the sortings out.
TdbView* TLeveringSplitt::SortingTable() { return TableList.Find("Sortering"); }

// Runs before the watched field sees the event. Returning true stops the event there; whatever
// isn't handled goes on to the base class, so Tab, for instance, still moves the focus.
bool TLeveringSplitt::eventFilter(QObject* Watched, QEvent* Event) {
  for (int i = 0; i < 4; ++i) {
    if (Watched != EProd[i]) continue;
    if (Event->type() == QEvent::MouseButtonRelease) {
      EProdClick(i);
      return true;
    }
    // Delete or Backspace empties the slot; Enter or space chooses.
    if (Event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(Event)->key();
      if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        SetProducer(i, 0);
        return true;
      }
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        EProdClick(i);
        return true;
      }
    }
  }
  return TMyLanForm::eventFilter(Watched, Event);
}

void TLeveringSplitt::FormShow() {
  TMyLanForm::FormShow();
  // The sortings are added to the grid, not replaced, so a second showing would list them twice.
  // The flag is set before the table is looked up, which means a showing without the table is not
  // tried again.
  if (sortingsListed_) return;
  sortingsListed_ = true;
  TdbView* sortings = SortingTable();
  if (!sortings) return;
  bool headerSet = false;
  for (std::int32_t i = 0; i < ViewLevOrg->LineCount(); ++i) {
    TStrFpList list;
    if (!sortings->RequestList(SorteringView::OfDeliveryType, kViewSortOrg, 1,
                               ViewLevOrg->LineFp(i), 0, 0, std::string(), list, false))
      continue;
    // The header comes with the first list that is returned; the later lists use the same view and
    // only add lines.
    if (!headerSet) {
      ViewSortOrg->SetHeader(list.GetHeader());
      headerSet = true;
    }
    for (std::int32_t r = 0; r < list.Count(); ++r)
      ViewSortOrg->AddLine(list.GetLineText(r), list.GetFp(r));
  }
  LSumSortOrg->setText(QString::fromStdString(KgSumText(ViewSortOrg, 2)));
  LSumSortNew->clear();
}

// Fills a slot, or empties it when MedlemFp is 0 or less. The slot's share is left as it is.
void TLeveringSplitt::SetProducer(int Slot, std::int32_t MedlemFp) {
  if (Slot < 0 || Slot > 3) return;
  TMedlemRecord& m = *members_[Slot];
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  // A failed read may have left something in the record, so it is zeroed again and the slot counts
  // as empty.
  if (MedlemFp > 0 && dBMedlem && !dBMedlem->GetRecord(MedlemFp, &m))
    std::memset(static_cast<void*>(&m), 0, sizeof m);
  EProd[Slot]->SetStr(m.Header.RecNo != 0 ? MedlemNrAndName(m) : std::string());
}

void TLeveringSplitt::EProdClick(int Slot) {
  if (Slot < 0 || Slot > 3 || !dBMedlem) return;
  // The member search of the member table (producers, with the "all"
  // choice); a cancelled search keeps the slot.
  if (!TdBMedlem::Selector().IsSet()) return;
  const std::int32_t recNo = TdBMedlem::Selector()(nullptr, "VP", 12, 0);
  if (recNo > 0) SetProducer(Slot, recNo);
}

// For display only: BtnConvertClick adds up the share fields itself and doesn't read the formatted
// total back.
void TLeveringSplitt::EPrChange() {
  double total = 0;
  for (auto* e : EPr) total += e->GetFloat();
  EPrTot->SetStr(FloatShortText(2, total));
}

// Takes a snapshot of the slots in screen order. An empty slot gets MedlemFp 0 but keeps the share
// typed beside it, so that CheckSplitShares can tell a share without a producer from an unused
// slot.
TSplitProducers TLeveringSplitt::Producers() const {
  TSplitProducers p;
  for (int i = 0; i < 4; ++i) {
    const TMedlemRecord& m = *members_[i];
    p[i].MedlemFp = m.Header.RecNo;
    p[i].MedlemNr = m.Header.RecNo != 0 ? m.MedlemsNr : 0;
    p[i].Navn = m.Header.RecNo != 0 ? MedlemName(m) : std::string();
    p[i].Share = EPr[i]->GetFloat();
  }
  return p;
}

void TLeveringSplitt::BtnConvertClick() {
  const TSplitProducers p = Producers();
  double total = 0;
  for (const auto& s : p) total += s.Share;
  auto refuse = [this](const std::string& Text, QWidget* Focus) {
    UiBridge().MessageDlg(LanString(CurrentLan, Text), TMsgDlgType::Warning, mbOK);
    if (Focus) Focus->setFocus();
  };
  // The total may be off by 0.05, and the tiny addition absorbs floating point error at that
  // limit. Three shares of 33.33 make 99.99 and pass; three of 33.3 make 99.9 and are refused.
  if (std::fabs(100.0 - total) > 0.05 + 1e-9)
    return refuse(LanString(CurrentLan, "¦Sum fordeling er ikke¦Sum shares are not¦Sum fordeling er ikkje¦¦") +
                      " 100%",
                  EPr[0]);
  if (ViewLevOrg->LineCount() == 0)
    return refuse("¦Ingen leveringer valgt¦No deliveries selected¦Ingen leveringar valgt¦¦", nullptr);
  // Both the grid and the list of made records must be empty. Otherwise sources already set to
  // zero would be split again, and the undo lists would mix two conversions.
  if (ViewLevNew->LineCount() > 0 || !levMade_.empty())
    return refuse("¦Konverterte leveringer må slettes først¦Converted deliveries must be "
                  "deleted¦Konverterte leveringar må slettast først¦¦",
                  BtnDelNewLev);
  if (ViewSortNew->LineCount() > 0 || !sortMade_.empty())
    return refuse("¦Konverterte sorteringer må slettes først¦Converted sortings must be "
                  "deleted¦Konverterte sorteringar må slettast først¦¦",
                  BtnDelNewSortering);
  const TSplitRefusal why = CheckSplitShares(p);
  if (why == TSplitRefusal::EmptySlotWithShare)
    return refuse("¦Andel er gitt til en tom produsentplass¦A share is given to an empty "
                  "producer slot¦Del er gitt til ein tom produsentplass¦¦",
                  EProd[0]);
  if (why == TSplitRefusal::NoProducer)
    return refuse("¦Ingen produsent valgt¦No producer chosen¦Ingen produsent vald¦¦", EProd[0]);
  if (!dBLevering) return;

  std::string header;
  dBLevering->GetViewHeader(kViewLevNew, header);
  ViewLevNew->SetHeader(header);
  if (TdbView* sortings = SortingTable()) {
    sortings->GetViewHeader(kViewSortNew, header);
    ViewSortNew->SetHeader(header);
  }
  std::string made;
  // The first failure ends the run. Deliveries converted before it stay converted and are named in
  // the message from the text gathered in made; their undo data is already stored, so the delete
  // buttons can take them back. The sums are refreshed in either case.
  for (std::int32_t i = 0; i < ViewLevOrg->LineCount(); ++i) {
    if (!ConvertDelivery(ViewLevOrg->LineFp(i), p, made)) {
      UiBridge().MessageDlg(LanString(CurrentLan, "¦Lagring feilet, konverteringen er stoppet. "
                                          "Laget:¦Saving failed, the conversion stopped. "
                                          "Made:¦Lagring feila, konverteringa er stoppa. Laga:¦¦") +
                        (made.empty() ? std::string(" -") : made),
                    TMsgDlgType::Error, mbOK);
      break;
    }
  }
  FillSums();
}

bool TLeveringSplitt::ConvertDelivery(std::int32_t Fp, const TSplitProducers& P,
                                      std::string& Made) {
  // The source is locked while its copies are made, so that nobody changes
  // it in between and it can be zeroed once they are saved.
  auto source = std::make_unique<TLeveringRecord>();
  // Nothing has been changed for this delivery yet, so a lock held elsewhere only adds a remark to
  // Made and stops the run.
  if (!dBLevering->ReadAndCheckLock(Fp, source.get())) {
    Made += LanString(CurrentLan, " (¦levering¦delivery¦levering¦¦ ") + IntText(source->LeveringNr) +
            LanString(CurrentLan, " ¦er låst¦is locked¦er låst¦¦)");
    return false;
  }
  const auto* raw = reinterpret_cast<const std::uint8_t*>(source.get());
  // The bytes must be copied here, before the note and the quantities are changed, because this is
  // what UndoSplitOf writes back.
  std::vector<std::uint8_t> asRead(raw, raw + sizeof(TLeveringRecord));

  // The copies first; the source keeps its quantities until all are saved.
  std::array<std::pair<std::int32_t, std::int32_t>, 4> newLev{};
  for (int s = 0; s < 4; ++s) {
    // A producer with no share gets no delivery of 0 kg.
    if (P[s].MedlemFp == 0 || P[s].Share <= 0) continue;
    auto copy = std::make_unique<TLeveringRecord>();
    SplitLeveringFor(*source, P[s], *copy);
    copy->Anmerkning.set(SplitCopyNote(CurrentLan, *source, P[s]));
    std::string line;
    // A save counts only if it also gave a record number, since the grid line, the undo list and
    // the sortings' link all depend on it. On failure the source is unlocked with its quantities
    // untouched, and copies already saved remain in levMade_ for undo.
    if (!dBLevering->SaveRecord(copy.get(), kViewLevNew, line, 3) || copy->Header.RecNo <= 0) {
      dBLevering->UnlockRecord(source.get());
      return false;
    }
    ViewLevNew->AddLine(line, copy->Header.RecNo);
    levMade_.push_back(copy->Header.RecNo);
    // Stored by slot, so that the sorting loop can link each new sorting to the same producer's
    // delivery. With shares 60, 0, 40, 0 entries 0 and 2 are filled; entries 1 and 3 stay 0, and
    // the same test skips those slots below.
    newLev[s] = {copy->Header.RecNo, copy->LeveringNr};
    Made += LanString(CurrentLan, " ¦levering¦delivery¦levering¦¦ ") + IntText(copy->LeveringNr) +
            " (" + IntText(P[s].MedlemNr) + ")";
  }
  // The note is composed while the source still holds its quantities; zeroing it first would leave
  // SplitLeveringNote only the emptied record to work from.
  source->Anmerkning.set(SplitLeveringNote(CurrentLan, *source, P));
  ZeroSplitLevering(*source);
  if (!dBLevering->WriteRecord(source.get())) return false;
  // Added only after the write succeeded, so levSources_ holds just those sources that were really
  // changed in the table.
  levSources_.push_back(std::move(asRead));

  TdbView* sortings = SortingTable();
  // Records are read into a TSorteringRecord buffer, so a table with another record size can't be
  // handled here. The delivery itself is finished by now, hence true and not a failure.
  if (!sortings || sortings->RecordSize != SorteringRecordSize) return true;
  TStrFpList list;
  // The sortings are fetched from the table for this delivery, not taken from ViewSortOrg. If no
  // list is returned there is nothing more to split, and the conversion counts as done.
  if (!sortings->RequestList(SorteringView::OfDeliveryType, kViewSortOrg, 1, Fp, 0, 0,
                             std::string(), list, false))
    return true;
  for (std::int32_t r = 0; r < list.Count(); ++r) {
    auto sort = std::make_unique<TSorteringRecord>();
    // A locked sorting stops the run, but the delivery and any earlier sortings are already
    // converted and stay so until they are undone.
    if (!sortings->ReadAndCheckLock(list.GetFp(r), sort.get())) {
      Made += LanString(CurrentLan, " (¦sortering¦sorting¦sortering¦¦ ") + IntText(list.GetFp(r)) +
              LanString(CurrentLan, " ¦er låst¦is locked¦er låst¦¦)");
      return false;
    }
    const auto* sraw = reinterpret_cast<const std::uint8_t*>(sort.get());
    std::vector<std::uint8_t> sortAsRead(sraw, sraw + sizeof(TSorteringRecord));
    for (int s = 0; s < 4; ++s) {
      if (P[s].MedlemFp == 0 || P[s].Share <= 0) continue;
      auto copy = std::make_unique<TSorteringRecord>();
      // The copy gets the record number and delivery number of the new delivery made for this
      // slot, which is why the deliveries have to be saved before the sortings.
      SplitSorteringFor(*sort, P[s], newLev[s].first, newLev[s].second, *copy);
      std::string line;
      // The same rule as for deliveries: without a record number the copy can't be listed or
      // undone. The source sorting is unlocked and keeps its quantities.
      if (!sortings->SaveRecord(copy.get(), kViewSortNew, line, 3) || copy->Header.RecNo <= 0) {
        sortings->UnlockRecord(sort.get());
        return false;
      }
      ViewSortNew->AddLine(line, copy->Header.RecNo);
      sortMade_.push_back(copy->Header.RecNo);
      Made += LanString(CurrentLan, " ¦sortering¦sorting¦sortering¦¦ ") +
              IntText(copy->Header.RecNo) + " (" + IntText(P[s].MedlemNr) + ")";
    }
    // Same order as for the delivery: note, zeroing, write, and only then the undo data.
    sort->Anmerkning.set(SplitSorteringNote(CurrentLan, *sort, P));
    ZeroSplitSortering(*sort);
    if (!sortings->WriteRecord(sort.get())) return false;
    sortSources_.push_back(std::move(sortAsRead));
  }
  return true;
}

// The kg are in column 4 of the new lists, not in column 2 as in the chosen ones.
void TLeveringSplitt::FillSums() {
  LSumLevNew->setText(QString::fromStdString(KgSumText(ViewLevNew, 4)));
  LSumSortNew->setText(QString::fromStdString(KgSumText(ViewSortNew, 4)));
}

namespace levsplitt {

// Deletes the records made and writes the sources back as they were read.
// The lists are emptied as far as that succeeded.
bool UndoSplitOf(QWidget* /*Owner*/, TdbView* Table, std::vector<std::int32_t>& Made,
                 std::vector<std::vector<std::uint8_t>>& Sources, TView* NewView,
                 const std::string& What) {
  if (!Table) return false;
  // With nothing to undo the user isn't asked, and the caller goes on as after a successful undo.
  if (Made.empty() && Sources.empty()) return true;
  if (UiBridge().MessageDlg(LanString(CurrentLan, "¦Slette alle nye¦Delete all new¦Slette alle nye¦¦") +
                        " " + What + " (" + IntText(static_cast<std::int32_t>(Made.size())) +
                        ") ?",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;
  bool ok = true;
  // All new records go before any source is restored; a source restored beside a remaining copy
  // would make the same kg count twice. Each number is removed from Made only after its record is
  // deleted, so after a failure the button can be pressed again and continues where it stopped.
  while (!Made.empty()) {
    if (!Table->DeleteRecord(Made.back(), 0, 0, 0, "Slettet etter splitt")) {
      ok = false;
      break;
    }
    std::int32_t line = -1;
    if (NewView->FindFp(Made.back(), line)) NewView->DeleteLine(line);
    Made.pop_back();
  }
  while (ok && !Sources.empty()) {
    // Works on a copy, so the stored bytes are intact for another try if the write fails. The size
    // is checked because WriteRecord gets a bare pointer and would otherwise read a record of the
    // wrong length.
    std::vector<std::uint8_t> rec = Sources.back();
    if (static_cast<std::int32_t>(rec.size()) != Table->RecordSize || !Table->WriteRecord(rec.data())) {
      ok = false;
      break;
    }
    Sources.pop_back();
  }
  // The number shown is how many new records remain. If 5 were made and the third deletion fails,
  // it is 3; if all were deleted but a source couldn't be written back, it is 0.
  if (!ok)
    UiBridge().MessageDlg(LanString(CurrentLan, "¦Kunne ikke slette alt¦Could not delete everything¦Kunne "
                                        "ikkje slette alt¦¦") +
                      ": " + IntText(static_cast<std::int32_t>(Made.size())),
                  TMsgDlgType::Error, mbOK);
  if (ok) NewView->ClearLines();
  return ok;
}

}  // namespace levsplitt

// Undoes the deliveries only; the new sortings have their own undo lists and their own button.
void TLeveringSplitt::BtnDelNewLevClick() {
  if (UndoSplitOf(this, dBLevering, levMade_, levSources_, ViewLevNew,
                  LanString(CurrentLan, "¦leveringer¦deliveries¦leveringar¦¦"))) {
    LSumLevNew->clear();
    // The chosen deliveries show their restored figures again.
    for (std::int32_t i = 0; dBLevering && i < ViewLevOrg->LineCount(); ++i) {
      std::string line;
      dBLevering->GetViewLine(kViewLevOrg, ViewLevOrg->LineFp(i), line);
      ViewLevOrg->SetLine(i, line, ViewLevOrg->LineFp(i));
    }
  }
}

// The sum is cleared only after a full undo; a refused or partly failed one leaves the label as it
// was.
void TLeveringSplitt::BtnDelNewSorteringClick() {
  if (UndoSplitOf(this, SortingTable(), sortMade_, sortSources_, ViewSortNew,
                  LanString(CurrentLan, "¦sorteringer¦sortings¦sorteringar¦¦")))
    LSumSortNew->clear();
}

// The form is made without deliveries and filled with sample text. The producer text goes straight
// into the field and not through SetProducer, so the slot itself still counts as empty.
void RegisterLeveringSplittForLayout() {
  RegisterForm("TLeveringSplitt", [](QWidget* Owner) -> QWidget* {
    auto* f = new TLeveringSplitt(Owner, {});
    f->EProd[0]->SetStr("101 Nordgard Kari");
    f->EPr[0]->SetStr("60");
    f->EPr[1]->SetStr("40");
    return f;
  });
}

#include "moc_LeveringSplitt.cpp"
