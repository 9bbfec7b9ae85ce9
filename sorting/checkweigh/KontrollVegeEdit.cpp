#include "sorting/checkweigh/KontrollVegeEdit.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

#include <cmath>
#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "deliveries/scale/ReadingScale.h"
#include "sorting/MyKontrollVege.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

constexpr int kScaleGap = 20;
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

void SetTextColour(QWidget* W, const QColor& C) {
  QPalette p = W->palette();
  p.setColor(QPalette::WindowText, C);
  p.setColor(QPalette::Text, C);
  W->setPalette(p);
}

TMyEdit* KgEdit(QWidget* Parent, const char* Name, int Decimals = 3) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetDataType(eReal);
  e->SetDecimals(Decimals);
  e->setFixedWidth(90);
  return e;
}

TMyLabel* Unit(QWidget* Parent, const char* Nb, const char* En, const char* Nn) {
  auto* l = new TMyLabel(Nb, En, Nn, Parent);
  l->SetLan(CurrentLan);
  return l;
}

}  // namespace

// ---------------------------------------------------------------------------
// TKontrollVegeEdit

std::function<bool()>& TKontrollVegeEdit::SupportUser() {
  static std::function<bool()> isSupport;
  return isSupport;
}

TKontrollVegeEdit::TKontrollVegeEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                     std::int16_t TableNo, const void* Record,
                                     const std::string& Caption)
    : TdBEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("KontrollVegeEdit");
  auto* panel = new QWidget(this);
  panel->setObjectName("Panel");
  TFormBuilder b(panel);

  EDato = new TMyEdit(panel);
  EDato->setObjectName("EDato");
  EDato->setFixedWidth(140);
  b.Row("¦Dato¦Date¦Dato¦¦", EDato);
  FKVegeType = new TFKLookup(panel);
  FKVegeType->setObjectName("FKVegeType");
  FKVegeType->SetFKCode("KV");
  FKVegeType->setMinimumWidth(160);
  b.Row("¦Vegetype¦Weighing type¦Vegetype¦¦", FKVegeType);
  const char* names[] = {"EKg1", "EKg2", "EKg3", "EKg4", "EKg5"};
  for (int i = 0; i < checkweigh::Weighings; ++i) {
    TMyEdit* e = KgEdit(panel, names[i]);
    e->SetTag(i + 1);
    e->installEventFilter(this);
    EKg[static_cast<std::size_t>(i)] = e;
    const std::string n = std::to_string(i + 1);
    b.Row("¦Måling " + n + "¦Weighing " + n + "¦Måling " + n + "¦¦", e);
  }
  ESnitt = KgEdit(panel, "ESnitt");
  b.Row("¦Snitt¦Average¦Snitt¦¦", ESnitt);

  b.NextColumn();
  EForventet = KgEdit(panel, "EForventet");
  b.Row("¦Forventet¦Expected¦Forventa¦¦", EForventet);
  EVekt = KgEdit(panel, "EVekt");
  LVekt = b.Row("¦Vekt¦Scale¦Vekt¦¦", EVekt);
  LProsent = new TMyLabel(panel);
  LProsent->setObjectName("LProsent");
  LProsent->setMinimumWidth(140);
  b.WideRow(LProsent);
  b.Group("¦Minimum vekter (kg)¦Minimum weights (kg)¦Minimum vekter (kg)¦¦");
  EKgMin1 = KgEdit(panel, "EKgMin1");
  EKgMin2 = KgEdit(panel, "EKgMin2");
  EKgMinSnitt = KgEdit(panel, "EKgMinSnitt");
  const char* okNames[] = {"LOK1", "LOK2", "LOK3"};
  for (std::size_t i = 0; i < LOK.size(); ++i) {
    LOK[i] = new TMyLabel(panel);
    LOK[i]->setObjectName(okNames[i]);
    LOK[i]->setMinimumWidth(70);
  }
  b.Row("¦Enkelt veging 1¦Single weighing 1¦Enkel veging 1¦¦", {EKgMin1, LOK[0]});
  b.Row("¦Enkelt veging 2¦Single weighing 2¦Enkel veging 2¦¦", {EKgMin2, LOK[1]});
  b.Row("¦Snitt vekt¦Average weight¦Snitt vekt¦¦", {EKgMinSnitt, LOK[2]});
  b.Group("¦Avvik¦Deviation¦Avvik¦¦");
  ESnittKgDiff = KgEdit(panel, "ESnittKgDiff");
  b.Row("¦Gjennomsnitt¦Average¦Gjennomsnitt¦¦",
        {ESnittKgDiff, Unit(panel, "Kg fra forventet", "Kg from expected", "Kg frå forventa")});
  EDeviation = KgEdit(panel, "EDeviation");
  b.Row("¦Standard avvik¦Standard deviation¦Standardavvik¦¦",
        {EDeviation, Unit(panel, "Kg mellom hver veiing", "Kg between weighings",
                          "Kg mellom kvar veging")});
  b.EndGroup();
  ENote = new TMyEdit(panel);
  ENote->setObjectName("ENote");
  ENote->setMaxLength(60);
  ENote->setMinimumWidth(220);
  b.Row("¦Anmerk¦Note¦Merknad¦¦", ENote);
  ERegAv = new TMyEdit(panel);
  ERegAv->setObjectName("ERegAv");
  ERegAv->setMinimumWidth(160);
  b.Row("¦Registrert¦Registered¦Registrert¦¦", ERegAv);
  CApproved = new TMyCheck("Godkjennt", "Approved", "Godkjent", panel);
  CApproved->setObjectName("CApproved");
  CApproved->SetLan(CurrentLan);
  EApprovedBy = new TMyEdit(panel);
  EApprovedBy->setObjectName("EApprovedBy");
  EApprovedBy->setMinimumWidth(140);
  b.Row("", {CApproved, Unit(panel, "av", "by", "av"), EApprovedBy});

  // 2. What the form works out or takes from the type is not typed.
  for (TMyEdit* e : {EDeviation, ESnittKgDiff, ERegAv, EApprovedBy, EKgMin1, EKgMin2, EKgMinSnitt})
    e->SetEditable(false);

  panel->adjustSize();
  const int bottom = panel->height();
  resize(std::max(420, panel->width()), bottom + 45);
  CloseBtn->move(8, bottom + 8);
  OKBtn->move(88, bottom + 8);
  BtnVisVekt = new TMyBitBtn("Vis vekt", "Show scale", "Vis vekt", this);
  BtnVisVekt->setObjectName("BtnVisVekt");
  BtnVisVekt->SetLan(CurrentLan);
  BtnVisVekt->SetUserLevel(3);
  BtnVisVekt->setGeometry(168, bottom + 8, 90, 25);
  BtnTestVekt = new TMyBitBtn("Test vekt", "Test scale", "Test vekt", this);
  BtnTestVekt->setObjectName("BtnTestVekt");
  BtnTestVekt->SetLan(CurrentLan);
  BtnTestVekt->setGeometry(262, bottom + 8, 90, 25);

  connect(BtnVisVekt, &QPushButton::clicked, this, [this] { ShowScale(); });
  connect(BtnTestVekt, &QPushButton::clicked, this, [this] { TestWeight(); });
  FKVegeType->OnFKChanged = [this](TFKLookup*) {
    if (!filling_) ChooseType(FKVegeType->Text());
  };
  for (TMyEdit* e : EKg)
    connect(e, &QLineEdit::textEdited, this, [this] {
      Recompute();
      UpdatePercent();
    });
  connect(EForventet, &QLineEdit::textEdited, this, [this] {
    Recompute();
    UpdatePercent();
  });
  connect(EVekt, &QLineEdit::textChanged, this, [this] { UpdatePercent(); });
  // 4. Approving is for level 8 and above; it names who approved.
  CApproved->setEnabled(CurrentUser.Level >= 8);
  connect(CApproved, &QCheckBox::clicked, this, [this](bool On) {
    if (On) EApprovedBy->SetStr(Utf8Left(CurrentUser.Name.get(), 30));
  });
  AnchorAtCurrentSize(this);
}

TKontrollVegeEdit::~TKontrollVegeEdit() {
  if (scale_) delete scale_.data();
}

double TKontrollVegeEdit::Value(TMyEdit* Edit) const {
  double v = 0;
  if (!ParseFloatText(TrimText(Edit->GetStr()), v)) return 0;
  return v;
}

void TKontrollVegeEdit::SetCurrentField(int Index) {
  if (Index >= 0 && Index < checkweigh::Weighings) current_ = Index;
}

bool TKontrollVegeEdit::eventFilter(QObject* Watched, QEvent* Event) {
  // 5. Entering a weighing field makes it the one the next weight goes to.
  if (Event->type() == QEvent::FocusIn)
    for (int i = 0; i < checkweigh::Weighings; ++i)
      if (Watched == EKg[static_cast<std::size_t>(i)]) current_ = i;
  return TdBEdit::eventFilter(Watched, Event);
}

void TKontrollVegeEdit::RecordLoaded(void* Record) {
  TdBEdit::RecordLoaded(Record);
  newCheck_ = IsNew;
  if (!newCheck_) return;
  // A new check weighing is taken now, by the current user.
  TKontrollVegeRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Dato = NowDateTime();
  r.RegAv.set(Utf8Left(CurrentUser.Name.get(), 40));
  std::memcpy(Record, &r, sizeof r);
}

void TKontrollVegeEdit::RecordToForm(const void* Record) {
  TKontrollVegeRecord r;
  std::memcpy(&r, Record, sizeof r);
  filling_ = true;
  EDato->SetStr(r.Dato > 0 ? DateTimeText(true, r.Dato) : std::string());
  FKVegeType->SetItem(r.VegeType.get());
  double sum = 0;
  for (int i = 0; i < checkweigh::Weighings; ++i) {
    const double kg = r.Kg[i];
    sum += kg;
    if (kg != 0)
      EKg[static_cast<std::size_t>(i)]->SetFloat(kg);
    else
      EKg[static_cast<std::size_t>(i)]->clear();
  }
  ESnitt->SetFloat(r.KgSnitt);
  EForventet->SetFloat(r.KgForventa);
  EKgMin1->SetFloat(r.KgMin1);
  EKgMin2->SetFloat(r.KgMin2);
  EKgMinSnitt->SetFloat(r.KgMinSnitt);
  ESnittKgDiff->SetFloat(r.SnittKgDiff);
  EDeviation->SetFloat(r.Deviation);
  ENote->SetStr(r.Note.get());
  ERegAv->SetStr(r.RegAv.get());
  CApproved->setChecked(r.Approved != 0);
  EApprovedBy->SetStr(r.ApprovedBy.get());
  filling_ = false;

  const bool isNew = newCheck_;
  current_ = 0;
  if (isNew) {
    // 3. A new check weighing weighs on the scale.
    if (!scale_)
      scale_ = MakeReadingScale(KontrollVektSettingsFile,
                                [this](double Weight, bool Stable) { NewWeight(Weight, Stable); });
    EVekt->clear();
    Recompute();
  } else {
    // A stored one shows what was judged when it was saved.
    EVekt->hide();
    LVekt->hide();
    LProsent->hide();
    if (sum > 0.1) {
      ShowLimit(0, r.OK1 != 0);
      ShowLimit(1, r.OK2 != 0);
      ShowLimit(2, r.OK3 != 0);
    } else {
      ClearLimits();
    }
  }
  // 6. and 7.
  BtnVisVekt->setVisible(isNew || CurrentUser.Level >= 8);
  BtnVisVekt->setEnabled(scale_ != nullptr);
  BtnTestVekt->setVisible(SupportUser() && SupportUser()());
  UpdatePercent();
}

void TKontrollVegeEdit::FormToRecord(void* Record) {
  TKontrollVegeRecord r;
  std::memcpy(&r, Record, sizeof r);
  const double when = ParseDateTimeText(TrimText(EDato->GetStr()));
  if (when >= 0) r.Dato = when;
  r.VegeType.set(Utf8Left(TrimText(FKVegeType->Text()), 30));
  for (int i = 0; i < checkweigh::Weighings; ++i) r.Kg[i] = Value(EKg[static_cast<std::size_t>(i)]);
  r.KgSnitt = Value(ESnitt);
  r.KgForventa = Value(EForventet);
  r.KgMin1 = Value(EKgMin1);
  r.KgMin2 = Value(EKgMin2);
  r.KgMinSnitt = Value(EKgMinSnitt);
  r.SnittKgDiff = Value(ESnittKgDiff);
  r.Deviation = Value(EDeviation);
  r.Note.set(Utf8Left(ENote->GetStr(), 60));
  r.RegAv.set(Utf8Left(ERegAv->GetStr(), 40));
  r.Approved = CApproved->isChecked() ? 1 : 0;
  r.ApprovedBy.set(Utf8Left(EApprovedBy->GetStr(), 30));
  // A limit counts as met exactly when its label shows it in green.
  r.OK1 = limitsShown_ && met_[0] ? 1 : 0;
  r.OK2 = limitsShown_ && met_[1] ? 1 : 0;
  r.OK3 = limitsShown_ && met_[2] ? 1 : 0;
  std::memcpy(Record, &r, sizeof r);
}

void TKontrollVegeEdit::FormShow() {
  TdBEdit::FormShow();
  // 8. With a type chosen the weighing can start at once.
  if (!TrimText(FKVegeType->Text()).empty() && EKg[0]->isEnabled()) {
    EKg[0]->setFocus();
    current_ = 0;
  }
}

void TKontrollVegeEdit::ChooseType(const std::string& Type) {
  TKontrollVegeRecord limits{};
  // A type that cannot be read leaves the limits as they are.
  if (TdBKontrollVege::ApplyTypeLimits(TrimText(Type), limits)) {
    EForventet->SetFloat(limits.KgForventa);
    EKgMin1->SetFloat(limits.KgMin1);
    EKgMin2->SetFloat(limits.KgMin2);
    EKgMinSnitt->SetFloat(limits.KgMinSnitt);
  }
  Recompute();
  UpdatePercent();
}

void TKontrollVegeEdit::NewWeight(double Weight, bool Stable) {
  // 1. The live weight, green when stable, red when not.
  EVekt->SetFloat(Weight);
  SetTextColour(EVekt, Stable ? kGreen : kRed);
  UpdatePercent();
  // 2.
  if (!Stable) return;
  TMyEdit* field = EKg[static_cast<std::size_t>(current_)];
  if (Weight > checkweigh::CountsFromKg) {
    // 3. The weight of the unit on the scale.
    field->SetFloat(Weight);
    field->selectAll();
    Recompute();
    UpdatePercent();
  } else if (Weight < checkweigh::CountsFromKg) {
    // 4. The scale was emptied: the next unit goes into the next field.
    if (Value(field) > checkweigh::CountsFromKg && field->Tag() <= 4) {
      current_ = field->Tag();
      EKg[static_cast<std::size_t>(current_)]->setFocus();
    }
  }
}

void TKontrollVegeEdit::Recompute() {
  double kg[checkweigh::Weighings];
  for (int i = 0; i < checkweigh::Weighings; ++i) kg[i] = Value(EKg[static_cast<std::size_t>(i)]);
  const checkweigh::TStatistics s = checkweigh::Statistics(kg, Value(EForventet));
  ESnitt->SetFloat(s.Average);
  EDeviation->SetFloat(s.Deviation);
  ESnittKgDiff->SetFloat(s.AverageDiff);
  const checkweigh::TLimitsMet m =
      checkweigh::LimitsMet(kg, s.Average, Value(EKgMin1), Value(EKgMin2), Value(EKgMinSnitt));
  ShowLimit(0, m.Min1);
  ShowLimit(1, m.Min2);
  ShowLimit(2, m.Average);
}

void TKontrollVegeEdit::ShowLimit(int Limit, bool Met) {
  const auto i = static_cast<std::size_t>(Limit);
  met_[i] = Met;
  limitsShown_ = true;
  LOK[i]->setText(QString::fromStdString(Met ? std::string("OK")
                                             : LanText("¦FEILET¦FAILED¦FEILA¦¦")));
  SetTextColour(LOK[i], Met ? kGreen : kRed);
}

void TKontrollVegeEdit::ClearLimits() {
  limitsShown_ = false;
  met_ = {};
  for (TMyLabel* l : LOK) l->clear();
}

void TKontrollVegeEdit::UpdatePercent() {
  const double expected = Value(EForventet);
  if (expected <= 0.001) {
    LProsent->clear();
    return;
  }
  const double diff = Value(EVekt) - expected;
  std::string text;
  if (std::fabs(diff) < 0.01)
    text = "0";
  else if (expected < 0.01)
    text = "----";
  else {
    const double percent = diff / expected * 100;
    text = FloatText(std::fabs(percent) <= 99.9 ? 1 : 0, percent);
  }
  LProsent->setText(QString::fromStdString("Diff = " + text + " %"));
}

void TKontrollVegeEdit::ShowScale() {
  if (!scale_) return;
  ShowReadingScale(scale_, frameGeometry().right() + kScaleGap, y(),
                   "¦IKKE LUKK VEKT¦DON NOT CLOSE¦IKKJE LUKK VEKT¦¦");
}

void TKontrollVegeEdit::TestWeight() { NewWeight(Value(EVekt), true); }
