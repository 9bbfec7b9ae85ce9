// The item edit form: its fields, price rules, GTIN and recipe link, and
// the checks of its save.

#include "products/VareEdit.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "records/members/LevRecord.h"
#include "products/MyVare.h"
#include "records/products/VareBookRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"

// Builds the edit form of a stock item and keeps its price, GTIN and recipe fields in step while
// the user types. The Build methods create the controls and bind them to TVareRecord, and
// AfterFill works out the values that are shown but not stored. A typed value reaches its handler
// through OnTyped, and the handler writes the dependent fields through Put, which raises busy_
// during the write. RecordLoaded keeps the loaded stock count and GTIN, with which the save later
// compares. OKBtnClick validates, asks about missing values and logs a changed stock count before
// the base class saves.
TVareReseptReader& VareReseptReader() {
  static TVareReseptReader reader("VareReseptReader");
  return reader;
}

namespace {

// Runs Clicked when the watched field is clicked with the mouse.
class TVareEditFieldClick : public QObject {
 public:
  // The watched field is passed as Parent, so Qt deletes the filter together with the field.
  TVareEditFieldClick(QObject* Parent, std::function<void()> Clicked)
      : QObject(Parent), clicked_(std::move(Clicked)) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // The type is tested before the cast, since only mouse events may be read as QMouseEvent. The
    // event is then passed on, so the field still gets its click.
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
      clicked_();
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void()> clicked_;
};

using TRec = TVareRecord;
using TFields = TRecordBuilder<TVareRecord>;

// A number edit not bound to the record (a shown or computed value).
TMyEdit* Shown(TFields& F, const std::string& Caption, const char* Name, int Decimals = 4) {
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  e->SetDataType(eReal);
  e->SetDecimals(Decimals);
  e->setFixedWidth(F.CharWidth(12));
  F.Row(Caption, e);
  return e;
}

// Prices and weights are shown with up to 4 decimals.
constexpr TNumberLook kFourDecimals{.Decimals = 4};

// A whole number shown from the record, never typed in.
TMyEdit* ShownOnly(TMyEdit* Edit) {
  // Returns its argument so that a row can be created and locked in one expression.
  // UpdateEditState locks these edits again whenever the form becomes editable.
  Edit->SetEditable(false);
  return Edit;
}

// A multi-line note of at most 255 characters.
QPlainTextEdit* Note(TFields& F, const std::string& Caption, ShortStr<255> TRec::*Field,
                     const char* Name) {
  return MemoRow(F, Caption, Field, Name, {.Width = F.CharWidth(36), .Height = 48});
}

// Three radios (unit, kg, sub-unit) bound to a 0/1/2 choice.
std::array<TMyRadio*, 3> UnitChoice(TFields& F, const std::string& Caption,
                                    std::uint8_t TRec::*Field, const char* Name) {
  // Radio buttons exclude each other among siblings, so each choice needs a parent widget of its
  // own. Without it, choosing a unit for one document would clear the choice for another.
  auto* box = new QWidget(F.Target());
  box->setObjectName(Name);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  std::array<TMyRadio*, 3> radios{};
  for (int i = 0; i < 3; ++i) {
    radios[i] = new TMyRadio(box);
    radios[i]->setObjectName(QString("%1_%2").arg(Name).arg(i));
    radios[i]->setFixedWidth(70);
    row->addWidget(radios[i]);
  }
  F.Row(Caption, box);
  // The array is captured by value, as it has to outlive this function. A stored value above 2
  // shows as the third radio and is written back as 2.
  F.Bind(
      box, [=](const TRec& r) { radios[std::min<int>(r.*Field, 2)]->setChecked(true); },
      [=](TRec& r) {
        // With no radio checked, the record keeps the value it had.
        for (int i = 0; i < 3; ++i)
          if (radios[i]->isChecked()) r.*Field = static_cast<std::uint8_t>(i);
        return true;
      });
  return radios;
}

std::string Tr(const std::string& Text) { return LanText(Text); }

}  // namespace

// ---------------------------------------------------------------------------

TVareEdit::TVareEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                     const void* Record, const std::string& Caption)
    : TBuiltEdit<TVareRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("VareEdit");
  SetLanCaptions("Vare", "Item", "Vare");
  // The pages appear in the order of these calls. BuildStore sets Tabs and TabLager, which
  // ShowPage needs at the end.
  BuildDetails();
  BuildStore();
  BuildPrices();
  BuildPackaging();
  BuildConsumption();
  BuildOther();
  FinishLayout();
  AddPrintButton();
  ApplyLoginRules();
  ShowPage(TabLager);
}

void TVareEdit::BuildDetails() {
  TFields& F = Fields;
  F.Group("¦Detaljer¦Details¦Detaljar¦¦");
  ENavn = Named(F.Text("¦Navn¦Name¦Namn¦¦", &TRec::Navn, 40), "ENavn");
  ENavn->SetColor(RequiredFieldColor);
  EEnhet = Named(F.Text("¦Enhet¦Unit¦Eining¦¦", &TRec::Enhet), "EEnhet");
  EEnhet->SetColor(RequiredFieldColor);
  EKgPrEnhet = AmountRow(F, "¦Kg/Enhet¦Kg/Unit¦Kg/Eining¦¦", &TRec::KgPrEnhet, "EKgPrEnhet", kFourDecimals);
  EVareNr = Named(F.Text("¦VareNummer¦Item No¦Varenummer¦¦", &TRec::VareNr, 20), "EVareNr");
  ELevVareNr = Named(F.Text("¦Lev.VareNr¦Suppl.ItemNo¦Lev.VareNr¦¦", &TRec::LevVareNr, 20),
                     "ELevVareNr");
  ELevVareNr->SetLanHints("¦(for best. driftsmiddel)¦(for ordering supplies)¦¦");
  // With a recipe linked, its number and weight are the recipe's: a click on
  // the name or the number says so and shows where the recipe is chosen.
  for (TMyEdit* e : {ENavn, EVareNr})
    e->installEventFilter(new TVareEditFieldClick(e, [this] { RecipeFieldClicked(); }));
  F.NextColumn();
  F.Group("¦Grupper¦Groups¦Grupper¦¦");
  FKLokasjon = CodeRow(F, "¦Lokasjon¦Location¦Lokasjon¦¦", &TRec::Lokasjon, "VL", "FKLokasjon");
  FKSalgsOrg = CodeRow(F, "¦Salgs.Org¦Sale Org.¦Salgs.Org¦¦", &TRec::SalgsOrg, "SS", "FKSalgsOrg");
  FKHovedGruppe = CodeRow(F, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", &TRec::HovedGruppe, "V1",
                       "FKHovedGruppe");
  FKUnderGruppe = CodeRow(F, "¦Undergruppe¦Sub Group¦Undergruppe¦¦", &TRec::UnderGruppe, "V2|V1",
                       "FKUnderGruppe");
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  LULev1 = RecordRow(F, "¦Leverandør 1¦Supplier 1¦Leverandør 1¦¦", "Lev", &TRec::Lev1Navn,
                        &TRec::Lev1Fp, "LULev1");
  LULev2 = RecordRow(F, "¦Leverandør 2¦Supplier 2¦Leverandør 2¦¦", "Lev", &TRec::Lev2Navn,
                        &TRec::Lev2Fp, "LULev2");
  for (TDBLookup* l : {LULev1, LULev2}) {
    l->CViewType = LevView::SelectType;
    l->COversiktNr = 101;
    l->CStr = "S";
  }
  F.NextColumn();
  F.Group("¦Merknad¦Note¦Merknad¦¦");
  Note(F, "¦Anmerk¦Note¦Anmerk¦¦", &TRec::Anmerkning, "MAnmerk");
  MInternMerknad = Note(F, "¦Anmerk intern¦Internal Note¦Anmerk intern¦¦", &TRec::InternMerknad,
                        "MInternMerknad");
  // Kept so that ApplyLoginRules can hide the caption together with the note.
  LInternMerknad = F.CaptionOf(MInternMerknad);
  // Runs during filling as well, because EnhetChange only rewrites captions and leaves the values
  // alone.
  connect(EEnhet, &QLineEdit::textChanged, this, [this] { EnhetChange(); });
  // The price per kg depends on the weight, so a typed weight recomputes it through ApplyMarkup.
  connect(EKgPrEnhet, &QLineEdit::textChanged, this, [this] {
    if (!Quiet()) ApplyMarkup();
  });
}

void TVareEdit::BuildStore() {
  // The builder's first tab page makes the tab control below the details.
  TabLager = Fields.Tab("¦Lager¦Store¦Lager¦¦");
  Tabs = Panel->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
  TFields& F = Fields;
  EPaaLager = CountRow(F, "¦På lager¦In Store¦På lager¦¦", &TRec::PaaLager, "EPaaLager");
  ENormal = CountRow(F, "Normal", &TRec::NormalLager, "ENormal");
  EMinimum = CountRow(F, "Minimum", &TRec::MinLager, "EMinimum");
  // Collected in a list because UpdateEditState has to lock them again after the base class has
  // set the edit state.
  shownOnly_ = {
      ShownOnly(CountRow(F, "¦Reservert¦Reserved¦Reservert¦¦", &TRec::Reservert, "EReservert")),
      ShownOnly(CountRow(F, "¦Tilgjengelig¦Available¦Tilgjengeleg¦¦", &TRec::Tilgjengelig, "ETilgjengelig")),
      ShownOnly(CountRow(F, "¦Leverandør¦Supplier¦Leverandør¦¦", &TRec::PaaBestilling, "EPaaBestilling"))};
  CountRow(F, "¦Ant dager holdbar¦No days best before¦Tal dagar haldbar¦¦", &TRec::Holdbarhet,
        "EHoldbarhet");
  F.NextColumn();
  F.Group("GTIN Nr");
  EGs1 = new TMyEdit(F.Target());
  EGs1->setObjectName("EGs1");
  EGs1->SetDataType(eInt);
  EGs1->setFixedWidth(F.CharWidth(12));
  F.Row("¦GS1 firma¦GS1¦GS1 firma¦¦", EGs1);
  EArtikkel = new TMyEdit(F.Target());
  EArtikkel->setObjectName("EArtikkel");
  EArtikkel->SetDataType(eInt);
  EArtikkel->setFixedWidth(F.CharWidth(12));
  F.Row("¦Artikkel nr¦Article no¦Artikkel nr¦¦", EArtikkel);
  LGtin = Named(new TMyLabel(F.Target()), "LGtin");
  LGtin->setMinimumWidth(F.CharWidth(16));
  F.Row("GTIN", LGtin);
  EScan = new TMyEdit(F.Target());
  EScan->setObjectName("EScan");
  EScan->setFixedWidth(F.CharWidth(16));
  F.Row("¦Scann inn ny kode¦Scan new code¦Skann inn ny kode¦¦", EScan);
  CVariabelVekt = Named(F.Check("¦Variabel vekt¦Variable weight¦Variabel vekt¦¦",
                                &TRec::VariabelVekt),
                        "CVariabelVekt");
  // One binding, hung on EGs1, handles the prefix, the article, the flag for a scanned code and
  // the finished GTIN, because the four depend on each other.
  F.Bind(
      EGs1,
      [this](const TRec& r) {
        scannedWhole_ = r.GtinHel != 0;
        std::int32_t prefix = r.GtinPrefix;
        // An item without its own prefix shows the one from the settings, and this becomes the
        // item's own prefix when the record is read back. A scanned code gets no such default,
        // since its parts are not known.
        if (prefix == 0 && !scannedWhole_) prefix = VareSettings().Gs1Prefix;
        EGs1->SetStr(prefix > 0 ? std::to_string(prefix) : "");
        EArtikkel->SetStr(r.GtinArtikkel > 0 ? std::to_string(r.GtinArtikkel) : "");
        EScan->clear();
      },
      [this](TRec& r) {
        std::int32_t prefix = 0, article = 0;
        if (!scannedWhole_) {
          const std::string p = TrimText(EGs1->GetStr()), a = TrimText(EArtikkel->GetStr());
          // An empty part counts as 0, but text that is no number makes the read fail, which
          // OKBtnClick reports as an invalid value.
          if ((!p.empty() && !ParseIntText(p, prefix)) || (!a.empty() && !ParseIntText(a, article)))
            return false;
        }
        r.GtinPrefix = prefix;
        r.GtinArtikkel = article;
        r.GtinHel = scannedWhole_ ? 1 : 0;
        // The GTIN is taken from the label, so whatever changes the parts or the scanned code has
        // to update the label first.
        r.Gtin.set(Utf8Left(LGtin->text().toStdString(), 30));
        return true;
      });
  // textEdited fires for typing only. ScanChange can therefore clear both parts without
  // GtinPartsChange taking it for input and dropping the scanned code.
  connect(EGs1, &QLineEdit::textEdited, this, [this] { GtinPartsChange(); });
  connect(EArtikkel, &QLineEdit::textEdited, this, [this] { GtinPartsChange(); });
  // A scanned code is kept as it was read; only a code built from its parts depends on the
  // variable weight.
  connect(CVariabelVekt, &QCheckBox::toggled, this, [this] {
    if (!loading_ && !scannedWhole_) ShowGtin();
  });
  connect(EScan, &QLineEdit::textChanged, this, [this] { ScanChange(); });
}

void TVareEdit::BuildPrices() {
  TFields& F = Fields;
  TabPriser = F.Tab("¦Priser¦Price¦Prisar¦¦");
  F.Group("¦Kampanje / Hovedordre¦Campaign / Main order¦Kampanje / Hovudordre¦¦");
  FKHovedOrdre = CodeRow(F, "¦Gruppe¦Group¦Gruppe¦¦", &TRec::HovedOrdre, "HO", "FKHovedOrdre");
  EKampanjePris = AmountRow(F, "¦Pris¦Price¦Pris¦¦", &TRec::KampanjePris, "EKampanjePris", kFourDecimals);
  ERabatt = Shown(F, "¦Rabatt¦Discount¦Rabatt¦¦", "ERabatt", 3);
  GInnkjop = F.Group("¦Inkjøpspris¦Cost price¦Innkjøpspris¦¦");
  EPrisInn = AmountRow(F, "¦Pris inn¦Price in¦Pris inn¦¦", &TRec::PrisInn, "EPrisInn", kFourDecimals);
  // Pairs each edit with its record field by index, so ETillegg[0] belongs to Tillegg1. The order
  // here has to follow that of the titles in the settings.
  double TRec::*addOns[VareTilleggCount] = {&TRec::Tillegg1, &TRec::Tillegg2, &TRec::Tillegg3,
                                            &TRec::Tillegg4};
  for (int i = 0; i < VareTilleggCount; ++i) {
    const std::string name = "ETillegg" + std::to_string(i + 1);
    const std::string& title = VareSettings().Tillegg[static_cast<std::size_t>(i)];
    // An add-on without a title in the settings gets a standard caption with its number, counted
    // from 1.
    ETillegg[i] = AmountRow(F, StrIsBlank(title) ? "¦Tillegg¦Add-on¦Tillegg¦¦ " + std::to_string(i + 1) : title,
                            addOns[i], name.c_str(), kFourDecimals);
    LTillegg[i] = nullptr;
  }
  ESumInn = Shown(F, "¦Sum grunnlag¦Sum base¦Sum grunnlag¦¦", "ESumInn");
  EMva = AmountRow(F, "¦MVA %¦VAT %¦MVA %¦¦", &TRec::MvaProsent, "EMva");
  ESumTot = Shown(F, "¦Sum totalt¦Sum total¦Sum totalt¦¦", "ESumTot");
  DPrisInn = Named(F.Date("¦Oppdatert¦Updated¦Oppdatert¦¦", &TRec::PrisInnDato), "DPrisInn");
  CPrisInnFraUtPris = Named(F.Check("PrisInn fra Økonomi, Priser", &TRec::PrisInnFraUtPris),
                            "CPrisInnFraUtPris");
  RPrKg = Named(new TMyRadio(F.Target()), "RPrKg");
  RPrKg->SetLanCaptions("Pris er oppgitt pr kg");
  RPrKg->SetLan(CurrentLan);
  RPrStk = Named(new TMyRadio(F.Target()), "RPrStk");
  RPrStk->SetLanCaptions("Pris pr stk");
  RPrStk->SetLan(CurrentLan);
  F.Row("", {RPrKg, RPrStk});
  // Hung on RPrKg but covers both radios: UtPrisPr 0 means a price per kg, and any other value a
  // price per piece.
  F.Bind(
      RPrKg, [this](const TRec& r) { (r.UtPrisPr ? RPrStk : RPrKg)->setChecked(true); },
      [this](TRec& r) {
        r.UtPrisPr = RPrStk->isChecked() ? 1 : 0;
        return true;
      });
  F.NextColumn();
  GPriserUt = F.Group("¦Priser ut¦Price out¦Prisar ut¦¦");
  EPrisUt = AmountRow(F, "¦Pris pr enhet¦Price per unit¦Pris pr eining¦¦", &TRec::PrisUt, "EPrisUt", kFourDecimals);
  // The markup keeps 4 decimals: the price out is derived from it whenever
  // the item is opened, and 2 would move a price out above a few hundred
  // kroner by more than an øre.
  EAvanse = AmountRow(F, "¦Avanse¦AddOn¦Avanse¦¦ %", &TRec::Paaslag, "EAvanse", kFourDecimals);
  DPrisUt = Named(F.Date("¦Oppdatert¦Updated¦Oppdatert¦¦", &TRec::PrisUtDato), "DPrisUt");
  EPrKg = Shown(F, "¦Pris pr kg¦Price per kg¦Pris pr kg¦¦", "EPrKg");
  EPrSubUnit = Shown(F, "¦Pris pr under-enhet¦Price per sub-unit¦Pris pr under-eining¦¦",
                     "EPrSubUnit");

  for (TMyEdit* e : ETillegg) OnTyped(e, &TVareEdit::EInnPriserChange);
  OnTyped(EPrisInn, &TVareEdit::EInnPriserChange);
  // Not connected through OnTyped, because a computed sum must also update the total and the price
  // out. busy_ tells the two cases apart: only a typed sum, with busy_ at 0, may change the price
  // in.
  connect(ESumInn, &QLineEdit::textChanged, this, [this] {
    if (!loading_) ESumInnChange(busy_ == 0);
  });
  OnTyped(ESumTot, &TVareEdit::ESumTotChange);
  OnTyped(EMva, &TVareEdit::EMvaChange);
  OnTyped(EAvanse, &TVareEdit::EAvanseChange);
  OnTyped(EPrisUt, &TVareEdit::ESumUtChange);
  OnTyped(EPrKg, &TVareEdit::ESumPrKgChange);
  OnTyped(EPrSubUnit, &TVareEdit::ESumPrEnhetChange);
  OnTyped(EKampanjePris, &TVareEdit::EKampanjePrisChange);
  OnTyped(ERabatt, &TVareEdit::ERabattChange);
  // Remembers that the user has been in the field, so a VAT of 0 typed on purpose is not
  // questioned at the save.
  connect(EMva, &QLineEdit::textEdited, this, [this] { mvaTouched_ = true; });
  connect(CPrisInnFraUtPris, &QCheckBox::toggled, this, [this] {
    if (!Quiet()) UseFruitOutPriceChanged();
  });
  for (TMyRadio* r : {RPrKg, RPrStk})
    connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
      // A switch toggles both radios, one off and one on. Testing for the one turned on makes the
      // price lookup run once per switch.
      if (on && !Quiet() && CPrisInnFraUtPris->isChecked()) UseFruitOutPriceChanged();
      (void)r;
    });
}

void TVareEdit::BuildPackaging() {
  TFields& F = Fields;
  F.Tab("¦Emballasje¦Boxes¦Emballasje¦¦");
  CountRow(F, "¦Antall pr Palle¦Total pr Pallet¦Tal pr Pall¦¦", &TRec::AntPrPalle, "EAntPrPalle");
  CodeRow(F, "¦Emballasje 1¦Packaging 1¦Emballasje 1¦¦", &TRec::Emballasje, "EM", "FKEmballasje");
  F.Check("¦Fakturer mottaker¦Charge for use¦Fakturer mottakar¦¦", &TRec::FakturerEmballasje);
  CodeRow(F, "¦Emballasje 2¦Packaging 2¦Emballasje 2¦¦", &TRec::Emballasje2, "EM", "FKEmballasje2");
  F.Check("¦Fakturer mottaker¦Charge for use¦Fakturer mottakar¦¦", &TRec::FakturerEmballasje2);
  CodeRow(F, "¦Palle¦Pallet¦Pall¦¦", &TRec::PalleEmballasje, "EM", "FKPalle");
  F.Check("¦Fakturer mottaker¦Charge for use¦Fakturer mottakar¦¦", &TRec::FakturerPalle);
  AmountRow(F, "¦Tåler topplast¦Top weight¦Toler topplast¦¦ kg", &TRec::Toppbelastning,
            "EToppbelastning");
  AmountRow(F, "¦Transport temperatur¦Transport temp.¦Transport temperatur¦¦", &TRec::Temperatur,
            "ETemperatur", {.Decimals = 1});
  F.NextColumn();
  F.Group("¦Omregning for under-enhet (f.eks korg i kasse)¦Sub-unit (e.g. punnets in a box)¦"
          "Omrekning for under-eining (t.d. korg i kasse)¦¦");
  EAntSubUnits = CountRow(F, "¦Antall¦No units¦Tal¦¦", &TRec::AntSubUnits, "EAntSubUnits");
  ESubUnitNavn = Named(F.Text("¦Enhet¦Unit¦Eining¦¦", &TRec::SubUnitNavn), "ESubUnitNavn");
  F.Group("¦Valg av enhet på¦Unit used on¦Val av eining på¦¦");
  // The column heads have the same width of 70 as the radios made by UnitChoice, so each caption
  // stands above its column. Change both together.
  auto* heads = new QWidget(F.Target());
  auto* hrow = new QHBoxLayout(heads);
  hrow->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    LEnhetKolonne[i] = new TMyLabel(heads);
    LEnhetKolonne[i]->setObjectName(QString("LEnhetKolonne%1").arg(i));
    LEnhetKolonne[i]->setFixedWidth(70);
    hrow->addWidget(LEnhetKolonne[i]);
  }
  // Only this caption is fixed; EnhetChange sets the first column and SubUnitCaptions the third.
  LEnhetKolonne[1]->setText("Kg");
  F.Row("", heads);
  REnhetValg[0] = UnitChoice(F, "Fraktbrev volum", &TRec::FraktbrevEnhet, "RFraktbrev");
  REnhetValg[1] = UnitChoice(F, "Faktura", &TRec::FakturaEnhet, "RFaktura");
  REnhetValg[2] = UnitChoice(F, "Faktura eksport", &TRec::EksportEnhet, "REksport");
  // The number of sub-units affects the price per sub-unit and, with a recipe linked, the item's
  // name and weight.
  OnTyped(EAntSubUnits, &TVareEdit::SubUnitsChange);
  connect(ESubUnitNavn, &QLineEdit::textChanged, this, [this] { SubUnitCaptions(); });
}

void TVareEdit::BuildConsumption() {
  TFields& F = Fields;
  F.Tab("¦Fratrekk på lager¦Usage¦Fråtrekk på lager¦¦");
  LForbrukInfo = Named(new TMyLabel(F.Target()), "LForbrukInfo");
  LForbrukInfo->setWordWrap(true);
  F.WideRow(LForbrukInfo);
  for (int i = 0; i < VareForbrukCount; ++i) {
    auto* l = new TDBLookup(F.Target());
    l->setObjectName(QString("LUForbruk%1").arg(i + 1));
    l->setMinimumWidth(F.CharWidth(30));
    auto* e = new TMyEdit(F.Target());
    e->setObjectName(QString("EForbruk%1").arg(i + 1));
    e->SetDataType(eReal);
    e->SetDecimals(4);
    e->setFixedWidth(F.CharWidth(10));
    F.Row(std::to_string(i + 1), {l, e});
    LUForbruk[i] = l;
    EForbruk[i] = e;
    // The item and its quantity are bound as one pair. The index and pointers are captured by
    // value, so each row keeps its own.
    F.Bind(
        l,
        [this, l, e, i](const TRec& r) {
          const TVareForbruk& f = r.Forbruk[i];
          l->SetValue(Table() ? Table()->TableNo : 0, f.VareFp > 0 ? f.VareNavn.get() : "",
                      f.VareFp);
          // A row without item and quantity is left blank, while an item with quantity 0 shows the
          // 0.
          if (f.VareFp > 0 || f.Antall != 0)
            e->SetFloat(f.Antall);
          else
            e->clear();
        },
        [=](TRec& r) {
          TVareForbruk& f = r.Forbruk[i];
          double qty = 0;
          const std::string t = TrimText(e->GetStr());
          if (!t.empty() && !ParseFloatText(t, qty)) return false;
          // The quantity is stored even when no item is chosen. A row with only 2.5 typed is saved
          // with item number 0, a blank name and 2.5, and shows the 2.5 again when opened.
          f.VareFp = l->CurrentFp();
          f.VareNavn.set(Utf8Left(f.VareFp > 0 ? TrimText(l->CurrentText()) : "", 40));
          f.Antall = qty;
          return true;
        });
  }
}

void TVareEdit::BuildOther() {
  TFields& F = Fields;
  TabDiv = F.Tab("Div");
  GResept = F.Group("¦Resept¦Recipe¦Resept¦¦");
  LUResept = RecordRow(F, "¦Resept¦Recipe¦Resept¦¦", "Resept", &TRec::ReseptNavn,
                          &TRec::ReseptFp, "LUResept");
  LUResept->CViewType = 1002;
  LUResept->COversiktNr = 101;
  LUResept->CRecMask = 65537;
  LUResept->LookupChange = [this](TDBLookup*, const std::string& Name, std::int32_t Fp) {
    // Filling the form also sets the lookup, and that must not overwrite the item's stored name
    // and weight with the recipe's.
    if (Quiet()) return;
    reseptFp_ = Fp;
    reseptNavn_ = Name;
    ApplyRecipe();
  };
  BtnEndreResept = new TMyBitBtn(F.Target());
  BtnEndreResept->setObjectName("BtnEndreResept");
  BtnEndreResept->SetLanCaptions("¦Endre Resept¦Edit recipe¦Endra resept¦¦");
  BtnEndreResept->SetLan(CurrentLan);
  BtnEndreResept->SetUserLevel(3);
  F.WideRow(BtnEndreResept);
  connect(BtnEndreResept, &QPushButton::clicked, this, [this] { EndreReseptClick(); });
  F.EndGroup();
  CIntern = Named(F.Check("¦Intern vare¦Internal item¦Intern vare¦¦", &TRec::Intern), "CIntern");
  Named(F.Check("¦Deaktivert¦Deactivated¦Deaktivert¦¦", &TRec::Deaktivert), "CDeaktivert");
  Named(F.Check("¦Immatriell vare (teneste, leie)¦Immaterial item (service, hire)¦"
                "Immateriell vare (teneste, leige)¦¦",
                &TRec::Immateriell),
        "CImmateriell");
  F.NextColumn();
  F.Group("¦For avrekning av varer på paller/fraktbrev (og pris overstyring)¦"
          "For settlement of items on pallets/waybills (and price override)¦¦");
  LUPrisGruppe = RecordRow(F, "¦Hovedprisgruppe¦Main price group¦Hovudprisgruppe¦¦",
                              "PrisGruppe", &TRec::PrisGruppeNavn, &TRec::PrisGruppeFp,
                              "LUPrisGruppe");
  LUPrisGruppe->CViewType = 1002;
  LUPrisGruppe->COversiktNr = 2;
  // The search text is built when the list is filled, so it follows the main group chosen at that
  // moment: group A gives "HSA|A". FKFruktHovedGruppe is created further down, which is fine
  // because this runs later.
  LUPrisGruppe->LooupPreFillList = [this](TDBLookup*, std::int16_t&, std::int16_t&,
                                          std::uint32_t&, std::int32_t&, std::int32_t&,
                                          std::int32_t&, std::string& AStr) {
    AStr = "HSA|" + TrimText(FKFruktHovedGruppe->Text());
  };
  FKFruktHovedGruppe = CodeRow(F, "¦Innlevering Hovedgruppe¦Delivery main group¦Innlevering Hovudgruppe¦¦",
                            &TRec::FruktHovedGruppe, "F1", "FKFruktHovedGruppe");
  FKFruktUnderGruppe = CodeRow(F, "¦Innlevering undergruppe¦Delivery sub group¦Innlevering undergruppe¦¦",
                            &TRec::FruktUnderGruppe, "F2|F1", "FKFruktUnderGruppe");
  FKLeveringsEnhet = CodeRow(F, "¦Innlevering enhet¦Delivery unit¦Innlevering eining¦¦",
                          &TRec::LeveringsEnhet, "FI|F1", "FKLeveringsEnhet");
  FKFruktHovedGruppe->FKSlave = FKFruktUnderGruppe;
  FKFruktHovedGruppe->FKSlave2 = FKLeveringsEnhet;
  // The listed price groups belong to the main group they were fetched for, so a change of group
  // drops them.
  FKFruktHovedGruppe->OnFKChanged = [this](TFKLookup*) { LUPrisGruppe->ClearItems(); };
  const char* groupHint =
      "¦Brukes både for avrekning og eventuell overstyring av grunnpris¦Used for producer payment "
      "and invoice price override¦¦";
  FKFruktHovedGruppe->setToolTip(QString::fromStdString(Tr(groupHint)));
  LUPrisGruppe->setToolTip(QString::fromStdString(Tr(groupHint)));
  FKFruktUnderGruppe->setToolTip(QString::fromStdString(
      Tr("¦Brukes bare for eventuell overstyring av grunnpris¦Used only for invoice price override¦¦")));
  F.Group("¦Eksport til regnskap¦Export to accounting¦Eksport til rekneskap¦¦");
  EKonto_ = Named(F.Text("Konto", &TRec::Konto), "EKonto");
  EMvaKode_ = Named(F.Text("¦MVA Kode¦VAT code¦MVA Kode¦¦", &TRec::MvaKode), "EMvaKode");
  CountRow(F, "¦Avdeling¦Department¦Avdeling¦¦", &TRec::Avdeling, "EAvdeling");
  Named(F.Text("¦Varenummer¦Item No¦Varenummer¦¦", &TRec::EksportVareNr, 20), "EEksportVareNr");
  // Like mvaTouched_, these two flags are set by typing only and keep OKBtnClick from asking about
  // a field the user has already dealt with.
  connect(EKonto_, &QLineEdit::textEdited, this, [this] { kontoTouched_ = true; });
  connect(EMvaKode_, &QLineEdit::textEdited, this, [this] { mvaKodeTouched_ = true; });
}

void TVareEdit::ApplyLoginRules() {
  const bool member = IsMemberLogin() || LoginProfile.SubPacker;
  if (member) {
    // A member or sub-packer may look at the item but not change it, and the cost prices, the
    // internal note, the internal mark and the recipe are hidden.
    SetReadOnly(true);
    GInnkjop->hide();
    CIntern->hide();
    GResept->hide();
    MInternMerknad->hide();
    LInternMerknad->hide();
    SetComboEditable(FKHovedOrdre, false);
    // Returns here because the line below could show the recipe group again.
    return;
  }
  GResept->setVisible(VareSettings().ReseptInUse);
}

void TVareEdit::UpdateEditState() {
  // The base class sets the general state first; the locks below then narrow it. In the other
  // order its call could undo them.
  TdBEdit::UpdateEditState();
  if (ReadOnly()) return;
  // What the record and the user's rights keep read-only in an editable
  // form.
  for (TMyEdit* e : shownOnly_) e->SetEditable(false);
  const TVareRecord r = Current();
  if (r.ReseptFp > 0) {
    // The recipe supplies the number and the weight, so typed values would be overwritten by the
    // next ApplyRecipe.
    EVareNr->SetEditable(false);
    EKgPrEnhet->SetEditable(false);
  }
  if (r.PrisInnFraUtPris) EPrisInn->SetEditable(false);
  // A new item has no stored prices or number to protect, so the limits below apply to existing
  // items only.
  if (IsNew) return;
  const bool admin = ProfileHasAccess(AccessVarelager);
  if (!admin) {
    for (TMyEdit* e : {ESumInn, EPrisUt}) e->SetEditable(false);
    for (TMyDate* d : {DPrisInn, DPrisUt}) SetMaskEditEditable(d, false);
  }
  // Changing an existing item number takes both the access right and level 10. A user with the
  // right at level 9 can edit the price out but not the number.
  if (!admin || CurrentUser.Level < 10) EVareNr->SetEditable(false);
}

// ---------------------------------------------------------------------------
// Values

void TVareEdit::Put(TMyEdit* Edit, double Value) {
  // A counter and not a flag, because a write can trigger a handler that itself calls Put; busy_
  // is back at 0 only when the outermost write is done.
  ++busy_;
  Edit->SetFloat(Value);
  --busy_;
}

void TVareEdit::PutEmpty(TMyEdit* Edit) {
  ++busy_;
  Edit->clear();
  --busy_;
}

// Empty or unreadable text counts as 0, so the price rules keep working while a number is half
// typed. The save checks the text separately through Fields.Read.
double TVareEdit::Val(const TMyEdit* Edit) const {
  double v = 0;
  const std::string t = TrimText(Edit->GetStr());
  if (t.empty() || !ParseFloatText(t, v)) return 0;
  return v;
}

double TVareEdit::AddOns() const {
  double sum = 0;
  for (const TMyEdit* e : ETillegg) sum += Val(e);
  return sum;
}

// The connection uses textChanged, which fires for code as well as for typing, so the Quiet test
// is what keeps the handler to the user's own changes.
void TVareEdit::OnTyped(TMyEdit* Edit, void (TVareEdit::*Handler)()) {
  connect(Edit, &QLineEdit::textChanged, this, [this, Handler] {
    if (!Quiet()) (this->*Handler)();
  });
}

double TVareEdit::CampaignDiscount() const { return Val(ERabatt); }

std::string TVareEdit::ShownGtin() const { return LGtin->text().toStdString(); }

void TVareEdit::ShowPage(QWidget* Page) {
  if (Page) Tabs->setCurrentWidget(Page);
}

// ---------------------------------------------------------------------------
// Price rules

void TVareEdit::StampPriceInDate() { DPrisInn->SetDayNumber(TodayDayNumber()); }
void TVareEdit::StampPriceOutDate() { DPrisUt->SetDayNumber(TodayDayNumber()); }

// Derives the price out from the base sum and the markup: a sum of 100 with 25 % gives 125. It
// then refreshes the prices per kg and per sub-unit.
void TVareEdit::ApplyMarkup() {
  const double out = Val(ESumInn) * (1 + Val(EAvanse) / 100);
  // A difference of up to 0.01 is taken as rounding, so the price and its date stay as they are.
  // At a computed 125, a shown 125.005 is left alone.
  if (std::fabs(out - Val(EPrisUt)) > 0.01) {
    Put(EPrisUt, out);
    StampPriceOutDate();
  }
  const double price = Val(EPrisUt);
  const double kg = Val(EKgPrEnhet);
  // Without a weight there is no price per kg, so the field is emptied instead of dividing by 0. A
  // price of 125 at 5 kg gives 25.
  if (kg > 0)
    Put(EPrKg, price / kg);
  else
    PutEmpty(EPrKg);
  const double subUnits = Val(EAntSubUnits);
  if (subUnits > 0)
    Put(EPrSubUnit, price / subUnits);
  else
    PutEmpty(EPrSubUnit);
}

void TVareEdit::UpdateCampaignPrice() {
  // The discount is kept and the campaign price follows: 200 with 10 % gives 180.
  Put(EKampanjePris, Val(EPrisUt) * (1 - Val(ERabatt) / 100));
  // A computed campaign price shows its discount as well.
  if (Val(EPrisUt) <= 0) Put(ERabatt, 0);
}

void TVareEdit::EInnPriserChange() {
  // The base sum is the price in plus the four add-ons: 80 with add-ons of 5 and 3 gives 88.
  Put(ESumInn, Val(EPrisInn) + AddOns());
  // Called directly because textChanged does not fire when the new sum has the same text as the
  // old. False keeps the price in as the user typed it.
  ESumInnChange(false);
  StampPriceInDate();
}

void TVareEdit::ESumInnChange(bool SumInnTyped) {
  const double sum = Val(ESumInn);
  // The total adds VAT to the base sum: 88 with 25 % gives 110.
  Put(ESumTot, sum * (Val(EMva) + 100) / 100);
  if (SumInnTyped) {
    // With a typed sum the add-ons stay and the price in takes the difference: a sum of 100 with
    // add-ons of 8 gives 92.
    Put(EPrisInn, sum - AddOns());
    StampPriceInDate();
  }
  ApplyMarkup();
}

void TVareEdit::ESumTotChange() {
  // Works backwards from a total that includes VAT: 125 with 25 % gives a base sum of 100, and the
  // price in is that sum less the add-ons.
  const double sum = Val(ESumTot) * 100 / (Val(EMva) + 100);
  Put(ESumInn, sum);
  Put(EPrisInn, sum - AddOns());
  StampPriceInDate();
  ApplyMarkup();
}

void TVareEdit::EMvaChange() {
  // A new VAT rate changes the total only; the base sum and the price out do not depend on it.
  Put(ESumTot, (Val(EMva) + 100) * Val(ESumInn) / 100);
  ApplyMarkup();
  StampPriceInDate();
}

void TVareEdit::EAvanseChange() {
  const double out = (Val(EAvanse) / 100 + 1) * Val(ESumInn);
  // An exact comparison, unlike the 0.01 margin in ApplyMarkup. On a base sum of 10, raising the
  // markup from 20 to 20.05 gives 12.005 instead of 12, which that margin would ignore.
  if (out != Val(EPrisUt)) {
    Put(EPrisUt, out);
    StampPriceOutDate();
  }
  ApplyMarkup();
  UpdateCampaignPrice();
}

void TVareEdit::ESumUtChange() {
  StampPriceOutDate();
  UpdateCampaignPrice();
  const double out = Val(EPrisUt), sum = Val(ESumInn);
  // The markup is derived from the typed price: 150 on a base sum of 120 gives 25 %. If either is
  // 0 the old markup stays. ApplyMarkup is not called, so the typed price is not recomputed from a
  // rounded markup.
  if (out > 0 && sum > 0) Put(EAvanse, SafeDivide(out - sum, sum) * 100);
  const double kg = Val(EKgPrEnhet), subUnits = Val(EAntSubUnits);
  if (kg > 0) Put(EPrKg, out / kg); else PutEmpty(EPrKg);
  if (subUnits > 0) Put(EPrSubUnit, out / subUnits); else PutEmpty(EPrSubUnit);
}

void TVareEdit::ESumPrKgChange() {
  const double perKg = Val(EPrKg);
  // An emptied field or a 0 changes no other price, so the user can clear it and type a new value.
  if (perKg <= 0) return;
  // 20 per kg at 5 kg gives a price out of 100, and with a base sum of 80 the markup becomes 25 %.
  const double out = perKg * Val(EKgPrEnhet);
  Put(EPrisUt, out);
  StampPriceOutDate();
  const double sum = Val(ESumInn);
  // A base sum of practically 0 would make the percentage meaningless or infinite, so the markup
  // becomes 0.
  Put(EAvanse, sum < 0.001 ? 0 : (out - sum) / sum * 100);
  const double subUnits = Val(EAntSubUnits);
  if (subUnits > 0) Put(EPrSubUnit, out / subUnits); else PutEmpty(EPrSubUnit);
  UpdateCampaignPrice();
}

void TVareEdit::ESumPrEnhetChange() {
  // 12 per sub-unit with 10 sub-units gives 120. Unlike the price per kg, an emptied field is not
  // skipped here and sets the price out to 0.
  const double out = Val(EPrSubUnit) * Val(EAntSubUnits);
  Put(EPrisUt, out);
  StampPriceOutDate();
  const double kg = Val(EKgPrEnhet);
  if (kg > 0) Put(EPrKg, out / kg); else PutEmpty(EPrKg);
  const double sum = Val(ESumInn);
  Put(EAvanse, sum < 0.001 ? 0 : (out - sum) / sum * 100);
  UpdateCampaignPrice();
}

void TVareEdit::EKampanjePrisChange() {
  const double out = Val(EPrisUt);
  // The discount is the share taken off the price out: 200 with a campaign price of 150 gives 25
  // %. Without a price out it is 0, which avoids a division by 0.
  Put(ERabatt, out <= 0 ? 0 : (out - Val(EKampanjePris)) / out * 100);
}

void TVareEdit::ERabattChange() {
  const double out = Val(EPrisUt);
  // The reverse of EKampanjePrisChange: 25 % off 200 gives 150.
  Put(EKampanjePris, (100 - Val(ERabatt)) * out / 100);
}

void TVareEdit::EnhetChange() {
  const std::string unit = TrimText(EEnhet->GetStr());
  GPriserUt->setTitle(QString::fromStdString(Tr("¦Pris for et stk¦Price for one¦¦") + " " + unit));
  // A blank unit falls back to a standard word, so the radio column keeps a heading.
  LEnhetKolonne[0]->setText(QString::fromStdString(unit.empty() ? Tr("¦Kasse¦Box¦¦") : unit));
  // EEnhet is connected in BuildDetails, while this label is created later, in BuildConsumption.
  if (LForbrukInfo) {
    std::string info;
    if (CurrentLan == 1)
      info = "Spesifiser forbruk av varer for hver " + unit + " produsert frå innlevering/sortering";
    else if (CurrentLan == 3)
      info = "Spesifiser forbruk av varer for kvar " + unit + " produsert frå innlevering/sortering";
    else
      info = "Specify usage of items for each " + unit + " produced from delivery/sorting";
    LForbrukInfo->setText(QString::fromStdString(info));
  }
}

void TVareEdit::SubUnitCaptions() {
  const std::string name = TrimText(ESubUnitNavn->GetStr());
  RPrStk->setText(QString::fromStdString(Tr("¦Pris pr¦Price per¦¦") + " " + name));
  LEnhetKolonne[2]->setText(QString::fromStdString(name.empty() ? Tr("¦(Ingen)¦(None)¦¦") : name));
}

void TVareEdit::SubUnitsChange() {
  // The recipe goes first, since it sets the weight that the price per kg is worked out from.
  // ApplyMarkup still has to follow, because ApplyRecipe returns early when the recipe cannot be
  // read.
  if (reseptFp_ > 0) ApplyRecipe();
  ApplyMarkup();
}

// ---------------------------------------------------------------------------
// GTIN

void TVareEdit::ShowGtin() {
  std::int32_t prefix = 0, article = 0;
  // The results are not tested, as this only updates the label; the binding of EGs1 rejects
  // invalid parts when the record is read.
  ParseIntText(TrimText(EGs1->GetStr()), prefix);
  ParseIntText(TrimText(EArtikkel->GetStr()), article);
  LGtin->setText(QString::fromStdString(BuildGtin(prefix, article, CVariabelVekt->isChecked())));
}

void TVareEdit::GtinPartsChange() {
  if (loading_) return;
  // Typing in either part replaces a scanned code. The flag has to be cleared, or the save would
  // store both parts as 0.
  scannedWhole_ = false;
  ShowGtin();
}

void TVareEdit::ScanChange() {
  if (loading_) return;
  const std::string code = TrimText(EScan->GetStr());
  // An emptied scan field is no new code, so the GTIN shown so far stays.
  if (code.empty()) return;
  scannedWhole_ = true;
  // Stays set even if the parts are typed afterwards, so MarkChangedFields reports the GTIN as
  // changed.
  gtinChangedByScan_ = true;
  LGtin->setText(QString::fromStdString(code));
  ++busy_;
  // A scanned code is stored whole, without its parts, so the old parts must not stay beside it.
  EGs1->clear();
  EArtikkel->clear();
  --busy_;
}

// ---------------------------------------------------------------------------
// Recipe

void TVareEdit::ApplyRecipe() {
  if (reseptFp_ <= 0) return;
  TVareReseptInfo info;
  // If the recipe cannot be read, the fields keep their values.
  if (!VareReseptReader()(reseptFp_, info)) return;
  std::int32_t n = static_cast<std::int32_t>(std::lround(Val(EAntSubUnits)));
  // An item without sub-units counts as one portion, so its weight does not become 0.
  if (n < 1) n = 1;
  const std::string grams = FloatShortText(2, info.GramPrStk);
  EVareNr->SetStr(info.VareNr);
  ENavn->SetStr(Utf8Left(info.Navn + " (" + std::to_string(n) + " x " + grams + "gr)", 60));
  // Grams per piece become kilos per unit: 250 g with 10 sub-units gives 2.5 kg.
  Put(EKgPrEnhet, info.GramPrStk / 1000 * n);
  EVareNr->SetEditable(false);
  EKgPrEnhet->SetEditable(false);
  ApplyMarkup();
}

// The recipe's number, name or weight may have changed in its own form, so they are copied again.
void TVareEdit::RecipeSaved() { ApplyRecipe(); }

void TVareEdit::RecipeFieldClicked() {
  if (reseptFp_ <= 0) return;
  UiBridge().MessageDlg(LanText("¦Varenummer og vekt er styrt av resept¦Item number and weight "
                                "are set by the recipe¦Varenummer og vekt er styrt av resept¦¦"),
                        TMsgDlgType::Information, mbOK);
  ShowPage(TabDiv);
}

void TVareEdit::EndreReseptClick() {
  if (reseptFp_ <= 0) {
    UiBridge().MessageDlg("Resept ikke valgt", TMsgDlgType::Warning, mbOK);
    ShowPage(TabDiv);
    LUResept->setFocus();
    return;
  }
  TdbView* recipes = TableList.Find("Resept");
  if (!recipes) return;
  TRecordEditForm* f = recipes->OpenEditFormByFp(nullptr, reseptFp_, y() + 100, x() + 100, "");
  if (auto* edit = dynamic_cast<TdBEdit*>(f)) {
    // The recipe form has its own lifetime and may be saved after this form is gone, so the
    // callback checks the pointer first.
    QPointer<TVareEdit> self(this);
    edit->OnEditSaved = [self](QObject*, TdBEdit*) {
      if (self) self->RecipeSaved();
    };
    edit->ShowForm();
  }
}

// ---------------------------------------------------------------------------
// Price in from the fruit out-prices

void TVareEdit::UseFruitOutPriceChanged() {
  // Turning the option off only unlocks the price in; the value stays as a starting point for the
  // user.
  if (!CPrisInnFraUtPris->isChecked()) {
    EPrisInn->SetEditable(true);
    return;
  }
  // The main group and the price group are both needed for the lookup. Focus goes to the first one
  // missing, with its page shown before that.
  if (StrIsBlank(FKFruktHovedGruppe->Text()) || LUPrisGruppe->CurrentFp() <= 0) {
    UiBridge().MessageDlg(
        "¦Frukt Hovedgruppe, eventuell undergruppe, og prisgruppe må spesifiseres¦Fruit main "
        "group, optional sub group, and price group must be spesified¦¦",
        TMsgDlgType::Warning, mbOK);
    ShowPage(TabDiv);
    (StrIsBlank(FKFruktHovedGruppe->Text()) ? static_cast<QWidget*>(FKFruktHovedGruppe)
                                            : static_cast<QWidget*>(LUPrisGruppe))
        ->setFocus();
    return;
  }
  // The price is not computed here. The item is written with its current groups and read back, and
  // the price in is taken from the stored record, so ticking the box saves the item before OK is
  // pressed.
  FormToRecord(EditRecord());
  // A new item is appended. Only if that returns false is an existing record, with a number above
  // 0, written with its lock kept.
  if (AppendNewRecord() || (HeaderRecNo(EditRecord()) > 0 && Table()->WriteKeepLock(EditRecord()))) {
    const std::int32_t fp = HeaderRecNo(EditRecord());
    // Drops the cached copy, so that GetRecord does not return the price from before the write.
    Table()->Cache.Invalidate(fp);
    TVareRecord stored{};
    if (Table()->GetRecord(fp, &stored)) Put(EPrisInn, stored.PrisInn);
  }
  EPrisInn->SetEditable(false);
  EInnPriserChange();
}

// ---------------------------------------------------------------------------
// TdBEdit hooks

void TVareEdit::RecordLoaded(void* Record) {
  TVareRecord r;
  std::memcpy(&r, Record, sizeof r);
  // The count before editing, from which OKBtnClick and WriteStockAdjustment work out the change.
  loadedPaaLager_ = r.PaaLager;
  loadedGtin_ = r.Gtin.get();
  reseptFp_ = r.ReseptFp;
  reseptNavn_ = r.ReseptNavn.get();
  gtinChangedByScan_ = false;
  mvaTouched_ = kontoTouched_ = mvaKodeTouched_ = false;
}

void TVareEdit::RecordBrowsed(void* Record) {
  (void)Record;
  // The list depends on the main group of the item, so entries fetched for another record must not
  // stay.
  LUPrisGruppe->ClearItems();
}

void TVareEdit::AfterFill(const TVareRecord& Record) {
  // Holds back the handlers of the base sum, the GTIN parts and the scan field while values are
  // set one by one. It must be cleared again before the method ends, or they would stay silent.
  loading_ = true;
  // A weight of 0 is shown as 1, so that a price per kg can be worked out.
  if (Record.KgPrEnhet == 0) EKgPrEnhet->SetFloat(1);
  // An item with only a price out gets its price in by taking the markup off: 125 with 25 % gives
  // 100.
  if (Record.PrisInn == 0 && Record.PrisUt > 0)
    EPrisInn->SetFloat(Record.PrisUt / (100 + Record.Paaslag) * 100);
  const double out = Record.PrisUt;
  // The discount is not stored but derived from the two prices: 200 with a campaign price of 180
  // gives 10 %.
  ERabatt->SetFloat(out > 0 ? (out - Record.KampanjePris) / out * 100 : 0);
  PutEmpty(EPrSubUnit);
  // A scanned code is shown as stored; otherwise the code is built again from the parts in the
  // fields.
  if (Record.GtinHel)
    LGtin->setText(QString::fromStdString(Record.Gtin.get()));
  else
    ShowGtin();
  ESumInn->SetFloat(Val(EPrisInn) + AddOns());
  ESumTot->SetFloat(Val(ESumInn) * (Val(EMva) + 100) / 100);
  EnhetChange();
  SubUnitCaptions();
  loading_ = false;
  // Comes last, since it needs the sums set above. A stored price out more than 0.01 away from the
  // base sum plus markup is replaced here and gets today's date.
  ApplyMarkup();
  UpdateCampaignPrice();
}

void TVareEdit::AfterRead(TVareRecord& Record) {
  (void)Record;
}

void TVareEdit::MarkChangedFields(void* Record) {
  TVareRecord r;
  std::memcpy(&r, Record, sizeof r);
  // A scan sets the flag even when it gives the code the item already had; a code built from parts
  // has to differ from the loaded one.
  if (gtinChangedByScan_ || r.Gtin.get() != loadedGtin_)
    SetRecChangeFlags(VareGtinChangedFlag, Record);
}

void TVareEdit::FormShow() {
  TBuiltEdit<TVareRecord>::FormShow();
  // Passes false because the sum was not typed: total and price out are refreshed, but the price
  // in and its date stay.
  if (!Quiet()) ESumInnChange(false);
}

bool TVareEdit::AskMissing(const char* Question, QWidget* Field, QWidget* Page) {
  // True means that the user wants to fill in the field, so the caller has to stop the save. Any
  // answer other than Yes lets it go on.
  if (UiBridge().MessageDlg(Question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;
  ShowPage(Page);
  Field->setFocus();
  return true;
}

bool TVareEdit::WriteStockAdjustment(const TVareRecord& Record) {
  TdbView* adjustments = TableList.Find("VareJustering");
  if (!adjustments) return false;
  TVareJusteringRecord j{};
  // InitRecord comes before the fields are set, so it cannot overwrite them.
  adjustments->InitRecord(&j);
  j.Dag = TodayDayNumber();
  j.VareFp = Record.Header.RecNo;
  j.Foer = loadedPaaLager_;
  // Records the change, not the new count: from 40 to 55 gives Foer 40 and Endring 15, and from 40
  // to 30 gives -10.
  j.Endring = Record.PaaLager - loadedPaaLager_;
  j.Bruker.set(Utf8Left(CurrentUser.Name.get(), 40));
  j.Grunn.set(Tr("¦Vareantall endret manuelt¦Store count changed manually¦Vareantal endra "
                 "manuellt¦¦"));
  j.VareNavn.set(Record.Navn.get());
  j.Enhet.set(Record.Enhet.get());
  j.Pris = Record.PrisInn;
  j.Type = JusteringEndring;
  return adjustments->WriteRecord(&j);
}

void TVareEdit::OKBtnClick(QObject* Sender) {
  // Other senders are sent through a click on the button, which calls this method again with OKBtn
  // as sender, so the checks run once.
  if (Sender != OKBtn) {
    OKBtn->click();
    return;
  }
  if (ReadOnly() || !OKBtn->isEnabled()) return;
  // A field whose text is no valid value stops the save; nothing is lost.
  TVareRecord check = Current();
  if (!Fields.Read(check)) {
    QWidget* bad = Fields.FirstInvalid();
    // Climbs from the field to the form and brings each stacked page on the way to the front. A
    // tab widget keeps its pages in such a stack, so this also opens the right tab.
    for (QWidget* p = bad->parentWidget(); p != nullptr && p != this; p = p->parentWidget())
      if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) stack->setCurrentWidget(p);
    bad->setFocus();
    UiBridge().MessageDlg("¦Ugyldig verdi¦Invalid value¦Ugyldig verdi¦¦", TMsgDlgType::Error, mbOK);
    return;
  }
  // A save that the blank name or unit would stop anyway asks nothing
  // before it: the user fills those in first.
  if (!CheckRequiredFields()) return;
  // The questions of a new item, each asked only while its field is empty
  // and untouched; a question answered No is not asked again by this form.
  if (IsNew) {
    // Asks only when the VAT is 0 and nobody has typed in the field; a rate already in the record
    // passes without a question.
    if (!mvaTouched_ && check.MvaProsent == 0) {
      const bool change = AskMissing(
          "¦MVA prosent ikke satt¦VAT% not set¦MVA prosent ikkje satt¦¦\r\n¦Vil du endre¦"
          "Change¦Endra¦¦ ?",
          EMva, TabPriser);
      mvaTouched_ = true;
      if (change) return;
    }
    if (!kontoTouched_ && StrIsBlank(check.Konto.get())) {
      const bool change = AskMissing(
          "¦Konto ikke satt¦Account not set¦Konto ikkje satt¦¦\r\n¦Vil du endre¦Change¦"
          "Endra¦¦ ?",
          EKonto_, TabDiv);
      if (change) return;
      kontoTouched_ = true;
    }
    if (!mvaKodeTouched_ && StrIsBlank(check.MvaKode.get())) {
      const bool change = AskMissing(
          "¦MVA kode ikke satt¦VAT code not set¦MVA kode ikkje satt¦¦\r\n¦Vil du endre¦"
          "Change¦Endra¦¦ ?",
          EMvaKode_, TabDiv);
      if (change) return;
      mvaKodeTouched_ = true;
    }
  }
  // Checked here as well as when the box is ticked, since the groups may have been emptied in
  // between.
  if (CPrisInnFraUtPris->isChecked() &&
      (StrIsBlank(check.FruktHovedGruppe.get()) || check.PrisGruppeFp <= 0)) {
    UiBridge().MessageDlg(
        "¦Frukt Hovedgruppe, eventuell undergruppe, og prisgruppe må spesifiseres¦Fruit main "
        "group, optional sub group, and price group must be spesified¦¦",
        TMsgDlgType::Warning, mbOK);
    ShowPage(TabDiv);
    (StrIsBlank(check.FruktHovedGruppe.get()) ? static_cast<QWidget*>(FKFruktHovedGruppe)
                                              : static_cast<QWidget*>(LUPrisGruppe))
        ->setFocus();
    return;
  }
  // Only an existing item has an earlier count to compare with; the first count of a new item is
  // no adjustment.
  if (!IsNew && check.Header.RecNo > 0 && check.PaaLager != loadedPaaLager_) {
    // The new count becomes the reference, so pressing OK again after a save that did not go
    // through does not write the same change twice.
    if (WriteStockAdjustment(check)) loadedPaaLager_ = check.PaaLager;
  }
  TdBEdit::OKBtnClick(Sender);
}

// ---------------------------------------------------------------------------

TdBEdit* CreateVareEditForm(QWidget* Owner, TLinkView* View, TdbView* Table, std::int16_t TableNo,
                            void* Record, const std::string& Caption) {
  auto* f = new TVareEdit(Owner, View, Table, TableNo, Record, Caption);
  // ApplyLoginRules has already made the form read-only for a member. A sub-packer login gets that
  // too, but not this level on the OK button, unless it is a member login as well.
  if (IsMemberLogin()) f->OKBtn->SetUserLevel(11);
  return f;
}

#include "moc_VareEdit.cpp"
