/*
 * Books weighed crates into picking records from a form that holds the chosen field, price group,
 * time span and picker. The choosers and a scanned badge only fill member fields; BtnAddClick
 * checks these and hands the weight to AddCrate, which finds or starts the picking, adds the
 * weight to the slot of the price group and puts a line on top of the crate list. Each line
 * carries the record number of its picking and its slot number, and both undo buttons book the
 * negative weight through these, whatever is chosen by then. Picking writes go through
 * WritePicking, which also releases the record lock.
 */
#include "staff/picking/HentingSkannKasser.h"

#include <QEvent>
#include <QPointer>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "products/MyPrisGruppe.h"
#include "records/fields/FeltRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/HentingRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

namespace {

// The crate list: a numeric column "Kg" and the picker.
constexpr const char* kCrateHeader = "IS0612Kg\r\nAS2030¦Plukker¦Picker¦Hentar¦¦";

// The weight of a crate line: at least one decimal, and as many more (up
// to three) as the weight has, so that taking a line back takes exactly
// what it booked.
std::string LineWeightText(double Kg) {
  std::string t = FloatText(3, Kg);
  // Both separators are looked for because the text may come with a point or a comma.
  const std::size_t sep = t.find_first_of(".,");
  // A text without a separator must not be trimmed, or 120 would become 12. With one, sep + 2
  // keeps the separator and one digit: 12.500 becomes 12.5 and 12.000 becomes 12.0.
  if (sep == std::string::npos) return t;
  while (t.size() > sep + 2 && t.back() == '0') t.pop_back();
  return t;
}

TMyBitBtn* Button(QWidget* Parent, const char* Name, const char* Bokmal, const char* English,
                  const char* Nynorsk) {
  auto* b = new TMyBitBtn(Bokmal, English, Nynorsk, Parent);
  b->setObjectName(Name);
  b->SetLan(CurrentLan);
  // Sized after the language is set, so that the width fits the caption shown. 150 is the least
  // width, and the constructor places BtnDeleteItem from the width BtnCancelLast ends up with.
  b->adjustSize();
  b->resize(std::max(b->width(), 150), 30);
  return b;
}

// Looked up by name at each call and null when the table is not there, so callers test the result.
TdbView* FieldTable() { return TableList.Find("Felt"); }

void Tell(const std::string& Text) { UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK); }

}  // namespace

// Builds the rows from top to bottom with y as the running position, then sets the grower, the
// default times and the chooser callbacks, and last takes over the badge handler. EBrutto is not
// made here: it belongs to the base form and is only moved into row 4.
THentingSkannKasser::THentingSkannKasser(QWidget* Owner, const std::string& SettingsFile)
    : TVektFormBase(Owner, SettingsFile) {
  setObjectName("HentingSkannKasser");
  SetLanCaptions("Skanne kasser", "Scan boxes", "Skanne kassar");

  // The numbered steps down the left side.
  int y = 10;
  // Takes y by reference, so a label lands on the row being built; y may be advanced only after
  // the row's controls are placed.
  auto step = [&](const char* Caption) {
    PlaceLabel(NamedLabel(this, "", Caption), 10, y + 4);
  };
  const int x = 200, w = 260;
  step("¦1. Velg felt¦1. Choose field¦1. Vel felt¦¦");
  FKHovedGruppe = new TFKLookup(this);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKHovedGruppe->AllowEmptyChoise = true;
  FKHovedGruppe->setGeometry(x, y, 125, 26);
  FKUndergruppe = new TFKLookup(this);
  FKUndergruppe->setObjectName("FKUndergruppe");
  FKUndergruppe->SetFKCode("F2|F1");
  FKUndergruppe->AllowEmptyChoise = true;
  FKUndergruppe->setGeometry(x + 135, y, 125, 26);
  y += 32;
  DBLookupFelt = new TDBLookup(this);
  DBLookupFelt->setObjectName("DBLookupFelt");
  DBLookupFelt->setGeometry(x, y, w, 26);
  y += 40;
  step("¦2. Klassifisering¦2. Class¦2. Klassifisering¦¦");
  EPrisGruppeName = new TMyEdit(this);
  EPrisGruppeName->setObjectName("EPrisGruppeName");
  // Read-only because the name shown and prisGruppeFp_ have to come from the same choice. The
  // click that opens the choice is caught in eventFilter, which sees it only because of the
  // installEventFilter call below.
  EPrisGruppeName->setReadOnly(true);
  EPrisGruppeName->SetLanHints("¦Heimepakka varer må ha ei prisgruppe¦Homepacked must have a price group¦¦");
  EPrisGruppeName->setGeometry(x, y, w, 26);
  EPrisGruppeName->SetStr(LanText("¦Velg¦Choose¦Vel¦¦"));
  EPrisGruppeName->installEventFilter(this);
  y += 40;
  step("¦3. Hentetid ¦3. Picking time ¦3. Hentetid ¦¦");
  ETidFra = new TMyTime(this);
  ETidFra->setObjectName("ETidFra");
  ETidFra->setGeometry(x, y, 80, 26);
  ETidTil = new TMyTime(this);
  ETidTil->setObjectName("ETidTil");
  ETidTil->setGeometry(x + 100, y, 80, 26);
  y += 40;
  step("¦4. Veie kassen¦4. Weigh the box¦4. Vege kassen¦¦");
  EBrutto->setParent(this);
  EBrutto->setGeometry(x, y, w, 44);
  // The weight keeps its width here: stretched with the window (as on the
  // plain scale) it would reach under the crate list beside it.
  SetAnchors(EBrutto, akLeft | akTop);
  EBrutto->SetStr("Venter..");
  y += 54;
  step("¦5. Skann eller velg plukker¦5. Scan or choose picker¦5. Skann eller vel hentar¦¦");
  DBLookupHenter = new TDBLookup(this);
  DBLookupHenter->setObjectName("DBLookupHenter");
  DBLookupHenter->setGeometry(x, y, w, 26);
  y += 40;
  BtnAdd = Button(this, "BtnAdd", "Legg til", "Add box", "Legg til");
  BtnAdd->setGeometry(x, y, w, 40);
  BtnCancelLast = Button(this, "BtnCancelLast", "Angre siste kasse", "Undo last box", "Angre siste kasse");
  BtnCancelLast->move(x, y + 50);
  BtnDeleteItem =
      Button(this, "BtnDeleteItem", "Slett merkede linjer", "Delete selected lines", "Slett merkte linjer");
  BtnDeleteItem->move(x + BtnCancelLast->width() + 8, y + 50);

  View1 = new TView(this);
  View1->setObjectName("View1");
  // By here y is 256, so the second row of buttons ends at 336. The list runs from 10 to 346, ten
  // short of the y + 100 handed to PlaceBottomRow.
  View1->setGeometry(480, 10, 300, y + 80);
  View1->SetHeader(kCrateHeader);
  PlaceBottomRow(y + 100, {}, 620, 700, 790);

  // The grower: the login's member, or a worker's hiring grower.
  medlemFp_ = LoginProfile.MemberFp;
  medlemNr_ = LoginProfile.MemberNo;
  medlemNavn_ = CurrentUser.Name.get();
  // A worker's crates belong to the grower named in the employee record. When that record cannot
  // be read, the values taken from the login stay.
  if (LoginProfile.WorkerLogin && dBAnsatt != nullptr && CurrentUser.EmployeeRecNo > 0) {
    auto a = std::make_unique<TAnsattRecord>();
    if (dBAnsatt->GetRecord(CurrentUser.EmployeeRecNo, a.get())) {
      medlemFp_ = a->HiredByFp;
      medlemNr_ = a->HiredByNr;
      medlemNavn_ = a->HiredByName.get();
    }
  }
  // Kept apart from medlemFp_ and its companions, which follow the chosen field. FeltChosen goes
  // back to these first, so the grower of an earlier field does not stick to the next one.
  loginMedlemFp_ = medlemFp_;
  loginMedlemNr_ = medlemNr_;
  loginMedlemNavn_ = medlemNavn_;
  // Morning or afternoon.
  const double now = NowDateTime();
  // The fraction of a day number is the time of day: 09:36 is 0.4 and gives 08:00 to 11:30, while
  // anything from 0.5 (noon) on gives 12:00 to 17:00. The from time matters beyond display, since
  // AddCrate searches for the picking by it.
  const double time = now - std::floor(now);
  if (time < 0.5) {
    ETidFra->SetTime(8.0 / 24);
    ETidTil->SetTime(11.5 / 24);
  } else {
    ETidFra->SetTime(0.5);
    ETidTil->SetTime(17.0 / 24);
  }

  // The field chooser: the grower's fields of the chosen groups.
  if (TdbView* fields = FieldTable()) DBLookupFelt->SetTableNo(fields->TableNo);
  DBLookupFelt->CViewType = 1002;
  DBLookupFelt->COversiktNr = 101;
  DBLookupFelt->CRecMask = 1;
  DBLookupFelt->LooupPreFillList = [this](TDBLookup*, std::int16_t& ViewType, std::int16_t& Nr,
                                          std::uint32_t& Mask, std::int32_t& L1, std::int32_t& L2,
                                          std::int32_t& L3, std::string& Filter) {
    ViewType = 1002;
    Nr = 101;
    Mask = 1;
    // The login's grower and not medlemFp_, which changes with the chosen field and would narrow
    // the list to that field's grower.
    L1 = loginMedlemFp_;
    L2 = 0;
    L3 = static_cast<std::int32_t>(std::floor(NowDateTime()));
    // Read when the callback runs, so a group chosen later counts. Main group A with subgroup B
    // gives "|A|B", and two empty choosers give "||".
    Filter = "|" + TrimText(FKHovedGruppe->Text()) + "|" +
             TrimText(FKUndergruppe->Text());
  };
  DBLookupFelt->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t Fp) {
    FeltChosen(Fp);
  };
  // The picker chooser.
  if (dBAnsatt != nullptr) DBLookupHenter->SetTableNo(dBAnsatt->TableNo);
  DBLookupHenter->CViewType = 1002;
  DBLookupHenter->CRecMask = 1;
  DBLookupHenter->LooupPreFillList = [](TDBLookup*, std::int16_t& ViewType, std::int16_t&,
                                        std::uint32_t& Mask, std::int32_t&, std::int32_t&,
                                        std::int32_t&, std::string&) {
    ViewType = 1002;
    Mask = 1;
  };
  DBLookupHenter->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    // Stored as reported, even when it is 0; BtnAddClick turns away a picker of 0 or less.
    henterFp_ = Fp;
    henterNavn_ = Utf8Left(TrimText(Text), 60);
  };
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) {
    // The subgroups depend on the main group, and the items of the field chooser were fetched for
    // the former groups, so both are renewed together.
    FKUndergruppe->ChangeMaster(TrimText(FKHovedGruppe->Text()));
    DBLookupFelt->ClearItems();
  };

  connect(BtnAdd, &QPushButton::clicked, this, [this] { BtnAddClick(); });
  connect(BtnCancelLast, &QPushButton::clicked, this, [this] { BtnCancelLastClick(); });
  connect(BtnDeleteItem, &QPushButton::clicked, this, [this] { BtnDeleteItemClick(); });

  // A scanned badge chooses the picker while the form is open.
  if (dBAnsatt != nullptr) {
    // Remembers which table lent its handler. It stays null when there was no employee table, and
    // the destructor then has nothing to put back.
    badgeTable_ = dBAnsatt;
    previousBadgeHandler_ = dBAnsatt->OnBarcode;
    // A QPointer turns null when the form is destroyed, so a scan that still reaches this handler
    // does nothing instead of calling into a deleted form.
    QPointer<THentingSkannKasser> self(this);
    dBAnsatt->OnBarcode = [self](TdbView&, std::int32_t Fp, const std::string& Code,
                                 const std::string&) {
      if (self) self->PickerScanned(Fp, Code);
    };
  }
}

THentingSkannKasser::~THentingSkannKasser() {
  if (badgeTable_ != nullptr) badgeTable_->OnBarcode = previousBadgeHandler_;
}

// Returning true keeps the release from reaching the edit itself. Everything else goes on to the
// base form, which may be filtering events of its own.
bool THentingSkannKasser::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == EPrisGruppeName && Event->type() == QEvent::MouseButtonRelease) {
    EPrisGruppeNameClick();
    return true;
  }
  return TVektFormBase::eventFilter(Watched, Event);
}

void THentingSkannKasser::FeltChosen(std::int32_t Fp) {
  // Stored before the early returns below, so an emptied chooser leaves feltFp_ at 0, and
  // BtnAddClick then refuses to book.
  feltFp_ = Fp > 0 ? Fp : 0;
  feltNavn_ = Utf8Left(TrimText(DBLookupFelt->CurrentText()), 40);
  // The crates are booked for the field's grower; a field without one
  // leaves the login's grower.
  medlemFp_ = loginMedlemFp_;
  medlemNr_ = loginMedlemNr_;
  medlemNavn_ = loginMedlemNavn_;
  TdbView* fields = FieldTable();
  if (feltFp_ <= 0 || fields == nullptr) return;
  auto f = std::make_unique<TFeltRecord>();
  if (!fields->GetRecord(feltFp_, f.get())) return;
  if (f->MedlemFp > 0) {
    medlemFp_ = f->MedlemFp;
    medlemNr_ = f->MedlemsNr;
    std::string name;
    if (TdbView* members = TableList.Find("Medlem")) members->GetRecordTextByFp(f->MedlemFp, name);
    // For another grower the name is replaced even by an empty one, so the login's name is never
    // booked under someone else's number. For the login's own grower an empty result leaves the
    // name already known.
    if (f->MedlemFp != loginMedlemFp_ || !TrimText(name).empty()) medlemNavn_ = TrimText(name);
  }
  // Groups the user has already picked are left alone; only empty ones are filled from the field.
  // The subgroup chooser gets its new main group before its own item is set.
  if (TrimText(FKHovedGruppe->Text()).empty() && !f->Hovedgruppe.empty()) {
    FKHovedGruppe->SetItem(f->Hovedgruppe.get());
    FKUndergruppe->ChangeMaster(f->Hovedgruppe.get());
  }
  if (TrimText(FKUndergruppe->Text()).empty() && !f->Undergruppe.empty())
    FKUndergruppe->SetItem(f->Undergruppe.get());
}

void THentingSkannKasser::EPrisGruppeNameClick() {
  if (dBPrisGruppe == nullptr) return;
  auto g = std::make_unique<TPrisGruppeRecord>();
  // A choice that fails or brings no record number clears the former price group as well, so no
  // crate can be added from the button until a new one is chosen.
  if (dBPrisGruppe->SelectPriceGroupByMainGroup(
          this, TrimText(FKHovedGruppe->Text()), prisGruppeFp_, g.get()) &&
      g->Header.RecNo > 0) {
    prisGruppeFp_ = g->Header.RecNo;
    prisGruppeNavn_ = Utf8Left(g->Navn.get(), 40);
    EPrisGruppeName->SetStr(prisGruppeNavn_);
  } else {
    prisGruppeFp_ = 0;
    prisGruppeNavn_.clear();
    EPrisGruppeName->SetStr("");
  }
}

void THentingSkannKasser::PickerScanned(std::int32_t Fp, const std::string&) {
  if (Fp <= 0 || dBAnsatt == nullptr) return;
  std::string name;
  dBAnsatt->GetRecordTextByFp(Fp, name);
  // Set directly and before the chooser is touched, so the picker counts even when the chooser's
  // list does not hold the employee. A negative result from SelectFp is that case, and name and
  // number are then put into the chooser by hand.
  henterFp_ = Fp;
  henterNavn_ = Utf8Left(TrimText(name), 60);
  if (DBLookupHenter->SelectFp(Fp) < 0)
    DBLookupHenter->SetValue(dBAnsatt->TableNo, henterNavn_, Fp);
}

// Each check that fails shows its message, moves the focus to the control concerned and returns
// before anything is booked.
void THentingSkannKasser::BtnAddClick() {
  if (feltFp_ <= 0) {
    Tell(LanText("¦Felt ikke valgt¦Field not selected¦Felt ikkje valgt¦¦"));
    DBLookupFelt->setFocus();
    return;
  }
  // Read once, so that the weight tested is also the weight booked. The limit turns away 0.04 and
  // any negative weight, while 0.05 passes.
  const double weight = GrossWeight();
  if (weight < 0.05) {
    Tell(LanText("¦Vekt er tom¦Weight empty¦Vekta er tom¦¦"));
    EBrutto->setFocus();
    return;
  }
  // A picking without a grower is paid by nobody's prices.
  if (medlemFp_ <= 0) {
    Tell(LanText("¦Feltet har ingen dyrker, velg et felt med dyrker¦The field has no grower, "
                 "choose a field with a grower¦Feltet har ingen dyrkar, vel eit felt med dyrkar¦¦"));
    DBLookupFelt->setFocus();
    return;
  }
  if (henterFp_ <= 0) {
    Tell(LanText("¦Plukker ikke valgt¦Picker not selected¦Hentar ikkje valgt¦¦"));
    DBLookupHenter->setFocus();
    return;
  }
  if (prisGruppeFp_ <= 0) {
    Tell(LanText("¦Prisgruppe ikke valgt¦Price group not selected¦Prisgruppe er ikkje valgt¦¦"));
    EPrisGruppeName->setFocus();
    return;
  }
  AddCrate(weight);
}

bool THentingSkannKasser::WritePicking(void* Record) {
  bool written = false;
  // The result is kept before the lock is released, so a failed write is still reported. Unlocking
  // comes second so that the lock covers the write.
  if (dBHenting != nullptr) written = dBHenting->WriteRecord(Record);
  if (dBHenting != nullptr && TdbView::IsLockedByMe(Record)) dBHenting->UnlockRecord(Record);
  return written;
}

std::int32_t THentingSkannKasser::AddCrate(double Weight) {
  // The absolute value is tested because a negative weight is allowed here. Picker, field and
  // price group are not checked; BtnAddClick does that before it calls.
  if (std::abs(Weight) < 0.05 || dBHenting == nullptr || medlemFp_ <= 0) return -1;
  auto h = std::make_unique<THentingRecord>();
  // A zeroed header has record number 0, which is how the code below tells that the search found
  // no picking and a new one must be filled in.
  std::memset(h.get(), 0, sizeof *h);
  const double from = ETidFra->GetTime();
  std::int32_t fp = 0;
  if (dBHenting->FindHenting(henterFp_, feltFp_, from, fp)) dBHenting->ReadRecordMode2(fp, h.get());
  // Only a new picking takes its to time, grower and names from the form. One that was found keeps
  // its own, and just its slots, sum and comment change.
  if (h->Header.RecNo == 0) {
    dBHenting->InitRecord(h.get());
    const double now = NowDateTime();
    h->Dato = now;
    h->FraTid = from;
    h->TilTid = ETidTil->GetTime();
    h->AnsattFp = henterFp_;
    h->AnsattNavn.set(Utf8Left(henterNavn_, 60));
    h->MedlemNr = medlemNr_;
    h->MedlemFp = medlemFp_;
    h->MedlemNavn.set(Utf8Left(medlemNavn_, 60));
    h->FeltFp = feltFp_;
    h->FeltNavn.set(Utf8Left(feltNavn_, 40));
    h->SkannetAv.set(Utf8Left(CurrentUser.Name.get(), 40));
    h->HovedGruppe.set(Utf8Left(TrimText(FKHovedGruppe->Text()), 30));
    h->UnderGruppe.set(Utf8Left(TrimText(FKUndergruppe->Text()), 30));
    h->Kommentar.set("Laget ved skanning " + DateTimeText(false, now));
    h->Enhet.set("KG");
    h->KgPrEnhet = 1.0;
  }
  int slot = -1;
  // Two passes, so that a group already present is found before a free slot is taken. With slots
  // 7, 0, 9 and group 9 this gives index 2; a single pass would stop at index 1 and split the
  // group over two slots. A price group must be chosen, since 0 would match a free slot.
  for (int i = 0; i < HentingSlotCount && slot < 0; ++i)
    if (h->Slot[i].PrisGruppeFp == prisGruppeFp_) slot = i;
  for (int i = 0; i < HentingSlotCount && slot < 0; ++i) {
    if (h->Slot[i].PrisGruppeFp != 0) continue;
    slot = i;
    h->Slot[i].PrisGruppeFp = prisGruppeFp_;
    h->Slot[i].PrisGruppeNavn.set(Utf8Left(prisGruppeNavn_, 40));
    h->Slot[i].Kg = 0;
  }
  if (slot < 0) {
    // This exit does not pass through WritePicking, so a lock held on the record is released here.
    if (TdbView::IsLockedByMe(h.get())) dBHenting->UnlockRecord(h.get());
    Tell("Finner ikke ledig prisgruppe for fp " + std::to_string(prisGruppeFp_));
    return -1;
  }
  h->Slot[slot].Kg += Weight;
  // Newest weight first: after crates of 12.5 and 8.0 the comment begins "8.0-12.5-". The cut at
  // 255 therefore drops the oldest text at the end.
  h->Kommentar.set(Utf8Left(FloatText(1, Weight) + "-" + h->Kommentar.get(), 255));
  // Summed anew from all slots rather than increased, so the total matches the slots whatever it
  // held before.
  h->SumKg = 0;
  for (const THentingSlot& s : h->Slot) h->SumKg += s.Kg;
  // The line is added only after a successful write, and needs the record number to find its
  // picking again.
  if (!WritePicking(h.get()) || h->Header.RecNo <= 0) return -1;
  const std::int32_t line =
      View1->InsertLine(0, LineWeightText(Weight) + "\r" + h->AnsattNavn.get(), h->Header.RecNo);
  // Tags count from 1, so slot index 0 is tagged 1 and a tag of 0 means no slot. BookOnLine takes
  // the 1 off again.
  View1->SetLineTag(line, slot + 1);
  View1->update();
  return line;
}

bool THentingSkannKasser::BookOnLine(std::int32_t Fp, std::int32_t Slot, double Weight) {
  if (dBHenting == nullptr || Fp <= 0 || Slot < 1 || Slot > HentingSlotCount) return false;
  auto h = std::make_unique<THentingRecord>();
  // The record number is compared too, so the weight is never booked on a record other than the
  // one the line names.
  if (!dBHenting->ReadRecordMode2(Fp, h.get()) || h->Header.RecNo != Fp) {
    if (TdbView::IsLockedByMe(h.get())) dBHenting->UnlockRecord(h.get());
    return false;
  }
  // Taking 12.5 from slot 2 holding 30.0 leaves 17.5 in Slot[1]. The slot keeps its price group
  // even when its weight reaches 0.
  h->Slot[Slot - 1].Kg += Weight;
  h->SumKg = 0;
  for (const THentingSlot& s : h->Slot) h->SumKg += s.Kg;
  h->Kommentar.set(Utf8Left(FloatText(1, Weight) + "-" + h->Kommentar.get(), 255));
  return WritePicking(h.get());
}

void THentingSkannKasser::BtnCancelLastClick() {
  // The newest crate still listed (the top line) is taken back on its own
  // picking and slot, as deleting that line does.
  if (View1->LineCount() <= 0) return;
  double kg = 0;
  // The weight is taken from the cell text, which is why LineWeightText keeps up to three
  // decimals. A text that is no number, or a weight under 0.05, ends here without a message.
  if (!ParseFloatText(View1->Cell(0, 0), kg)) return;
  if (std::abs(kg) < 0.05) return;
  if (!BookOnLine(View1->LineFp(0), View1->LineTag(0), -kg)) {
    Tell(LanText("¦Kassen kunne ikke tas tilbake¦The box could not be taken back¦Kassen kunne ikkje "
                 "takast tilbake¦¦"));
    return;
  }
  // Removed only once the record is written, so a refused undo leaves the line listed and can be
  // tried again.
  View1->DeleteLine(0);
  View1->update();
}

// Works through the selected lines one at a time and stops at the first failure. Lines already
// removed stay removed, as their weight has been taken back by then, and the rest are untouched.
void THentingSkannKasser::BtnDeleteItemClick() {
  if (!View1->RequireSelection(LanText("¦Slett merkede linjer¦Delete selected lines¦¦"))) return;
  std::int32_t line = 0;
  while (line < View1->LineCount()) {
    if (!View1->IsSelected(line)) {
      ++line;
      continue;
    }
    const std::int32_t tag = View1->LineTag(line);
    if (tag <= 0 || tag > HentingSlotCount) {
      Tell("idx for fjerning av kg er feil " + std::to_string(tag));
      return;
    }
    double kg = 0;
    ParseFloatText(View1->Cell(line, 0), kg);
    if (!BookOnLine(View1->LineFp(line), tag, -kg)) {
      Tell(LanText("¦Linjen kunne ikke slettes¦The line could not be deleted¦Linja kunne ikkje "
                   "slettast¦¦"));
      return;
    }
    View1->DeleteLine(line);  // the line that took its place comes next
  }
  View1->update();
}

#include "moc_HentingSkannKasser.cpp"
