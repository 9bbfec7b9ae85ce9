// The pesticide register's edit form and overview.

#include "fields/middel/MiddelForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codes/CodeTableForms.h"
#include "fields/MyMiddel.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/Pickers.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "records/products/VareRecord.h"
#include "foundation/lib/HookSlot.h"
#include "fields/middel/MiddelCombine.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Shows the pesticide and fertiliser register as a filtered list and as a tabbed edit form. The
// form binds each control to a field of TMiddelRecord with a pair of functions, one filling the
// control and one reading it back, so edits reach the record only when the form is read. The
// do-not-mix partners are the exception: they live in a table of their own and are stored or
// deleted at once. The list reloads from its two filters, and its tools lock, change and save the
// selected records one by one, replacing each line with the text the save returns. The
// registration functions at the end must run before these screens can be opened by name or through
// the table's makers.
bool MiddelMayTreat() { return ProfileHasAccess(MiddelTreatmentArea); }

// The item search's answer when the user removed the choice.
constexpr std::int32_t kMiddelStockItemCleared = 3;

// The special service user of the login settings (key "ServiceUserCode").
std::string MiddelServiceUserCode() {
  // The file is read on each call. A missing key gives an empty text, which ShowToolsMenu takes to
  // mean that there is no such user.
  const TIniFile ini("CONFIG\\Login.cfg");
  return TrimText(ini.GetStr("ServiceUserCode", ""));
}

// A whole-number field shown with up to four decimals, stored rounded.
TEntryValue<TMiddelRecord, double> DoseValue(std::int32_t TMiddelRecord::*Field) {
  // The record holds a 32-bit whole number while the entry works with a double, so a stored 20 is
  // shown as 20 and a typed fraction does not survive the store. The bytes are copied with memcpy,
  // which asks nothing of the field's alignment in the record.
  return {[Field](const TMiddelRecord& r) {
            std::int32_t v = 0;
            std::memcpy(&v, &(r.*Field), sizeof v);
            return static_cast<double>(v);
          },
          [Field](TMiddelRecord& r, double v) {
            const std::int32_t stored = MiddelDoseStored(v);
            std::memcpy(&(r.*Field), &stored, sizeof stored);
          }};
}

// Index is captured by value because the functions outlive the constructor's loop. It must lie
// within 0 to MiddelGjodselVerdier - 1, as nothing here checks it.
TEntryValue<TMiddelRecord, double> ContentValue(int Index) {
  return {[Index](const TMiddelRecord& r) {
            double v = 0;
            std::memcpy(&v, &r.Gjodsel[Index], sizeof v);
            return v;
          },
          [Index](TMiddelRecord& r, double v) { std::memcpy(&r.Gjodsel[Index], &v, sizeof v); }};
}

// The position in this list is the index into Gjodsel. The constructor also takes positions 0, 1
// and 2 as the two nitrogen parts and their sum, so reordering the names would tie the controls to
// other stored values.
const char* const kContentNames[MiddelGjodselVerdier] = {
    "EGjNO3", "EGjNH4", "EGjNitrogen", "EGjFosfor", "EGjKalium", "EGjKalsium",
    "EGjMagnesium", "EGjSvovel", "EGjBor", "EGjKalk1", "EGjKalk5", "EGjKlor"};
// Same order as kContentNames: caption i belongs to name i and to stored value i, so all three
// must change together.
const char* const kContentCaptions[MiddelGjodselVerdier] = {
    "¦Nitrogen NO3¦Nitrogen NO3¦Nitrogen NO3¦¦", "¦Nitrogen NH4¦Nitrogen NH4¦Nitrogen NH4¦¦",
    "¦Nitrogen sum¦Nitrogen sum¦Nitrogen sum¦¦", "¦Fosfor (P)¦Phosphorus (P)¦Fosfor (P)¦¦",
    "¦Kalium (K)¦Potassium (K)¦Kalium (K)¦¦", "¦Kalsium (Ca)¦Calcium (Ca)¦Kalsium (Ca)¦¦",
    "¦Magnesium (Mg)¦Magnesium (Mg)¦Magnesium (Mg)¦¦", "¦Svovel (S)¦Sulphur (S)¦Svovel (S)¦¦",
    "¦Bor (B)¦Boron (B)¦Bor (B)¦¦", "¦Kalk (CaO) 1 år¦Lime (CaO) 1 year¦Kalk (CaO) 1 år¦¦",
    "¦Kalk (CaO) 5 år¦Lime (CaO) 5 years¦Kalk (CaO) 5 år¦¦", "¦Klor (Cl)¦Chlorine (Cl)¦Klor (Cl)¦¦"};

// The note may fill its field to the last byte with no NUL, so the length is bounded by the
// field's size.
std::string MiddelNote(const TMiddelRecord& r) {
  return std::string(r.Anmerk, strnlen(r.Anmerk, sizeof r.Anmerk));
}

}  // namespace

// ---------------------------------------------------------------------------
// TMiddelEdit

TMiddelEdit::TMiddelEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<TMiddelRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("MiddelEdit");
  using R = TMiddelRecord;
  auto& f = Fields;

  // The order of the tabs matters: other methods select them by number. 0 is the details, 1 the
  // do-not-mix list, 2 the store item, 3 the fertiliser contents and 4 the treatments; a tab put
  // in between means changing AfterFill, CanSave and the tab handler below.
  f.Tab("¦Detaljer¦Details¦¦");
  ENavn = Named(f.Text("¦Navn¦Name¦Namn", &R::Navn, 20), "ENavn");
  ENavn->SetColor(RequiredFieldColor);
  EKortNavn = Named(f.Text("¦Kort navn¦Short name¦Kort namn", &R::KortNavn, 20), "EKortNavn");
  EKortNavn->SetColor(RequiredFieldColor);
  FKMiddelType = CodeRow(f, "¦Type¦Type¦Type", &R::MiddelType, "SG", "FKMiddelType");
  EStoff = Named(f.Text("¦Virkestoff¦Active substance¦Verkestoff", &R::Stoff, 40), "EStoff");
  DBLookup1 = RecordRow(f, "¦Alternativ 1¦Alternative 1¦Alternativ 1", "Middel",
                        &R::Alternativ1Navn, &R::Alternativ1Fp, "DBLookup1");
  DBLookup2 = RecordRow(f, "¦Alternativ 2¦Alternative 2¦Alternativ 2", "Middel",
                        &R::Alternativ2Navn, &R::Alternativ2Fp, "DBLookup2");
  // Editable, so a record's class can be shown and kept even when it is not among the entries
  // LoadToxicityClasses puts in the list.
  ComboGiftClasse = new QComboBox(f.Target());
  ComboGiftClasse->setObjectName("ComboGiftClasse");
  ComboGiftClasse->setEditable(true);
  ComboGiftClasse->setMinimumWidth(f.CharWidth(10));
  f.Row("¦Giftklasse¦Toxicity class¦Giftklasse", ComboGiftClasse);
  f.Bind(
      ComboGiftClasse, [this](const R& r) { ComboGiftClasse->setEditText(QString::fromStdString(r.GiftKlasse.get())); },
      [this](R& r) {
        r.GiftKlasse.set(Utf8Left(TrimText(ComboGiftClasse->currentText().toStdString()), 10));
        return true;
      });
  EHandteringsFrist = CountRow(f, "¦Sperrefrist (dager)¦Handling interval (days)¦Sperrefrist (dagar)",
                               &R::HandteringsFrist, "EHandteringsFrist");
  EHenteFrist = CountRow(f, "¦Hentefrist (dager)¦Picking interval (days)¦Hentefrist (dagar)",
                         &R::HenteFrist, "EHenteFrist");
  EYearUse = CountRow(f, "¦Siste bruksår¦Last year of use¦Siste bruksår", &R::SisteBruksAar, "EYearUse");
  EYearBuy = CountRow(f, "¦Siste handelsår¦Last year of sale¦Siste handelsår", &R::SisteHandelsAar,
                      "EYearBuy");
  f.NextColumn();
  Epr100l = AmountRow(f, "¦Pr 100 l vann¦Per 100 l water¦Per 100 l vatn", DoseValue(&R::Pr100l), "Epr100l",
                      {.Decimals = 4});
  EPrDaa = AmountRow(f, "¦Pr daa¦Per decare¦Per daa", DoseValue(&R::PrDaa), "EPrDaa", {.Decimals = 4});
  ePr100m = AmountRow(f, "¦Pr 100 m rad¦Per 100 m row¦Per 100 m rad", DoseValue(&R::Pr100m), "ePr100m",
                      {.Decimals = 4});
  EMaxGangerPrYear = CountRow(f, "¦Maks ganger pr år¦Max times per year¦Maks gonger pr år",
                              &R::MaxGangerPrAar, "EMaxGangerPrYear");
  EMaxGramPrYear = CountRow(f, "¦Maks g/ml pr daa pr år¦Max g/ml per decare per year¦Maks g/ml pr daa pr år",
                            &R::MaxGramPrAar, "EMaxGramPrYear");
  ComboMixingOrder = new QComboBox(f.Target());
  ComboMixingOrder->setObjectName("ComboMixingOrder");
  for (const std::string& s : MiddelMixingOrderItems(CurrentLan))
    ComboMixingOrder->addItem(QString::fromStdString(s));
  f.Row("¦Blanderekkefølge¦Mixing order¦Blanderekkefølgje", ComboMixingOrder);
  f.Bind(
      ComboMixingOrder,
      [this](const R& r) {
        // Only 0 to 10 have an entry in the box; a number outside that range is shown as entry 0.
        std::int32_t v = 0;
        std::memcpy(&v, &r.BlandeRekkefolge, sizeof v);
        ComboMixingOrder->setCurrentIndex(v >= 0 && v <= 10 ? v : 0);
      },
      [this](R& r) {
        const std::int32_t v = std::max(0, ComboMixingOrder->currentIndex());
        // An order above 10 set by the overview's tool stays unless changed here.
        std::int32_t old = 0;
        // With 15 stored the box shows entry 0: reading back entry 0 leaves 15 in place, while
        // choosing entry 3 stores 3. Without the look at the old value, each save of such a record
        // would reset its order to 0.
        std::memcpy(&old, &r.BlandeRekkefolge, sizeof old);
        if (!(old > 10 && v == 0)) std::memcpy(&r.BlandeRekkefolge, &v, sizeof v);
        return true;
      });
  f.Check("¦Forebyggende¦Preventive¦Førebyggjande", &R::Forebyggende)->setObjectName("CForebyggende");
  f.Check("¦Kurativ¦Curative¦Kurativ", &R::Kurativ)->setObjectName("CKurativ");
  EWeb = Named(f.Text("¦Web¦Web¦Web", &R::Web, 30), "EWeb");
  BtnURL = new TMyBitBtn("Åpne", "Open", "Opne", f.Target());
  BtnURL->setObjectName("BtnURL");
  f.WideRow(BtnURL);
  MAnmerk = MemoRow(f, "¦Anmerk¦Note¦Merknad", &R::Anmerk, "MAnmerk", {.Height = 80});

  f.Tab("¦Ikke blande med¦Do not mix with¦Ikkje blanda med¦¦");
  // This list is not bound to the record. LoadPartners fills it when its tab is opened, and adding
  // or deleting partners goes straight to the pairs table without waiting for the form to be
  // saved.
  NoMixView = new TView(f.Target());
  NoMixView->setObjectName("NoMixView");
  NoMixView->setMinimumSize(320, 160);
  f.WideRow(NoMixView);
  LAntNoMix = new QLabel(f.Target());
  LAntNoMix->setObjectName("LAntNoMix");
  f.WideRow(LAntNoMix);
  auto noMixButtons = f.Buttons({{.Caption = "¦Legg til¦Add¦Legg til¦¦", .Name = "BtnAddNoMix"},
                                 {.Caption = "¦Slett¦Delete¦Slett¦¦", .Name = "BtnDeleteNoMix"}});

  f.Tab("¦Varelager¦Store items¦Varelager¦¦");
  EVareNavn = Named(f.Text("¦Vare¦Item¦Vare", &R::VareNavn, 30), "EVareNavn");
  EPris = CountRow(f, "¦Pris pr kg/l¦Price per kg/l¦Pris pr kg/l", &R::Pris, "EPris");
  EAnt = CountRow(f, "¦Antall¦Quantity¦Tal", &R::VareAntall, "EAnt");
  LUnit = new QLabel(f.Target());
  LUnit->setObjectName("LUnit");
  f.Row("¦Enhet¦Unit¦Eining", LUnit);
  BtnUpdate = new TMyBitBtn("Velg", "Select", "Vel", f.Target());
  BtnUpdate->setObjectName("BtnUpdate");
  f.WideRow(BtnUpdate);
  // The unit and the item's record number follow the chosen item.
  f.Bind(
      LUnit,
      [this](const R& r) {
        LUnit->setText(QString::fromStdString(r.VareEnhet.get()));
        stockFp_ = r.VareFp;
      },
      [this](R& r) {
        r.VareEnhet.set(Utf8Left(LUnit->text().toStdString(), 20));
        r.VareFp = stockFp_;
        return true;
      });
  // Name and quantity are copies of the store item's values, so they change only by choosing or
  // clearing an item. The price can be typed as long as no item is chosen.
  EVareNavn->SetEditable(false);
  EVareNavn->SetTag(1001);
  EAnt->SetEditable(false);
  EAnt->SetTag(1001);
  EPris->SetTag(1001);

  f.Tab("Gjødselverdi");
  TMyEdit* contents[MiddelGjodselVerdier] = {};
  for (int i = 0; i < MiddelGjodselVerdier; ++i) {
    // The first six contents, nitrate to calcium, stay in the left column and the rest go to the
    // right one.
    if (i == 6) f.NextColumn();
    contents[i] = AmountRow(f, kContentCaptions[i], ContentValue(i), kContentNames[i],
                            {.Decimals = 3});
  }
  EGjNO3 = contents[0];
  EGjNH4 = contents[1];
  EGjNitrogen = contents[2];

  f.Tab("Behandling");
  for (int k = 1; k <= MiddelBehandlinger; ++k) {
    // Treatments are numbered from 1 and the arrays from 0: box 1 belongs to Behandling[0] and
    // TreatmentBox[0]. The same number picks the text from SprayTypeText.
    auto* c = new QCheckBox(f.Target());
    c->setObjectName(QString("CBehandling%1").arg(k));
    c->setProperty("Tag", k);
    c->setText(QString::fromStdString(SprayTypeText(CurrentLan, k)));
    f.WideRow(c);
    TreatmentBox[k - 1] = c;
    // Any value but 0 counts as ticked, and reading back writes 1 or 0. The box and its number are
    // captured by value because both change with each turn of the loop.
    f.Bind(
        c, [c, k](const R& r) { c->setChecked(r.Behandling[k - 1] != 0); },
        [c, k](R& r) {
          r.Behandling[k - 1] = c->isChecked() ? 1 : 0;
          return true;
        });
  }
  Tabs = findChild<QTabWidget*>();
  if (Tabs) Tabs->setObjectName("PageControl1");

  // Behaviour.
  auto nitrogen = [this] {
    // The sum is worked out only while the user is in one of the two parts, so 5.5 and 6.2 typed
    // give 11.7. Without this test, filling the form from a record would replace a stored sum that
    // was entered on its own.
    if (!EGjNO3->hasFocus() && !EGjNH4->hasFocus()) return;
    double a = 0, b = 0;
    ParseFloatText(EGjNO3->GetStr(), a);
    ParseFloatText(EGjNH4->GetStr(), b);
    EGjNitrogen->SetStr(FloatText(3, a + b));
  };
  connect(EGjNO3, &QLineEdit::textChanged, this, nitrogen);
  connect(EGjNH4, &QLineEdit::textChanged, this, nitrogen);
  connect(EWeb, &QLineEdit::textChanged, this,
          [this] { BtnURL->setEnabled(!StrIsBlank(EWeb->GetStr())); });
  connect(BtnURL, &QPushButton::clicked, this, [this] { OpenWeb(); });
  connect(ENavn, &QLineEdit::textChanged, this, [this] {
    // The short name copies the first part of the name until the user types a short name.
    // AfterFill decides anew for each record whether it follows.
    if (!shortNameFollows_) return;
    settingShortName_ = true;
    EKortNavn->SetStr(Utf8Left(ENavn->GetStr(), 20));
    settingShortName_ = false;
  });
  // Qt sends textEdited for typing but not for setText; the flag also covers the copying done
  // above, which must not count as the user's own choice.
  connect(EKortNavn, &QLineEdit::textEdited, this, [this] {
    if (!settingShortName_) shortNameFollows_ = false;
  });
  if (noMixButtons.size() == 2) {
    connect(noMixButtons[0], &QPushButton::clicked, this, [this] { ChoosePartners(); });
    connect(noMixButtons[1], &QPushButton::clicked, this, [this] { DeleteSelectedPartners(); });
  }
  connect(BtnUpdate, &QPushButton::clicked, this, [this] { ChooseStockItem(); });
  if (Tabs)
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int Index) {
      // The partners are fetched on the first visit to the tab, sparing a request for records
      // where it is never opened. An empty list is asked for again on the next visit.
      if (Index == 1 && NoMixView->LineCount() == 0) LoadPartners();
    });
  FinishLayout();
}

void TMiddelEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
  // Member logins cannot choose store items; ChooseStockItem tests the same condition itself, so
  // hiding the button is not the only barrier.
  if (LoginProfile.MemberLogin) {
    if (auto* b = findChild<QPushButton*>("BtnUpdate")) b->hide();
  }
  if (!MiddelMayTreat()) SetReadOnly(true);
}

void TMiddelEdit::UpdateEditState() {
  // The base class goes first, so the web button ends up following the address field whatever
  // state the base class gave the controls.
  TBuiltEdit<TMiddelRecord>::UpdateEditState();
  BtnURL->setEnabled(!StrIsBlank(EWeb->GetStr()));
}

void TMiddelEdit::AfterFill(const TMiddelRecord& Record) {
  // A record that already has a short name keeps it when its name is edited; only a blank one
  // follows the name.
  shortNameFollows_ = StrIsBlank(Record.KortNavn.get());
  // With an item chosen the price is derived from it and locked, as in TakeStockItem.
  EPris->SetEditable(Record.VareFp == 0);
  BtnURL->setEnabled(!StrIsBlank(Record.Web.get()));
  typeShown_ = Record.MiddelType.get();
  // Fertilisers open on their contents, everything else on the details. This also leaves the
  // partners tab, so opening it again fires the tab handler, which finds the list cleared below
  // and loads the new record's partners.
  if (Tabs) Tabs->setCurrentIndex(MiddelIsFertiliser(typeShown_) ? 3 : 0);
  NoMixView->ClearLines();
  LAntNoMix->clear();
}

void TMiddelEdit::AfterRead(TMiddelRecord& Record) {
  // The note as NUL-terminated text of at most 2047 bytes.
  const std::string note = Utf8Left(MiddelNote(Record), MiddelNoteBytes - 1);
  // The note was copied out above, so the whole field can be cleared first. Otherwise the end of a
  // longer earlier note would stay behind the new text.
  std::memset(Record.Anmerk, 0, sizeof Record.Anmerk);
  std::memcpy(Record.Anmerk, note.data(), std::min(note.size(), sizeof Record.Anmerk - 1));
}

bool TMiddelEdit::CanSave() {
  if (StrIsBlank(EKortNavn->GetStr())) {
    LanMessageDlg(this, LanText("¦Kort navn mangler¦Short name missing¦¦"), TMsgDlgType::Error,
                  mbOK);
    // The field sits on the first tab, which must be in front before the field can take the focus.
    if (Tabs) Tabs->setCurrentIndex(0);
    EKortNavn->setFocus();
    return false;
  }
  return true;
}

bool TMiddelEdit::OpenWeb() {
  const std::string url = TrimText(EWeb->GetStr());
  // The text is handed to ShellOpenFile, so it must pass MiddelUrlOpenable first. A refused text
  // gives the message and false, and nothing is opened.
  if (!MiddelUrlOpenable(url)) {
    LanMessageDlg(this,
                  LanText("¦Bare http- og https-adresser kan åpnes¦Only http and https addresses can "
                          "be opened¦Berre http- og https-adresser kan opnast¦¦"),
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  return ShellOpenFile(url);
}

void TMiddelEdit::LoadToxicityClasses() {
  std::string text;
  // Clearing the box and adding entries changes its text, so the record's class is set aside here
  // and put back at the end, also when the classes could not be fetched.
  const QString current = ComboGiftClasse->currentText();
  ComboGiftClasse->clear();
  if (dBMiddel && dBMiddel->GetToxicityClasses(text)) {
    std::string line;
    // The added line break ends the last line, which would otherwise be dropped when the text does
    // not end in one. "A\r\nB" gives the two entries A and B, and blank lines give none.
    for (char c : text + "\n") {
      if (c == '\r') continue;
      if (c == '\n') {
        if (!TrimText(line).empty()) ComboGiftClasse->addItem(QString::fromStdString(TrimText(line)));
        line.clear();
      } else {
        line += c;
      }
    }
  }
  ComboGiftClasse->setEditText(current);
}

void TMiddelEdit::LoadPartners() {
  // Pairs are stored by record number, so a product without one has to get it first; when
  // EnsureRecNo fails the list stays as it is.
  if (!dBMiddelIkkeBlande || !EnsureRecNo()) return;
  const std::int32_t fp = Current().Header.RecNo;
  dBMiddelIkkeBlande->RequestView(MiddelView::PairsType, MiddelView::PairsNo, 0, fp, 0, 0, "",
                                  *NoMixView);
  LAntNoMix->setText(QString::fromStdString(std::to_string(NoMixView->LineCount()) +
                                            LanText(" ¦midler¦items¦¦")));
}

bool TMiddelEdit::AddPartners(const std::string& Fps) {
  if (!dBMiddelIkkeBlande || !EnsureRecNo()) return false;
  const bool ok = dBMiddelIkkeBlande->StorePairs(Current().Header.RecNo, Fps);
  // Loaded again also when storing failed, so that the list shows what the table holds and not
  // what was asked for.
  LoadPartners();
  return ok;
}

void TMiddelEdit::ChoosePartners() {
  if (!dBMiddelIkkeBlande || !Table() || ReadOnly() || !EnsureRecNo()) return;
  const std::int32_t self = Current().Header.RecNo;
  const std::string name = TrimText(ENavn->GetStr());
  auto* chooser = new TdbSelectForm(this, Table(), MiddelView::ListType, MiddelView::SearchNo, 1, 0,
                                    0, 0, "", true, false);
  // The selection is read after the dialog has closed, so the form must outlive ShowModal; it is
  // deleted below once the choices are collected.
  chooser->SetFreeOnClose(false);
  // Neither the product itself nor its present partners are offered.
  std::vector<std::int32_t> hidden = dBMiddelIkkeBlande->Partners(self);
  hidden.push_back(self);
  // Runs from the last line upwards, because deleting a line moves those after it and a forward
  // loop would step over the next one.
  for (std::int32_t i = chooser->View->LineCount() - 1; i >= 0; --i)
    if (std::find(hidden.begin(), hidden.end(), chooser->View->LineFp(i)) != hidden.end())
      chooser->View->DeleteLine(i);
  chooser->SetLanCaptions("Velg flere midler som ikke kan blandes med " + name,
                          "Select more items not compatible with " + name,
                          "Velg fleire midler som ikkje kan blandast med " + name);
  std::string fps;
  if (chooser->ShowModal() == mrOk) {
    for (std::int32_t i = 0; i < chooser->View->LineCount(); ++i) {
      const std::int32_t fp = chooser->View->LineFp(i);
      if (!chooser->View->IsSelected(i) || fp <= 0 || fp == self) continue;
      // The record numbers are joined with commas and no trailing one: 12 and 40 become "12,40". A
      // cancelled dialog or an empty selection leaves the text empty, and nothing is stored.
      if (!fps.empty()) fps += ",";
      fps += std::to_string(fp);
    }
  }
  delete chooser;
  if (!fps.empty()) AddPartners(fps);
}

void TMiddelEdit::ChooseStockItem() {
  if (LoginProfile.MemberLogin || ReadOnly()) return;
  if (!CheckWired(dBVare != nullptr, "the item table of the pesticide form")) return;
  // The search starts from the present item and puts the chosen one in the same variable. Results
  // other than OK and the cleared answer leave the form untouched.
  std::int32_t chosen = stockFp_;
  const std::int32_t result = SearchVareWithClear(this, "", chosen);
  if (result == mrOk && chosen > 0)
    TakeStockItem(chosen);
  else if (result == kMiddelStockItemCleared)
    ClearStockItem();
}

bool TMiddelEdit::TakeStockItem(std::int32_t ItemFp) {
  if (!dBVare || ItemFp <= 0) return false;
  TVareRecord v{};
  // The item is read before anything is changed, so a failed read leaves the earlier choice whole.
  if (!dBVare->GetRecord(ItemFp, &v)) return false;
  stockFp_ = ItemFp;
  EVareNavn->SetStr(Utf8Left(TrimText(v.Navn.get()), 40));
  EAnt->SetStr(std::to_string(v.Tilgjengelig));
  LUnit->setText(QString::fromStdString(Utf8Left(TrimText(v.Enhet.get()), 20)));
  // The price per kg or litre: the item's price over its units per package,
  // to the nearest whole number (halves to even).
  double price = 0;
  std::memcpy(&price, &v.PrisUt, sizeof price);
  // An item with no units per package counts as one unit, which avoids dividing by zero.
  const std::int32_t perPackage = v.AntSubUnits == 0 ? 1 : v.AntSubUnits;
  // A price of 250 over 4 units is 62.5 and becomes 62, while 350 over 4 is 87.5 and becomes 88.
  const double each = std::nearbyint(price / perPackage);
  EPris->SetStr(std::to_string(static_cast<std::int32_t>(each)));
  EPris->SetEditable(false);
  return true;
}

void TMiddelEdit::ClearStockItem() {
  stockFp_ = 0;
  EVareNavn->SetStr("");
  EAnt->SetStr("0");
  LUnit->clear();
  // The price keeps its last value as a starting point and can be typed again, unless the whole
  // form is read-only.
  EPris->SetEditable(!ReadOnly());
}

void TMiddelEdit::DeleteSelectedPartners() {
  if (!dBMiddelIkkeBlande || NoMixView->SelectedCount() < 1) return;
  dBMiddelIkkeBlande->DeleteViewMarked(*NoMixView);
  // Fetching the list again also brings the count below it up to date.
  LoadPartners();
}

// ---------------------------------------------------------------------------
// TMiddelOversikt

TMiddelOversikt::TMiddelOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TMiddelOversikt(Owner, Args.Table, Args.ViewType > 0 ? Args.ViewType : MiddelView::ListType,
                      Args.ViewNo > 0 ? Args.ViewNo : MiddelView::OverviewNo, Args.P1, Args.P2,
                      Args.P3, Args.P4, Args.Text) {}

TMiddelOversikt::TMiddelOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                 std::int16_t ViewNo, std::uint32_t N1, std::int32_t N2,
                                 std::int32_t N3, std::int32_t N4, const std::string& Filter)
    : TdBForm(Owner, Table, ViewType, ViewNo, N1 > 0 ? N1 : 1, N2, N3, N4, Filter),
      viewNo_(ViewNo > 0 ? ViewNo : MiddelView::OverviewNo),
      recMask_(N1 > 0 ? N1 : 1) {
  SetFormName("MiddelOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 700);
  FKMiddelType = bar.Code("FKMiddelType", "SG", 130);
  FKMiddelType->setFixedWidth(130);
  std::string type = Filter;
  type = TakeField(type, U'|');
  FKMiddelType->SetItem(Utf8Left(TrimText(type), 30));
  ComboType = bar.Combo("ComboType");
  // Entry k stands for treatment k, so the box's index goes to the list request unchanged. Entry 0
  // comes before the treatments, which gives one entry more than the edit form has boxes.
  for (int k = 0; k <= MiddelBehandlinger; ++k)
    ComboType->addItem(QString::fromStdString(SprayTypeText(CurrentLan, k)));
  // A treatment number outside the entries falls back to entry 0.
  ComboType->setCurrentIndex(N4 >= 0 && N4 <= MiddelBehandlinger ? N4 : 0);
  ESearch = bar.Edit("ESearch", 120);
  ESearch->setFixedWidth(120);
  BtnTools = bar.Button("BtnTools", "Verktøy", "Tools", "Verktøy");
  BtnCombine = bar.Button("BtnCombine", "Slå sammen", "Combine", "Slå saman");
  bar.Finish();
  TopPanel->setFixedHeight(66);
  ReadOnlyView = !MiddelMayTreat();
  FKMiddelType->OnFKChanged = [this](TFKLookup*) { RefreshList(); };
  connect(ComboType, &QComboBox::currentIndexChanged, this, [this](int) { RefreshList(); });
  // Searching works on the lines already loaded, unlike the two filters, which ask for a new list.
  connect(ESearch, &QLineEdit::textChanged, this,
          [this] { View->SearchLinesToTop(ESearch->GetStr()); });
  connect(BtnTools, &QPushButton::clicked, this, [this] { ShowToolsMenu(); });
  connect(BtnCombine, &QPushButton::clicked, this, [this] { Combine(); });
  // Until here RefreshList returns at once, so setting up the filters cannot start a request with
  // half the controls missing. The list is then loaded with both filters in place.
  building_ = false;
  RefreshList();
}

void TMiddelOversikt::RefreshList() {
  if (building_) return;
  // The view number and record mask stay as given when the window was made; only the treatment and
  // the type text are taken from the controls.
  Create2(MiddelView::ListType, viewNo_, recMask_, 0, 0, std::max(0, ComboType->currentIndex()),
          Utf8Left(TrimText(FKMiddelType->Text()), 30));
  ListChanged();
}

std::vector<std::int32_t> TMiddelOversikt::SelectedFps() const {
  std::vector<std::int32_t> out;
  // Lines with no positive record number have no record behind them and are left out even when
  // selected.
  for (std::int32_t i = 0; i < View->LineCount(); ++i)
    if (View->IsSelected(i) && View->LineFp(i) > 0) out.push_back(View->LineFp(i));
  return out;
}

int TMiddelOversikt::ApplyToSelected(const std::function<bool(TMiddelRecord&)>& Change) {
  // Without a table of this very kind nothing can be locked or saved, and the answer is 0. The
  // cast also gives null when there is no table.
  auto* table = dynamic_cast<TdBMiddel*>(Table());
  if (!table) return 0;
  int saved = 0;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    if (!View->IsSelected(i) || View->LineFp(i) <= 0) continue;
    TMiddelRecord r;
    if (!table->ReadAndLock(View->LineFp(i), &r)) continue;
    // A false from Change means that the record is not to be saved, so its lock is given back and
    // the loop goes on. A record that cannot be locked is skipped too, so the count returned may
    // be lower than the number selected.
    if (!Change(r)) {
      table->UnlockRecord(&r);
      continue;
    }
    std::string line;
    if (table->SaveRecord(&r, viewNo_, line, 3)) {
      // The line index stays valid because the loop replaces lines and deletes none. Drawing waits
      // for the single update after the loop.
      View->SetLineNoRefresh(i, line, View->LineFp(i));
      ++saved;
    } else {
      table->UnlockRecord(&r);
    }
  }
  View->update();
  return saved;
}

void TMiddelOversikt::ShowToolsMenu() {
  QMenu menu(this);
  menu.addAction(QString::fromStdString(LanText("¦Sett middeltype¦Set type")), this, [this] {
    if (SelectedFps().empty()) return;
    TFKVelg1 dlg(this);
    dlg.Label1->SetLanCaptions("¦Middel Type¦Medium type¦Middel Type¦¦");
    dlg.Label1->SetLan(CurrentLan);
    dlg.FKLookup1->SetFKCode("SG");
    dlg.setWindowTitle(QString::fromStdString(LanText("¦Sett type på valgte middel¦Set type on medium items")));
    if (dlg.exec() != mrOk) return;
    const std::string code = Utf8Left(TrimText(dlg.FKLookup1->Text()), 30);
    // ApplyToSelected calls the function before it returns, so capturing the local code by
    // reference is enough.
    ApplyToSelected([&](TMiddelRecord& r) {
      r.MiddelType.set(code);
      return true;
    });
  });
  menu.addAction(QString::fromStdString(LanText("¦Sett blandingsrekkefølge¦Set mixing order")), this,
                 [this] {
                   if (SelectedFps().empty()) return;
                   std::string v = "1";
                   if (!AskShortStr(this, LanText("¦Blanderekkefølge¦Mixing order¦¦"),
                                    LanText("¦Rekkefølge¦Order¦¦"), v))
                     return;
                   // The answer is passed on as typed; MiddelApplyMixingOrderAnswer interprets it
                   // for each record, and its false leaves that record unsaved.
                   ApplyToSelected([&](TMiddelRecord& r) { return MiddelApplyMixingOrderAnswer(r, v); });
                 });
  const std::string special = MiddelServiceUserCode();
  // The test for an empty setting comes first, since a missing setting would otherwise match a
  // user whose own code is blank.
  if (!special.empty() && special == TrimText(CurrentUser.Code.get()))
    menu.addAction(QString::fromStdString(LanText("¦Sett behandling¦Set treatment")), this, [this] {
      if (SelectedFps().empty()) return;
      std::string v = "-1";
      if (!AskShortStr(this, LanText("¦Behandling¦Treament¦¦"),
                       LanText("¦+1 setter 1, -1 fjerner¦- remove, + adds¦¦"), v))
        return;
      ApplyToSelected([&](TMiddelRecord& r) { return MiddelApplyTreatmentAnswer(r, v); });
    });
  // exec returns only when the menu has closed, so the menu can live on the stack.
  menu.exec(BtnTools->mapToGlobal(QPoint(0, BtnTools->height())));
}

int TMiddelOversikt::MergeSelectedInto(std::int32_t Kept, std::int32_t& Links) {
  Links = 0;
  auto* table = dynamic_cast<TdBMiddel*>(Table());
  if (!table || Kept <= 0) return 0;
  int merged = 0;
  std::vector<std::int32_t> goneLines;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) {
    const std::int32_t fp = View->LineFp(i);
    if (!View->IsSelected(i) || fp <= 0 || fp == Kept) continue;
    std::int32_t links = 0;
    // A product is deleted only after its references have moved to the kept one; if moving fails,
    // it stays so that nothing points at a missing record.
    if (!table->MergeInto(fp, Kept, links)) continue;
    // Counted before the deletion, so moved references are included even when deleting the product
    // then fails and it is not counted as merged.
    Links += links;
    if (table->DeleteRecord(fp, 0, 0, 0, "")) {
      ++merged;
      goneLines.push_back(i);
    }
  }
  TMiddelRecord r;
  // Saving the kept product again yields its list text after the merge. Its line is found by
  // record number and replaced.
  if (table->ReadAndLock(Kept, &r)) {
    std::string line;
    if (table->SaveRecord(&r, viewNo_, line, 3)) {
      for (std::int32_t i = 0; i < View->LineCount(); ++i)
        if (View->LineFp(i) == Kept) View->SetLineNoRefresh(i, line, Kept);
    } else {
      table->UnlockRecord(&r);
    }
  }
  for (auto it = goneLines.rbegin(); it != goneLines.rend(); ++it) View->DeleteLine(*it);
  View->update();
  return merged;
}

void TMiddelOversikt::Combine() {
  const std::vector<std::int32_t> fps = SelectedFps();
  // One product is kept and at least one other merged into it, so fewer than two make no sense.
  if (fps.size() < 2) {
    LanMessageDlg(this, LanText("¦Velg minst 2 middel¦Select minimum 2 items¦Vel minst 2 middel¦¦"),
                  TMsgDlgType::Error, mbOK);
    return;
  }
  // The dialog copies the selected lines when it is made, so the selection must be complete by
  // now. It is shown without waiting, and this list stays usable meanwhile.
  auto* dialog = new TMiddelCombine(this, this);
  dialog->show();
}

// ---------------------------------------------------------------------------

void RegisterMiddelScreens() {
  SetEditFormMaker<TMiddelEdit>(TdBMiddel::EditFormMaker());
  TdBMiddel::OverviewMaker().Set([](TEntityWindow* Owner, TdBMiddel* Table, std::int16_t ViewType,
                                    std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                    std::int32_t L3, const std::string& Filter) -> TEntityViewForm* {
    // The view number asked for is fixed here, while the view type, mask and filter come from the
    // caller.
    return new TMiddelOversikt(WindowWidget(Owner), Table, ViewType, MiddelView::OverviewNo,
                               RecMask, L1, L2, L3, Filter);
  });
  RegisterScreen("TMiddelOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TScreenArgs args = a;
    // A caller that names no table gets the shared one. If that is not set up either, CheckWired
    // reports it and no window is made.
    if (!args.Table) args.Table = dBMiddel;
    if (!CheckWired(args.Table != nullptr, "the pesticide table of screen TMiddelOversikt"))
      return nullptr;
    return new TMiddelOversikt(Owner, args);
  });
}

void RegisterMiddelFormsForLayout() {
  RegisterForm(
      "TMiddelEdit",
      [](QWidget* Owner) -> QWidget* {
        // Static, as the form receives pointers to both the record and the table and may use them
        // after this function has returned. The sample values let the form be laid out with
        // content and without a stored record.
        static TMiddelRecord record{};
        record.Header.Flags = 1;
        record.Navn.set("Candit");
        record.KortNavn.set("Candit");
        record.MiddelType.set("Soppmiddel");
        record.PrDaa = 20;
        // An unbound table object gives the form its record size.
        static TdBMiddel table;
        auto* form = new TMiddelEdit(Owner, nullptr, &table, 0, &record, "Middel");
        form->FormCreated();
        return form;
      },
      "One pesticide or fertiliser");
  // With no overview the dialog has an empty list and its OK button stays disabled, which is
  // enough for laying it out.
  RegisterForm(
      "TMiddelCombine", [](QWidget* Owner) -> QWidget* { return new TMiddelCombine(Owner, nullptr); },
      "Combining duplicate products");
}

#include "moc_MiddelForms.cpp"
