// The help of the treatment forms.

#include "fields/spray/SproytHelp.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// One help text in the three languages, in the order in which NamedLabel takes them: Bokmål,
// English, Nynorsk. The pointers refer to string literals, so nothing has to be freed.
struct TSproytHelpText {
  const char* Nb;
  const char* En;
  const char* Nn;
};

// The number of entries must match LStep in the class and the loop in the constructor, which pairs
// them by index.
const TSproytHelpText kSproytHelpSteps[6] = {
    {"1. Velg frukttype (f.eks EPLE) eller la den stå blank for flere fruktsorter.",
     "1. Choose the fruit kind (e.g. APPLE) or leave it blank for several kinds of fruit.",
     "1. Vel frukttype (t.d. EPLE) eller la han stå blank for fleire fruktsortar."},
    {"2. Velg behandling, f.eks SPRØYTING", "2. Choose the treatment, e.g. SPRAYING",
     "2. Vel behandling, t.d. SPRØYTING"},
    {"3. Legg inn en kort beskrivlse, f.eks. Første sprøyting i blomen",
     "3. Enter a short description, e.g. First spraying in bloom",
     "3. Legg inn ei kort skildring, t.d. Første sprøyting i blomen"},
    {"4. Juster på felter om ikke alle skal sprøytes vha knappen HENT FRA DINE FELT",
     "4. Adjust the fields if not all are to be sprayed, with the button GET FROM YOUR FIELDS",
     "4. Juster på felt om ikkje alle skal sprøytast med knappen HENT FRÅ DINE FELT"},
    {"5. Juster væskemengde", "5. Adjust the amount of fluid", "5. Juster væskemengd"},
    {"6. Velg middel ved å klikke i felt for navn på middel. Juster mengde pr da",
     "6. Choose a product by clicking in the product name field. Adjust the amount per decare",
     "6. Vel middel ved å klikke i feltet for namn på middel. Juster mengd pr da"},
};


}  // namespace

// Builds the window in two layouts: the texts stacked inside Panel1, then Panel1 above a row with
// the button. There is nothing to confirm, so the OK button is hidden and the cancel button is
// relabelled to close the window.
TSproytEditInfo::TSproytEditInfo(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("SproytEditInfo");
  SetLanCaptions("Hjelp", "Help", "Hjelp");
  resize(520, 330);
  auto* l = new QVBoxLayout(Panel1);
  l->setContentsMargins(8, 8, 8, 8);
  l->setSpacing(4);
  // A paragraph of the help: wrapped, a heading in bold.
  auto paragraph = [l](TMyLabel* Text, bool Heading) {
    // Several steps are longer than the window is wide; without wrapping they would not fit on
    // their line.
    Text->setWordWrap(true);
    if (Heading) {
      QFont f = Text->font();
      f.setBold(true);
      Text->setFont(f);
    }
    l->addWidget(Text);
    // Handing the label back lets each call create, style and store it in one statement.
    return Text;
  };
  LSpraying = paragraph(NamedLabel(Panel1, "LSpraying", "Sprøyting", "Spraying", "Sprøyting"), true);
  for (int i = 0; i < 6; ++i) {
    // The control names count from 1 and the array from 0: LStep[0] is named "LStep1".
    const std::string name = "LStep" + std::to_string(i + 1);
    LStep[i] = paragraph(NamedLabel(Panel1, name, kSproytHelpSteps[i].Nb, kSproytHelpSteps[i].En,
                                    kSproytHelpSteps[i].Nn),
                         false);
  }
  l->addSpacing(8);
  LFertilizing = paragraph(NamedLabel(Panel1, "LFertilizing", "Gjødsling", "Fertilizing", "Gjødsling"), true);
  LFertNote = paragraph(
      NamedLabel(Panel1, "LFertNote", "Blir ganske likt som for sprøyting, men en bruker normalt ikke blanding i vann.",
                 "Much the same as for spraying, but normally nothing is mixed in water.",
                 "Blir ganske likt som for sprøyting, men ein brukar normalt ikkje blanding i vatn."),
      false);
  // The stretch takes the spare height, so the paragraphs stay together at the top.
  l->addStretch(1);
  BtnOK->hide();
  BtnCancel->SetCaptions("Lukk", "Close", "Lukk");
  // The captions were just replaced, so the language is applied to the button again.
  BtnCancel->SetLan(CurrentLan);
  // The text above, the button below it; the text takes what the window
  // grows by.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 10);
  column->addWidget(Panel1, 1);
  auto* buttons = new QHBoxLayout;
  SetAnchors(Panel1, akLeft | akTop);
  SetAnchors(BtnCancel, akLeft | akTop);
  BtnCancel->setFixedSize(75, 25);
  buttons->addWidget(BtnCancel);
  // The stretch after the button keeps it at the left edge at its fixed size.
  buttons->addStretch(1);
  column->addLayout(buttons);
  connect(BtnCancel, &QPushButton::clicked, this, [this] {
    // Open uses show(), so there is no modal loop for the button to end and the window must be
    // closed here.
    if (!ShownModally()) close();
  });
}

TSproytEditInfo* TSproytEditInfo::Open(QWidget* Owner) {
  auto* info = new TSproytEditInfo(Owner);
  if (Owner) {
    const QRect o = Owner->frameGeometry();
    // Half the window's own size is taken off the owner's centre: with the centre at 800, 500 a
    // window of 520 x 330 goes to 540, 335.
    info->move(o.center() - QPoint(info->width() / 2, info->height() / 2));
  }
  // show() returns at once, so the caller goes on while the help is still open.
  info->show();
  return info;
}

#include "moc_SproytHelp.cpp"
