/*
 * Lets the user correct the sortings selected in a list, one at a time or all in a run. The record
 * being worked on, its kg columns and the marks live in st_, while start_ keeps the record as it
 * was loaded or last saved, for Reset. Typed figures go from the controls to st_ through
 * ReadRowsFromForm, and results go back through ShowRows and ShowTotals, with filling_ set so that
 * filling controls is not mistaken for input. Juster computes a correction and locks the kinds,
 * Lagre writes it to a freshly read, locked record and unlocks them, and Neste fetches the
 * following selected sorting.
 */
#include "sorting/correct/SorteringKorreksjon.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QSpinBox>

#include <cstring>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/RecordHeader.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/grid/MyView.h"

using korreksjon::Rows;
using korreksjon::TKind;

namespace {

const QColor kKorrGrey(150, 150, 150);
const QColor kKorrBlack(0, 0, 0);

// Sets both roles because edit fields draw with Text and labels with WindowText.
void KorrTextColour(QWidget* W, const QColor& C) {
  QPalette p = W->palette();
  p.setColor(QPalette::Text, C);
  p.setColor(QPalette::WindowText, C);
  W->setPalette(p);
}

// Blank or unreadable text counts as 0. A caller that must tell blank from 0 has to look at the
// text first, as ReadRowsFromForm does for the corrected column.
double KorrValue(const TMyEdit* E) {
  double v = 0;
  if (!ParseFloatText(TrimText(E->GetStr()), v)) return 0;
  return v;
}

// Name becomes the radio button's object name. Nb is used for both Norwegian texts.
struct TKorrKindDef {
  TKind Kind;
  const char* Name;
  const char* Nb;
  const char* En;
};
// The order must be that of TKind: the position in this table becomes the button's id, which is
// cast straight to TKind, and it is also the index into RKind.
const TKorrKindDef kKorrKinds[korreksjon::KindCount] = {
    {TKind::JusterSortert, "RJusterSortert", "Juster ihht kg inn - overvekt", "Adjust to kg in - overweight"},
    {TKind::ManuellKombinerGrupper, "RManuellKombinerGrupper", "Slå sammen prisgrupper", "Combine price groups"},
    {TKind::AutoLikeGrupper, "RAutoLikeGrupper", "Slå sammen like prisgrupper", "Combine equal price groups"},
    {TKind::AutoNestenLikeGrupper, "RAutoNestenLikeGrupper", "Slå sammen nesten like prisgrupper",
     "Combine nearly equal price groups"},
    {TKind::FlyttOpp, "RFlyttOpp", "Flytt opp over tomme linjer", "Move up over empty lines"},
    {TKind::SortAlfa, "RSortAlfa", "Sorter alfabetisk", "Sort alphabetically"},
    {TKind::FjernKl1FraUtkast, "RFjernKl1FraUtkast", "Merk klassar som skal trekkjast frå Utkast",
     "Mark classes to take from disposed"},
    {TKind::FjernUtkastFraKl1, "RFjernUtkastFraKl1", "Korriger Kl1og2 for manuelt utkast",
     "Correct Cl1 and 2 for manual disposed"},
    {TKind::KorrigerOvervekt, "RKorrigerOvervekt", "Korriger for overvekt", "Correct for overweight"},
    {TKind::JusterKrProsentvis, "RJusterKrProsentvis", "Juster valgte kg prosentvis",
     "Adjust selected kg by percent"},
    {TKind::DeletePrisgruppe, "RDeletePrisgruppe", "Slett prisgruppe uten kg", "Delete price group without kg"},
    {TKind::ReplacePrisGruppe, "RReplacePrisGruppe", "Bytt prisgruppe", "Swap price group"},
};

}  // namespace

// When Grid is not a TView the cast gives null and the form opens without a sorting, so each use
// of grid_ tests it first. The controls are built before they are connected, and the first sorting
// is loaded last because that fills them all.
TSorteringKorreksjon::TSorteringKorreksjon(QWidget* Owner, TLinkView* Grid)
    : TMyLanForm2(Owner), grid_(dynamic_cast<TView*>(Grid)) {
  setObjectName("SorteringKorreksjon");
  // The form deletes itself after close(), so code that closes it should return without using its
  // members further.
  setAttribute(Qt::WA_DeleteOnClose);
  // The inherited OK and Cancel are replaced by the form's own save and close buttons.
  BtnOK->hide();
  BtnCancel->hide();
  auto* outer = new QGridLayout(Panel1);
  outer->setContentsMargins(4, 4, 4, 4);

  // Left: the rows and the column totals.
  auto* rows = new QWidget(Panel1);
  rows->setObjectName("Rader");
  BuildRows(rows);
  outer->addWidget(rows, 0, 0, 2, 1);
  // Right top: the sorting's fields; below them the correction kinds.
  outer->addWidget(BuildFields(), 0, 1);
  outer->addWidget(BuildKinds(), 1, 1);
  // Bottom: status and buttons.
  LStatus = NamedLabel(Panel1, "LStatus", "", "", "");
  outer->addWidget(LStatus, 2, 0, 1, 2);
  outer->addWidget(BuildButtons(), 3, 0, 1, 2);
  ConnectControls();

  ReportMissingRowControls();
  // All rows start marked, with combining equal groups as the kind. Checking the button from code
  // does not raise idClicked, so ChooseKind is not run here.
  st_.Marked.fill(true);
  RKind[static_cast<std::size_t>(TKind::AutoLikeGrupper)]->setChecked(true);

  // The panel takes the room its layout asks and the form is sized round it
  // (a screen too low for the rows gets them in a scroll area when the form
  // is shown); the panel then stretches with the form.
  const QSize inner = Panel1->layout()->sizeHint().expandedTo(QSize(1040, 700));
  Panel1->setGeometry(8, 8, inner.width(), inner.height());
  resize(inner.width() + 16, inner.height() + 16);
  AnchorAtCurrentSize(this);
  LoadFirstSelected();
}

// The sorting's fields: who and what it is, the kg weighed in and the
// percentage, the notes.
QWidget* TSorteringKorreksjon::BuildFields() {
  auto* fields = new QWidget(Panel1);
  fields->setObjectName("Felt");
  auto* fl = new QGridLayout(fields);
  int r = 0;
  auto addRow = [&](TMyLabel* L, QWidget* W) {
    fl->addWidget(L, r, 0);
    fl->addWidget(W, r, 1);
    ++r;
  };
  // A field that only displays a value of the sorting and cannot be typed in.
  auto ro = [&](const char* Name, int Width) {
    TMyEdit* e = NamedEdit(fields, Name, Width);
    e->SetEditable(false);
    return e;
  };
  EMedlemsNr = ro("EMedlemsNr", 80);
  addRow(NamedLabel(fields, "LMedlemsNr", "MedlemsNr", "Member no", "MedlemsNr"), EMedlemsNr);
  EMedlemNavn = ro("EMedlemNavn", 180);
  addRow(NamedLabel(fields, "LNavn", "Navn", "Name", "Namn"), EMedlemNavn);
  ELeveringNr = ro("ELeveringNr", 80);
  addRow(NamedLabel(fields, "LLeveringNr", "Levering", "Delivery", "Levering"), ELeveringNr);
  EHovedgruppe = ro("EHovedgruppe", 120);
  addRow(NamedLabel(fields, "LHovedgruppe", "Hovedgruppe", "Main group", "Hovudgruppe"), EHovedgruppe);
  EUndergruppe = ro("EUndergruppe", 120);
  addRow(NamedLabel(fields, "LUndergruppe", "Undergruppe", "Sub group", "Undergruppe"), EUndergruppe);
  EDato = ro("EDato", 100);
  addRow(NamedLabel(fields, "LDato", "Dato", "Date", "Dato"), EDato);
  FKSalgsOrg = new TFKLookup(fields);
  FKSalgsOrg->setObjectName("FKSalgsOrg");
  FKSalgsOrg->SetFKCode("SS");
  FKSalgsOrg->setMinimumWidth(140);
  addRow(NamedLabel(fields, "LSalgsOrg", "Behandles via", "Handled by", "Handsama via"), FKSalgsOrg);
  EKasser = NamedEdit(fields, "EKasser", 80, eInt);
  addRow(NamedLabel(fields, "LKasser", "Kasser", "Crates", "Kassar"), EKasser);
  EInnveid = NamedEdit(fields, "EInnveid", 100, eReal);
  addRow(NamedLabel(fields, "LInnveid", "Innveid", "Kg in", "Innvegd"), EInnveid);
  EProsent = NamedEdit(fields, "EProsent", 60, eReal);
  addRow(NamedLabel(fields, "LProsent", "Prosent", "Percent", "Prosent"), EProsent);
  EKorrigert = ro("EKorrigert", 100);
  addRow(NamedLabel(fields, "LKorrigert", "Korrigert", "Corrected", "Korrigert"), EKorrigert);
  LOvervekt = NamedLabel(fields, "LOvervekt", "", "", "");
  CGodkjent = NamedCheck(fields, "CGodkjent", "Godkjennt", "Approved", "Godkjent");
  addRow(LOvervekt, CGodkjent);
  EAnmerkning = NamedEdit(fields, "EAnmerkning", 240);
  // The same limit as the cut in Lagre, so what the user types here is not shortened when it is
  // saved.
  EAnmerkning->setMaxLength(200);
  addRow(NamedLabel(fields, "LAnmerkning", "Anmerkning", "Note", "Merknad"), EAnmerkning);
  EAnmerkningLager = NamedEdit(fields, "EAnmerkningLager", 240);
  EAnmerkningLager->setMaxLength(200);
  addRow(NamedLabel(fields, "LAnmLager", "Anm.Lager", "Store note", "Anm.Lager"), EAnmerkningLager);
  return fields;

}

// The correction kinds with what each needs.
QWidget* TSorteringKorreksjon::BuildKinds() {
  auto* kinds = new QWidget(Panel1);
  kinds->setObjectName("Korreksjonstype");
  auto* kl = new QGridLayout(kinds);
  kl->addWidget(NamedLabel(kinds, "LKorreksjonstype", "Korreksjonstype", "Correction kind",
                          "Korreksjonstype"),
                0, 0, 1, 3);
  KindGroup = new QButtonGroup(this);
  for (int i = 0; i < korreksjon::KindCount; ++i) {
    const TKorrKindDef& d = kKorrKinds[i];
    RKind[static_cast<std::size_t>(i)] = NamedRadio(kinds, d.Name, d.Nb, d.En, d.Nb);
    // The id is the kind's number; Kind() and the idClicked handler turn it back into a TKind.
    KindGroup->addButton(RKind[static_cast<std::size_t>(i)], i);
    // Kind i stands in grid row i + 1, and the parameter fields below use the same row as their
    // kind. KorrigerOvervekt is number 8, for example, so its percentage goes in row 9. A kind
    // inserted in the middle moves all the rows after it.
    kl->addWidget(RKind[static_cast<std::size_t>(i)], i + 1, 0);
  }
  EProsentKgInn = NamedEdit(kinds, "EProsentKgInn", 50, eReal);
  CSamtidigOvervekt = NamedCheck(kinds, "CSamtidigOvervekt", "Juster samtidig for overvekt",
                                 "Adjust for overweight too", "Juster samtidig for overvekt");
  kl->addWidget(CSamtidigOvervekt, 1, 1);
  kl->addWidget(EProsentKgInn, 1, 2);
  ELikeTegn = NamedEdit(kinds, "ELikeTegn", 40, eInt);
  ELikeTegn->SetStr("2");
  ELikeTegn->SetEditable(false);
  // The spin box writes its value into ELikeTegn, the read-only field that Params reads.
  UDLikeTegn = new QSpinBox(kinds);
  UDLikeTegn->setObjectName("UDLikeTegn");
  UDLikeTegn->setMinimum(0);
  UDLikeTegn->setValue(0);
  kl->addWidget(NamedLabel(kinds, "LLikeTegn", "Nødvendig antall like tegn", "Equal characters needed",
                          "Naudsynt tal like teikn"),
                4, 1);
  auto* likeBox = new QWidget(kinds);
  auto* likeL = new QHBoxLayout(likeBox);
  likeL->setContentsMargins(0, 0, 0, 0);
  likeL->addWidget(ELikeTegn);
  likeL->addWidget(UDLikeTegn);
  kl->addWidget(likeBox, 4, 2);
  CJusterOppKl1 = NamedCheck(kinds, "CJusterOppKl1", "Juster opp alle KL1 talene tilsvarende",
                             "Raise all Cl1 figures to match", "Juster opp alle KL1 tala tilsvarande");
  CJusterOppKl1->setChecked(true);
  kl->addWidget(CJusterOppKl1, 7, 1);
  EProsentOvervekt = NamedEdit(kinds, "EProsentOvervekt", 50, eReal);
  kl->addWidget(EProsentOvervekt, 9, 2);
  EProsentJuster = NamedEdit(kinds, "EProsentJuster", 50, eReal);
  kl->addWidget(EProsentJuster, 10, 2);
  for (TMyEdit* e : {EProsentKgInn, EProsentOvervekt, EProsentJuster}) {
    e->SetStr("0");
    e->SetHints("Negativ prosent minker kg", "A negative percent lowers the kg",
                "Negativ prosent minkar kg");
    // The filter chooses the matching kind as soon as one of these fields gets the focus.
    e->installEventFilter(this);
  }
  ENavnSlett = NamedEdit(kinds, "ENavn", 120);
  ENavnSlett->installEventFilter(this);
  kl->addWidget(NamedLabel(kinds, "LNavnSlett", "Navn", "Name", "Namn"), 11, 1);
  kl->addWidget(ENavnSlett, 11, 2);
  ESkift = NamedEdit(kinds, "ESkift", 120);
  EMed = NamedEdit(kinds, "EMed", 120);
  // Filled only by PickMed, which keeps the shown name and the group held in med_ together.
  EMed->SetEditable(false);
  ESkift->installEventFilter(this);
  EMed->installEventFilter(this);
  auto* swap = new QWidget(kinds);
  auto* swapL = new QHBoxLayout(swap);
  swapL->setContentsMargins(0, 0, 0, 0);
  swapL->addWidget(NamedLabel(swap, "LSkift", "Skift", "Swap", "Skift"));
  swapL->addWidget(ESkift);
  swapL->addWidget(NamedLabel(swap, "LMed", "Med", "With", "Med"));
  swapL->addWidget(EMed);
  kl->addWidget(swap, 12, 1, 1, 2);
  return kinds;

}

// The row of buttons at the bottom.
QWidget* TSorteringKorreksjon::BuildButtons() {
  auto* buttons = new QWidget(Panel1);
  auto* bl = new QHBoxLayout(buttons);
  bl->setContentsMargins(0, 0, 0, 0);
  BtnJuster = NamedButton(buttons, "BtnJuster", "Juster", "Adjust", "Juster");
  BtnLagre = NamedButton(buttons, "BtnLagre", "Lagre", "Save", "Lagre");
  BtnNeste = NamedButton(buttons, "BtnNeste", "Neste", "Next", "Neste");
  BtnJusterAlle = NamedButton(buttons, "BtnJusterAlle", "Juster ALLE", "Adjust ALL", "Juster ALLE");
  BtnReset = NamedButton(buttons, "BtnReset", "Reset", "Reset", "Reset");
  BtnReset->SetHints("Reset til data ved start av korreksjon", "Reset to the data at the start",
                     "Reset til data ved start av korreksjon");
  BtnResetOrg = NamedButton(buttons, "BtnResetOrg", "Reset Org", "Reset Org", "Reset Org");
  BtnResetOrg->SetHints("Henter orignale sorteringsdaga", "Fetches the original sorting data",
                        "Hentar originale sorteringsdata");
  BtnInnveid = NamedButton(buttons, "BtnInnveid", "Innveid", "Kg in", "Innvegd");
  BtnLukk = NamedButton(buttons, "BtnLukk", "Lukk", "Close", "Lukk");
  for (TMyBitBtn* b : {BtnJuster, BtnLagre, BtnNeste, BtnJusterAlle, BtnReset, BtnResetOrg,
                       BtnInnveid, BtnLukk})
    bl->addWidget(b);
  // Their state follows the corrections, not the user level.
  for (TMyBitBtn* b : {BtnJuster, BtnLagre, BtnNeste}) b->SetUserLevel(-2);
  return buttons;

}

// Must run after the Build methods, since it connects the controls they create.
void TSorteringKorreksjon::ConnectControls() {
  connect(BtnJuster, &QPushButton::clicked, this, [this] { Juster(); });
  connect(BtnLagre, &QPushButton::clicked, this, [this] { Lagre(); });
  connect(BtnNeste, &QPushButton::clicked, this, [this] { Neste(); });
  connect(BtnJusterAlle, &QPushButton::clicked, this, [this] { JusterAlle(); });
  connect(BtnReset, &QPushButton::clicked, this, [this] { Reset(); });
  connect(BtnResetOrg, &QPushButton::clicked, this, [this] { ResetOrg(); });
  connect(BtnInnveid, &QPushButton::clicked, this, [this] { TaInnveid(); });
  connect(BtnLukk, &QPushButton::clicked, this, [this] { close(); });
  // idClicked is raised by the user's click only, so the setChecked call in ChooseKind does not
  // lead back here.
  connect(KindGroup, &QButtonGroup::idClicked, this,
          [this](int Id) { ChooseKind(static_cast<TKind>(Id)); });
  connect(UDLikeTegn, qOverload<int>(&QSpinBox::valueChanged), this,
          [this](int V) { ELikeTegn->SetStr(std::to_string(V)); });
  // Ticking the box also chooses the kind it belongs to; unticking leaves the kind alone. A tick
  // set from code does not raise clicked.
  connect(CSamtidigOvervekt, &QCheckBox::clicked, this, [this](bool On) {
    if (!On) return;
    ChooseKind(TKind::JusterSortert);
    EProsentKgInn->setFocus();
  });
  // textEdited reacts to typing only. Code that fills these fields has to call ShowKorrigert
  // itself.
  connect(EInnveid, &QLineEdit::textEdited, this, [this] { ShowKorrigert(); });
  connect(EProsent, &QLineEdit::textEdited, this, [this] { ShowKorrigert(); });

}

// The first selected sorting of the list, shown as it stands.
void TSorteringKorreksjon::LoadFirstSelected() {
  // Any early return leaves the form empty with loaded_ still false.
  if (grid_ == nullptr || grid_->SelectedCount() <= 0) return;
  // The number selected when the form opens. It stays as the total in the captions while lines are
  // taken out of the selection.
  m_ = grid_->SelectedCount();
  std::int32_t line = -1, fp = 0;
  if (!grid_->NextSelectedFp(line, fp) || fp <= 0 || dBSortering == nullptr) return;
  if (!dBSortering->GetRecord(fp, &st_.Work)) return;
  line_ = line;
  n_ = 1;
  LoadSorting();
  for (int i = 0; i < Rows; ++i) st_.K[static_cast<std::size_t>(i)].reset();
  ShowRows();
  ShowTotals();
  // Copied after LoadSorting, so the start copy includes the percentage and the price group
  // numbers filled in there.
  TakeStartCopy();
  BtnLagre->setEnabled(false);
  // Looks ahead with copies, so that line_ keeps pointing at the sorting shown.
  std::int32_t l2 = line_, f2 = 0;
  BtnNeste->setEnabled(grid_->NextSelectedFp(l2, f2));
  UpdateCaption();
  loaded_ = true;
}

// The column titles, one line of controls for each exit, and five sum lines. Object names and tags
// count from 1, while the arrays count from 0.
void TSorteringKorreksjon::BuildRows(QWidget* Panel) {
  auto* g = new QGridLayout(Panel);
  g->setVerticalSpacing(1);
  g->addWidget(NamedLabel(Panel, "LHPrisgruppe", "Prisgruppe", "Price group", "Prisgruppe"), 0, 0);
  g->addWidget(NamedLabel(Panel, "LHSortert", "Sortert", "Sorted", "Sortert"), 0, 1);
  g->addWidget(NamedLabel(Panel, "LHKorrigert", "Korrigert", "Corrected", "Korrigert"), 0, 3);
  g->addWidget(NamedLabel(Panel, "LHKorriger", "Korriger", "Correct", "Korriger"), 0, 5);
  for (int i = 0; i < Rows; ++i) {
    const std::string n = std::to_string(i + 1);
    const auto k = static_cast<std::size_t>(i);
    ENavn[k] = NamedEdit(Panel, "PrisGruppeNavn" + n, 130);
    ENavn[k]->setReadOnly(true);
    ENavn[k]->SetHints("Dobbeltklikk for å endre, Del for å slette",
                       "Double click to change, Del to delete",
                       "Dobbeltklikk for å endra, Del for å sletta");
    // Double click and Delete on a name are handled in eventFilter, as the field itself is
    // read-only.
    ENavn[k]->installEventFilter(this);
    EKg1[k] = NamedEdit(Panel, "EKg1_" + n, 80, eReal);
    EKg2[k] = NamedEdit(Panel, "EKg2_" + n, 80, eReal);
    LPro1[k] = NamedLabel(Panel, "LPro1_" + n, "", "", "");
    LPro2[k] = NamedLabel(Panel, "LPro2_" + n, "", "", "");
    CKorriger[k] = NamedCheck(Panel, "Checkbox" + n, "", "", "");
    for (QWidget* w : std::initializer_list<QWidget*>{ENavn[k], EKg1[k], EKg2[k], LPro1[k], LPro2[k],
                                                      CKorriger[k]})
      SetTagOf(w, i + 1);
    g->addWidget(ENavn[k], i + 1, 0);
    g->addWidget(EKg1[k], i + 1, 1);
    g->addWidget(LPro1[k], i + 1, 2);
    g->addWidget(EKg2[k], i + 1, 3);
    g->addWidget(LPro2[k], i + 1, 4);
    g->addWidget(CKorriger[k], i + 1, 5);
    // Each keystroke reads all the rows again and renews the totals. The rows themselves are not
    // rewritten, so the text being typed and the cursor are left alone.
    connect(EKg1[k], &QLineEdit::textEdited, this, [this] {
      ReadRowsFromForm();
      ShowTotals();
    });
    connect(EKg2[k], &QLineEdit::textEdited, this, [this] {
      ReadRowsFromForm();
      ShowTotals();
    });
    // toggled also fires when code sets the box, hence the test on filling_; otherwise filling the
    // form would write to the marks.
    connect(CKorriger[k], &QCheckBox::toggled, this, [this, k](bool On) {
      if (!filling_) st_.Marked[k] = On;
    });
  }
  // The order must match the arrays in ShowTotals.
  const char* sumNames[5][3] = {{"Std 1", "Std 1", "Std 1"},
                                {"Std 2", "Std 2", "Std 2"},
                                {"Utkast", "Disposed", "Utkast"},
                                {"Overvekt", "Overweight", "Overvekt"},
                                {"Sum", "Total", "Sum"}};
  for (int s = 0; s < 5; ++s) {
    const int row = Rows + 1 + s;
    const std::string n = std::to_string(s + 1);
    g->addWidget(NamedLabel(Panel, "LSum" + n, sumNames[s][0], sumNames[s][1], sumNames[s][2]), row, 0);
    ESum1[static_cast<std::size_t>(s)] = NamedEdit(Panel, "ESum1_" + n, 80, eReal);
    ESum2[static_cast<std::size_t>(s)] = NamedEdit(Panel, "ESum2_" + n, 80, eReal);
    LSumPro1[static_cast<std::size_t>(s)] = NamedLabel(Panel, "LSumPro1_" + n, "", "", "");
    LSumPro2[static_cast<std::size_t>(s)] = NamedLabel(Panel, "LSumPro2_" + n, "", "", "");
    // The overweight, index 3, is a figure the user may enter; the other four are computed and
    // therefore locked.
    if (s != 3) {
      ESum1[static_cast<std::size_t>(s)]->SetEditable(false);
      ESum2[static_cast<std::size_t>(s)]->SetEditable(false);
    }
    g->addWidget(ESum1[static_cast<std::size_t>(s)], row, 1);
    g->addWidget(LSumPro1[static_cast<std::size_t>(s)], row, 2);
    g->addWidget(ESum2[static_cast<std::size_t>(s)], row, 3);
    g->addWidget(LSumPro2[static_cast<std::size_t>(s)], row, 4);
  }
  // Second pointers to the same two fields, so the rest of the form need not know that the
  // overweight is sum number 3. They also get their own object names.
  EKgOvervekt1 = ESum1[3];
  EKgOvervekt1->setObjectName("EKgOvervekt1");
  EKgOvervekt2 = ESum2[3];
  EKgOvervekt2->setObjectName("EKgOvervekt2");
  for (TMyEdit* e : {EKgOvervekt1, EKgOvervekt2})
    connect(e, &QLineEdit::textEdited, this, [this] {
      ReadRowsFromForm();
      ShowTotals();
    });
}

// Searches by object name and not through the pointer arrays, so it reports controls whose names
// no longer fit the numbered pattern. All misses are gathered in one message.
void TSorteringKorreksjon::ReportMissingRowControls() {
  std::string missing;
  for (int i = 1; i <= Rows; ++i) {
    const std::string n = std::to_string(i);
    auto has = [&](const std::string& Name) {
      return findChild<QWidget*>(QString::fromStdString(Name)) != nullptr;
    };
    if (!has("PrisGruppeNavn" + n)) missing += "Fant ikkje PrisGruppeNavn " + n + "\n";
    if (!has("Checkbox" + n)) missing += "Fant ikkje Checkbox " + n + "\n";
    if (!has("EKg1_" + n)) missing += "Fant ikkje EKg1 " + n + "\n";
    if (!has("EKg2_" + n)) missing += "Fant ikkje EKg2 " + n + "\n";
    if (!has("LPro1_" + n)) missing += "Fant ikkje LPro1 " + n + "\n";
    if (!has("LPro2_" + n)) missing += "Fant ikkje LPro2 " + n + "\n";
  }
  if (!missing.empty()) UiBridge().MessageDlg(missing, TMsgDlgType::Error, mbOK);
}

// The callbacks capture nothing and read the global price group table when called. A missing table
// or an unknown group gives nullopt, which the corrections treat as keeping what the exit already
// has.
korreksjon::TPriceGroupLookups TSorteringKorreksjon::Lookups() const {
  korreksjon::TPriceGroupLookups l;
  l.ByFp = [](std::int32_t Fp) -> std::optional<korreksjon::TPriceGroup> {
    if (Fp <= 0 || dBPrisGruppe == nullptr) return std::nullopt;
    auto pg = std::make_unique<TPrisGruppeRecord>();
    if (!dBPrisGruppe->GetRecord(Fp, pg.get())) return std::nullopt;
    // The name is passed on in full; it is cut to the exit's length where it is stored.
    return korreksjon::TPriceGroup{pg->Header.RecNo, pg->Navn.get(),
                                   static_cast<std::uint8_t>(pg->Klasse)};
  };
  l.ByName = [](const std::string& Main,
                const std::string& Name) -> std::optional<korreksjon::TPriceGroup> {
    if (dBPrisGruppe == nullptr) return std::nullopt;
    auto pg = std::make_unique<TPrisGruppeRecord>();
    if (!dBPrisGruppe->FindPriceGroupByName(Main, Name, pg.get())) return std::nullopt;
    return korreksjon::TPriceGroup{pg->Header.RecNo, pg->Navn.get(),
                                   static_cast<std::uint8_t>(pg->Klasse)};
  };
  return l;
}

// Shows the record already placed in st_.Work and rebuilds the kg columns from it, dropping any
// correction not saved. Callers that want another start state for K set it afterwards and show the
// rows again.
void TSorteringKorreksjon::LoadSorting() {
  filling_ = true;
  TSorteringRecord& w = st_.Work;
  // 1. The main group's overweight percentage fills what is 0.
  double mainPct = 0;
  // mainPct stays 0 when the main group is blank or its code is not found, and the fields then
  // keep their zeros.
  if (dBFK != nullptr && !StrIsBlank(w.Hovedgruppe.get())) {
    auto code = std::make_unique<TFKRecord>();
    if (dBFK->GetCode("F1", TrimText(w.Hovedgruppe.get()), code.get()))
      mainPct = HovedGruppeOvervekt(*code);
  }
  // Only a 0 is replaced. A percentage that already stands in the field, typed or from an earlier
  // sorting, carries over to the next one.
  if (KorrValue(EProsentOvervekt) == 0) EProsentOvervekt->SetStr(FloatShortText(2, mainPct));
  // Written into the record itself, so it also reaches the start copy.
  if (w.OvervektProsent == 0) w.OvervektProsent = mainPct;
  EProsent->SetStr(FloatShortText(2, w.OvervektProsent));
  LOvervekt->setText(QString::fromStdString(FloatText(1, w.OvervektProsent) + "% overvekt"));
  // 2. The sorting's fields.
  EMedlemsNr->SetInt(w.MedlemsNr);
  EMedlemNavn->SetStr(w.MedlemNavn.get());
  ELeveringNr->SetInt(w.Levering[0].LeveringNr);
  EHovedgruppe->SetStr(w.Hovedgruppe.get());
  EUndergruppe->SetStr(w.Undergruppe.get());
  // A date of 0 is shown as blank.
  EDato->SetStr(w.Dato > 0 ? DateText(true, true, w.Dato) : std::string());
  FKSalgsOrg->SetItem(w.SalgsOrg.get());
  EKasser->SetInt(w.KassarInnveid);
  EInnveid->SetStr(FloatText(2, w.KgInnveid));
  CGodkjent->setChecked(w.Godkjent != 0);
  EAnmerkning->SetStr(w.Anmerkning.get());
  EAnmerkningLager->SetStr(w.AnmerkningLager.get());
  // JusterSortert scales towards this copy, so it has to follow the field; ReadRowsFromForm renews
  // it.
  st_.Innveid = w.KgInnveid;
  // 3. and 4.
  st_.Status.clear();
  // Runs on a cleared Status, since LoadRows appends to it, and may complete price groups in
  // st_.Work before the rows are shown.
  korreksjon::LoadRows(st_, Lookups());
  LStatus->setText(QString::fromStdString(st_.Status));
  // filling_ is a plain flag and not a counter: ShowRows and ShowTotals set and clear it
  // themselves, so they are called only after this part is done.
  filling_ = false;
  ShowKorrigert();
  ShowRows();
  ShowTotals();
}

// Works from the two field texts, so it follows typing. The result is for display and is not
// saved.
void TSorteringKorreksjon::ShowKorrigert() {
  EKorrigert->SetStr(FloatText(2, KgLessOvervekt(KorrValue(EInnveid), KorrValue(EProsent))));
}

// Writes st_ to the row controls. A later ReadRowsFromForm takes the figures back as formatted
// here, so digits beyond the shown decimals are gone from then on.
void TSorteringKorreksjon::ShowRows() {
  filling_ = true;
  for (int i = 0; i < Rows; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // A row emptied by combining shows no name and has its colour set to grey; the other rows are
    // set back to black.
    ENavn[k]->SetStr(st_.Grey[k] ? std::string() : st_.Work.Utgang[i].PrisGruppeNavn.get());
    KorrTextColour(ENavn[k], st_.Grey[k] ? kKorrGrey : kKorrBlack);
    EKg1[k]->SetStr(FloatText(2, st_.S[k]));
    // An empty K must be shown as blank and not as 0, because reading it back turns blank into no
    // correction and 0 into a real zero.
    EKg2[k]->SetStr(st_.K[k] ? FloatText(2, *st_.K[k]) : std::string());
    CKorriger[k]->setChecked(st_.Marked[k]);
  }
  EKgOvervekt1->SetStr(FloatText(2, st_.OvervektS));
  EKgOvervekt2->SetStr(st_.OvervektK ? FloatText(2, *st_.OvervektK) : std::string());
  filling_ = false;
}

// The percentages in each column are shares of that column's own total, overweight included.
void TSorteringKorreksjon::ShowTotals() {
  const korreksjon::TTotals a = korreksjon::SortedTotals(st_);
  const korreksjon::TTotals b = korreksjon::CorrectedTotals(st_);
  const double va[5] = {a.Std1, a.Std2, a.Utkast, a.Overvekt, a.Total};
  const double vb[5] = {b.Std1, b.Std2, b.Utkast, b.Overvekt, b.Total};
  filling_ = true;
  for (std::size_t s = 0; s < 5; ++s) {
    // The overweight fields are skipped because the user types in them and this method runs on
    // every keystroke.
    if (s != 3) {
      ESum1[s]->SetStr(FloatText(1, va[s]));
      ESum2[s]->SetStr(FloatText(1, vb[s]));
    }
    LSumPro1[s]->setText(QString::fromStdString(PercentText(va[s], a.Total)));
    LSumPro2[s]->setText(QString::fromStdString(PercentText(vb[s], b.Total)));
  }
  for (int i = 0; i < Rows; ++i) {
    const auto k = static_cast<std::size_t>(i);
    LPro1[k]->setText(QString::fromStdString(PercentText(st_.S[k], a.Total)));
    LPro2[k]->setText(QString::fromStdString(
        st_.K[k] ? PercentText(*st_.K[k], b.Total) : std::string()));
  }
  filling_ = false;
}

// Brings typed kg, marks, overweight and kg in into st_. Names and price groups are not read,
// since they are changed directly in st_.Work.
void TSorteringKorreksjon::ReadRowsFromForm() {
  // While the form is being filled the controls hold a mix of old and new figures, so reading them
  // would spoil st_.
  if (filling_) return;
  for (int i = 0; i < Rows; ++i) {
    const auto k = static_cast<std::size_t>(i);
    st_.S[k] = KorrValue(EKg1[k]);
    // Blank and 0 differ: for a row with 50 sorted kg, a blank corrected field is saved as 50, or
    // as 0 if the row is grey, while a typed 0 is saved as 0.
    const std::string t = TrimText(EKg2[k]->GetStr());
    if (t.empty())
      st_.K[k].reset();
    else
      st_.K[k] = KorrValue(EKg2[k]);
    st_.Marked[k] = CKorriger[k]->isChecked();
  }
  st_.OvervektS = KorrValue(EKgOvervekt1);
  if (TrimText(EKgOvervekt2->GetStr()).empty())
    st_.OvervektK.reset();
  else
    st_.OvervektK = KorrValue(EKgOvervekt2);
  st_.Innveid = KorrValue(EInnveid);
}

// Only the record is kept; Reset gets the kg columns back by running LoadSorting on it.
void TSorteringKorreksjon::TakeStartCopy() { start_ = st_.Work; }

// Turned off after a successful correction, so that a second one is not started on top of it
// before saving, and on again after a save, a reset or the next sorting.
void TSorteringKorreksjon::SetKindEnabled(bool On) {
  for (TMyRadio* r : RKind) r->setEnabled(On);
  BtnJuster->setEnabled(On);
}

void TSorteringKorreksjon::NamesBlack() {
  for (TMyEdit* e : ENavn) KorrTextColour(e, kKorrBlack);
}

// The newest line comes first. The text is cut at 200, so the oldest part of the note is what
// falls away when it is full.
void TSorteringKorreksjon::PrependLog(const std::string& Line) {
  EAnmerkningLager->SetStr(Utf8Left(Line + "\r\n" + EAnmerkningLager->GetStr(), 200));
}

// Collects the parameters of all kinds; each kind reads only its own. The new price group comes
// from med_ and not from the shown text, because the swap needs its number.
korreksjon::TParams TSorteringKorreksjon::Params() const {
  korreksjon::TParams p;
  // Text that is not a number gives 0.
  p.LikeTegn = std::atoi(ELikeTegn->GetStr().c_str());
  p.ProsentKgInn = KorrValue(EProsentKgInn);
  p.ProsentOvervekt = KorrValue(EProsentOvervekt);
  p.ProsentJuster = KorrValue(EProsentJuster);
  p.SamtidigOvervekt = CSamtidigOvervekt->isChecked();
  p.JusterOppKl1 = CJusterOppKl1->isChecked();
  p.Navn = ENavnSlett->GetStr();
  p.Skift = ESkift->GetStr();
  p.Med = med_;
  return p;
}

korreksjon::TKind TSorteringKorreksjon::Kind() const {
  const int id = KindGroup->checkedId();
  // checkedId is -1 when no button is checked, and the form's starting kind is used then.
  return id < 0 ? TKind::AutoLikeGrupper : static_cast<TKind>(id);
}

// The one way to switch kind from code, used by the radio buttons, the parameter fields and the
// pickers.
void TSorteringKorreksjon::ChooseKind(TKind K) {
  RKind[static_cast<std::size_t>(K)]->setChecked(true);
  // Done before the marks are changed, so typed kg are kept and kinds without marks of their own
  // go on with the current ones.
  ReadRowsFromForm();
  korreksjon::MarksOnChoose(st_, K);
  // The marks in st_ are already right; the flag keeps the boxes from writing them back while they
  // are updated.
  filling_ = true;
  for (int i = 0; i < Rows; ++i)
    CKorriger[static_cast<std::size_t>(i)]->setChecked(st_.Marked[static_cast<std::size_t>(i)]);
  filling_ = false;
  BtnJuster->setEnabled(true);
}

// Reads the form, applies the chosen kind and shows the outcome. Nothing is stored until Lagre.
void TSorteringKorreksjon::Juster() {
  ReadRowsFromForm();
  const TKind kind = Kind();
  const korreksjon::TResult res = korreksjon::Apply(st_, kind, Params(), Lookups());
  // A message does not always mean refusal: JusterSortert can apply and still give a notice, so
  // the result is judged by Applied further down.
  if (!res.Message.empty()) UiBridge().MessageDlg(LanText(res.Message), TMsgDlgType::Warning, mbOK);
  // Puts the focus on the value to look at: the old name when it is blank, otherwise the new
  // group.
  if (kind == TKind::ReplacePrisGruppe && !res.Applied) {
    (TrimText(ESkift->GetStr()).empty() ? ESkift : EMed)->setFocus();
  }
  // The correction stopped halfway and has overwritten part of K, so the form is taken back to its
  // start state.
  if (res.ResetToStart) {
    Reset();
    return;
  }
  if (!res.Applied) return;
  // These two kinds may have put a new percentage in the record. Lagre takes the percentage from
  // the field, so it has to be shown there to be saved.
  if (kind == TKind::JusterSortert || kind == TKind::KorrigerOvervekt)
    EProsent->SetStr(FloatShortText(2, st_.Work.OvervektProsent));
  ShowRows();
  ShowTotals();
  if (!res.Log.empty()) PrependLog(res.Log);
  // From here the way on is to save, reset or go to the next sorting.
  SetKindEnabled(false);
  BtnLagre->setEnabled(true);
}

// Returns true only when the record was written. False covers a missing table, no sorting loaded,
// a failed lock, a settled sorting and a refused save; JusterAlle lists such sortings.
bool TSorteringKorreksjon::Lagre() {
  ReadRowsFromForm();
  if (dBSortering == nullptr || st_.Work.Header.RecNo <= 0) return false;
  // The figures go into a fresh copy and not out through st_.Work, so fields this form does not
  // handle keep what is stored now, even if changed since loading.
  auto rec = std::make_unique<TSorteringRecord>();
  // 1. The stored sorting, locked; nothing is saved when that fails.
  if (!dBSortering->ReadAndCheckLock(st_.Work.Header.RecNo, rec.get())) return false;
  // From this point the record is locked, so each failing path unlocks it before it returns.
  if (!SorteringMayChange(*rec, CurrentUser.Level)) {
    dBSortering->UnlockRecord(rec.get());
    UiBridge().MessageDlg(LanText(TdBSortering::SettledSortingText), TMsgDlgType::Error, mbOK);
    return false;
  }
  // 2. The corrected figures into the freshly read record.
  const korreksjon::TTotals t = korreksjon::CorrectedTotals(st_);
  // Exits are copied with their price groups, then the kg are replaced by the corrected ones.
  // EffectiveK settles blank rows: S where no correction was made, 0 where the row was combined
  // into another.
  for (int i = 0; i < Rows; ++i) {
    rec->Utgang[i] = st_.Work.Utgang[i];
    rec->Utgang[i].Kg = static_cast<float>(korreksjon::EffectiveK(st_, i));
    rec->OrgKg[i] = st_.Work.OrgKg[i];
  }
  rec->KgOvervekt = t.Overvekt;
  rec->SalgsOrg.set(Utf8Left(FKSalgsOrg->Text(), 30));
  // Stays 0 when the text is not a number. A negative count is raised to 0 before the cast, since
  // an unsigned 16-bit field would turn -1 into 65535.
  std::int32_t crates = 0;
  ParseIntText(EKasser->GetStr(), crates);
  rec->KassarInnveid = static_cast<std::uint16_t>(std::max(0, crates));
  rec->OvervektProsent = KorrValue(EProsent);
  rec->KgInnveid = KorrValue(EInnveid);
  // The total includes the overweight, and the percentages below are shares of this same figure.
  rec->KgSortert = t.Total;
  rec->KgKlasse1 = t.Std1;
  rec->KgKlasse2 = t.Std2;
  rec->KgUtkast = t.Utkast;
  // Stores the percentage as it appears in the form, so list and form agree. The text "----"
  // stands for no percentage and gives 0.
  auto shown = [&](double Part) {
    double v = 0;
    const std::string text = PercentText(Part, t.Total);
    if (text != "----") ParseFloatText(text, v);
    return v;
  };
  rec->ProsentKlasse1 = shown(t.Std1);
  rec->ProsentKlasse2 = shown(t.Std2);
  rec->ProsentUtkast = shown(t.Utkast);
  rec->Anmerkning.set(Utf8Left(EAnmerkning->GetStr(), 200));
  rec->AnmerkningLager.set(Utf8Left(EAnmerkningLager->GetStr(), 200));
  rec->Godkjent = CGodkjent->isChecked() ? 1 : 0;
  // 3. Marked as corrected and saved with the list's view.
  SetRecChangeFlags(4, rec.get());
  // SaveRecord fills this with the list line for the given view; the list is then updated from it.
  std::string line;
  const std::int32_t viewNo = grid_ != nullptr ? grid_->ViewCtl.OversiktNr : 0;
  if (!dBSortering->SaveRecord(rec.get(), viewNo, line, 3)) {
    dBSortering->UnlockRecord(rec.get());
    return false;
  }
  // Replaces only this sorting's line, and only when its position is known and a text came back.
  if (grid_ != nullptr && line_ >= 0 && !StrIsBlank(line))
    grid_->SetLineNoRefresh(line_, line, rec->Header.RecNo);
  // Cached deliveries may still show figures from before the save.
  if (dBLevering != nullptr) dBLevering->Cache.Clear();
  // 4. The stored sorting is the new start.
  st_.Work = *rec;
  // Loading the saved record makes the corrected kg the new S column, so a further correction
  // builds on what was stored.
  LoadSorting();
  TakeStartCopy();
  SetKindEnabled(true);
  BtnLagre->setEnabled(false);
  NamesBlack();
  return true;
}

// Goes on to the next selected sorting; false when there is none or it cannot be read. The marks
// in st_ are not touched, so the same rows stay marked.
bool TSorteringKorreksjon::ReadNextSelected() {
  if (grid_ == nullptr) return false;
  // The finished line leaves the selection, which keeps the search below from coming back to it.
  if (line_ >= 0) grid_->RemoveFromSelection(line_);
  grid_->Paint();
  std::int32_t line = -1, fp = 0;
  if (!grid_->NextSelectedFp(line, fp)) {
    BtnNeste->setEnabled(false);
    return false;
  }
  line_ = line;
  ++n_;
  // Past the cache: the stored result, not an older copy.
  if (dBSortering != nullptr) dBSortering->Cache.Invalidate(fp);
  // When the record cannot be read, the run ends and the form closes. Nothing may be done with the
  // form after that, hence the return.
  if (fp <= 0 || dBSortering == nullptr || !dBSortering->GetRecord(fp, &st_.Work)) {
    UiBridge().MessageDlg("Ferdig", TMsgDlgType::Information, mbOK);
    close();
    return false;
  }
  // Set twice: this text stands while the sorting loads, but LoadSorting writes its own status
  // over it, so the number is put back in front afterwards.
  LStatus->setText(QString::fromStdString("Fp = " + std::to_string(fp)));
  LoadSorting();
  LStatus->setText(QString::fromStdString("Fp = " + std::to_string(fp) + " " + st_.Status));
  // The corrected column starts as a copy of the sorted one here, while LoadFirstSelected leaves
  // it blank. Saved kg are the same either way, because a blank row falls back to S.
  for (int i = 0; i < Rows; ++i) st_.K[static_cast<std::size_t>(i)] = st_.S[static_cast<std::size_t>(i)];
  ShowRows();
  ShowTotals();
  TakeStartCopy();
  // Looks one further ahead, so the button is already off on the last sorting.
  std::int32_t l2 = line_, f2 = 0;
  BtnNeste->setEnabled(grid_->NextSelectedFp(l2, f2));
  SetKindEnabled(true);
  BtnLagre->setEnabled(false);
  UpdateCaption();
  return true;
}

// Moves on without saving; a correction that was computed but not stored is replaced by the next
// sorting.
void TSorteringKorreksjon::Neste() { ReadNextSelected(); }

// Runs the chosen kind with the present marks over the shown sorting and then each selected one
// after it, saving as it goes. With three selected and the second locked, the first and third are
// saved and the second's number is listed at the end.
void TSorteringKorreksjon::JusterAlle() {
  ReadRowsFromForm();
  // Checked before the question, since without marks no sorting could be corrected.
  if (std::none_of(st_.Marked.begin(), st_.Marked.end(), [](bool b) { return b; })) {
    UiBridge().MessageDlg("Ingen prisgrupper er merka for korrigering", TMsgDlgType::Warning, mbOK);
    return;
  }
  const int selected = grid_ != nullptr ? grid_->SelectedCount() : 0;
  const std::string question = LanText("¦Juster¦Adjust¦Juster¦¦") + " " + std::to_string(selected) +
                               " " + LanText("¦sorteringer¦records¦sorteringar¦¦");
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  // Kept apart and put back in every round, so each sorting is corrected with the marks the user
  // confirmed.
  const std::array<bool, Rows> marks = st_.Marked;
  const TKind kind = Kind();
  notSaved_.clear();
  int i = 0;
  while (true) {
    ++i;
    SetCaption("Justerer " + std::to_string(i) + " av " + std::to_string(m_));
    st_.Marked = marks;
    ShowRows();
    // Messages from the correction are not shown during the run, so it is not halted by a dialog
    // for every refusal; the sorting goes into notSaved_ instead.
    const korreksjon::TResult res = korreksjon::Apply(st_, kind, Params(), Lookups());
    if (res.Applied) {
      ShowRows();
      ShowTotals();
      // Must come before Lagre, which saves the store note from the field this writes to.
      if (!res.Log.empty()) PrependLog(res.Log);
      if (!Lagre()) notSaved_.push_back(st_.Work.Header.RecNo);
    } else {
      notSaved_.push_back(st_.Work.Header.RecNo);
    }
    NamesBlack();
    if (grid_ == nullptr) break;
    // Looks ahead first, because ReadNextSelected takes the current line out of the selection
    // before it knows whether another follows. The last sorting thus stays selected and shown.
    std::int32_t l2 = line_, f2 = 0;
    if (!grid_->NextSelectedFp(l2, f2)) break;
    if (!ReadNextSelected()) break;
  }
  SetKindEnabled(true);
  // The number counts the sortings visited; those that were not stored are listed in the message
  // below.
  SetCaption("Justerert " + std::to_string(i));
  if (!notSaved_.empty()) {
    std::string list;
    for (std::int32_t fp : notSaved_) list += (list.empty() ? "" : ", ") + std::to_string(fp);
    UiBridge().MessageDlg(LanText("¦Ikke lagret (låst eller avvist): ¦Not saved (locked or refused): ¦Ikkje lagra (låst eller avvist): ¦¦") + list,
                          TMsgDlgType::Warning, mbOK);
  }
}

// Goes back to the record as loaded or last saved. The kg in is the exception: it is picked up
// first and put back after LoadSorting has overwritten it.
void TSorteringKorreksjon::Reset() {
  const double innveid = KorrValue(EInnveid);
  st_.Work = start_;
  LoadSorting();
  EInnveid->SetStr(FloatText(2, innveid));
  // Set by hand because filling the field from code does not update the copy that JusterSortert
  // uses.
  st_.Innveid = innveid;
  ShowKorrigert();
  NamesBlack();
  st_.OvervektK.reset();
  ShowRows();
  ShowTotals();
  SetKindEnabled(true);
  BtnLagre->setEnabled(true);
}

// Rebuilds the exits from the original kg and price group numbers stored in the record, whatever
// has been corrected and saved since. start_ is not touched, so Reset still leads back to the
// state before this.
void TSorteringKorreksjon::ResetOrg() {
  const auto lookups = Lookups();
  for (int i = 0; i < Rows; ++i) {
    const auto k = static_cast<std::size_t>(i);
    TSorteringUtgang& u = st_.Work.Utgang[i];
    // Cleared first, so that name and class are empty and not left over when the original group is
    // no longer found.
    korreksjon::ClearExit(u);
    u.Kg = st_.Work.OrgKg[i];
    u.PrisGruppe = static_cast<std::uint16_t>(st_.Work.OrgPrisGruppe[i]);
    if (auto g = lookups.ByFp(u.PrisGruppe)) {
      u.PrisGruppeNavn.set(Utf8Left(g->Name, 15));
      u.Klasse = g->Klasse;
    }
    // LoadRows is not run here, so the kg columns and the grey flag are set directly.
    st_.S[k] = st_.Work.OrgKg[i];
    st_.K[k].reset();
    st_.Grey[k] = false;
  }
  st_.OvervektS = 0;
  st_.OvervektK.reset();
  ShowRows();
  // Comes after ShowRows, which would write the 0 as a figure. A blank field is read back as 0, so
  // only the look differs.
  EKgOvervekt1->SetStr("");
  NamesBlack();
  ShowTotals();
  SetKindEnabled(true);
  BtnLagre->setEnabled(true);
}

// Takes the sorted total, overweight included, as the kg weighed in. Typed rows are read first so
// that they count.
void TSorteringKorreksjon::TaInnveid() {
  ReadRowsFromForm();
  EInnveid->SetStr(FloatText(2, korreksjon::SortedTotals(st_).Total));
  // Read back from the field, so the figure used in the calculation is exactly the one shown.
  st_.Innveid = KorrValue(EInnveid);
  ShowKorrigert();
}

// Lets the user choose a price group for one exit among those of the sorting's main and sub group.
// Cancelling changes nothing, and the kg are never touched.
void TSorteringKorreksjon::PickPriceGroup(int Row) {
  if (Row < 0 || Row >= Rows || dBPrisGruppe == nullptr) return;
  TSorteringUtgang& u = st_.Work.Utgang[Row];
  auto pg = std::make_unique<TPrisGruppeRecord>();
  if (!dBPrisGruppe->SelectPriceGroupBySubGroup(this, TrimText(st_.Work.Hovedgruppe.get()),
                                                TrimText(st_.Work.Undergruppe.get()), u.PrisGruppe,
                                                pg.get()))
    return;
  u.PrisGruppe = pg->Header.RecNo;
  u.PrisGruppeNavn.set(Utf8Left(pg->Navn.get(), 15));
  // The new class can move the row's kg from one total to another, which is why the totals are
  // shown again below.
  u.Klasse = static_cast<std::uint8_t>(pg->Klasse);
  ENavn[static_cast<std::size_t>(Row)]->SetStr(u.PrisGruppeNavn.get());
  ReadRowsFromForm();
  ShowTotals();
}

// Chooses the new group for a swap and keeps number, name and class in med_. The swap is made the
// current kind only when a group was picked.
void TSorteringKorreksjon::PickMed() {
  if (dBPrisGruppe == nullptr) return;
  auto pg = std::make_unique<TPrisGruppeRecord>();
  if (!dBPrisGruppe->SelectPriceGroupBySubGroup(this, TrimText(st_.Work.Hovedgruppe.get()),
                                                TrimText(st_.Work.Undergruppe.get()),
                                                med_ ? med_->Fp : 0, pg.get()))
    return;
  med_ = korreksjon::TPriceGroup{pg->Header.RecNo, pg->Navn.get(),
                                 static_cast<std::uint8_t>(pg->Klasse)};
  EMed->SetStr(pg->Navn.get());
  ChooseKind(TKind::ReplacePrisGruppe);
}

// Handles the mouse and keyboard shortcuts of the name fields and switches kind when a parameter
// field gets the focus. Returning true stops the event from reaching the field itself.
bool TSorteringKorreksjon::eventFilter(QObject* Watched, QEvent* Event) {
  for (int i = 0; i < Rows; ++i) {
    if (Watched != ENavn[static_cast<std::size_t>(i)]) continue;
    if (Event->type() == QEvent::MouseButtonDblClick) {
      PickPriceGroup(i);
      return true;
    }
    if (Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
      // Removes the price group but not the kg: the row keeps its figures and counts under class 0
      // from now on.
      TSorteringUtgang& u = st_.Work.Utgang[i];
      u.PrisGruppe = 0;
      u.PrisGruppeNavn.clear();
      u.Klasse = 0;
      ENavn[static_cast<std::size_t>(i)]->SetStr("");
      ReadRowsFromForm();
      ShowTotals();
      return true;
    }
  }
  // These events are not consumed. They go on to the base class at the end, so the field gets its
  // focus as usual.
  if (Event->type() == QEvent::FocusIn) {
    if (Watched == EProsentKgInn) {
      ChooseKind(TKind::JusterSortert);
      // Set from code, so the clicked handler that would move the focus does not run.
      CSamtidigOvervekt->setChecked(true);
    } else if (Watched == EProsentOvervekt) {
      ChooseKind(TKind::KorrigerOvervekt);
    } else if (Watched == EProsentJuster) {
      ChooseKind(TKind::JusterKrProsentvis);
    } else if (Watched == ENavnSlett) {
      ChooseKind(TKind::DeletePrisgruppe);
    }
  }
  if ((Watched == ESkift || Watched == EMed) && Event->type() == QEvent::MouseButtonDblClick) {
    if (Watched == EMed) {
      PickMed();
    } else if (dBPrisGruppe != nullptr) {
      // Only the name is used, as the swap finds the old group by name; it can just as well be
      // typed. The kind is chosen even when the dialog is cancelled.
      auto pg = std::make_unique<TPrisGruppeRecord>();
      if (dBPrisGruppe->SelectPriceGroupBySubGroup(this, TrimText(st_.Work.Hovedgruppe.get()),
                                                   TrimText(st_.Work.Undergruppe.get()), 0,
                                                   pg.get()))
        ESkift->SetStr(pg->Navn.get());
      ChooseKind(TKind::ReplacePrisGruppe);
    }
    return true;
  }
  return TMyLanForm2::eventFilter(Watched, Event);
}

void TSorteringKorreksjon::UpdateCaption() {
  // The position among the sortings that were selected when the form opened.
  SetCaption("Post " + std::to_string(n_) + " av " + std::to_string(m_));
}

#include "moc_SorteringKorreksjon.cpp"
