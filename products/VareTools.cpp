// The item tools: the menu of the overview's "Verktøy" button and what
// each tool does to the marked items.

#include "products/VareTools.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "codes/CodeTableForms.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyLev.h"
#include "records/orders/BestillingRecord.h"
#include "products/MyVare.h"
#include "products/VareEdit.h"
#include "products/VareOversikt.h"
#include "products/VareSearch.h"
#include "records/products/VareBookRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/RecordEdit.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"

namespace {

using TRec = TVareRecord;

// Texts shown to the user carry their languages in one string, split by "¦": Norwegian first, then
// English, then Nynorsk where it is given. The slot order matters, since LanText gets nothing but
// the string itself to choose from.
std::string Tr(const std::string& Text) { return LanText(Text); }

// The sum of the four supplements that lie between purchase price and sales price. The three Apply
// methods share it, so that the calculation from cost to sales price and the one back again use
// the same base.
double AddOns(const TRec& r) { return r.Tillegg1 + r.Tillegg2 + r.Tillegg3 + r.Tillegg4; }

const char* const kNoFields =
    "¦Ingen felter er valgt for oppdatering¦No fields are selected for updating";

}  // namespace

// ---------------------------------------------------------------------------
// TVareToolDlg

TVareToolDlg::TVareToolDlg(QWidget* Owner, const std::string& Caption, const char* Name)
    : QDialog(Owner), Fields(this) {
  // The object name is given by the caller because one class serves several dialogs, for example
  // "VareSetMvaKontoKode" and "VareSetPrisgruppe"; the name is what tells them apart.
  setObjectName(Name);
  setWindowTitle(QString::fromStdString(Tr(Caption)));
}

// Adds an "Oppdater" box under the field rows added so far and pairs it with Copy, which moves the
// matching field or fields from the dialog's record to an item. Call it right after the rows it
// governs, since the box lands wherever the form has come to. The box is returned so that the
// caller can hide it or give it the focus.
TMyCheck* TVareToolDlg::Update(const char* Name,
                               std::function<void(const TVareRecord&, TVareRecord&)> Copy,
                               bool Ticked) {
  auto* c = new TMyCheck(this);
  c->setObjectName(Name);
  c->SetLanCaptions("¦Oppdater¦Update¦Oppdater¦¦");
  c->SetLan(CurrentLan);
  c->setChecked(Ticked);
  Fields.WideRow(c);
  rows_.push_back({c, std::move(Copy)});
  return c;
}

// Checks the dialog before it may close. First at least one box must be ticked, unless RequireTick
// is off; then the typed values must be readable. On false the dialog stays open with the focus on
// the place to correct.
bool TVareToolDlg::Accept() {
  // With RequireTick off, any starts as true and the boxes are not needed; SetSubUnitUse depends
  // on this, since its boxes are hidden.
  bool any = !RequireTick;
  for (const TRow& r : rows_) any = any || r.Box->isChecked();
  if (!any) {
    UiBridge().MessageDlg(kNoFields, TMsgDlgType::Warning, mbOK);
    if (FocusWhenNone) FocusWhenNone->setFocus();
    return false;
  }
  // The fields are read into a copy, so a value that fails halfway through the form leaves Chosen
  // as it was. Chosen is replaced first when the whole form has been read.
  TVareRecord chosen = Chosen;
  if (!Fields.Read(chosen)) {
    UiBridge().MessageDlg("¦Ugyldig verdi¦Invalid value¦Ugyldig verdi¦¦", TMsgDlgType::Error, mbOK);
    if (QWidget* bad = Fields.FirstInvalid()) bad->setFocus();
    return false;
  }
  Chosen = chosen;
  return true;
}

// Shows the dialog filled from First and gives true on OK. Chosen starts as a full copy of First,
// so members without a field in the form hold that item's values. Fields and boxes must be added
// before the call, because the buttons and the finishing of the layout come here; for the same
// reason a dialog is run once.
bool TVareToolDlg::Run(const TVareRecord& First) {
  Chosen = First;
  Fields.Fill(First);
  // OK closes the dialog through Accept, so a refused value keeps it open, while Cancel closes
  // without reading the fields.
  Fields.Buttons({{"¦Avbryt¦Cancel¦Avbryt¦¦", [this] { reject(); }, 0, 0, "BtnCancel"},
                  {"OK", [this] { if (Accept()) accept(); }, 0, 0, "BtnOK"}});
  Fields.Finish();
  return exec() == QDialog::Accepted;
}

// Copies the ticked fields from Chosen to one item and leaves the rest of the item alone. With the
// box for Konto ticked and the one for MvaProsent not, an item gets the new Konto and keeps its
// own MvaProsent. With RequireTick off the boxes are ignored and each row is copied.
void TVareToolDlg::ApplyTo(TVareRecord& Item) const {
  for (const TRow& r : rows_)
    if (!RequireTick || r.Box->isChecked()) r.Copy(Chosen, Item);
}

// ---------------------------------------------------------------------------
// TKasserEnkelDlg

namespace {
// Shared by the typing limit and by Reason(), and equal to the 255 that Scrap cuts the text to
// before it goes into Grunn; change them together.
inline constexpr int kKasserReasonLength = 255;
}  // namespace

// Builds the dialog with a count, its unit and a reason. The count starts at 1, and Preset
// replaces it together with the caption and unit before the dialog is shown.
TKasserEnkelDlg::TKasserEnkelDlg(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("KasserEnkelDlg");
  TFormBuilder rows(Panel1);
  EAntall = Named(new TMyEdit(Panel1), "EAntall");
  EAntall->SetDataType(eInt);
  EAntall->setFixedWidth(80);
  LUnit = Named(new TMyLabel(Panel1), "LUnit");
  LUnit->setMinimumWidth(108);
  LAntall = rows.Row("¦Antall¦Count¦¦", {EAntall, LUnit});
  LAntall->setObjectName("LAntall");
  LAnmerk = NamedLabel(Panel1, "LAnmerk", "¦Grunn for kassering¦Reason for scrapping¦¦");
  rows.WideRow(LAnmerk);
  MAnmerk = Named(new TMyMemo(Panel1), "MAnmerk");
  MAnmerk->setFixedHeight(100);
  MAnmerk->setMinimumWidth(348);
  rows.WideRow(MAnmerk);
  FitToRows(380);
  // The reason is stored in 255 characters: no more can be typed or pasted.
  connect(MAnmerk, &QPlainTextEdit::textChanged, this, [this] {
    // Setting the shortened text below fires textChanged again. That nested call finds a text of
    // 255 characters at most and returns at the length test, which is what ends the recursion.
    const QString text = MAnmerk->toPlainText();
    if (text.size() <= kKasserReasonLength) return;
    QTextCursor cursor = MAnmerk->textCursor();
    // The cursor place is taken before setPlainText, which moves the cursor to the start, and is
    // held within the shortened text. After a paste that ends at 300 the cursor goes to 255; when
    // typing at 40 in a full text it stays near 40.
    const int position = std::min<int>(cursor.position(), kKasserReasonLength);
    MAnmerk->setPlainText(text.left(kKasserReasonLength));
    cursor = MAnmerk->textCursor();
    cursor.setPosition(position);
    MAnmerk->setTextCursor(cursor);
  });

  EAntall->SetInt(1);
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  AnchorAtCurrentSize(this);
}

// Makes the dialog ready for one item. The reason is emptied as well, so a dialog that is used
// again does not bring along the text of the item before.
void TKasserEnkelDlg::Preset(const std::string& Caption, std::int32_t Count,
                             const std::string& Unit) {
  SetCaption(Caption);
  EAntall->SetInt(Count);
  LUnit->setText(QString::fromStdString(Unit));
  MAnmerk->SetText("");
}

// The cut here repeats the limit of the text field, so the result stays within the length however
// the text came into the field.
std::string TKasserEnkelDlg::Reason() const {
  return MAnmerk->toPlainText().left(kKasserReasonLength).toStdString();
}

// Lets the dialog close with mrOk when the reason holds more than blanks. The count is not looked
// at here; BtnKasserClick reads it after the dialog has closed and refuses it there.
void TKasserEnkelDlg::BtnOKClick() {
  if (StrIsBlank(Reason())) {
    // Kept open before the warning, so that the dialog does not close
    // while the warning waits.
    SetModalResult(mrNone);
    UiBridge().MessageDlg("Du må fylle ut en grunn for kassering", TMsgDlgType::Warning, mbOK);
    MAnmerk->setFocus();
    return;
  }
  SetModalResult(mrOk);
}

void RegisterKasserEnkelDlgForLayout() {
  // The factory fills in a sample item, so that the form shows a realistic caption, count and unit
  // when it is opened by its registered name without an item behind it.
  RegisterForm(
      "KasserEnkelDlg",
      [](QWidget* Owner) {
        auto* dlg = new TKasserEnkelDlg(Owner);
        dlg->Preset("Kasser Eple Aroma", 1, "Kasse");
        return dlg;
      },
      "Scrapping of an item: count and reason");
}

// ---------------------------------------------------------------------------
// TVareCombine

TVareCombine::TVareCombine(QWidget* Owner, const std::vector<TItem>& Items) : QDialog(Owner) {
  setObjectName("VareCombine");
  setWindowTitle(QString::fromStdString(Tr("¦Slå sammen¦Combine¦Slå saman¦¦")));
  TFormBuilder f(this);
  List = new QListWidget(this);
  List->setObjectName("List");
  List->setMinimumSize(f.CharWidth(50), 160);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const TItem& i : Items) {
    // Giving List as the parent also adds the line to the list, which then owns it. The record
    // number goes in the user data, so the choice does not depend on the text or the place of the
    // line.
    auto* item = new QListWidgetItem(QString::fromStdString(i.VareNr + "\t" + i.Navn), List);
    item->setData(Qt::UserRole, i.Fp);
  }
  f.Row("¦VareNr / Vare¦ItemNo / Part¦VareNr / Vare¦¦", List);
  std::vector<TMyBitBtn*> b =
      f.Buttons({{"¦Avbryt¦Cancel¦Avbryt¦¦", [this] { reject(); }, 0, 0, "BtnCancel"},
                 {"OK", [this] { if (KeptFp() > 0) accept(); }, 0, 0, "BtnOK"}});
  // The buttons come back in the order they were given, so index 1 is OK; a button put in front of
  // it would shift this index.
  BtnOK = b[1];
  // Nothing is selected at the start, so OK is off until the selection holds exactly one line. The
  // button's own handler also asks for a KeptFp() above 0, so an accepted dialog has a usable
  // record number.
  BtnOK->setEnabled(false);
  connect(List, &QListWidget::itemSelectionChanged, this,
          [this] { BtnOK->setEnabled(List->selectedItems().size() == 1); });
  f.Finish();
}

// The record number of the selected line, or 0 when there is none; Combine reads it after the
// dialog has been accepted.
std::int32_t TVareCombine::KeptFp() const {
  const auto selected = List->selectedItems();
  if (selected.size() != 1) return 0;
  return selected.front()->data(Qt::UserRole).toInt();
}

// ---------------------------------------------------------------------------
// Export lines

std::string DuettItemLine(const TVareRecord& Item) {
  const std::string nr =
      StrIsBlank(Item.EksportVareNr.get()) ? Item.VareNr.get() : Item.EksportVareNr.get();
  return AccTextField(nr) + ";" + AccTextField(Item.Navn.get()) + ";" +
         AccTextField(Item.Enhet.get()) + ";1;" + AccAmountText(2, Item.PrisInn) + ";" +
         AccAmountText(2, Item.PrisUt);
}

// One comma-separated line of 20 fields, where the place in the list is what gives a value its
// meaning. Fixed values and empty fields must therefore stay in the list even though they carry
// nothing from the item. Note that the sales price comes before the purchase price here, the
// opposite of DuettItemLine.
std::string UniMicroItemLine(const TVareRecord& Item) {
  const std::string nr =
      StrIsBlank(Item.EksportVareNr.get()) ? Item.VareNr.get() : Item.EksportVareNr.get();
  const std::vector<std::string> fields = {
      "70",
      AccTextField(nr),
      AccTextField(Item.Navn.get()),
      AccTextField(Item.Enhet.get()),
      AccTextField(Utf8Left(Item.Konto.get(), 30)),
      "0",
      Item.MvaKode.get(),
      AccTextField(""),
      AccTextField(""),
      AccAmountText(2, Item.PrisUt),
      AccAmountText(2, Item.PrisInn),
      "0",
      "0",
      "0",
      std::to_string(Item.PaaLager),
      std::to_string(Item.PaaBestilling),
      "",
      AccTextField(""),
      "0",
      "0"};
  std::string line;
  // The comma goes in front of each field but the first, so an empty field still takes up its
  // place between two commas.
  for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
  return line;
}

// Builds the whole export file for one accounting type, with CRLF after each line. An empty result
// is the sign that nothing can be exported, and ExportToAccounting tests for it. Duett gets a
// heading, so an empty item list gives the heading alone, while UniMicro has no heading and gives
// an empty text for an empty list.
std::string VareExportText(std::uint32_t Type, const std::vector<TVareRecord>& Items) {
  if (Type != kAccUniMicro && Type != kAccDuett) return {};
  std::string text;
  if (Type == kAccDuett) text = "Varenummer;VareNavn;Enhet;Type;KostPris;SalgsPris\r\n";
  for (const TVareRecord& item : Items) {
    const std::string line = Type == kAccDuett ? DuettItemLine(item) : UniMicroItemLine(item);
    // One line that cannot be made gives up the whole text, so a file with items left out is not
    // produced.
    if (line.empty()) return {};
    text += line + "\r\n";
  }
  return text;
}

// ---------------------------------------------------------------------------
// The tools menu

void TVareOversikt::BuildToolsMenu() {
  ToolsMenu = new QMenu(this);
  ToolsMenu->setObjectName("ToolsMenu");
  // Adds one entry and returns its action, so that the three entries governed by rights can be
  // kept for the handler at the end. The hint serves both as tool tip and as status line text.
  auto item = [this](const char* Name, const char* Caption, const char* Hint,
                     std::function<void()> Run) {
    QAction* a = ToolsMenu->addAction(QString::fromStdString(Tr(Caption)));
    a->setObjectName(Name);
    a->setToolTip(QString::fromStdString(Tr(Hint)));
    a->setStatusTip(a->toolTip());
    connect(a, &QAction::triggered, this, std::move(Run));
    return a;
  };
  item("MenuKasser", "¦Kasser¦Scrap", "¦Kasser varer¦Scrap items", [this] { BtnKasserClick(); });
  item("MenuDealer", "¦Set leverandør¦Set supplier",
       "¦Sett leverandør på valgte varer¦Set dealer on selected items", [this] { BtnDealerClick(); });
  item("MenuGroup", "¦Sett gruppe¦Set group",
       "¦Set Hoved og Undergruppe på valgte varer¦Set Main/Sub group on selected items",
       [this] { BtnSetFGroupClick(); });
  item("MenuPriceIn", "¦Sett Inn-pris¦Set In-Price",
       "¦Set pris inn på valgte varer¦Set price in on selected items", [this] { SetPriceIn(); });
  item("MenuPricePerKg", "¦Sett pris pr kg¦Set Price perkg",
       "¦Set pris ut på valgte varer¦Set price out on selected items", [this] { SetPricePerKg(); });
  item("MenuPriceOut", "¦Sett pris ut¦Set Price out",
       "¦Set pris ut på valgte varer¦Set price out on selected items", [this] { SetPriceOut(); });
  item("MenuInternal", "¦Sett som internvare¦Set as internal item",
       "¦Set status internvare på valgte varer¦Set status as interal item on selected items",
       [this] { SetInternal(); });
  item("MenuMainOrder", "¦Sett HovedOrdre¦Set Order Group",
       "¦Set HovedOrdregruppe på valgte varer¦Set MainOrderGroup on selected items",
       [this] { BtnSetHovedOrdreClick(); });
  item("MenuLocation", "¦Sett Lager¦Set Store",
       "¦Set Lager på valgte varer¦Set location on selected items", [this] { SetLocation(); });
  // Kept in a local pointer, which the aboutToShow handler below captures by value; the action
  // itself belongs to the menu and lives as long as the menu does.
  QAction* accounting = item(
      "MenuAccounting",
      "¦Sett VareNr/Mva/Kode/Konto/Avdeling¦Set ItemNo/VAT/Code/Account/Department",
      "¦Set Mva%, MVA Kode, Konto og Avdeling for valgte varer¦Set VAT%, VAT Code, Account and "
      "Department on selected items",
      [this] { SetAccounting(); });
  item("MenuPackaging", "¦Sett Palledata, Ifco, underenhet¦Set Palletdata, Ifco, Subunit",
       "¦Set Palledata, Ifco, underenhet for valgte varer¦Set pallet, Ifco and sub-unit on "
       "selected items",
       [this] { SetPackaging(); });
  QAction* subUnits = item(
      "MenuSubUnitUse",
      "¦Sett bruk av Under-enhet fraktbrev/faktura¦Set use of subunit on invoice/consignment",
      "¦Set hvordan underenhet skal brukes på fraktbrev og faktura for valgte varer¦Set how to "
      "use sub-units on invoice and consignment on selected items",
      [this] { SetSubUnitUse(); });
  item("MenuCombine", "¦Slå sammen¦Combine", "¦Slå sammen valgte varer¦Combine selected items",
       [this] { Combine(); });
  item("MenuExport", "¦Eksporter data til rekneskap¦Export data to accounting",
       "¦Oppdater vareregister i rekneskapssystemet¦Update the items in accounting",
       [this] { ExportToAccounting(); });
  QAction* raw = item(
      "MenuRawGroups",
      "¦Sett råvare hovedgruppe/undergruppe/prisguppe¦Set raw items main group/sub group/price "
      "group",
      "¦Brukes for tilgang for underpakkeri, for å finne råvaretype for salgsvarer og for "
      "avrekning av produsenter på paller¦Used for sub-packer access, to find the raw item type "
      "of sales items and for producer settlement of pallets",
      [this] { SetRawGroups(); });
  item("MenuDaysGood", "¦Sett dager holdbar¦Set days good before use",
       "¦Oversikt 4 viser kolonne for dager holdbar¦View 4 shows column for days good before use",
       [this] { SetDaysGood(); });
  item("MenuOrderPrices",
       "¦Oppdater priser på bestillinger¦Update prices on deliveries¦Oppdater prisar på leveringar",
       "¦Gjelder kun leveringer som ikke er fakturert eller overført til regneskap¦Apllies to "
       "ordres not invoiced og transferred¦Gjeld berre leveringar som ikkje er fakturert eller "
       "overført til rekneskap¦",
       [this] { OpenOrderPrices(); });
  // The rights that enable three of the tools, asked when the menu opens.
  connect(ToolsMenu, &QMenu::aboutToShow, this, [accounting, subUnits, raw] {
    // AccessVarelager or AccessAvrekning is enough for all three entries. AccessVaresalg opens the
    // accounting entry in addition, and AccessFraktbrevEndre the sub-unit entry; the raw group
    // entry has no such extra right.
    const bool admin = ProfileHasAccess(AccessVarelager);
    const bool settlement = ProfileHasAccess(AccessAvrekning);
    accounting->setEnabled(admin || ProfileHasAccess(AccessVaresalg) || settlement);
    subUnits->setEnabled(admin || ProfileHasAccess(AccessFraktbrevEndre) || settlement);
    raw->setEnabled(admin || settlement);
  });
}

// ---------------------------------------------------------------------------
// Mass change

int TVareOversikt::ChangeMarked(const std::function<bool(TVareRecord&)>& Change) {
  TdbView* table = Table();
  if (!table) return 0;
  // An item locked elsewhere is skipped, and the user is told how many were.
  const TMarkedChange done = ::ChangeMarked<TVareRecord>(*table, *View, Change);
  TellSkippedLines(done);
  return done.Changed;
}

// ---------------------------------------------------------------------------
// Scrap

bool TVareOversikt::Scrap(std::int32_t Fp, std::int32_t Quantity, const std::string& Reason) {
  TdbView* table = Table();
  TdbView* adjustments = TableList.Find("VareJustering");
  if (!table || !adjustments || Quantity == 0) return false;
  TVareRecord item{};
  // A failed read or a lock held elsewhere ends the method before anything is written, and at this
  // point there is no lock to give back.
  if (!table->ReadAndCheckLock(Fp, &item)) return false;
  TVareJusteringRecord j{};
  adjustments->InitRecord(&j);
  j.Dag = TodayDayNumber();
  j.VareFp = Fp;
  // The adjustment holds the stock before and the signed change. With 20 in stock and 3 scrapped,
  // Foer is 20 and Endring is -3, and the item is saved with 17.
  j.Foer = item.PaaLager;
  j.Endring = -Quantity;
  j.Bruker.set(Utf8Left(CurrentUser.Name.get(), 40));
  j.Grunn.set(Utf8Left(Reason, 255));
  // Name, unit and purchase price are copied into the adjustment, so it keeps the figures of the
  // scrapping day even when the item is changed later.
  j.VareNavn.set(item.Navn.get());
  j.Enhet.set(item.Enhet.get());
  j.Pris = item.PrisInn;
  j.Type = JusteringKassering;
  bool done = false;
  // The adjustment is written first, and the stock is touched only when that succeeded; a reduced
  // stock without a record of the reason is thereby avoided.
  if (adjustments->WriteRecord(&j)) {
    item.PaaLager -= Quantity;
    std::string line;
    const auto viewNo = static_cast<std::int16_t>(View->ViewCtl.OversiktNr);
    // Saving also gives back the item's list line for the view number in use. That line replaces
    // the row in the list directly, without loading the list again; an item that is not in the
    // list is simply not found by FindFp.
    done = table->SaveRecord(&item, viewNo, line, 3);
    std::int32_t row = -1;
    if (done && View->FindFp(Fp, row)) View->SetLine(row, line, Fp);
  }
  // The lock goes on every way out.
  if (TdbView::IsLockedByMe(&item)) table->UnlockRecord(&item);
  return done;
}

// Scraps from the one selected item. The record is read here just for the name and unit in the
// dialog; Scrap reads it again under lock, so a stock changed while the dialog was open is not
// overwritten with an old figure.
void TVareOversikt::BtnKasserClick() {
  if (!View->RequireOneSelected(Caption())) return;
  const std::int32_t fp = MarkedFps().empty() ? 0 : MarkedFps().front();
  TVareRecord item{};
  if (fp <= 0 || !Table() || !Table()->GetRecord(fp, &item)) return;
  TKasserEnkelDlg dialog(this);
  // The dialog lives on the stack, so it must not delete itself when it closes; the count and the
  // reason are also read from it afterwards.
  dialog.SetFreeOnClose(false);
  dialog.Preset("Kasser " + item.Navn.get(), 1, item.Enhet.get());
  if (dialog.ShowModal() != mrOk) return;
  std::int32_t quantity = 0;
  // The typed count must be a whole number above 0. A text such as "abc", "0" or "-2" gives the
  // message and leaves the stock unchanged.
  if (!ParseIntText(TrimText(dialog.EAntall->GetStr()), quantity) || quantity <= 0) {
    UiBridge().MessageDlg("¦Ugyldig antall¦Invalid quantity¦Ugyldig tal¦¦", TMsgDlgType::Error, mbOK);
    return;
  }
  Scrap(fp, quantity, TrimText(dialog.Reason()));
}

// ---------------------------------------------------------------------------
// Supplier, groups, codes

void TVareOversikt::BtnDealerClick() {
  if (!View->RequireSelection(Caption())) return;
  auto* suppliers = dynamic_cast<TdBLev*>(TableList.Find("Lev"));
  std::int32_t fp = 0;
  std::string name;
  if (!suppliers || !suppliers->SelectSupplier(this, "S", false, fp, name)) return;
  ChangeMarked([&](TVareRecord& r) {
    // The item holds both the supplier's record number and a copy of the name, cut to 40. They
    // must be set together, or the list would show one supplier while the number points to
    // another.
    r.Lev1Fp = fp;
    r.Lev1Navn.set(Utf8Left(name, 40));
    return true;
  });
}

// Sets main and sub group in one go on the marked items. Both are written for each item, so a sub
// group left blank clears the one the item had.
void TVareOversikt::BtnSetFGroupClick() {
  if (!View->RequireSelection(Caption())) return;
  TFKVelg2 dialog(this);
  dialog.SetCaption(Tr("¦Sett gruppe på valgte varer¦Set group on selected items¦¦"));
  dialog.Label1->SetLanCaptions("¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦");
  dialog.Label2->SetLanCaptions("¦Undergruppe¦Sub Group¦Undergruppe¦¦");
  dialog.Label1->SetLan(CurrentLan);
  dialog.Label2->SetLan(CurrentLan);
  dialog.FKLookup1->SetFKCode("V1");
  // The code "V2|V1" ties the sub group lookup to the main group code, so that the sub groups
  // offered belong to the main group chosen above.
  dialog.FKLookup2->SetFKCode("V2|V1");
  dialog.AllowBlank2 = true;
  if (dialog.ShowModal() != mrOk) return;
  const std::string main = Utf8Left(TrimText(dialog.FKLookup1->Text()), 30);
  const std::string sub = Utf8Left(TrimText(dialog.FKLookup2->Text()), 30);
  ChangeMarked([&](TVareRecord& r) {
    r.HovedGruppe.set(main);
    r.UnderGruppe.set(sub);
    return true;
  });
}

// Asks for one code of the given category and is shared by the main-order and the store tool. Code
// is written on OK alone, trimmed and cut to 30; on false it is left as it was and the caller
// stops.
bool TVareOversikt::ChooseOneCode(const std::string& Caption, const std::string& Label,
                                  const std::string& Category, std::string& Code) {
  TFKVelg1 dialog(this);
  dialog.SetCaption(Tr(Caption));
  dialog.Label1->SetLanCaptions(Label);
  dialog.Label1->SetLan(CurrentLan);
  dialog.FKLookup1->SetFKCode(Category);
  if (dialog.ShowModal() != mrOk) return false;
  Code = Utf8Left(TrimText(dialog.FKLookup1->Text()), 30);
  return true;
}

// Puts the chosen main-order code on the marked items. It replaces the code an item already has,
// since the record has one HovedOrdre field.
void TVareOversikt::BtnSetHovedOrdreClick() {
  if (!View->RequireSelection(Caption())) return;
  std::string code;
  if (!ChooseOneCode("¦Marker valgte varer med HovedOrdre¦Set selected items as main order",
                     "¦Hovedordre¦Main Order¦Hovudordre¦¦", "HO", code))
    return;
  ChangeMarked([&](TVareRecord& r) {
    r.HovedOrdre.set(code);
    return true;
  });
}

void TVareOversikt::SetLocation() {
  if (!View->RequireSelection(Caption())) return;
  std::string code;
  if (!ChooseOneCode("¦Sett lager på valgte varer¦Set store on selected items",
                     "¦Lager¦Store¦Lager¦¦", "VL", code))
    return;
  ChangeMarked([&](TVareRecord& r) {
    r.Lokasjon.set(code);
    return true;
  });
}

// ---------------------------------------------------------------------------
// Prices

bool TVareOversikt::AskPrice(const char* Info, double& Value) {
  std::string answer = "0.00";
  if (!AskShortStr(this, Tr("¦Ny pris¦New price¦¦"), Tr(Info), answer)) return false;
  // A text without a digit is no price (the parser would read it as 0).
  if (std::none_of(answer.begin(), answer.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return ParseFloatText(TrimText(answer), Value);
}

// Sets the purchase price and works out the sales price: supplements are added first, then the
// markup in percent. With Value 10, supplements of 2 in all and Paaslag 100 the sales price is (1
// + 1) * (10 + 2) = 24. Supplements and markup are read from each item, so the same Value can give
// different sales prices.
int TVareOversikt::ApplyPriceIn(double Value) {
  return ChangeMarked([&](TVareRecord& r) {
    r.PrisInn = Value;
    r.PrisUt = (r.Paaslag / 100 + 1) * (Value + AddOns(r));
    return true;
  });
}

// Works out the sales price from the weight of the unit, then goes back to the purchase price.
// With Value 4 and KgPrEnhet 6 the sales price is 24; with Paaslag 100 and supplements of 2 the
// purchase price is 24 / 2 - 2 = 10. PrisUt must be set first, as the next line reads it.
int TVareOversikt::ApplyPricePerKg(double Value) {
  return ChangeMarked([&](TVareRecord& r) {
    r.PrisUt = Value * r.KgPrEnhet;
    r.PrisInn = SafeDivide(r.PrisUt, 1 + r.Paaslag / 100) - AddOns(r);
    return true;
  });
}

// Sets the sales price and calculates the purchase price as the reverse of ApplyPriceIn: the
// markup is divided out before the supplements are taken off. A sales price of 24 with Paaslag 100
// and supplements of 2 gives 10 again.
int TVareOversikt::ApplyPriceOut(double Value) {
  return ChangeMarked([&](TVareRecord& r) {
    r.PrisUt = Value;
    // A Paaslag of -100 makes the divisor 0, so the division goes through SafeDivide and not a
    // plain slash.
    r.PrisInn = SafeDivide(r.PrisUt, 1 + r.Paaslag / 100) - AddOns(r);
    return true;
  });
}

void TVareOversikt::SetPriceIn() {
  double v = 0;
  // The order of the two tests matters: the && stops at a missing selection, so the price box is
  // not opened when there is nothing to set a price on.
  if (View->RequireSelection(Caption()) && AskPrice("¦Pris inn¦Price in¦¦", v)) ApplyPriceIn(v);
}

void TVareOversikt::SetPricePerKg() {
  double v = 0;
  if (View->RequireSelection(Caption()) && AskPrice("¦Pris pr kg¦Price per kg¦¦", v))
    ApplyPricePerKg(v);
}

void TVareOversikt::SetPriceOut() {
  double v = 0;
  if (View->RequireSelection(Caption()) && AskPrice("¦Pris ut¦Price ut¦¦", v)) ApplyPriceOut(v);
}

void TVareOversikt::SetInternal() {
  if (!View->RequireSelection(Caption())) return;
  const std::int32_t answer = UiBridge().MessageDlg("¦Sett som internvare¦Set at internal item¦¦",
                                                    TMsgDlgType::Confirmation,
                                                    mbYes | mbNo | mbCancel);
  // Yes sets the mark and No takes it away, so both are real answers; Cancel or any other result
  // leaves the items as they are.
  if (answer != mrYes && answer != mrNo) return;
  const std::uint8_t internal = answer == mrYes ? 1 : 0;
  ChangeMarked([&](TVareRecord& r) {
    r.Intern = internal;
    return true;
  });
}

// Sets the same number of days on the marked items. The suggested value comes from the current
// line, which need not be the first marked one; when that line cannot be read the suggestion is 0,
// taken from the empty record.
void TVareOversikt::SetDaysGood() {
  if (!View->RequireSelection(Caption())) return;
  TVareRecord current{};
  const std::int32_t fp = CurrentLineFp();
  if (fp > 0 && Table()) Table()->GetRecord(fp, &current);
  std::string answer = std::to_string(current.Holdbarhet);
  if (!AskShortStr(this, Tr("¦Dager¦Days"), Tr("¦Holdbarhet¦Days good"), answer)) return;
  std::int32_t days = 0;
  // A number of days must be above 0, so the suggested 0 cannot be confirmed as it stands, and
  // this tool cannot set an item back to 0.
  if (!ParseIntText(TrimText(answer), days) || days <= 0) {
    UiBridge().MessageDlg(Tr("¦Feil i antall dager¦Error in days¦¦") + " " + answer,
                          TMsgDlgType::Error, mbOK);
    return;
  }
  ChangeMarked([&](TVareRecord& r) {
    r.Holdbarhet = days;
    return true;
  });
}

// ---------------------------------------------------------------------------
// The dialogs with "Oppdater" boxes

namespace {

// The first marked item (read through the cache); false when none can be
// read.
bool FirstMarked(TdbView* Table, const std::vector<std::int32_t>& Fps, TVareRecord& Item) {
  // The tests run from left to right, so front() is not called on an empty list and a missing
  // table is not read from. The dialogs use this record for their starting values.
  return Table && !Fps.empty() && Table->GetRecord(Fps.front(), &Item);
}

}  // namespace

// Opens the accounting fields filled from the first marked item and writes the ticked ones to each
// marked item. The boxes start unticked, so the values shown from the first item do not spread to
// the others unless the user asks for it.
void TVareOversikt::SetAccounting() {
  if (!View->RequireSelection(Caption())) return;
  TVareRecord first{};
  if (!FirstMarked(Table(), MarkedFps(), first)) return;
  TVareToolDlg d(this, "MVA / Konto / Koder", "VareSetMvaKontoKode");
  auto& F = d.Fields;
  F.Group("MVA / Konto / Koder");
  Named(F.Text("Vare.Nr overstyring", &TRec::EksportVareNr, 20), "EEksportVareNr");
  // The copy function takes the dialog's record first and the item second. Both have the same
  // type, so swapping them would compile or fail on const alone; keep the order in new rows.
  d.Update("CEksportVareNr", [](const TRec& c, TRec& r) { r.EksportVareNr = c.EksportVareNr; });
  TMyEdit* mva = Named(F.Float("¦MVA %¦VAT %¦MVA %¦¦", &TRec::MvaProsent, 2), "EMva");
  TMyCheck* mvaBox = d.Update("CMva", [](const TRec& c, TRec& r) { r.MvaProsent = c.MvaProsent; });
  Named(F.Text("Konto", &TRec::Konto), "EKonto");
  d.Update("CKonto", [](const TRec& c, TRec& r) { r.Konto = c.Konto; });
  Named(F.Text("¦MVA Kode¦VAT Code¦MVA Kode¦¦", &TRec::MvaKode), "EMvaKode");
  d.Update("CMvaKode", [](const TRec& c, TRec& r) { r.MvaKode = c.MvaKode; });
  Named(F.Int("¦Avdeling¦Department¦Avdeling¦¦", &TRec::Avdeling), "EAvdeling");
  d.Update("CAvdeling", [](const TRec& c, TRec& r) { r.Avdeling = c.Avdeling; });
  (void)mva;
  // When OK is pressed with no box ticked, the focus goes to this box after the warning.
  d.FocusWhenNone = mvaBox;
  if (!d.Run(first)) return;
  ChangeMarked([&](TVareRecord& r) {
    d.ApplyTo(r);
    return true;
  });
}

// Works like SetAccounting, but some boxes cover two fields that belong together, such as a
// packaging and whether it is charged for.
void TVareOversikt::SetPackaging() {
  if (!View->RequireSelection(Caption())) return;
  TVareRecord first{};
  if (!FirstMarked(Table(), MarkedFps(), first)) return;
  TVareToolDlg d(this, "¦Emballasje¦Packaging¦Emballasje¦¦", "DlgVarePalleIfocEnhet");
  auto& F = d.Fields;
  F.Group("¦Emballasje¦Packaging¦Emballasje¦¦");
  TMyEdit* perPallet = Named(F.Int("¦Antall pr Palle¦Total pr Pallet¦Tal pr Pall¦¦",
                                   &TRec::AntPrPalle),
                             "EAntPrPalle");
  d.Update("CAntPrPalle", [](const TRec& c, TRec& r) { r.AntPrPalle = c.AntPrPalle; });
  CodeRow(F, "¦Emballasje¦Packaging¦Emballasje¦¦", &TRec::Emballasje, "EM", "FKEmballasje");
  F.Check("¦Fakturer mottaker¦Charge for use¦Fakturer mottakar¦¦", &TRec::FakturerEmballasje);
  // One tick moves both the packaging and its charge mark. With separate boxes an item could get a
  // new packaging with the charge rule of the old one.
  d.Update("CEmballasje", [](const TRec& c, TRec& r) {
    r.Emballasje = c.Emballasje;
    r.FakturerEmballasje = c.FakturerEmballasje;
  });
  F.Float("¦Tåler topplast¦Top weight¦Toler topplast¦¦ kg", &TRec::Toppbelastning, 2);
  d.Update("CToppbelastning", [](const TRec& c, TRec& r) { r.Toppbelastning = c.Toppbelastning; });
  F.Float("¦Transport temperatur¦Transport temp.¦Transport temperatur¦¦ grader", &TRec::Temperatur, 1);
  d.Update("CTemperatur", [](const TRec& c, TRec& r) { r.Temperatur = c.Temperatur; });
  CodeRow(F, "¦Palle¦Pallet¦Pall¦¦", &TRec::PalleEmballasje, "EM", "FKPalle");
  F.Check("¦Fakturer mottaker¦Charge for use¦Fakturer mottakar¦¦", &TRec::FakturerPalle);
  d.Update("CPalle", [](const TRec& c, TRec& r) {
    r.PalleEmballasje = c.PalleEmballasje;
    r.FakturerPalle = c.FakturerPalle;
  });
  F.Int("¦Under-enheter¦Sub-units¦Under-einingar¦¦", &TRec::AntSubUnits);
  F.Text("¦Under-enhet¦Sub-unit¦Under-eining¦¦", &TRec::SubUnitNavn);
  // The number of sub-units and their name follow the same tick, since the number says little
  // without the unit it counts.
  d.Update("CSubUnit", [](const TRec& c, TRec& r) {
    r.AntSubUnits = c.AntSubUnits;
    r.SubUnitNavn = c.SubUnitNavn;
  });
  d.FocusWhenNone = perPallet;
  if (!d.Run(first)) return;
  ChangeMarked([&](TVareRecord& r) {
    d.ApplyTo(r);
    return true;
  });
}

// Chooses for each of three documents whether the box, the kilo or the sub-unit is used. There are
// no visible boxes here: OK writes all three choices to the marked items, including those the user
// left as they were shown from the first item.
void TVareOversikt::SetSubUnitUse() {
  if (!View->RequireSelection(Caption())) return;
  TVareRecord first{};
  if (!FirstMarked(Table(), MarkedFps(), first)) return;
  TVareToolDlg d(this, "¦Underenhet, kg¦Sub-unit, kg¦Under-eining, kg¦¦", "VareSetUnderenhetKg");
  d.RequireTick = false;
  auto& F = d.Fields;
  F.Group("¦Underenhet, kg¦Sub-unit, kg¦Under-eining, kg¦¦");
  // Each row pairs a caption with the record member it sets, so one loop builds the three rows and
  // a further document needs just one more line here.
  const std::pair<const char*, std::uint8_t TRec::*> rows[] = {
      {"Fraktbrev", &TRec::FraktbrevEnhet},
      {"Faktura", &TRec::FakturaEnhet},
      {"Faktura eksport", &TRec::EksportEnhet}};
  int n = 0;
  for (const auto& [caption, field] : rows) {
    auto* box = new QWidget(F.Target());
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    // The array is made anew for each row and copied into the two functions below, so they keep
    // their own row's buttons after the loop has moved on. The buttons of one row share the parent
    // box, which keeps the choice in one row apart from the others.
    std::array<TMyRadio*, 3> radios{};
    const char* names[] = {"¦Kasse¦Box¦Kasse¦¦", "Kg", "¦Under-enhet¦Sub-unit¦Under-eining¦¦"};
    for (int i = 0; i < 3; ++i) {
      radios[i] = new TMyRadio(box);
      radios[i]->setObjectName(QString("R%1_%2").arg(n).arg(i));
      radios[i]->SetLanCaptions(names[i]);
      radios[i]->SetLan(CurrentLan);
      line->addWidget(radios[i]);
    }
    F.Row(caption, box);
    // A plain copy of the member pointer, because a name from a structured binding cannot be
    // captured by a lambda before C++20.
    auto f = field;
    // Ties the three buttons to one number in the record: 0 is box, 1 kilo and 2 sub-unit, by
    // their place in the row. A stored value above 2 is shown as sub-unit, and is then read back
    // as 2.
    F.Bind(
        box, [=](const TRec& r) { radios[std::min<int>(r.*f, 2)]->setChecked(true); },
        [=](TRec& r) {
          for (int i = 0; i < 3; ++i)
            if (radios[i]->isChecked()) r.*f = static_cast<std::uint8_t>(i);
          return true;
        });
    // The row still needs an entry with its copy function, or ApplyTo would not move the field;
    // the box itself is hidden. The temporary text behind constData() lives until the end of the
    // whole statement, which covers the call to Update.
    d.Update(QString("CUnit%1").arg(n).toUtf8().constData(),
             [f](const TRec& c, TRec& r) { r.*f = c.*f; }, true)
        ->hide();
    ++n;
  }
  if (!d.Run(first)) return;
  ChangeMarked([&](TVareRecord& r) {
    d.ApplyTo(r);
    return true;
  });
}

// Sets the price group and the fruit groups used for settlement. The lookup for price groups
// depends on the main group field of the same dialog, so the two are connected before the dialog
// runs.
void TVareOversikt::SetRawGroups() {
  if (!View->RequireSelection(Caption())) return;
  TVareRecord first{};
  if (!FirstMarked(Table(), MarkedFps(), first)) return;
  // The price-group lookup starts empty.
  first.PrisGruppeFp = 0;
  // This clears the local copy that fills the dialog; the item in the table is not touched here.
  first.PrisGruppeNavn.set("");
  TVareToolDlg d(this, "¦For avrekning av varer på paller/fraktbrev¦For settlement of items on "
                       "pallets/waybills¦¦",
                 "VareSetPrisgruppe");
  auto& F = d.Fields;
  F.Group("¦For avrekning av varer på paller/fraktbrev¦For settlement of items on "
          "pallets/waybills¦¦");
  TDBLookup* group = RecordRow(F, "¦Hovedprisgruppe¦Main price group¦Hovudprisgruppe¦¦",
                               "PrisGruppe", &TRec::PrisGruppeNavn, &TRec::PrisGruppeFp,
                               "LUPrisGruppe", 24);
  group->CViewType = 1002;
  group->COversiktNr = 2;
  // Name and record number of the price group are copied under the same tick, since the item
  // stores both and they must point to the same group.
  d.Update("CPrisGruppe", [](const TRec& c, TRec& r) {
    r.PrisGruppeNavn = c.PrisGruppeNavn;
    r.PrisGruppeFp = c.PrisGruppeFp;
  }, true);
  TFKLookup* main =
      CodeRow(F, "¦Frukt Hovedgruppe¦Fruit main group¦Frukt Hovudgruppe¦¦", &TRec::FruktHovedGruppe,
              "F1", "FKFruktHovedGruppe");
  d.Update("CFruktHovedGruppe",
           [](const TRec& c, TRec& r) { r.FruktHovedGruppe = c.FruktHovedGruppe; }, true);
  TFKLookup* sub = CodeRow(F, "¦Frukt Undergruppe¦Fruit sub group¦Frukt Undergruppe¦¦",
                           &TRec::FruktUnderGruppe, "V2|V1", "FKFruktUnderGruppe");
  d.Update("CFruktUnderGruppe",
           [](const TRec& c, TRec& r) { r.FruktUnderGruppe = c.FruktUnderGruppe; }, false);
  (void)sub;
  // Runs when the price group list is to be filled and reads the main group at that moment, so the
  // list follows what is in the field then. A main group "X" gives the filter text "HSA|X".
  group->LooupPreFillList = [main](TDBLookup*, std::int16_t&, std::int16_t&, std::uint32_t&,
                                   std::int32_t&, std::int32_t&, std::int32_t&, std::string& AStr) {
    AStr = "HSA|" + TrimText(main->Text());
  };
  // Lines already fetched belong to the previous main group, so they are thrown away when it
  // changes, and the next fill asks with the new filter.
  main->OnFKChanged = [group](TFKLookup*) { group->ClearItems(); };
  if (!d.Run(first)) return;
  ChangeMarked([&](TVareRecord& r) {
    d.ApplyTo(r);
    return true;
  });
}

// ---------------------------------------------------------------------------
// Combine

int TVareOversikt::CombineInto(std::int32_t Kept, const std::vector<std::int32_t>& Others) {
  auto* items = dynamic_cast<TdBVare*>(Table());
  if (!items) return 0;
  int done = 0;
  for (std::int32_t fp : Others) {
    if (fp <= 0 || fp == Kept) continue;
    if (items->CombineItems(Kept, fp) < 0) continue;
    ++done;
    std::int32_t row = -1;
    if (View->FindFp(fp, row)) View->DeleteLine(row);
  }
  View->update();
  // The old marks may belong to lines that are now gone, so they are cleared and the kept item is
  // left as the selected one.
  View->UnselectAll();
  View->SelectFp(Kept);
  return done;
}

// Asks which of the marked items to keep and merges the others into it. It needs two marked items
// and has its own message for that, in place of the common selection check.
void TVareOversikt::Combine() {
  const std::vector<std::int32_t> marked = MarkedFps();
  if (marked.size() < 2) {
    UiBridge().MessageDlg(
        "¦Du må merke minst to varer som kan slås sammen¦You must select at least two items to "
        "combine",
        TMsgDlgType::Warning, mbOK);
    return;
  }
  std::vector<TVareCombine::TItem> items;
  for (std::int32_t fp : marked) {
    TVareRecord r{};
    // Items that cannot be read are left out of the dialog, and since the list of others is made
    // from the same entries, they are left out of the merge too.
    if (Table() && Table()->GetRecord(fp, &r)) items.push_back({fp, r.VareNr.get(), r.Navn.get()});
  }
  TVareCombine dialog(this, items);
  dialog.move(x() + 120, y() + 80);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::int32_t kept = dialog.KeptFp();
  std::vector<std::int32_t> others;
  for (const auto& i : items)
    if (i.Fp != kept) others.push_back(i.Fp);
  CombineInto(kept, others);
}

// ---------------------------------------------------------------------------
// Export to accounting

std::string TVareOversikt::ExportToAccounting() {
  if (!View->RequireSelection(Caption())) return {};
  std::vector<TVareRecord> items;
  bool unreadable = false;
  for (std::int32_t fp : MarkedFps()) {
    TVareRecord r{};
    if (Table() && Table()->GetRecord(fp, &r))
      items.push_back(r);
    else
      unreadable = true;
  }
  // A single item that cannot be read makes the text empty and stops the export, so that an
  // incomplete item list does not reach the accounting system.
  const std::string text = unreadable ? std::string() : VareExportText(AccountingType, items);
  if (text.empty()) {
    UiBridge().MessageDlg("Valgt økonomisystem støtter ikke vareeksport", TMsgDlgType::Error, mbOK);
    return {};
  }
  const std::string folder = LocalPath("FAKTURA");
  if (!CreateDirPath(folder)) return {};
  const std::string path = folder + "/VareEksport" + FileStampText(false, false) + ".csv";
  // The text is built in UTF-8 and turned into code page 1252 just before it is saved, so the
  // Norwegian letters take one byte each in the file.
  if (!SaveStrToFile(Utf8ToCp1252(text), path)) return {};
  ShowInExplorer(path);
  return path;
}

// ---------------------------------------------------------------------------
// Prices of open orders

QWidget* TVareOversikt::OpenOrderPrices() {
  if (!View->RequireOneSelected(Caption())) return nullptr;
  const std::vector<std::int32_t> marked = MarkedFps();
  TVareRecord item{};
  if (marked.empty() || !Table() || !Table()->GetRecord(marked.front(), &item)) return nullptr;
  TdbView* orders = TableList.Find("Bestilling");
  if (!orders) return nullptr;
  auto* f = new TVareSetPriserOnBestillingerView(this, orders, marked.front(), item.Navn.get(),
                                                 item.PrisUt);
  f->show();
  return f;
}

// Builds the filter row above a list of one item's orders. Both dates start as today, so the first
// list covers today's orders. The controls must exist before RefreshList is called at the end,
// since it reads the dates and the radio button.
TVareSetPriserOnBestillingerView::TVareSetPriserOnBestillingerView(
    QWidget* Owner, TdbView* Orders, std::int32_t ItemFp, const std::string& ItemName,
    double PriceOut)
    : TdBForm(Owner, Orders, TBareTag{}), itemFp_(ItemFp), itemName_(ItemName) {
  SetFormName("VareSetPriserOnBestillingerView");
  SetLanCaptions("Oversikt Leveringer", "Oversikt Deliveries", "Oversikt Leveringar");
  View->PrintLayouts = "WE";
  // Orders cannot be added, copied or deleted from this window, which is meant for setting prices.
  HideAddCopy = HideDelete = true;
  TFilterRow bar(TopPanel, "FilterBar", 34, 1400);
  bar.Label("Fra", "From", "Frå");
  DFra = bar.Date("DFra", TodayDayNumber());
  bar.Label("Til", "To", "Til");
  DTil = bar.Date("DTil", TodayDayNumber());
  const std::vector<TMyRadio*> dates = bar.Radios(
      {{"RPlanlagt", "Planlagt leveringsdato"}, {"RFaktisk", "Faktisk leveringsdato"}});
  RPlanlagt = dates[0];
  RFaktisk = dates[1];
  bar.Label("Vare", "Item", "Vare");
  LVare = bar.Figure("LVare", 0);
  LVare->setText(QString::fromStdString(ItemName));
  TMyBitBtn* find = bar.Button("BtnFinnVare", "Finn vare", "Find item", "Finn vare");
  TMyBitBtn* search =
      bar.Button("BtnSok", "Søk bestillinger", "Search orders", "Søk bestillingar");
  bar.Label("Ny pris", "New price", "Ny pris");
  ENyPris = bar.Edit("ENyPris", 80);
  ENyPris->SetDataType(eReal);
  ENyPris->SetDecimals(2);
  ENyPris->SetFloat(PriceOut);
  ENyPris->setFixedWidth(80);
  TMyBitBtn* set = bar.Button("BtnSettPris", "Sett pris", "Set price", "Set pris");
  LCount = bar.Figure("LCount", 0);
  bar.Finish();
  TopPanel->setFixedHeight(66);
  resize(std::max(width(), 1000), std::max(height(), 420));
  connect(find, &QPushButton::clicked, this, [this] { FindItem(); });
  connect(search, &QPushButton::clicked, this, [this] { RefreshList(); });
  // One connection is enough for the two radio buttons: they exclude each other, so choosing
  // either toggles RPlanlagt, and connecting both would load the list twice.
  connect(RPlanlagt, &QRadioButton::toggled, this, [this] { RefreshList(); });
  connect(set, &QPushButton::clicked, this, [this] { SetPrice(); });
  InitOverview(BestillingView::OfItemType, BestillingView::OfItem, 1, itemFp_, TodayDayNumber(), TodayDayNumber(), "1", 0);
  RefreshList();
}

// Asks for the list again with the current item, dates and kind of date. It is called from the
// search button, the radio buttons, FindItem and the constructor, so the filters are gathered in
// this one place.
void TVareSetPriserOnBestillingerView::RefreshList() {
  const bool planned = RPlanlagt->isChecked();
  Create2(BestillingView::OfItemType, BestillingView::OfItem, 1, itemFp_, DFra->GetDayNumber(),
          DTil->GetDayNumber(), planned ? "1" : "2");
  // The sort column follows the kind of date that filters the list: 5 for the planned and 6 for
  // the actual delivery date. This must stay in step with the "1" and "2" in the request above.
  View->ToggleSortColumn(planned ? 5 : 6);
  UpdateCount();
}

void TVareSetPriserOnBestillingerView::FindItem() {
  // The item search, the current item marked.
  std::int32_t fp = itemFp_;
  // The search works on a local copy of the number, so cancelling leaves the window on its present
  // item. "Fjern valg" gives -1 and is turned down as well, since this list needs an item.
  if (TVareSearch::Execute(this, "", fp) != mrOk || fp <= 0) return;
  TdbView* items = TableList.Find("Vare");
  TVareRecord r{};
  if (!items || !items->GetRecord(fp, &r)) return;
  // Number, name and label change together, and not before the new item has been read, so the
  // heading and the list speak of the same item.
  itemFp_ = fp;
  itemName_ = r.Navn.get();
  LVare->setText(QString::fromStdString(itemName_));
  RefreshList();
}

void TVareSetPriserOnBestillingerView::UpdateCount() {
  // Counts the marked orders when there are some, otherwise the whole list: with 12 lines and 3
  // marked it shows 3, and with none marked 12.
  const std::int32_t n = View->SelectedCount() > 0 ? View->SelectedCount() : View->LineCount();
  LCount->setText(QString::fromStdString(std::to_string(n) + " " +
                                         Tr("¦bestillinger¦orders¦bestillingar¦¦")));
}

// Writes the typed price to the orders the loop goes through and returns how many were saved. A
// price that cannot be read gives 0 before an order is touched. Orders that cannot be read or are
// locked elsewhere are passed over, so the count may be lower than the number of lines.
int TVareSetPriserOnBestillingerView::SetPrice() {
  double price = 0;
  if (!ParseFloatText(TrimText(ENyPris->GetStr()), price)) return 0;
  TdbView* orders = Table();
  if (!orders) return 0;
  const auto viewNo = static_cast<std::int16_t>(View->ViewCtl.OversiktNr);
  // The table writes a record of its own size into rec below, so the sizes must agree, or the read
  // would go outside the structure.
  if (orders->RecordSize != static_cast<std::int32_t>(sizeof(TBestillingRecord))) return 0;
  TBestillingRecord rec{};
  int saved = 0;
  std::int32_t row = -1;
  while (View->NextSelectedOrAny(row)) {
    const std::int32_t fp = View->LineFp(row);
    if (fp <= 0 || !orders->ReadAndCheckLock(fp, &rec)) continue;
    // The mark is set together with the price, so that the order itself shows that its price was
    // fixed by hand here.
    rec.PrisFast = 1;
    rec.Pris = price;
    std::string line;
    if (orders->SaveRecord(&rec, viewNo, line, 3)) {
      // The row gets its new text without a redraw; one update after the loop then paints them
      // together, which spares a redraw for each order in a long list.
      View->SetLineNoRefresh(row, line, fp);
      ++saved;
    } else {
      // A failed save would otherwise leave the order locked by this user, so the lock taken by
      // the read is given back before the next line.
      orders->UnlockRecord(&rec);
    }
  }
  View->update();
  return saved;
}

#include "moc_VareTools.cpp"
