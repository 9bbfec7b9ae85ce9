// The silo and silo-movement screens and the dialog that empties a silo.

#include "deliveries/SiloForms.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "deliveries/LeveringCalc.h"
#include "deliveries/MySilo.h"
#include "deliveries/SiloDisplay.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

// Shows the silos and their movements as lists, edits one silo or one movement, and empties a
// silo. The two lists turn their filter controls into arguments for Create2 and load again when a
// filter or the silo changes. The edit forms bind controls to record members; values without a
// control of their own, such as the price group, wait in form members that AfterFill loads, the
// buttons change and AfterRead writes back. Function slots let other modules supply the label form
// and the temporary-storage answer. Tables are reached through shared pointers, so the code tests
// them for null before use.
TSiloMovementLabelForm& SiloMovementLabelForm() {
  static TSiloMovementLabelForm slot("SiloMovementLabelForm");
  return slot;
}

THookSlot<bool()>& SiloTemporaryStorageOnly() {
  // A static inside the function is built on the first call, so other modules can set the slot
  // whatever order their own statics start in. The starting function answers false, which leaves
  // the ordinary silo captions in place.
  static THookSlot<bool()> slot("SiloTemporaryStorageOnly", [] { return false; });
  return slot;
}

// Gets month and year by splitting the date's text form, then encodes day 1 of the month before.
// 15 March 2024 gives 1 February 2024; 10 January 2024 gives month 0 of 2024, which is 1 December
// 2023.
std::int32_t SiloOverviewFirstDay(std::int32_t Today) {
  int day = 0, month = 0, year = 0;
  SplitDateText(DateText(true, true, Today), day, month, year);
  // Month 0 is December of the year before.
  return EncodeDayNumber(1, month - 1, year);
}

std::int64_t NewSiloGln() {
  // Both conditions must hold: a sub-packer login whose own GLN is 0 or less still gets the
  // company's number.
  if (LoginProfile.SubPacker && LoginProfile.OwnGLN > 0) return LoginProfile.OwnGLN;
  return OwnPakkeri().Gln;
}

namespace {

// The parts between the bars are the language versions: Norwegian, English, then Nynorsk, which is
// empty here.
const char* const kSiloNameInUse = "¦Silonavn er i bruk¦Silo name in use¦¦";

// The temporary-storage caption of the silo screens, when it applies.
bool TemporaryStorageCaption(TMyLanForm& Form) {
  // The first pair of parentheses fetches the slot, the second calls the function in it.
  if (!SiloTemporaryStorageOnly()()) return false;
  Form.SetLanCaptions("Oversikt mellomlager", "View temporary storage", "Oversikt mellomlager");
  return true;
}

TMyBitBtn* LinkButton(QWidget* Parent, const char* Name, int Width) {
  auto* b = new TMyBitBtn(Parent);
  b->setObjectName(Name);
  b->setFixedWidth(Width);
  // A push button in a Qt dialog is otherwise auto-default, and Enter in a text field could then
  // press it.
  b->setAutoDefault(false);
  return b;
}

// The dots stand in for a blank name on the button only; the name kept by the form stays blank and
// is what gets stored.
void ShowPriceGroupName(TMyBitBtn* Button, const std::string& Name) {
  Button->setText(QString::fromStdString(StrIsBlank(Name) ? std::string("...") : Name));
}

// Looked up by name at each call. The answer can be null when no such table is listed, so callers
// test it.
TdbView* DeliveryTable() { return TableList.Find("Levering"); }

}  // namespace

// ---------------------------------------------------------------------------
// TSiloEdit

TSiloEdit::TSiloEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                     const void* Record, const std::string& Caption)
    : TBuiltEdit<TSiloRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("SiloEdit");
  auto& f = Fields;
  using R = TSiloRecord;
  ENavn = Named(f.Text("¦Navn¦Name¦Namn¦¦", &R::Navn, 40), "ENavn");
  // Created before the size row because that row takes the label as its trailing control.
  auto* kg = new TMyLabel("Kg", "Kg", "Kg", f.Target());
  kg->SetLan(CurrentLan);
  EStorrelse = CountRow(f, "¦Størrelse¦Size¦Storleik¦¦", &R::Storrelse, "EStorrelse",
                        {.After = kg});
  EInneholder = CountRow(f, "¦Inneholder¦Current¦Inneheld¦¦", &R::KgNa, "EInneholder");
  // The content is shown from the record but can't be typed over here.
  EInneholder->SetEditable(false);
  FKFrukt = CodeRow(f, "¦Frukt¦Fruit¦Frukt¦¦", &R::Hovedgruppe, "F1", "FKFrukt", 20);
  FKSort = CodeRow(f, "Sort", &R::Undergruppe, "F2|F1", "FKSort", 20);
  // The sort codes depend on the chosen fruit ("F2|F1"), so the sort box is tied to the fruit box
  // as its slave.
  FKFrukt->FKSlave = FKSort;
  BtnPrisGruppe = LinkButton(f.Target(), "BtnPrisGruppe", f.CharWidth(22));
  f.Row("¦Prisgruppe¦Price Group¦Prisgruppe¦¦", BtnPrisGruppe);
  connect(BtnPrisGruppe, &QPushButton::clicked, this, [this] { ChoosePriceGroup(); });
  EGln = new TMyEdit(f.Target());
  EGln->setObjectName("EGln");
  EGln->setFixedWidth(f.CharWidth(16));
  f.Row("GLN", EGln);
  // The GLN is bound by hand because it is a number shown as text: 0 or less shows as an empty
  // field, and an empty field is read back as 0.
  f.Bind(
      EGln, [this](const R& r) { EGln->SetStr(r.Gln > 0 ? std::to_string(r.Gln) : std::string()); },
      [this](R& r) {
        const std::string t = TrimText(EGln->GetStr());
        // Handled before the conversion, since std::stoll throws on an empty text.
        if (t.empty()) {
          r.Gln = 0;
          return true;
        }
        // Digits only, which also refuses signs and inner spaces. The limit of 18 keeps std::stoll
        // from throwing: 999999999999999999 fits in 64 bits, while a number of 19 digits may not.
        // On false the record's GLN is left as it was.
        if (t.size() > 18 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
          return false;
        r.Gln = std::stoll(t);
        return true;
      });
  CMellomlager = Named(
      f.Check("¦Mellomlager. Et mellomlager kan inneholde ulike sortert råvarer fra mange "
              "produsenter, det er ingen kontroll med hva som sendes til et mellomlager"
              "¦Temporary storage. Can contain various items from many producers, there are no "
              "control of what is sent to a temporary storage.¦¦",
              &R::Mellomlager),
      "CMellomlager");
  CIkkeBehold = Named(f.Check("¦Ikke behold sorteringsrsultat, skal sorteres på nytt"
                              "¦Do not keep gradingresult, to be resorted"
                              "¦Ikkje behald sorteringsresultat, skal sorterast på nytt¦¦",
                              &R::IkkeBeholdSortering),
                      "CIkkeBehold");
  CIkkeBehold->SetLanHints("When sorting to this silo/storage, remove kg sortert from sorting "
                           "result when sorting is finished");
  CUtkast = Named(f.Check("¦Utkast / Blandig (kan blande undersorter og produsenter)"
                          "¦Trash / Mix (can mix subvarieties and producers)¦¦",
                          &R::UtkastBlanding),
                  "CUtkast");
  FinishLayout();
  // Done after the base class has received Caption, so the temporary-storage caption replaces it
  // when it applies.
  TemporaryStorageCaption(*this);
}

// The price group has no bound field, only a button, so its number and name are kept in members
// until AfterRead puts them back.
void TSiloEdit::AfterFill(const TSiloRecord& Record) {
  priceFp_ = Record.PrisGruppeFp;
  priceName_ = Record.PrisGruppeNavn.get();
  ShowPriceGroupName(BtnPrisGruppe, priceName_);
  // The sort box needs the fruit of the loaded record as its master code, not one left from an
  // earlier fill.
  FKSort->SetMasterNameCode(Record.Hovedgruppe.get());
}

void TSiloEdit::AfterRead(TSiloRecord& Record) {
  // Trimmed in the same way as in CanSave, so the name that was checked is the name that is
  // stored.
  Record.Navn.set(TrimText(Record.Navn.get()));
  Record.PrisGruppeFp = priceFp_;
  Record.PrisGruppeNavn.set(Utf8Left(priceName_, 20));
}

void TSiloEdit::ChoosePriceGroup() {
  if (ReadOnly() || !dBPrisGruppe) return;
  // The chooser opens only for staff and sub-packer logins; for others the click does nothing.
  if (!LoginProfile.StaffLogin && !LoginProfile.SubPacker) return;
  TPrisGruppeRecord g{};
  // The search uses the fruit and sort now in the boxes, saved or not. A false answer leaves the
  // current group untouched.
  if (!dBPrisGruppe->SelectPriceGroupBySubGroup(this, FKFrukt->Text(), FKSort->Text(), priceFp_,
                                                &g))
    return;
  priceFp_ = g.Header.RecNo;
  priceName_ = Utf8Left(g.Navn.get(), 20);
  ShowPriceGroupName(BtnPrisGruppe, priceName_);
  // Number and name lie in members, where no bound field shows a change, so the form has to be
  // marked as changed by hand.
  SetForcedChanged(true);
}

bool TSiloEdit::CanSave() {
  auto* table = dynamic_cast<TdBSilo*>(Table());
  // With another kind of table there is no name search to use, and the save goes on without the
  // check.
  if (!table) return true;
  const std::int32_t found = table->FindByName(TrimText(ENavn->GetStr()));
  // A silo may keep its own name: record 7 finding number 7 passes, record 7 finding number 9 is
  // stopped. An answer of 0 or less means the name is free.
  if (found > 0 && found != Current().Header.RecNo) {
    UiBridge().MessageDlg(LanText(kSiloNameInUse), TMsgDlgType::Warning, mbOK);
    ENavn->setFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TSiloOversikt

TSiloOversikt::TSiloOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TSiloOversikt(Owner, Args.Table) {}

TSiloOversikt::TSiloOversikt(QWidget* Owner, TdbView* Table)
    : TdBForm(Owner, Table, SiloView::ListType, 0, 1, 0, 0, 0, "SM||") {
  SetFormName("SiloOversikt");
  View->PrintLayouts = "WE";
  // The main and sub group, then "Oppdater" and the free space.
  TFilterRow bar(TopPanel, "FilterBar", 34, 760);
  bar.Label("Hovedgruppe", "Main Group", "Hovudgruppe");
  FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 120);
  bar.Label("Undergruppe", "Sub Group", "Undergruppe");
  FKUnderGruppe = bar.Code("FKUnderGruppe", "F2|F1", 120);
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  BtnOppdater = bar.Refresh("BtnOppdater");
  bar.Finish();
  TopPanel->setFixedHeight(66);
  connect(FKHovedGruppe, &QComboBox::currentTextChanged, this, [this] { RefreshList(); });
  connect(FKUnderGruppe, &QComboBox::currentTextChanged, this, [this] { RefreshList(); });
  connect(BtnOppdater, &QPushButton::clicked, this, [this] { RefreshList(); });
  BtnShowInOut = AddMsgButton("Vis inn-ut", "Show in-out", TagShowInOut, 100, 0);
  // The button may be missing, so it is tested before use. Its click comes back through
  // FormMessage with the same tag.
  if (BtnShowInOut) BtnShowInOut->setObjectName("BtnShowInOut");
  TemporaryStorageCaption(*this);
  // Only enlarges: a form already wider than 800 or higher than 420 keeps that measure.
  resize(std::max(width(), 800), std::max(height(), 420));
  RefreshList();
}

std::string TSiloOversikt::ListFilter() const {
  // Both separators are written even when a group is empty, so the parts keep their places: main
  // group "Eple" without a sub group gives "SM|Eple|", and no groups give "SM||", the text the
  // constructor starts with.
  return "SM|" + Utf8Left(TrimText(FKHovedGruppe->Text()), 30) + "|" +
         Utf8Left(TrimText(FKUnderGruppe->Text()), 30);
}

std::string TSiloOversikt::FilterText() { return ListFilter(); }

void TSiloOversikt::RefreshList() {
  if (!FKUnderGruppe || !BtnOppdater) return;  // still being built
  // Same list and numbers as in the constructor; only the filter text differs. The sort order is
  // set again after each load.
  Create2(SiloView::ListType, 0, 1, 0, 0, 0, ListFilter());
  View->SortByColumn(0, true);
}

QWidget* TSiloOversikt::ShowInOut() {
  if (!View->RequireOneSelected(windowTitle().toStdString())) return nullptr;
  // The search for a selected line starts at -1, before the first line, and the record number
  // found comes back in fp.
  std::int32_t line = -1, fp = 0;
  if (!View->NextSelectedFp(line, fp) || fp <= 0 || !dBSiloInnUt) return nullptr;
  // The new form has this overview as its owner and starts on the silo's number; it opens a little
  // to the right and below so both stay visible.
  auto* form = new TSiloInnUtOversikt(this, dBSiloInnUt, fp);
  form->move(x() + 100, y() + 150);
  form->show();
  return form;
}

void TSiloOversikt::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == TagShowInOut) ShowInOut();
}

// ---------------------------------------------------------------------------
// TSiloInnUtOversikt

TSiloInnUtOversikt::TSiloInnUtOversikt(QWidget* Owner, TdbView* Table, std::int32_t SiloNo)
    : TdBForm(Owner, Table, SiloInnUtView::ListType, SiloInnUtView::ListNo, 1, SiloNo,
              SiloOverviewFirstDay(static_cast<std::int32_t>(DayNumberToday())),
              static_cast<std::int32_t>(DayNumberToday()), ""),
      siloNo_(SiloNo) {
  SetFormName("SiloInnUtOversikt");
  View->PrintLayouts = "WE";
  // The silo, the period and "Vis alle", then "Oppdater" and the free space.
  TFilterRow bar(TopPanel, "FilterBar", 34, 900);
  bar.Label("Silo", "Silo", "Silo");
  LookupSilo = bar.Record("LookupSilo", 150);
  LookupSilo->CViewType = SiloView::LookupType;
  bar.Label("Fra", "From", "Frå");
  DFra = bar.Date("DFra");
  bar.Label("Til", "To", "Til");
  DTil = bar.Date("DTil");
  CVisAlle = bar.Check("CVisAlle", "Vis alle", "Show all", "Vis alle");
  CVisAlle->SetHints("Vis også ferdige", "Also show finished items", "Vis også ferdige");
  CVisAlle->SetLan(CurrentLan);  // shows the hint in the current language
  BtnOppdater = bar.Refresh("BtnOppdater");
  bar.Finish();
  TopPanel->setFixedHeight(66);

  const auto today = static_cast<std::int32_t>(DayNumberToday());
  // The dates must be in place before RefreshList at the end, which reads them. They give the same
  // period as the one passed to the base class.
  DFra->SetDayNumber(SiloOverviewFirstDay(today));
  DTil->SetDayNumber(today);
  if (siloNo_ > 0 && dBSilo) {
    TSiloRecord s{};
    // The record is read just for the silo's name, used as the title and in the lookup. If the
    // reading fails, both stay as they were, but the list is still limited to siloNo_.
    if (dBSilo->GetRecord(siloNo_, &s)) {
      const std::string name = s.Navn.get();
      SetLanCaptions(name, name, name);
      LookupSilo->SetValue(dBSilo->TableNo, name, siloNo_);
    }
  } else if (dBSilo) {
    // Without a silo the lookup still has to know which table to search.
    LookupSilo->SetTableNo(dBSilo->TableNo);
  }
  // Attached after the first value is set, so filling in the starting silo can't go through
  // SetSilo and load the list an extra time.
  LookupSilo->LookupChange = [this](TDBLookup*, const std::string& Text, std::int32_t Fp) {
    SetSilo(Fp, Text);
  };
  connect(CVisAlle, &QCheckBox::toggled, this, [this] { RefreshList(); });
  connect(BtnOppdater, &QPushButton::clicked, this, [this] { RefreshList(); });
  resize(std::max(width(), 900), std::max(height(), 420));
  UpdateAdd();
  RefreshList();
}

void TSiloInnUtOversikt::UpdateAdd() {
  // A new movement has to belong to a silo, so adding is off while none is chosen, and also for
  // user levels 2 and below.
  AllowAdd = siloNo_ > 0 && CurrentUser.Level > 2;
  TBtnAdd->setEnabled(AllowAdd);
}

void TSiloInnUtOversikt::SetSilo(std::int32_t SiloNo, const std::string&) {
  // Negative numbers count as 0, no silo chosen. UpdateAdd then turns adding off, and the list is
  // loaded with silo number 0 for the same period.
  siloNo_ = std::max(0, SiloNo);
  UpdateAdd();
  RefreshList();
}

std::string TSiloInnUtOversikt::FilterText() {
  // "F" asks for finished movements as well; an empty text leaves them out.
  return CVisAlle && CVisAlle->isChecked() ? "F" : "";
}

void TSiloInnUtOversikt::RefreshList() {
  if (!BtnOppdater) return;  // still being built
  // The period is read from the date fields at each load. No handler is attached to them here, so
  // a new date counts from the next refresh, for instance by "Oppdater".
  Create2(SiloInnUtView::ListType, SiloInnUtView::ListNo, 1, siloNo_, DFra->GetDayNumber(),
          DTil->GetDayNumber(), FilterText());
  View->SortByColumn(1, false);
}

// ---------------------------------------------------------------------------
// TSiloInnUtEdit

TSiloInnUtEdit::TSiloInnUtEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                               std::int16_t TableNo, const void* Record,
                               const std::string& Caption)
    : TBuiltEdit<TSiloInnUtRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("SiloInnUtEdit");
  auto& f = Fields;
  using R = TSiloInnUtRecord;
  LookupSilo = RecordRow(f, "Silo", "Silo", &R::SiloNavn, &R::SiloFp, "LookupSilo");
  LookupSilo->CViewType = SiloView::LookupType;
  DDatoInn = Named(f.DateTime("¦Dato inn¦Date in¦Dato inn¦¦", &R::DatoInn), "DDatoInn");
  DDatoUt = Named(f.DateTime("¦Dato ut¦Date out¦Dato ut¦¦", &R::DatoUt), "DDatoUt");
  BtnUtNa = new TMyBitBtn("Nå", "Now", "No", f.Target());
  BtnUtNa->setObjectName("BtnUtNa");
  BtnUtNa->SetLan(CurrentLan);
  BtnUtNa->setAutoDefault(false);
  f.Row("", BtnUtNa);
  // Puts the current time in the field only; it reaches the record when the fields are read.
  connect(BtnUtNa, &QPushButton::clicked, this, [this] { DDatoUt->SetDateTime(NowDateTime()); });
  EKgInn = AmountRow(f, "¦Kg inn¦Kg in¦Kg inn¦¦", &R::KgInn, "EKgInn");
  EKgIgjen = AmountRow(f, "¦Kg igjen¦Kg to do¦Kg att¦¦", &R::KgIgjen, "EKgIgjen");
  EKgOvervekt = AmountRow(f, "¦Kg overvekt¦Kg overweight¦Kg overvekt¦¦", &R::KgOvervekt,
                          "EKgOvervekt");
  EKgUtkast = AmountRow(f, "¦Kg utkast¦Kg disposed¦Kg utkast¦¦", &R::KgUtkast, "EKgUtkast");
  f.NextColumn();
  // Makes a text box for display, without a record member bound to it. AfterFill and
  // FillFromDeliveryNumber set its text, and what is stored comes from filled_.
  auto readOnlyText = [&](const char* Caption, const char* Name) {
    auto* e = new TMyEdit(f.Target());
    e->setObjectName(Name);
    e->SetEditable(false);
    e->setFixedWidth(f.CharWidth(36));
    f.Row(Caption, e);
    return e;
  };
  ELevering = readOnlyText("¦Levering¦Delivery¦Levering¦¦", "ELevering");
  EInfo = readOnlyText("Info", "EInfo");
  BtnPrisGruppe = LinkButton(f.Target(), "BtnPrisGruppe", f.CharWidth(36));
  BtnPrisGruppe->SetHints("Heimepakka varer må ha ei prisgruppe", "Homepacked must have a price group",
                          "Heimepakka varer må ha ei prisgruppe");
  BtnPrisGruppe->SetLan(CurrentLan);
  f.Row("¦Prisgruppe¦Price Group¦Prisgruppe¦¦", BtnPrisGruppe);
  connect(BtnPrisGruppe, &QPushButton::clicked, this, [this] { ChoosePriceGroup(); });
  BtnFinnInnmelding = new TMyBitBtn("Finn innmelding", "Find delivery", "Finn innmelding", f.Target());
  BtnFinnInnmelding->setObjectName("BtnFinnInnmelding");
  BtnFinnInnmelding->SetHints("Finn innmelding vha følgebrevsnummer",
                              "Find the delivery by its delivery-note number",
                              "Finn innmelding vha fylgjebrevsnummer");
  BtnFinnInnmelding->SetLan(CurrentLan);
  BtnFinnInnmelding->SetUserLevel(2);
  BtnFinnInnmelding->setAutoDefault(false);
  BtnIfco = new TMyBitBtn("IFCO lapp", "IFCO label", "IFCO lapp", f.Target());
  BtnIfco->setObjectName("BtnIfco");
  BtnIfco->SetHints("IFCO: Variabel1 = Silonavn, Variabel2 = Prisgruppe",
                    "IFCO: Variable1 = silo name, Variable2 = price group",
                    "IFCO: Variabel1 = Silonamn, Variabel2 = Prisgruppe");
  BtnIfco->SetLan(CurrentLan);
  BtnIfco->SetUserLevel(6);
  BtnIfco->setAutoDefault(false);
  f.Row("", {BtnFinnInnmelding, BtnIfco});
  connect(BtnFinnInnmelding, &QPushButton::clicked, this, [this] { FindDelivery(); });
  connect(BtnIfco, &QPushButton::clicked, this, [this] { OpenLabel(); });
  FinishLayout();
}

void TSiloInnUtEdit::AfterFill(const TSiloInnUtRecord& Record) {
  // A full copy, so the buttons can change members without a field and AfterRead can carry them
  // into the record.
  filled_ = Record;
  // Kept in whole kg as the reference for AfterRead's test of whether the remainder was changed.
  loadedKg_ = std::llround(Record.KgIgjen);
  ELevering->SetStr(Record.LeveringTekst.get());
  EInfo->SetStr(Record.Info.get());
  ShowPriceGroupName(BtnPrisGruppe, Record.PrisGruppeNavn.get());
}

void TSiloInnUtEdit::AfterRead(TSiloInnUtRecord& Record) {
  // What "Finn innmelding" and the price-group click put in.
  Record.LeveringFp = filled_.LeveringFp;
  Record.Hovedgruppe = filled_.Hovedgruppe;
  Record.Undergruppe = filled_.Undergruppe;
  Record.LeveringTekst = filled_.LeveringTekst;
  Record.Info = filled_.Info;
  Record.ProdusentNavn = filled_.ProdusentNavn;
  Record.PrisGruppeFp = filled_.PrisGruppeFp;
  Record.PrisGruppeNavn = filled_.PrisGruppeNavn;
  Record.MedlemFp = filled_.MedlemFp;
  Record.MedlemNr = filled_.MedlemNr;
  Record.LeveringNr = filled_.LeveringNr;
  // Compared in whole kg, so decimals alone don't count: loaded with 500.2 and read as 500.4 both
  // give 500 and no flag, while 501 sets it.
  if (std::llround(Record.KgIgjen) != loadedKg_) SetRecChangeFlags(SiloInnUtKgChangedFlag, Record);
}

bool TSiloInnUtEdit::FindDelivery() {
  std::string entered;
  if (!AskShortStr(this, LanText("¦Nummer¦Number¦Nummer"),
                   LanText("¦Finn følgebrev¦Find Delivery¦Finn fylgjebrev"), entered))
    return false;
  return FillFromDeliveryNumber(entered);
}

bool TSiloInnUtEdit::FillFromDeliveryNumber(const std::string& Entered) {
  std::int32_t number = 0;
  // Empty text, text that isn't a number, and 0 or less end here, before anything on the form is
  // touched.
  if (!ParseIntText(TrimText(Entered), number) || number <= 0) return false;
  TdbView* deliveries = DeliveryTable();
  if (!dBLink || !deliveries || deliveries->TableNo <= 0) return false;
  const auto today = static_cast<std::int32_t>(DayNumberToday());
  // The search covers deliveries from 365 days back up to today. i2 works both ways: it goes in as
  // the first day and comes back as the record number of the delivery found.
  std::int32_t i1 = number, i2 = today - 365, i3 = today;
  std::string s1 = "0", s2, s3;
  if (!dBLink->QueryDataBase(deliveries->TableNo, LeveringFn::FindByNr, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0 || i2 <= 0)
    return false;
  TLeveringRecord lev{};
  // The last step that can fail. The form is changed only after it, so a false answer leaves the
  // movement as it was.
  if (!deliveries->GetRecord(i2, &lev)) return false;
  const double kg = std::round(LeveringKg(lev));
  // These values have no field of their own; they wait in filled_ until AfterRead copies them to
  // the record.
  filled_.LeveringFp = lev.Header.RecNo;
  filled_.Hovedgruppe.set(lev.Hovedgruppe.get());
  filled_.Undergruppe.set(lev.Undergruppe.get());
  filled_.ProdusentNavn.set(lev.ProdusentNavn.get());
  filled_.MedlemFp = lev.MedlemFp;
  filled_.MedlemNr = lev.MedlemNr;
  filled_.LeveringNr = lev.LeveringNr;
  // The number as typed, without outer spaces, then sort and producer: " 4711 " and "Aroma" give
  // "4711 Aroma" followed by the producer's name.
  filled_.LeveringTekst.set(TrimText(Entered) + " " + lev.Undergruppe.get() + " " +
                            lev.ProdusentNavn.get());
  filled_.Info.set(Utf8Left(LanText("¦Levering lagt inn av¦Delivery added by¦¦") + " " +
                                CurrentUser.Name.get() + " " + DateTimeText(true, NowDateTime()),
                            60));
  // The whole delivery counts as both received and remaining. loadedKg_ keeps its old value, so a
  // movement loaded with 0 kg and filled with 850 is flagged as changed in AfterRead.
  EKgInn->SetFloat(kg);
  EKgIgjen->SetFloat(kg);
  ELevering->SetStr(filled_.LeveringTekst.get());
  EInfo->SetStr(filled_.Info.get());
  // Members of filled_ were changed as well, which the bound fields can't show.
  SetForcedChanged(true);
  return true;
}

void TSiloInnUtEdit::ChoosePriceGroup() {
  if (ReadOnly() || !dBPrisGruppe) return;
  const std::string main = filled_.Hovedgruppe.get(), sub = filled_.Undergruppe.get();
  TPrisGruppeRecord g{};
  bool chosen = false, removed = false;
  // Picks the chooser by where the goods came from. A delivery with source number 0 goes to the
  // main-group chooser below; a source above 0 uses main and sub group, with or without a
  // delivery. With neither, or with a negative source, the click does nothing.
  if (filled_.LeveringFp <= 0 || filled_.KildeFp != 0) {
    if (filled_.KildeFp <= 0) return;
    chosen = dBPrisGruppe->SelectPriceGroupBySubGroup(this, main, sub, filled_.PrisGruppeFp, &g);
  } else {
    // Only this chooser can report a removal, through the last argument; in the other branch
    // removed stays false.
    chosen =
        dBPrisGruppe->SelectPriceGroupByMainGroup(this, main, filled_.PrisGruppeFp, &g, &removed);
  }
  // Remove-choice clears the movement's group; a cancelled chooser keeps it.
  if (!chosen && removed) {
    filled_.PrisGruppeFp = 0;
    filled_.PrisGruppeNavn.set("");
    ShowPriceGroupName(BtnPrisGruppe, "");
    SetForcedChanged(true);
    return;
  }
  if (!chosen) return;
  // Kept in filled_ and shown on the button; the record gets number and name through AfterRead.
  filled_.PrisGruppeFp = g.Header.RecNo;
  filled_.PrisGruppeNavn.set(Utf8Left(g.Navn.get(), 40));
  ShowPriceGroupName(BtnPrisGruppe, filled_.PrisGruppeNavn.get());
  SetForcedChanged(true);
}

QWidget* TSiloInnUtEdit::OpenLabel() {
  // The silo name and record number come from this copy, the price group from filled_, where a
  // choice not yet saved lies.
  const TSiloInnUtRecord r = Current();
  // Variable 1 the silo name, variable 2 the price group, as the hint says.
  QWidget* form = SiloMovementLabelForm()(this, r.SiloNavn.get(), filled_.PrisGruppeNavn.get(),
                                          r.Header.RecNo);
  // The slot's function may give no form, so null is passed on to the caller without showing
  // anything.
  if (form) form->show();
  return form;
}

// ---------------------------------------------------------------------------
// TSiloEmptyOrTransfer

TSiloEmptyOrTransfer::TSiloEmptyOrTransfer(QWidget* Owner, std::int32_t SiloNo,
                                           const std::string& SiloName, double Kg)
    : TOverlappedEditForm(Owner), siloNo_(SiloNo), kg_(Kg) {
  setObjectName("SiloEmptyOrTransfer");
  // The silo's name is the title in all three languages, since it isn't translated.
  SetLanCaptions(SiloName, SiloName, SiloName);
  GroupHow = new TMyGroup("Hvordan tømme / overføre ?", "How to empty / transfer ?",
                          "Korleis tømme / overføre ?", this);
  GroupHow->setObjectName("GroupHow");
  GroupHow->SetLan(CurrentLan);
  auto* inner = new QVBoxLayout(GroupHow);
  RTom = new TMyRadio("Markere silo som tom (rest er allerede brukt)",
                      "Mark silo as empty (rest is already used)",
                      "Markere silo som tom (rest er allereie brukt)", GroupHow);
  RTom->setObjectName("RTom");
  RVrak = new TMyRadio("Vrake (tømme silo og markere rest som vraket)",
                       "Dispose (empty silo and mark rest at disposed)",
                       "Vrake (tømme silo og markere rest som vraka)", GroupHow);
  RVrak->setObjectName("RVrak");
  for (TMyRadio* r : {RTom, RVrak}) {
    r->SetLan(CurrentLan);
    inner->addWidget(r);
  }
  // One choice is set from the start, so Description has an answer even if the user goes straight
  // to OK.
  RTom->setChecked(true);
  BtnOK->SetLanCaptions("¦OK¦OK¦OK¦¦");
  BtnOK->SetLan(CurrentLan);
  // The group takes its size from its contents first, because the next line reads its width; 420
  // is the least width used.
  GroupHow->adjustSize();
  GroupHow->setGeometry(8, 8, std::max(GroupHow->width(), 420), GroupHow->sizeHint().height());
  // QRect::bottom() is top plus height minus 1: a group 90 high at 8 ends at 97, and the buttons
  // go to 107.
  const int bottom = GroupHow->geometry().bottom() + 10;
  BtnCancel->move(8, bottom);
  BtnOK->move(104, bottom);
  // Sixteen is the margin of 8 on both sides, so a group 420 wide gives a form 436 wide.
  resize(GroupHow->width() + 16, bottom + BtnOK->height() + 10);
}

std::string TSiloEmptyOrTransfer::Description() const {
  // Anything but "Vrake" counts as emptied. For 1234 kg the English text reads "Remaining 1234
  // emptied by" and the user's name.
  const std::string how = RVrak->isChecked() ? "¦vraket av¦disposed by¦¦" : "¦tømt av¦emptied by¦¦";
  return LanText("¦Rest¦Remaining¦¦") + " " + FloatText(0, kg_) + " " + LanText(how) + " " +
         CurrentUser.Name.get();
}

void TSiloEmptyOrTransfer::DoSave() {
  // The choice between the two radio buttons travels only inside the description; EmptySilo gets
  // that and the silo number. With silo number 0 nothing is sent.
  if (dBSilo && siloNo_ > 0) dBSilo->EmptySilo(siloNo_, Description());
}

// ---------------------------------------------------------------------------

void RegisterSiloFormsForLayout() {
  // The sample is built with silo number 0, so pressing OK in it empties nothing, as DoSave
  // requires a number above 0.
  RegisterForm(
      "TSiloEmptyOrTransfer",
      [](QWidget* Owner) -> QWidget* { return new TSiloEmptyOrTransfer(Owner, 0, "Silo 1", 1234); },
      "Emptying a silo");
  // The name and weight are sample values that give the dialog something to lay out.
  RegisterForm(
      "TSiloTransferDlg",
      [](QWidget* Owner) -> QWidget* { return new TSiloTransferDlg(Owner, "Silo 2", 1234); },
      "Moving part of a silo layer into another silo");
}

#include "moc_SiloForms.cpp"
