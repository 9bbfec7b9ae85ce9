/*
 * Connects the certificate edit form to its table's form maker and registers the overview and
 * chart screens.
 */
#include "staff/cert/CertScreens.h"

#include "staff/MyAnsatt.h"
#include "staff/cert/AnsattSertEdit.h"
#include "staff/cert/AnsattSertGannt.h"
#include "staff/cert/AnsattSertOversikt.h"
#include "ui/forms/FormMakers.h"

void RegisterCertificates() {
  SetEditFormMaker<TAnsattSertEdit>(TdBAnsattSert::EditFormMaker());
  RegisterCertificateOverview();
  RegisterCertificateChart();
}
