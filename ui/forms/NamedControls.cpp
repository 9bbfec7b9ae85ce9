#include "ui/forms/NamedControls.h"

#include "foundation/lib/MyLan.h"

TMyEdit* NamedEdit(QWidget* Parent, const std::string& Name, int Width, FDataTypeItems Type) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(QString::fromStdString(Name));
  e->SetDataType(Type);
  if (Type == eReal) e->SetDecimalsAuto(true);
  e->setFixedWidth(Width);
  return e;
}

TMyBitBtn* NamedButton(QWidget* Parent, const std::string& Name, const char* Bokmal,
                       const char* English, const char* Nynorsk) {
  auto* b = new TMyBitBtn(Bokmal, English, Nynorsk, Parent);
  b->setObjectName(QString::fromStdString(Name));
  b->SetLan(CurrentLan);
  b->setAutoDefault(false);
  return b;
}

TMyCheck* NamedCheck(QWidget* Parent, const std::string& Name, const char* Bokmal,
                     const char* English, const char* Nynorsk) {
  auto* c = new TMyCheck(Bokmal, English, Nynorsk, Parent);
  c->setObjectName(QString::fromStdString(Name));
  c->SetLan(CurrentLan);
  return c;
}

TMyRadio* NamedRadio(QWidget* Parent, const std::string& Name, const char* Bokmal,
                     const char* English, const char* Nynorsk) {
  auto* r = new TMyRadio(Bokmal, English, Nynorsk, Parent);
  r->setObjectName(QString::fromStdString(Name));
  r->SetLan(CurrentLan);
  return r;
}

TMyDate* NamedDate(QWidget* Parent, const std::string& Name, int Width) {
  auto* d = new TMyDate(Parent);
  d->setObjectName(QString::fromStdString(Name));
  d->setFixedWidth(Width);
  return d;
}
