#include "sorting/quality/ProveEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

#include <algorithm>
#include <cstring>
#include <vector>

#include "codes/MyFK.h"
#include "codes/records/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "deliveries/records/LeveringRecord.h"
#include "deliveries/scale/ReadingScale.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "sorting/MyProve.h"
#include "sorting/quality/ProveItemForms.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/udBForm.h"

namespace {

constexpr double kProveScaleMinKg = 0.03;
constexpr int kProveScaleGap = 10;

TMyEdit* ProveNumberEdit(QWidget* Parent, const std::string& Name, int Decimals, int Width) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(QString::fromStdString(Name));
  e->SetDataType(eReal);
  e->SetDecimals(Decimals);
  e->setFixedWidth(Width);
  return e;
}

TMyEdit* ProveTextEdit(QWidget* Parent, const char* Name, int MaxLength, int Width) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->setMaxLength(MaxLength);
  e->setMinimumWidth(Width);
  return e;
}

}  // namespace

TProveEdit::TProveEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                       std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("ProveEdit");
  auto* panel = new QWidget(this);
  panel->setObjectName("Panel");
  TFormBuilder b(panel);

  b.Group("¦Levering¦Delivery¦Levering¦¦");
  ELeveringNr = ProveNumberEdit(panel, "ELeveringNr", 0, 90);
  ELeveringNr->SetDataType(eInt);
  BtnHent = new TMyBitBtn("Hent", "Get", "Hent", panel);
  BtnHent->setObjectName("BtnHent");
  BtnHent->SetLan(CurrentLan);
  b.Row("¦LeveringsNr¦Delivery no¦LeveringsNr¦¦", {ELeveringNr, BtnHent});
  EDatoLevering = ProveTextEdit(panel, "EDatoLevering", 10, 100);
  b.Row("¦Leveringsdato¦Delivery date¦Leveringsdato¦¦", EDatoLevering);
  FKHovedGruppe = new TFKLookup(panel);
  FKHovedGruppe->setObjectName("FKHovedGruppe");
  FKHovedGruppe->SetFKCode("F1");
  b.Row("¦HovedGruppe¦Main Group¦Hovudgruppe¦¦", FKHovedGruppe);
  FKUnderGruppe = new TFKLookup(panel);
  FKUnderGruppe->setObjectName("FKUnderGruppe");
  FKUnderGruppe->SetFKCode("F2");
  b.Row("¦UnderGruppe¦Sub Group¦Undergruppe¦¦", FKUnderGruppe);
  b.Group("¦Prøve¦Test¦Prøve¦¦");
  EDatoProve = ProveTextEdit(panel, "EDatoProve", 10, 100);
  b.Row("¦Dato¦Date¦Dato¦¦", EDatoProve);
  FKTestGruppe = new TFKLookup(panel);
  FKTestGruppe->setObjectName("FKTestGruppe");
  FKTestGruppe->SetFKCode("PT");
  b.Row("¦Type¦Type¦Type¦¦", FKTestGruppe);
  CTittel = new QComboBox(panel);
  CTittel->setObjectName("CTittel");
  CTittel->setEditable(true);
  CTittel->setMinimumWidth(200);
  CTittel->lineEdit()->setMaxLength(40);
  b.Row("¦Tittel¦Title¦Tittel¦¦", CTittel);
  EKgTot = ProveNumberEdit(panel, "EKgTot", 1, 90);
  b.Row("¦Totalvekt¦Total weight¦Totalvekt¦¦ (kg)", EKgTot);
  EProveBy = ProveTextEdit(panel, "EProveBy", 30, 160);
  b.Row("¦Utført av¦Done by¦Utført av¦¦", EProveBy);
  b.Group("¦Produsent / leverandør¦Producer / supplier¦Produsent / leverandør¦¦");
  EMedlemNr = ProveNumberEdit(panel, "EMedlemNr", 0, 90);
  EMedlemNr->SetDataType(eInt);
  b.Row("¦Nr¦No¦Nr¦¦", EMedlemNr);
  EMedlem = ProveTextEdit(panel, "EMedlem", 60, 200);
  b.Row("¦Navn¦Name¦Namn¦¦", EMedlem);
  ESalgOrg = ProveTextEdit(panel, "ESalgOrg", 30, 120);
  b.Row("¦SalgsOrg¦Sales Org¦SalgsOrg¦¦", ESalgOrg);
  b.Group("¦Kommentar¦Comment¦Kommentar¦¦");
  EKommentar = ProveTextEdit(panel, "EKommentar", 255, 260);
  b.WideRow(EKommentar);
  b.EndGroup();

  b.NextColumn();
  auto* lines = new QGroupBox(QString::fromStdString(LanText("¦Sortering¦Sorting¦Sortering¦¦")), panel);
  lines->setObjectName("GSortering");
  auto* grid = new QGridLayout(lines);
  grid->setVerticalSpacing(1);
  auto heading = [&](const char* Text, int Col) {
    auto* l = new TMyLabel(lines);
    l->setText(QString::fromStdString(LanText(Text)));
    grid->addWidget(l, 0, Col);
    return l;
  };
  heading("¦Prisgruppe¦Price group¦Prisgruppe¦¦", 0);
  heading("¦Vegd¦Weighed¦Vegd¦¦", 1);
  heading("¦%Ford¦%Part¦%Ford¦¦", 2);
  LFaktor = heading("¦Vekttall¦Weight¦Vekttal¦¦", 3);
  LFaktor->setObjectName("LFaktor");
  heading("¦Feilenheter¦Error units¦Feileiningar¦¦", 4);
  for (int i = 0; i < ProveLinjer; ++i) {
    const std::string n = std::to_string(i + 1);
    const auto k = static_cast<std::size_t>(i);
    EGr[k] = ProveTextEdit(lines, "", 20, 150);
    EGr[k]->setObjectName(QString::fromStdString("EGr" + n));
    EKg[k] = ProveNumberEdit(lines, "EKg" + n, 3, 70);
    EPro[k] = ProveNumberEdit(lines, "EPro" + n, 1, 60);
    EFaktor[k] = ProveNumberEdit(lines, "EFaktor" + n, 2, 60);
    ESum[k] = ProveNumberEdit(lines, "ESum" + n, 2, 70);
    EPro[k]->SetEditable(false);
    ESum[k]->SetEditable(false);
    EGr[k]->installEventFilter(this);
    EKg[k]->installEventFilter(this);
    grid->addWidget(EGr[k], i + 1, 0);
    grid->addWidget(EKg[k], i + 1, 1);
    grid->addWidget(EPro[k], i + 1, 2);
    grid->addWidget(EFaktor[k], i + 1, 3);
    grid->addWidget(ESum[k], i + 1, 4);
    connect(EKg[k], &QLineEdit::textEdited, this, [this, i] { ComputeLine(i); });
    connect(EFaktor[k], &QLineEdit::textEdited, this, [this, i] { ComputeLine(i); });
  }
  auto* sumLabel = new TMyLabel(lines);
  sumLabel->setText("SUM");
  grid->addWidget(sumLabel, ProveLinjer + 1, 0);
  EKgSum = ProveNumberEdit(lines, "EKgSum", 3, 70);
  EPrSum = ProveNumberEdit(lines, "EPrSum", 1, 60);
  ESumSum = ProveNumberEdit(lines, "ESumSum", 2, 70);
  for (TMyEdit* e : {EKgSum, EPrSum, ESumSum}) e->SetEditable(false);
  grid->addWidget(EKgSum, ProveLinjer + 1, 1);
  grid->addWidget(EPrSum, ProveLinjer + 1, 2);
  grid->addWidget(ESumSum, ProveLinjer + 1, 4);
  b.WideRow(lines);

  // What comes from the delivery or the login is not typed.
  for (TMyEdit* e : {ELeveringNr, EDatoLevering, EMedlemNr, EMedlem, ESalgOrg, EProveBy})
    e->SetEditable(false);
  ELeveringNr->SetEditable(true);

  panel->adjustSize();
  const int bottom = panel->height();
  resize(std::max(700, panel->width()), bottom + 45);
  CloseBtn->move(8, bottom + 8);
  OKBtn->move(88, bottom + 8);
  BtnProvetyper = new TMyBitBtn("Prøvetyper", "Test types", "Prøvetypar", this);
  BtnProvetyper->setObjectName("BtnProvetyper");
  BtnProvetyper->SetLan(CurrentLan);
  BtnProvetyper->SetUserLevel(3);
  BtnProvetyper->setGeometry(168, bottom + 8, 100, 25);

  connect(BtnHent, &QPushButton::clicked, this, [this] { Hent(); });
  // "Prøvetyper": the categories of the test type, all of them; closing the
  // list loads the categories again.
  connect(BtnProvetyper, &QPushButton::clicked, this, [this] {
    if (!dBProveItem) return;
    TProveItemOversikt* list =
        OpenProveItemOversikt(this, FKTestGruppe->Text(), FKHovedGruppe->Text());
    if (!list) return;
    QPointer<TProveEdit> self(this);
    list->OnListClosed = [self] {
      if (self) self->LoadCategories();
    };
  });
  connect(ELeveringNr, &QLineEdit::textEdited, this, [this] { BtnHent->setDefault(true); });
  connect(EKgTot, &QLineEdit::textEdited, this, [this] { ComputeAll(); });
  FKTestGruppe->OnFKChanged = [this](TFKLookup*) {
    if (!filling_) ChooseTestType(FKTestGruppe->Text());
  };
  AnchorAtCurrentSize(this);
}

TProveEdit::~TProveEdit() {
  if (scale_) delete scale_.data();
}

double TProveEdit::Value(TMyEdit* Edit) const {
  double v = 0;
  if (!ParseFloatText(TrimText(Edit->GetStr()), v)) return 0;
  return v;
}

void TProveEdit::SetCurrentLine(int Index) {
  if (Index >= 0 && Index < ProveLinjer) current_ = Index;
}

bool TProveEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::FocusIn) {
    for (int i = 0; i < ProveLinjer; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (Watched == EKg[k]) current_ = i;
      if (Watched == EGr[k] && Event->type() == QEvent::MouseButtonPress) {
        // A click on the name makes the line current and moves to its kg.
        current_ = i;
        EKg[k]->setFocus();
      }
    }
  }
  return TdBEdit::eventFilter(Watched, Event);
}

void TProveEdit::SetFactorTitle() {
  LFaktor->setText(QString::fromStdString(
      LanText(tillatt_ ? "¦Tillatt¦Allowed¦¦" : "¦Faktor¦Factor¦¦")));
}

void TProveEdit::RecordLoaded(void* Record) {
  TdBEdit::RecordLoaded(Record);
  TProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  newTest_ = IsNew;
  // A new test is dated today and done by the current user.
  if (r.DatoProve == 0) r.DatoProve = static_cast<std::int32_t>(DayNumberToday());
  if (TrimText(r.ProveBy.get()).empty()) r.ProveBy.set(Utf8Left(CurrentUser.Name.get(), 30));
  if (r.KgTot == 0) r.KgTot = 10.0;
  std::memcpy(Record, &r, sizeof r);
}

void TProveEdit::RecordToForm(const void* Record) {
  TProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  filling_ = true;
  leveringFp_ = r.LeveringFp;
  tillatt_ = r.Tillatt == 1;
  ELeveringNr->SetStr(r.LeveringNr > 0 ? std::to_string(r.LeveringNr) : std::string());
  EDatoLevering->SetStr(r.DatoLevering > 0 ? DateText(true, true, r.DatoLevering) : std::string());
  FKHovedGruppe->SetItem(r.HovedGruppe.get());
  FKUnderGruppe->SetItem(r.UnderGruppe.get());
  EDatoProve->SetStr(r.DatoProve > 0 ? DateText(true, true, r.DatoProve) : std::string());
  FKTestGruppe->SetItem(r.TestGruppe.get());
  CTittel->setEditText(QString::fromStdString(r.Tittel.get()));
  EKgTot->SetFloat(r.KgTot);
  EProveBy->SetStr(r.ProveBy.get());
  EMedlemNr->SetStr(r.MedlemNr > 0 ? std::to_string(r.MedlemNr) : std::string());
  EMedlem->SetStr(r.Medlem.get());
  ESalgOrg->SetStr(r.SalgOrg.get());
  EKommentar->SetStr(r.Kommentar.get());
  double kg = 0;
  for (int i = 0; i < ProveLinjer; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const TProveLinje& l = r.Linjer[i];
    itemFp_[k] = l.ProveItemFp;
    EGr[k]->SetStr(l.Gruppe.get());
    EKg[k]->SetFloat(l.Kg);
    EPro[k]->SetFloat(l.Pro);
    EFaktor[k]->SetFloat(l.Faktor);
    ESum[k]->SetFloat(l.Feilenheter);
    kg += l.Kg;
  }
  EKgSum->SetFloat(kg);
  EPrSum->SetFloat(r.PrSum);
  ESumSum->SetFloat(r.Sum);
  if (tillatt_) SetFactorTitle();
  filling_ = false;
  current_ = 0;
  ReloadTitles();
  if (newTest_ && !scale_) {
    scale_ = MakeReadingScale(ProveVektSettingsFile,
                              [this](double Weight, bool Stable) { NewWeight(Weight, Stable); });
    if (scale_)
      ShowReadingScale(scale_, frameGeometry().right() + kProveScaleGap, y(),
                       "¦Prøvevekt¦Sample scale¦Prøvevekt¦¦");
  }
}

void TProveEdit::FormToRecord(void* Record) {
  TProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Tittel.set(Utf8Left(TrimText(CTittel->currentText().toStdString()), 40));
  r.ProveBy.set(Utf8Left(EProveBy->GetStr(), 30));
  if (const std::int32_t day = ParseDMYDate(TrimText(EDatoProve->GetStr())); day > 0)
    r.DatoProve = day;
  if (const std::int32_t day = ParseDMYDate(TrimText(EDatoLevering->GetStr())); day > 0)
    r.DatoLevering = day;
  r.LeveringFp = leveringFp_;
  r.LeveringNr = static_cast<std::int32_t>(Value(ELeveringNr));
  r.MedlemNr = static_cast<std::int32_t>(Value(EMedlemNr));
  r.Medlem.set(Utf8Left(EMedlem->GetStr(), 60));
  for (int i = 0; i < ProveLinjer; ++i) {
    const auto k = static_cast<std::size_t>(i);
    TProveLinje& l = r.Linjer[i];
    l.Gruppe.set(Utf8Left(TrimText(EGr[k]->GetStr()), 20));
    l.ProveItemFp = itemFp_[k];
    l.Kg = Value(EKg[k]);
    l.Pro = Value(EPro[k]);
    l.Faktor = Value(EFaktor[k]);
    l.Feilenheter = Value(ESum[k]);
  }
  r.KgTot = Value(EKgTot);
  r.PrSum = Value(EPrSum);
  r.Sum = Value(ESumSum);
  r.SalgOrg.set(Utf8Left(ESalgOrg->GetStr(), 30));
  r.HovedGruppe.set(Utf8Left(TrimText(FKHovedGruppe->Text()), 30));
  r.UnderGruppe.set(Utf8Left(TrimText(FKUnderGruppe->Text()), 30));
  r.Kommentar.set(Utf8Left(EKommentar->GetStr(), 255));
  r.TestGruppe.set(Utf8Left(TrimText(FKTestGruppe->Text()), 30));
  r.Tillatt = tillatt_ ? 1 : 0;
  std::memcpy(Record, &r, sizeof r);
}

void TProveEdit::ComputeLine(int Index) {
  if (Index < 0 || Index >= ProveLinjer) return;
  const auto k = static_cast<std::size_t>(Index);
  double pro = 0, units = 0;
  if (!quality::ComputeLine(Value(EKgTot), tillatt_, Value(EKg[k]), Value(EFaktor[k]), pro, units))
    return;
  EPro[k]->SetFloat(pro);
  ESum[k]->SetFloat(units);
  double kg = 0, prSum = 0, sum = 0;
  for (std::size_t i = 0; i < EKg.size(); ++i) {
    kg += Value(EKg[i]);
    prSum += Value(EPro[i]);
    sum += Value(ESum[i]);
  }
  EKgSum->SetFloat(kg);
  EPrSum->SetFloat(prSum);
  ESumSum->SetFloat(sum);
}

void TProveEdit::ComputeAll() {
  for (int i = 0; i < ProveLinjer; ++i) ComputeLine(i);
}

void TProveEdit::NewWeight(double Weight, bool Stable) {
  if (!Stable || Weight <= kProveScaleMinKg || ReadOnly()) return;
  TMyEdit* field = EKg[static_cast<std::size_t>(current_)];
  field->SetFloat(Weight);
  QPalette p = field->palette();
  p.setColor(QPalette::Base, QColor(0, 255, 0));
  p.setColor(QPalette::Text, Qt::black);
  field->setPalette(p);
  ComputeLine(current_);
}

void TProveEdit::ChooseTestType(const std::string& Type) {
  TFKRecord code{};
  if (dBFK && !TrimText(Type).empty() && dBFK->GetCode("PT", TrimText(Type), &code)) {
    tillatt_ = (code.Int187 & 0xFF) == 1;
    SetFactorTitle();
  }
  LoadCategories();
}

void TProveEdit::LoadCategories() {
  if (!OKBtn->isEnabled() || ReadOnly()) return;
  for (std::size_t k = 0; k < EGr.size(); ++k) {
    EGr[k]->SetStr("");
    EFaktor[k]->SetStr("0.00");
    itemFp_[k] = 0;
  }
  const std::string type = TrimText(FKTestGruppe->Text());
  if (type.empty() || !dBProveItem) return;
  TStrFpList list;
  if (!dBProveItem->RequestList(ProveView::ItemListType, 1, 1, 0, 0, 0, "|" + type, list, false))
    return;
  struct TCategory {
    std::string Name;
    double Factor = 0;
    std::int32_t Fp = 0;
  };
  std::vector<TCategory> cats;
  for (std::int32_t row = 0; row < list.Count(); ++row) {
    TCategory c;
    c.Name = TrimText(std::string(list.CellView(row, 1)));
    ParseFloatText(TrimText(std::string(list.CellView(row, 2))), c.Factor);
    c.Fp = list.GetItem(row) ? list.GetItem(row)->Fp : 0;
    cats.push_back(c);
  }
  std::stable_sort(cats.begin(), cats.end(),
                   [](const TCategory& a, const TCategory& b) { return a.Name < b.Name; });
  int line = 0;
  for (const TCategory& c : cats) {
    if (c.Factor <= 0.01) continue;
    if (line >= ProveLinjer) break;
    const auto k = static_cast<std::size_t>(line);
    itemFp_[k] = c.Fp;
    EGr[k]->SetStr(Utf8Left(c.Name, 20));
    EFaktor[k]->SetFloat(c.Factor);
    ComputeLine(line);
    ++line;
  }
}

bool TProveEdit::TakeDelivery(std::int32_t Fp) {
  if (Fp <= 0 || !dBLevering) return false;
  TLeveringRecord d{};
  if (!dBLevering->GetRecord(Fp, &d)) return false;
  leveringFp_ = Fp;
  ELeveringNr->SetStr(std::to_string(d.LeveringNr));
  EDatoLevering->SetStr(d.DatoInn > 0 ? DateText(true, true, std::floor(d.DatoInn)) : std::string());
  FKHovedGruppe->SetItem(d.Hovedgruppe.get());
  FKUnderGruppe->SetItem(d.Undergruppe.get());
  EMedlemNr->SetStr(std::to_string(d.MedlemNr));
  EMedlem->SetStr(d.ProdusentNavn.get());
  ESalgOrg->SetStr(d.SalgsOrg.get());
  LoadCategories();
  return true;
}

void TProveEdit::FormShow() {
  TdBEdit::FormShow();
  if (deliveryOnShow_ <= 0) return;
  const std::int32_t fp = deliveryOnShow_;
  deliveryOnShow_ = 0;
  if (!ReadOnly() && OKBtn->isEnabled() && TrimText(ELeveringNr->text().toStdString()).empty())
    TakeDelivery(fp);
}

void TProveEdit::Hent() {
  const auto number = static_cast<std::int32_t>(Value(ELeveringNr));
  if (number <= 0) return;
  const auto today = static_cast<std::int32_t>(DayNumberToday());
  const std::int32_t fp = FindDeliveryByNoAnyMember(number, today - 365, today);
  if (fp > 0) TakeDelivery(fp);
}

void TProveEdit::ReloadTitles() {
  if (!dBProve) return;
  const QString text = CTittel->currentText();
  CTittel->clear();
  const QStringList titles =
      QString::fromStdString(dBProve->TitlesUsed()).split(QRegularExpression("[\r\n]+"));
  for (const QString& t : titles)
    if (!t.trimmed().isEmpty()) CTittel->addItem(t.trimmed());
  CTittel->setEditText(text);
}

void TProveEdit::OKBtnClick(QObject* Sender) {
  if (TrimText(CTittel->currentText().toStdString()).empty()) {
    LanMessageDlg(this, LanText("¦Tittel mangler¦Title missing¦¦"), TMsgDlgType::Error, mbOK);
    CTittel->setFocus();
    return;
  }
  if (TrimText(FKTestGruppe->Text()).empty()) {
    LanMessageDlg(this, LanText("¦Gruppe mangler¦Group missing¦¦"), TMsgDlgType::Error, mbOK);
    FKTestGruppe->setFocus();
    return;
  }
  TdBEdit::OKBtnClick(Sender);
}
