#pragma once
// Values the whole client shares for the length of a run: the program
// identity (version, names in the caption and on printouts, start language,
// the protection of records from other systems), the current user filled at
// login, this installation's system id, the backup folder, the colour that
// marks a required input, the login timing of the idle logout and the input
// that takes scanned codes. All are read and written on the user-interface
// thread only.

#include <cstdint>
#include <string>
#include <type_traits>

#include "foundation/lib/ShortStr.h"

// ---------------------------------------------------------------------------
// Program identity

struct TVersionInfo {
  // The program version: sent with every login, shown in the caption and
  // written as VERSION in XML exports.
  std::string VersionText;
  // Shown in the window caption after the program name.
  std::string SecondName;
  // First part of the window caption and of the full name; may be a
  // triple-language text.
  std::string ProgramName;
  // The organisation that runs the installation: caption suffix, company
  // name on printouts and COMPANY in XML exports. A '#' splits it into the
  // two company lines of a printout.
  std::string CustomerText;
  // Program name in the current language, a blank and the version text;
  // set by the start-up when the caption is built.
  std::string FullName;
  // The language used when "LANG.CFG" is missing.
  std::int32_t StartLanguage = 1;
  // When set, records whose system id differs from this installation's
  // cannot be edited; OtherSystemText is the reason shown.
  bool LockOtherSystems = false;
  std::string OtherSystemText;
  // Records of this one other system (0 = none) cannot be edited;
  // ReadOnlySystemText is the reason shown.
  std::int32_t ReadOnlySystemId = 0;
  std::string ReadOnlySystemText;
  // Contact data of the about box and the sender named in mailed printouts.
  // Empty unless the installation settings give them.
  std::string SupportEMail;
  std::string SupportWeb;
  std::string SupportPhone;
  std::string SenderText;
};

// The one program-identity record.
extern TVersionInfo VersionInfo;

// Fills the program-identity record with its defaults. The start-up calls it
// first, then LoadInstallationSettings.
void SetVersionDefaults();

// ---------------------------------------------------------------------------
// Installation settings

// This installation's system id. Records carry the id of the system they come
// from in their header; edit forms compare it with this one.
extern std::uint32_t SystemId;

// The file, in the settings folder, that holds the settings of the
// installation (key=value lines): "SystemId", "CustomerText" and the contact
// texts "SupportEMail", "SupportWeb", "SupportPhone", "SenderText".
inline constexpr const char* kInstallationSettingsFile = "Installation.cfg";

// Reads the installation settings file into SystemId and the identity record.
// A missing file or a missing key leaves the value as it is (the defaults);
// a system id that is not a whole number from 0 to 4294967295 is ignored.
// Returns false when the file is missing or empty.
bool LoadInstallationSettings();

// ---------------------------------------------------------------------------
// Current user

#pragma pack(push, 1)
struct TCurrentUser {
  ShortStr<40> Name;
  ShortStr<10> Code;             // the first 10 characters of the user code
  ShortStr<80> EMail;
  std::int32_t Level;            // user level 0-11
  std::int32_t ReplyNo;          // the number at the end of the user record
  std::int32_t CompressionLevel; // the connection's compression level 0-3
  ShortStr<30> DepartmentCode;
  std::int32_t RecNo;            // the user record's number
  // When either is set, screens that offer a department default to (and
  // keep to) the user's own department.
  bool OwnDepartment1;
  bool OwnDepartment2;
  std::int32_t LoginKind;        // 1 member, 2 employee, others staff
  std::int32_t EmployeeRecNo;
  std::int32_t EmployeeNo;
  // Access flags, in this order.
  bool AccessArea43;
  bool AccessArea31;
  bool Level10Flag1;             // level >= 10
  bool Level10Flag2;             // level >= 10
  bool AccessArea25;
  bool AccessArea20;
  bool AccessArea28;
  bool AccessArea30;
  bool AccessArea29;
  bool UserFlag4810;             // the user record's flag at byte 4810
  // Level flags, in this order.
  bool Level6Flag1;              // level >= 6
  bool Level8Flag1;              // level >= 8
  bool Level6Flag2;              // level >= 6
  bool Level8Flag2;              // level >= 8
  bool Level8Flag3;              // level >= 8
  bool MaySendSms;
  float Numbers[4];
};
#pragma pack(pop)
static_assert(sizeof(TCurrentUser) == 226, "current-user record: 226 bytes without gaps");
static_assert(std::is_trivially_copyable_v<TCurrentUser>);

// The logged-in user.
extern TCurrentUser CurrentUser;

// Name and code "NN", level 10, compression level 1, everything else empty
// or 0.
void SetCurrentUserDefaults();

// ---------------------------------------------------------------------------
// Login timing

#pragma pack(push, 1)
struct TLoginTiming {
  double LoginTime;                 // date-time of the login
  bool CardLogin;                   // the login was made with a card
  std::int32_t CardIdleMinutes;     // idle logout after a card login
  std::int32_t NormalIdleMinutes;   // idle logout after another login
};
#pragma pack(pop)
static_assert(sizeof(TLoginTiming) == 17);

extern TLoginTiming LoginTiming;

// ---------------------------------------------------------------------------
// Colours

// A colour as 0xAARRGGBB, alpha always 0xFF (the layout of a QRgb).
using TColorValue = std::uint32_t;
constexpr TColorValue RgbColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return 0xFF000000u | (TColorValue(red) << 16) | (TColorValue(green) << 8) | TColorValue(blue);
}
constexpr std::uint8_t RedOf(TColorValue c) { return std::uint8_t(c >> 16); }
constexpr std::uint8_t GreenOf(TColorValue c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t BlueOf(TColorValue c) { return std::uint8_t(c); }

inline constexpr TColorValue kDefaultRequiredFieldColor = RgbColor(255, 255, 200);

// The background colour that marks an input as required (light yellow); an
// edit form refuses to save while such an input is blank.
extern TColorValue RequiredFieldColor;

// ---------------------------------------------------------------------------
// Scanned codes

// An input that takes scanned codes while a form has made it the barcode
// target. The user interface implements it on its edit control.
class TBarcodeTarget {
 public:
  virtual ~TBarcodeTarget() = default;
  // Shows the scanned text in the input, replacing what it held.
  virtual void SetScannedText(const std::string& text) = 0;
};

// The input that receives every scanned code instead of the barcode
// dispatch; none (nullptr) unless a form sets it, and the form clears it
// when it closes.
extern TBarcodeTarget* BarcodeTargetEdit;

// ---------------------------------------------------------------------------
// Backup folder

// The backup folder: the first line of "BKPath.CFG" in the settings folder,
// read on first use and kept for the run. Empty when the file is missing.
const std::string& BackupFolder();
// Replaces the folder held for the run (the backup writes the file itself).
void SetBackupFolder(std::string folder);

// ---------------------------------------------------------------------------
// Records

// ORs Mask into the control byte (byte 1 of the header) of a record, telling
// the server which groups of fields changed. A null record is left alone.
void SetRecChangeFlags(std::uint8_t Mask, void* Record);

template <class T>
  requires(!std::is_pointer_v<T> && std::is_trivially_copyable_v<T> && sizeof(T) >= 2)
void SetRecChangeFlags(std::uint8_t Mask, T& Record) {
  SetRecChangeFlags(Mask, static_cast<void*>(&Record));
}

// ---------------------------------------------------------------------------

// Sets every value of this unit to its start-of-run default: the identity
// record, the current user, SystemId, LoginTiming, RequiredFieldColor,
// BarcodeTargetEdit, and the backup folder (to be read again on next use).
void ResetSharedRunValues();
