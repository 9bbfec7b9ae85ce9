/*
 * Builds and runs the edit form for one record about a fruit producer, with tabs of controls bound
 * to the record and figures fetched from other tables. The constructor sets the edit rules and
 * builds the tabs. Filling shows a record and works out its locks, and reading takes the controls
 * back. Buttons that change the record copy it with Current(), alter the copy, write it to
 * EditRecord() and force the changed mark. For staff logins a timer also saves while the form is
 * open. The turnover analysis is computed for display and is not kept in the record.
 */
#include "fields/grenvakta/GrenvaktaEdit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fields/MyFelt.h"
#include "fields/MyGrenvakta.h"
#include "fields/grenvakta/GrenvaktaSoekFrame.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/TeigRecord.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/print/Print.h"

namespace {

using R = TGrenvaktaRecord;

// The test in AfterFormCreate is a strict less-than: level 4 opens the whole form read-only, level
// 5 may edit.
constexpr int kReadOnlyBelowLevel = 5;
// The access area behind viewer_.HasRight21. It is looked up once, in the constructor, so a change
// of rights takes effect the next time the form is opened.
constexpr int kAnalysisArea = 21;
// Only the start of the offered year list. An earlier year may still be typed, down to 2000, which
// is the limit ComputeAnalysis tests.
constexpr int kFirstAnalysisYear = 2010;

// Views the form asks for.
constexpr std::int16_t kFieldsOfYearView = 2;   // "Felter": the producer's fields of the year
// HentFelt takes cells from this view by position (list columns 1, 4 and 7), so a change in the
// view's column order changes what is written into an application.
constexpr std::int16_t kFieldPickView = 11;     // "Hent felt": the pick list

// Asked anew at each call, so a form left open over New Year requests the new year's fields, while
// the year list of the analysis tab stays as it was built.
std::int32_t CurrentYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(NowDateTime(), y, m, d);
  return y;
}

// Cuts a date value to its whole day: 45000.75 gives 45000. Zero and negative values give 0.
std::int32_t DayOf(double Date) { return Date > 0 ? static_cast<std::int32_t>(std::floor(Date)) : 0; }

// A cell for a computed figure. It is read-only both directly and through its tag's rule, and it
// is bound to nothing here: the caller either binds it or fills it with ShowFigure.
TMyEdit* FigureEdit(QWidget* Parent, const QString& Name, int Width = 80) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetDataType(eReal);
  e->setFixedWidth(Width);
  e->setReadOnly(true);
  SetTagOf(e, GrenvaktaTag::AlwaysReadOnly);
  return e;
}

// The zero test is made on the unrounded value, so 0.004 shown with two decimals is still written
// as a number, and only an exact 0 is left blank. A null edit is skipped.
void ShowFigure(TMyEdit* E, double Value, int Decimals, bool Grouped, bool BlankWhenZero = false) {
  if (!E) return;
  if (BlankWhenZero && Value == 0) {
    E->SetStr("");
    return;
  }
  E->SetStr(Grouped ? FloatGroupedText(Decimals, Value) : FloatShortText(Decimals, Value));
}

// The layout is handed back through Grid but belongs to the box, so callers add to it and never
// delete it.
QWidget* GridBox(QWidget* Parent, QGridLayout*& Grid) {
  auto* box = new QWidget(Parent);
  Grid = new QGridLayout(box);
  Grid->setContentsMargins(0, 0, 0, 0);
  Grid->setHorizontalSpacing(6);
  Grid->setVerticalSpacing(3);
  return box;
}

TMyLabel* Label(QWidget* Parent, const std::string& Triple, const char* Name = "") {
  return NamedLabel(Parent, Name, Triple);
}

// A memo bound to a text that may fill its whole field.
template <std::size_t N>
TEntryValue<R, std::string> FullTextValue(char (R::*Field)[N]) {
  // The member is taken as an array of known size N and passed on as such, so the whole field can
  // be used. A text that fills it has no room for a closing zero, so read the field through
  // GvFullText and not as a C string.
  return {[Field](const R& r) { return GvFullText(r.*Field); },
          [Field](R& r, std::string v) { SetGvFullText(r.*Field, v); }};
}

// An equipment name: typed, or chosen from the names the server knows,
// fetched when the list drops down.
class TGvNameCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void()> BeforePopup;
  // The hook must run before the base class opens the list, otherwise names it adds would come too
  // late for the list being shown. With no hook set this is a plain combo box.
  void showPopup() override {
    if (BeforePopup) BeforePopup();
    QComboBox::showPopup();
  }
};

}  // namespace

// A modal list in which several rows can be marked. The rows keep the order of Lines, so a row
// number can be used directly as an index into the caller's own data; sorting the list here would
// break that link.
TGvFieldPick::TGvFieldPick(QWidget* Parent, const std::vector<std::string>& Lines,
                           const std::vector<bool>& Marked)
    : QDialog(Parent) {
  setObjectName("GvFieldPick");
  setWindowTitle(QString::fromStdString(LanText("¦Velg felt¦Choose fields¦Vel felt¦¦")));
  setModal(true);
  auto* column = new QVBoxLayout(this);
  List = new QListWidget(this);
  List->setObjectName("ListFelt");
  List->setSelectionMode(QAbstractItemView::MultiSelection);
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(Lines[i]), List);
    // Marked may be shorter than Lines, and rows past its end start unmarked. The item was created
    // with List as its parent because setSelected has no effect on an item that is in no list.
    item->setSelected(i < Marked.size() && Marked[i]);
  }
  List->setMinimumSize(420, 200);
  column->addWidget(List);
  auto* buttons = new QHBoxLayout;
  BtnCancel = new QPushButton(QString::fromStdString(LanText("¦Avbryt¦Cancel¦Avbryt¦¦")), this);
  BtnCancel->setObjectName("BtnCancel");
  BtnOK = new QPushButton("OK", this);
  BtnOK->setObjectName("BtnOK");
  buttons->addStretch(1);
  buttons->addWidget(BtnCancel);
  buttons->addWidget(BtnOK);
  column->addLayout(buttons);
  // accept and reject decide what exec() returns, and HentFelt stores a choice only on accept. OK
  // with no row marked is therefore a real choice: it empties the application's fields.
  connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Walks the list from the top, so the result is in ascending row order whatever order the rows
// were clicked in. That order becomes the order of the stored fields.
std::vector<int> TGvFieldPick::MarkedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < List->count(); ++i)
    if (List->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

// The edit rules are lambdas over viewer_ and locked_. The viewer facts are copied once here,
// while the locks are set again by AfterFill for each record, so the rules follow the record
// without being registered again.
TGrenvaktaEdit::TGrenvaktaEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                               std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<R>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("GrenvaktaEdit");
  viewer_.MemberLogin = LoginProfile.MemberLogin;
  viewer_.Producer = LoginProfile.ProducerLogin;
  viewer_.Level = CurrentUser.Level;
  // A member login counts as without the right whatever its profile says, and the profile is then
  // not asked at all.
  viewer_.HasRight21 = !LoginProfile.MemberLogin && ProfileHasAccess(kAnalysisArea);

  // The rules of the tags.
  Fields.TagRule(GrenvaktaTag::AlwaysReadOnly, {.ReadOnly = true});
  Fields.TagRule(GrenvaktaTag::MemberReadOnly, {.EditWhen = [this] { return !viewer_.MemberLogin; }});
  Fields.TagRule(GrenvaktaTag::Application1, {.EditWhen = [this] { return !locked_[0]; }});
  Fields.TagRule(GrenvaktaTag::Application2, {.EditWhen = [this] { return !locked_[1]; }});

  BuildInfo();
  // Looked up by type after the first tab has been requested. findChild gives null when there is
  // no such child, which is why the later uses of Tabs test it first.
  Tabs = Panel->findChild<QTabWidget*>();
  BuildProdusent();
  BuildBygg();
  BuildFelter();
  BuildInnkjop();
  BuildProduksjon();
  BuildBesok();
  BuildSoknad(1);
  BuildSoknad(2);
  BuildUtstyr();
  BuildAnalyse();
  BuildRapport1();
  BuildRapport2();
  FinishLayout();

  // Only the interval and the handler are set here. FormShow starts the timer, and only for staff
  // logins.
  saveTimer_.setInterval(SaveIntervalMs);
  connect(&saveTimer_, &QTimer::timeout, this, [this] { SaveTimerTick(); });
}

// ---------------------------------------------------------------------------
// Building the tabs

void TGrenvaktaEdit::BuildInfo() {
  auto& f = Fields;
  TabInfo = Named(f.Tab("¦Info¦Info¦Info¦¦"), "TabInfo");
  f.Group("¦Dato'er¦Dates¦Datoar¦¦");
  // The writer is left empty: the control shows a whole day, while the record's value may carry a
  // time of day that a write from here would lose.
  DOpprettet = DateField(f, TEntryValue<R, std::int32_t>{[](const R& r) { return DayOf(r.Opprettet); }, {}},
                         "DOpprettet");
  EOpprettetAv = TextField(f, &R::OpprettetAv, "EOpprettetAv", 25);
  f.Row("¦Opprettet¦Created¦Oppretta¦¦", {DOpprettet, EOpprettetAv});
  DBesokInfo = DateField(f, TEntryValue<R, std::int32_t>{[](const R& r) { return DayOf(r.BesokDato); }, {}},
                         "DBesokInfo");
  // Also written from the two visit date controls: when the user types a date there, the current
  // user's name is put into this edit, and its binding carries the name into the record.
  EBesokAv = TextField(f, &R::BesokRegistrertAv, "EBesokAv", 25);
  f.Row("¦Besøk¦Visit¦Besøk¦¦", {DBesokInfo, EBesokAv});
  DEndret = DateField(f, TEntryValue<R, std::int32_t>{[](const R& r) { return DayOf(r.Endret); }, {}},
                      "DEndret");
  EEndretAv = TextField(f, &R::EndretAv, "EEndretAv", 25);
  f.Row("¦Endret¦Changed¦Endra¦¦", {DEndret, EEndretAv});
  f.EndGroup();
  for (QWidget* w : {static_cast<QWidget*>(DOpprettet), static_cast<QWidget*>(DBesokInfo),
                     static_cast<QWidget*>(DEndret)})
    SetTagOf(w, GrenvaktaTag::AlwaysReadOnly);
  // The names are shut for member logins only, unlike the dates above, which nobody may type in.
  for (QWidget* w : {EOpprettetAv, EBesokAv, EEndretAv}) SetTagOf(w, GrenvaktaTag::MemberReadOnly);
}

void TGrenvaktaEdit::BuildProdusent() {
  auto& f = Fields;
  TabProdusent = Named(f.Tab("¦Produsent¦Producer¦Produsent¦¦"), "TabProdusent");
  f.Group("¦Produsent¦Producer¦Produsent¦¦");
  ENavn = TextRow(f, "¦Navn¦Name¦Namn¦¦", &R::Navn, "ENavn", 30);
  EMobil = TextRow(f, "¦Mobil¦Mobile¦Mobil¦¦", &R::Mobil, "EMobil", 30);
  // The name is copied from the member record by ChooseProducer, so it is changed by choosing
  // another producer and not by typing.
  SetTagOf(ENavn, GrenvaktaTag::AlwaysReadOnly);
  SetTagOf(EMobil, GrenvaktaTag::AlwaysReadOnly);
  TMyEdit* born1 = CountField(f, &R::FodtAar1, "EFodtAar1", {.WidthChars = 6});
  TMyEdit* born2 = CountField(f, &R::FodtAar2, "EFodtAar2", {.WidthChars = 6});
  f.Row("¦Fødselsår¦Year of birth¦Fødselsår¦¦", {born1, born2});
  AmountRow(f, "¦Årsverk¦Man-years¦Årsverk¦¦", &R::Aarsverk, "EAarsverk", {.WidthChars = 6, .Decimals = 1});
  // The farm numbers are separate members of the record and not an array, so a table of member
  // pointers lets one loop build the three rows.
  const std::pair<std::int32_t R::*, std::int32_t R::*> farms[3] = {
      {&R::GardsNr1, &R::BruksNr1}, {&R::GardsNr2, &R::BruksNr2}, {&R::GardsNr3, &R::BruksNr3}};
  for (int k = 0; k < 3; ++k) {
    TMyEdit* g = CountField(f, farms[k].first, "EGardsNr", {.WidthChars = 6});
    TMyEdit* b = CountField(f, farms[k].second, "EBruksNr", {.WidthChars = 6});
    // CountField is given the same name for all three rows. The row number is added here so that
    // each control can be found by a name of its own, EGardsNr1 to EGardsNr3.
    g->setObjectName(QString("EGardsNr%1").arg(k + 1));
    b->setObjectName(QString("EBruksNr%1").arg(k + 1));
    f.Row("Nr " + std::to_string(k + 1), {g, b});
  }
  BtnVisProdusent = NamedButton(f.Target(), "BtnVisProdusent", "Vis produsent", "Show producer",
                                "Vis produsent");
  BtnProdusent = NamedButton(f.Target(), "BtnProdusent", "Produsent", "Producer", "Produsent");
  f.Row("", {BtnVisProdusent, BtnProdusent});
  connect(BtnVisProdusent, &QPushButton::clicked, this, [this] { OpenProducer(); });
  connect(BtnProdusent, &QPushButton::clicked, this, [this] { ChooseProducer(); });
  f.Group("¦Plan framover¦Plans¦Plan framover¦¦");
  Named(f.Check("¦Plante mer¦Plant more¦Plante meir¦¦", &R::PlanPlante), "CPlanPlante");
  Named(f.Check("¦Fornye felt¦Renew fields¦Fornye felt¦¦", &R::PlanFornye), "CPlanFornye");
  Named(f.Check("¦Leie mer jord¦Rent more land¦Leige meir jord¦¦", &R::PlanLeieMer), "CPlanLeieMer");
  Named(f.Check("¦Leie ut mer jord¦Rent out more land¦Leige ut meir jord¦¦", &R::PlanLeieUt), "CPlanLeieUt");
  Named(f.Check("¦Redusere eget fruktareal¦Reduce own fruit area¦Redusere eige fruktareal¦¦", &R::PlanRedusere),
        "CPlanRedusere");
  Named(f.Check("¦Utvide eget fruktareal¦Expand own fruit area¦Utvide eige fruktareal¦¦", &R::PlanUtvide),
        "CPlanUtvide");
  MemoRow(f, "¦Kommentar¦Comment¦Kommentar¦¦", &R::PlanKommentar, "MPlanKommentar", {.Height = 80});
  f.EndGroup();
}

void TGrenvaktaEdit::BuildBygg() {
  auto& f = Fields;
  TabBygg = Named(f.Tab("¦Bygg¦Buildings¦Bygg¦¦"), "TabBygg");
  SetTagOf(TabBygg, GrenvaktaTag::TitleTab);
  f.Group("¦Bygninger¦Buildings¦Bygningar¦¦");
  const std::pair<TGvBuilding R::*, const char*> buildings[4] = {
      {&R::Vaaningshus, "¦Våningshus¦Main house¦Våningshus¦¦"},
      {&R::Kaarhus, "¦Kårhus¦Retirement house¦Kårhus¦¦"},
      {&R::Driftsbygning1, "¦Driftsbygning 1¦Farm building 1¦Driftsbygning 1¦¦"},
      {&R::Driftsbygning2, "¦Driftsbygning 2¦Farm building 2¦Driftsbygning 2¦¦"}};
  for (int k = 0; k < 4; ++k) {
    // Copied out of the local table so that the lambdas below hold the member pointer by value.
    // They are called long after this function, and its table, are gone.
    const auto member = buildings[k].first;
    auto building = [member](const R& r) {
      TGvBuilding b;
      // Copied bytewise into a local, which is correctly aligned wherever the member lies inside
      // the record.
      std::memcpy(&b, &(r.*member), sizeof b);
      return b;
    };
    auto put = [member](R& r, const TGvBuilding& b) { std::memcpy(&(r.*member), &b, sizeof b); };
    // Three controls share one building. Each writer fetches the building as it stands in the
    // record, changes its own member and puts the whole back, so the three can be read in any
    // order without undoing each other.
    TMyEdit* built = CountField(
        f, TEntryValue<R, std::int32_t>{[=](const R& r) { return building(r).Bygd; },
                                        [=](R& r, std::int32_t v) { TGvBuilding b = building(r); b.Bygd = v; put(r, b); }},
        "EBygd", {.WidthChars = 6});
    TMyEdit* upgraded = CountField(
        f, TEntryValue<R, std::int32_t>{[=](const R& r) { return building(r).Oppgradert; },
                                        [=](R& r, std::int32_t v) {
                                          TGvBuilding b = building(r);
                                          b.Oppgradert = v;
                                          put(r, b);
                                        }},
        "EOppgradert", {.WidthChars = 6});
    TMyEdit* comment = TextField(
        f, TEntryValue<R, std::string>{[=](const R& r) { return building(r).Kommentar.get(); },
                                       [=](R& r, std::string v) {
                                         TGvBuilding b = building(r);
                                         b.Kommentar.set(v);
                                         put(r, b);
                                       }},
        "EByggKommentar", 30);
    comment->setMaxLength(60);
    built->setObjectName(QString("EBygd%1").arg(k + 1));
    upgraded->setObjectName(QString("EOppgradert%1").arg(k + 1));
    comment->setObjectName(QString("EByggKommentar%1").arg(k + 1));
    f.Row(buildings[k].second, {built, upgraded, comment});
  }
  TextRow(f, "¦Andre bygg¦Other buildings¦Andre bygg¦¦", &R::AndreBygg, "EAndreBygg", 40);
  f.Group("¦Utleige¦Rental¦Utleige¦¦");
  Named(f.Check("¦Har utleige¦Has rental¦Har utleige¦¦", &R::Utleie), "CUtleie");
  Named(f.Check("¦Har rom som kan leigast ut¦Has rooms to rent out¦Har rom som kan leigast ut¦¦", &R::UtleieRom),
        "CUtleieRom");
  Named(f.Check("¦Har rom for eigne arbeidarar¦Has rooms for own workers¦Har rom for eigne arbeidarar¦¦",
                &R::RomArbeidere),
        "CRomArbeidere");
  TextRow(f, "¦Kommentar¦Comment¦Kommentar¦¦", &R::UtleieKommentar, "EUtleieKommentar", 40);
  f.EndGroup();
}

void TGrenvaktaEdit::BuildFelter() {
  auto& f = Fields;
  TabFelter = Named(f.Tab("¦Felter¦Fields¦Felt¦¦"), "TabFelter");
  ListFelter = new QListWidget(f.Target());
  ListFelter->setObjectName("ListFelter");
  ListFelter->setSelectionMode(QAbstractItemView::SingleSelection);
  ListFelter->setMinimumSize(420, 160);
  f.WideRow(ListFelter);
  // The item carries the record number of the field under Qt::UserRole, put there by
  // LoadFieldList. An item without one gives 0, which OpenField ignores.
  connect(ListFelter, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
    if (Item) OpenField(Item->data(Qt::UserRole).toInt());
  });
  BtnTeiger = NamedButton(f.Target(), "BtnTeiger", "Teiger", "Plots", "Teigar");
  f.Row("", BtnTeiger);
  connect(BtnTeiger, &QPushButton::clicked, this, [this] { OpenPlots(); });
}

void TGrenvaktaEdit::BuildInnkjop() {
  auto& f = Fields;
  TabInnkjop = Named(f.Tab("¦Innkjøp¦Purchases¦Innkjøp¦¦"), "TabInnkjop");
  SetTagOf(TabInnkjop, GrenvaktaTag::TitleTab);
  f.Group("¦Innkjøp siste 5 år¦Purchases last 5 years¦Innkjøp siste 5 år¦¦");
  // Row 0 holds the years and column 0 the group names. The yearly figures start at column 1,
  // followed by the producer's own average and the average for all.
  QGridLayout* grid = nullptr;
  QWidget* box = GridBox(f.Target(), grid);
  for (int y = 0; y < GvYears; ++y) {
    LInnkjopAar[y] = Label(box, "", "");
    LInnkjopAar[y]->setObjectName(QString("LInnkjopAar%1").arg(y));
    grid->addWidget(LInnkjopAar[y], 0, 1 + y);
  }
  grid->addWidget(Label(box, "SnittPrDa"), 0, 6);
  grid->addWidget(Label(box, "SnittPrDaAndre"), 0, 7);
  for (int row = 0; row < 7; ++row) {
    // Rows 0 to 4 stay without text here because their names come from the settings, in
    // ShowTitles. Row 5 gathers the rest and row 6 is the sum.
    LInnkjopRad[row] = Label(box, row == 5 ? "¦Andre¦Others¦Andre¦¦" : row == 6 ? "SUM" : "");
    LInnkjopRad[row]->setObjectName(QString("LInnkjopRad%1").arg(row));
    grid->addWidget(LInnkjopRad[row], 1 + row, 0);
    for (int col = 0; col < 7; ++col) {
      // The sum row has figures for the years only. Its two average cells are not created, and
      // ShowPurchases accordingly fills row 6 for the years alone.
      if (row == 6 && col >= 5) continue;
      EInnkjop[row][col] = FigureEdit(box, QString("EInnkjop%1%2").arg(row).arg(col));
      grid->addWidget(EInnkjop[row][col], 1 + row, 1 + col);
    }
  }
  f.WideRow(box);
  BtnOppdaterInnkjop = NamedButton(f.Target(), "BtnOppdaterInnkjop", "Oppdater", "Update", "Oppdater");
  f.Row("", BtnOppdaterInnkjop);
  connect(BtnOppdaterInnkjop, &QPushButton::clicked, this, [this] { UpdatePurchases(); });
  f.EndGroup();
}

void TGrenvaktaEdit::BuildProduksjon() {
  auto& f = Fields;
  TabProduksjon = Named(f.Tab("¦Produksjon¦Production¦Produksjon¦¦"), "TabProduksjon");
  f.Group("¦Frukt (levering siste 5 år)¦Fruit (delivered last 5 years)¦Frukt (levering siste 5 år)¦¦");
  QGridLayout* grid = nullptr;
  QWidget* box = GridBox(f.Target(), grid);
  for (int y = 0; y < GvYears; ++y) {
    LKgAar[y] = Label(box, "");
    LKgAar[y]->setObjectName(QString("LKgAar%1").arg(y));
    grid->addWidget(LKgAar[y], 0, 1 + y);
  }
  for (int k = 0; k < GvFruitKinds; ++k) {
    grid->addWidget(Label(box, GvFruitKindCodes[k]), 1 + k, 0);
    for (int y = 0; y < GvYears; ++y) {
      // These cells are not bound to the record, so Fields.Fill does not refresh them.
      // ShowDeliveries must be called whenever the delivery figures change.
      EKg[k][y] = FigureEdit(box, QString("EKg%1%2").arg(k).arg(y));
      grid->addWidget(EKg[k][y], 1 + k, 1 + y);
    }
  }
  f.WideRow(box);
  f.EndGroup();
  LStatistikk = Label(f.Target(), "", "LStatistikk");
  f.WideRow(LStatistikk);
  QGridLayout* stats = nullptr;
  QWidget* statBox = GridBox(f.Target(), stats);
  // The nine headings and the nine member pointers below are matched by index, as are the
  // decimals, so a column must be moved or added in all three places.
  const char* heads[] = {"¦Areal¦Area¦Areal¦¦", "¦Kl1 % Deg¦Cl1 % You¦Kl1 % Deg¦¦", "¦Kl1 % Beste 1/3¦Cl1 % Best 1/3¦¦",
                         "¦Kg/da Deg¦Kg/da You¦Kg/da Deg¦¦", "¦Kg/da Beste 1/3¦Kg/da Best 1/3¦¦",
                         "¦Kr/da Deg¦Kr/da You¦Kr/da Deg¦¦", "¦Kr/da Beste 1/3¦Kr/da Best 1/3¦¦",
                         "¦Utbetalt pr Kg innlevert Deg¦Paid per kg You¦¦", "¦Utbetalt pr Kg Beste 1/3¦Paid per kg Best 1/3¦¦"};
  for (int c = 0; c < 9; ++c) stats->addWidget(Label(statBox, heads[c]), 0, 1 + c);
  // The kind's figures: area, class 1 you/best, kg/da you/best, kr/da
  // you/best, kr/kg you/best.
  const std::array<double TGvFruit::*, 9> figures = {
      &TGvFruit::Areal,    &TGvFruit::Kl1Prod,  &TGvFruit::Kl1Best,  &TGvFruit::KgDaProd, &TGvFruit::KgDaBest,
      &TGvFruit::KrDaProd, &TGvFruit::KrDaBest, &TGvFruit::KrKgProd, &TGvFruit::KrKgBest};
  for (int k = 0; k < GvFruitKinds; ++k) {
    stats->addWidget(Label(statBox, GvFruitKindCodes[k]), 1 + k, 0);
    for (int c = 0; c < 9; ++c) {
      TMyEdit* e = FigureEdit(statBox, QString("EStat%1%2").arg(k).arg(c), 70);
      stats->addWidget(e, 1 + k, 1 + c);
      const auto member = figures[c];
      // Column 0 (area) and columns 7 and 8 (paid per kg) get two decimals, the class 1
      // percentages in columns 1 and 2 get one, and columns 3 to 6, per da, get none.
      const int decimals = c == 0 || c >= 7 ? 2 : c <= 2 ? 1 : 0;
      // Bound so that each fill of the form refreshes the figure. The reading side reports success
      // and leaves the record alone, so these cells can neither stop a save nor alter the
      // statistics.
      Fields.Bind(
          e,
          [e, k, member, decimals](const R& r) {
            TGvFruit fr;
            std::memcpy(&fr, &r.Frukt[k], sizeof fr);
            ShowFigure(e, fr.*member, decimals, false);
          },
          [](R&) { return true; });
    }
  }
  LTotalAreal = Label(statBox, "", "LTotalAreal");
  // The row number is fixed, so the label lies clear below the figures only as long as there are
  // at most four fruit kinds, which take rows 1 to 4.
  stats->addWidget(LTotalAreal, 5, 0, 1, 4);
  f.WideRow(statBox);
  f.WideRow(Label(f.Target(),
                  "¦Kg og Kr Andre - Beste 1/3 ser bort frå produsenter med areal under 1 da for sorten, og for "
                  "produsenter med mindre enn 30000 i omsetning i snitt ¦Statistics others and best ignores "
                  "producers with aera less than 1 da and volume less than 30000 nok per year¦¦"));
  BtnOppdaterLevering = NamedButton(f.Target(), "BtnOppdaterLevering", "Oppdater", "Update", "Oppdater");
  f.Row("", BtnOppdaterLevering);
  connect(BtnOppdaterLevering, &QPushButton::clicked, this, [this] { UpdateDeliveries(); });
}

void TGrenvaktaEdit::BuildBesok() {
  auto& f = Fields;
  TabBesok = Named(f.Tab("¦Besøk¦Visit¦Besøk¦¦"), "TabBesok");
  SetTagOf(TabBesok, GrenvaktaTag::TitleTab);
  // This date has no writer either. A typed date reaches the record through AfterRead, guarded by
  // visitEdited_.
  DBesok = DateField(f, TEntryValue<R, std::int32_t>{[](const R& r) { return DayOf(r.BesokDato); }, {}},
                     "DBesok");
  f.Row("¦Besøksdato¦Visit date¦Besøksdato¦¦", DBesok);
  SetTagOf(DBesok, GrenvaktaTag::MemberReadOnly);
  // textEdited is sent when the user types and not when the text is set from code, so filling the
  // form neither raises the flag nor puts the current user down as the one who registered the
  // visit.
  connect(DBesok, &QLineEdit::textEdited, this, [this] {
    visitEdited_ = true;
    EBesokAv->SetStr(CurrentUser.Name.get());
  });
  SetTagOf(TextRow(f, "¦Deltakere¦Participants¦Deltakarar¦¦", &R::BesokDeltakere, "EDeltakere", 40),
           GrenvaktaTag::MemberReadOnly);
  SetTagOf(MemoRow(f, "¦Tiltak kort sikt¦Short-term measures¦Tiltak kort sikt¦¦", &R::TiltakKort, "MTiltakKort",
                   {.Height = 70}),
           GrenvaktaTag::MemberReadOnly);
  SetTagOf(MemoRow(f, "¦Tiltak lang sikt¦Long-term measures¦Tiltak lang sikt¦¦", &R::TiltakLang, "MTiltakLang",
                   {.Height = 70}),
           GrenvaktaTag::MemberReadOnly);
  SetTagOf(MemoRow(f, "¦Kommentar¦Comment¦Kommentar¦¦", &R::BesokKommentar, "MBesokKommentar", {.Height = 60}),
           GrenvaktaTag::MemberReadOnly);
  SetTagOf(MemoRow(f, "¦Vurdering av dagens drift¦Assessment of today's farming¦Vurdering av dagens drift¦¦",
                   &R::BesokVurdering, "MBesokVurdering", {.Height = 60}),
           GrenvaktaTag::MemberReadOnly);
}

// Builds one application tab. K is 1 or 2 and is passed as such to the Gv functions, while the
// arrays of this form are indexed with K - 1.
void TGrenvaktaEdit::BuildSoknad(int K) {
  auto& f = Fields;
  TApplicationControls& c = Soknad[K - 1];
  const int tag = K == 1 ? GrenvaktaTag::Application1 : GrenvaktaTag::Application2;
  const std::string n = std::to_string(K);
  TabSoknad[K - 1] = f.Tab("¦Søknad " + n + "¦Application " + n + "¦Søknad " + n + "¦¦");
  TabSoknad[K - 1]->setObjectName(QString("TabSoknad%1").arg(K));
  // app gives a copy of the application and put stores one back. Each writer below goes through
  // both, so that it changes only its own member of the struct.
  auto app = [K](const R& r) {
    TGvApplication a;
    std::memcpy(&a, &GvApplication(r, K), sizeof a);
    return a;
  };
  auto put = [K](R& r, const TGvApplication& a) { std::memcpy(&GvApplication(r, K), &a, sizeof a); };
  c.EAar = CountField(f,
                      TEntryValue<R, std::int32_t>{[=](const R& r) { return app(r).Aar; },
                                                   [=](R& r, std::int32_t v) { auto a = app(r); a.Aar = v; put(r, a); }},
                      "EAar", {.WidthChars = 6});
  c.EPlanteAar = CountField(
      f,
      TEntryValue<R, std::int32_t>{[=](const R& r) { return app(r).PlanteAar; },
                                   [=](R& r, std::int32_t v) { auto a = app(r); a.PlanteAar = v; put(r, a); }},
      "EPlanteAar", {.WidthChars = 6});
  f.Row("¦Søknad år / planteår¦Year applied for / planting year¦Søknad år / planteår¦¦", {c.EAar, c.EPlanteAar});
  c.CFerdig = new TMyCheck(f.Target());
  c.CFerdig->setObjectName("CFerdig");
  c.CFerdig->SetLanCaptions("¦Søknad ferdig¦Application finished¦Søknad ferdig¦¦");
  c.CFerdig->SetLan(CurrentLan);
  c.CFerdig->setToolTip(QString::fromStdString(LanText("¦Låser søknad¦Locks the application¦Låser søknad¦¦")));
  // c is a reference, and [=] copies the struct behind it as it stands at this point. The check
  // box must therefore be stored in c before Bind is called, or the lambdas would hold an old
  // pointer.
  f.Bind(
      c.CFerdig, [=](const R& r) { c.CFerdig->SetInt(app(r).Ferdig); },
      [=](R& r) {
        auto a = app(r);
        a.Ferdig = static_cast<std::uint8_t>(c.CFerdig->GetInt());
        put(r, a);
        return true;
      });
  c.CBehandles = new TMyCheck(f.Target());
  c.CBehandles->setObjectName("CBehandles");
  c.CBehandles->SetLanCaptions("¦Behandles¦Being processed¦Handsamast¦¦");
  c.CBehandles->SetLan(CurrentLan);
  c.CBehandles->setToolTip(
      QString::fromStdString(LanText("¦Produsent kan ikke endre på søknad¦The producer cannot change the application¦¦")));
  // As with the finished box, the lambdas copy c here, so CBehandles has to be set first.
  f.Bind(
      c.CBehandles, [=](const R& r) { c.CBehandles->SetInt(GvBeingProcessed(r, K)); },
      [=](R& r) {
        // This flag is written straight into the record through the returned reference, not
        // through the application copy, so no put is needed.
        GvBeingProcessed(r, K) = static_cast<std::uint8_t>(c.CBehandles->GetInt());
        return true;
      });
  f.Row("", {c.CFerdig, c.CBehandles});
  SetTagOf(c.CFerdig, GrenvaktaTag::MemberReadOnly);
  SetTagOf(c.CBehandles, GrenvaktaTag::MemberReadOnly);
  // The finished box reopens an application: right 21 and level 8.
  f.AddRule(c.CFerdig, TRowRule{.EditWhen = [this] { return GvMayChangeFinished(viewer_); }});
  // Being processed: not while finished, unless the user may reopen it.
  f.AddRule(c.CBehandles, TRowRule{.EditWhen = [this, K] { return !locked_[K - 1] || GvMayChangeFinished(viewer_); }});

  // This text is only the readable list. The record numbers behind it are kept in FeltFp, so
  // editing the text does not change which rows HentFelt marks, and a new choice of fields
  // replaces the text as a whole.
  c.MFelter = MemoRow(f, "¦Valgte felt¦Chosen fields¦Valde felt¦¦",
                      TEntryValue<R, std::string>{[=](const R& r) { return ZText(app(r).Felter); },
                                                  [=](R& r, std::string v) {
                                                    auto a = app(r);
                                                    SetZText(a.Felter, v);
                                                    put(r, a);
                                                  }},
                      "MFelter", {.Width = 420, .Height = 80});
  c.EAreal = AmountField(f,
                         TEntryValue<R, double>{[=](const R& r) { return app(r).Areal; },
                                                [=](R& r, double v) { auto a = app(r); a.Areal = v; put(r, a); }},
                         "EAreal", {.WidthChars = 8, .Decimals = 1});
  // This area is kept in a separate member of the record for each application and not in the
  // application struct, hence the choice on K instead of app and put.
  c.EIkkeFrukt = AmountField(
      f,
      TEntryValue<R, double>{[K](const R& r) { return GvNotFruitBefore(r, K); },
                             [K](R& r, double v) {
                               if (K == 2)
                                 r.Soknad2IkkeFrukt = v;
                               else
                                 r.Soknad1IkkeFrukt = v;
                             }},
      "EIkkeFrukt", {.WidthChars = 8, .Decimals = 1});
  f.Row("¦Areal som skal ryddast (da)¦Area to be cleared (da)¦Areal som skal ryddast (da)¦¦", c.EAreal);
  f.Row("¦Av dette ikkje frukt/bær før (da)¦Of it not fruit or berries before (da)¦¦", c.EIkkeFrukt);
  c.MKommentar = MemoRow(f, "¦Kommentar¦Comment¦Kommentar¦¦",
                         TEntryValue<R, std::string>{[=](const R& r) { return ZText(app(r).Kommentar); },
                                                     [=](R& r, std::string v) {
                                                       auto a = app(r);
                                                       SetZText(a.Kommentar, v);
                                                       put(r, a);
                                                     }},
                         "MKommentar", {.Width = 420, .Height = 60});
  c.BtnHentFelt = NamedButton(f.Target(), "BtnHentFelt", "Hent felt", "Get fields", "Hent felt");
  f.Row("", c.BtnHentFelt);
  connect(c.BtnHentFelt, &QPushButton::clicked, this, [this, K] { HentFelt(K); });
  c.Own = {c.EAar, c.EPlanteAar, c.MFelter, c.EAreal, c.EIkkeFrukt, c.MKommentar};
  // The tag ties these six controls to locked_[K - 1] through the rules set in the constructor.
  // The two check boxes are left out because they follow rules of their own.
  for (QWidget* w : c.Own) SetTagOf(w, tag);

  // The page of ten field frames.
  auto* scroll = new QScrollArea(f.Target());
  scroll->setObjectName(QString("ScrollFrames%1").arg(K));
  scroll->setWidgetResizable(true);
  scroll->setMinimumSize(760, 260);
  auto* inner = new QWidget(scroll);
  auto* column = new QVBoxLayout(inner);
  // The frames are numbered through both applications, so n is at once the number given to the
  // frame and its place in Frames.
  const int first = GvFirstFrame(K);
  for (int n = first; n < first + GvFramesPerApplication; ++n) {
    auto* frame = new TGrenvaktaSoekFrame(inner, Fields, n);
    Frames[static_cast<std::size_t>(n)] = frame;
    column->addWidget(frame);
    // The lock is put on each control that Controls() returns and on no others, so a control added
    // to the frame has to be in that list to be shut together with the application.
    for (QWidget* w : frame->Controls())
      f.AddRule(w, TRowRule{.EditWhen = [this, K] { return !locked_[K - 1]; }});
  }
  scroll->setWidget(inner);
  f.WideRow(scroll);
}

void TGrenvaktaEdit::BuildUtstyr() {
  auto& f = Fields;
  TabUtstyr = Named(f.Tab("¦Utstyr/Arbeid¦Equipment/Work¦Utstyr/Arbeid¦¦"), "TabUtstyr");
  f.Group("¦Utstyr¦Equipment¦Utstyr¦¦");
  const std::array<std::array<const char*, 3>, 4> kinds = {{{"Traktor", "Tractor", "Traktor"},
                                                            {"Graskuttar", "Grass cutter", "Graskuttar"},
                                                            {"Sprøyte", "Sprayer", "Sprøyte"},
                                                            {"Rotkuttar", "Root cutter", "Rotkuttar"}}};
  // The machines are stored in pairs, two of each kind. The index alone tells both the kind and
  // the number within it.
  for (int i = 0; i < GvEquipment; ++i) {
    auto* combo = new TGvNameCombo(f.Target());
    combo->setObjectName(QString("CBUtstyr%1").arg(i + 1));
    combo->setEditable(true);
    combo->setMinimumWidth(f.CharWidth(28));
    combo->lineEdit()->setMaxLength(40);
    CBUtstyr[static_cast<std::size_t>(i)] = combo;
    // The combo is bound by its text and not by its index, so a name that is not in the list can
    // be stored as well. Spaces around the name are dropped when it is read.
    Fields.Bind(
        combo,
        [combo, i](const R& r) { combo->setEditText(QString::fromStdString(r.Utstyr[i].Navn.get())); },
        [combo, i](R& r) {
          r.Utstyr[i].Navn.set(TrimText(combo->currentText().toStdString()));
          return true;
        });
    TMyEdit* year = CountField(
        f,
        TEntryValue<R, std::int32_t>{[i](const R& r) { return r.Utstyr[i].Aar; },
                                     [i](R& r, std::int32_t v) { r.Utstyr[i].Aar = v; }},
        "EUtstyrAar", {.WidthChars = 6});
    year->setObjectName(QString("EUtstyrAar%1").arg(i + 1));
    // For i = 5 this gives kinds[2] and the number 2, so the row is labelled Sprøyte 2. The four
    // kinds cover indexes 0 to 7; more equipment needs more kinds.
    const auto& k = kinds[static_cast<std::size_t>(i / 2)];
    const std::string n = " " + std::to_string(i % 2 + 1);
    f.Row("¦" + std::string(k[0]) + n + "¦" + k[1] + n + "¦" + k[2] + n + "¦¦", {combo, year});
    // Dropping the list down fills it with the names the server knows.
    combo->BeforePopup = [this, i] { FillEquipmentNames(i); };
  }
  MemoRow(f, "¦Kommentar¦Comment¦Kommentar¦¦", &R::UtstyrKommentar, "MUtstyrKommentar", {.Height = 60});
  f.Group("¦Godkjenninger¦Approvals¦Godkjenningar¦¦");
  // The three dates are filled in from the member record by TakeApprovals, for a new record or a
  // new producer, but they can be changed here afterwards.
  DateRow(f, "¦Sprøytesertifikat gyldig til¦Pesticide certificate valid until¦¦", &R::GodkjSproytebevis,
          "DGodkjSproytebevis");
  DateRow(f, "¦Tåkesprøyte godkjent til¦Fog sprayer approved until¦¦", &R::GodkjTaakesproyte,
          "DGodkjTaakesproyte");
  DateRow(f, "¦Gjødselplan gyldig til¦Fertiliser plan valid until¦¦", &R::GodkjGjodselplan, "DGodkjGjodselplan");
  f.Group("¦Arbeidshjelp¦Hired help¦Arbeidshjelp¦¦");
  const std::initializer_list<std::string> help = {
      "¦Velg¦Select¦¦", "0 - 20 ¦timer¦hours¦timar¦¦", "20 - 500 ¦timer¦hours¦timar¦¦",
      "500 - 1500 ¦timer¦hours¦timar¦¦", "¦Mer enn 1500 timer¦More than 1500 hours¦Mer enn 1500 timar¦¦"};
  ChoiceRow(f, "¦Vinter (nov-feb)¦Winter (Nov-Feb)¦Vinter (nov-feb)¦¦", &R::HjelpVinter, help, "CBHjelpVinter");
  ChoiceRow(f, "¦Vår (mars-mai)¦Spring (Mar-May)¦Vår (mars-mai)¦¦", &R::HjelpVaar, help, "CBHjelpVaar");
  ChoiceRow(f, "¦Sesong (juni-okt)¦Season (Jun-Oct)¦Sesong (juni-okt)¦¦", &R::HjelpSesong, help,
            "CBHjelpSesong");
  f.EndGroup();
}

void TGrenvaktaEdit::BuildAnalyse() {
  auto& f = Fields;
  TabAnalyse = Named(f.Tab("¦Omsetning-Analyse¦Turnover analysis¦Omsetning-Analyse¦¦"), "TabAnalyse");
  FKAnalyseArt = new TFKLookup(f.Target());
  FKAnalyseArt->setObjectName("FKAnalyseArt");
  FKAnalyseArt->SetFKCode("F1");
  FKAnalyseSort = new TFKLookup(f.Target());
  FKAnalyseSort->setObjectName("FKAnalyseSort");
  FKAnalyseSort->SetFKCode("F2|F1");
  // Links the two lookups, so that the variety follows the chosen fruit.
  FKAnalyseArt->FKSlave = FKAnalyseSort;
  f.Row("¦Art / sort¦Fruit / variety¦Art / sort¦¦", {FKAnalyseArt, FKAnalyseSort});
  CBStartAar = new QComboBox(f.Target());
  CBStartAar->setObjectName("CBStartAar");
  const std::int32_t year = CurrentYear();
  for (std::int32_t y = kFirstAnalysisYear; y <= year; ++y) CBStartAar->addItem(QString::number(y));
  // Chooses the year before the current one: a list from 2010 to 2025 has 16 entries, and index 14
  // is 2024. With a single entry the sum would be -1, so it is held at 0.
  CBStartAar->setCurrentIndex(std::max(0, CBStartAar->count() - 2));
  // A year may also be typed; one that is no number or lies before 2000
  // asks nothing.
  CBStartAar->setEditable(true);
  CBStartAar->setInsertPolicy(QComboBox::NoInsert);
  CBStartAar->setCompleter(nullptr);  // what is typed stays as typed
  CBStartAar->lineEdit()->setMaxLength(4);
  CBProduksjon = new QComboBox(f.Target());
  CBProduksjon->setObjectName("CBProduksjon");
  for (const char* t : {"¦ALLE¦ALL¦¦", "¦KONVENSJONELL¦CONVENTIONAL¦¦", "¦ØKOLOGISK¦ECOLOGICAL¦¦"})
    CBProduksjon->addItem(QString::fromStdString(LanText(t)));
  CBProduksjon->setCurrentIndex(0);
  SetTagOf(CBProduksjon, GrenvaktaTag::MemberReadOnly);
  SEIgnorer = new QSpinBox(f.Target());
  SEIgnorer->setObjectName("SEIgnorer");
  SEIgnorer->setRange(0, 6);
  f.Row("¦Startår¦Start year¦Startår¦¦", {CBStartAar, CBProduksjon});
  f.Row("¦Ignorer felt yngre enn¦Ignore fields younger than¦Ignorer felt yngre enn¦¦", SEIgnorer);
  CHjemmepakket = NamedCheck(f.Target(), "CHjemmepakket", "Hjemmepakket", "Home packed", "Heimepakka");
  CSortert = NamedCheck(f.Target(), "CSortert", "Sortert", "Sorted", "Sortert");
  // Set before the signals are connected further down, so the starting choices do not set off a
  // computation while the figure cells are still missing.
  CSortert->setChecked(true);
  f.Row("", {CHjemmepakket, CSortert});

  QGridLayout* grid = nullptr;
  QWidget* box = GridBox(f.Target(), grid);
  const char* rows[GvStatistics] = {"Areal", "Brutto omsetning (Kr)", "Sum trekk", "Netto omsetning", "Kg totalt",
                                    "Kg Kl1", "Gjennomsnittspris (kr pr. kg)", "Pris kl. 1 (Estimert kr pr. kg)",
                                    "Kg / Da", "Kr / Da", "Kg Kl1 / Da", "Kl1 sortering %"};
  const char* parts[3] = {"Deg", "All", "Best"};
  for (int c = 0; c < 4; ++c) {
    // Four year columns, each spanning three grid columns. The texts Yr-3 to Yr are placeholders
    // that ComputeAnalysis replaces with real years once the start year is usable.
    LAnalyseAar[c] = Label(box, "Yr" + (c < 3 ? "-" + std::to_string(3 - c) : std::string()));
    LAnalyseAar[c]->setObjectName(QString("LAnalyseAar%1").arg(c + 2));
    grid->addWidget(LAnalyseAar[c], 0, 1 + 3 * c, 1, 3);
    for (int p = 0; p < 3; ++p)
      grid->addWidget(Label(box, p == 0 ? "Deg" : p == 1 ? "¦Snitt alle¦Average all¦¦" : "¦Beste 1/3¦Best 1/3¦¦"), 1,
                      1 + 3 * c + p);
  }
  for (int s = 0; s < GvStatistics; ++s) {
    grid->addWidget(Label(box, rows[s]), 2 + s, 0);
    // The area and the averages and ratios (rows 0 and 6 to 11) are compared with all producers
    // and the best third. The totals in rows 1 to 5 show the producer's own figure only.
    const bool three = s == 0 || s >= 6;
    for (int c = 0; c < 4; ++c)
      for (int p = 0; p < (three ? 3 : 1); ++p) {
        // The name is built from row, column plus 2, and part: row 10, column 3, part 2 becomes
        // EO105Best.
        TMyEdit* e = FigureEdit(box, QString("EO%1%2%3").arg(s).arg(c + 2).arg(parts[p]), 72);
        SetTagOf(e, s);
        EO[s][c][p] = e;
        grid->addWidget(e, 2 + s, 1 + 3 * c + p);
      }
  }
  f.WideRow(box);
  f.WideRow(Label(f.Target(), "Kg er ferdigsortert kg som kan være mindre enn innlevert kg (differanse = overvekt)"));
  BtnAvlingPrFelt = NamedButton(f.Target(), "BtnAvlingPrFelt", "Avling pr felt", "Crop per field", "Avling pr felt");
  BtnSortering = NamedButton(f.Target(), "BtnSortering", "Sorteringsresultat", "Sorting result", "Sorteringsresultat");
  BtnAvrekninger = NamedButton(f.Target(), "BtnAvrekninger", "Avrekninger", "Settlements", "Avrekningar");
  f.Row("", {BtnAvlingPrFelt, BtnSortering, BtnAvrekninger});
  connect(BtnAvlingPrFelt, &QPushButton::clicked, this, [this] { OpenAvlingPrFelt(); });
  connect(BtnSortering, &QPushButton::clicked, this, [this] { OpenSortering(); });
  connect(BtnAvrekninger, &QPushButton::clicked, this, [this] { OpenAvrekninger(); });

  // Any change of the choices computes the tab again.
  FKAnalyseArt->OnFKChanged = [this](TFKLookup*) { ComputeAnalysis(); };
  FKAnalyseSort->OnFKChanged = [this](TFKLookup*) { ComputeAnalysis(); };
  // Sent for each typed character as well as for a choice from the list. While 2024 is being
  // typed, the texts 2, 20 and 202 fall below the limit of 2000, so only the complete year leads
  // to a request.
  connect(CBStartAar, &QComboBox::currentTextChanged, this, [this] { ComputeAnalysis(); });
  connect(CBProduksjon, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { ComputeAnalysis(); });
  connect(SEIgnorer, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { ComputeAnalysis(); });
  connect(CHjemmepakket, &QCheckBox::toggled, this, [this] { ComputeAnalysis(); });
  connect(CSortert, &QCheckBox::toggled, this, [this] { ComputeAnalysis(); });
}

void TGrenvaktaEdit::BuildRapport1() {
  auto& f = Fields;
  TabRapport1 = Named(f.Tab("¦Besøksrapport 1¦Visit report 1¦Besøksrapport 1¦¦"), "TabRapport1");
  SetTagOf(TabRapport1, GrenvaktaTag::AltTitleTab);
  // The same visit date as on the visit tab, in a second control. FormShow shows either that tab
  // or this one, and each has its own edited flag, so AfterRead knows which control to believe.
  DBesok2 = DateField(f, TEntryValue<R, std::int32_t>{[](const R& r) { return DayOf(r.BesokDato); }, {}},
                      "DBesok2");
  f.Row("¦Besøksdato¦Visit date¦Besøksdato¦¦", DBesok2);
  SetTagOf(DBesok2, GrenvaktaTag::MemberReadOnly);
  connect(DBesok2, &QLineEdit::textEdited, this, [this] {
    reportEdited_ = true;
    EBesokAv->SetStr(CurrentUser.Name.get());
  });
  // The number after each text is the value that stands for the answer in the record. The texts
  // and their order may change, but the numbers must keep their meaning for records already
  // stored.
  RadioRow(f, "¦Nokon til å ta over garden¦Somebody to take over the farm¦Nokon til å ta over garden¦¦",
           &R::Overtaker,
           {{"ROvertakerJa", "¦Ja¦Yes¦Ja¦¦", 1}, {"ROvertakerNei", "¦Nei¦No¦Nei¦¦", 2},
            {"ROvertakerVetIkke", "¦Vet ikke¦Do not know¦Veit ikkje¦¦", 3}});
  f.Row("¦Produksjon¦Production¦Produksjon¦¦",
        {CheckField(f, "¦Økologisk¦Organic¦Økologisk¦¦", &R::Okologisk, "COkologisk"),
         CheckField(f, "¦Konvensjonell¦Conventional¦Konvensjonell¦¦", &R::Konvensjonell, "CKonvensjonell"),
         CheckField(f, "¦Konsum¦Fresh consumption¦Konsum¦¦", &R::Konsum, "CKonsum")});
  f.Row("¦Sal¦Sales¦Sal¦¦", {CheckField(f, "¦Grossist¦Wholesaler¦Grossist¦¦", &R::SalgGrossist, "CGrossist"),
                            CheckField(f, "¦Direkte¦Direct¦Direkte¦¦", &R::SalgDirekte, "CDirekte"),
                            CheckField(f, "¦Anna¦Other¦Anna¦¦", &R::SalgAnnet, "CSalgAnnet")});
  MemoRow(f, "¦Garden om 6 og 10 år¦The farm in 6 and 10 years¦Garden om 6 og 10 år¦¦", FullTextValue(&R::Framtid),
          "MFramtid", {.Width = 420, .Height = 60});
  Named(f.Check("¦Har driftsplan for neste 5 år¦Has an operating plan for 5 years¦¦", &R::Driftsplan), "CDriftsplan");
  RadioRow(f, "¦Interessant og inspirerande¦Interesting and inspiring¦Interessant og inspirerande¦¦",
           &R::Interessant,
           {{"RInteressantJa", "¦Ja¦Yes¦Ja¦¦", 1}, {"RInteressantNei", "¦Nei¦No¦Nei¦¦", 2},
            {"RInteressantVetIkke", "¦Vet ikke¦Do not know¦Veit ikkje¦¦", 3}});
  RadioRow(f, "¦Økonomi¦Economy¦Økonomi¦¦", &R::Okonomi,
           {{"ROkonomiGod", "¦God¦Good¦God¦¦", 1}, {"ROkonomiMiddels", "¦Middels¦Medium¦Middels¦¦", 2},
            {"ROkonomiDarleg", "¦Dårleg¦Poor¦Dårleg¦¦", 3}});
  f.Row("¦Kan tenkje seg¦Would consider¦Kan tenkje seg¦¦",
        {CheckField(f, "¦Andre produksjonar¦Other productions¦¦", &R::AndreProduksjoner, "CAndreProduksjoner"),
         CheckField(f, "¦Nye produkt¦New products¦¦", &R::NyeProdukter, "CNyeProdukter"),
         CheckField(f, "¦Arbeid utanfor garden¦Work off the farm¦¦", &R::ArbeidUtenfor, "CArbeidUtenfor")});
  Named(f.Check("¦Produksjonen kan effektiviserast¦Production can be made more efficient¦¦", &R::Effektivisere),
        "CEffektivisere");
  RadioRow(f, "¦Arbeider utanfor garden¦Works off the farm¦¦", &R::JobbUtenfor,
           {{"RJobbJa", "¦Ja¦Yes¦Ja¦¦", 1}, {"RJobbNei", "¦Nei¦No¦Nei¦¦", 2},
            {"RJobbDeltid", "¦Deltid¦Part time¦Deltid¦¦", 3}});
  TextRow(f, "¦Hovudgrunn til ikkje å utvide¦Main reason for not expanding¦¦", &R::HovedGrunn, "EHovedGrunn", 40);
  TextRow(f, "¦Andre grunnar¦Surrounding reasons¦¦", &R::AndreGrunner, "EAndreGrunner", 40);
  f.Row("¦Timar pr år¦Hours per year¦Timar pr år¦¦",
        {CountField(f, &R::TimerBeskjaering, "ETimerBeskjaering", {.WidthChars = 6}),
         CountField(f, &R::TimerTynning, "ETimerTynning", {.WidthChars = 6}),
         CountField(f, &R::TimerHausting, "ETimerHausting", {.WidthChars = 6}),
         CountField(f, &R::TimerAdministrasjon, "ETimerAdministrasjon", {.WidthChars = 6}),
         CountField(f, &R::TimerAnnet, "ETimerAnnet", {.WidthChars = 6})});
}

void TGrenvaktaEdit::BuildRapport2() {
  auto& f = Fields;
  TabRapport2 = Named(f.Tab("¦Besøksrapport 2¦Visit report 2¦Besøksrapport 2¦¦"), "TabRapport2");
  SetTagOf(TabRapport2, GrenvaktaTag::AltTitleTab);
  const char* practices[GvPractices] = {
      "¦Har vatning¦Has irrigation¦Har vatning¦¦",
      "¦Vatninga er i bruk¦The irrigation is in use¦Vatninga er i bruk¦¦",
      "¦Kan gjødsle gjennom vatninga¦Can fertilise through it¦¦",
      "¦Gjødslar gjennom vatninga¦Fertilises through it¦¦",
      "¦Gjødslar¦Fertilises¦Gjødslar¦¦",
      "¦Bladgjødsel¦Foliar fertiliser¦Bladgjødsel¦¦"};
  f.Group("¦Vatningspraksis¦Irrigation practice¦Vatningspraksis¦¦");
  for (int i = 0; i < GvPractices; ++i) {
    // Practices 0 to 3 concern irrigation and 4 and 5 fertilising, so the second group is opened
    // in the middle of the loop. A new practice inserted before index 4 would move this border.
    if (i == 4) f.Group("¦Gjødslingspraksis¦Fertilising practice¦Gjødslingspraksis¦¦");
    auto* c = new TMyCheck(f.Target());
    c->setObjectName(QString("CPraksis%1").arg(i + 1));
    c->SetLanCaptions(practices[i]);
    c->SetLan(CurrentLan);
    f.Bind(
        c, [c, i](const R& r) { c->SetInt(r.Praksis[i].Ja); },
        [c, i](R& r) {
          r.Praksis[i].Ja = static_cast<std::uint8_t>(c->GetInt());
          return true;
        });
    TMyEdit* e = TextField(f,
                           TEntryValue<R, std::string>{[i](const R& r) { return r.Praksis[i].Kommentar.get(); },
                                                       [i](R& r, std::string v) { r.Praksis[i].Kommentar.set(v); }},
                           "EPraksis", 30);
    e->setMaxLength(60);
    e->setObjectName(QString("EPraksis%1").arg(i + 1));
    f.Row("", {c, e});
  }
  f.Row("¦Gjødslar¦Fertilises¦Gjødslar¦¦",
        {CheckField(f, "¦Vår¦Spring¦Vår¦¦", &R::GjodselVaar, "CGjodselVaar"),
         CheckField(f, "¦Sommar¦Summer¦Sommar¦¦", &R::GjodselSommar, "CGjodselSommar"),
         CheckField(f, "¦Haust¦Autumn¦Haust¦¦", &R::GjodselHaust, "CGjodselHaust")});
  TextRow(f, "¦Tidspunkt¦Time¦Tidspunkt¦¦", &R::GjodselTid, "EGjodselTid", 30);
  f.Group("¦Sort / avling / arbeid¦Variety / crop / work¦Sort / avling / arbeid¦¦");
  const char* questions[GvVarietyQuestions] = {
      "¦Størst avling¦Largest crop¦¦", "¦Minst avling¦Smallest crop¦¦", "¦Mest arbeidskrevjande¦Most labour¦¦",
      "¦Minst arbeidskrevjande¦Least labour¦¦", "¦Best økonomisk¦Best economic result¦¦",
      "¦Dårlegast økonomisk¦Worst economic result¦¦"};
  for (int q = 0; q < GvVarietyQuestions; ++q) {
    auto* kind = new TFKLookup(f.Target());
    kind->setObjectName(QString("FKSvarArt%1").arg(q + 1));
    kind->SetFKCode("F1");
    auto* variety = new TFKLookup(f.Target());
    variety->setObjectName(QString("FKSvarSort%1").arg(q + 1));
    variety->SetFKCode("F2|F1");
    kind->FKSlave = variety;
    f.Bind(
        kind, [kind, q](const R& r) { kind->SetItem(r.SortSvar[q].Art.get()); },
        [kind, q](R& r) {
          r.SortSvar[q].Art.set(TrimText(kind->Text()));
          return true;
        });
    f.Bind(
        variety,
        [variety, q](const R& r) {
          // The fruit is taken from the record and not from the neighbouring lookup, so the result
          // does not depend on which of the two is filled first. It is set before the variety
          // because the variety belongs under it.
          variety->SetMasterNameCode(r.SortSvar[q].Art.get());
          variety->SetItem(r.SortSvar[q].Sort.get());
        },
        [variety, q](R& r) {
          r.SortSvar[q].Sort.set(TrimText(variety->Text()));
          return true;
        });
    f.Row(questions[q], {kind, variety});
  }
  f.EndGroup();
  SetTagOf(MemoRow(f, "¦Vurdering:¦Assessment:¦Vurdering:¦¦", FullTextValue(&R::Vurdering), "MVurdering",
                   {.Width = 420, .Height = 70}),
           GrenvaktaTag::MemberReadOnly);
  SetTagOf(MemoRow(f, "¦Konklusjon:¦Conclusion:¦Konklusjon:¦¦", FullTextValue(&R::Konklusjon), "MKonklusjon",
                   {.Width = 420, .Height = 70}),
           GrenvaktaTag::MemberReadOnly);
}

// ---------------------------------------------------------------------------
// Creation, showing, saving

void TGrenvaktaEdit::AfterFormCreate() {
  AddPrevNextButtons();
  AddPrintButton();
  BtnSkrivFane = AddFormButton("BtnSkrivFane", "Skriv fane", "Print tab", "Skriv fane", [this] { PrintTab(); });
  // Shuts the whole form, whatever the rules of the single controls would allow.
  if (CurrentUser.Level < kReadOnlyBelowLevel) SetReadOnly(true);
  BtnVisProdusent->setVisible(LoginProfile.StaffLogin);
  // Choosing another producer asks for more than viewing one: a staff login that is no sub-packer,
  // and a record whose UserCtl is 0.
  BtnProdusent->setVisible(LoginProfile.StaffLogin && !LoginProfile.SubPacker &&
                           Current().Header.UserCtl == 0);
  // Group names and years come from the settings and are written once per form, so a change of
  // settings shows when the form is opened again.
  ShowTitles();
  if (Tabs && TabAnalyse) Tabs->setCurrentWidget(TabAnalyse);
}

void TGrenvaktaEdit::ShowTitles() {
  // Only the first five rows are named by the settings. Row 5 and the sum row keep the captions
  // they were built with.
  for (int g = 0; g < 5; ++g)
    if (LInnkjopRad[g]) LInnkjopRad[g]->setText(QString::fromStdString(GrenvaktaSettings.Groups[g].Title));
  const std::int32_t start = GrenvaktaSettings.StartYear;
  for (int y = 0; y < GvYears; ++y) {
    LInnkjopAar[y]->setText(QString::number(start + y));
    LKgAar[y]->setText(QString::number(start + y));
  }
  // The statistics belong to the last of the shown years: with a start year of 2020 and five
  // years, that is 2024.
  LStatistikk->setText(QString::fromStdString(LanText("¦Statistikk for¦Statistics for¦Statistikk for¦¦")) + " " +
                       QString::number(start + GvYears - 1));
}

void TGrenvaktaEdit::AfterFill(const R& Record) {
  // The locks must be worked out before UpdateEditState runs at the end, because the edit rules
  // and the buttons for getting fields read them.
  for (int k = 1; k <= 2; ++k) locked_[k - 1] = GvApplicationLocked(Record, k, viewer_);
  ShowPurchases(Record);
  ShowDeliveries(Record);
  // The date controls now show the record's own date, so earlier typing no longer counts. Left
  // standing, a flag would make AfterRead take a date that the user never typed for this record.
  visitEdited_ = reportEdited_ = false;
  if (Record.MedlemFp > 0) LoadFieldList(Record.MedlemFp);
  UpdateEditState();
}

void TGrenvaktaEdit::AfterRead(R& Record) {
  // The visit date: the visit tab's when it was edited, then the report's.
  if (visitEdited_) {
    const double d = DBesok->GetDate();
    // A result below 0 is not taken over and the stored date stays; 0 is accepted.
    if (d >= 0) Record.BesokDato = d;
  }
  // Comes second, so the report's date wins if both controls have been edited.
  if (reportEdited_) {
    const double d = DBesok2->GetDate();
    if (d >= 0) Record.BesokDato = d;
  }
  // Derived from BesokDato on each read, edited or not, so the two members cannot drift apart.
  // Code that sets BesokDato elsewhere has to pass through here before the record is stored.
  Record.BesokDag = DayOf(Record.BesokDato);
}

void TGrenvaktaEdit::FormShow() {
  // The form may be shown several times. Taking the approvals again would overwrite dates the user
  // has changed since, so this block runs at the first showing only.
  if (!shownOnce_) {
    shownOnce_ = true;
    // A new record takes the producer's approvals when first shown.
    R r = Current();
    // A copied record counts as new here even if it has a number. Without a producer there is no
    // member record to take approvals from.
    if ((r.Header.RecNo <= 0 || (r.Header.Flags & RecFlagCopy) != 0) && r.MedlemFp > 0) {
      TakeApprovals(r);
      // Written to the edit record before the controls are filled, so that both agree and the
      // approvals do not look like something the user typed.
      std::memcpy(EditRecord(), &r, sizeof r);
      Fields.Fill(r);
    }
    const bool alt = TdBGrenvakta::AltTitle;
    // AltTitle decides between two sets of tabs: either buildings, purchases and visit, or the two
    // visit reports. The hidden tabs still exist, and their controls stay bound to the record.
    for (TMyTabSheet* t : {TabBygg, TabInnkjop, TabBesok}) t->SetShown(!alt);
    for (TMyTabSheet* t : {TabRapport1, TabRapport2}) t->SetShown(alt);
    if (LoginProfile.StaffLogin) {
      saveTimer_.setInterval(SaveIntervalMs);
      saveTimer_.start();
    }
  }
  TBuiltEdit<R>::FormShow();
  // Runs at each showing and not only at the first, after the base class has done its part.
  ComputeAnalysis();
}

void TGrenvaktaEdit::UpdateEditState() {
  TBuiltEdit<R>::UpdateEditState();
  for (int k = 0; k < 2; ++k)
    if (Soknad[k].BtnHentFelt) Soknad[k].BtnHentFelt->setEnabled(!ReadOnly() && !locked_[k]);
}

// Saves what has been typed so far. It gives up quietly at each obstacle, because no message
// should appear while the user is typing.
void TGrenvaktaEdit::SaveTimerTick() {
  if (ReadOnly() || Closed() || !Table()) return;
  R now = Current();
  // Compares the controls with the edit record, so an untouched form causes no write.
  if (!Fields.Differs(now)) return;
  if (!Fields.Read(now)) return;  // a field that holds no valid value waits for the user
  // Fields.Read does not cover the visit date, which has no writer, so this step is needed for a
  // typed date to be saved.
  AfterRead(now);
  // Put into the edit record first, since EnsureRecNo takes no record and now is only a local
  // copy.
  std::memcpy(EditRecord(), &now, sizeof now);
  if (now.Header.RecNo <= 0 && !EnsureRecNo()) return;
  // Copied afresh: now still has the record number from before EnsureRecNo, and writing it would
  // miss the new one.
  R stored = Current();
  if (Table()->WriteKeepLock(&stored)) {
    // The table gets a buffer it may change, so the buffer is copied back to keep the edit record
    // equal to what was written.
    std::memcpy(EditRecord(), &stored, sizeof stored);
    ++timerSaves_;
  }
}

void TGrenvaktaEdit::TakeApprovals(R& Record) {
  TMedlemRecord m;
  // Without a producer, or when the member record cannot be read, the approvals in the record are
  // left as they are.
  if (!dBMedlem || Record.MedlemFp <= 0 || !dBMedlem->GetRecord(Record.MedlemFp, &m)) return;
  Record.GodkjSproytebevis = m.GiftSertUtloper;
  std::int32_t sprayer = 0;
  // A producer may have several sprayers, and the latest approval counts: 45000, 0 and 45400 give
  // 45400. With no approved sprayer the result is 0, which replaces an older date.
  for (int i = 0; i < MedlemSprayers; ++i) sprayer = std::max(sprayer, static_cast<std::int32_t>(m.Sproyter[i].GodkjentTil));
  Record.GodkjTaakesproyte = sprayer;
  Record.GodkjGjodselplan = m.GjodselPlanTil;
}

// ---------------------------------------------------------------------------
// Purchases and deliveries

void TGrenvaktaEdit::ShowPurchases(const R& Rec) {
  // Fills the unbound purchase cells from the given record. Amounts are grouped and without
  // decimals; an average of exactly 0 is left blank.
  for (int g = 0; g < GvPurchaseGroups; ++g) {
    for (int y = 0; y < GvYears; ++y) ShowFigure(EInnkjop[g][y], Rec.Innkjop[g][y], 0, true);
    ShowFigure(EInnkjop[g][GvOwnAverage], Rec.Innkjop[g][GvOwnAverage], 2, false, true);
    ShowFigure(EInnkjop[g][GvAllAverage], Rec.Innkjop[g][GvAllAverage], 2, false, true);
  }
  // The sum row is worked out each time it is shown. It is not taken from a stored row of its own.
  for (int y = 0; y < GvYears; ++y) ShowFigure(EInnkjop[6][y], GvPurchaseYearSum(Rec, y), 0, true);
}

void TGrenvaktaEdit::UpdatePurchases() {
  // A working copy for the computation, with what is in the controls at the moment. Only its
  // purchase figures go into the edit record further down; other typed values stay in the controls
  // until an ordinary read.
  R r = Current();
  Fields.Read(r);
  TGvPurchaseInput in;
  const std::int32_t start = GrenvaktaSettings.StartYear;
  if (dBFelt) {
    // Areas are asked for by the producer's record number, and 0 in that place asks for all
    // producers. Without a producer the own area stays 0.
    in.OwnArea = r.MedlemFp > 0 ? dBFelt->GetArea("", "", "", r.MedlemFp, start, 5, 0) : 0;
    in.AllArea = dBFelt->GetArea("", "", "", 0, start, 5, 0);
  }
  const double first = EncodeDateValue(start, 1, 1);
  const double last = EncodeDateValue(start + GvYears - 1, 12, 31);
  for (int g = 0; g < 6; ++g) {
    // The settings name groups 0 to 4 only. Index 5 gathers the other purchases and must not be
    // used to look into Groups.
    const std::string main = g < 5 ? GrenvaktaSettings.Groups[g].MainGroup : std::string();
    const std::string sub = g < 5 ? GrenvaktaSettings.Groups[g].SubGroup : std::string();
    for (int y = 0; y < GvYears; ++y) {
      const std::int32_t from = static_cast<std::int32_t>(EncodeDateValue(start + y, 1, 1));
      const std::int32_t to = static_cast<std::int32_t>(EncodeDateValue(start + y, 12, 31));
      // Purchases are found by member number, unlike the areas above, which go by record number.
      // The producer's sums are kept per year, from 1 January to 31 December.
      in.Own[g][y] = r.MedlemsNr > 0 ? TdBGrenvakta::PurchaseSum(r.MedlemsNr, from, to, main, sub) : 0;
    }
    // For all members together a single sum over the whole period is enough, since only an average
    // is shown for them.
    in.All[g] = TdBGrenvakta::PurchaseSum(0, static_cast<std::int32_t>(first), static_cast<std::int32_t>(last), main, sub);
  }
  GvComputePurchases(in, r);
  // A fresh copy that takes over nothing but the purchase figures, so that values still being
  // typed are not committed by this button.
  R rec = Current();
  std::memcpy(rec.Innkjop, r.Innkjop, sizeof rec.Innkjop);
  std::memcpy(EditRecord(), &rec, sizeof rec);
  ShowPurchases(rec);
  // The purchase cells are bound to nothing, so comparing the controls with the record would not
  // reveal the new figures.
  SetForcedChanged(true);
}

void TGrenvaktaEdit::ShowDeliveries(const R& Rec) {
  // The total area is added up from the fruit kinds while they are shown; the label has no stored
  // value behind it.
  double total = 0;
  for (int k = 0; k < GvFruitKinds; ++k) {
    TGvFruit fr;
    std::memcpy(&fr, &Rec.Frukt[k], sizeof fr);
    for (int y = 0; y < GvYears; ++y) ShowFigure(EKg[k][y], fr.Kg[y], 0, true);
    total += fr.Areal;
  }
  LTotalAreal->setText(QString::fromStdString(LanText("¦Totalt areal¦Total area¦Totalt areal¦¦") + ": " +
                                              FloatShortText(2, total)));
}

void TGrenvaktaEdit::UpdateDeliveries() {
  // The delivery request exists on this table class only. With another table, or none, the cast
  // gives null and nothing is changed.
  auto* table = dynamic_cast<TdBGrenvakta*>(Table());
  if (!table) return;
  R rec = Current();
  for (int k = 0; k < GvFruitKinds; ++k) {
    // A fresh buffer for every kind: a failed request leaves the kind at 0.
    TGvDeliveryBuffer b = GvDeliveryRequest(rec.MedlemFp, GvFruitKindCodes[k]);
    TGvFruit fr;
    // Cleared for each kind, so figures from the previous kind or from an older update cannot
    // remain when a request fails.
    std::memset(&fr, 0, sizeof fr);
    if (table->DeliveryFigures(b)) GvFruitFromReply(b, fr);
    std::memcpy(&rec.Frukt[k], &fr, sizeof fr);
  }
  std::memcpy(EditRecord(), &rec, sizeof rec);
  // The statistics cells are bound, so a fill is needed to refresh them. Reading the controls into
  // the copy first keeps what the user has typed, which a fill from the bare record would wipe
  // out.
  R shown = Current();
  Fields.Read(shown);
  // Puts the new figures on top again after the read, so that the fill shows them for certain.
  std::memcpy(shown.Frukt, rec.Frukt, sizeof shown.Frukt);
  Fields.Fill(shown);
  // The yearly kilos and the total area are not bound, so they are shown separately.
  ShowDeliveries(rec);
  SetForcedChanged(true);
}

// ---------------------------------------------------------------------------
// The turnover analysis

std::int32_t TGrenvaktaEdit::ChosenStartYear() const {
  // 0 stands for an empty text or one that is no number. ComputeAnalysis and OpenSortering turn it
  // away by testing against 2000, while OpenAvlingPrFelt passes it on.
  std::int32_t y = 0;
  const std::string text = TrimText(CBStartAar->currentText().toStdString());
  if (text.empty() || !ParseIntText(text, y)) return 0;
  return y;
}

// Fills the four year columns, starting with the chosen year on the right. It can be called at any
// time, since it reads the choices from the controls and writes nothing to the record.
void TGrenvaktaEdit::ComputeAnalysis() {
  const std::int32_t year = ChosenStartYear();
  if (year < 2000) return;
  auto* table = dynamic_cast<TdBGrenvakta*>(Table());
  const std::string kind = TrimText(FKAnalyseArt->Text());
  const std::int32_t member = Current().MedlemFp;
  for (int c = 3; c >= 0; --c) {
    // For 2024, column 3 is 2024 and column 0 is 2021.
    const std::int32_t y = year - (3 - c);
    LAnalyseAar[c]->setText(QString::number(y));
    TGvTurnoverBuffer b;
    // With no fruit chosen no request is sent, and this zeroed buffer is shown as it is, which
    // clears the figures of an earlier choice.
    std::memset(&b, 0, sizeof b);
    if (!kind.empty()) {
      b.HovedGruppe.set(kind);
      b.UnderGruppe.set(TrimText(FKAnalyseSort->Text()));
      b.MedlemFp = member;
      b.Aar = y;
      b.Hjemmepakket = CHjemmepakket->isChecked() ? 1 : 0;
      b.Sortert = CSortert->isChecked() ? 1 : 0;
      // A failed request leaves the column as it was.
      if (!table || !table->TurnoverAnalysis(b, CBProduksjon->currentIndex(), SEIgnorer->value())) continue;
    }
    for (int s = 0; s < GvStatistics; ++s) {
      const bool grouped = s >= 1 && s <= 5;
      // Totals (rows 1 to 5) and figures per da (rows 8 to 10) have no decimals, the class 1
      // percentage in row 11 has one, and the area and the prices (rows 0, 6 and 7) have two.
      const int decimals = (s >= 1 && s <= 5) || (s >= 8 && s <= 10) ? 0 : s == 11 ? 1 : 2;
      for (int p = 0; p < 3; ++p)
        if (TMyEdit* e = EO[s][c][p]) ShowFigure(e, b.Stat[s][p], decimals, grouped);
    }
  }
}

// ---------------------------------------------------------------------------
// The producer's fields and "Hent felt"

void TGrenvaktaEdit::LoadFieldList(std::int32_t MedlemFp) {
  // Cleared before anything can fail, so an unanswered request leaves an empty list and not the
  // fields of another producer.
  ListFelter->clear();
  if (!dBFelt || MedlemFp <= 0) return;
  TStrFpList list;
  if (!dBFelt->RequestList(FeltView::ListType, kFieldsOfYearView, 1, MedlemFp, 0, CurrentYear(), "", list,
                           false))
    return;
  // Sorted by the first column, each line keeping its field's number.
  std::vector<std::pair<std::string, std::int32_t>> lines;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    std::string line;
    // Starts at 1 because column 0 is the list's text mark and not part of what the user should
    // see.
    for (std::int32_t c = 1; c < list.ColumnCount(); ++c)
      line += (c > 1 ? "  " : "") + TrimText(list.SubString(i, c));
    lines.push_back({TrimText(line), list.GetFp(i)});
  }
  // Compares the joined lines byte by byte, so a line starting with 10 comes before one starting
  // with 9. Lines that are equal keep the order the server gave them.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  for (const auto& [text, fp] : lines) {
    auto* item = new QListWidgetItem(QString::fromStdString(text), ListFelter);
    // The number a double click uses to open the field. It travels with its line, because after
    // sorting the row no longer matches the server's order.
    item->setData(Qt::UserRole, fp);
  }
}

void TGrenvaktaEdit::HentFelt(int K) {
  // Tested here as well as in UpdateEditState, so the method holds to the lock even when it is not
  // reached through the enabled button.
  if (ReadOnly() || locked_[K - 1] || !dBFelt) return;
  R r = Current();
  TStrFpList list;
  if (!dBFelt->RequestList(FeltView::ListType, kFieldPickView, 1, r.MedlemFp, 0, CurrentYear(), "", list, true))
    return;
  std::vector<TChosenField> offered;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    TChosenField c;
    c.Fp = list.GetFp(i);
    // The server's cells 0, 3 and 6 (column 0 of the list is its text mark).
    c.Cell0 = TrimText(list.SubString(i, 1));
    c.Cell3 = TrimText(list.SubString(i, 4));
    c.Cell6 = TrimText(list.SubString(i, 7));
    offered.push_back(c);
  }
  Fields.Read(r);
  const std::string stored = GvApplication(r, K).FeltFp.get();
  std::vector<std::string> lines;
  std::vector<bool> marked;
  // Goes through the list in the same order as the loop that filled offered, so that row i of the
  // dialog and offered[i] are the same field.
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    std::string line;
    for (std::int32_t c = 1; c < list.ColumnCount(); ++c) line += (c > 1 ? "  " : "") + TrimText(list.SubString(i, c));
    lines.push_back(line);
    // Marks the fields already belonging to the application, judged by the stored numbers. A field
    // chosen earlier that is missing from this list cannot be marked, so it drops out when the
    // choice is stored.
    marked.push_back(GvFieldChosen(stored, list.GetFp(i)));
  }
  TGvFieldPick pick(this, lines, marked);
  if (pick.exec() != QDialog::Accepted) return;
  std::vector<TChosenField> chosen;
  // The choice replaces the earlier one as a whole: unmarking a row removes that field from the
  // application.
  for (int row : pick.MarkedRows()) chosen.push_back(offered[static_cast<std::size_t>(row)]);
  StoreChosenFields(K, chosen);
}

// Rebuilds the numbers, the readable text and the total area together from one choice, so the
// three agree.
void TGrenvaktaEdit::StoreChosenFields(int K, const std::vector<TChosenField>& Chosen) {
  std::string numbers, lines;
  double total = 0;
  for (const TChosenField& c : Chosen) {
    // Each number is followed by a comma, the last one too: 12 and 345 give "12,345,".
    numbers += std::to_string(c.Fp) + ",";
    // The area is fetched per field at the moment of choosing. Later changes to a field do not
    // reach the application until its fields are chosen again.
    const double area = dBFelt ? dBFelt->GetFieldArea(c.Fp) : 0;
    total += area;
    lines += GvFieldLine(c.Cell0, c.Cell3, c.Cell6, area);
  }
  // Taken anew and not handed over from HentFelt: the dialog runs an event loop of its own, in
  // which the save timer can have written to the record. Reading the controls keeps what has been
  // typed.
  R r = Current();
  Fields.Read(r);
  // A reference into the local copy r, so the changes count only once r has been copied to the
  // edit record.
  TGvApplication& a = GvApplication(r, K);
  a.FeltFp.set(numbers);
  SetZText(a.Felter, lines);
  a.Areal = total;
  // The numbers have no control of their own: they go into the record.
  std::memcpy(EditRecord(), &r, sizeof r);
  Fields.Fill(r);
  // After the fill the controls and the edit record are equal, so a comparison would find nothing
  // to save.
  SetForcedChanged(true);
}

// ---------------------------------------------------------------------------
// Other screens

void TGrenvaktaEdit::OpenProducer() {
  const R r = Current();
  if (r.MedlemFp <= 0) return;
  TScreenArgs a;
  a.P2 = r.MedlemFp;
  a.Left = 100;
  a.Top = 100;
  OpenScreen("TMedlemEdit", this, a);
}

void TGrenvaktaEdit::ChooseProducer() {
  if (ReadOnly() || !dBMedlem) return;
  R r = Current();
  SearchMemberRecord(this, dBMedlem, r.MedlemFp, [this](const TMedlemRecord* M) {
    if (!M || M->Header.RecNo <= 0) return;
    // The record is copied when the answer comes and not when the search starts, so that changes
    // made in between are not lost.
    R now = Current();
    if (M->Header.RecNo == now.MedlemFp) return;  // the same producer: nothing to change
    auto* table = dynamic_cast<TdBGrenvakta*>(Table());
    std::int32_t other = 0;
    // Finding this very record is no clash. Only another record for the same producer stops the
    // change.
    if (table && table->FindFpByMedlem(M->Header.RecNo, other) && other != now.Header.RecNo) {
      // A producer has one analysis: the record keeps its producer.
      LanMessageDlg(this,
                    M->ForNavn.get() + " " + M->EtterNavn.get() + " " +
                        LanText("¦er allerede registrert¦is already registered¦¦"),
                    TMsgDlgType::Warning, mbOK);
      return;
    }
    // What is typed in the controls is taken in first, with the visit date through AfterRead,
    // because the fill below overwrites all bound controls.
    Fields.Read(now);
    AfterRead(now);
    now.MedlemFp = M->Header.RecNo;
    now.MedlemsNr = M->MedlemsNr;
    now.Navn.set(Utf8Left(M->EtterNavn.get() + " " + M->ForNavn.get(), 60));
    now.Adresse.set(M->Adresse.get());
    // Must come after MedlemFp is set, since the approvals are looked up by it. They replace the
    // former producer's dates, including any typed by hand.
    TakeApprovals(now);
    std::memcpy(EditRecord(), &now, sizeof now);
    Fields.Fill(now);
    // The field list is not part of the bound record, so it is loaded separately for the new
    // producer.
    LoadFieldList(now.MedlemFp);
    SetFormCaption(TdBGrenvakta::Title() + " for " + now.Navn.get());
    SetForcedChanged(true);
  }, "P");
}

void TGrenvaktaEdit::OpenField(std::int32_t FeltFp) {
  if (!dBFelt || FeltFp <= 0) return;
  dBFelt->OpenEditFormByFp(this, FeltFp, y() + 200, x() + 100, std::string());
}

void TGrenvaktaEdit::OpenPlots() {
  const R r = Current();
  if (r.MedlemFp <= 0) return;
  TScreenArgs a;
  a.ViewType = TeigView::ListType;
  a.ViewNo = TeigView::ListNo;
  a.P1 = 1;
  a.P2 = r.MedlemFp;
  a.P3 = r.MedlemsNr;
  a.P4 = 0;
  a.Text = r.Navn.get();
  a.Left = 100;
  a.Top = 100;
  OpenScreen("TTeigOversikt", this, a);
}

void TGrenvaktaEdit::OpenAvlingPrFelt() {
  const std::int32_t y = ChosenStartYear();
  TScreenArgs a;
  a.Table = dBFelt;
  a.ViewType = FeltView::CropPerFieldType;
  a.ViewNo = FeltView::CropPerFieldNo;
  a.P1 = 1;
  a.P2 = Current().MedlemFp;
  a.P3 = 0;
  a.P4 = y;
  // An empty place, the fruit and the variety, with a bar before the last two: for fruit A and
  // variety B the text is "|A|B".
  a.Text = "|" + TrimText(FKAnalyseArt->Text()) + "|" + TrimText(FKAnalyseSort->Text());
  a.Left = width() + 120;
  a.Top = 0;
  // Below level 10 the crops per field are shown, not changed: read-only
  // before the overview first shows.
  if (CurrentUser.Level < 10) a.Options.push_back("ReadOnly");
  OpenScreen("TFeltAvlingPrFelt", this, a);
}

void TGrenvaktaEdit::OpenSortering() {
  const std::int32_t y = ChosenStartYear();
  // The year is turned into a period below, so an empty or unusable year opens nothing.
  if (y < 2000) return;
  TScreenArgs a;
  a.ViewType = 1002;
  a.ViewNo = 1004;
  a.P1 = 1;
  a.P2 = Current().MedlemFp;
  // The whole calendar year, given as its first and last day.
  a.P3 = static_cast<std::int32_t>(EncodeDateValue(y, 1, 1));
  a.P4 = static_cast<std::int32_t>(EncodeDateValue(y, 12, 31));
  // The same choice as for the crops per field, but with one more empty place in front: fruit A
  // and variety B give "||A|B".
  a.Text = "||" + TrimText(FKAnalyseArt->Text()) + "|" + TrimText(FKAnalyseSort->Text());
  OpenScreen("TSorteringOversikt", this, a);
}

void TGrenvaktaEdit::OpenAvrekninger() {
  TScreenArgs a;
  a.ViewType = 1005;
  a.ViewNo = 1;
  a.P1 = 1;
  // The last part names the producer's own folder, built from the member number: number 1234 gives
  // "\AVREKNING\1234 AVREKNING". The number is taken from the record, so a typed change elsewhere
  // does not lead to another folder.
  a.Text = "||||\\AVREKNING\\" + std::to_string(Current().MedlemsNr) + " AVREKNING";
  a.Left = 110;
  a.Top = 140;
  // Outside the office the folder is only looked at: no filters and no
  // search.
  if (!LoginProfile.StaffLogin) a.Options.push_back("HideSearch");
  OpenScreen("TDocTreeView", this, a);
}

// ---------------------------------------------------------------------------
// "Skriv fane"

std::string TGrenvaktaEdit::PrintTab(const std::string& PdfFile) {
  // Prints the tab that is in front as a picture under a heading. The result is the name of the
  // file written, or an empty string when there is no tab or the report cannot be started or
  // finished.
  QWidget* tab = Tabs ? Tabs->currentWidget() : nullptr;
  if (!tab) return {};
  // Qt marks a shortcut letter in a tab text with &, which must not show in print.
  const std::string caption = Tabs->tabText(Tabs->currentIndex()).remove('&').toStdString();
  TPrint* print = TPrint::StartReport(this, caption, true, PdfFile);
  if (!print) return {};
  print->SetFontName("Liberation Serif");
  print->SetFontSize(12);
  print->SetFontColor(RgbColor(0, 0, 255));
  const double w = print->PrintableWidth();
  print->PrintAt(VersionInfo.FullName.empty() ? LanText(VersionInfo.ProgramName) : VersionInfo.FullName, 0, w / 2, 0, w / 2);
  print->SetFontColor(0);
  print->SetFontSize(24);
  print->PrintAt(Current().Navn.get(), 0, 0, 8, w);
  print->SetFontSize(18);
  print->PrintAt(caption, 0, 0, 20, w);
  double right = 0, bottom = 0;
  // The picture starts at 30, so 15 of these 45 stay free below it. The line with time and user is
  // printed there, 6 from the bottom.
  const double maxHeight = print->PrintableHeight() - 45;
  double height = maxHeight;
  // Fits the picture to the height and lets the width follow the tab's proportions: with a height
  // of 232, a tab of 500 by 800 becomes 145 wide. The max guards against dividing by 0.
  double width = tab->width() > 0 ? height * tab->width() / std::max(1, tab->height()) : w;
  // A wide tab would run over the edge, so the width is capped and the height is handed over as 0
  // instead of the full height, which would stretch the picture.
  if (width > w) {
    width = w;
    height = 0;
  }
  print->PrintControlImage(tab, 0, 30, width, height, right, bottom);
  print->SetFontSize(10);
  print->PrintAt(DateTimeTextWith('.', ':', NowDateTime()) + "  " + CurrentUser.Name.get(), 0, 0,
                 print->PrintableHeight() - 6, w);
  if (!print->FinishDoc()) {
    delete print;
    return {};
  }
  // Read before the report can be deleted, since the name belongs to its document.
  const std::string file = print->Document->OutputFileName.toStdString();
  // With a file name given, the report has done its work and is deleted. Otherwise it stays alive
  // as the window the user now sees.
  if (!PdfFile.empty()) {
    delete print;
  } else {
    print->show();
  }
  return file;
}

void TGrenvaktaEdit::FillEquipmentNames(int Index) {
  auto* table = dynamic_cast<TdBGrenvakta*>(Table());
  QComboBox* combo = CBUtstyr[static_cast<std::size_t>(Index)];
  if (!table || !combo) return;
  // Clearing an editable combo empties its text, and the first name added becomes the current one.
  // What was typed is therefore kept here and put back last, so that opening the list does not
  // change the value.
  const QString typed = combo->currentText();
  combo->clear();
  // Two neighbouring boxes share a kind, counted from 1: indexes 0 and 1 ask for kind 1, indexes 6
  // and 7 for kind 4. The names are fetched at each drop-down, so new ones turn up without
  // reopening the form.
  for (const std::string& name : table->EquipmentNames(Index / 2 + 1))
    combo->addItem(QString::fromStdString(name));
  combo->setEditText(typed);
}

#include "moc_GrenvaktaEdit.cpp"
