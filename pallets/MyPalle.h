#pragma once
// The pallet table: one load carrier of packed fruit with its own pallet
// number, the serial part of its SSCC.
//
// The main form creates the object at the first login, adds it to the table
// list and binds it to its server table; dBPalle then points to it (null
// until then). Every pallet screen, label, waybill and dispatch reaches
// pallets through it. The server functions block on the link and give
// zeros, empty texts or false when the request fails.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "pallets/MyPalleItem.h"
#include "records/pallets/PalleRecord.h"

class TStrFpList;

// What the server sums of a pallet's lines (function 2005).
struct TPalletSummary {
  std::int32_t Packages = 0;    // number of packages (boxes)
  std::string ProductText;      // product text
  std::string Batch;            // batch text
  double NetKg = 0;
  double GrossKg = 0;
  double MaxTopLoadKg = 0;      // maximum top load
  std::int32_t ItemGs1Prefix = 0;
  std::int32_t ItemNo = 0;
};

// What the pallet numbering, positions and defaults read of the settings
// and the login. TdBPalle fills it from the program's settings
// (CurrentContext); tests and callers may pass their own.
struct TPalletContext {
  std::string FirmaNavn;
  std::int32_t Gs1Prefix = 0;          // own GS1 company prefix
  std::int64_t EgenGln = 0;            // own GLN
  std::uint8_t PalleTypeDefault = 0;
  bool ErPakkeri = false;              // the login is a packing house
  std::int64_t PakkeriGln = 0;         // that packing house's GLN
  std::int32_t PakkeriGs1Prefix = 0;   // and its GS1 prefix
  std::string Bruker;                  // the current user's code
  std::int32_t Nivaa = 0;              // the current user's level
  std::string Position;                // this workstation's store position
};

// Pallets of table "Palle"; the pallet edit form (TPalleEdit) comes from
// the pallet screens' registration.
class TdBPalle : public TTableEditForm<TdBPalle, "TdBPalle"> {
 public:
  explicit TdBPalle(TEntityWindow* Owner = nullptr);

  // Set while the form that makes pallets from a delivery's crates is open
  // from a delivery edit form; the pallet edit form reads it.
  bool BuildingFromDelivery = false;

  // The settings and login values the start-up hands to the pallet rules
  // (company, GS1 prefix, GLNs, default pallet type, packing-house login,
  // this workstation's position); the user's code and level are not kept
  // here.
  static TPalletContext& Settings();
  // Settings with the current user's code and level: what the rules read now.
  static TPalletContext CurrentContext();

  // ---- TdbView ---------------------------------------------------------------

  // The pallet number as decimal text.
  void GetRecordText(const void* Record, std::string& Text) override;
  // A copy gets pallet number 0: the server numbers it when it is stored.
  void PrepareCopy(TLinkView* View, void* Record, std::int32_t SourceFp) override;
  // The pallet sheet (PrintPalletSheet).
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The edit rule by age and level (EditRule).
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // The defaults of a new pallet (InitPallet with CurrentContext, now).
  void InitRecord(void* Record) override;

  // ---- the pallet rules (no server) ----------------------------------------------

  // The user level a stored pallet needs to be changed: in store 5, sent
  // less than a day before Now (or in the future) 7, sent earlier 9.
  static std::int32_t RequiredEditLevel(double DatoSendt, double Now);
  // The edit rule: a new record or a copy may always be edited; otherwise
  // RequiredEditLevel against Level, with the refusal text in Reason.
  static bool EditRule(const TPalleRecord& Palle, bool IsCopy, std::int32_t Level, double Now,
                       std::string& Reason);
  // The defaults of a new pallet (after the base initialisation).
  static void InitPallet(TPalleRecord& Palle, const TPalletContext& Context, double Now);
  // Moves the pallet to the context's position at Now, keeping the old
  // position in PosHistorikk; the caller stores the record.
  static void MovePallet(TPalleRecord& Palle, const TPalletContext& Context, double Now);
  // Adds Entry to History; when the result passes 200 characters the oldest
  // text goes and the newest is kept.
  static std::string AppendPosHistory(const std::string& History, const std::string& Entry);
  // The pallet's 18-digit SSCC; empty when prefix or number is not above 0.
  static std::string Sscc(const TPalleRecord& Palle);
  // The pallet type as the pallet combo names it (triple-language text).
  static std::string PalletTypeText(std::uint8_t PalleType);
  // Month, day (two digits each), hour and minute (no leading zeros) of At.
  static std::string PalletBatchStampAt(double At);
  static void PalletBatchStamp(std::string& Text);

  // ---- server functions --------------------------------------------------------

  // 2004: the pallet's record number by number and GS1 prefix (0 = any);
  // 0 when PalleNr is not above 0 or none is found.
  std::int32_t FindPalletFp(std::int32_t PalleNr, std::int32_t Gs1Prefix);
  // 2005: the summary of the pallet's lines; all zero or empty on failure.
  bool GetPalletSummary(const TPalleRecord& Palle, TPalletSummary& Summary);
  std::int32_t GetPackageCount(const TPalleRecord& Palle);
  void GetPalletKgAndBoxes(const TPalleRecord& Palle, std::int32_t& Packages, double& Kg);
  // 2007: the pallet's waybill when the server answers one of at least 1.
  bool GetPalletFraktBrevFp(std::int32_t PalleFp, std::int32_t& FraktBrevFp);
  // 2010: 1 and the server's text when it names duplicated pallets among
  // the comma-separated record numbers; 0 otherwise.
  std::int32_t CheckDuplicatePallets(const std::string& Fps, std::string& Text);
  // 2011: pallets made from the delivery (the first number), and all three.
  bool CountPalletsForDelivery(std::int32_t LevFp, std::int32_t& Count);
  bool GetDeliveryPalletCounts(std::int32_t LevFp, std::int32_t& N1, std::int32_t& N2,
                               std::int32_t& N3);
  // 2012: what is left on the pallet; empty when 0.
  std::int32_t GetPalletContentCount(std::int32_t PalleFp);
  bool IsPalletEmpty(std::int32_t PalleFp) { return GetPalletContentCount(PalleFp) == 0; }
  // 2013 (request 59): the pallet's waybill and invoice state.
  bool GetPalletLockInfo(std::int32_t PalleFp, TPalleLockInfo& Info);
  // MovePallet with CurrentContext and now.
  void SetPalletPosition(TPalleRecord& Palle);

  // ---- print and export ----------------------------------------------------------

  // The full printout of one pallet.
  void PrintPalletSheet(TEntityWindow* Form, TEntityPrint* Print, const TPalleRecord& Palle);
  // The selected pallets of List with their lines as XML into FileName
  // (blank: "TMP\PALLE_EXPORT.XML"; the name used comes back); true when at
  // least one pallet was written.
  bool ExportPalletsXml(const std::vector<std::int32_t>& PalleFps, std::int32_t& PalletCount,
                        std::string& FileName, std::int32_t& LineCount);
};

// True when Sscc makes a valid GS1-128 element (AI 00, 18 digits, our own
// check of the check digit); Code and Text (either may be null) get the
// element as the barcode carries it and as people read it.
bool PalletSsccDrawable(const std::string& Sscc, std::string* Code, std::string* Text);

extern TdBPalle* dBPalle;
