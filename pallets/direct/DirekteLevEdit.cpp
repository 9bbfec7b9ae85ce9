/*
 * Edits a direct delivery and, once it is marked as delivered, has the orders, pallets and waybill
 * made from it. The chosen producer, buyer and line items have no field that holds them whole, so
 * they live in produsent_, kjoper_ and lineData_: AfterFill loads them from the record and
 * AfterRead writes them back. While filling_ is set, the change handlers of the lookups do
 * nothing. LevertClicked checks the form, stores the record and runs the generator. The waybill
 * number that leaves in the record then opens the way for NewPallet, EditPallets and the lists.
 */
#include "pallets/direct/DirekteLevEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/MyDirekteLev.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "pallets/direct/DirekteLevCalc.h"
#include "pallets/direct/DirekteLevGenerate.h"
#include "pallets/direct/DirekteLevPalleEdit.h"
#include "pallets/direct/DirekteLevPalleOversikt.h"
#include "records/pallets/FraktbrevPrintLineRecord.h"
#include "ui/grid/MyView.h"
#include <QVBoxLayout>
#include "deliveries/MyLevering.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletCalc.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/Felles1.h"

namespace {

// The user level of the delivery list.
constexpr int kDeliveryListLevel = 4;
// The user level of the pallet changes of a line.
constexpr int kPalletLevel = 3;
// The lists of the waybill are shown to users above level 9.
constexpr int kListLevel = 10;

// The lists of a waybill: its orders, its deliveries (waybill table), its
// pallets and its lines.
constexpr std::int16_t kOrdersOfWaybillType = 1024;
constexpr std::int16_t kOrdersOfWaybillView = 1;
// Two lists share this type: the deliveries and the pallets are both requested with it, and the
// table asked and the view number tell them apart.
constexpr std::int16_t kWaybillListType = 1007;
constexpr std::int16_t kDeliveriesOfWaybillView = 2001;
constexpr std::int16_t kPalletsOfWaybillView = 1015;
constexpr std::int16_t kLinesOfWaybillType = 1002;
constexpr std::int16_t kLinesOfWaybillView = 1003;

std::string OneDecimal(double Value) { return FloatText(1, Value); }

}  // namespace

TDirekteLevEdit::TDirekteLevEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TBuiltEdit<TDirekteLevRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("DirekteLevEdit");
  SetLanCaptions("Lager innlevering, bestilling, paller og fraktbrev",
                 "Makes delivery, order, pallets and consignment",
                 "Lagar innlevering, bestilling, pallar og fraktbrev");
  using R = TDirekteLevRecord;
  auto& f = Fields;
  // One rule object is shared by several rows. It asks the record each time it is applied, so the
  // rows close once Levert is set and the rules are applied again.
  const auto open = std::make_shared<TRowRule>(TRowRule{.EditWhen = [this] { return !Rec().Levert; }});
  DDato = DateRow(f, "¦Dato¦Date¦Dato¦¦", &R::Dato, "DDato");
  f.AddRule(DDato, open);
  EProdusent = NamedEdit(Panel, "EProdusent", 260);
  f.Row("¦Produsent¦Producer¦Produsent¦¦", EProdusent);
  // A null answer from the search is passed on as record number 0, which ChooseProducer takes as
  // no producer. The buyer's field below works the same way.
  ClickToChoose(EProdusent, [this] {
    SearchMemberRecord(this, dBMedlem, Rec().ProdusentFp, [this](const TMedlemRecord* m) {
      ChooseProducer(m ? m->Header.RecNo : 0);
    }, "VP");
  });
  f.AddRule(EProdusent, TRowRule{.EditWhen = [this] {
    // A login bound to a packing house records for its own producer.
    return !Rec().Levert && LoginProfile.StaffLogin && !LoginProfile.SubPacker;
  }});
  EKjoper = NamedEdit(Panel, "EKjoper", 260);
  f.Row("¦Kjøper¦Buyer¦Kjøpar¦¦", EKjoper);
  ClickToChoose(EKjoper, [this] {
    SearchMemberRecord(this, dBMedlem, Rec().KjoperFp, [this](const TMedlemRecord* m) {
      ChooseBuyer(m ? m->Header.RecNo : 0);
    }, "K");
  });
  f.AddRule(EKjoper, open);
  // The six texts stand for the types 0 to 5, the same range NewPallet clamps to when it copies
  // the type to a pallet. A type added here has to be let through there as well.
  CBPalleType = ChoiceRow(f, "¦Palletype¦Pallet type¦Palletype¦¦", &R::PalleType,
                          {PalleTypeText(CurrentLan, 0), PalleTypeText(CurrentLan, 1),
                           PalleTypeText(CurrentLan, 2), PalleTypeText(CurrentLan, 3),
                           PalleTypeText(CurrentLan, 4), PalleTypeText(CurrentLan, 5)},
                          "CBPalleType");
  f.AddRule(CBPalleType, open);
  EOrdreRef = TextRow(f, "¦Ordre.Ref¦Order.Ref¦Ordre.Ref¦¦", &R::OrdreRef, "EOrdreRef", 30);
  f.AddRule(EOrdreRef, open);
  CPallebygging = CheckField(f, "¦Pallebygging og merking¦Pallet building and labelling¦"
                                "Pallebygging og merking¦¦", &R::Pallebygging, "CPallebygging");
  f.WideRow(CPallebygging);
  f.AddRule(CPallebygging, TRowRule{.EditWhen = [this] {
    // A buyer that requires pallet building keeps it ticked.
    return !Rec().Levert && !kjoper_.TransittLager;
  }});

  // The order lines.
  auto* lines = new QWidget(Panel);
  lines->setObjectName("LinePanel");
  BuildLines(lines);
  f.WideRow(lines);

  f.NextColumn();
  f.Group("¦Levert til kunde¦Delivered to customer¦Levert til kunde¦¦");
  CLevert = NamedCheck(Panel, "CLevert", "Levert", "Delivered", "Levert");
  f.WideRow(CLevert);
  EKl = NamedEdit(Panel, "EKl", 60);
  EKl->setReadOnly(true);
  f.Row("¦Kl¦Time¦Kl¦¦", EKl);
  EMottattAv = TextRow(f, "¦Mottatt av¦Received by¦Motteke av¦¦", &R::MottattAv, "EMottattAv", 20);
  f.AddRule(EMottattAv, open);
  f.Group("¦Fraktbrev¦Consignment¦Fraktbrev¦¦");
  ESendt = NamedEdit(Panel, "ESendt", 130);
  ESendt->setReadOnly(true);
  f.Row("Sendt", ESendt);
  EFraktBrevNr = NamedEdit(Panel, "EFraktBrevNr", 90);
  EFraktBrevNr->setReadOnly(true);
  f.Row("Fraktbrevnummer", EFraktBrevNr);
  f.EndGroup();
  LSumKg = new QLabel(Panel);
  LSumKg->setObjectName("LSumKg");
  f.Row("Sum kg", LSumKg);

  // The four lists of the waybill, hidden until asked for.
  ListPanel = new QWidget(Panel);
  ListPanel->setObjectName("ListPanel");
  auto* lists = new QVBoxLayout(ListPanel);
  lists->setContentsMargins(0, 0, 0, 0);
  auto addList = [&](TView*& View, const char* Name, const char* Caption, TdbView* Of) {
    lists->addWidget(NamedLabel(ListPanel, std::string("L") + Name, Caption));
    View = new TView(ListPanel);
    View->setObjectName(Name);
    View->setMinimumSize(380, 90);
    // Of is captured by value because the handler runs long after addList has returned. A row
    // without a record number, or a list without a table, opens nothing, and so does a table that
    // gives back no widget.
    View->OnListDoubleClicked = [this, Of](TView*, std::int32_t, std::int32_t Fp) {
      if (!Of || Fp <= 0) return;
      if (auto* w = dynamic_cast<QWidget*>(Of->OpenEditFormByFp(nullptr, Fp, y() + 50, x() + 50, ""))) {
        w->move(x() + 50, y() + 50);
        w->show();
      }
    };
    lists->addWidget(View);
  };
  addList(ViewBestilling, "ViewBestilling", "Bestilling", dBBestilling);
  // The table given here must be the one RefreshLists asks for this list, since the record number
  // of a double-clicked row is opened through it. That is why the deliveries go through the
  // waybill table.
  addList(ViewLevering, "ViewLevering", "Levering", dBFraktBrev);
  addList(ViewPaller, "ViewPaller", "Paller", dBPalle);
  addList(ViewFraktbrevDeler, "ViewFraktbrevDeler", "FraktbrevDeler", dBFraktbrevItem);
  ListPanel->setVisible(false);
  f.WideRow(ListPanel);
  FinishLayout();

  // The signal is clicked and not toggled, so only the user's own click starts the generation.
  // AfterFill and the failure paths call setChecked freely without setting it off. For the same
  // reason ChooseBuyer has to call UpdateLineState itself after it ticks or unticks the pallet
  // building.
  connect(CLevert, &QCheckBox::clicked, this, [this] { LevertClicked(); });
  connect(CPallebygging, &QCheckBox::clicked, this, [this] { UpdateLineState(); });
}

void TDirekteLevEdit::BuildLines(QWidget* Parent) {
  auto* grid = new QGridLayout(Parent);
  grid->setContentsMargins(0, 4, 0, 4);
  grid->setHorizontalSpacing(6);
  const char* heads[][3] = {{"Antall", "No. of items", "Tal"},
                            {"Hovedgruppe", "Main Group", "Hovudgruppe"},
                            {"Undergruppe", "Sub Group", "Undergruppe"},
                            {"Enhet", "Box", "Eining"},
                            {"Felt", "Field", "Felt"},
                            {"Kg", "Kg", "Kg"}};
  int column = 0;
  for (const auto& h : heads)
    grid->addWidget(NamedLabel(Parent, std::string("LHead") + h[1], h[0], h[1], h[2]), 0, column++);
  auto* feltTable = TableList.Find("Felt");
  for (int n = 0; n < DirekteLevLines; ++n) {
    TLineControls& c = Lines[n];
    const std::string no = std::to_string(n + 1);
    const std::string countName = "EAntall" + no;
    // The count is bound straight to the line in the record, with n captured by value, so Fields
    // moves it both ways. That is why AfterRead copies the other values of a line but not the
    // count.
    c.Antall = CountField(
        Fields,
        TEntryValue<TDirekteLevRecord, std::int32_t>{
            [n](const TDirekteLevRecord& r) { return r.Linje[n].Antall; },
            [n](TDirekteLevRecord& r, std::int32_t v) { r.Linje[n].Antall = v; }},
        countName.c_str(), {.WidthChars = 6, .BlankWhenZero = true});
    c.HovedGruppe = new TFKLookup(Parent);
    c.HovedGruppe->setObjectName(QString::fromStdString("FKHovedGruppe" + no));
    c.HovedGruppe->SetFKCode("F1");
    c.UnderGruppe = new TFKLookup(Parent);
    c.UnderGruppe->setObjectName(QString::fromStdString("FKUnderGruppe" + no));
    c.UnderGruppe->SetFKCode("F2|F1");
    c.Enhet = new TFKLookup(Parent);
    c.Enhet->setObjectName(QString::fromStdString("FKEnhet" + no));
    c.Enhet->SetFKCode("FI|F1");
    // The sub group and the unit both depend on the main group, as their codes "F2|F1" and "FI|F1"
    // show. UnitChosen looks the unit up with the same "FI|F1" pair, so the two must be kept
    // alike.
    c.HovedGruppe->FKSlave = c.UnderGruppe;
    c.HovedGruppe->FKSlave2 = c.Enhet;
    c.Felt = new TDBLookup(Parent);
    c.Felt->setObjectName(QString::fromStdString("LUFelt" + no));
    if (feltTable) c.Felt->SetTableNo(feltTable->TableNo);
    c.Kg = new QLabel(Parent);
    c.Kg->setObjectName(QString::fromStdString("LKg" + no));
    c.Kg->setMinimumWidth(60);
    c.Kg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QWidget* w : {static_cast<QWidget*>(c.HovedGruppe), static_cast<QWidget*>(c.UnderGruppe),
                       static_cast<QWidget*>(c.Enhet)})
      w->setFixedWidth(110);
    c.Felt->setFixedWidth(140);
    c.Produktetikett = NamedButton(Parent, "BtnProdukt" + no, "Produktetikett", "Product label",
                                   "Produktetikett");
    c.Transportetikett = NamedButton(Parent, "BtnTransport" + no, "Transportetikett",
                                     "Transport label", "Transportetikett");
    c.EndrePaller = NamedButton(Parent, "BtnEndrePaller" + no, "Endre paller", "Edit pllets",
                                "Endre pallar");
    c.EndrePaller->SetUserLevel(kPalletLevel);
    c.NyPalle = NamedButton(Parent, "BtnNyPalle" + no, "Ny palle", "Add pallet", "Ny pall");
    c.NyPalle->SetUserLevel(kPalletLevel);
    const int row = n + 1;
    grid->addWidget(c.Antall, row, 0);
    grid->addWidget(c.HovedGruppe, row, 1);
    grid->addWidget(c.UnderGruppe, row, 2);
    grid->addWidget(c.Enhet, row, 3);
    grid->addWidget(c.Felt, row, 4);
    grid->addWidget(c.Kg, row, 5);
    grid->addWidget(c.Produktetikett, row, 6);
    grid->addWidget(c.Transportetikett, row, 7);
    grid->addWidget(c.EndrePaller, row, 8);
    grid->addWidget(c.NyPalle, row, 9);
    // The lines are changed only while no waybill was made.
    const auto lineRule = std::make_shared<TRowRule>(
        TRowRule{.EditWhen = [this] { return !Rec().Levert && Rec().FraktBrevFp <= 0; }});
    for (QWidget* w : {static_cast<QWidget*>(c.Antall), static_cast<QWidget*>(c.HovedGruppe),
                       static_cast<QWidget*>(c.UnderGruppe), static_cast<QWidget*>(c.Enhet),
                       static_cast<QWidget*>(c.Felt)})
      Fields.AddRule(w, lineRule);

    // The handlers are attached after the codes and the slave links are set, so that this setup
    // cannot call them. They reach controls such as LSumKg, which the constructor makes only after
    // BuildLines has returned.
    c.HovedGruppe->OnFKChanged = [this, n](TFKLookup*) {
      if (filling_) return;
      // The item was found from the main group and the unit together, so another main group makes
      // it invalid. With VareFp at 0 the line does not count as usable in DirekteLevLineUsable
      // until a unit is chosen again.
      lineData_[n].VareFp = 0;
      lineData_[n].VareNavn.set("");
      lineData_[n].KgPrEnhet = 0;
      SetFieldList(n);
      ShowLineKg(n);
      UpdateSumKg();
    };
    c.UnderGruppe->OnFKChanged = [this, n](TFKLookup*) {
      if (!filling_) SetFieldList(n);
    };
    c.Enhet->OnFKChanged = [this, n](TFKLookup*) {
      if (!filling_) UnitChosen(n);
    };
    // textEdited comes only from typing, not from text set by the program. When a record is shown,
    // AfterFill therefore works out the kg itself.
    connect(c.Antall, &QLineEdit::textEdited, this, [this, n] {
      ShowLineKg(n);
      UpdateSumKg();
    });
    connect(c.Produktetikett, &QPushButton::clicked, this, [this, n] { PrintLineLabels(n, false); });
    connect(c.Transportetikett, &QPushButton::clicked, this, [this, n] { PrintLineLabels(n, true); });
    // No line number is passed on: a new pallet can carry units of every line, and its dialog
    // shows them all. Editing pallets, in contrast, works on the one line of its button.
    connect(c.NyPalle, &QPushButton::clicked, this, [this] { NewPallet(); });
    connect(c.EndrePaller, &QPushButton::clicked, this, [this, n] { EditPallets(n); });
  }
}

void TDirekteLevEdit::AfterFormCreate() {
  TBuiltEdit<TDirekteLevRecord>::AfterFormCreate();
  BtnLeveringsliste = AddFormButton("BtnLeveringsliste", "Leveringsliste", "Delivery list",
                                    "Leveringsliste", [this] { PrintDeliveryList(); });
  BtnLeveringsliste->SetUserLevel(kDeliveryListLevel);
  BtnVisLister = AddFormButton("BtnVisLister", "Vis lister", "Show lists", "Vis lister", [this] {
    // The panel is shown before the lists are fetched because RefreshLists returns at once while
    // it is hidden. Hiding it fetches nothing.
    ShowLists(!ListPanel->isVisible());
    if (ListPanel->isVisible()) RefreshLists();
  });
  BtnVisLister->SetUserLevel(kListLevel);
}

void TDirekteLevEdit::ShowLists(bool Show) {
  ListPanel->setVisible(Show);
  // The panel of fields is placed by position: it takes the height its
  // layout now asks for, and what lies below it moves with its bottom.
  const int before = Panel->height();
  Panel->adjustSize();
  const int delta = Panel->height() - before;
  // The difference is positive when the lists appear and negative when they go. A panel that grows
  // from 500 to 700 gives 200, and hiding the lists again gives -200, so the same steps serve both
  // ways.
  if (delta == 0) return;
  QWidget* page = Panel->parentWidget();
  if (page != this) {
    // The fields already scroll: their page grows or shrinks.
    page->resize(page->width(), page->height() + delta);
    return;
  }
  // (Controls anchored to the bottom edge move with it by themselves.)
  const int bottom = Panel->y() + before;
  // The limit is the panel's old bottom, since its height has already changed by now. Controls
  // beside or above the panel stay where they are, and only those at or below that bottom follow
  // it.
  for (QWidget* w : DirectChildren(this))
    if (w != Panel && w->y() >= bottom && !(AnchorsOf(w) & akBottom)) w->move(w->x(), w->y() + delta);
  // An edit form keeps a fixed size; it is let go for the change.
  const bool fixed = minimumSize() == maximumSize();
  // Both limits have to be lifted before resize, which would otherwise be held to the old fixed
  // size. The form is made wider if the panel needs it but not narrower, and it is fixed again
  // only after FitToScreen has had its say.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(std::max(width(), Panel->width()), height() + delta);
  FitToScreen();
  if (fixed) setFixedSize(size());
}

// Gives the form's own record, not a copy, so a change through it takes effect at once without
// being stored. NewPallet works directly on it, while LevertClicked works on a copy until its
// checks have passed.
TDirekteLevRecord& TDirekteLevEdit::Rec() {
  return *static_cast<TDirekteLevRecord*>(EditRecord());
}

// The outer trim removes the blanks left by missing names: member number 1204 with both names
// empty gives "1204".
std::string TDirekteLevEdit::MemberText(const TMedlemRecord& Medlem) const {
  return TrimText(std::to_string(Medlem.MedlemsNr) + " " + TrimText(Medlem.ForNavn.get()) + " " +
                  TrimText(Medlem.EtterNavn.get()));
}

void TDirekteLevEdit::AfterFill(const TDirekteLevRecord& Record) {
  // Setting the lookups below can trigger their change handlers, which would clear the item and kg
  // just loaded or look the unit up again. The flag must be taken back before the method ends, or
  // the user's later choices would be ignored.
  filling_ = true;
  // The members are read again for every record shown.
  produsent_ = TMedlemRecord{};
  kjoper_ = TMedlemRecord{};
  if (dBMedlem && Record.ProdusentFp > 0) dBMedlem->GetActiveRecord(Record.ProdusentFp, &produsent_);
  if (dBMedlem && Record.KjoperFp > 0) dBMedlem->GetActiveRecord(Record.KjoperFp, &kjoper_);
  // The text stored with the record is shown here, not one built from the member just read. A
  // fresh text is made only when a producer is chosen or the form is read back.
  EProdusent->SetStr(Record.ProdusentFp > 0
                         ? Record.ProdusentTekst.get()
                         : LanText("(¦Klikk for å velge¦Click to select¦Klikk for å velja¦¦)"));
  EKjoper->SetStr(Record.KjoperFp > 0 ? Record.KjoperTekst.get()
                                      : LanText("(¦Klikk for å velge¦Click to select¦Klikk for å velja¦¦)"));
  for (int n = 0; n < DirekteLevLines; ++n) {
    const TDirekteLevLinje& l = Record.Linje[n];
    // The whole line is copied first because ShowLineKg takes the kg per unit from lineData_. The
    // groups are then set before SetFieldList, which reads their texts to limit the choice of
    // fields.
    lineData_[n] = l;
    TLineControls& c = Lines[n];
    c.HovedGruppe->SetItem(TrimText(l.HovedGruppe.get()));
    c.UnderGruppe->SetItem(TrimText(l.UnderGruppe.get()));
    c.Enhet->SetItem(TrimText(l.Enhet.get()));
    SetFieldList(n);
    c.Felt->SetValue(c.Felt->TableNo(), l.FeltNavn.get(), l.FeltFp);
    ShowLineKg(n);
  }
  CLevert->setChecked(Record.Levert != 0);
  EKl->SetStr(Record.LevertKl > 0 ? TimeText(true, Record.LevertKl) : std::string());
  ESendt->SetStr(Record.Sendt > 1 ? DateTimeText(true, Record.Sendt) : std::string());
  EFraktBrevNr->SetStr(Record.FraktBrevNr > 0 ? std::to_string(Record.FraktBrevNr) : std::string());
  UpdateSumKg();
  filling_ = false;
  UpdateLineState();
}

// The counterpart of AfterFill: it writes the members, the lookups and the line items into the
// record. The line's links to order, delivery and waybill line are not touched, so they survive a
// round through the form.
void TDirekteLevEdit::AfterRead(TDirekteLevRecord& Record) {
  Record.ProdusentFp = produsent_.Header.RecNo > 0 ? produsent_.Header.RecNo : 0;
  Record.ProdusentTekst.set(Record.ProdusentFp > 0 ? MemberText(produsent_) : std::string());
  Record.KjoperFp = kjoper_.Header.RecNo > 0 ? kjoper_.Header.RecNo : 0;
  Record.KjoperTekst.set(Record.KjoperFp > 0 ? MemberText(kjoper_) : std::string());
  for (int n = 0; n < DirekteLevLines; ++n) {
    TDirekteLevLinje& l = Record.Linje[n];
    const TLineControls& c = Lines[n];
    l.HovedGruppe.set(TrimText(c.HovedGruppe->Text()));
    l.UnderGruppe.set(TrimText(c.UnderGruppe->Text()));
    l.Enhet.set(TrimText(c.Enhet->Text()));
    l.VareFp = lineData_[n].VareFp;
    l.VareNavn = lineData_[n].VareNavn;
    l.KgPrEnhet = lineData_[n].KgPrEnhet;
    l.FeltFp = c.Felt->CurrentFp();
    // The field's name is stored only together with its record number, so text that matches no
    // field leaves both empty.
    l.FeltNavn.set(l.FeltFp > 0 ? TrimText(c.Felt->CurrentText()) : std::string());
  }
}

void TDirekteLevEdit::UpdateEditState() {
  TBuiltEdit<TDirekteLevRecord>::UpdateEditState();
  UpdateLineState();
}

void TDirekteLevEdit::UpdateLineState() {
  // This can be reached before the constructor has made the checkbox, as the order lines are built
  // earlier than it.
  if (!CLevert) return;
  const TDirekteLevRecord& r = Rec();
  CLevert->setEnabled(!r.Levert && !ReadOnly());
  // The label buttons stand while pallets are built and print once the
  // waybill (and with it the pallets) exists.
  const bool building = CPallebygging->isChecked();
  for (TLineControls& c : Lines)
    for (TMyBitBtn* b : {c.Produktetikett, c.Transportetikett, c.EndrePaller, c.NyPalle}) {
      // Two conditions work apart here. The tick decides whether the buttons are seen, and the
      // waybill in the record decides whether they can be pressed, so before delivery they are
      // visible but grey.
      b->setVisible(building);
      b->setEnabled(r.FraktBrevFp > 0);
    }
}

// Limits the field choice of a line to the producer, the date and the line's two groups, passed as
// "|main|sub". It has to be called again whenever the producer or one of the groups changes, as
// the lookup keeps the values it was given.
void TDirekteLevEdit::SetFieldList(int Line) {
  TLineControls& c = Lines[Line];
  c.Felt->CViewType = FeltView::ListType;
  c.Felt->COversiktNr = FeltView::Lookup;
  c.Felt->CRecMask = 1;
  c.Felt->CL1 = produsent_.Header.RecNo;
  c.Felt->CL2 = 0;
  c.Felt->CL3 = DDato->GetDayNumber();
  c.Felt->CStr = "|" + TrimText(c.HovedGruppe->Text()) + "|" + TrimText(c.UnderGruppe->Text());
  // Choices already fetched belong to the old limits and are dropped after a change by the user.
  // While a record is being filled in they are left alone.
  if (!filling_) c.Felt->ClearItems();
}

// Works from the text in the count field, so the figure follows the typing before anything reaches
// the record. 12 units of 2.5 kg show 30 with one decimal; an empty or unreadable count is taken
// as 0 and leaves the label blank.
void TDirekteLevEdit::ShowLineKg(int Line) {
  TLineControls& c = Lines[Line];
  std::int32_t count = 0;
  if (!ParseIntText(TrimText(c.Antall->GetStr()), count)) count = 0;
  const double kg = count * lineData_[Line].KgPrEnhet;
  c.Kg->setText(kg > 0 ? QString::fromStdString(OneDecimal(kg)) : QString());
}

// Sums what is on the screen, in the way DirekteLevSumKg does for a stored record. Unlike a single
// line's label, the sum is also shown when it is 0.
void TDirekteLevEdit::UpdateSumKg() {
  double kg = 0;
  for (int n = 0; n < DirekteLevLines; ++n) {
    std::int32_t count = 0;
    if (!ParseIntText(TrimText(Lines[n].Antall->GetStr()), count)) count = 0;
    kg += count * lineData_[n].KgPrEnhet;
  }
  LSumKg->setText(QString::fromStdString(OneDecimal(kg)));
}

// Changes only the member held by the form; the record gets it when AfterRead runs. The old member
// is cleared first, so number 0 leaves no producer and brings the prompt back.
void TDirekteLevEdit::ChooseProducer(std::int32_t MedlemFp) {
  produsent_ = TMedlemRecord{};
  if (MedlemFp > 0 && dBMedlem) dBMedlem->GetActiveRecord(MedlemFp, &produsent_);
  EProdusent->SetStr(produsent_.Header.RecNo > 0
                         ? MemberText(produsent_)
                         : LanText("(¦Klikk for å velge¦Click to select¦Klikk for å velja¦¦)"));
  for (int n = 0; n < DirekteLevLines; ++n) SetFieldList(n);
}

void TDirekteLevEdit::ChooseBuyer(std::int32_t MedlemFp) {
  kjoper_ = TMedlemRecord{};
  if (MedlemFp > 0 && dBMedlem) dBMedlem->GetActiveRecord(MedlemFp, &kjoper_);
  EKjoper->SetStr(kjoper_.Header.RecNo > 0
                      ? MemberText(kjoper_)
                      : LanText("(¦Klikk for å velge¦Click to select¦Klikk for å velja¦¦)"));
  // A buyer that requires pallet building gets it ticked and kept.
  if (kjoper_.TransittLager) CPallebygging->setChecked(true);
  else if (kjoper_.Header.RecNo > 0) CPallebygging->setChecked(false);
  // The rule of the pallet building box reads kjoper_, so the rules must be applied again once the
  // buyer has changed. UpdateLineState follows because the tick may have changed too, and the line
  // buttons depend on it.
  Fields.ApplyRules(!ReadOnly());
  UpdateLineState();
}

// Finds the item behind the chosen unit: main group and unit lead to the code record, which names
// the item. The line takes the item over only when every step succeeds and the kg figures agree.
// In all other cases the unit is emptied again, so that a unit never stands without its item.
void TDirekteLevEdit::UnitChosen(int Line) {
  TLineControls& c = Lines[Line];
  TDirekteLevLinje& d = lineData_[Line];
  const std::string main = TrimText(c.HovedGruppe->Text());
  const std::string unit = TrimText(c.Enhet->Text());
  auto clear = [&] {
    d.VareFp = 0;
    d.VareNavn.set("");
    d.KgPrEnhet = 0;
    // Emptying the unit can call its change handler, which would lead straight back into
    // UnitChosen. The flag stops that for the length of this one call.
    filling_ = true;
    c.Enhet->SetItem("");
    filling_ = false;
    ShowLineKg(Line);
    UpdateSumKg();
  };
  if (unit.empty()) {
    clear();
    return;
  }
  TFKRecord fk{};
  auto vare = std::make_unique<TVareRecord>();
  if (!dBFK || !dBVare || !dBFK->GetSlaveCode("FI|F1", main, unit, &fk) ||
      FruktEnhetInnVareFp(fk) <= 0 || !dBVare->GetActiveRecord(FruktEnhetInnVareFp(fk), vare.get())) {
    clear();
    return;
  }
  const double unitKg = FruktEnhetInnKg(fk);
  // An item of 5.00 kg goes with a unit of 5.01 kg, but a unit of 5.02 kg is refused with the
  // warning. Without this check the kg worked out from the line would differ from what the chosen
  // unit says.
  if (!DirekteLevUnitKgAgrees(vare->KgPrEnhet, unitKg)) {
    UiBridge().MessageDlg(TrimText(vare->Navn.get()) + " " + LanText("¦kg pr enhet¦kg pr unit¦¦") + " " +
                              OneDecimal(vare->KgPrEnhet) + " " + LanText("¦er ulik¦is different from¦¦") +
                              " " + unit + " " + LanText("¦kg pr enhet¦kg per unit¦¦") + " = " +
                              OneDecimal(unitKg) + "\r\n" +
                              LanText("¦Velg en enhet med varens kg, eller lag en (kodelisten Fil → "
                                      "Oppsett → Forkortelser/Grupper → Enhet)¦Choose a unit of "
                                      "the item's kg, or make one (the code list Fil → Oppsett → "
                                      "Forkortelser/Grupper → Enhet)¦Vel ei eining med varen sine "
                                      "kg, eller lag ei (kodelista Fil → Oppsett → "
                                      "Forkortelser/Grupper → Enhet)¦¦"),
                          TMsgDlgType::Warning, mbOK);
    clear();
    return;
  }
  d.VareFp = vare->Header.RecNo;
  d.VareNavn.set(vare->Navn.get());
  // The item's own kg is kept, not the unit's, although the two may lie up to 0.01 apart. The line
  // kg, the sum and the order in NewPallet all build on this figure.
  d.KgPrEnhet = vare->KgPrEnhet;
  ShowLineKg(Line);
  UpdateSumKg();
}

void TDirekteLevEdit::LevertClicked() {
  // Unticking starts nothing, and a record already delivered is not generated a second time.
  if (!CLevert->isChecked() || Rec().Levert) return;
  auto untick = [this] { CLevert->setChecked(false); };
  // The checks run on a copy filled from the form, so every way out before the last confirmation
  // leaves the form's record as it was.
  TDirekteLevRecord r = Current();
  FormToRecord(&r);
  if (r.ProdusentFp <= 0) {
    UiBridge().MessageDlg("Produsent mangler", TMsgDlgType::Error, mbOK);
    return untick();
  }
  if (r.KjoperFp <= 0) {
    // The buyers to choose from are the members of the type KUNDE: the
    // message says where that type is given.
    UiBridge().MessageDlg(
        "Mottaker mangler\r\n"
        "¦Kjøperne er medlemmene av typen KUNDE (Medlemmer → Oversikt, fanen Kontakt, \"Type\"; "
        "typene ligger i kodelisten Fil → Oppsett → Forkortelser/Grupper → Medlemstype)¦The buyers "
        "are the members of the type KUNDE (Medlemmer → Oversikt, tab Kontakt, \"Type\"; the types "
        "are the code list Fil → Oppsett → Forkortelser/Grupper → Medlemstype)¦Kjøparane er "
        "medlemmene av typen KUNDE (Medlemmer → Oversikt, fana Kontakt, \"Type\"; typane ligg i "
        "kodelista Fil → Oppsett → Forkortelser/Grupper → Medlemstype)¦¦",
        TMsgDlgType::Error, mbOK);
    return untick();
  }
  if (const int line = DirekteLevLineWithoutMainGroup(r)) {
    UiBridge().MessageDlg(LanText("¦Linje¦Line¦Linje¦¦") + " " + std::to_string(line) + ": " +
                              LanText("¦Hovedgruppe mangler¦Main group missing¦Hovudgruppe manglar¦¦"),
                          TMsgDlgType::Error, mbOK);
    return untick();
  }
  // A missing order reference is only asked about, unlike the errors above. Answering no takes the
  // tick away and puts the cursor in the field to be filled in.
  if (TrimText(r.OrdreRef.get()).empty() &&
      UiBridge().MessageDlg("Ordre-referanse mangler, fortsette ?", TMsgDlgType::Confirmation,
                            mbYes | mbNo) != mrYes) {
    untick();
    EOrdreRef->setFocus();
    return;
  }
  if (UiBridge().MessageDlg(
          LanText("¦Er alle leveringer korrekte og mottatt ?\r\nDette vil låse levering og generere "
                  "bestillinger, paller og fraktbrev¦Are all deliveries correct ?\r\nThis will lock "
                  "this delivery and generate orders, pallets and consignment¦Er alle leveringer "
                  "korrekte og mottatt ?\r\nDette vil låsa levering og generere bestillingar, pallar og "
                  "fraktbrev¦¦"),
          TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return untick();

  const double now = NowDateTime();
  // Only the time of day is kept, as a fraction of a day: a moment of 45000.75 gives 0.75, which
  // is 18:00.
  r.LevertKl = now - std::floor(now);
  CLevert->setEnabled(false);
  // The form's record becomes what the user sees, stored under this
  // client's lock as the generation goes.
  std::memcpy(EditRecord(), &r, sizeof r);
  // The record needs a number before anything is made that refers to it. If it cannot be had,
  // nothing has been generated yet, so the box is opened and unticked for another try.
  if (!EnsureRecNo()) {
    UiBridge().MessageDlg(LanText("¦Kunne ikke lagre direkte levering¦Could not store the direct "
                                  "delivery¦Kunne ikkje lagra direkte levering¦¦"),
                          TMsgDlgType::Error, mbOK);
    CLevert->setEnabled(true);
    return untick();
  }
  // The copy is taken again so that it carries the record number the form's record may just have
  // been given.
  std::memcpy(&r, EditRecord(), sizeof r);
  TDirekteLevGenerator generator;
  // The generator stores the record through this as it goes. The form's record is overwritten only
  // after a successful write, so it holds what was last stored even when the run stops halfway.
  generator.StoreRecord = [this](TDirekteLevRecord& Rec) {
    if (!Table() || !Table()->WriteKeepLock(&Rec)) return false;
    std::memcpy(EditRecord(), &Rec, sizeof Rec);
    return true;
  };
  std::string message;
  bool done = generator.Run(r, message);
  if (done) {
    // Levert is set and stored last, once everything has been made. A run that fails leaves it at
    // 0 and the form open, with the links stored so far still in the record.
    r.Levert = 1;
    done = generator.StoreRecord(r);
    if (!done)
      message = LanText("¦Kunne ikke lagre direkte levering¦Could not store the direct delivery¦"
                        "Kunne ikkje lagra direkte levering¦¦");
  }
  // What was made refers to the record: it stays stored whatever the user
  // does with the form now.
  IsNew = false;
  NumberedOnOpen = false;
  // The form is filled again after both success and failure, because the generator may have put
  // waybill and line numbers into the record either way.
  RecordToForm(EditRecord());
  if (!done) {
    UiBridge().MessageDlg(message, TMsgDlgType::Error, mbOK);
    CLevert->setChecked(false);
  }
  UpdateEditState();
  if (done) LockDelivered();
  RefreshLists();
}

void TDirekteLevEdit::LockDelivered() {
  Fields.ApplyRules(!ReadOnly());
  CLevert->setEnabled(false);
  UpdateLineState();
}

void TDirekteLevEdit::RefreshLists() {
  // Hidden lists are not fetched; the button that shows them asks for them then. Without a waybill
  // the orders and the waybill lines are emptied, so that rows of an earlier record do not stay.
  if (!ListPanel || !ListPanel->isVisible()) return;
  const std::int32_t waybill = Rec().FraktBrevFp;
  if (waybill > 0 && dBBestilling)
    dBBestilling->RequestView(kOrdersOfWaybillType, kOrdersOfWaybillView, 1, waybill, 0, 0, "",
                              *ViewBestilling);
  else
    ViewBestilling->ClearLines();
  if (dBFraktBrev)
    dBFraktBrev->RequestView(kWaybillListType, kDeliveriesOfWaybillView, 1, waybill, 0, 0, "",
                             *ViewLevering);
  if (dBPalle)
    dBPalle->RequestView(kWaybillListType, kPalletsOfWaybillView, 1, waybill, 0, 0, "", *ViewPaller);
  if (waybill > 0 && dBFraktbrevItem)
    dBFraktbrevItem->RequestView(kLinesOfWaybillType, kLinesOfWaybillView, 1, waybill, 0, 0, "",
                                 *ViewFraktbrevDeler);
  else
    ViewFraktbrevDeler->ClearLines();
}

// Opens the pallets of one line through its waybill line, which exists only after the generation.
// The window has no parent and is returned without waiting for it to close; null means the line
// has no waybill line yet.
QWidget* TDirekteLevEdit::EditPallets(int Line) {
  const std::int32_t waybillLine = Rec().Linje[Line].FraktbrevItemFp;
  if (waybillLine <= 0) {
    UiBridge().MessageDlg("Line not ready for use", TMsgDlgType::Information, mbOK);
    return nullptr;
  }
  auto* overview = new TDirekteLevPalleOversikt(nullptr, waybillLine);
  overview->move(x() + 50, y() + 60);
  overview->show();
  return overview;
}

// Adds one pallet to a delivery that already has its waybill and carries the added units through
// to the order, the pallet line, the waybill line and the record. A line whose waybill line or
// order cannot be locked is passed over and keeps its count.
void TDirekteLevEdit::NewPallet() {
  TDirekteLevRecord& r = Rec();
  if (r.FraktBrevFp <= 0 || !dBPalle || !dBPalleItem || !dBFraktbrevItem || !dBBestilling ||
      !dBVare || !dBLevering || !Table())
    return;
  TDirekteLevPalleEdit dialog(this);
  for (int n = 0; n < DirekteLevLines; ++n) {
    const TDirekteLevLinje& l = r.Linje[n];
    dialog.SetRow(n,
                  TrimText(l.HovedGruppe.get()) + ", " + TrimText(l.UnderGruppe.get()) + ", " +
                      TrimText(l.Enhet.get()),
                  0, l.KgPrEnhet);
  }
  // A cancelled dialog, or one with no units in it, ends here before anything is stored, so no
  // empty pallet is made.
  if (dialog.ShowModal() != mrOk || dialog.TotalCount() <= 0) return;

  auto failed = [](const char* What) { UiBridge().MessageDlg(LanText(What), TMsgDlgType::Error, mbOK); };
  const std::string user = TrimText(CurrentUser.Name.get());
  auto pallet = std::make_unique<TPalleRecord>();
  dBPalle->InitRecord(pallet.get());
  pallet->DatoLaget = NowDateTime();
  pallet->DatoSendt = pallet->DatoLaget;
  pallet->LagetAv.set(user);
  pallet->PalleType = static_cast<std::uint8_t>(std::clamp(r.PalleType, 0, 5));
  pallet->FraktBrevFp = r.FraktBrevFp;
  pallet->Merknad.set("DirectLev ManualCreate " + user + " for " + DirekteLevMemberNames(kjoper_));
  // The pallet is stored before its lines because each line needs its record number. Its lock is
  // kept, since the net kg is summed in the loop and written at the end.
  if (!dBPalle->WriteKeepLock(pallet.get()) || pallet->Header.RecNo <= 0)
    return failed("¦Kunne ikke lagre pallen¦Could not store the pallet¦Kunne ikkje lagra pallen¦¦");

  for (int n = 0; n < DirekteLevLines; ++n) {
    TDirekteLevLinje& l = r.Linje[n];
    // The count may be 0 for a line. Such a line gets no pallet line, but its order and waybill
    // line are still written again with the counts that now hold.
    const std::int32_t added = dialog.Count(n);
    if (l.FraktbrevItemFp <= 0) continue;
    auto wl = std::make_unique<TFraktbrevItemRecord>();
    if (!dBFraktbrevItem->ReadAndLock(l.FraktbrevItemFp, wl.get())) continue;
    auto best = std::make_unique<TBestillingRecord>();
    if (l.BestillingFp <= 0 || !dBBestilling->ReadAndLock(l.BestillingFp, best.get())) {
      dBFraktbrevItem->UnlockRecord(wl.get());
      continue;
    }
    // The order's new count comes from the line, not from the order itself: 40 on the line and 10
    // added give 50, and at 5 kg a unit 250 kg. The line must therefore keep its old count until
    // the end of the round.
    best->Antall = l.Antall + added;
    best->AntallPakket = best->Antall;
    best->Kg = best->Antall * l.KgPrEnhet;
    // The order is written before the pallet line. If that fails, the waybill line is unlocked and
    // the round is left, so no units are put on the pallet for an order that does not count them.
    if (!dBBestilling->WriteRecord(best.get())) {
      dBFraktbrevItem->UnlockRecord(wl.get());
      failed("¦Kunne ikke lagre ordren¦Could not store the order¦Kunne ikkje lagra ordren¦¦");
      continue;
    }
    // A line given no units here gets no empty pallet line.
    if (added > 0) {
      auto vare = std::make_unique<TVareRecord>();
      auto lev = std::make_unique<TLeveringRecord>();
      dBVare->GetActiveRecord(l.VareFp, vare.get());
      // A line without a delivery passes on an empty delivery record. The links and the count are
      // set after the helpers have filled in the item and delivery values, so they stand whatever
      // the helpers wrote.
      if (l.LeveringFp > 0) dBLevering->GetRecord(l.LeveringFp, lev.get());
      TPalleItemRecord pl{};
      dBPalleItem->InitRecord(&pl);
      DirekteLevSetVare(*vare, pl);
      DirekteLevSetLevering(*lev, pl);
      pl.PalleFp = pallet->Header.RecNo;
      pl.FraktBrevItemFp = l.FraktbrevItemFp;
      pl.Antall = added;
      if (!dBPalleItem->WriteRecord(&pl))
        failed("¦Kunne ikke lagre pallelinjen¦Could not store the pallet line¦Kunne ikkje lagra "
               "pallelinja¦¦");
      else
        pallet->KgNetto += added * l.KgPrEnhet;
    }
    // The waybill line counts the units on the pallets of this line.
    std::int32_t pallets = 0;
    double units = 0, kg = 0;
    // The totals are read after the new pallet line is stored, so they include it. They also cover
    // the line's other pallets, which is why the count is replaced and not added to. When no
    // totals can be had, the waybill line keeps its old count.
    if (dBPalleItem->GetFraktbrevItemPalletTotals(l.FraktbrevItemFp, pallets, units, kg)) {
      wl->Antall = static_cast<std::int32_t>(std::llround(units));
      wl->AntallLevert = wl->Antall;
    }
    if (!dBFraktbrevItem->WriteRecord(wl.get()))
      failed("¦Kunne ikke lagre fraktbrevlinjen¦Could not store the waybill line¦Kunne ikkje lagra "
             "fraktbrevlinja¦¦");
    // This is the form's own record, changed only in memory so far; the write after the loop
    // stores all the lines at once.
    l.Antall += added;
  }
  // The second write of the pallet brings in the net kg gathered from the lines. The direct
  // delivery is stored after it, and a failure of either is told without stopping the rest.
  if (!dBPalle->WriteRecord(pallet.get()))
    failed("¦Kunne ikke lagre pallen¦Could not store the pallet¦Kunne ikkje lagra pallen¦¦");
  if (!Table()->WriteKeepLock(&r))
    failed("¦Kunne ikke lagre direkte levering¦Could not store the direct delivery¦Kunne ikkje "
           "lagra direkte levering¦¦");
  RecordToForm(EditRecord());
  UpdateEditState();
  RefreshLists();
}

void RegisterDirekteLevEdit() { SetEditFormMaker<TDirekteLevEdit>(TdBDirekteLev::EditFormMaker()); }

#include "moc_DirekteLevEdit.cpp"
