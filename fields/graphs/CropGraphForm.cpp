// What the crop graphs share.

#include "fields/graphs/CropGraphForm.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "platform/charts/ChartWidget.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/print/Print.h"
#include "ui/print/PrintDialogs.h"

// Builds the window the crop graphs have in common: choices of sales organisation, fruit group,
// use and producer above a chart, with copying, printing and PDF. A change in the choices goes to
// Redraw, which calls Refresh once DoneBuilding has been called. RequestedMember, UseLetters and
// TitleFor turn the state of the controls into what a graph asks for and shows as its title.
// MakePrint draws a copy of the finished chart. Plan changes captions and nothing else, and the
// handlers are attached last, after the starting values are set.
TCropGraphForm::TCropGraphForm(QWidget* Owner, bool Plan) : TMyOverlappedForm(Owner) {
  resize(1000, 640);
  auto* main = new QVBoxLayout(this);
  TopRow = new QHBoxLayout();
  main->addLayout(TopRow);

  GVelg = new TMyGroup("Velg", "Select", "Vel", this);
  GVelg->setObjectName("GVelg");
  GVelg->SetLan(CurrentLan);
  VelgGrid = new QGridLayout(GVelg);
  FKSalgsOrg = new TFKLookup(GVelg);
  FKSalgsOrg->setObjectName("FKSalgsOrg");
  FKSalgsOrg->SetFKCode("SS");
  FKHovedGruppe = new TFKLookup(GVelg);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  FKUnderGruppe = new TFKLookup(GVelg);
  FKUnderGruppe->setObjectName("FKUnderGruppe");
  FKUnderGruppe->SetFKCode("F2|F1");
  // Ties the sub group to the main group, matching its code "F2|F1"; SetGroups relies on the same
  // pair when it calls ChangeMaster.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  for (TFKLookup* l : {FKSalgsOrg, FKHovedGruppe, FKUnderGruppe}) l->setMinimumWidth(140);
  LSalgsOrg = NamedLabel(GVelg, "LSalgsOrg", "Salgs.Org", "Sales Org.", "Salgs.Org");
  VelgGrid->addWidget(LSalgsOrg, 0, 0);
  VelgGrid->addWidget(FKSalgsOrg, 0, 1);
  if (Plan) {
    VelgGrid->addWidget(NamedLabel(GVelg, "LHovedGruppe", "Hovedgruppe", "Main Group", "Hovudgruppe"),
                        1, 0);
    VelgGrid->addWidget(NamedLabel(GVelg, "LUnderGruppe", "Undergruppe", "Sub Group", "Undergruppe"),
                        2, 0);
  } else {
    VelgGrid->addWidget(NamedLabel(GVelg, "LHovedGruppe", "Frukt", "Fruit", "Frukt"), 1, 0);
    VelgGrid->addWidget(NamedLabel(GVelg, "LUnderGruppe", "Sort", "Variety", "Sort"), 2, 0);
  }
  VelgGrid->addWidget(FKHovedGruppe, 1, 1);
  VelgGrid->addWidget(FKUnderGruppe, 2, 1);
  TopRow->addWidget(GVelg);

  auto* boxes = new QVBoxLayout();
  CKonsum = NamedCheck(this, "CKonsum", "Konsum", "Consumption", "Konsum");
  CIndustri = NamedCheck(this, "CIndustri", "Industri", "Industry", "Industri");
  CKonvensjonell = Plan ? NamedCheck(this, "CKonvensjonell", "Konvensjonell", "Conventional",
                                     "Konvensjonell")
                        : NamedCheck(this, "CKonvensjonell", "Ikke Økologisk", "Not organic",
                                     "Ikkje Økologisk");
  COkologisk = NamedCheck(this, "COkologisk", "Økologisk", "Organic", "Økologisk");
  for (TMyCheck* c : {CKonsum, CIndustri, CKonvensjonell, COkologisk}) {
    // All four start checked, so UseLetters gives "KISE" until the user removes one.
    c->setChecked(true);
    boxes->addWidget(c);
  }
  boxes->addStretch(1);
  TopRow->addLayout(boxes);

  GProdusent = new TMyGroup("Produsent", "Producer", "Produsent", this);
  GProdusent->setObjectName("GProdusent");
  GProdusent->SetLan(CurrentLan);
  auto* gp = new QVBoxLayout(GProdusent);
  RAlle = NamedRadio(GProdusent, "RAlle", "Alle", "All", "Alle");
  REinProdusent = NamedRadio(GProdusent, "REinProdusent", "Ein produsent", "One producer",
                             "Ein produsent");
  // Both radio buttons have GProdusent as parent, so Qt unchecks one when the other is checked.
  // SetProducer and SearchProducer count on this and set just one of them.
  RAlle->setChecked(true);
  gp->addWidget(RAlle);
  gp->addWidget(REinProdusent);
  TopRow->addWidget(GProdusent);

  GKopier = new TMyGroup("Kopier data til utklippstavle", "Copy Data to Clipboard",
                         "Kopier data til utklippstavla", this);
  GKopier->setObjectName("GKopier");
  GKopier->SetLan(CurrentLan);
  auto* gc = new QVBoxLayout(GKopier);
  BtnTekst = NamedButton(GKopier, "BtnTekst", "Numerisk data som tekst", "Numeric data as text",
                         "Numeriske data som tekst");
  BtnBilde = NamedButton(GKopier, "BtnBilde", "Grafikk som et bilde", "Graph as a picture",
                         "Grafikk som eit bilete");
  gc->addWidget(BtnTekst);
  gc->addWidget(BtnBilde);
  TopRow->addWidget(GKopier);

  auto* buttons = new QVBoxLayout();
  BtnPrint = NamedButton(this, "BtnPrint", "Skriv ut", "Print", "Skriv ut");
  BtnPdf = NamedButton(this, "BtnPdf", "Lag PDF", "Make PDF", "Lag PDF");
  BtnClose = NamedButton(this, "BtnClose", "Lukk", "Close", "Lukk");
  buttons->addWidget(BtnPrint);
  buttons->addWidget(BtnPdf);
  buttons->addStretch(1);
  buttons->addWidget(BtnClose);
  TopRow->addStretch(1);
  TopRow->addLayout(buttons);

  Chart = new TChartWidget(this);
  Chart->setObjectName("Chart");
  main->addWidget(Chart, 1);

  // A login that carries a sales organisation keeps to it.
  if (!TrimText(LoginProfile.SalesOrg).empty()) {
    // Set before OnFKChanged is assigned, so this starting value does not run the handler below.
    FKSalgsOrg->SetItem(LoginProfile.SalesOrg);
    FKSalgsOrg->setEnabled(false);
  }

  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { Redraw(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { Redraw(); };
  FKSalgsOrg->OnFKChanged = [this](TFKLookup*) {
    // A sales organisation chosen means every producer of it.
    RAlle->setChecked(true);
    Redraw();
  };
  for (TMyCheck* c : {CKonsum, CIndustri, CKonvensjonell, COkologisk})
    connect(c, &QCheckBox::clicked, this, [this] { Redraw(); });
  connect(RAlle, &QRadioButton::clicked, this, [this] { Redraw(); });
  connect(REinProdusent, &QRadioButton::clicked, this, [this] { OneProducerClicked(); });
  connect(BtnTekst, &QPushButton::clicked, this, [this] {
    QApplication::clipboard()->setText(QString::fromStdString(NumericText()));
  });
  connect(BtnBilde, &QPushButton::clicked, this, [this] {
    // The clipboard takes the new picture in place of the one it held.
    QApplication::clipboard()->setImage(Chart->Image());
  });
  connect(BtnPdf, &QPushButton::clicked, this, [this] {
    // The empty name means no PDF file is given in advance. A null result means there is no report
    // to show.
    if (TPrint* print = MakePrint(std::string())) print->show();
  });
  connect(BtnPrint, &QPushButton::clicked, this, [this] {
    TPrintSelPrinter choose(this);
    // The printer is asked for before the report is made, so a cancel leaves no report to clean
    // up.
    if (choose.exec() != QDialog::Accepted) return;
    const std::int32_t printer = PrinterComboIndex(choose.PrinterCombo);
    TPrint* print = MakePrint(std::string());
    if (!print) return;
    // The printer has to be set before PrintOrOffer. Afterwards the report window is shown if the
    // outcome was a preview, and closed otherwise.
    print->Document->PrinterIndex = printer;
    if (print->PrintOrOffer(this) == TPrint::TPrinterOutcome::Previewed)
      print->show();
    else
      print->close();
  });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
  // Qt deletes the form when it is closed, so a pointer to it must not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
}

// Opens the way for Redraw but draws nothing itself. Until it is called, changes to the controls
// do not reach Refresh, which may need parts not yet made.
void TCropGraphForm::DoneBuilding() { building_ = false; }

void TCropGraphForm::Redraw() {
  if (!building_) Refresh();
}

std::int32_t TCropGraphForm::RequestedMember() const {
  // 0 stands for all producers. It is also the answer when "one producer" is checked but no
  // producer is held, as an empty record has RecNo 0.
  return REinProdusent->isChecked() ? producer_.Header.RecNo : 0;
}

// The letters come in the fixed order K, I, S, E. With industry unchecked the result is "KSE", and
// with nothing checked it is empty.
std::string TCropGraphForm::UseLetters() const {
  std::string letters;
  if (CKonsum->isChecked()) letters += "K";
  if (CIndustri->isChecked()) letters += "I";
  if (CKonvensjonell->isChecked()) letters += "S";
  if (COkologisk->isChecked()) letters += "E";
  return letters;
}

std::string TCropGraphForm::Title() const { return Chart->Chart().Title; }

std::string TCropGraphForm::ProducerText() const {
  // Trimming removes the blanks left at the end when a producer has no first name or no name at
  // all.
  return TrimText(std::to_string(producer_.MedlemsNr) + " " + producer_.EtterNavn.get() + " " +
                  producer_.ForNavn.get());
}

void TCropGraphForm::ShowProducer() {
  if (producer_.Header.RecNo != 0) {
    const std::string text = ProducerText();
    // A producer's name is the same in all three languages. SetLan follows SetCaptions in both
    // branches to bring the new caption onto the button.
    REinProdusent->SetCaptions(text, text, text);
    REinProdusent->SetLan(CurrentLan);
  } else {
    REinProdusent->SetCaptions("Ein produsent", "One producer", "Ein produsent");
    REinProdusent->SetLan(CurrentLan);
  }
}

void TCropGraphForm::SetProducer(const TMedlemRecord& Member) {
  producer_ = Member;
  if (producer_.Header.RecNo == 0) return;
  ShowProducer();
  // Checking the button in code sends no clicked signal, so OneProducerClicked is not run and the
  // redraw has to be called here.
  REinProdusent->setChecked(true);
  Redraw();
}

void TCropGraphForm::SetGroups(const std::string& Main, const std::string& Sub) {
  FKHovedGruppe->SetItem(Utf8Left(TrimText(Main), 30));
  // The sub group gets its new main group before its own value, since its codes belong under a
  // main group. Both texts are cut to 30 characters first.
  FKUnderGruppe->ChangeMaster(Utf8Left(TrimText(Main), 30));
  FKUnderGruppe->SetItem(Utf8Left(TrimText(Sub), 30));
  Redraw();
}

bool TCropGraphForm::SearchProducer() {
  bool chosen = false;
  // The callback writes to the local chosen through a reference, and the result is read right
  // after the call. The search must therefore be over when SearchMemberRecord returns.
  SearchMemberRecord(this, dBMedlem, producer_.Header.RecNo, [&](const TMedlemRecord* m) {
    if (!m) return;
    producer_ = *m;
    chosen = true;
  });
  if (!chosen) {
    // Cancelled: no producer held, so every producer is drawn.
    producer_ = TMedlemRecord{};
    RAlle->setChecked(true);
  }
  // Run for both outcomes: it puts the new producer on the button, or the general caption back
  // after a cancel. The graph is not redrawn here; the caller gets the result and sees to that.
  ShowProducer();
  return chosen;
}

void TCropGraphForm::SetDepartment(std::int32_t Fp, const std::string& Name,
                                   std::uint32_t SystemId) {
  // The three values go together: a number of 0 or below clears the name and the system as well,
  // so no name is left behind for TitleFor to show.
  departmentFp_ = Fp > 0 ? Fp : 0;
  departmentName_ = departmentFp_ > 0 ? TrimText(Name) : std::string();
  departmentSystem_ = departmentFp_ > 0 ? SystemId : 0;
  Redraw();
}

// The narrowest choice wins: the producer, then the sales organisation, then the department, and
// last all members. With a producer held and checked, the organisation is not mentioned.
std::string TCropGraphForm::TitleFor() const {
  if (REinProdusent->isChecked() && producer_.Header.RecNo != 0) return " for " + ProducerText();
  // The multi-system variants hide the sales organisation.
  const std::string org = TrimText(FKSalgsOrg->Text());
  // isHidden is true when the control itself was hidden. isVisible would also be false while the
  // form has not been shown yet, and would lose the organisation from a title made early.
  if (!FKSalgsOrg->isHidden() && !org.empty()) return " for " + org;
  if (!departmentName_.empty()) return " for " + departmentName_;
  return " for alle medlemmer";
}

TPrint* TCropGraphForm::MakePrint(const std::string& PdfFile) {
  // A copy, which the painting function below also captures by value. The report can then be
  // painted later without depending on the form or on a chart that has changed since.
  const TChart chart = Chart->Chart();
  // A chart without a size yet would give the report an empty drawing area, so 640 by 400 is used
  // in its place.
  const QSize screen = Chart->size().isEmpty() ? QSize(640, 400) : Chart->size();
  return TPrint::DrawingReport(
      this, chart.Title,
      [chart](QPainter& Painter, const QRectF& Box) { chart.Paint(Painter, Box); }, screen, PdfFile);
}

#include "moc_CropGraphForm.cpp"
