/*
 * Lets the user book the rest crates of up to eight positions on the station's running sorting and
 * check the result before finishing. Showing the dialog copies the station's record as a baseline.
 * The save button locks the record, adds the typed rests to that baseline and opens the sorting's
 * edit form on it. The form's callbacks then bring the saved record back to the station and enable
 * the finish button, which itself stores nothing and just closes with mrOk.
 */
#include "pallets/manual/SorterManuellTilPalleFerdig.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <charconv>
#include <cstring>
#include <map>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "pallets/manual/ManualSortingCalc.h"
#include "pallets/manual/SorterManuellTilPalle.h"
#include "records/sorting/SorteringCalc.h"
#include "sorting/MySortering.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"

namespace {

// The rest typed at a position; blank or not a whole number counts 0.
std::int32_t RestOf(const TMyEdit* Edit) {
  // The whole trimmed text must be one number: " 12 " gives 12, while "12a", "+5" and a number too
  // large for 32 bits give 0. A minus sign is accepted, so "-3" gives -3; callers therefore test
  // for a rest above 0.
  const std::string t = TrimText(Edit->GetStr());
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return !t.empty() && error == std::errc() && end == t.data() + t.size() ? value : 0;
}

}  // namespace

TSorterManuellTilPalleFerdig::TSorterManuellTilPalleFerdig(TSorterManuellTilPalle* Station)
    : TMyOverlappedForm(Station), station_(Station) {
  setObjectName("SorterManuellTilPalleFerdig");
  SetLanCaptions("Sortering ferdig", "Sorting done", "Sortering ferdig");
  auto* root = new QVBoxLayout(this);
  auto* rests = new TMyGroup("1 - Rest kasser på neste palle", "1 - Boxes on next pallet",
                             "1 - Rest kassar på neste palle", this);
  rests->SetLan(CurrentLan);
  auto* grid = new QGridLayout(rests);
  // Slots are indexed by position number, so slot 0 of the three arrays stays null and loops over
  // them must start at 1.
  for (int n = 1; n <= 8; ++n) {
    const std::string s = std::to_string(n);
    auto* label = new TMyLabel(rests);
    label->setText(QString::fromStdString(s));
    EVare[static_cast<std::size_t>(n)] = new TMyEdit(rests);
    EVare[static_cast<std::size_t>(n)]->setObjectName(QString::fromStdString("EVare" + s));
    EVare[static_cast<std::size_t>(n)]->SetEditable(false);
    EVare[static_cast<std::size_t>(n)]->setMinimumWidth(200);
    LEnhet[static_cast<std::size_t>(n)] = new TMyLabel(rests);
    LEnhet[static_cast<std::size_t>(n)]->setObjectName(QString::fromStdString("LEnhet" + s));
    LEnhet[static_cast<std::size_t>(n)]->setMinimumWidth(60);
    ERest[static_cast<std::size_t>(n)] = new TMyEdit(rests);
    ERest[static_cast<std::size_t>(n)]->setObjectName(QString::fromStdString("ERest" + s));
    ERest[static_cast<std::size_t>(n)]->SetDataType(eInt);
    ERest[static_cast<std::size_t>(n)]->setFixedWidth(70);
    grid->addWidget(label, n, 0);
    grid->addWidget(EVare[static_cast<std::size_t>(n)], n, 1);
    grid->addWidget(LEnhet[static_cast<std::size_t>(n)], n, 2);
    grid->addWidget(ERest[static_cast<std::size_t>(n)], n, 3);
  }
  root->addWidget(rests);
  auto* check = new TMyGroup("2- Sjekk og kommenter sortering", "2 - Check and comment sorting",
                             "2- Sjekk og kommenter sortering", this);
  check->SetLan(CurrentLan);
  auto* checkRow = new QHBoxLayout(check);
  BtnSaveSortering = new TMyBitBtn("Sjekk / Lagre Sortering", "Check / Show Sorting", "Sjekk / Lagre Sortering", check);
  BtnSaveSortering->setObjectName("BtnSaveSortering");
  // In a Qt dialog, Enter may press an auto-default button; with this off, Enter in a rest field
  // does not start the save.
  BtnSaveSortering->setAutoDefault(false);
  BtnSaveSortering->SetLan(CurrentLan);
  checkRow->addWidget(BtnSaveSortering);
  root->addWidget(check);
  auto* done = new TMyGroup("3 - Ferdig", "3 - Finished", "3 - Ferdig", this);
  done->SetLan(CurrentLan);
  auto* doneRow = new QHBoxLayout(done);
  BtnFerdig = new TMyBitBtn("Sortering ferdig", "Sorting done", "Sortering ferdig", done);
  BtnFerdig->setObjectName("BtnFerdig");
  BtnFerdig->setAutoDefault(false);
  BtnFerdig->SetLan(CurrentLan);
  doneRow->addWidget(BtnFerdig);
  root->addWidget(done);
  BtnCancel = new TMyBitBtn("Avbryt", "Close", "Avbryt", this);
  BtnCancel->setObjectName("BtnCancel");
  BtnCancel->setAutoDefault(false);
  BtnCancel->SetLan(CurrentLan);
  root->addWidget(BtnCancel, 0, Qt::AlignLeft);
  connect(BtnSaveSortering, &QPushButton::clicked, this, [this] { BtnSaveSorteringClick(); });
  // Finishing relies on the save having been done earlier, which is why FormShow disables this
  // button and only a saved edit form enables it.
  connect(BtnFerdig, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TSorterManuellTilPalleFerdig::FormShow() {
  TMyOverlappedForm::FormShow();
  // This copy is the base that the save button adds to, so it has to be taken before any rest is
  // booked. Each show replaces it with the station's counts of that moment.
  if (station_) copy_ = station_->AktivSortering;
  BtnFerdig->setEnabled(false);
  if (station_) {
    const QRect s = station_->geometry();
    // Centres the dialog over the station: with the station at x 100 and 1000 wide, a dialog 400
    // wide goes to 100 + 300 = 400.
    move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
  }
}

void TSorterManuellTilPalleFerdig::BtnSaveSorteringClick() {
  // A sorting without a record number has not been stored yet, so there is nothing to lock or to
  // open in the edit form.
  if (!station_ || !dBSortering || station_->AktivSortering.Header.RecNo <= 0) {
    UiBridge().MessageDlg("Sorteringdata = nil", TMsgDlgType::Error, mbOK);
    return;
  }
  // A reference, not a copy: everything booked below changes the station's own record at once,
  // before the edit form is saved.
  TSorteringRecord& running = station_->AktivSortering;
  // The record may already be locked by this program, for instance from an earlier press; it is
  // then used as it stands in memory instead of being read again. If the lock is refused, nothing
  // is booked.
  if (!TdbView::IsLockedByMe(&running) && !dBSortering->ReadAndLock(running.Header.RecNo, &running)) return;
  bool anyRest = false;
  for (int n = 1; n <= 8; ++n)
    if (RestOf(ERest[static_cast<std::size_t>(n)]) > 0) anyRest = true;
  if (!anyRest &&
      UiBridge().MessageDlg("¦Er alle pallane fulle, dvs ingen restkassar på neste palle¦Are all pallets full, eg no rest "
                    "boxes on next pallet¦Er alle pallane fulle, dvs ingen restkassar på neste palle¦¦",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) {
    ERest[1]->setFocus();
    return;
  }
  // The rests are booked on the line of each position's price group (two
  // positions sharing a group share its line) at that line's kg per unit.
  // The counts start from the copy taken when the dialog showed, so that
  // pressing the button again does not add them twice.
  std::map<int, std::int32_t> restOfLine;
  for (int n = 1; n <= 8; ++n) {
    const std::int32_t rest = RestOf(ERest[static_cast<std::size_t>(n)]);
    if (rest <= 0) continue;
    const int j = station_->FindSortingLineIn(running, n, true);
    if (j > 0) restOfLine[j] += rest;
  }
  for (const auto& [j, rest] : restOfLine) {
    // Line numbers start at 1 and the arrays at 0, hence j - 1. Ferdigvare and Utgang share the
    // same index, so the units and the kg of a line are set together.
    TSorteringFerdigvare& f = running.Ferdigvare[j - 1];
    f.Antall = copy_.Ferdigvare[j - 1].Antall + rest;
    running.Utgang[j - 1].Kg = static_cast<float>(f.Antall * static_cast<double>(f.KgPrEnhet));
  }
  // Has to follow the loop, when all touched lines hold their new units and kg.
  RecountManualSorting(running);
  const QPoint at = pos();
  auto* edit = dynamic_cast<TdBEdit*>(dBSortering->CreateEditFormForCopy(
      nullptr, nullptr, at.y() + 100, at.x() + 100, &running, std::string(), false));
  if (!edit) return;
  // The callbacks run later, when the dialog or the station may be gone. The guarded pointers turn
  // null in that case, and each is tested separately, so a saved record still reaches the station
  // after this dialog has closed.
  QPointer<TSorterManuellTilPalleFerdig> self(this);
  QPointer<TSorterManuellTilPalle> station(station_);
  edit->OnEditSaved = [self, station](QObject*, TdBEdit* Form) {
    if (station) {
      // Takes over the whole record as edited, byte for byte, so the form's record must have the
      // same layout as AktivSortering. The lock flag comes along in the header and is cleared
      // afterwards; otherwise the next press would take the record for locked and skip
      // ReadAndLock.
      std::memcpy(&station->AktivSortering, Form->EditRecord(), sizeof station->AktivSortering);
      SetHeaderFlags(&station->AktivSortering,
                     static_cast<std::uint8_t>(HeaderFlags(&station->AktivSortering) & ~RecFlagLocked));
    }
    if (self) self->BtnFerdig->setEnabled(true);
  };
  // Cancelling clears just the lock flag in memory. The finish button is not enabled here, and the
  // rests booked before the form opened stay in the station's record.
  edit->OnEditCancelled = [station](QObject*, TdBEdit*) {
    if (station)
      SetHeaderFlags(&station->AktivSortering,
                     static_cast<std::uint8_t>(HeaderFlags(&station->AktivSortering) & ~RecFlagLocked));
  };
  SortingForm = edit;
  edit->move(at.x() + 100, at.y() + 100);
  // Above this modal dialog, the sorting form takes the input.
  if (isModal() || windowModality() != Qt::NonModal) edit->setWindowModality(Qt::ApplicationModal);
  edit->show();
}

#include "moc_SorterManuellTilPalleFerdig.cpp"
