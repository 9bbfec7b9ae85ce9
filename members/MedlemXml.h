#pragma once
// TMedlemEksporterXML: the marked members of the member overview, with
// their plots, fields, deliveries, sortings and soil samples, written into
// "TMP\MEDLEM_EXPORT.XML" in the backup layout (root BACKUP with a
// BACKUPINFO header). The records' XML texts come from the server; the
// member's login password never leaves the server, so it is not in them.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class TMyCheck;
class TMyDate;
class TMyBitBtn;

// What the export writes and what it wrote.
struct TMedlemExportOptions {
  bool Members = true, Plots = true, Fields = true, Deliveries = true, InStoreOnly = false,
       Sortings = true, SoilSamples = true;
  std::int32_t FromDay = 0, ToDay = 0;  // the period of deliveries and sortings
};
struct TMedlemExportCounts {
  std::int32_t Members = 0, Plots = 0, Fields = 0, Deliveries = 0, Sortings = 0, SoilSamples = 0;
};

// Writes the export of the members Fps to FileName (a path in the system's
// form or a local path); the file name actually written comes back in
// FileName. The closing BACKUP tag is written also when the export ends
// early. False when the file could not be created.
bool ExportMembersXml(const std::vector<std::int32_t>& Fps, const TMedlemExportOptions& Options,
                      std::string& FileName, TMedlemExportCounts& Counts);

// The delivery list's filter text for the options ("111" + "1AA", the
// third character blank for deliveries in store only).
std::string MedlemExportDeliveryFilter(bool InStoreOnly);

class TMedlemEksporterXML : public TMyOverlappedForm {
  Q_OBJECT
 public:
  TMedlemEksporterXML(QWidget* Owner, std::vector<std::int32_t> Fps);

  TMyCheck* CMedlem;
  TMyCheck* CTeig;
  TMyCheck* CFelt;
  TMyCheck* CLevering;
  TMyCheck* CLeveringBareInStore;
  TMyCheck* CSortering;
  TMyCheck* CJordProve;
  TMyDate* DDate1;
  TMyDate* DDate2;
  TMyBitBtn* BtnOK;

  // The export; the summary is shown. The file written (empty: none).
  std::string BtnOKClick();

 private:
  std::vector<std::int32_t> fps_;
};
