#pragma once
// TAnsattSertOversikt: the employees' certificates and courses, filtered by
// department, course code, finished or planned and an expiry limit, for one
// employee or all. From it the office opens the holder, changes course
// codes, copies another employee's certificates to this one, mails and
// texts the holders of a course and opens the certificate chart.
//
// Screen "TAnsattSertOversikt": P2 the employee's record number (0: all),
// P3 the type choice (0 all, 1 finished, 2 planned), P4 an expiry limit
// (day number, 0 none), Text the department.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyBitBtn;
class TMyLabel;
struct TScreenArgs;

class TAnsattSertOversikt : public TdBForm {
  Q_OBJECT
 public:
  // Button tags (the overview's own messages).
  static constexpr int TagShowHolder = 2101;
  static constexpr int TagChangeCode = 2102;
  static constexpr int TagCopy = 2103;
  static constexpr int TagMail = 2104;
  static constexpr int TagSms = 2105;
  static constexpr int TagChart = 2106;
  static constexpr int TagSysId = 2107;

  TAnsattSertOversikt(QWidget* Owner, TdbView* Table, const std::string& Department,
                      std::int32_t Type, std::int32_t ExpiryLimit, std::int32_t EmployeeFp);

  TMyLabel* LAvd;
  TFKLookup* FKAvd;
  TFKLookup* FKKurs;
  QComboBox* CBType;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnShowHolder;   // "Vis Mannskap"
  TMyBitBtn* BtnChangeCode;   // "Bytt kurskode"
  TMyBitBtn* BtnCopy;         // "Kopier sertifikater"
  TMyBitBtn* BtnMail;         // "Send E-Post"
  TMyBitBtn* BtnSms;          // "Send SMS"
  TMyBitBtn* BtnChart;        // "Gannt"
  TMyBitBtn* BtnSysId;        // "Sett sysID" (the service user only)

  std::int32_t EmployeeFp() const { return employeeFp_; }
  bool OneEmployee() const { return oneEmployee_; }
  // True when the user may see no certificates at all (the form closes
  // when it is shown).
  bool NoAccess() const { return noAccess_; }

  void RefreshList();
  void ShowHolder();
  void ChangeCourseCode();
  // "Sett sysID": the selected certificates get the system id the user
  // gives (the installation's own proposed); the number changed.
  int SetSystemId();
  // The certificates of another employee (OtherFp) copied to this one; the
  // number copied.
  int CopyFrom(std::int32_t OtherFp);
  void CopyCertificates();
  void MailHolders();
  void SmsHolders();
  void OpenChart();

  void FormMessage(TViewButtonMsg& Msg) override;
  void SelectionChanged() override;
  void FormShow() override;
  void BeforeNewRecordForm(void* Record) override;

 private:
  std::string ListFilter() const;
  std::string CourseCode() const;
  std::int32_t employeeFp_ = 0;
  std::int32_t limit_ = 0;
  bool oneEmployee_ = false;
  bool noAccess_ = false;
  bool building_ = true;
};

// The overview's screen.
void RegisterCertificateOverview();
