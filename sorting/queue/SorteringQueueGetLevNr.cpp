// The delivery-number dialog of the grading queue's "Velg Parti".

#include "sorting/queue/SorteringQueueGetLevNr.h"

#include <QGridLayout>

#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

TSorteringGetLevNr::TSorteringGetLevNr(QWidget* Owner, bool ShowAdd, bool AddEnabled)
    : TMyLanForm2(Owner) {
  setObjectName("SorteringGetLevNr");
  SetLanCaptions("Velg parti", "Choose batch", "Vel parti");
  resize(300, 130);
  Panel1->setGeometry(8, 8, 284, 84);
  BtnCancel->move(8, 98);
  BtnOK->move(88, 98);

  ELevNr = new TMyEdit(Panel1);
  ELevNr->setObjectName("ELevNr");
  ELevNr->SetDataType(eInt);
  ELevNr->setFixedWidth(100);
  CAdd = NamedCheck(Panel1, "CAdd", "Legg til (sorteres sammen)", "Add (sort together)",
                    "Legg til (sorterast saman)");
  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(8, 8, 8, 8);
  LLevNr = AddCaptioned(grid, 0, 0, "¦LeveringsNr¦Delivery no.¦LeveringsNr¦¦", ELevNr, "LLevNr");
  grid->addWidget(CAdd, 1, 0, 1, 2);
  grid->setColumnStretch(2, 1);
  CAdd->setVisible(ShowAdd);
  // An enabled box always implies a shown one, so AddEnabled has no effect when ShowAdd is false.
  CAdd->setEnabled(ShowAdd && AddEnabled);
  AnchorAtCurrentSize(this);
}

std::int32_t TSorteringGetLevNr::Number() const { return ELevNr->GetInt(); }

// isHidden tells only whether the box itself was hidden, as the constructor does through
// setVisible(ShowAdd). isVisible would also turn false once the dialog has closed, and a tick read
// after that would be lost. A tick counts only while the box is both offered and enabled.
bool TSorteringGetLevNr::Add() const { return !CAdd->isHidden() && CAdd->isEnabled() && CAdd->isChecked(); }

#include "moc_SorteringQueueGetLevNr.cpp"
