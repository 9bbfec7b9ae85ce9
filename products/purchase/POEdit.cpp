/*
 * Builds and runs the edit forms of a purchase order and of its lines, and a small dialog for
 * overriding the order number. Controls are bound to record fields; code that changes the order
 * from outside the controls goes through a copy of the record, which is written back and shown
 * again. An order takes its number from a series, and a number dropped by a change of series is
 * returned to that series. Lines are records of their own that point to the order, so the order
 * must have a record number before lines are added. The list of lines supplies the order sum.
 */
#include "products/purchase/POEdit.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MyLev.h"
#include "records/members/LevRecord.h"
#include "products/MyPO.h"
#include "products/MyVare.h"
#include "products/PODefaults.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

// The memo of a name and an address: the name, a line break, the address.
std::string POEditNameAddress(const std::string& Name, const std::string& Address) {
  // The line break is added even when the name is blank, so an address without a name starts on
  // the second line and POEditSplitMemo reads it back as an address, not as a name.
  return Name + "\n" + MemoText(Address);
}

// The memo's first line is the name, the rest the address (CR LF kept).
void POEditSplitMemo(const std::string& Memo, std::string& Name, std::string& Address) {
  // The split is at the first line break: "Lager\nVeien 1\nByen" gives the name "Lager" and the
  // address "Veien 1", "Byen". A memo of one line is all name, and the address is cleared so that
  // no old one remains.
  const std::size_t nl = Memo.find('\n');
  if (nl == std::string::npos) {
    Name = Memo;
    Address.clear();
    return;
  }
  Name = Memo.substr(0, nl);
  Address = StoredLines(Memo.substr(nl + 1));
}

// Qt gives the lines separated by a bare "\n" and the text as UTF-8, which is what the split above
// counts on.
std::string POEditMemoText(const QPlainTextEdit* M) { return M->toPlainText().toStdString(); }

void POEditSetMemo(QPlainTextEdit* M, const std::string& Text) {
  M->setPlainText(QString::fromStdString(Text));
}

// The amount text of the order sum: no decimals from 100,000 upwards.
std::string POEditSumText(double Sum) {
  // The absolute value makes negative sums follow the same rule: 99999.99 keeps its two decimals,
  // while 100000 and -100000 are shown with none.
  return FloatText(std::fabs(Sum) >= 100000.0 ? 0 : 2, Sum);
}

// The project list, filled on its first drop-down.
class TPOProjectCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Runs before the base class opens the list, so entries added here are in the list the user
  // sees. It may be left unset.
  std::function<void()> BeforePopup;
  void showPopup() override {
    if (BeforePopup) BeforePopup();
    QComboBox::showPopup();
  }
};

// The Norwegian caption also serves as the third language's text. The object name is set so that
// the control can be found by name.
TMyBitBtn* POEditButton(QWidget* Parent, const char* Nb, const char* En, const char* Name) {
  auto* b = new TMyBitBtn(Nb, En, Nb, Parent);
  b->setObjectName(Name);
  b->SetLan(CurrentLan);
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------
// TPONummerNext

TPONummerNext::TPONummerNext(QWidget* Owner, const std::string& Original, bool Overridden)
    : TMyLanForm(Owner) {
  setObjectName("TPONummerNext");
  SetLanCaptions("PO Nummer", "PO Number", "PO Nummer");
  TFormBuilder b(this);
  b.Group("¦Manuelt Ordrenummer¦Manual PO number¦Manuelt Ordrenummer¦¦");
  ENrOrg = new TMyEdit(this);
  ENrOrg->setObjectName("ENrOrg");
  ENrOrg->SetStr(Original);
  // The present number is shown for comparison and cannot be edited; a new one is typed in ENrNew.
  ENrOrg->SetEditable(false);
  b.Row("¦Orginalt PO Nr¦Original PO No¦Orginalt PO Nr¦¦", ENrOrg);
  COverride = new TMyCheck("Overstyr ordrenr", "PO numerber override", "Overstyr ordrenr", this);
  COverride->setObjectName("COverride");
  COverride->SetLan(CurrentLan);
  b.WideRow(COverride);
  ENrNew = new TMyEdit(this);
  ENrNew->setObjectName("ENrNew");
  // The same limit of 20 that ApplyNumberDialog uses when it stores the typed number.
  ENrNew->setMaxLength(20);
  b.Row("¦Ordre nummer¦PO Number¦Ordre nummer¦¦", ENrNew);
  b.EndGroup();
  auto buttons = b.Buttons({{"OK", {}, 3, mrNone, "BtnOK"}, {"¦Lukk¦Close¦Lukk¦¦", {}, 0, mrCancel, "BtnClose"}});
  BtnOK = buttons[0];
  BtnClose = buttons[1];
  b.Finish();
  // The box is ticked before its handler is connected, so the toggle does not run it. The number
  // and the editable state are therefore set directly in the next two lines; without them an
  // already overridden order would open with a blank box.
  COverride->setChecked(Overridden);
  if (Overridden) ENrNew->SetStr(Original);
  ENrNew->SetEditable(Overridden);
  connect(COverride, &QCheckBox::toggled, this, [this](bool On) {
    ENrNew->SetEditable(On);
    if (On) ENrNew->setFocus();
  });
  // The dialog checks and stores nothing itself. After mrOk the caller reads COverride and ENrNew,
  // which is possible because the dialog object is still alive then.
  connect(BtnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// ---------------------------------------------------------------------------
// TPOEdit

TPOEdit::TPOEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption)
    : TBuiltEdit<TPORecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("POEdit");
  // The three builders create and bind the controls, and FinishLayout follows when the last row is
  // in place. The order of the calls is also the order of the rows on the form.
  BuildHead();
  BuildTexts();
  BuildLines();
  FinishLayout();

  // The handlers are attached after the controls are built, so nothing that happens during the
  // building can take a number from a series or reload the lines.
  FKPONr->OnFKChanged = [this](TFKLookup*) { SeriesChanged(); };
  // The lines are requested in the order's currency, so a new currency needs a new request and not
  // just a new column title.
  FKValuta->OnFKChanged = [this](TFKLookup*) { RefreshLines(); };
  // Only a positive record number counts as a choice. A blank result does not reach
  // SupplierChosen, which would otherwise have no supplier to copy from.
  dbLevLookup->LookupChange = [this](TDBLookup*, const std::string&, std::int32_t Fp) {
    if (Fp > 0) SupplierChosen(Fp);
  };
  connect(BtnPONrModify, &QPushButton::clicked, this, [this] { NumberButtonClick(); });
  connect(BtnLev, &QPushButton::clicked, this, [this] { ShowSupplierClick(); });
  connect(BtnRemove, &QPushButton::clicked, this, [this] { RemoveMarkedLines(); });
  connect(BtnEmpty, &QPushButton::clicked, this, [this] { EmptyLineClick(); });
  connect(BtnGet, &QPushButton::clicked, this, [this] { GetItemsClick(); });
  connect(BtnShow, &QPushButton::clicked, this, [this] { ShowItemClick(); });
  connect(BtnSuggest, &QPushButton::clicked, this, [this] { SuggestClick(); });
  View1->OnListDoubleClicked = [this](TView*, std::int32_t, std::int32_t Fp) { OpenLine(Fp); };
  // Hangs the sum on the list itself, so a changed list gives a new sum whichever action changed
  // it.
  View1->OnListChanged = [this](TView*) { UpdateSum(); };
}

// The order's head: the order, the supplier, the dates and costs, and our
// reference, in three columns.
void TPOEdit::BuildHead() {
  using R = TPORecord;
  auto& f = Fields;
  f.Group("¦PO¦Ordre¦PO¦¦");
  ETittel = Named(f.Text("¦Tittel¦Title¦Tittel¦¦", &R::Title, 40), "ETittel");
  EPONr = Named(f.Text("¦PO Nr¦PO Number¦PO Nr¦¦", &R::PONr, 20), "EPONr");
  // Locked from the start; AfterFill opens the box when the order has no series or its number is
  // overridden.
  EPONr->SetEditable(false);
  FKPONr = CodeRow(f, "¦Nummerserie¦Number series¦Nummerserie¦¦", &R::Series, FKPurchaseOrderSeries, "FKPONr");
  BtnPONrModify = Named(new TMyBitBtn("...", "...", "...", Panel), "BtnPONrModify");
  BtnPONrModify->setFixedWidth(28);
  BtnPONrModify->SetLanHints("¦Overstyr ordrenummer¦Override PO no¦Overstyr ordrenummer¦¦");
  f.Row("", BtnPONrModify);
  MDeliverTo = Named(new QPlainTextEdit(Panel), "MDeliverTo");
  MDeliverTo->setFixedSize(260, 60);
  MDeliverTo->setTabChangesFocus(true);
  f.Row("¦Leveres til¦Delivery to¦Leverast til¦¦", MDeliverTo);
  // A binding has two halves: the first shows the record in the control, the second reads the
  // control back and returns false when the content cannot be used. Here one memo serves two
  // record fields, and free text is always accepted.
  f.Bind(
      MDeliverTo,
      [this](const R& r) {
        POEditSetMemo(MDeliverTo, POEditNameAddress(r.DeliverToName.get(), r.DeliverToAdr.get()));
      },
      [this](R& r) {
        std::string name, adr;
        POEditSplitMemo(POEditMemoText(MDeliverTo), name, adr);
        // Text beyond 60 in the name and 200 in the address is cut off here without a message. The
        // invoice memo below keeps the same limits.
        r.DeliverToName.set(Utf8Left(name, 60));
        r.DeliverToAdr.set(Utf8Left(adr, 200));
        return true;
      });
  MInvoiceTo = Named(new QPlainTextEdit(Panel), "MInvoiceTo");
  MInvoiceTo->setFixedSize(260, 60);
  MInvoiceTo->setTabChangesFocus(true);
  f.Row("¦Faktura til¦Invoice to¦Faktura til¦¦", MInvoiceTo);
  f.Bind(
      MInvoiceTo,
      [this](const R& r) {
        POEditSetMemo(MInvoiceTo, POEditNameAddress(r.InvoiceToName.get(), r.InvoiceToAdr.get()));
      },
      [this](R& r) {
        std::string name, adr;
        POEditSplitMemo(POEditMemoText(MInvoiceTo), name, adr);
        r.InvoiceToName.set(Utf8Left(name, 60));
        r.InvoiceToAdr.set(Utf8Left(adr, 200));
        return true;
      });
  EDeliverTime = Named(f.Text("¦Leveringstid¦Deliver time¦Leveringstid¦¦", &R::DeliveryTime), "EDeliverTime");
  EMsg = Named(f.Text("¦Medling¦Message¦Melding¦¦", &R::Message, 40), "EMsg");

  f.NextColumn();
  f.Group("¦Leverandør¦Supplier¦Leverandør¦¦");
  dbLevLookup = RecordRow(f, "¦Navn¦Name¦Namn¦¦", "LEV", &R::LevName, &R::LevFp, "dbLevLookup");
  dbLevLookup->CViewType = LevView::SelectType;
  dbLevLookup->CStr = "S";
  ELevRef = Named(f.Text("Ref.", &R::LevRef, 20), "ELevRef");
  LTlf = Named(new TMyLabel(Panel), "LTlf");
  f.Row("¦Telefon¦Telephone¦Telefon¦¦", LTlf);
  BtnLev = Named(new TMyBitBtn("Vis leverandør", "Show supplier", "Vis leverandør", Panel), "BtnLev");
  BtnLev->SetLan(CurrentLan);
  f.Row("", BtnLev);
  f.Group("¦Dato¦Date¦Dato¦¦");
  DLaget = Named(f.Date("¦Laget¦Created¦Laga¦¦", &R::CreatedDay), "DLaget");
  DKlar = Named(f.Date("¦Klar¦Ready¦Klar¦¦", &R::ReadyDay), "DKlar");
  DSendt = Named(f.Date("¦Sendt¦Sent¦Sendt¦¦", &R::SentSupplierDay), "DSendt");
  DMottatt = Named(f.Date("¦Mottatt¦Received¦Motteke¦¦", &R::ReceivedDay), "DMottatt");
  f.Group("¦Kostnad¦Cost¦Kostnad¦¦");
  FKValuta = CodeRow(f, "¦Valuta¦Currency¦Valuta¦¦", &R::Currency, FKCurrency, "FKValuta", 8);
  auto* projects = new TPOProjectCombo(Panel);
  projects->BeforePopup = [this] {
    // The list is fetched once for each filling of the form: the flag is set here and cleared when
    // a record is shown. Without it each drop-down would fetch the projects again and rebuild the
    // list.
    if (projectsLoaded_ || PO() == nullptr) return;
    projectsLoaded_ = true;
    // The current text is saved before the list is cleared and goes back in as the first entry, so
    // that opening the list does not change the order's project. The same name from the fetched
    // list is skipped to avoid a double entry.
    const QString current = ComboProsjekt->currentText();
    ComboProsjekt->clear();
    ComboProsjekt->addItem(current);
    for (const std::string& p : PO()->GetProjectList())
      if (QString::fromStdString(p) != current) ComboProsjekt->addItem(QString::fromStdString(p));
    ComboProsjekt->setCurrentIndex(0);
  };
  // The cast gives Named the plain combo type of the member; the object keeps its own showPopup,
  // which is virtual.
  ComboProsjekt = Named(static_cast<QComboBox*>(projects), "ComboProsjekt");
  ComboProsjekt->setEditable(true);
  ComboProsjekt->setMinimumWidth(f.CharWidth(20));
  f.Row("¦Prosjekt¦Project¦Prosjekt¦¦", ComboProsjekt);
  f.Bind(
      ComboProsjekt,
      [this](const R& r) {
        // Only the order's own project is put in the list at first, and the flag is cleared so
        // that the next drop-down fetches the rest.
        ComboProsjekt->clear();
        ComboProsjekt->addItem(QString::fromStdString(r.Project.get()));
        ComboProsjekt->setCurrentIndex(0);
        projectsLoaded_ = false;
      },
      [this](R& r) {
        // The box is editable, so a project that is not in the list may be typed. It is trimmed
        // and cut to 20.
        r.Project.set(Utf8Left(TrimText(ComboProsjekt->currentText().toStdString()), 20));
        return true;
      });
  LSum = Named(new TMyLabel(Panel), "LSum");
  f.Row("Sum", LSum);

  f.NextColumn();
  f.Group("¦Vår referanse og intern kommentar¦Our reference and internal comment¦Vår referanse og intern kommentar¦¦");
  EOurRef = Named(f.Text("¦Kontakt¦Contact¦Kontakt¦¦", &R::OurRef, 24), "EOurRef");
  EOurTlf = Named(f.Text("¦Telefon¦Telephone¦Telefon¦¦", &R::OurTlf, 24), "EOurTlf");
  EOurEmail = Named(f.Text("¦E-Post¦E-Mail¦E-Post¦¦", &R::OurEMail, 24), "EOurEmail");
  f.EndGroup();
}

// The text pages: the order's text with its size and colour, and the
// internal comment.
void TPOEdit::BuildTexts() {
  using R = TPORecord;
  auto& f = Fields;

  // The text pages.
  Pages = Named(new QTabWidget(Panel), "Pages");
  PageText = new TMyTabSheet(Pages, "PO tekst");
  PageText->setObjectName("PageText");
  auto* textLayout = new QVBoxLayout(PageText);
  auto* textRow = new QHBoxLayout;
  ETextSize = Named(new TMyEdit(PageText), "ETextSize");
  ETextSize->SetDataType(eInt);
  ETextSize->setFixedWidth(50);
  ETxtColor = Named(new TMyEdit(PageText), "ETxtColor");
  ETxtColor->SetDataType(eInt);
  ETxtColor->setFixedWidth(90);
  // The colour is not typed: the box is read-only, and the event filter turns a mouse click in it
  // into the colour dialog.
  ETxtColor->setReadOnly(true);
  ETxtColor->installEventFilter(this);
  AddCaptioned(textRow, "¦Tekst størrelse¦Text size¦Tekst storleik¦¦", ETextSize);
  AddCaptioned(textRow, "¦Farge¦Color¦Farge¦¦", ETxtColor);
  textRow->addStretch(1);
  textLayout->addLayout(textRow);
  MInfo = Named(new QPlainTextEdit(PageText), "MInfo");
  MInfo->setMinimumHeight(60);
  textLayout->addWidget(MInfo);
  PageComment = new TMyTabSheet(Pages, "Intern Anmerk");
  PageComment->setObjectName("PageComment");
  auto* commentLayout = new QVBoxLayout(PageComment);
  MComment = Named(new QPlainTextEdit(PageComment), "MComment");
  MComment->setMinimumHeight(60);
  commentLayout->addWidget(MComment);
  Pages->setMinimumSize(600, 130);
  f.WideRow(Pages);
  // One binding on the tab control covers the four controls of both pages, so they are shown and
  // read together.
  f.Bind(
      Pages,
      [this](const R& r) {
        ETextSize->SetInt(r.InfoFontSize);
        ETxtColor->SetInt(r.InfoColor);
        POEditSetMemo(MInfo, MemoText(ZText(r.Info)));
        POEditSetMemo(MComment, MemoText(ZText(r.Comment)));
      },
      [this](R& r) {
        // A blank box is accepted and leaves the value at 0, while other text that is not a whole
        // number makes the read fail. Both numbers are checked before the first field is written,
        // so a failed read leaves these four fields of the record as they were.
        std::int32_t size = 0, color = 0;
        if (!ParseIntText(ETextSize->GetStr(), size) && !TrimText(ETextSize->GetStr()).empty()) return false;
        if (!ParseIntText(ETxtColor->GetStr(), color) && !TrimText(ETxtColor->GetStr()).empty()) return false;
        r.InfoFontSize = size;
        r.InfoColor = color;
        SetZText(r.Info, StoredLines(POEditMemoText(MInfo)));
        SetZText(r.Comment, StoredLines(POEditMemoText(MComment)));
        return true;
      });

}

// The lines of the order and their buttons.
void TPOEdit::BuildLines() {
  using R = TPORecord;
  auto& f = Fields;
  // The lines.
  auto* lines = Named(new QWidget(Panel), "LinesPanel");
  auto* linesLayout = new QVBoxLayout(lines);
  linesLayout->setContentsMargins(0, 0, 0, 0);
  View1 = Named(new TView(lines), "View1");
  View1->setMinimumSize(600, 150);
  linesLayout->addWidget(View1);
  auto* buttonRow = new QHBoxLayout;
  cHidePrices = Named(new TMyCheck("Skjul priser på utskrift", "Hide prices on printout",
                                   "Skjul prisar på utskrift", lines),
                      "cHidePrices");
  cHidePrices->SetLan(CurrentLan);
  BtnRemove = POEditButton(lines, "Fjern", "Remove", "BtnRemove");
  BtnEmpty = POEditButton(lines, "Tom item", "Empty item", "BtnEmpty");
  BtnGet = POEditButton(lines, "Hent item", "Get item", "BtnGet");
  BtnShow = POEditButton(lines, "Vis Item", "Show item", "BtnShow");
  BtnSuggest = POEditButton(lines, "Foreslå items", "Suggest items", "BtnSuggest");
  buttonRow->addWidget(cHidePrices);
  buttonRow->addStretch(1);
  for (TMyBitBtn* b : {BtnRemove, BtnEmpty, BtnGet, BtnShow, BtnSuggest}) buttonRow->addWidget(b);
  linesLayout->addLayout(buttonRow);
  f.WideRow(lines);
  // The binding of this panel concerns only the price check box. The lines are separate records,
  // saved through dBPOItem and not with the order's fields.
  f.Bind(
      lines, [this](const R& r) { cHidePrices->setChecked(r.HidePrices != 0); },
      [this](R& r) {
        r.HidePrices = cHidePrices->isChecked() ? 1 : 0;
        return true;
      });
}

// Null when the form's table is not a purchase order table, so the callers test the result before
// they use it.
TdBPO* TPOEdit::PO() const { return dynamic_cast<TdBPO*>(Table()); }

// Applies a change to the order without losing what the user has typed. The form is first read
// into a copy, the change is made there, and the copy is then stored and shown. If the form were
// not read first, the refill at the end would overwrite unsaved typing. Called with an empty
// change it simply brings the record up to date with the form.
template <class TChange>
void TPOEdit::ChangeRecord(TChange Change) {
  TPORecord r = Current();
  FormToRecord(&r);
  Change(r);
  // The record is copied byte by byte, here and in the other places that write it back, so
  // TPORecord must stay a plain type without pointers to its own memory.
  std::memcpy(EditRecord(), &r, sizeof r);
  RecordToForm(&r);
}

void TPOEdit::AfterFormCreate() {
  AddPrintButton();
  TdBPO* po = PO();
  const TPORecord r = Current();
  // The lines are locked when the order is marked as locked after sending, when the table is
  // missing, or when the user may not create orders. RecordLoaded sets the same state again for
  // each loaded record.
  linesLocked_ = r.LockedAfterSend != 0 || po == nullptr || !po->MayCreate();
}

void TPOEdit::RecordLoaded(void* Record) {
  const auto* r = static_cast<const TPORecord*>(Record);
  // An order without a supplier may get one from the items added to it; AddItemLines uses and ends
  // this state. A supplier already present is not replaced that way.
  supplierFromItems_ = r->LevFp <= 0;
  linesLocked_ = r->LockedAfterSend != 0 || PO() == nullptr || !PO()->MayCreate();
}

void TPOEdit::AfterFill(const TPORecord& Record) {
  // Kept for SeriesChanged, which needs it to see whether the code is really new and to know which
  // series the old number belongs to.
  shownSeries_ = TrimText(Record.Series.get());
  // A number from a series must not be edited by hand, as it would no longer match the sequence
  // number stored with it. Without a series, or when overridden, the number is free text.
  EPONr->SetEditable(shownSeries_.empty() || Record.NumberOverridden != 0);
  LTlf->setText(QString::fromStdString(Record.LevTlf.get()));
  if (Record.LevAdr.get().size() > 0)
    setWindowTitle(windowTitle());
  LSum->setText(QString::fromStdString(POEditSumText(Record.OrderSum)));
  UpdateLineButtons();
}

void TPOEdit::AfterRead(TPORecord& Record) {
  (void)Record;
}

void TPOEdit::ShowForm() {
  // A new order: a blank currency is the base currency, and an order with
  // a series but no number yet takes its number now.
  TPORecord r = Current();
  bool changed = false;
  // Limited to new orders, so that a stored order with a blank currency is not changed just by
  // being opened.
  if (IsNew && TrimText(r.Currency.get()).empty() && dBFK != nullptr) {
    r.Currency.set(Utf8Left(dBFK->GetBaseCurrency(), 30));
    changed = true;
  }
  // This test does not ask for a new order: a stored one with a series but no sequence number also
  // gets its number at opening. An overridden number is left alone, because it has sequence number
  // 0 on purpose.
  if (!ReadOnly() && r.SeqNo <= 0 && !TrimText(r.Series.get()).empty() && r.NumberOverridden == 0) {
    if (AssignNumber(r, r.Series.get())) changed = true;
  }
  if (changed) {
    // Stored and shown before the base class opens the form, so that the number and the currency
    // are in place when the user first sees it.
    std::memcpy(EditRecord(), &r, sizeof r);
    RecordToForm(&r);
  }
  TBuiltEdit<TPORecord>::ShowForm();
  // An order whose enquiry has been sent opens on the internal comment, other orders on the order
  // text.
  const bool enquiry = r.Status == POStatusEnquirySent;
  Pages->setCurrentWidget(enquiry ? PageComment : PageText);
  UpdateLineButtons();
  // Comes last because the request for the lines uses the currency shown in the form and the
  // order's record number, and both may have been set above.
  RefreshLines();
}

// BtnShow is left out on purpose of the list: looking at an item changes nothing in the order, so
// it stays possible when the order is locked or read-only.
void TPOEdit::UpdateLineButtons() {
  const bool on = !linesLocked_ && !ReadOnly();
  for (QWidget* w : std::initializer_list<QWidget*>{BtnEmpty, BtnGet, BtnSuggest, BtnRemove, FKPONr,
                                                   BtnPONrModify, BtnLev})
    w->setEnabled(on);
}

// Takes the next number of a series and copies the series' settings into the order. An unknown
// series, or a missing table, gives false before the order is touched. On success both the
// caller's copy and the edit record hold the result, but the form is not refilled; that is left to
// the caller.
bool TPOEdit::AssignNumber(TPORecord& Order, const std::string& SeriesCode) {
  TdBPO* po = PO();
  if (po == nullptr || dBFK == nullptr) return false;
  TFKRecord series{};
  if (!dBFK->GetCode(FKPurchaseOrderSeries, TrimText(SeriesCode), &series)) return false;
  Order.Series.set(TrimText(series.Code.get()));
  Order.Prefix.set(GetPOSeriesPrefix(series));
  Order.Suffix.set(GetPOSeriesSuffix(series));
  Order.Digits = GetPOSeriesDigits(series);
  // The order needs its record number before the number is taken, so that
  // a cancelled new order gives the number back through its deletion.
  std::memcpy(EditRecord(), &Order, sizeof Order);
  if (EnsureRecNo()) {
    // The record number was put into the edit record, not into the caller's copy. Without copying
    // the header back, the later write of Order would wipe it out again.
    const auto* stored = static_cast<const TPORecord*>(EditRecord());
    Order.Header = stored->Header;
  }
  Order.SeqNo = po->NextNumber(Order.Series.get());
  std::string number;
  FormatPONumber(Order.Prefix.get(), Order.Suffix.get(), Order.Digits, number, Order.Account.get(),
                 Order.SeqNo);
  Order.PONr.set(Utf8Left(number, 20));
  const std::string orgNr = TrimText(GetPOSeriesOrgNr(series));
  // A blank setting in the series does not clear the order's own value. The same goes for the
  // invoice e-mail below.
  if (!orgNr.empty()) Order.OrgNr.set(Utf8Left(orgNr, 30));
  const std::string invoiceMail = TrimText(GetPOSeriesInvoiceEmail(series));
  if (!invoiceMail.empty()) Order.InvoiceEMail.set(Utf8Left(invoiceMail, 40));
  std::string a1, a2, m1, m2, f1, f2;
  GetPOSeriesAddresses(series, a1, a2, m1, m2, f1, f2);
  // The company's name and address are replaced as a pair, so a name never stands with another
  // company's address. Delivery and invoice parts are instead tested one by one: a series with
  // only a delivery address keeps the delivery name already in the order.
  if (!TrimText(a1).empty()) {
    Order.CompanyName.set(Utf8Left(a1, 60));
    Order.CompanyAdr.set(Utf8Left(a2, 200));
  }
  if (!TrimText(m1).empty()) Order.DeliverToName.set(Utf8Left(m1, 60));
  if (!TrimText(m2).empty()) Order.DeliverToAdr.set(Utf8Left(m2, 200));
  if (!TrimText(f1).empty()) Order.InvoiceToName.set(Utf8Left(f1, 60));
  if (!TrimText(f2).empty()) Order.InvoiceToAdr.set(Utf8Left(f2, 200));
  // The second write adds the number and addresses, which were not yet known when the order was
  // stored for its record number.
  std::memcpy(EditRecord(), &Order, sizeof Order);
  return true;
}

void TPOEdit::SeriesChanged() {
  TdBPO* po = PO();
  if (po == nullptr) return;
  const std::string chosen = TrimText(FKPONr->Text());
  // A change event with the same code must not go further, as it would give back the order's
  // number and take another one.
  if (TdBFK::SameCode(chosen, shownSeries_)) return;
  ChangeRecord([&](TPORecord& r) {
    // A copy is held because AfterFill overwrites shownSeries_ whenever the form is refilled.
    const std::string oldSeries = shownSeries_;
    r.NumberOverridden = 0;
    // The number goes back to the series it came from, before the sequence number is cleared and
    // before the new series is asked for one. Without this step the old series would be left with
    // an unused number.
    if (r.SeqNo > 0 && !oldSeries.empty()) po->ReturnNumber(oldSeries, r.SeqNo);
    r.SeqNo = 0;
    // Without a series the order has no number parts either. All are cleared, and the user can
    // then type a number.
    if (chosen.empty()) {
      r.Series.clear();
      r.Prefix.clear();
      r.Suffix.clear();
      r.Digits = 0;
      r.PONr.clear();
      return;
    }
    if (!AssignNumber(r, chosen)) r.Series.set(oldSeries);
  });
  const TPORecord r = Current();
  // Overriding was cleared above, so the series alone decides whether the number may be typed.
  EPONr->SetEditable(TrimText(r.Series.get()).empty());
}

void TPOEdit::NumberButtonClick() {
  const TPORecord r = Current();
  // The dialog starts from the number on the screen and the override state in the record. If it is
  // closed with anything but OK, the order stays as it is.
  TPONummerNext dialog(this, EPONr->GetStr(), r.NumberOverridden != 0);
  if (dialog.ShowModal() != mrOk) return;
  ApplyNumberDialog(dialog.COverride->isChecked(), dialog.ENrNew->GetStr());
}

void TPOEdit::ApplyNumberDialog(bool Override, const std::string& TypedNumber) {
  TdBPO* po = PO();
  if (po == nullptr) return;
  ChangeRecord([&](TPORecord& r) {
    const bool before = r.NumberOverridden != 0;
    if (!Override || before) {
      if (!TrimText(r.Series.get()).empty()) {
        r.SeqNo = po->NextNumber(r.Series.get());
        std::string number;
        FormatPONumber(r.Prefix.get(), r.Suffix.get(), r.Digits, number, r.Account.get(), r.SeqNo);
        r.PONr.set(Utf8Left(number, 20));
      }
    } else {
      // The series number is given back while SeqNo still holds it, and then cleared. For an order
      // with SeqNo 12, number 12 returns to the series and the order keeps just the typed text,
      // cut to 20.
      if (r.SeqNo > 0 && !TrimText(r.Series.get()).empty()) po->ReturnNumber(r.Series.get(), r.SeqNo);
      r.SeqNo = 0;
      r.PONr.set(Utf8Left(TrimText(TypedNumber), 20));
    }
    // The flag stops ShowForm from assigning a series number to an order with SeqNo 0, and lets
    // AfterFill open the number box.
    r.NumberOverridden = Override ? 1 : 0;
  });
}

// Copies the supplier's name, address and telephone into the order, which keeps its own copy of
// them. It is called when a supplier is chosen and again when the supplier has been edited from
// this form. A record that cannot be read leaves the order unchanged.
void TPOEdit::SupplierChosen(std::int32_t Fp) {
  if (dBLev == nullptr || Fp <= 0) return;
  TLevRecord lev{};
  if (!dBLev->GetRecord(Fp, &lev)) return;
  ChangeRecord([&](TPORecord& r) {
    r.LevFp = Fp;
    r.LevName.set(Utf8Left(lev.Name.get(), 60));
    r.LevAdr.set(Utf8Left(ZText(lev.Address), 128));
    r.LevTlf.set(Utf8Left(lev.Phone.get(), 30));
  });
  setToolTip(QString::fromStdString(ZText(lev.Address)));
}

void TPOEdit::ShowSupplierClick() {
  const TPORecord r = Current();
  // With no supplier on the order there is nothing to show, so the button opens the supplier
  // lookup instead.
  if (r.LevFp <= 0 || dBLev == nullptr) {
    dbLevLookup->showPopup();
    return;
  }
  TRecordEditForm* form =
      dBLev->OpenEditFormByFp(dynamic_cast<TEntityWindow*>(static_cast<TdBEdit*>(this)), r.LevFp,
                              y() + 50, x() + 60, "");
  auto* edit = dynamic_cast<TdBEdit*>(form);
  if (edit == nullptr) return;
  // The name is locked while the supplier is edited from an order; the other fields stay as that
  // form sets them.
  if (QWidget* name = edit->findChild<QWidget*>("EName")) name->setEnabled(false);
  const std::int32_t fp = r.LevFp;
  // The cached record is dropped first, since SupplierChosen reads through the table and could
  // otherwise copy the data from before the edit. The record number is captured by value because
  // the handler runs after this method has returned.
  edit->OnEditSaved = [this, fp](QObject*, TdBEdit*) {
    if (dBLev) dBLev->Cache.Invalidate(fp);
    SupplierChosen(fp);
  };
  edit->ShowForm();
}

void TPOEdit::SetCurrencyTitle(const std::string& Code) {
  // Index 6 exists only with at least seven columns, and the list may have fewer before its header
  // is loaded.
  if (View1->ColumnCount() > 6) {
    if (TViewColumn* c = View1->Column(6)) c->SetCaption(Code);
  }
}

void TPOEdit::RefreshLines() {
  if (dBPOItem == nullptr) return;
  const TPORecord r = Current();
  const std::string currency = TrimText(FKValuta->Text());
  // The list is emptied before the record number is tested, so an order that is not stored yet
  // shows no lines instead of old ones. The currency comes from the field on the form, so a choice
  // that is not yet saved counts; with "EUR" the request text is "RV|EUR".
  View1->ClearAll();
  if (r.Header.RecNo > 0)
    dBPOItem->RequestView(POItemView::ListType, POItemView::Print, 1, 0, 0, r.Header.RecNo,
                          "RV|" + currency, *View1);
  SetCurrencyTitle(currency);
  UpdateSum();
}

void TPOEdit::UpdateSum() {
  double sum = 0;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i) sum += View1->CellFloat(i, 5);
  // Written straight to the edit record. Going through ChangeRecord would read and refill the
  // whole form each time the list changes.
  auto* r = static_cast<TPORecord*>(EditRecord());
  r->OrderSum = sum;
  LSum->setText(QString::fromStdString(POEditSumText(sum)));
}

void TPOEdit::AddItemLines(const std::vector<std::int32_t>& Items) {
  TdBPO* po = PO();
  if (po == nullptr || dBPOItem == nullptr || dBVare == nullptr || Items.empty()) return;
  // Lines point to the order: it needs its number first.
  ChangeRecord([](TPORecord&) {});
  // The empty change above has moved the typed values into the record, so they are part of what is
  // stored here. If no record number can be had, no lines are made.
  if (!EnsureRecNo()) return;
  // Taken after the order has its record number, because each new line gets that number from this
  // copy.
  TPORecord order = Current();
  FormToRecord(&order);
  // Decided once, before the loop: a title the user has typed is kept, while a blank one is built
  // from the item names.
  const bool titleBlank = TrimText(order.Title.get()).empty();
  std::string title = titleBlank ? std::string() : order.Title.get();
  const std::string currency = TrimText(FKValuta->Text());
  // Must be matched by ReleaseUpdates after the loop. Inside the loop a failing item is skipped
  // with continue, never with return, so that the list is not left on hold.
  View1->HoldUpdates();
  for (const std::int32_t itemFp : Items) {
    TVareRecord item{};
    if (itemFp <= 0 || !dBVare->GetRecord(itemFp, &item)) continue;
    TPOItemRecord line{};
    // The count grows with each line added to the list, so the items get consecutive places after
    // the existing lines.
    dBPOItem->InitLine(line, order.Header.RecNo, View1->LineCount());
    po->CopyDataFromItemRec(item, currency, line);
    std::string text;
    // A line that could not be saved is left out of the list and adds nothing to the title or the
    // choice of supplier.
    if (!dBPOItem->SaveRecord(&line, POItemView::Print, text)) continue;
    View1->SelectLine(View1->AddLine(text, line.Header.RecNo));
    // Names are added while the title is shorter than 40: "Pumpe" and then "Slange" give "Pumpe,
    // Slange". The last name added may take it past 40, and the cut to 60 comes after the loop.
    if (titleBlank && Utf8Length(title) < 40)
      title = title.empty() ? std::string(item.Navn.get()) : title + ", " + item.Navn.get();
    if (supplierFromItems_) {
      std::int32_t s1 = 0, zero = 0, s2 = 0;
      po->GetItemLevFp(item, s1, zero, s2);
      // The first s1 found is kept, while the latest s2 replaces earlier ones and has priority. If
      // item one gives s1 = 7 and s2 = 0, the candidate is 7; if item two gives s1 = 9 and s2 =
      // 12, firstSupplier_ stays 7 and the candidate becomes 12.
      if (firstSupplier_ <= 0 && s1 > 0) firstSupplier_ = s1;
      if (s2 > 0) secondSupplier_ = s2;
      const std::int32_t candidate = secondSupplier_ > 0 ? secondSupplier_ : firstSupplier_;
      TLevRecord lev{};
      // The supplier is read only when the candidate differs from the one already on the order,
      // which spares a lookup for each further item of the same supplier.
      if (candidate >= 1 && candidate != order.LevFp && dBLev != nullptr && dBLev->GetRecord(candidate, &lev)) {
        order.LevFp = candidate;
        order.LevName.set(Utf8Left(lev.Name.get(), 60));
        order.LevAdr.set(Utf8Left(ZText(lev.Address), 128));
        order.LevTlf.set(Utf8Left(lev.Phone.get(), 30));
        order.LevRef.set(Utf8Left(lev.CustomerNo.get(), 30));
        // An approved supplier of the second kind is final, and later items no longer change it.
        // Until then a later item can still replace the supplier.
        if (secondSupplier_ > 0 && lev.Approved) supplierFromItems_ = false;
      }
    }
  }
  if (titleBlank) order.Title.set(Utf8Left(title, 60));
  // Title and supplier were collected in the local copy, so they are stored and shown once, after
  // the loop.
  std::memcpy(EditRecord(), &order, sizeof order);
  RecordToForm(&order);
  View1->ReleaseUpdates();
  // The lines are fetched again from the table, which also sets the currency title and the sum.
  RefreshLines();
}

void TPOEdit::RemoveMarkedLines() {
  if (dBPOItem == nullptr || View1->SelectedCount() == 0) return;
  dBPOItem->DeleteViewMarked(*View1);
  // Deleting leaves gaps in the line numbers, so the remaining lines are numbered again at once.
  RenumberLines();
}

void TPOEdit::RenumberLines() {
  if (dBPOItem == nullptr) return;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i) {
    const std::int32_t fp = View1->LineFp(i);
    TPOItemRecord line{};
    if (fp > 0 && dBPOItem->ReadAndCheckLock(fp, &line)) {
      if (line.LineNo != i + 1) {
        line.LineNo = i + 1;
        std::string text;
        // ReadAndCheckLock has locked the line, so the lock is released here if saving fails, and
        // below if nothing had to be saved. Otherwise the line would stay locked for others.
        if (!dBPOItem->SaveRecord(&line, POItemView::Print, text)) dBPOItem->UnlockRecord(&line);
      } else {
        dBPOItem->UnlockRecord(&line);
      }
    }
    View1->SetCell(i, 0, std::to_string(i + 1));
  }
  UpdateSum();
}

void TPOEdit::OpenLine(std::int32_t Fp) {
  if (dBPOItem == nullptr || Fp <= 0) return;
  const TPORecord r = Current();
  TRecordEditForm* form = dBPOItem->OpenEditFormFromView(View1, Fp, y() + 50, x() + 60, "");
  auto* edit = dynamic_cast<TPOItemEdit*>(form);
  if (edit == nullptr) return;
  // The order's currency and supplier must be handed over before ShowForm, which remembers the
  // currency shown as the starting point for later conversions.
  edit->SetOrderContext(TrimText(FKValuta->Text()), r.LevFp, r.LevName.get());
  // The line is saved by its own form, so the list and the sum here are brought up to date when
  // that form reports it.
  edit->OnEditSaved = [this](QObject*, TdBEdit*) { RefreshLines(); };
  edit->ShowForm();
}

void TPOEdit::EmptyLineClick() {
  if (dBPOItem == nullptr) return;
  ChangeRecord([](TPORecord&) {});
  // As in AddItemLines, the order must be stored first, because the line needs its record number
  // to point to.
  if (!EnsureRecNo()) return;
  const TPORecord r = Current();
  TPOItemRecord line{};
  // The line is only prepared here and not saved. It joins the list through the refresh when its
  // own form is saved.
  dBPOItem->InitLine(line, r.Header.RecNo, View1->LineCount());
  TRecordEditForm* form = dBPOItem->CreateEditFormFor(nullptr, nullptr, y() + 50, x() + 60, &line, "");
  auto* edit = dynamic_cast<TPOItemEdit*>(form);
  if (edit == nullptr) return;
  edit->SetOrderContext(TrimText(FKValuta->Text()), r.LevFp, r.LevName.get());
  edit->OnEditSaved = [this](QObject*, TdBEdit*) { RefreshLines(); };
  edit->ShowForm();
}

void TPOEdit::GetItemsClick() {
  if (dBVare == nullptr) return;
  const TPORecord r = Current();
  TdBPickForm picker(this, dBVare, VareView::ListType, 1, 1, 0, 0, r.LevFp, "");
  picker.SetLanCaptions("Bestill fra varelager", "Order from store", "Bestill frå varelager");
  picker.move(x() + 40, y() + 50);
  if (picker.ShowModal() != mrOk) return;
  std::vector<std::int32_t> items;
  // The search starts before the first row, so -1 and not 0 is the start value. NextPicked moves
  // the index on and gives one picked record at a time until it returns false.
  std::int32_t i = -1, fp = 0;
  while (picker.NextPicked(i, fp)) items.push_back(fp);
  // An empty choice needs no test here, since AddItemLines returns at once when the list is empty.
  AddItemLines(items);
}

void TPOEdit::SuggestClick() {
  TdBPO* po = PO();
  const TPORecord r = Current();
  // The suggestions are made for one supplier, so nothing is done until the order has one.
  if (po == nullptr || r.LevFp <= 0) return;
  TStrFpList suggestions;
  po->SuggestPartsFromOneDealer(r.LevFp, suggestions);
  // Items already on a line are not suggested again.
  std::vector<std::int32_t> onLines;
  for (std::int32_t i = 0; i < View1->LineCount(); ++i) {
    TPOItemRecord line{};
    // The list holds the line's record number, not the item's, so each line is read to find its
    // item. Lines without a stock item are passed over.
    if (dBPOItem && dBPOItem->GetRecord(View1->LineFp(i), &line) && line.VareFp > 0)
      onLines.push_back(line.VareFp);
  }
  std::vector<std::int32_t> items;
  for (std::int32_t i = 0; i < suggestions.Count(); ++i) {
    const std::int32_t fp = suggestions.GetFp(i);
    // Suggestions 5, 8 and 9 with item 8 already on a line leave 5 and 9. Rows without a record
    // number are dropped too.
    if (fp > 0 && std::find(onLines.begin(), onLines.end(), fp) == onLines.end()) items.push_back(fp);
  }
  if (items.empty()) {
    LanMessageDlg(this, "¦Ingen forslag til deler¦No parts suggested¦Ingen forslag til deler¦¦",
                  TMsgDlgType::Information, mbOK);
    return;
  }
  // This picker does not fetch its own rows. It gets the header and the rows from the suggestion
  // list, so that the columns and the row texts belong together.
  TdBPickForm picker(this, dBVare, kViewTypeCallerFills, 1, 999, 0, 0, 0, "");
  picker.View2->SetHeader(suggestions.GetHeader());
  // The suggestions are gone through a second time because items holds only the record numbers,
  // while the row texts are in the suggestion list.
  for (std::int32_t i = 0; i < suggestions.Count(); ++i) {
    const std::int32_t fp = suggestions.GetFp(i);
    if (std::find(items.begin(), items.end(), fp) != items.end())
      picker.View2->AddLine(suggestions.GetLineText(i), fp);
  }
  picker.move(x() + 40, y() + 50);
  if (picker.ShowModal() != mrOk) return;
  std::vector<std::int32_t> chosen;
  std::int32_t i = -1, fp = 0;
  while (picker.NextPicked(i, fp)) chosen.push_back(fp);
  AddItemLines(chosen);
}

void TPOEdit::ShowItemClick() {
  if (dBPOItem == nullptr || dBVare == nullptr) return;
  const std::int32_t line = View1->CurrentLine();
  // A negative index means that no line is current.
  if (line < 0) return;
  TPOItemRecord l{};
  // A line typed by hand has no stock item behind it, so there is nothing to open.
  if (!dBPOItem->GetRecord(View1->LineFp(line), &l) || l.VareFp <= 0) return;
  if (TRecordEditForm* f = dBVare->OpenEditFormByFp(nullptr, l.VareFp, y() + 100, x() + 100, ""))
    f->ShowForm();
}

void TPOEdit::ChooseTextColor() {
  std::int32_t color = 0;
  // A blank box leaves 0, so the dialog then starts at black.
  ParseIntText(ETxtColor->GetStr(), color);
  const QColor chosen =
      QColorDialog::getColor(ToQColor(static_cast<TColorValue>(color) | 0xFF000000u), this);
  // Qt returns an invalid colour when the dialog is cancelled; the old colour is then kept.
  if (!chosen.isValid()) return;
  ETxtColor->SetInt(static_cast<std::int32_t>(RgbColor(static_cast<std::uint8_t>(chosen.red()),
                                                       static_cast<std::uint8_t>(chosen.green()),
                                                       static_cast<std::uint8_t>(chosen.blue())) &
                                              0xFFFFFFu));
}

bool TPOEdit::eventFilter(QObject* Watched, QEvent* Event) {
  // Acts on the release of the button, and not in a read-only form. Returning true ends the event
  // here, while other events go on to the base class.
  if (Watched == ETxtColor && Event->type() == QEvent::MouseButtonRelease && !ReadOnly()) {
    ChooseTextColor();
    return true;
  }
  return TBuiltEdit<TPORecord>::eventFilter(Watched, Event);
}

bool TPOEdit::CanSave() {
  if (TrimText(EPONr->GetStr()).empty()) {
    LanMessageDlg(this, "¦Ordrenummer manlger¦PO number missing¦Ordrenummer manglar¦¦",
                  TMsgDlgType::Error, mbOK);
    // The focus goes to the series and not to the number, since choosing a series is what gives an
    // order its number.
    FKPONr->setFocus();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TPOEdit2

TPOEdit2::TPOEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                   const void* Record, const std::string& Caption)
    : TPOEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  // The same form as TPOEdit with other captions on the line buttons; the behaviour is inherited
  // unchanged.
  setObjectName("POEdit2");
  BtnRemove->SetLanCaptions("¦Slett¦Delete¦Slett¦¦");
  BtnEmpty->SetLanCaptions("¦Tom vare¦Empty item¦Tom vare¦¦");
  BtnGet->SetLanCaptions("¦Hent vare¦Get item¦Hent vare¦¦");
  BtnShow->SetLanCaptions("¦Vis¦Show¦Vis¦¦");
  BtnSuggest->SetLanCaptions("¦Foreslå vare¦Suggest item¦Foreslå vare¦¦");
  // The language is set again after the new captions, so that the buttons show them in the current
  // language.
  for (TMyBitBtn* b : {BtnRemove, BtnEmpty, BtnGet, BtnShow, BtnSuggest}) b->SetLan(CurrentLan);
}

// ---------------------------------------------------------------------------
// TPOItemEdit

TPOItemEdit::TPOItemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                         std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<TPOItemRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("POItemEdit");
  using L = TPOItemRecord;
  auto& f = Fields;
  f.Group("¦Bestill¦Order¦Bestill¦¦");
  EBestillt = Named(CountRow(f, "¦Antall¦Quantity¦Tal¦¦", &L::Ordered, "EBestillt"), "EBestillt");
  EEnhet = Named(f.Text("¦Enhet¦Unit¦Eining¦¦", &L::Unit), "EEnhet");
  EPris = AmountRow(f, "¦Pris¦Price¦Pris¦¦", &L::Price, "EPris");
  FKValuta = CodeRow(f, "¦Valuta¦Currency¦Valuta¦¦", &L::Currency, FKCurrency, "FKValuta", 8);
  f.Group("¦Reservedel¦Spare Part¦Reservedel¦¦");
  EPartNo = Named(f.Text("¦Nummer¦Number¦Nummer¦¦", &L::PartNo, 30), "EPartNo");
  EName = Named(f.Text("¦Navn¦Name¦Namn¦¦", &L::Name, 40), "EName");
  BtnRegister = Named(new TMyBitBtn("Registrer som lagervare", "Register as stock item",
                                    "Registrer som lagervare", Panel),
                      "BtnRegister");
  BtnShowPart = Named(new TMyBitBtn("Vis del", "Show part", "Vis del", Panel), "BtnShowPart");
  BtnRegister->SetLan(CurrentLan);
  BtnShowPart->SetLan(CurrentLan);
  f.Row("", {BtnRegister, BtnShowPart});
  f.Group("¦Informsjon¦Information¦Informasjon¦¦");
  MInfo = MemoRow(f, "", &L::Info, "MInfo", {.Width = 300, .Height = 60, .Wide = true});
  f.EndGroup();
  FinishLayout();
  // Attached after the fields are built, so a change of currency during the building does not
  // convert a price.
  FKValuta->OnFKChanged = [this](TFKLookup*) { CurrencyChanged(); };
  EPris->installEventFilter(this);
  // The price is remembered when the field is entered and compared when it is left. Going from
  // 12.50 to 12.51 marks the price as changed, while passing through the field does not; the limit
  // of 0.001 absorbs rounding in the text.
  connect(EPris, &TMyEdit::Entered, this, [this] {
    double v = 0;
    ParseFloatText(EPris->GetStr(), v);
    priceOnEnter_ = v;
  });
  connect(EPris, &TMyEdit::Exited, this, [this] {
    double v = 0;
    ParseFloatText(EPris->GetStr(), v);
    if (std::fabs(v - priceOnEnter_) > 0.001) priceChanged_ = true;
  });
  connect(BtnRegister, &QPushButton::clicked, this, [this] { RegisterAsItemClick(); });
  connect(BtnShowPart, &QPushButton::clicked, this, [this] { ShowPartClick(); });
}

// Gives the line what it needs to know about its order. It is called after the form is created and
// before it is shown. The supplier is kept for RegisterAsItemClick, the currency for the
// conversion at saving.
void TPOItemEdit::SetOrderContext(const std::string& Currency, std::int32_t SupplierFp,
                                  const std::string& SupplierName) {
  defaultCurrency_ = TrimText(Currency);
  TFKRecord code{};
  // A currency code that is not in the code table is dropped, which turns off the conversion in
  // AfterRead instead of converting to an unknown currency.
  if (!defaultCurrency_.empty() && (dBFK == nullptr || !dBFK->GetCode(FKCurrency, defaultCurrency_, &code)))
    defaultCurrency_.clear();
  supplierFp_ = SupplierFp;
  supplierName_ = SupplierName;
  // A new line shows the order's currency.
  auto* r = static_cast<TPOItemRecord*>(EditRecord());
  // Only a line that is not stored yet is filled in. Its currency is the order's or, if that is
  // blank, the base currency, and a quantity of 0 or less becomes 1. A stored line keeps its own
  // values.
  if (r->Header.RecNo <= 0) {
    std::string cur = defaultCurrency_;
    if (cur.empty() && dBFK != nullptr) cur = dBFK->GetBaseCurrency();
    r->Currency.set(Utf8Left(cur, 30));
    if (r->Ordered <= 0) r->Ordered = 1;
    RecordToForm(r);
  }
}

void TPOItemEdit::RecordLoaded(void* Record) {
  // Gives the comparison a start value for each loaded record, before the price field has been
  // entered.
  priceOnEnter_ = static_cast<const TPOItemRecord*>(Record)->Price;
}

void TPOItemEdit::AfterFill(const TPOItemRecord& Record) {
  // The two buttons exclude each other: a line without a stock item can be registered as one, and
  // a line with an item can show it.
  BtnRegister->setVisible(Record.VareFp <= 0);
  BtnShowPart->setVisible(Record.VareFp > 0);
}

void TPOItemEdit::AfterRead(TPOItemRecord& Record) {
  // A price in another currency than the order's is converted into the
  // order's currency when saved.
  const std::string cur = TrimText(Record.Currency.get());
  // Nothing is converted when either currency is blank or both are the same. If the order is in
  // EUR and the line says 100 NOK, at 10 NOK to the euro the line is saved as 10 EUR.
  if (!defaultCurrency_.empty() && !cur.empty() && !TdBFK::SameCode(cur, defaultCurrency_) && dBFK != nullptr) {
    Record.Price = dBFK->ConvertCurrency(cur, defaultCurrency_, Record.Price);
    // The code must follow the amount. If the old code stayed, the converted price would be taken
    // for the old currency and converted once more at the next reading.
    Record.Currency.set(Utf8Left(defaultCurrency_, 30));
  }
}

void TPOItemEdit::MarkChangedFields(void* Record) {
  // priceChanged_ is set by typing in the price field or by a change of currency, not by the
  // conversion at saving.
  if (priceChanged_) SetRecChangeFlags(1, Record);
}

void TPOItemEdit::ShowForm() {
  // Set before the form is shown, so the first change of currency converts from the one the price
  // was shown in.
  rememberedCurrency_ = TrimText(FKValuta->Text());
  TBuiltEdit<TPOItemRecord>::ShowForm();
  // When the part is already known, the quantity is what remains to be filled in, so the cursor
  // starts there.
  if (!TrimText(EPartNo->GetStr()).empty()) EBestillt->setFocus();
}

// Converts the price on the screen at once when the user picks another currency. If it ends in the
// order's currency, AfterRead finds the codes equal and does not convert again.
void TPOItemEdit::CurrencyChanged() {
  const std::string now = TrimText(FKValuta->Text());
  if (dBFK != nullptr && !TdBFK::SameCode(now, rememberedCurrency_)) {
    double price = 0;
    ParseFloatText(EPris->GetStr(), price);
    const double converted = dBFK->ConvertCurrency(rememberedCurrency_, now, price);
    EPris->SetFloat(converted);
    if (std::fabs(converted - price) > 0.001) priceChanged_ = true;
  }
  // Updated after each change, so a change from NOK to EUR and then to USD converts the second
  // time from EUR and not from NOK.
  rememberedCurrency_ = now;
}

// Links the line to a stock item and takes over its part number, name and price. The form is read
// first, so a typed quantity or comment survives, but a typed price is replaced by the item's.
void TPOItemEdit::TakeItem(std::int32_t ItemFp) {
  if (dBVare == nullptr || dBPO == nullptr || ItemFp <= 0) return;
  // The item has often just been edited in its own form, so the cached copy is dropped before it
  // is read.
  dBVare->Cache.Invalidate(ItemFp);
  TVareRecord item{};
  if (!dBVare->GetRecord(ItemFp, &item)) return;
  TPOItemRecord r = Current();
  FormToRecord(&r);
  r.VareFp = ItemFp;
  std::string partNo, name;
  dBPO->GetPartNo(item, partNo);
  dBVare->GetRecordText(&item, name);
  r.PartNo.set(Utf8Left(partNo, 30));
  r.Name.set(Utf8Left(name, 40));
  r.Price = dBPO->GetPris(item);
  std::memcpy(EditRecord(), &r, sizeof r);
  RecordToForm(&r);
  // The values came from code and not from typing, so the line is marked as changed explicitly.
  SetForcedChanged(true);
}

void TPOItemEdit::RegisterAsItemClick() {
  if (dBVare == nullptr || dBPO == nullptr) return;
  TPOItemRecord line = Current();
  FormToRecord(&line);
  TVareRecord item{};
  dBVare->InitRecord(&item);
  // The supplier comes from the order through SetOrderContext; without one the item is created
  // with no supplier set.
  if (supplierFp_ > 0) dBPO->SetSupplier(item, supplierFp_, supplierName_);
  // The item is stored before its form opens, because the handler below needs its record number to
  // link the line. The lock is kept for the form.
  if (!dBVare->WriteKeepLock(&item)) return;
  dBPO->CopyDataToNewItemRec(item, line);
  TRecordEditForm* form = dBVare->CreateEditFormFor(nullptr, nullptr, y() + 100, x() + 100, &item, "");
  auto* edit = dynamic_cast<TdBEdit*>(form);
  if (edit == nullptr) {
    // No form has taken over the item, so the lock kept above must be released here.
    dBVare->UnlockRecord(&item);
    return;
  }
  // The line's data were copied in after the item was stored. Marking the form as changed makes
  // them count as unsaved even if the user types nothing.
  edit->SetForcedChanged(true);
  const std::int32_t fp = item.Header.RecNo;
  // The line is linked only when the item form is saved; until then it remains a line without a
  // stock item.
  edit->OnEditSaved = [this, fp](QObject*, TdBEdit*) { TakeItem(fp); };
  edit->ShowForm();
}

void TPOItemEdit::ShowPartClick() {
  if (dBVare == nullptr) return;
  const TPOItemRecord line = Current();
  if (line.VareFp <= 0) return;
  TRecordEditForm* form = dBVare->OpenEditFormByFp(nullptr, line.VareFp, y() + 100, x() + 100, "");
  auto* edit = dynamic_cast<TdBEdit*>(form);
  if (edit == nullptr) return;
  const std::int32_t fp = line.VareFp;
  edit->OnEditSaved = [this, fp](QObject*, TdBEdit*) { TakeItem(fp); };
  // The item is taken over after a cancel as well as after a save, so in both cases the line gets
  // the item's part number, name and price as they now stand in the table.
  edit->OnEditCancelled = [this, fp](QObject*, TdBEdit*) { TakeItem(fp); };
  edit->ShowForm();
}

// ---------------------------------------------------------------------------

TPOEdit* CreateOrderFromItems(QWidget* Owner, const std::vector<std::int32_t>& Items) {
  if (dBPO == nullptr) return nullptr;
  // The order is built in a zero-filled buffer of the table's record size and then given its start
  // values by InitRecord, so fields that are not set hold no random bytes.
  std::vector<std::uint8_t> buffer(PORecordSize);
  dBPO->InitRecord(buffer.data());
  auto* r = reinterpret_cast<TPORecord*>(buffer.data());
  // Since the title is filled here, with the word for parts and the present time, AddItemLines
  // does not build one from the item names.
  r->Title.set(Utf8Left(LanString(CurrentLan, "¦Deler¦Parts¦¦") + " " + DateTimeText(true, NowDateTime()), 60));
  const int left = Owner ? Owner->x() + 100 : 100;
  const int top = Owner ? Owner->y() + 100 : 100;
  TRecordEditForm* form = dBPO->OpenEditForm(nullptr, nullptr, top, left, buffer.data(), "");
  auto* edit = dynamic_cast<TPOEdit*>(form);
  if (edit == nullptr) return nullptr;
  // The lines are added before the form is shown. ShowForm is not called here; the form goes back
  // to the caller, or null if it could not be made.
  edit->AddItemLines(Items);
  return edit;
}

#include "moc_POEdit.cpp"
