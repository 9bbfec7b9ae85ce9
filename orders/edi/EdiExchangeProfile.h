#pragma once
// The endpoint profiles of the EDI file exchange and the rules the exchange
// applies to their folders and to the files it moves: the settings file
// "EDI_Order.cfg" read and written, server paths of the file service and of
// FTP, the normalising of upload folders, the check of a remote file name
// before it becomes a local one, and the sorting of an outgoing file by its
// content. No user interface here.

#include <array>
#include <cstdint>
#include <string>

// One endpoint profile (keys of "EDI_Order.cfg" followed by its number).
struct TEdiProfile {
  std::string Name;             // Name
  std::string Server;           // Server
  std::string UserName;         // UserName
  std::string Password;         // Password
  bool Passive = false;         // Passive
  std::string DirDownload;      // Dir_Download
  std::string FileMask;         // fileMask
  std::string DirConfirmation;  // Dir_UploadConfirmation
  std::string DirPackList;      // Dir_UploadPackList
  std::string DirInvoice;       // Dir_UploadInvoice
  std::string DirUploadTmp;     // Dir_UploadTmp
  bool UseInternalFTP = false;  // UseInternalFTP
  std::int32_t InternalPort = 0;  // InternalFTP_Port
  std::string HomeDirectory;    // HomeDirectory
};

using TEdiProfiles = std::array<TEdiProfile, 4>;

inline constexpr const char* EdiOrderSettingsFile = "EDI_Order.cfg";

// The four profiles of the settings text (a missing key gives the default).
TEdiProfiles EdiProfilesFromText(const std::string& Text);
// The settings text with the profiles' keys replaced; keys of Existing that
// are no profile key stay.
std::string EdiProfilesToText(const TEdiProfiles& Profiles, const std::string& Existing);

// An upload folder as the frame's text is taken into its profile: blank
// stays blank; without the file service before, leading backslashes go;
// then trailing backslashes go (a single backslash stays).
std::string NormaliseUploadFolder(const std::string& Folder, bool UsedInternalBefore);

// The server path of Folder and FileName (both trimmed of blanks and
// leading commas) for a profile: through the file service below Root (and
// the home directory unless the folder begins with a backslash), or the FTP
// path "/" + folder with slashes + "/" + name.
std::string EdiServerPath(const TEdiProfile& Profile, const std::string& Root,
                          const std::string& Folder, const std::string& FileName);

// Whether a name a partner's server listed may become a local file name:
// not empty, no "/", "\", "..", drive ("X:") or control character.
bool IsSafeRemoteName(const std::string& Name);

// What an outgoing file is, by its content.
enum class TEdiUploadKind { Confirmation, PackList, Invoice, Unknown };
// "+ORDRSP:" (first), "+DESADV:", "+INVOIC" (any case), or an EAN-NOR XML
// order response (an "OrderResponse" element inside "Interchange"), which
// is an order confirmation too.
TEdiUploadKind ClassifyUpload(const std::string& Content);

// Whether Name matches the file mask ("*" and "?", any case; "*.*" and a
// blank mask match every name).
bool MatchesFileMask(const std::string& Name, const std::string& Mask);
