#pragma once
// TAnsattSertGannt: the employees' certificates on the week chart, each on
// a row of its own: a green bar for the first month of validity, a silver
// bar for the quiet middle and a yellow (or, once due, red) expiry bar for
// the last 120 days; planned courses and certificates that never expire
// have bars of their own. Filters: period, course, department, status and
// employee. Double click on a row label opens the holder, on a bar the
// certificate. The chart prints with the chosen department above it.
//
// Screen "TAnsattSertGannt": P2 the employee's record number (0: all), P3
// the first and P4 the last day (below 100: from the 1st of this month a
// year back to the end of the month 23 months ahead), Text the course code,
// "|" and the department.

#include <cstdint>
#include <string>

#include "staff/WeekChart.h"

class QComboBox;
class TDBLookup;
class TFKLookup;
class TMyBitBtn;
class TMyDate;

class TAnsattSertGannt : public TVedGannt {
  Q_OBJECT
 public:
  TAnsattSertGannt(QWidget* Owner, std::int32_t FromDay, std::int32_t ToDay,
                   std::int32_t EmployeeFp, const std::string& Course = {},
                   const std::string& Department = {});

  TMyDate* DFra;
  TMyDate* DTil;
  TFKLookup* FKKurs;
  TFKLookup* FKAvd;
  QComboBox* CBStatus;  // 0 "Alle", 1 "Aktiv"
  TDBLookup* DBLookupAnsatt;
  TMyBitBtn* BtnOppdater;

  std::int32_t EmployeeFp() const { return employeeFp_; }
  // Whether the employee and department are fixed to the user's own.
  bool Fixed() const { return fixed_; }

  // Reads the chart's lines again and draws them.
  void Reload();
  // The holder's employee record, and the certificate record, in their
  // edit forms.
  void OpenHolder(std::int32_t EmployeeFp);
  void OpenCertificate(std::int32_t CertificateFp);

 protected:
  void BarClicked(int X, int Y, TGanttItem& Item, Qt::KeyboardModifiers Shift) override;
  double PrintHeader(TPrintbase& Print, double Y) override;
  void RangeComputed() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  std::int32_t employeeFp_ = 0;
  bool fixed_ = false;
  bool building_ = true;
};

// The chart's screen.
void RegisterCertificateChart();
