#include "staff/procedures/AnsattProcedureTab.h"

#include <QVBoxLayout>

TAnsattProcedureTab::TAnsattProcedureTab(TdBEdit* Form, QWidget* Page) : QWidget(Page), form_(Form) {
  auto* layout = new QVBoxLayout(Page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(this);
}

void TAnsattProcedureTab::RecordShown() {}

void TAnsattProcedureTab::PageShown() {}
