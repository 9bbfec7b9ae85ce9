/*
 * Takes in deliveries one after another above a grid that lists the ones saved in this window. A
 * member number loads the member and reserves the next delivery number; the fruit and unit lookups
 * then supply kg per unit, packaging, price group and item, and the box count gives the estimated
 * kg and the packages. Saving copies the fields and these cached records into a new delivery, adds
 * its line to the grid and starts again for the same member. The handlers share built_, which
 * silences them during set-up, and reserved_ and numberTaken_, which follow the delivery number.
 */
#include "deliveries/split/LeveringMasseEditNy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstring>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/split/LeveringMasseCalc.h"
#include "fields/MyFelt.h"
#include "fields/MySproyt.h"
#include "records/fields/FeltRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NoteMemo.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace levmasse {

constexpr std::int16_t kMassView = LeveringView::ByNumberType;  // 1008

constexpr const char* kNumberExists = "Nummer eksisterar allerede";

// Category is a code list, or a list and its master's list joined by a bar: "F2|F1" offers the F2
// codes that belong to the F1 code chosen in the main-group lookup.
TFKLookup* MassCode(QWidget* Parent, const char* Name, const char* Category, int W = 150) {
  auto* l = new TFKLookup(Parent);
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->setFixedWidth(W);
  return l;
}

QComboBox* MassCombo(QWidget* Parent, const char* Name, int W) {
  auto* c = new QComboBox(Parent);
  c->setObjectName(Name);
  c->setFixedWidth(W);
  return c;
}

// The first day of this year.
std::int32_t MassJan1(std::int32_t Today) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(Today, y, m, d);
  return static_cast<std::int32_t>(EncodeDateValue(y, 1, 1));
}

// Every lookup code in this file is read through here, so codes are compared, queried and stored
// in the same trimmed and shortened form.
std::string MassCodeText(TFKLookup* L) { return Utf8Left(TrimText(L->Text()), 30); }

// The member's display name as the mass entry writes it: last name, a
// blank and first name.
std::string MassMemberName(const TMedlemRecord& M) {
  return TrimText(M.EtterNavn.get() + " " + M.ForNavn.get());
}

}  // namespace levmasse

using namespace levmasse;

TLeveringMasseEditNy::TLeveringMasseEditNy(QWidget* Owner, TdbView* Table)
    : TdBForm(Owner, Table, TBareTag{}),
      member_(std::make_unique<TMedlemRecord>()),
      mainGroup_(std::make_unique<TFKRecord>()),
      priceGroup_(std::make_unique<TPrisGruppeRecord>()),
      item_(std::make_unique<TVareRecord>()) {
  // A zeroed record means "none chosen": the other methods test Header.RecNo > 0 before they use
  // the member, main group, price group or item.
  std::memset(static_cast<void*>(member_.get()), 0, sizeof(TMedlemRecord));
  std::memset(static_cast<void*>(mainGroup_.get()), 0, sizeof(TFKRecord));
  std::memset(static_cast<void*>(priceGroup_.get()), 0, sizeof(TPrisGruppeRecord));
  std::memset(static_cast<void*>(item_.get()), 0, sizeof(TVareRecord));
  SetFormName("LeveringMasseEditNy");
  SetLanCaptions("Oversikt Nye Leveringer", "Oversikt New Deliveries", "Oversikt Nye Leveringar");

  // Has to come before the connections below, which use the controls it creates.
  BuildNewDeliveryGroup();

  BtnPallets = AddMsgButton("Lag paller", "Make pallets", 2001, 90, 7);
  BtnPrintMerkelapper = AddMsgButton("Merkelapp", "Labels", 2002, 90, 0);
  BtnDelLevl = AddMsgButton("Slett levering", "Delete delivery", 2003, 100, 0);
  if (BtnPallets) {
    BtnPallets->setObjectName("BtnPallets");
    connect(BtnPallets, &QPushButton::clicked, this, [this] { BtnPalletsClick(); });
  }
  if (BtnPrintMerkelapper) {
    BtnPrintMerkelapper->setObjectName("BtnPrintMerkelapper");
    connect(BtnPrintMerkelapper, &QPushButton::clicked, this, [this] { BtnPrintMerkelapperClick(); });
  }
  if (BtnDelLevl) {
    BtnDelLevl->setObjectName("BtnDelLevl");
    connect(BtnDelLevl, &QPushButton::clicked, this, [this] { BtnDelLevlClick(); });
  }

  // The field lookup: the member's fields of the fruit in production on the
  // field date.
  DBLookupFelt1->CViewType = FeltView::ListType;
  DBLookupFelt1->COversiktNr = FeltView::Lookup;
  // Supplies the search values each time the lookup is about to fill its list, so they are read
  // from the form at that moment. The member, fruit and field-date handlers call ClearItems
  // whenever one of these values changes; a new input here needs the same call in its handler.
  DBLookupFelt1->LooupPreFillList = [this](TDBLookup*, std::int16_t&, std::int16_t&,
                                           std::uint32_t& RecMask, std::int32_t& L1,
                                           std::int32_t& L2, std::int32_t& L3, std::string& AStr) {
    RecMask = 1;
    L1 = member_->Header.RecNo;
    L2 = 0;
    L3 = DFeltDato->GetDayNumber();
    AStr = "|" + MassCodeText(FKHovedGruppe) + "|" + MassCodeText(FKUnderGruppe);
  };
  DBLookupFelt1->LookupInit = [](TDBLookup*, std::int32_t& AdBNr, std::string&, std::int32_t&) {
    AdBNr = dBFelt ? dBFelt->TableNo : 0;
  };
  // Keeps the record number and the name together, as FillRecord stores both in the delivery's
  // first field row.
  DBLookupFelt1->LookupChange = [this](TDBLookup*, const std::string& AStr, std::int32_t Afp) {
    feltFp_ = Afp;
    feltNavn_ = AStr;
  };

  connect(EMNr, &QLineEdit::editingFinished, this, [this] { EMNrExit(); });
  connect(ENr, &QLineEdit::editingFinished, this, [this] { ENrExit(); });
  // A number being retyped is not known to be taken, so the mark is lifted at once; ENrExit checks
  // again when the field is left.
  connect(ENr, &QLineEdit::textEdited, this, [this] {
    numberTaken_ = false;
    UpdateSaveButton();
  });
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeFKChanged(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { FKUnderGruppeFKChanged(); };
  FKEnhet->OnFKChanged = [this](TFKLookup*) { FKEnhetFKChanged(); };
  connect(EAntall, &QLineEdit::textChanged, this, [this] { EAntallChange(); });
  connect(EDato, &QLineEdit::textChanged, this, [this] { EDatoChange(); });
  // Fields listed for another date may no longer fit, so the list is dropped. While the form is
  // being set up there is nothing to drop.
  connect(DFeltDato, &QLineEdit::textChanged, this, [this] {
    if (built_) DBLookupFelt1->ClearItems();
  });
  connect(BtnDateOut, &QPushButton::clicked, this,
          [this] { DDateUt->SetDayNumber(TodayDayNumber()); });
  connect(BtnLagre, &QPushButton::clicked, this, [this] { BtnLagreClick(); });

  InitOverview(0, kMassView, 1, 0, 0, 0, std::string(), 0);
  resize(std::max(width(), 800), std::max(height(), 620));
}

TLeveringMasseEditNy::~TLeveringMasseEditNy() = default;

// Creates the entry group: rows 0 to 6 have a caption on the left and a line of fields on the
// right, rows 7 and 8 run across both columns. The controls get no values here; Create2 gives
// them.
void TLeveringMasseEditNy::BuildNewDeliveryGroup() {
  GroupNy = new QGroupBox(TopPanel);
  GroupNy->setObjectName("GroupNy");
  GroupNy->setTitle(QString::fromStdString(
      LanString(CurrentLan, "¦Ny Levering¦New Delivery¦Ny Levering¦¦")));
  QWidget* g = GroupNy;
  // A line per subject, its first caption in the left column; the fields
  // follow the captions in the order they are typed.
  auto* grid = new QGridLayout(g);
  grid->setVerticalSpacing(4);
  auto line = [grid](int Row) {
    auto* l = new QHBoxLayout;
    grid->addLayout(l, Row, 1);
    return l;
  };
  grid->addWidget(NamedLabel(g, "LMNr", "Medlem", "Member", ""), 0, 0);
  QHBoxLayout* l = line(0);
  l->addWidget(EMNr = NamedEdit(g, "EMNr", 60, eInt));
  l->addWidget(EMedlem = NamedEdit(g, "EMedlem", 215));
  ENr = NamedEdit(g, "ENr", 70, eInt);
  AddCaptioned(l, "¦Levering.Nr¦Delivery No¦¦", ENr, "LNr");
  EDato = NamedDate(g, "EDato", 100);
  AddCaptioned(l, "¦Dato¦Date¦¦", EDato, "LDato");
  l->addStretch(1);

  grid->addWidget(NamedLabel(g, "LFrukt", "Frukt", "Fruit", ""), 1, 0);
  l = line(1);
  l->addWidget(FKHovedGruppe = MassCode(g, "FKHovedGruppe", "F1"));
  FKUnderGruppe = MassCode(g, "FKUnderGruppe", "F2|F1");
  AddCaptioned(l, "¦Sort¦Variety¦¦", FKUnderGruppe, "LSort");
  FKEnhet = MassCode(g, "FKEnhet", "FI|F1");
  AddCaptioned(l, "¦Enhet¦Unit¦¦", FKEnhet, "LEnhet");
  // Only the variety lookup is tied to the main group in this way. Unit and classification also
  // depend on it, so the handlers pass them the new master through ChangeMaster.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  l->addStretch(1);

  grid->addWidget(NamedLabel(g, "LKlass", "Klassifisering", "Classification", ""), 2, 0);
  l = line(2);
  l->addWidget(FKKlassifisering = MassCode(g, "FKKlassifisering", "QA|F1"));
  cKvalitet = MassCombo(g, "cKvalitet", 150);
  AddCaptioned(l, "¦Kvalitet¦Quality¦¦", cKvalitet, "LKvalitet");
  l->addStretch(1);

  grid->addWidget(NamedLabel(g, "LAntall", "Antall", "Boxes", ""), 3, 0);
  l = line(3);
  l->addWidget(EAntall = NamedEdit(g, "EAntall", 70, eReal));
  EKgEstimert = NamedEdit(g, "EKgEstimert", 70, eReal);
  EKgEstimert->SetTag(ReadOnlyTag);
  AddCaptioned(l, "¦Kg estimert¦Kg estimated¦¦", EKgEstimert, "LKgEst");
  EKgVegd = NamedEdit(g, "EKgVegd", 70, eReal);
  AddCaptioned(l, "¦Veid¦Weighed¦¦", EKgVegd, "LVeid");
  l->addStretch(1);

  grid->addWidget(NamedLabel(g, "LInn", "Inn på lager", "Into store", ""), 4, 0);
  l = line(4);
  l->addWidget(DDateInn = NamedDate(g, "DDateInn", 100));
  DDateUt = NamedDate(g, "DDateUt", 100);
  AddCaptioned(l, "¦Ut av lager¦Out of store¦¦", DDateUt, "LUt");
  // Has no caption yet; Create2 writes today's date on it.
  BtnDateOut = NamedButton(g, "BtnDateOut", "", "", "");
  BtnDateOut->setFixedWidth(90);
  l->addWidget(BtnDateOut);
  FKRom = MassCode(g, "FKRom", "RM", 100);
  AddCaptioned(l, "¦Rom¦Room¦¦", FKRom, "LRom");
  CPosisjon = MassCombo(g, "CPosisjon", 50);
  // Items run from 0 to 12 so that the index is the position itself, which is what FillRecord
  // stores.
  for (int i = 0; i <= 12; ++i) CPosisjon->addItem(QString::number(i));
  AddCaptioned(l, "¦Posisjon¦Position¦¦", CPosisjon, "LPos");
  l->addStretch(1);

  grid->addWidget(NamedLabel(g, "LNote", "Anmerk", "Note", ""), 5, 0);
  l = line(5);
  MNote = new TNoteMemo(g);
  MNote->setObjectName("MNote");
  MNote->setFixedSize(360, 40);
  l->addWidget(MNote);
  EPrisjustering = NamedEdit(g, "EPrisjustering", 60, eReal);
  EPrisjustering->SetLanHints("¦Påviker avregningspris¦Affects the settlement price¦¦");
  AddCaptioned(l, "¦Prisjustering %¦Price adjustment %¦¦", EPrisjustering, "LPrisjust");
  l->addStretch(1);

  grid->addWidget(NamedLabel(g, "LHentefrist", "Hentefrist", "Picking deadline", ""), 6, 0);
  l = line(6);
  l->addWidget(DHentefrist = NamedDate(g, "DHentefrist", 100));
  FKIfco1 = MassCode(g, "FKIfco1", "EM", 100);
  AddCaptioned(l, "¦Emballasje¦Packaging¦¦", FKIfco1, "LIfco");
  l->addWidget(EIfcoAnt1 = NamedEdit(g, "EIfcoAnt1", 45, eInt));
  l->addWidget(FKIfco2 = MassCode(g, "FKIfco2", "EM", 100));
  l->addWidget(EIfcoAnt2 = NamedEdit(g, "EIfcoAnt2", 45, eInt));
  l->addWidget(FKPaller = MassCode(g, "FKPaller", "EM", 100));
  l->addWidget(EPalleAnt = NamedEdit(g, "EPalleAnt", 45, eInt));
  l->addStretch(1);

  auto* checks = new QHBoxLayout;
  grid->addLayout(checks, 7, 0, 1, 2);
  CEcological = NamedCheck(g, "CEcological", "Økologisk", "Organic", "Økologisk");
  checks->addWidget(CEcological);
  CHeimePakka = NamedCheck(g, "CHeimePakka", "Heimepakka", "Home packed", "Heimepakka");
  // Not for the user to set: the mark follows the unit, or the producer's last delivery when that
  // is suggested.
  CHeimePakka->setEnabled(false);
  checks->addWidget(CHeimePakka);
  DBLookupFelt1 = new TDBLookup(g);
  DBLookupFelt1->setObjectName("DBLookupFelt1");
  DBLookupFelt1->setFixedWidth(200);
  AddCaptioned(checks, "¦Hentet fra felt¦Picked from field¦¦", DBLookupFelt1, "LFelt");
  checks->addWidget(DFeltDato = NamedDate(g, "DFeltDato", 100));
  checks->addStretch(1);

  auto* last = new QHBoxLayout;
  grid->addLayout(last, 8, 0, 1, 2);
  CUseLastLevData = NamedCheck(g, "CUseLastLevData",
                               "Foreslå data fra produsentens forrige innlevering",
                               "Suggest data from the producer's last delivery",
                               "Foreslå data frå produsenten si førre innlevering");
  last->addWidget(CUseLastLevData);
  last->addStretch(1);
  BtnLagre = NamedButton(g, "BtnLagre", "Lagre = Enter", "Save = Enter", "Lagre = Enter");
  BtnLagre->setFixedWidth(145);
  last->addWidget(BtnLagre);
  // The group is measured only now that it has all its controls. It starts 34 pixels down in
  // TopPanel, and the panel is made to fit: a group 300 high gives 34 + 300 + 4 = 338.
  const QSize group = GroupNy->sizeHint();
  GroupNy->setGeometry(4, 34, std::max(780, group.width()), group.height());
  TopPanel->setFixedHeight(34 + group.height() + 4);
}

// Gives every entry field its starting value. The controls must exist and built_ must still be
// false, as setting these texts sends the same change signals as typing does.
void TLeveringMasseEditNy::Create2(std::int16_t, std::int16_t OversiktNr, std::uint32_t,
                                   std::int32_t, std::int32_t, std::int32_t, const std::string&) {
  // Only the header: the grid shows what is entered from now on.
  std::string header;
  if (Table()) Table()->GetViewHeader(OversiktNr, header);
  View->SetHeader(header);
  View->PrintLayouts = "FWEL";
  AllowAdd = true;
  AllowCopy = true;

  BtnDateOut->setText(QString::fromStdString(DateText(true, true, TodayDayNumber())));
  EMNr->SetStr("");
  ENr->SetStr("");
  EMedlem->SetStr("");
  EAntall->SetStr("0");
  EKgEstimert->SetStr("0");
  EKgVegd->SetStr("0");
  MNote->SetText("");
  CPosisjon->setCurrentIndex(0);
  reserved_ = 0;
  for (TFKLookup* l : {FKIfco1, FKIfco2, FKPaller}) l->SetItem("");
  for (TMyEdit* e : {EIfcoAnt1, EIfcoAnt2, EPalleAnt}) e->SetStr("");
  // Looks for a packaging code with the text PALLE and suggests it as the pallet; if none is found
  // the field stays empty.
  if (dBFK) {
    std::int32_t fp = 0;
    std::string code;
    if (dBFK->FindCodeByText("EM", "PALLE", fp, code, "", "")) FKPaller->SetItem(code);
  }
  std::memset(static_cast<void*>(mainGroup_.get()), 0, sizeof(TFKRecord));
  EDato->SetDate(NowDateTime());
  DDateInn->SetDate(NowDateTime());
  DDateUt->SetDateText("");
  DFeltDato->SetDayNumber(TodayDayNumber());
  EPrisjustering->SetStr("100");
  cKvalitet->clear();
  // The index is the grade, 0 to 3, and is saved as such by FillRecord, so the items must keep
  // this order.
  for (int i = 0; i <= 3; ++i)
    cKvalitet->addItem(QString::fromStdString(QualityGradeText(CurrentLan, i)));
  cKvalitet->setCurrentIndex(0);
  for (QWidget* w : std::initializer_list<QWidget*>{EMedlem, EKgEstimert}) {
    SetTagOf(w, ReadOnlyTag);
    if (auto* e = qobject_cast<TMyEdit*>(w)) e->SetEditable(false);
  }
  // Users at level 7 or below cannot type a number and so keep the one reserved for them.
  ENr->SetEditable(CurrentUser.Level > 7);
  // Last, so that the handlers begin to react only when all the fields hold their starting values.
  built_ = true;
}

void TLeveringMasseEditNy::FormShow() {
  TdBForm::FormShow();
  // Comes after the inherited FormShow so that this state is the one that stands; the button comes
  // on when a box count is entered.
  BtnLagre->setEnabled(false);
}

// Enter anywhere in the entry group saves, provided the save button is enabled. The key is set to
// 0 in either case, so the base form does not act on it too; outside the group the base form
// handles it as usual.
void TLeveringMasseEditNy::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && GroupNy->isAncestorOf(focusWidget())) {
    Key = 0;
    if (BtnLagre->isEnabled()) BtnLagreClick();
    return;
  }
  TdBForm::FormKeyDown(Key, Shift);
}

void TLeveringMasseEditNy::FormClose(TCloseAction& Action) {
  // A number reserved for a delivery that was not saved is given back before the window goes.
  ReleaseReserved();
  TdBForm::FormClose(Action);
}

void TLeveringMasseEditNy::ReleaseReserved() {
  if (reserved_ > 0 && dBLevering) dBLevering->ReleaseNumber(reserved_);
  // Cleared after the release so that a second call cannot release the same number again.
  reserved_ = 0;
}

// Loads the member and reserves the next delivery number. It runs when the member field is left,
// and again from BtnLagreClick to prepare the next delivery for the same member. Leaving the field
// unchanged also goes through here, so the old reservation is released and a new one made.
void TLeveringMasseEditNy::EMNrExit() {
  if (!built_) return;
  const std::int32_t nr = EMNr->GetInt();
  if (nr <= 0 || !dBMedlem) return;
  auto m = std::make_unique<TMedlemRecord>();
  // A member number that is not found changes nothing and reserves nothing.
  if (!dBMedlem->GetMedlemByNr(nr, false, m.get()) || m->Header.RecNo <= 0) return;
  // Only once the new member is known to exist, and before the next number is asked for; reserved_
  // would otherwise be overwritten below and the old number never released.
  ReleaseReserved();
  *member_ = *m;
  EMedlem->SetStr(MassMemberName(*member_));
  auto last = std::make_unique<TLeveringRecord>();
  std::int32_t next = 0;
  const bool hasLast =
      dBLevering && dBLevering->GetLastDelivery(member_->Header.RecNo, *last, next);
  reserved_ = next;
  numberTaken_ = false;
  ENr->SetInt(next);
  // The order counts. The main group's handler gives the unit and classification lookups their
  // master before their codes are set. The organic mark is set after the variety's handler, whose
  // query may change it, so the last delivery decides. The unit's handler comes at the end and,
  // when it finds the unit, replaces the kg per unit and the home-packed mark with the unit's own.
  if (hasLast && CUseLastLevData->isChecked()) {
    FKHovedGruppe->SetItem(last->Hovedgruppe.get());
    FKHovedGruppeFKChanged();
    FKUnderGruppe->SetItem(last->Undergruppe.get());
    FKUnderGruppeFKChanged();
    FKKlassifisering->ChangeMaster(last->Hovedgruppe.get());
    FKKlassifisering->SetItem(last->Klassifisering.get());
    FKEnhet->ChangeMaster(last->Hovedgruppe.get());
    FKEnhet->SetItem(last->Enhet.get());
    kgPerUnit_ = last->KgPrKasse;
    CEcological->setChecked(last->Okologisk != 0);
    CHeimePakka->setChecked(last->HjemmePakket != 0);
    FKEnhetFKChanged();
    EAntall->setFocus();
  }
  DBLookupFelt1->ClearItems();
  // The chosen field belonged to the previous entry, and FillRecord would store it as long as
  // feltFp_ is above 0.
  feltFp_ = 0;
  feltNavn_.clear();
  UpdateFieldDate();
  UpdateSaveButton();
}

// Checks a typed number against the member's own deliveries from 1 January to today, so the same
// number may return in another year. The reserved number needs no check, and an empty or zero
// field counts as not taken.
void TLeveringMasseEditNy::ENrExit() {
  if (!built_ || !dBLevering || member_->Header.RecNo <= 0) return;
  const std::int32_t nr = ENr->GetInt();
  if (nr <= 0 || nr == reserved_) {
    numberTaken_ = false;
    UpdateSaveButton();
    return;
  }
  const std::int32_t today = TodayDayNumber();
  const std::int32_t jan1 = MassJan1(today);
  std::int32_t count = 0;
  const std::int32_t fp =
      dBLevering->FindLeveringByNr(member_->Header.RecNo, nr, jan1, today, count);
  numberTaken_ = fp > 0 || count > 0;
  if (numberTaken_) UiBridge().MessageDlg(kNumberExists, TMsgDlgType::Warning, mbOK);
  UpdateSaveButton();
}

// Keeps mainGroup_ in step with the code in the lookup and reads the table only when the two
// differ. False means that the code is empty or unknown; the record was then cleared first, so the
// group chosen before does not linger.
bool TLeveringMasseEditNy::ReadMainGroup() {
  const std::string main = MassCodeText(FKHovedGruppe);
  if (mainGroup_->Header.RecNo > 0 && mainGroup_->Code.get() == main) return true;
  std::memset(static_cast<void*>(mainGroup_.get()), 0, sizeof(TFKRecord));
  return dBFK && !main.empty() && dBFK->GetCode("F1", main, mainGroup_.get());
}

void TLeveringMasseEditNy::FKHovedGruppeFKChanged() {
  if (!built_) return;
  // Clearing the record forces ReadMainGroup to fetch it again, even if the same code was chosen.
  std::memset(static_cast<void*>(mainGroup_.get()), 0, sizeof(TFKRecord));
  ReadMainGroup();
  FKEnhet->ChangeMaster(MassCodeText(FKHovedGruppe));
  FKKlassifisering->ChangeMaster(MassCodeText(FKHovedGruppe));
  DBLookupFelt1->ClearItems();
  UpdateFieldDate();
}

// Takes the organic mark and the picking deadline from what is registered on the member's fields
// for this fruit, then renews what depends on the variety. Both lookups need a member; without one
// only the unit list, the field list and the field date are renewed.
void TLeveringMasseEditNy::FKUnderGruppeFKChanged() {
  if (!built_) return;
  const std::string main = MassCodeText(FKHovedGruppe);
  const std::string sub = MassCodeText(FKUnderGruppe);
  if (dBLink && dBFelt && dBFelt->TableNo > 0 && member_->Header.RecNo > 0) {
    std::string s1 = main, s2 = sub;
    // i2 sends the member number, not the record number, and i1 brings the answer: 1 ticks the
    // mark, anything else removes it.
    std::int32_t i1 = 0, i2 = member_->MedlemsNr;
    // A request that fails leaves the organic mark as it is.
    if (dBLink->QueryS2I2(dBFelt->TableNo, 2012, s1, s2, i1, i2)) CEcological->setChecked(i1 == 1);
  }
  if (dBSproyt && member_->Header.RecNo > 0) {
    const std::int32_t today = TodayDayNumber();
    const std::int32_t jan1 = MassJan1(today);
    std::int32_t day = 0;
    // Looks from 1 January to today only. When no day is found the deadline already in the field
    // stays.
    if (dBSproyt->GetHentefristByGroup(member_->Header.RecNo, jan1, today, main, sub, day) &&
        day > 0)
      DHentefrist->SetDayNumber(day);
  }
  FKEnhet->ChangeMaster(main);
  DBLookupFelt1->ClearItems();
  UpdateFieldDate();
}

// Copies what the unit code defines into the form: kg per unit, units per pallet, the home-packed
// mark, two packaging codes, the price group and the item. A unit that is not found leaves the
// earlier values, but the figures are still worked out again at the end.
void TLeveringMasseEditNy::FKEnhetFKChanged() {
  if (!built_ || !isVisible()) return;
  const std::string unitCode = MassCodeText(FKEnhet);
  if (unitCode.empty() || !dBFK) return;
  auto unit = std::make_unique<TFKRecord>();
  // The unit is looked up together with its main group, since unit codes are kept per main group.
  if (dBFK->GetSlaveCode("FI|F1", MassCodeText(FKHovedGruppe), unitCode, unit.get())) {
    kgPerUnit_ = FruktEnhetInnKg(*unit);
    unitsPerPallet_ = FruktEnhetInnAntPrPalle(*unit);
    CHeimePakka->setChecked(FruktEnhetInnHeimepakka(*unit));
    FKIfco1->SetItem(FruktEnhetInnEmballasje1(*unit));
    FKIfco2->SetItem(FruktEnhetInnEmballasje2(*unit));
    // Cleared before the read and once more if the read fails, so the record is either the unit's
    // own price group or none. The item below is treated the same way.
    std::memset(static_cast<void*>(priceGroup_.get()), 0, sizeof(TPrisGruppeRecord));
    const std::int32_t groupFp = FruktEnhetInnPrisGruppeFp(*unit);
    if (groupFp > 0 && dBPrisGruppe && !dBPrisGruppe->GetRecord(groupFp, priceGroup_.get()))
      std::memset(static_cast<void*>(priceGroup_.get()), 0, sizeof(TPrisGruppeRecord));
    std::memset(static_cast<void*>(item_.get()), 0, sizeof(TVareRecord));
    const std::int32_t itemFp = FruktEnhetInnVareFp(*unit);
    if (itemFp > 0 && dBVare && !dBVare->GetRecord(itemFp, item_.get()))
      std::memset(static_cast<void*>(item_.get()), 0, sizeof(TVareRecord));
  }
  EAntallChange();
  UpdateFieldDate();
}

// Works out everything that follows from the box count. With 120.5 boxes of 8 kg and 40 to a
// pallet it shows 964 kg, 121 of each packaging and 4 pallets, as 3.01 is rounded up. Without
// units per pallet the pallet count is left as it is.
void TLeveringMasseEditNy::EAntallChange() {
  if (!built_) return;
  const double units = EAntall->GetFloat();
  EKgEstimert->SetStr(FloatShortText(2, units * kgPerUnit_));
  const std::int32_t packages = RoundUpInt(units - 1e-9);
  EIfcoAnt1->SetInt(packages);
  EIfcoAnt2->SetInt(packages);
  if (unitsPerPallet_ > 0) EPalleAnt->SetInt(MassPalletCount(units, unitsPerPallet_));
  UpdateSaveButton();
}

void TLeveringMasseEditNy::UpdateSaveButton() {
  // The count and the number decide here; whether there is a member is tested when saving.
  BtnLagre->setEnabled(EAntall->GetFloat() > 0 && !numberTaken_);
}

void TLeveringMasseEditNy::EDatoChange() {
  if (!built_) return;
  const double date = EDato->GetDate();
  // The store date follows the delivery date if that lies less than 100 days back: 99 days ago is
  // copied, 100 days ago is not. This runs on each change of the text, so a far older date does
  // not reach the store date.
  if (std::floor(date) > TodayDayNumber() - 100) DDateInn->SetDate(date);
  ReadMainGroup();
  // Groups delivered over the new year keep the field date that UpdateFieldDate found; the others
  // search by today's date.
  if (!HovedGruppeDeliveryOverNewYear(*mainGroup_)) DFeltDato->SetDayNumber(TodayDayNumber());
}

// Acts only for main groups delivered over the new year, where the field date may have to be
// another day than today. If the table finds no date, the one shown stays.
void TLeveringMasseEditNy::UpdateFieldDate() {
  if (!ReadMainGroup() || !HovedGruppeDeliveryOverNewYear(*mainGroup_) || !dBLevering) return;
  std::int32_t day = 0;
  if (dBLevering->GetFieldSearchDate(member_->Header.RecNo, MassCodeText(FKHovedGruppe),
                                     MassCodeText(FKUnderGruppe), MassCodeText(FKEnhet), day))
    DFeltDato->SetDayNumber(day);
}

// Expects a record fresh from InitRecord and a loaded member_. It takes typed values from the
// controls, and the price group, item and kg per unit from what the unit's handler cached, so that
// handler must have run for the unit shown.
void TLeveringMasseEditNy::FillRecord(TLeveringRecord& l) {
  const TMedlemRecord& m = *member_;
  l.Header.ChangedBy.set(Utf8Left(CurrentUser.Name.get(), 16));
  l.ProdusentNavn.set(MassMemberName(m));
  l.LeveringsDato = EDato->GetDate();
  l.MedlemFp = m.Header.RecNo;
  l.MedlemNr = m.MedlemsNr;
  l.LeveringNr = ENr->GetInt();
  l.Hausting = 1;
  l.Hentefrist = DHentefrist->GetDayNumber();
  l.RegistrertAv.set(CurrentUser.Name.get());
  l.Enhet.set(MassCodeText(FKEnhet));
  l.SalgsOrg.set(m.SalgsOrg.get());
  l.Hovedgruppe.set(MassCodeText(FKHovedGruppe));
  l.Undergruppe.set(MassCodeText(FKUnderGruppe));
  const double units = EAntall->GetFloat();
  l.AntKasser = units;
  l.KgPrKasse = kgPerUnit_;
  l.KgEstimert = EKgEstimert->GetFloat();
  l.KgVegd = EKgVegd->GetFloat();
  ReadMainGroup();
  l.OvervektProsent = mainGroup_->Header.RecNo > 0 ? HovedGruppeOvervekt(*mainGroup_) : 0;
  l.Anmerkning.set(MNote->Text());
  l.Okologisk = CEcological->isChecked() ? 1 : 0;
  l.HjemmePakket = CHeimePakka->isChecked() ? 1 : 0;
  l.DatoInn = DDateInn->GetDate();
  l.DatoUt = DDateUt->GetDayNumber();
  if (priceGroup_->Header.RecNo > 0) {
    l.PrisGruppe[0].PrisGruppeFp = priceGroup_->Header.RecNo;
    l.PrisGruppe[0].Navn.set(Utf8Left(priceGroup_->Navn.get(), 20));
    l.PrisGruppe[0].Klasse = static_cast<std::uint8_t>(priceGroup_->Klasse);
  }
  // The whole delivery, 100 per cent, goes to the first price group.
  l.PrisGruppe1Andel = 100.0f;
  const bool hasItem = item_->Header.RecNo > 0;
  if (hasItem) {
    l.VareFp = item_->Header.RecNo;
    l.VareKode.set(Utf8Left(item_->VareNr.get(), 20));
    l.KgPrVare = static_cast<float>(item_->KgPrEnhet);
    // Turns the kg into a number of items, rounded to the nearest: 100 boxes of 8 kg with an item
    // of 0.5 kg give 1600. The test avoids dividing by an item weight of 0.
    if (item_->KgPrEnhet > 0)
      l.AntVarer = static_cast<std::int32_t>(std::lround(units * kgPerUnit_ / item_->KgPrEnhet));
  }
  // One storage row holds all the boxes; its room code is cut to 12 bytes.
  l.LagerRad[0].Rom.set(MassCodeText(FKRom).substr(0, 12));
  l.LagerRad[0].Posisjon = static_cast<std::int16_t>(std::max(0, CPosisjon->currentIndex()));
  l.LagerRad[0].Kasser = units;
  l.LagerRad[0].DatoUt = DDateUt->GetDayNumber();
  // SetMassPackagingRow takes the next free row each time, so the rows come in the order of this
  // list and empty codes leave no gap. A code that is not found in the EM list counts as ordinary
  // packaging, not as a pallet.
  for (TFKLookup* code : {FKIfco1, FKIfco2, FKPaller}) {
    const std::string c = MassCodeText(code);
    if (c.empty()) continue;
    bool isPallet = false;
    auto rec = std::make_unique<TFKRecord>();
    if (dBFK && dBFK->GetCode("EM", c, rec.get())) isPallet = EmballasjeIsPalle(*rec);
    SetMassPackagingRow(l, c, isPallet, hasItem, item_->AntPrPalle, units);
  }
  l.Kvalitet = static_cast<std::int16_t>(std::max(0, cKvalitet->currentIndex()));
  if (feltFp_ > 0) {
    l.FeltRad[0].FeltFp = feltFp_;
    l.FeltRad[0].Kasser = units;
    l.FeltRad[0].FeltNavn.set(feltNavn_);
  }
  l.Klassifisering.set(MassCodeText(FKKlassifisering));
  l.PrisJustering = static_cast<float>(EPrisjustering->GetFloat());
  l.FeltSokDato = DFeltDato->GetDayNumber();
}

// Checks, fills, saves and then prepares the next entry. The early returns leave the fields and
// the reservation untouched, so the user can correct the entry and save again.
void TLeveringMasseEditNy::BtnLagreClick() {
  if (!Table() || member_->Header.RecNo <= 0) return;
  if (numberTaken_) {
    UiBridge().MessageDlg(kNumberExists, TMsgDlgType::Warning, mbOK);
    ENr->setFocus();
    return;
  }
  auto l = std::make_unique<TLeveringRecord>();
  // Comes before FillRecord, which sets only the fields known to this form and needs the packaging
  // rows empty.
  Table()->InitRecord(l.get());
  FillRecord(*l);
  if (!MassDeliveryDateValid(l->LeveringsDato)) {
    UiBridge().MessageDlg(
        LanString(CurrentLan, "¦Dato er ikke gyldig¦Date not valid¦Dato er ikkje gylidg¦¦") + " " +
            EDato->text().toStdString(),
        TMsgDlgType::Warning, mbOK);
    EDato->setFocus();
    return;
  }
  std::string line;
  // A failed save keeps what was typed and the reserved number.
  if (!Table()->SaveRecord(l.get(), kMassView, line, 3) || l->Header.RecNo <= 0) return;
  // SaveRecord has written the grid line for the new record, so it can be put on top without
  // reading the list again.
  View->InsertLine(0, line, l->Header.RecNo);
  View->SelectAndClick(0);
  // The saved delivery took the reserved number (one typed instead leaves
  // it free again); the next one is reserved by the member handler.
  if (reserved_ > 0 && reserved_ != l->LeveringNr && dBLevering) dBLevering->ReleaseNumber(reserved_);
  // Must be 0 before EMNrExit below, which begins by releasing whatever is still reserved and
  // would otherwise give back the number just saved.
  reserved_ = 0;
  ENr->SetStr("0");
  EAntall->SetStr("0");
  EKgEstimert->SetStr("0");
  EKgVegd->SetStr("0");
  EPrisjustering->SetStr("100");
  for (TFKLookup* c : {FKIfco1, FKIfco2, FKPaller}) c->SetItem("");
  // Follows the reset of EAntall, whose change handler writes 0 into the package counts; clearing
  // them earlier would leave zeros showing.
  for (TMyEdit* e : {EIfcoAnt1, EIfcoAnt2, EPalleAnt}) e->SetStr("");
  EMNrExit();
  // After EMNrExit, which may move the focus to the box count, so that the next entry begins at
  // the variety.
  FKUnderGruppe->setFocus();
}

// Locks the delivery before asking, so that the one named in the question cannot be changed by
// others in the meantime; the answer no unlocks it again. The grid line goes only after the table
// has deleted the record.
void TLeveringMasseEditNy::BtnDelLevlClick() {
  if (!Table() || View->SelectedCount() != 1) return;
  const std::int32_t fp = View->CurrentFp();
  auto l = std::make_unique<TLeveringRecord>();
  if (!Table()->ReadAndLock(fp, l.get()) || !TdbView::IsLockedByMe(l.get())) return;
  const std::string question =
      LanString(CurrentLan, "¦Slette levering¦Delete delivery¦¦") + " " + IntText(l->LeveringNr) +
      " " + FloatText(0, l->AntKasser) + " " + l->Enhet.get();
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) {
    Table()->UnlockRecord(l.get());
    return;
  }
  // The store dates are cleared and written before the delete, and if that write fails the
  // delivery is not deleted.
  LeveringBookOut(*l, 0);
  l->DatoInn = 0;
  if (!Table()->WriteRecord(l.get())) return;
  if (!Table()->DeleteRecord(fp, 0, 0, 0, "Slettet ny levering fra MasseInnlevering")) return;
  std::int32_t line = -1;
  if (View->FindFp(fp, line)) View->DeleteLine(line);
}

// Hands the selected delivery's record number to the pallet screen as P2; it needs exactly one
// selected line, as the label button does.
void TLeveringMasseEditNy::BtnPalletsClick() {
  if (View->SelectedCount() != 1) return;
  TScreenArgs a;
  a.Table = TableList.Find("Palle");
  a.P2 = View->CurrentFp();
  a.Left = 200;
  a.Top = 200;
  OpenScreen("TPalleLagPaller", this, a);
}

void TLeveringMasseEditNy::BtnPrintMerkelapperClick() {
  if (View->SelectedCount() != 1) return;
  TScreenArgs a;
  a.Table = Table();
  a.P2 = View->CurrentFp();
  a.Left = 300;
  a.Top = 200;
  OpenScreen("TLeveringPrintLabels", this, a);
}

void RegisterLeveringMasseEditNyScreen() {
  RegisterScreen("TLeveringMasseEditNy", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    // The table may come with the arguments or be the common delivery table; without either no
    // window is made.
    TdbView* table = ScreenTable(a, dBLevering, "TLeveringMasseEditNy");
    if (!table) return nullptr;
    return new TLeveringMasseEditNy(Owner, table);
  });
}

void RegisterLeveringMasseEditNyForLayout() {
  RegisterForm("TLeveringMasseEditNy", [](QWidget* Owner) -> QWidget* {
    // The form works on the table for as long as it lives, so the table is static and outlasts
    // every form made here.
    static TdBLevering table(nullptr);
    auto* f = new TLeveringMasseEditNy(Owner, &table);
    f->EMNr->SetStr("101");
    f->EMedlem->SetStr("Nordgard Kari");
    return f;
  });
}

#include "moc_LeveringMasseEditNy.cpp"
