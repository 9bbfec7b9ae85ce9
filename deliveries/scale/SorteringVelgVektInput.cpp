// The class-weight dialog of the grading queue.

#include "deliveries/scale/SorteringVelgVektInput.h"

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// All the combos share one row and one size; only X differs. The constructor's steps of 88 rely on
// the width set here.
QComboBox* NewCombo(QWidget* Parent, const char* Name, int X) {
  auto* c = new QComboBox(Parent);
  c->setObjectName(Name);
  c->setGeometry(X, 30, 88, 22);
  return c;
}

// The blank entry comes first and the scales follow in order, so an entry's index is its scale
// number. GetChoice depends on this. A Chosen outside 0 to 6 selects the blank entry.
void FillScales(QComboBox* Combo, std::int32_t Chosen) {
  Combo->addItem(" ");
  const std::string word = LanText("¦Vekt¦Scale¦¦") + " ";
  for (std::int32_t n = 1; n <= TSorteringVelgVektInput::kScaleInputs; ++n)
    Combo->addItem(QString::fromStdString(word + IntText(n)));
  Combo->setCurrentIndex(Chosen >= 0 && Chosen <= TSorteringVelgVektInput::kScaleInputs ? Chosen
                                                                                          : 0);
}

// The class number of an entry: the number after its word; 0 for " ".
std::int32_t ClassOfText(const std::string& Text) {
  // " " trims to nothing and gives 0. In "Klasse 12" the last blank is at position 6, so "12" is
  // parsed, whatever the language of the word.
  const std::string t = TrimText(Text);
  const auto blank = t.rfind(' ');
  if (t.empty() || blank == std::string::npos) return 0;
  std::int32_t n = 0;
  return ParseIntText(t.substr(blank + 1), n) ? n : 0;
}

// Leaving out OwnClass shifts the entries after it: with own class 3, entry 3 is class 4. That is
// why the choice is searched for by the number in the text and not by index.
void FillClasses(QComboBox* Combo, std::int32_t OwnClass, std::int32_t Chosen) {
  Combo->addItem(" ");
  const std::string word = LanText("¦Klasse¦Class¦¦") + " ";
  for (std::int32_t n = 1; n <= TSorteringVelgVektInput::kClasses; ++n)
    if (n != OwnClass) Combo->addItem(QString::fromStdString(word + IntText(n)));
  // The blank entry stays selected when Chosen is 0 or less, above 26, or OwnClass itself.
  Combo->setCurrentIndex(0);
  if (Chosen <= 0) return;
  for (int i = 1; i < Combo->count(); ++i)
    if (ClassOfText(Combo->itemText(i).toStdString()) == Chosen) {
      Combo->setCurrentIndex(i);
      return;
    }
}

}  // namespace

TSorteringVelgVektInput::TSorteringVelgVektInput(QWidget* Owner, std::int32_t OwnClass,
                                                 std::int32_t ScaleA, std::int32_t ScaleB,
                                                 std::int32_t ScaleC, std::int32_t ClassX,
                                                 std::int32_t ClassY)
    : TMyLanForm2(Owner) {
  setObjectName("SorteringVelgVektInput");
  SetLanCaptions("Vekt for klasse", "Weight of class", "Vekt for klasse");
  resize(600, 130);
  Panel1->setGeometry(8, 8, 584, 84);
  BtnCancel->move(8, 98);
  BtnOK->move(88, 98);

  // The sum on one line: Weight = A + B - C - X - Y.
  LVekt = PlaceLabel(NamedLabel(Panel1, "LVekt", "Vekt =", "Weight =", ""), 6, 33, 62);
  int x = 70;
  CScaleA = NewCombo(Panel1, "CScaleA", x);
  struct TTerm {
    const char* Sign;
    const char* Name;
    QComboBox** Combo;
  };
  // Each term holds the address of its combo member, so the loop fills in the four remaining
  // pointers. FillScales and FillClasses must come after it.
  for (const TTerm& t : {TTerm{"+", "CScaleB", &CScaleB}, TTerm{"-", "CScaleC", &CScaleC},
                         TTerm{"-", "CClassX", &CClassX}, TTerm{"-", "CClassY", &CClassY}}) {
    // x moves 88 past the previous combo to the sign and 14 more to the next combo: signs at 158,
    // 260, 362 and 464, combos at 172, 274, 376 and 478. The last one ends at 566, inside the
    // panel's 584.
    PlaceLabel(NamedLabel(Panel1, "", t.Sign), x += 88, 33, 14)->setAlignment(Qt::AlignCenter);
    *t.Combo = NewCombo(Panel1, t.Name, x += 14);
  }

  FillScales(CScaleA, ScaleA);
  FillScales(CScaleB, ScaleB);
  FillScales(CScaleC, ScaleC);
  FillClasses(CClassX, OwnClass, ClassX);
  FillClasses(CClassY, OwnClass, ClassY);
  AnchorAtCurrentSize(this);
}

TClassWeightChoice TSorteringVelgVektInput::GetChoice() const {
  TClassWeightChoice c;
  // Scales are read by index; an index of -1, no entry selected, also counts as none.
  c.ScaleA = CScaleA->currentIndex() > 0 ? CScaleA->currentIndex() : 0;
  c.ScaleB = CScaleB->currentIndex() > 0 ? CScaleB->currentIndex() : 0;
  c.ScaleC = CScaleC->currentIndex() > 0 ? CScaleC->currentIndex() : 0;
  // Classes are read from the text, because their index depends on which class was left out.
  c.ClassX = ClassOfText(CClassX->currentText().toStdString());
  c.ClassY = ClassOfText(CClassY->currentText().toStdString());
  return c;
}

#include "moc_SorteringVelgVektInput.cpp"
