/*
 * Builds and runs the edit form of one sorting record, with one dialog for its deliveries and one
 * for its original kg. The panels bind controls to record fields through the shared Fields.
 * RecordToForm fills them, and typing in a kg, unit or time field ends in Recompute, which reads
 * the form into a copy, sums it and shows the derived figures. Price groups go straight into the
 * edit record, while item ids wait in the exits panel until the fields are read. filling_ holds
 * Recompute back while code fills the controls, and decimals_ must be set before kg are shown.
 */
#include "sorting/edit/SorteringEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QDialog>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/LeveringCalc.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "records/products/PrisGruppeRecord.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

namespace {

// Fallback for FillDamageLabels when the main group has no damage text of its own. It has the same
// shape as such a text, one kind per line, so both go through the same splitting.
const char* const kSortEditDefaultDamage =
    "Rote (Rotten)\r\nSlag (Mech.Damage)\r\nGnag (Bite)\r\nSprikker (Cracks)\r\nStein "
    "(Stones)\r\nMakk (Worm)\r\nSkurv (mushroom)\r\nKork (cork)";

// Sets both colour roles because a line edit draws its text with Text and a label with WindowText.
// The rest of the widget's palette is kept.
void SortEditColour(QWidget* W, const QColor& C) {
  QPalette p = W->palette();
  p.setColor(QPalette::Text, C);
  p.setColor(QPalette::WindowText, C);
  W->setPalette(p);
}

// Text that does not parse counts as 0, so a half typed number never stops a calculation. The
// value has only the decimals the field shows, not those of the record.
double SortEditValue(const TMyEdit* E) {
  double v = 0;
  if (!ParseFloatText(TrimText(E->GetStr()), v)) return 0;
  return v;
}

TMyEdit* SortEditRo(QWidget* Parent, const char* Name, int Width) {
  TMyEdit* e = NamedEdit(Parent, Name, Width);
  e->SetEditable(false);
  return e;
}

using R = TSorteringRecord;

// A value the form shows from the record but never writes back (a figure
// of the delivery or the settlement, a name chosen in a search).
void BindShown(TSortEditFields& F, QWidget* Control, std::function<void(const R&)> Show) {
  // The write half returns true without touching the record: the field counts as read without
  // error, and the record keeps what it had. A change to such a field must therefore be put into
  // the record by other code, as Hent and SetRowPriceGroup do.
  F.Bind(Control, std::move(Show), [](R&) { return true; });
}

// A note of the record in a memo, kept as typed (line breaks as LF).
void BindNote(TSortEditFields& F, QPlainTextEdit* Memo, ShortStr<200> R::*Field) {
  // Both lambdas copy the memo pointer and the member pointer, because they run long after this
  // function has returned. A reference capture would dangle.
  F.Bind(
      Memo, [=](const R& r) { Memo->setPlainText(QString::fromStdString((r.*Field).get())); },
      [=](R& r) {
        (r.*Field).set(Memo->toPlainText().toStdString());
        return true;
      });
}

// Whole number nearest to Value, a half to the even number.
std::int32_t SortEditRoundEven(double Value) {
  // The rounding mode belongs to the thread, so it is set to nearest for this one call and then
  // put back for other code. 2.5 gives 2, 3.5 gives 4 and 10.7 gives 11.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(Value);
  std::fesetround(saved);
  return static_cast<std::int32_t>(r);
}

// The overweight percentage of a main group, looked up by its code under "F1". It is 0 when the
// code table is not there, the text is blank or the code is unknown, so the caller then works out
// no overweight.
double SortEditMainOverweight(const std::string& Main) {
  if (dBFK == nullptr || StrIsBlank(Main)) return 0;
  auto code = std::make_unique<TFKRecord>();
  if (!dBFK->GetCode("F1", TrimText(Main), code.get())) return 0;
  return HovedGruppeOvervekt(*code);
}

// The delivery numbered Nr of the member (0: any), looked up in the periods
// given in turn (first, last day), the user choosing among several.
std::int32_t SortEditFindDelivery(QWidget* Owner, std::int32_t MedlemFp, std::int32_t Nr,
                                  const std::vector<std::pair<std::int32_t, std::int32_t>>& Periods) {
  // The order of the periods decides: the first one that yields a delivery wins and later ones are
  // not asked. Callers put the likeliest period first, since a number may come back in another
  // year. 0 means that nothing was found or chosen, or that the number was not positive.
  if (dBLevering == nullptr || Nr <= 0) return 0;
  for (const auto& p : Periods) {
    std::int32_t fp = 0;
    if (dBLevering->SelectLeveringByNr(Owner, MedlemFp, Nr, p.first, p.second, fp) && fp > 0)
      return fp;
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The panels

TSortEditDelivery::TSortEditDelivery(TSortEditFields& F)
    : TRecordPanel(F, TPanelBox::Group, "Levering", "GLevering") {
  // The number field shows the deliveries of the record as a list and is not written back. What is
  // typed here takes effect only when BtnHent runs Hent, or when the deliveries dialog hands its
  // rows to TakeDeliveries.
  ELeveringNr = NamedEdit(F.Target(), "ELeveringNr", 110);
  BtnHent = NamedButton(F.Target(), "BtnHent", "Hent", "Fetch", "Hent");
  AddRow("¦Følgebrev Nr¦Delivery note no¦Følgjebrev Nr¦¦", {ELeveringNr, BtnHent});
  BindShown(F, ELeveringNr, [this](const R& r) { ELeveringNr->SetStr(SorteringLevNrList(r)); });
  EMedlemsNr = Add("¦MedlemsNr¦Member no¦MedlemsNr¦¦", SortEditRo(F.Target(), "EMedlemsNr", 80));
  BindShown(F, EMedlemsNr, [this](const R& r) { EMedlemsNr->SetInt(r.MedlemsNr); });
  EMedlemNavn = Add("¦Navn¦Name¦Namn¦¦", SortEditRo(F.Target(), "EMedlemNavn", 200));
  BindShown(F, EMedlemNavn, [this](const R& r) { EMedlemNavn->SetStr(r.MedlemNavn.get()); });
  FKSalgsOrg = Code("¦Salgs.Org¦Sales org¦Sals.Org¦¦", &R::SalgsOrg, "SS", "FKSalgsOrg");
  FKHovedgruppe = Code("¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", &R::Hovedgruppe, "F1",
                       "FKHovedgruppe");
  FKUndergruppe = Code("¦Undergruppe¦Sub group¦Undergruppe¦¦", &R::Undergruppe, "F2",
                       "FKUndergruppe");
}

TSortEditExits::TSortEditExits(TSortEditFields& F)
    : TRecordPanel(F, TPanelBox::Group, "Sortering / Ferdigvare", "GRader") {
  // A kg field shows the form's decimals (ShowDecimals), all of them.
  const TNumberLook kg{.Width = 80, .AllDecimals = true};
  // One line per exit: price group, kg, share, item and units, in columns.
  auto* lines = new QWidget(F.Target());
  lines->setObjectName("Utganger");
  auto* g = new QGridLayout(lines);
  g->setContentsMargins(0, 0, 0, 0);
  g->setVerticalSpacing(1);
  g->addWidget(NamedLabel(lines, "LHVare", "Vare", "Item", "Vare"), 0, 3);
  g->addWidget(NamedLabel(lines, "LHEnheter", "Enheter", "Units", "Einingar"), 0, 4);
  for (int i = 0; i < Rows; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::string n = std::to_string(i + 1);
    EGr[k] = Own(NamedEdit(lines, "EGr" + n, 130));
    // The record holds the exit's kg as float while the field works in double, hence the casts
    // both ways. The loop index is captured by value, so each field stays tied to its own exit.
    EKg[k] = Own(AmountField(TEntryValue<R, double>{[i](const R& r) { return static_cast<double>(r.Utgang[i].Kg); },
                                                    [i](R& r, double v) { r.Utgang[i].Kg = static_cast<float>(v); }},
                             ("EKg" + n).c_str(), kg));
    EKg[k]->setParent(lines);
    LPr[k] = NamedLabel(lines, "LPr" + n, "", "", "");
    LPr[k]->setMinimumWidth(60);
    EVare[k] = Own(NamedEdit(lines, "EVare" + n, 150));
    EAnt[k] = Own(NamedEdit(lines, "EAnt" + n, 60, eInt));
    int column = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{EGr[k], EKg[k], LPr[k], EVare[k], EAnt[k]}) {
      // Tags and grid rows count from 1, since row 0 holds the headings, while the arrays and the
      // record's exits count from 0. The exit with index 0 has tag 1 and the names EGr1, EKg1 and
      // so on.
      SetTagOf(w, i + 1);
      g->addWidget(w, i + 1, column++);
    }
    TMyEdit* gr = EGr[k];
    // A name without a price group id is shown in red: the exit has a text but points to no price
    // group record. A blank name stays black, as an unused line is no error. The id itself is not
    // in the field, so SetRowPriceGroup writes it to the record.
    BindShown(F, gr, [gr, i](const R& r) {
      const TSorteringUtgang& u = r.Utgang[i];
      gr->SetStr(u.PrisGruppeNavn.get());
      SortEditColour(gr, !StrIsBlank(u.PrisGruppeNavn.get()) && u.PrisGruppe < 1 ? Qt::red
                                                                                  : Qt::black);
    });
    TMyEdit* item = EVare[k];
    // The field shows only the item's name, so the id and the kg per unit are kept beside it in
    // ItemFp and ItemKg. All three are loaded and written together; a name changed without the
    // other two would leave the record pointing at a different item.
    F.Bind(
        item,
        [this, item, i, k](const R& r) {
          item->SetStr(r.Ferdigvare[i].VareNavn.get());
          ItemFp[k] = r.Ferdigvare[i].Vare;
          ItemKg[k] = r.Ferdigvare[i].KgPrEnhet;
        },
        [this, item, i, k](R& r) {
          r.Ferdigvare[i].Vare = ItemFp[k];
          r.Ferdigvare[i].KgPrEnhet = ItemKg[k];
          r.Ferdigvare[i].VareNavn.set(item->GetStr());
          return true;
        });
    TMyEdit* units = EAnt[k];
    F.Bind(
        units,
        [units, i](const R& r) {
          const std::int32_t n = r.Ferdigvare[i].Antall;
          // No units are shown as an empty field rather than "0", which keeps unused lines blank.
          units->SetStr(n != 0 ? std::to_string(n) : std::string());
        },
        [units, i](R& r) {
          std::int32_t n = 0;
          // Text that is not a whole number makes the read fail and leaves the record's count as
          // it was.
          if (!ParseIntText(units->GetStr(), n)) return false;
          r.Ferdigvare[i].Antall = n;
          return true;
        });
  }
  F.WideRow(lines);
  EKgSortert = Add("¦SUM¦SUM¦SUM¦¦", SortEditRo(F.Target(), "EKgSortert", 80));
  EKgOvervekt = Amount("¦Reduksjon pga overvekt¦Overweight reduction¦Reduksjon pga overvekt¦¦",
                       &R::KgOvervekt, "EKgOvervekt", kg);
}

// Has to run before the fields are filled, as RecordToForm does, so that the kg are written with
// the decimals chosen for this record.
void TSortEditExits::ShowDecimals(int Decimals) {
  for (TMyEdit* e : EKg) e->SetDecimals(Decimals);
  EKgOvervekt->SetDecimals(Decimals);
}

TSortEditHead::TSortEditHead(TSortEditFields& F) : TRecordPanel(F, TPanelBox::Column) {
  Group("Sortering")->setObjectName("GSortering");
  DDato = Date("¦Sortert Dato¦Sorted date¦Sortert dato¦¦", &R::Dato, "DDato");
  ERegistrertAv = Text("¦Registrert av¦Registered by¦Registrert av¦¦", &R::RegistrertAv,
                       "ERegistrertAv", 20);
  CGodkjent = Check("¦Godkjennt¦Approved¦Godkjent¦¦", &R::Godkjent, "CGodkjent");
  DAvrekna = Date("¦Avregnet¦Settled¦Avrekna¦¦", &R::AvrekningDato, "DAvrekna");
  ELotNr = Count("¦Lot Nr¦Lot no¦Lot Nr¦¦", &R::LotNr, "ELotNr", {.Width = 80});
  DPrisgrunnlag = Date("¦Prisgrunnlag¦Price basis¦Prisgrunnlag¦¦", &R::Prisgrunnlag,
                       "DPrisgrunnlag");
  EndGroup();
}

TSortEditFigures::TSortEditFigures(TSortEditFields& F) : TRecordPanel(F, TPanelBox::Here) {
  Group("Innveid")->setObjectName("GInnveid");
  EKassarInnveid = Count("¦Antall¦Count¦Tal¦¦", &R::KassarInnveid, "EKassarInnveid",
                         {.Width = 70});
  EKgInnveid = Amount("¦Kg¦Kg¦Kg¦¦", &R::KgInnveid, "EKgInnveid",
                      {.Width = 90, .AllDecimals = true});
  EKgPrKasse = Add("¦Kg/Kasse¦Kg/crate¦Kg/Kasse¦¦", SortEditRo(F.Target(), "EKgPrKasse", 70));

  // The class shares are worked out from the exits, never typed.
  Group("Sorteringsprosent")->setObjectName("GSorteringsprosent");
  // The order of the rows is a contract: ShowDerived fills EKlasse by the same index from its
  // parts array, and AfterRead reads indexes 0, 1 and 2 back as class 1, class 2 and disposed. The
  // first column is the object name, and the percent label puts "LP" before it, as in LPEKlasse1.
  const char* klNames[5][4] = {{"EKlasse1", "Klasse 1", "Class 1", "Klasse 1"},
                               {"EKlasse2", "Klasse 2", "Class 2", "Klasse 2"},
                               {"EUtkast", "Utkast", "Disposed", "Utkast"},
                               {"EOvervektKl", "Overvekt", "Overweight", "Overvekt"},
                               {"ESumKl", "Sum", "Sum", "Sum"}};
  for (std::size_t s = 0; s < EKlasse.size(); ++s) {
    EKlasse[s] = SortEditRo(F.Target(), klNames[s][0], 80);
    LKlassePro[s] = NamedLabel(F.Target(), std::string("LP") + klNames[s][0], "", "", "");
    AddRow(std::string("¦") + klNames[s][1] + "¦" + klNames[s][2] + "¦" + klNames[s][3] + "¦¦",
           {EKlasse[s], LKlassePro[s]});
  }
  BtnOvervekt = Add("", NamedButton(F.Target(), "BtnOvervekt", "Oppdater overvekt",
                                    "Update overweight", "Oppdater overvekt"));
  BtnOvervekt->SetUserLevel(-2);
  BtnOvervekt->SetHints("Oppdater overvekt frå Kl1 og Kl2", "Update overweight from Cl1 and Cl2",
                        "Oppdater overvekt frå Kl1 og Kl2");

  GEffektivitet = Group("Effiktivitet");
  GEffektivitet->setObjectName("GEffektivitet");
  TKl1 = DateTime("¦Startet¦Started¦Starta¦¦", &R::StartTid, "TKl1");
  TKl2 = DateTime("¦Ferdig¦Finished¦Ferdig¦¦", &R::SluttTid, "TKl2");
  ETidBrukt = Add("¦Tid brukt¦Time used¦Tid brukt¦¦", SortEditRo(F.Target(), "ETidBrukt", 80));
  EKgTime = Add("¦Kg / Time¦Kg / hour¦Kg / time¦¦", SortEditRo(F.Target(), "EKgTime", 80));
  EndGroup();
}

TSortEditComment::TSortEditComment(TSortEditFields& F, bool Member)
    : TRecordPanel(F, TPanelBox::Group, "Kommentar", "GKommentar") {
  Memo1 = Add("", new QPlainTextEdit(F.Target()));
  Memo1->setObjectName("Memo1");
  // A member gets a taller note, since ApplyRights hides the damage labels below it for member
  // logins.
  Memo1->setMinimumSize(260, Member ? 160 : 70);
  BindNote(F, Memo1, &R::Anmerkning);
  // The damage kinds two by two; the first clears the note.
  for (std::size_t i = 0; i < L.size(); ++i) {
    L[i] = NamedLabel(F.Target(), "L" + std::to_string(i), "", "", "");
    L[i]->setMinimumWidth(125);
  }
  // Each step takes two labels, so L must hold an even number of them; an odd one would read past
  // the end.
  for (std::size_t i = 0; i < L.size(); i += 2) AddRow("", {L[i], L[i + 1]});
  // L[0] is kept for clearing the note. FillDamageLabels starts at index 1 for the same reason,
  // and eventFilter tells the two uses apart by index.
  L[0]->setText("SLETT (CLEAR)");
}

TSortEditControl::TSortEditControl(TSortEditFields& F, const int& Decimals)
    : TRecordPanel(F, TPanelBox::Column) {
  // Keeps the address and not the number, because the decimals change with each record shown. The
  // lambdas read the current value when they run, so the int behind Decimals must live as long as
  // the panel; the form passes its own member decimals_.
  const int* decimals = &Decimals;
  auto kg = [decimals](TMyEdit* Edit, double R::*Field) {
    return [Edit, Field, decimals](const R& r) { Edit->SetStr(FloatText(*decimals, r.*Field)); };
  };
  auto kr = [](TMyEdit* Edit, double R::*Field) {
    return [Edit, Field](const R& r) { Edit->SetStr(FloatText(2, r.*Field)); };
  };
  GKontroll = Group("Kontroll av kg");
  GKontroll->setObjectName("GKontroll");
  EKgLevert = Add("¦Levering¦Delivery¦Levering¦¦", SortEditRo(F.Target(), "EKgLevert", 80));
  BindShown(F, EKgLevert, kg(EKgLevert, &R::KgLevert));
  EKgSortertFor = Add("¦Sortert andre¦Sorted others¦Sortert andre¦¦",
                      SortEditRo(F.Target(), "EKgSortertFor", 80));
  BindShown(F, EKgSortertFor, kg(EKgSortertFor, &R::KgSortertFor));
  EKgSortertDenne = Add("¦Sortert denne¦Sorted this¦Sortert denne¦¦",
                        SortEditRo(F.Target(), "EKgSortertDenne", 80));
  EGjenstar = Add("¦Gjenstår¦Remaining¦Att¦¦", SortEditRo(F.Target(), "EGjenstar", 80));

  GLager = Group("Intern kommentar lager");
  GLager->setObjectName("GLager");
  MemoLager = Add("", new QPlainTextEdit(F.Target()));
  MemoLager->setObjectName("MemoLager");
  MemoLager->setMinimumSize(220, 70);
  BindNote(F, MemoLager, &R::AnmerkningLager);

  Group("Avregnet")->setObjectName("GAvregnet");
  EKrAvrekna = Add("¦Avregnet¦Settled¦Avrekna¦¦", SortEditRo(F.Target(), "EKrAvrekna", 90));
  BindShown(F, EKrAvrekna, kr(EKrAvrekna, &R::KrAvrekna));
  EKrTrekk = Add("¦Trekk¦Deductions¦Trekk¦¦", SortEditRo(F.Target(), "EKrTrekk", 90));
  BindShown(F, EKrTrekk, kr(EKrTrekk, &R::KrTrekk));
  EUtbetaltPrKg = Add("¦Utbetalt pr Kg¦Paid per kg¦Utbetalt pr Kg¦¦",
                      SortEditRo(F.Target(), "EUtbetaltPrKg", 90));
  // Paid per kg is the settled amount less deductions over the sorted kg less overweight. 10000 kr
  // settled with 1000 kr deducted, for 1000 kg sorted of which 100 kg overweight, gives 9000 / 900
  // = 10.00. SafeDivide is used because the kg can be 0 in a new sorting.
  BindShown(F, EUtbetaltPrKg, [this](const R& r) {
    EUtbetaltPrKg->SetStr(
        FloatText(2, SafeDivide(r.KrAvrekna - r.KrTrekk, r.KgSortert - r.KgOvervekt)));
  });
  EndGroup();
  LUtAvLager = Add("", NamedLabel(F.Target(), "LUtAvLager",
                                  "Endre kasser eller kg for å ta levering ut av lager",
                                  "Change crates or kg to take the delivery out of store",
                                  "Endre kassar eller kg for å ta levering ut av lager"));
  LUtAvLager->setWordWrap(true);
  LUtAvLager->setMaximumWidth(240);
  // Hidden from the start; RecordLoaded decides for each record whether the hint applies.
  LUtAvLager->hide();
}

// ---------------------------------------------------------------------------
// TSorteringEdit2

TSorteringEdit2::TSorteringEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Delivery(Fields),
      Exits(Fields),
      Head(Fields),
      Figures(Fields),
      Comment(Fields, LoginProfile.MemberLogin),
      Control(Fields, decimals_) {
  // The panels were built in the initializer list, so all their controls exist from here on.
  // ConnectControls and KeepTabOrder depend on that, and ApplyRights comes after the buttons are
  // made because it shows, hides and enables several of them.
  setObjectName("SorteringEdit2");
  Panel->setObjectName("Panel");
  FinishLayout();
  // At least 900 wide, or wider if the finished layout already asked for more; the height is left
  // as the layout set it.
  resize(std::max(900, width()), height());
  AddBottomButtons();
  KeepTabOrder();
  ConnectControls();
  AddPrevNextButtons();
  AddPrintButton();
  ReportMissingRowControls();
  ApplyRights(Rec());
  AnchorAtCurrentSize(this);
}

void TSorteringEdit2::AddBottomButtons() {
  // Beside the close and save buttons of the edit frame; its browse and
  // print buttons follow them.
  auto bottomButton = [&](const char* Name, const char* Nb, const char* En, int Width) {
    return AddFormButton(Name, Nb, En, Nb, {}, Width);
  };
  BtnVisOrg = bottomButton("BtnVisOrg", "Vis Org Data", "Show original data", 126);
  BtnVisOrg->SetHints("Viser opprinnelige data før korrigeringer", "Shows the data before corrections",
                      "Viser opphavlege data før korrigeringar");
  BtnRedigerLev = bottomButton("BtnRedigerLev", "Rediger leveringer", "Edit deliveries", 126);
  BtnRedigerLev->SetHints("Viser leveringsnummer på denne sortering",
                          "Shows the delivery numbers of this sorting",
                          "Viser leveringsnummer på denne sorteringa");
  BtnRedigerLev->SetUserLevel(8);
  BtnVisAvregnet = bottomButton("BtnVisAvregnet", "Vis Avregnet", "Show settled", 100);
  BtnVisAvregnet->SetHints("Kr pr kg for hver prisgruppe uten trekk",
                           "Kr per kg of each price group without deductions",
                           "Kr pr kg for kvar prisgruppe utan trekk");
}

void TSorteringEdit2::KeepTabOrder() {
  // The keyboard goes through the delivery, the sorting's head, the exits
  // and then the columns to the right, as the groups read.
  QWidget* previous = nullptr;
  for (const TRecordPanel<TSorteringRecord>* p :
       std::initializer_list<const TRecordPanel<TSorteringRecord>*>{&Delivery, &Head, &Exits,
                                                                     &Figures, &Comment, &Control})
    for (QWidget* w : p->Controls()) {
      // Controls that Tab cannot reach are left out of the chain. previous is carried over from
      // one panel to the next, so the last control of a panel leads to the first of the following
      // one.
      if (!(w->focusPolicy() & Qt::TabFocus)) continue;
      if (previous) QWidget::setTabOrder(previous, w);
      previous = w;
    }
}

void TSorteringEdit2::ConnectControls() {
  for (int i = 0; i < Rows; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EGr[k]->installEventFilter(this);
    EVare[k]->installEventFilter(this);
    // textEdited comes only from the user's typing, not from text set by code. That is why
    // ShowDerived can write fields without starting a new round, and why code that sets a kg field
    // must call Recompute itself.
    connect(EKg[k], &QLineEdit::textEdited, this, [this] { Recompute(); });
    connect(EAnt[k], &QLineEdit::textEdited, this, [this, i] { UnitsTyped(i); });
    // Emptying the name by hand clears the whole exit: the price group in the record and the kg in
    // the field. Any other typed text is ignored here, as a price group is chosen by clicking the
    // field.
    connect(EGr[k], &QLineEdit::textEdited, this, [this, i](const QString& T) {
      if (!T.trimmed().isEmpty()) return;
      SetRowPriceGroup(i, 0, "", 0);
      // SetRowPriceGroup has already recomputed, but with the old kg still in the field, since the
      // sums are read from the form. The field is therefore zeroed afterwards and the sums are
      // worked out once more.
      EKg[static_cast<std::size_t>(i)]->SetStr(FloatText(decimals_, 0));
      Recompute();
    });
  }
  connect(EKgOvervekt, &QLineEdit::textEdited, this, [this] { Recompute(); });
  for (TMyEdit* e : {EKassarInnveid, EKgInnveid})
    connect(e, &QLineEdit::textEdited, this, [this] {
      // Remembered for OKBtnClick, where edited crates or weighed-in kg are enough to set the
      // change flags, even for an old sorting with unchanged sorted kg.
      cratesEdited_ = true;
      ShowKgPrKasse();
    });
  connect(TKl1, &QLineEdit::textEdited, this, [this] { Recompute(); });
  connect(TKl2, &QLineEdit::textEdited, this, [this] { Recompute(); });
  for (TMyLabel* l : L) l->installEventFilter(this);
  connect(BtnHent, &QPushButton::clicked, this, [this] { Hent(); });
  connect(BtnOvervekt, &QPushButton::clicked, this, [this] { UpdateOvervekt(); });
  connect(BtnVisOrg, &QPushButton::clicked, this, [this] { ShowOrgData(); });
  connect(BtnRedigerLev, &QPushButton::clicked, this, [this] { EditDeliveries(); });
  connect(BtnVisAvregnet, &QPushButton::clicked, this, [this] { ToggleAvregnet(); });
  FKHovedgruppe->OnFKChanged = [this](TFKLookup*) {
    // Filling the form from a record also changes this field. RecordToForm sets the sub groups and
    // the damage labels itself, so the handler answers only to changes made afterwards.
    if (filling_) return;
    FKUndergruppe->ChangeMaster(FKHovedgruppe->Text());
    FillDamageLabels();
  };
}

// Sets what the login may see and change. A member only reads; others need level 4 for a sorting
// not approved and level 9 for an approved one. Level 6 can thus edit until approval and only read
// afterwards.
void TSorteringEdit2::ApplyRights(const TSorteringRecord& R) {
  const bool isNew = R.Header.RecNo <= 0;
  const bool member = LoginProfile.MemberLogin;
  const int level = CurrentUser.Level;
  const bool approved = R.Godkjent != 0;
  const bool readOnly = member || (approved && level < 9) || (!approved && level < 4);
  if (readOnly) SetReadOnly(true);
  // Whoever may approve may also take the approval back, as level 9 is also what editing an
  // approved sorting needs.
  CGodkjent->setEnabled(level >= 9 && !readOnly);
  BtnVisOrg->setVisible(level >= 10);
  BtnHent->setVisible(isNew || level >= 8);
  BtnOvervekt->setVisible(LoginProfile.StaffLogin && level >= 6 && !readOnly);
  BtnOvervekt->setEnabled(!approved);
  // The caption is a widget of its own, so it has to be hidden together with its field. A new
  // sorting has not been settled and has no price per kg to show.
  if (TMyLabel* caption = Fields.CaptionOf(EUtbetaltPrKg)) caption->setVisible(!isNew);
  EUtbetaltPrKg->setVisible(!isNew);
  if (member) {
    GEffektivitet->hide();
    GKontroll->hide();
    GLager->hide();
    for (TMyLabel* l : L) l->hide();
  }
}

// The record under edit itself and not a copy: what is written through this reference stays,
// without passing through the fields. Use Current for calculations that must leave it alone.
TSorteringRecord& TSorteringEdit2::Rec() { return *static_cast<TSorteringRecord*>(EditRecord()); }

// Starts from the edit record so that values without a field, such as the price group ids and the
// original kg, come along, and then lays the form's contents over it. The edit record is not
// changed.
TSorteringRecord TSorteringEdit2::Current() {
  TSorteringRecord r = Rec();
  FormToRecord(&r);
  return r;
}

// Looks up each row's controls by object name, so a renamed control is reported when the form
// opens. Two of the reported names differ from the names searched for: EGr1 is reported as
// EGruppe1 and LPr1 as ELbl1.
void TSorteringEdit2::ReportMissingRowControls() {
  std::string missing;
  for (int i = 1; i <= Rows; ++i) {
    const std::string n = std::to_string(i);
    auto has = [&](const std::string& Name) {
      return findChild<QWidget*>(QString::fromStdString(Name)) != nullptr;
    };
    if (!has("EGr" + n)) missing += "EGruppe" + n + " not Found\n";
    if (!has("EKg" + n)) missing += "EKg" + n + " not Found\n";
    if (!has("LPr" + n)) missing += "ELbl" + n + " not Found\n";
    if (!has("EVare" + n)) missing += "EVare" + n + " not Found\n";
    if (!has("EAnt" + n)) missing += "EAnt" + n + " not Found\n";
  }
  if (!missing.empty()) UiBridge().MessageDlg(missing, TMsgDlgType::Error, mbOK);
}

void TSorteringEdit2::FillDamageLabels() {
  std::string main = TrimText(FKHovedgruppe->Text());
  // The main group in the form goes first, as it may have been changed since the record was read;
  // the record's own is used only while the field is blank.
  if (main.empty()) main = TrimText(Rec().Hovedgruppe.get());
  std::string text;
  if (dBFK != nullptr && !main.empty()) {
    auto code = std::make_unique<TFKRecord>();
    if (dBFK->GetCode("F1", main, code.get())) {
      text = HovedGruppeKommentarer(*code);
      // PickItem hands this filter to the item search, so the items offered follow the main group
      // found here.
      itemFilter_ = "|" + main;
    }
  }
  if (StrIsBlank(text)) text = kSortEditDefaultDamage;
  std::vector<std::string> lines;
  std::string rest = text;
  // Splits at LF and drops a CR before it, so both kinds of line ends work. Blank lines are
  // skipped and leave no empty label: "Slag", an empty line and "Kork" give L[1] = "Slag" and L[2]
  // = "Kork".
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    std::string line = rest.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!StrIsBlank(line)) lines.push_back(line);
    if (nl == std::string::npos) break;
    rest = rest.substr(nl + 1);
  }
  for (std::size_t i = 1; i < L.size(); ++i)
    L[i]->setText(i - 1 < lines.size() ? QString::fromStdString(lines[i - 1]) : QString());
}

void TSorteringEdit2::RecordLoaded(void* Record) {
  const auto* r = static_cast<const TSorteringRecord*>(Record);
  // The kg as stored, which OKBtnClick compares with the sum on the form to see whether the sorted
  // kg were changed.
  storedKgSortert_ = r->KgSortert;
  LUtAvLager->hide();
  // The hint about taking the delivery out of store is for staff only, and only for a sorting with
  // exactly one delivery, dated less than 60 days ago and without crates. A sorting 59 days old
  // still qualifies, one of 60 days does not.
  if (!LoginProfile.StaffLogin || SorteringLevCount(*r) != 1) return;
  if (TodayDayNumber() - r->Dato >= 60 || SorteringKasserTotal(*r) != 0) return;
  if (dBLevering == nullptr) return;
  for (int i = 0; i < SorteringLevRader; ++i) {
    if (r->Levering[i].LeveringFp <= 0) continue;
    auto d = std::make_unique<TLeveringRecord>();
    if (dBLevering->GetRecord(r->Levering[i].LeveringFp, d.get()) && d->DatoUt < 1000)
      LUtAvLager->show();
  }
}

void TSorteringEdit2::RecordToForm(const void* Record) {
  TSorteringRecord r;
  // Works on a copy, so the corrections below reach the screen without changing the record passed
  // in. It also allows Hent to pass the edit record itself.
  std::memcpy(&r, Record, sizeof r);
  filling_ = true;
  // 1. Start and end the right way round.
  if (r.StartTid > r.SluttTid) std::swap(r.StartTid, r.SluttTid);
  // 2. A new sorting: the kg sorted before from its delivery.
  if (r.Header.RecNo <= 0 && dBSortering != nullptr) {
    double kg = 0;
    if (dBSortering->GetSortedKg(r.Levering[0].LeveringFp, kg)) r.KgSortertFor = kg;
  }
  // 3.
  if (r.KgInnveid == 0) r.KgInnveid = SorteringKgInnTotal(r);
  // 4.
  decimals_ = r.KgSortert > 9999 ? 0 : r.KgSortert > 999 ? 1 : 2;
  Exits.ShowDecimals(decimals_);
  // 5. The fields; the sub groups are those of the main group.
  FKUndergruppe->ChangeMaster(r.Hovedgruppe.get());
  TBuiltEdit::RecordToForm(&r);
  // Cleared before the derived values are shown. ShowDerived raises and clears the flag itself; it
  // is a plain flag and not a counter, so a call to ShowDerived inside a longer filling would end
  // the guard too early.
  filling_ = false;
  // 6. The derived values.
  ShowKgPrKasse();
  FillDamageLabels();
  ShowDerived(r);
}

// Takes the sums from the read-only fields, so the record gets the figures the user saw, with the
// decimals shown there. The overweight is not among them, as it has a bound field of its own.
void TSorteringEdit2::AfterRead(TSorteringRecord& R) {
  // The sums as the form worked them out.
  R.KgSortert = SortEditValue(EKgSortert);
  R.KgKlasse1 = SortEditValue(EKlasse[0]);
  R.KgKlasse2 = SortEditValue(EKlasse[1]);
  R.KgUtkast = SortEditValue(EKlasse[2]);
}

void TSorteringEdit2::ShowDerived(const TSorteringRecord& R) {
  filling_ = true;
  // The percentages are shares of the sorted kg less overweight. With 1000 kg sorted and 50 kg
  // overweight, an exit of 475 kg is 475 / 950 = 50.0 %. The overweight is measured against the
  // same base, so the sum line can pass 100 %.
  const double paid = R.KgSortert - R.KgOvervekt;
  for (int i = 0; i < Rows; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // The same label holds either the exit's kroner or its share, as ToggleAvregnet has set it.
    if (showAvregnet_)
      LPr[k]->setText(QString::fromStdString(FloatText(2, R.KrUtgang[i])));
    else
      LPr[k]->setText(QString::fromStdString(FloatText(1, PercentOf(R.Utgang[i].Kg, paid)) + " %"));
  }
  EKgSortert->SetStr(FloatText(decimals_, R.KgSortert));
  const double parts[5] = {R.KgKlasse1, R.KgKlasse2, R.KgUtkast, R.KgOvervekt,
                           R.KgKlasse1 + R.KgKlasse2 + R.KgUtkast + R.KgOvervekt};
  for (std::size_t s = 0; s < 5; ++s) {
    EKlasse[s]->SetStr(FloatText(decimals_, parts[s]));
    LKlassePro[s]->setText(QString::fromStdString(FloatText(1, PercentOf(parts[s], paid)) + " %"));
  }
  EKgSortertDenne->SetStr(FloatText(decimals_, R.KgSortert));
  // What is left of the delivery: 5000 kg delivered, 1200 sorted in other sortings and 800 in this
  // one leave 3000. The result is not held at 0, so sorting more than was delivered shows as a
  // negative figure.
  EGjenstar->SetStr(FloatText(decimals_, R.KgLevert - R.KgSortertFor - R.KgSortert));
  // Times are counted in days, hence the factor 24. A span of 0.25 is 6 hours, and 3000 kg then
  // give 500 kg per hour. When the end is not after the start both fields are blank, which also
  // avoids dividing by zero.
  const double span = R.SluttTid - R.StartTid;
  ETidBrukt->SetStr(span > 0 ? TimeText(true, span) : std::string());
  const double hours = span * 24;
  EKgTime->SetStr(hours > 0 ? FloatText(0, R.KgSortert / hours) : std::string());
  filling_ = false;
}

// The one way from a change on the form to new sums: read the form into a copy, calculate, show.
// The edit record keeps its old sums meanwhile.
void TSorteringEdit2::Recompute() {
  if (filling_) return;
  TSorteringRecord r = Current();
  CalcSorteringSums(r);
  ShowDerived(r);
}

void TSorteringEdit2::ShowKgPrKasse() {
  const double kg = SortEditValue(EKgInnveid);
  std::int32_t crates = 0;
  ParseIntText(EKassarInnveid->GetStr(), crates);
  // Without a positive crate count there is nothing to divide by, so the field is emptied rather
  // than left with the last figure.
  if (crates <= 0) {
    EKgPrKasse->SetStr("");
    return;
  }
  const double per = kg / crates;
  // Small weights get more decimals: 330 kg in 40 crates show 8.25, 500 kg in 40 crates show 12.5,
  // and 6000 kg in 40 crates show 150.
  EKgPrKasse->SetStr(FloatText(per > 100 ? 0 : per > 10 ? 1 : 2, per));
}

void TSorteringEdit2::UnitsTyped(int Row) {
  if (filling_ || Row < 0 || Row >= Rows) return;
  const auto k = static_cast<std::size_t>(Row);
  std::int32_t units = 0;
  ParseIntText(EAnt[k]->GetStr(), units);
  // The kg follow from the units: 40 units of 12.5 kg give 500. Kg typed earlier are replaced, and
  // without an item the weight per unit is 0, so the kg become 0 as well.
  EKg[k]->SetStr(FloatText(decimals_, units * static_cast<double>(Exits.ItemKg[k])));
  // Red kg warn that the line has no price group name yet.
  SortEditColour(EKg[k], StrIsBlank(EGr[k]->GetStr()) ? Qt::red : Qt::black);
  Recompute();
}

void TSorteringEdit2::SetRowPriceGroup(int Row, std::int32_t Fp, const std::string& Name,
                                       std::uint8_t Klasse) {
  if (Row < 0 || Row >= Rows) {
    UiBridge().MessageDlg("Tag Nr (" + std::to_string(Row + 1) + ") is not valid: " + Name,
                          TMsgDlgType::Error, mbOK);
    return;
  }
  // Written into the edit record at once, because the field shows only the name and is never read
  // back. Recompute then finds the new group and class through Current, which starts from this
  // record.
  TSorteringUtgang& u = Rec().Utgang[Row];
  u.PrisGruppe = Fp;
  u.PrisGruppeNavn.set(Utf8Left(Name, 15));
  u.Klasse = Klasse;
  // Only a full clearing, with neither id nor name, removes the kg. Changing to another group
  // keeps them.
  if (Fp <= 0 && Name.empty()) u.Kg = 0;
  filling_ = true;
  EGr[static_cast<std::size_t>(Row)]->SetStr(u.PrisGruppeNavn.get());
  SortEditColour(EGr[static_cast<std::size_t>(Row)], Qt::black);
  filling_ = false;
  Recompute();
}

void TSorteringEdit2::SetRowItem(int Row, std::int32_t Fp, const std::string& Name, double KgPrEnhet) {
  if (Row < 0 || Row >= Rows) return;
  const auto k = static_cast<std::size_t>(Row);
  // Unlike the price group, the item is not put into the record here. It waits in the panel until
  // the field's binding writes it.
  Exits.ItemFp[k] = Fp;
  Exits.ItemKg[k] = static_cast<float>(KgPrEnhet);
  EVare[k]->SetStr(Utf8Left(Name, 20));
  // The old count belonged to the former item with its own weight per unit, so it has to be typed
  // again. The kg stay until then.
  EAnt[k]->SetStr("");
}

void TSorteringEdit2::PickPriceGroup(int Row) {
  if (LoginProfile.MemberLogin || ReadOnly() || dBPrisGruppe == nullptr) return;
  if (Row < 0 || Row >= Rows) {
    // SetRowPriceGroup is called for a row out of range just to report it; it gives the message
    // and changes nothing.
    SetRowPriceGroup(Row, 0, "", 0);
    return;
  }
  auto pg = std::make_unique<TPrisGruppeRecord>();
  // Offers the price groups of the main and sub group now in the form, with the row's present
  // group handed along. If nothing is chosen the row stays as it was.
  if (!dBPrisGruppe->SelectPriceGroupBySubGroup(this, TrimText(FKHovedgruppe->Text()),
                                                TrimText(FKUndergruppe->Text()),
                                                Rec().Utgang[Row].PrisGruppe, pg.get()))
    return;
  SetRowPriceGroup(Row, pg->Header.RecNo, pg->Navn.get(), static_cast<std::uint8_t>(pg->Klasse));
}

void TSorteringEdit2::PickItem(int Row) {
  if (ReadOnly() || Row < 0 || Row >= Rows || dBVare == nullptr) return;
  std::int32_t fp = Exits.ItemFp[static_cast<std::size_t>(Row)];
  // The item search of the products module, through the screen registry.
  TScreenArgs args;
  args.Text = itemFilter_;
  args.P2 = fp;
  fp = ChooseOnScreen("TVareSearch", this, args);
  // Nothing chosen: the item, its name and the units stay as they were.
  if (fp <= 0) return;
  auto v = std::make_unique<TVareRecord>();
  if (!dBVare->GetRecord(fp, v.get())) return;
  SetRowItem(Row, fp, v->Navn.get(), v->KgPrEnhet);
}

bool TSorteringEdit2::eventFilter(QObject* Watched, QEvent* Event) {
  const auto type = Event->type();
  for (int i = 0; i < Rows; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (Watched == EGr[k] && type == QEvent::MouseButtonRelease) {
      PickPriceGroup(i);
      // Returning false lets the field handle the click as well, so the cursor is still placed
      // there.
      return false;
    }
    if (Watched == EVare[k]) {
      if (type == QEvent::MouseButtonRelease) {
        PickItem(i);
        return false;
      }
      if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        // Either key clears the whole item, with id, weight and units, since a name with one
        // letter removed would no longer match the id. The key is swallowed in a read-only form
        // too, but then changes nothing.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
          if (!ReadOnly()) {
            Exits.ItemFp[k] = 0;
            Exits.ItemKg[k] = 0;
            EVare[k]->SetStr("");
            EAnt[k]->SetStr("");
          }
          return true;
        }
        // Tab and Shift+Tab must get through, or the keyboard could not leave the field.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
        return true;  // only Delete and Backspace type here
      }
    }
  }
  if (type == QEvent::MouseButtonRelease && !ReadOnly()) {
    // Clearing the note takes a level above 5. A click below that level falls to the loop, which
    // starts at 1 and so finds nothing to add.
    if (Watched == L[0] && CurrentUser.Level > 5) {
      Memo1->clear();
    } else {
      for (std::size_t i = 1; i < L.size(); ++i)
        if (Watched == L[i] && !L[i]->text().isEmpty()) {
          QString t = Memo1->toPlainText();
          if (!t.isEmpty()) t += "\n";
          // Adds the damage kind as a line of its own after what the note already holds; the first
          // one starts without an empty line.
          Memo1->setPlainText(t + L[i]->text());
        }
    }
  }
  return TBuiltEdit::eventFilter(Watched, Event);
}

void TSorteringEdit2::ToggleAvregnet() {
  showAvregnet_ = !showAvregnet_;
  Recompute();
}

void TSorteringEdit2::UpdateOvervekt() {
  TSorteringRecord r = Current();
  // The class sums must match the exits now on the form before the percentage is taken of them.
  CalcSorteringSums(r);
  // Overweight is a percentage of class 1 and class 2 together, without the disposed kg: 800 and
  // 200 kg at 3 percent give 30.
  const double kg = (r.KgKlasse1 + r.KgKlasse2) * r.OvervektProsent / 100;
  EKgOvervekt->SetStr(FloatText(decimals_, kg));
  Recompute();
}

void TSorteringEdit2::FillPriceGroupsOfMain(TSorteringRecord& R) {
  // All exits are emptied first, so none of the old groups or kg remain even when the list below
  // cannot be read.
  for (int i = 0; i < Rows; ++i) std::memset(&R.Utgang[i], 0, sizeof R.Utgang[i]);
  if (dBPrisGruppe == nullptr) return;
  TStrFpList list;
  if (!dBPrisGruppe->RequestList(PrisGruppeView::ListType, PrisGruppeView::Select, 1, 0, 0, 0,
                                 "SA|" + TrimText(R.Hovedgruppe.get()), list, false))
    return;
  struct Group {
    std::int32_t Fp;
    std::string Name;
    std::uint8_t Klasse;
  };
  std::vector<Group> groups;
  auto pg = std::make_unique<TPrisGruppeRecord>();
  for (std::int32_t row = 0; row < list.Count(); ++row) {
    const TStrLongRec* item = list.GetItem(row);
    if (item == nullptr || item->Fp <= 0) continue;
    // The list gives only ids here; each record is read for its name and class, and one that
    // cannot be read is left out.
    if (!dBPrisGruppe->GetRecord(item->Fp, pg.get())) continue;
    groups.push_back({item->Fp, pg->Navn.get(), static_cast<std::uint8_t>(pg->Klasse)});
  }
  // Sorted by name without regard to case, and groups with equal names keep the order of the list.
  // Only as many as the form has rows are used, so the last names in the alphabet fall away first.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& A, const Group& B) { return UpperText(A.Name) < UpperText(B.Name); });
  for (std::size_t j = 0; j < groups.size() && j < static_cast<std::size_t>(Rows); ++j) {
    R.Utgang[j].PrisGruppe = groups[j].Fp;
    R.Utgang[j].PrisGruppeNavn.set(Utf8Left(groups[j].Name, 15));
    R.Utgang[j].Klasse = groups[j].Klasse;
  }
}

bool TSorteringEdit2::Hent() {
  TSorteringRecord& r = Rec();
  // Typed values go into the edit record before the search. They stay there even if no delivery is
  // found.
  FormToRecord(&r);
  const bool isNew = r.Header.RecNo <= 0;
  std::string text = TrimText(ELeveringNr->GetStr());
  // The field may list several deliveries separated by commas; only the first counts, so
  // "1201,1202" fetches 1201.
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) text = text.substr(0, comma);
  std::int32_t nr = 0;
  ParseIntText(text, nr);
  int y = 0, m = 0, d = 0;
  DecodeDateValue(TodayDayNumber(), y, m, d);
  // This year up to today comes first, then the two whole years before it. A number used again
  // each year thus finds its newest delivery.
  const std::vector<std::pair<std::int32_t, std::int32_t>> periods = {
      {EncodeDayNumber(1, 1, y), TodayDayNumber()},
      {EncodeDayNumber(1, 1, y - 1), EncodeDayNumber(31, 12, y - 1)},
      {EncodeDayNumber(1, 1, y - 2), EncodeDayNumber(31, 12, y - 2)}};
  const std::int32_t fp = SortEditFindDelivery(this, r.MedlemFp, nr, periods);
  auto del = std::make_unique<TLeveringRecord>();
  if (fp <= 0 || dBLevering == nullptr || !dBLevering->GetRecord(fp, del.get())) {
    UiBridge().MessageDlg("Levering ikkje funnen", TMsgDlgType::Warning, mbOK);
    return false;
  }
  // 3. The sorting from the delivery.
  const double kgIn = r.KgInnveid;
  const std::uint16_t cratesIn = r.KassarInnveid;
  InitSorteringFromLevering(*del, r);
  r.KgInnveid = kgIn;
  r.KassarInnveid = cratesIn;
  r.Header.ChangedBy.set(Utf8Left(CurrentUser.Name.get(), 16));
  r.RegistrertAv.set(Utf8Left(CurrentUser.Name.get(), 30));
  r.OvervektProsent = SortEditMainOverweight(del->Hovedgruppe.get());
  if (r.KgInnveid == 0) r.KgInnveid = LeveringKg(*del);
  // Adding 0.4 before rounding turns most started crates into a whole one: 10.3 becomes 10.7 and
  // gives 11, while 10.0 gives 10. The lower limit 0 keeps a negative count from wrapping round in
  // the unsigned field.
  if (r.KassarInnveid == 0)
    r.KassarInnveid = static_cast<std::uint16_t>(std::max(0, SortEditRoundEven(del->AntKasser + 0.4)));
  // An existing sorting keeps its own note and date when its delivery is fetched again.
  if (isNew) {
    r.Anmerkning.set(Utf8Left(del->Anmerkning.get(), 200));
    r.Dato = TodayDayNumber();
  }
  r.KgLevert = LeveringKgLessOvervekt(*del);
  double sorted = 0;
  if (dBSortering != nullptr && dBSortering->GetSortedKg(del->Header.RecNo, sorted))
    r.KgSortertFor = sorted - r.KgSortert;
  // 4. A new sorting gets the main group's price groups.
  if (isNew) FillPriceGroupsOfMain(r);
  RecordToForm(&r);
  // RecordToForm asks the server's sorted kg for a new sorting; the fetch's
  // own figure stands.
  EKgSortertFor->SetStr(FloatText(decimals_, r.KgSortertFor));
  // The new values were set by code and not typed, so the form is told outright that there is
  // something to save.
  SetForcedChanged(true);
  return true;
}

void TSorteringEdit2::TakeDeliveries(const TSorteringLevering (&Block)[SorteringLevBlokk]) {
  TSorteringRecord& r = Rec();
  // Brings typed values into the record first; the delivery block then replaces only the
  // deliveries.
  FormToRecord(&r);
  std::memcpy(r.Levering, Block, sizeof r.Levering);
  std::int32_t crates = 0;
  double kg = 0;
  for (int i = 0; i < SorteringLevRader; ++i) {
    crates += r.Levering[i].Kassar;
    // Kg count only for rows with a delivery id or number, while crates are summed over all rows.
    if (r.Levering[i].LeveringFp > 0 || r.Levering[i].LeveringNr > 0) kg += r.Levering[i].Kg;
  }
  EKassarInnveid->SetInt(crates);
  EKgInnveid->SetStr(FloatText(2, kg));
  ELeveringNr->SetStr(SorteringLevNrList(r));
  SetRecChangeFlags(2, &r);
  cratesEdited_ = true;
  SetForcedChanged(true);
  ShowKgPrKasse();
}

void TSorteringEdit2::EditDeliveries() {
  TSorteringRecord r = Current();
  TSorteringEditLeveringer dlg(this, r);
  if (dlg.ShowModal() != mrOk) return;
  TSorteringLevering block[SorteringLevBlokk];
  // Starts as a copy of the record's block, because the dialog fills only the rows it shows and
  // sets only some of their fields.
  std::memcpy(block, r.Levering, sizeof block);
  dlg.RowsToBlock(block);
  TakeDeliveries(block);
}

void TSorteringEdit2::ShowOrgData() {
  TSorteringShowOrgKg dlg(this, this, Current());
  dlg.ShowModal();
}

void TSorteringEdit2::OKBtnClick(QObject* Sender) {
  if (!ReadOnly() && (Sender == nullptr || Sender == OKBtn)) {
    TSorteringRecord& r = Rec();
    // The change flags are set for a sorting less than 365 days old, or when the kg sum differs by
    // more than 0.01 from the stored one, or when crates or weighed-in kg were edited. This has to
    // happen before the base class handles the click.
    const bool young = TodayDayNumber() - r.Dato < 365;
    const bool kgChanged = std::fabs(SortEditValue(EKgSortert) - storedKgSortert_) > 0.01;
    if (young || kgChanged || cratesEdited_) SetRecChangeFlags(2, &r);
  }
  TBuiltEdit::OKBtnClick(Sender);
}

// ---------------------------------------------------------------------------
// TSorteringEditLeveringer

TSorteringEditLeveringer::TSorteringEditLeveringer(QWidget* Owner, const TSorteringRecord& Sorting)
    : TMyLanForm2(Owner), sorting_(Sorting) {
  setObjectName("SorteringEditLeveringer");
  SetCaption(LanText("¦Leveringer¦Deliveries¦Leveringar¦¦"));
  BtnCancel->SetCaptions("Avbryt", "Cancel", "Avbryt");
  auto* g = new QGridLayout(Panel1);
  g->addWidget(NamedLabel(Panel1, "LHNr", "LeveringsNr", "Delivery no", "LeveringsNr"), 0, 0);
  g->addWidget(NamedLabel(Panel1, "LHKasser", "Kasser", "Crates", "Kassar"), 0, 1);
  g->addWidget(NamedLabel(Panel1, "LHKg", "Kg", "Kg", "Kg"), 0, 2);
  for (int i = 0; i < SorteringLevRader; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::string n = std::to_string(i + 1);
    ENr[k] = NamedEdit(Panel1, "ENr" + n, 80, eInt);
    EKasser[k] = NamedEdit(Panel1, "EKasser" + n, 60, eInt);
    EKg[k] = NamedEdit(Panel1, "EKg" + n, 90, eReal);
    // Crates and kg cannot be typed; they come from the delivery found for the number, or from
    // FordelKg.
    EKasser[k]->SetEditable(false);
    EKg[k]->SetEditable(false);
    const TSorteringLevering& e = Sorting.Levering[i];
    // The id behind the number shown. It must follow every change of the number, which NumberLeft
    // takes care of.
    fp_[k] = e.LeveringFp;
    ENr[k]->SetStr(e.LeveringNr > 0 ? std::to_string(e.LeveringNr) : std::string());
    EKasser[k]->SetStr(e.LeveringNr > 0 || e.LeveringFp > 0 ? std::to_string(e.Kassar) : std::string());
    EKg[k]->SetStr(e.LeveringNr > 0 || e.LeveringFp > 0 ? FloatText(1, e.Kg) : std::string());
    ENr[k]->installEventFilter(this);
    g->addWidget(ENr[k], i + 1, 0);
    g->addWidget(EKasser[k], i + 1, 1);
    g->addWidget(EKg[k], i + 1, 2);
    BtnVisKasser[k] = NamedButton(Panel1, "BtnVisKasser" + n, "Vis kasser", "Show crates", "Vis kassar");
    g->addWidget(BtnVisKasser[k], i + 1, 3);
    connect(BtnVisKasser[k], &QPushButton::clicked, this, [this, i] { VisKasser(i); });
  }
  // The first delivery is fixed here, which is why eventFilter starts at row 1. On the edit form
  // it is fetched with Hent.
  ENr[0]->SetEditable(false);
  BtnFordel = NamedButton(Panel1, "BtnFordel", "Fordel kg", "Distribute kg", "Fordel kg");
  BtnFordel->SetHints("Regn ut kg ihht fordeling av kasser.", "Work out kg by the crates' shares.",
                      "Rekn ut kg etter fordeling av kassar.");
  g->addWidget(BtnFordel, SorteringLevRader + 1, 0, 1, 3);
  connect(BtnFordel, &QPushButton::clicked, this, [this] { FordelKg(); });
  resize(430, 260);
  Panel1->setGeometry(8, 8, 414, 200);
  BtnCancel->move(8, 220);
  BtnOK->move(88, 220);
  AnchorAtCurrentSize(this);
}

bool TSorteringEditLeveringer::eventFilter(QObject* Watched, QEvent* Event) {
  // The lookup waits until the field is left, so half typed numbers are not searched for.
  if (Event->type() == QEvent::FocusOut)
    for (int i = 1; i < SorteringLevRader; ++i)
      if (Watched == ENr[static_cast<std::size_t>(i)]) NumberLeft(i);
  return TMyLanForm2::eventFilter(Watched, Event);
}

void TSorteringEditLeveringer::NumberLeft(int Row) {
  if (Row < 0 || Row >= SorteringLevRader) return;
  const auto k = static_cast<std::size_t>(Row);
  std::int32_t nr = 0;
  ParseIntText(ENr[k]->GetStr(), nr);
  auto empty = [&] {
    EKasser[k]->SetStr("");
    EKg[k]->SetStr("");
  };
  // An emptied number removes the delivery from the row, with its id, crates and kg.
  if (nr <= 0) {
    fp_[k] = 0;
    ENr[k]->SetStr("");
    empty();
    return;
  }
  const std::int32_t day = sorting_.Dato;
  // The periods are counted from the sorting's date and not from today, and they widen from 90 to
  // 365 to 700 days back. A recent delivery is preferred, and 2 days after the sorting are
  // allowed.
  const std::int32_t fp = SortEditFindDelivery(
      this, sorting_.MedlemFp, nr, {{day - 90, day + 2}, {day - 365, day + 2}, {day - 700, day + 2}});
  auto d = std::make_unique<TLeveringRecord>();
  if (fp <= 0 || dBLevering == nullptr || !dBLevering->GetRecord(fp, d.get())) {
    UiBridge().MessageDlg(LanText("¦Levering¦Delivery¦Levering¦¦") + " " + std::to_string(nr) + " " +
                              LanText("¦finnes ikke hos produsent¦not found at producer¦finst ikkje hos produsent¦¦"),
                          TMsgDlgType::Warning, mbOK);
    fp_[k] = 0;
    empty();
    return;
  }
  fp_[k] = fp;
  // Compared without regard to case and outer blanks, so only a really different main group gives
  // the warning.
  if (UpperText(TrimText(d->Hovedgruppe.get())) != UpperText(TrimText(sorting_.Hovedgruppe.get()))) {
    UiBridge().MessageDlg(LanText("¦Hovedgruppe¦Main group¦Hovudgruppe¦¦") + " " +
                              TrimText(d->Hovedgruppe.get()) + " " +
                              LanText("¦er ulik¦is different from¦er ulik¦¦") + " " +
                              TrimText(sorting_.Hovedgruppe.get()),
                          TMsgDlgType::Warning, mbOK);
    empty();
    return;
  }
  EKasser[k]->SetStr(std::to_string(RoundUpInt(d->AntKasser)));
  EKg[k]->SetStr(FloatText(1, LeveringKg(*d)));
}

void TSorteringEditLeveringer::FordelKg() {
  double total = 0;
  for (int i = 0; i < SorteringLevRader; ++i) {
    const auto k = static_cast<std::size_t>(i);
    double crates = SortEditValue(EKasser[k]);
    // A row with a delivery but no crates gets its count from the delivery first, rounded up, as
    // the total must be complete before any share is worked out.
    if (fp_[k] > 0 && crates < 0.1 && dBLevering != nullptr) {
      auto d = std::make_unique<TLeveringRecord>();
      if (dBLevering->GetRecord(fp_[k], d.get())) {
        crates = RoundUpInt(d->AntKasser);
        EKasser[k]->SetStr(std::to_string(static_cast<std::int32_t>(crates)));
      }
    }
    total += crates;
  }
  // Stops a division by zero when no row has crates; the kg are then left as they are.
  if (total < 1) return;
  for (int i = 0; i < SorteringLevRader; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (StrIsBlank(EKasser[k]->GetStr())) continue;
    // Each row gets its crates' share of the sorted kg: 10 and 30 crates with 2000 kg give 500 and
    // 1500. Every share is rounded to one decimal, so the rows may add up to slightly more or less
    // than the total.
    EKg[k]->SetStr(FloatText(1, SortEditValue(EKasser[k]) * sorting_.KgSortert / total));
  }
}

void TSorteringEditLeveringer::RowsToBlock(TSorteringLevering (&Block)[SorteringLevBlokk]) const {
  for (int i = 0; i < SorteringLevRader; ++i) {
    const auto k = static_cast<std::size_t>(i);
    TSorteringLevering& e = Block[i];
    std::int32_t nr = 0, crates = 0;
    ParseIntText(ENr[k]->GetStr(), nr);
    ParseIntText(EKasser[k]->GetStr(), crates);
    e.LeveringNr = std::max(0, nr);
    // The id is kept only together with a positive number, so a row without a number leaves no
    // link to a delivery.
    e.LeveringFp = nr > 0 ? fp_[k] : 0;
    e.Kassar = crates;
    e.Kg = SortEditValue(EKg[k]);
  }
}

// ---------------------------------------------------------------------------
// TSorteringShowOrgKg

TSorteringShowOrgKg::TSorteringShowOrgKg(QWidget* Owner, TSorteringEdit2* Edit,
                                         const TSorteringRecord& Sorting)
    : TOverlappedEditForm(Owner), edit_(Edit), sorting_(Sorting) {
  setObjectName("SorteringShowOrgKg");
  SetCaption(LanText("¦Orginal data¦Original data¦Original data¦¦"));
  BtnOK->hide();
  auto* panel = new QWidget(this);
  auto* g = new QGridLayout(panel);
  g->setVerticalSpacing(1);
  g->addWidget(NamedLabel(panel, "LHPrisgruppe", "Prisgruppe", "Price group", "Prisgruppe"), 0, 0);
  g->addWidget(NamedLabel(panel, "LHOrginal", "Orginal", "Original", "Original"), 0, 1);
  double sum = 0;
  auto pg = std::make_unique<TPrisGruppeRecord>();
  for (int i = 0; i < SorteringUtganger; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::string n = std::to_string(i + 1);
    // Read as unsigned 16 bits, so a value stored as -1 counts as 65535 and not as no group.
    // ToSortering has to convert in the same way to put back the group shown here.
    const std::int32_t fp = static_cast<std::uint16_t>(Sorting.OrgPrisGruppe[i]);
    if (fp > 0 && dBPrisGruppe != nullptr && dBPrisGruppe->GetRecord(fp, pg.get())) {
      names_[k] = pg->Navn.get();
      classes_[k] = static_cast<std::uint8_t>(pg->Klasse);
    }
    EPrisGruppe[k] = SortEditRo(panel, ("EPrisGruppe" + n).c_str(), 130);
    EOrginal[k] = SortEditRo(panel, ("EOrginal" + n).c_str(), 80);
    EPrisGruppe[k]->SetStr(names_[k]);
    EOrginal[k]->SetStr(FloatText(2, Sorting.OrgKg[i]));
    sum += Sorting.OrgKg[i];
    g->addWidget(EPrisGruppe[k], i + 1, 0);
    g->addWidget(EOrginal[k], i + 1, 1);
  }
  ESum = SortEditRo(panel, "ESum", 80);
  ESum->SetStr(FloatText(2, sum));
  g->addWidget(NamedLabel(panel, "LSum", "Sum", "Sum", "Sum"), SorteringUtganger + 1, 0);
  g->addWidget(ESum, SorteringUtganger + 1, 1);
  // The lines above, Cancel and "Sortering" below them.
  TFormBuilder rows(this);
  rows.WideRow(panel);
  BtnSortering = NamedButton(this, "BtnSortering", "Sortering", "Sorting", "Sortering");
  BtnSortering->SetHints("Sett orginaldata til sortering", "Put the original data into the sorting",
                         "Set originaldata til sortering");
  rows.AddButtons({BtnCancel, BtnSortering});
  // The same level that shows the button for this window on the edit form.
  BtnSortering->setVisible(CurrentUser.Level >= 10);
  connect(BtnSortering, &QPushButton::clicked, this, [this] { ToSortering(); });
  rows.Finish();
  resize(std::max(260, width()), height());
}

void TSorteringShowOrgKg::ToSortering() {
  if (edit_ == nullptr) return;
  for (int i = 0; i < SorteringUtganger; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const std::int32_t fp = static_cast<std::uint16_t>(sorting_.OrgPrisGruppe[i]);
    // Clears the row where the original has neither group nor name. It also recomputes, but with
    // the row's old kg still in the field, so the sums are not right until the call after the
    // loop.
    edit_->SetRowPriceGroup(i, fp, names_[k], classes_[k]);
    edit_->EKg[k]->SetStr(FloatText(edit_->Decimals(), sorting_.OrgKg[i]));
  }
  // Setting the kg by code starts no calculation, so the sums are worked out once here when all
  // rows are in place.
  edit_->Recompute();
  done(mrOk);
}

#include "moc_SorteringEdit.cpp"
