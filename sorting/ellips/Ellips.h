#pragma once
// TEllips: one connection to an Ellips grading machine through its vendor
// library. It keeps what the Ellips grading forms need: the machine's
// version record, the table of grading programs and the 72 exit records
// with class name, pieces and kg.
//
// When the library could not be bound every operation reports failure
// without calling it; a library that lacks a required entry point is
// reported with a message naming it each time a TEllips is made on it.
//
// Qt-free (messages through the user-interface bridge); user-interface
// thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sorting/ellips/Efg400Api.h"

// One exit record.
struct TEllipsExit {
  std::int32_t ExitNo = -1;  // -1: none
  std::string ClassName;     // at most 80 characters
  double Kg = 0;
  std::int32_t Pieces = 0;
  bool InUse = false;
};

// One entry of the program table.
struct TEllipsProgram {
  std::int32_t Id = 0;
  std::string Name;  // at most 128 characters
};

// The version record as the library fills it: [0]/[1] the library's
// version pair ([1] its version number), [2] the connection flag, [3]/[4]
// the machine's version pair ([4] its version number).
using TEllipsVersion = std::array<std::int32_t, 5>;

class TEllips {
 public:
  // Binds the library at LibraryPath (once per run and file) and clears the
  // program table and the exit records; handle -1.
  explicit TEllips(const std::string& LibraryPath);
  TEllips(const TEllips&) = delete;
  TEllips& operator=(const TEllips&) = delete;

  bool Bound() const { return api_ && api_->Bound(); }
  const TEfg400Api& Api() const { return *api_; }

  std::int32_t Handle = -1;
  std::array<TEllipsExit, EllipsExitCount> Exits{};
  std::vector<TEllipsProgram> Programs;  // EllipsProgramCount entries
  TEllipsVersion Version{};

  // The library's version number and the machine's.
  std::int32_t LibraryVersion() const { return Version[1]; }
  std::int32_t MachineVersion() const { return Version[4]; }
  // The low 16 bits of the connection flag are all set.
  bool ConnectionFlag() const { return (Version[2] & 0xFFFF) == 0xFFFF; }

  bool Open();
  // Address: a dotted IPv4 address (at least 7 characters, digits and
  // points only); its numbers in order, missing ones 0.
  bool OpenConnection(const std::string& Address);
  bool GetVersion(TEllipsVersion& Out);
  bool IsSystemReady();
  bool UpdateGradingPrograms();
  bool GetActiveGradingProgram(std::int32_t& Id);
  bool GetActiveProgramName(std::string& Name);
  void ClearProgramTable();
  void ClearExitRecords();
  bool UpdateWithExitsInUse();
  bool UpdateExitClassNames();
  bool UpdateAmountAndWeight();
  // The number of lanes the library reports; -1 when it cannot tell.
  std::int32_t GetNumberOfLanes();
  bool EFG_Statistics_GetClassExitDistribution(TEfgDistribution& Buffer);
  bool GetStatisticsCustomerData(std::array<std::string, 6>& Texts);
  bool ResetBatch();
  // The exit record of exit number ExitNo (0-71); null outside.
  TEllipsExit* FindExit(std::int32_t ExitNo);

  // An error box: Text, a line break and the code's text.
  void ShowApiError(const std::string& Text, std::int32_t Code);
  static std::string ApiErrorText(std::int32_t Code);

 private:
  std::shared_ptr<const TEfg400Api> api_;
};

// The four numbers of a dotted address, cut off at the points in order;
// each taken as a byte (numbers missing are 0).
std::array<std::uint8_t, 4> EllipsAddressBytes(const std::string& Address);
// The kg of a library weight value: divided by 1000 for library version
// numbers 1374-1398, else taken as it comes.
double EllipsWeightKg(std::int32_t Weight, std::int32_t LibraryVersion);
