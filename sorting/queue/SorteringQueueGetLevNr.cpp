// The delivery-number dialog of the grading queue's "Velg Parti".

#include "sorting/queue/SorteringQueueGetLevNr.h"

#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

TSorteringGetLevNr::TSorteringGetLevNr(QWidget* Owner, bool ShowAdd, bool AddEnabled)
    : TMyLanForm2(Owner) {
  setObjectName("SorteringGetLevNr");
  SetLanCaptions("Velg parti", "Choose batch", "Vel parti");
  resize(300, 130);
  Panel1->setGeometry(8, 8, 284, 84);
  BtnCancel->move(8, 98);
  BtnOK->move(88, 98);

  LLevNr = new TMyLabel("LeveringsNr", "Delivery no.", "LeveringsNr", Panel1);
  LLevNr->setObjectName("LLevNr");
  LLevNr->SetLan(CurrentLan);
  LLevNr->setGeometry(8, 13, 100, 17);
  ELevNr = new TMyEdit(Panel1);
  ELevNr->setObjectName("ELevNr");
  ELevNr->SetDataType(eInt);
  ELevNr->setGeometry(112, 10, 100, 21);

  CAdd = new TMyCheck("Legg til (sorteres sammen)", "Add (sort together)",
                      "Legg til (sorterast saman)", Panel1);
  CAdd->setObjectName("CAdd");
  CAdd->SetLan(CurrentLan);
  CAdd->setGeometry(8, 48, 268, 20);
  CAdd->setVisible(ShowAdd);
  CAdd->setEnabled(ShowAdd && AddEnabled);
  AnchorAtCurrentSize(this);
}

std::int32_t TSorteringGetLevNr::Number() const { return ELevNr->GetInt(); }

bool TSorteringGetLevNr::Add() const { return !CAdd->isHidden() && CAdd->isEnabled() && CAdd->isChecked(); }
