#pragma once
// TNilfEksport: the research body's CSV files of one packing house
// (members, fields, deliveries per fruit kind, items, sales of input goods,
// soil samples, sprayings and fertilisings, settlement payments), each
// written by its own button into "EKSPORT/" below the working folder by
// reading a whole server table record by record. A chosen department limits
// the files to the records of its system; before a choice every record is
// written (a packing house of one system has no departments, and its
// records carry the server's system id, never 0). The folder
// of a finished file opens on the desktop (ShowInExplorer). "Avbryt"
// stops the scan at the next record; a record that cannot be read ends the
// scan with a message naming the table and the record reached, and the
// file keeps the lines written so far.

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class TCSVFile;
class TdbView;

class TNilfEksport : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TNilfEksport(QWidget* Owner);

  QComboBox* CBAvdeling;     // "(Velg pakkeri)", then the departments
  QPushButton* BtnMedlem;    // "Medlemer"
  QPushButton* BtnFelt;      // "Felt"
  QPushButton* BtnLevering;  // "Levering"
  QPushButton* BtnVare;      // "Vare"
  QPushButton* BtnSalg;      // "Salg"
  QPushButton* BtnJordprove; // "Jordprøve"
  QPushButton* BtnSproyting; // "Sprøyting/Gjødsling"
  QPushButton* BtnAvrekning; // "Avrekning"
  QPushButton* BtnAvbryt;    // "Avbryt"
  QLabel* LAntall;           // the record count of the table being read
  QLabel* LRecNo;            // the record number being processed
  QLabel* LStatus;           // the file finished, or why the scan ended

  // The system whose records are written (0: every system, before a
  // department is chosen).
  std::int32_t ChosenSystem() const { return system_; }
  // The local path of the last file finished (empty when the last export
  // did not finish).
  const std::string& LastFinished() const { return lastFinished_; }
  // True while an export runs.
  bool Busy() const { return busy_; }

 private:
  void ChooseDepartment(int Index);
  // Runs one export with the buttons disabled and the stop flag cleared.
  void Run(const std::function<void()>& Export);
  // Reads Table from its start; Line gets each active record of the chosen
  // system. False when the scan was stopped or a record could not be read
  // (the message is then shown).
  bool Scan(TdbView* Table, const std::function<void(const std::vector<std::uint8_t>&)>& Line);
  // Shows the record number being processed, lets the window work, and
  // tells whether "Avbryt" was pressed.
  bool Progress(std::int32_t RecNo);
  // The file finished: its folder opens, the status says so.
  void Finished(const std::string& FileName);
  void ReadFailed(const std::string& TableName, std::int32_t RecNo);
  TdbView* Table(const char* Name);

  void ExportMembers();
  void ExportFields();
  void ExportDeliveries();
  void ExportItems();
  void ExportSales();
  void ExportSoilSamples();
  void ExportSprayings();
  void ExportPayments();
  // False when the delivery walk of one fruit kind stopped or failed.
  bool ExportDeliveriesOf(const std::string& Kind, bool Skip);

  std::vector<std::int32_t> departmentFps_;
  std::int32_t system_ = 0;
  // Whether a department was chosen (its system id in system_).
  bool chosen_ = false;
  bool stop_ = false;
  bool busy_ = false;
  std::string lastFinished_;
};

// The path of an export file below the working folder ("EKSPORT/" + Name).
std::string ResearchExportPath(const std::string& Name);
