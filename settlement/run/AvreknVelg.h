#pragma once
// The settlement run form: the office chooses main group, sales
// organisation, period, subgroups and price parts, lists the growers who
// have something to settle, test-runs their statements, locks the selection
// on the server and runs the settlement in one of its modes (print, mail,
// accounting file, finish, report, extras for the next settlement).
//
// The run itself (RunSettlement, FillPayment) is in AvreknRun.cpp.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "records/settlement/AvreknRecords.h"
#include "settlement/run/Avrekning.h"
#include "ui/forms/NoteMemo.h"
#include "ui/forms/UMyLanForm.h"

class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QListWidget;
class TAvrekning;
struct TAvrGrower;
struct TAvrRun;
struct TPaymentRecord;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyRadio;
class TPrint;
class TView;
struct TMedlemRecord;

// The message text file of the statements (beside the program).
inline constexpr const char* kAvreknTextFile = "CONFIG/AvrekningText.cfg";
// The folder of the run's files (statements, accounting file, report).
inline constexpr const char* kAvreknFolder = "AVREKNING";

// "SamleListe_" + first and last settlement number (5 digits) + ".PDF".
std::string AvreknReportFileName(std::int32_t FirstNo, std::int32_t LastNo);
// The statement PDF of one member: settlement number (5 digits) + " - " +
// member number + ".PDF".
std::string AvreknPdfFileName(std::int32_t SettlementNo, std::int32_t MemberNo);
// The plausible addresses of a member's e-mail field (";"-separated, each
// trimmed), in order.
std::vector<std::string> AvreknMailAddresses(const std::string& Field);

// The caption of price part Part (1-10: ecological, premium, historic,
// additions 4 to 10) as a three-language text, from the name the system
// settings give it: a built-in title of the settings ("Økologisk",
// "Historisk", "Premium", "EgenFrakt") in whichever language it was chosen
// shows in the current one; another name as it stands; no name the part's
// own ("Økologisk", "Premium", "Historisk", "Tillegg 4" ... "Tillegg 10").
std::string AvreknPricePartCaption(int Part, const std::string& SettingsName);

// Where a statement goes "to the printer": the workstation's default
// printer unless something else is installed (the tests install a PDF
// printer). True when it was printed.
THookSlot<bool(TPrint& Document)>& AvreknPrinterSink();
// The access area of the right to finish a settlement ("Avrekning"):
// character 33 of the user's access string.
inline constexpr int AvreknAccessArea = 33;
// The current user may lock and finish settlements. Unless something else
// is installed, the login's access area 33.
THookSlot<bool()>& AvreknFinishRight();

class TAvreknVelg : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TAvreknVelg(QWidget* Owner);
  ~TAvreknVelg() override;

  // ---- controls ----
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKSalgOrg;
  TMyRadio* RSalgsOrgProdusent;
  TMyRadio* RSalgsOrgLevering;
  QListWidget* CheckListBox1;
  TMyBitBtn* BtnSelUnderGruppe;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyEdit* ETittel;
  TMyDate* DAvrek;
  TMyDate* DBank;
  TMyCheck* CAvrekn[11];  // 0 base price, 1-10 the price parts of the settings
  TMyCheck* CTrekkAkonto;
  TMyCheck* CAkonto;
  TMyEdit* EKrPrKg;
  TMyEdit* EKrSum;
  TMyCheck* CIgnoreAvreknDay;
  TMyCheck* CSortLevUpdateOnly;
  TMyCheck* CByDelivery;
  TMyCheck* CByDeliveryWithDateOutOnly;
  TMyCheck* CAllPalletsOnFraktBrev;
  TMyLabel* LAllPalletsOnFraktBrev;
  QGroupBox* GMelding;
  TNoteMemo* MNote;
  TMyRadio* RMsgNone;
  TMyRadio* RMsgSalgsOrg;
  TMyRadio* RMsgText;
  TMyRadio* RMsgBoth;
  TMyBitBtn* BtnVisHovedGruppe;
  TView* View1;
  TMyLabel* LAnt;
  TMyBitBtn* BtnSelect;
  TMyBitBtn* BtnUpdate;
  TMyRadio* RKontroller;
  TMyRadio* RPDF1;
  TMyRadio* RRapportVis;
  TMyBitBtn* BtnStart1;
  TMyBitBtn* BtnLagTrekk;
  QGroupBox* GAvregning;
  TMyRadio* RPrint;
  TMyRadio* RTransfer;
  TMyRadio* RMarker;
  TMyRadio* RRapport;
  TMyRadio* REpost;
  TMyBitBtn* BtnStart2;
  TMyBitBtn* BtnLock;
  TMyBitBtn* BtnUnlock;
  TMyBitBtn* BtnSetNr;
  TMyBitBtn* BtnPakkeTrekk;
  TMyBitBtn* BtnVisTillegg;
  TMyBitBtn* BtnVisPaller;
  TMyLabel* LStatus;
  TMyLabel* LInfo;
  TMyBitBtn* BtnCancel;

  // ---- handlers ----
  void FKHovedGruppeFKChanged();
  void FKSalgOrgFKChanged();
  void UpdateMedlemListe();
  void View1ListSelChanged();
  void BtnSelectClick();
  void BtnSelUnderGruppeClick();
  void CheckListBox1ClickCheck();
  void Date1Exit();
  void Date2Exit();
  void CAkontoClick();
  void EKrPrKgChange();
  void EKrSumChange();
  void CSortLevUpdateOnlyClick();
  void CByDeliveryClick();
  void LAllPalletsOnFraktBrevClick();
  void RMsgNoneClick();
  void RMsgSalgsOrgGruppeClick();
  void RMsgTextClick();
  void RMsgBothClick();
  void MNoteExit();
  void BtnVisHovedGruppeClick();
  void BtnPakkeTrekkClick();
  void BtnVisTilleggClick();
  void BtnVisPallerClick();
  void BtnSetNrClick();
  void BtnLockClick();
  void BtnUnlockClick();
  // Start1: the test runs; else the final modes. The mode run, 0 when none.
  std::int32_t BtnStartClick(bool Start1);
  void BtnLagTrekkClick();
  void BtnCancelClick();

  // ---- own operations ----
  // The request record of the form's choices (member, delivery reference
  // and run mode are the caller's).
  void FillAvreknParam(TAvreknParam& Param) const;
  void LagMedlemListe();
  void FyllUnderGrupper();
  std::string UnderGruppeTekst(const std::string& Separator) const;
  bool AlleUnderGrupper() const;
  // Modes 1-8 over the selected growers.
  void RunSettlement(std::int32_t Mode);
  // The payment record of one member's settlement.
  void FillPayment(const TAvrekning& Avrekning, const TMedlemRecord& Member,
                   TPaymentRecord& Payment) const;

  // ---- state ----
  bool Laast() const { return laast_; }
  bool AvregnPaller() const { return avregnPaller_; }
  bool AskOnClose() const { return askOnClose_; }
  // Fetches one member's settlement (FetchAvrekning unless replaced).
  std::function<bool(TAvrekning& Avrekning)> Fetch;

  // The totals of the last run: its members' report lines added up.
  const TAvreknSums& Totals() const { return totals_; }
  // What the last run did: members done, marked records, printed and mailed
  // statements, and the growers it could not settle (names in the message).
  std::int32_t RunDone = 0, RunMarked = 0, RunPrinted = 0, RunMailed = 0;
  std::string RunProblems;
  // The file the last run of mode 3 or 7 saved (empty: none).
  std::string RunFile;

 protected:
  void FormShow() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void FormClose(TCloseAction& Action) override;

 private:
  // The panels of the form, top to bottom, and what it shows when it opens.
  QWidget* ChoicesPanel();
  QWidget* SelectionPanel();
  QWidget* PricePartsPanel(QWidget* Parent);
  // The caption of price part Part in the three languages.
  void SetPricePartCaption(int Part, const std::string& SettingsName);
  QWidget* MessagePanel();
  void MemberListPanel(QVBoxLayout* Main);
  QHBoxLayout* RunPanel();
  void SetDefaults();
  void Wire();

  void SetTag1015Editable(bool Editable);
  bool FinishAllowed() const;
  std::string SalgOrgComment(const std::string& Code) const;
  bool ReadTextFile(std::string& Text) const;
  // The lock check (server function 2020 on the members); true when the
  // server answered that records are locked; Group and Day what it named.
  bool LockCheck(const std::string& Group, std::string& LockedGroup, std::int32_t& LockDay);
  std::string OptionLetters() const;
  std::string FilterLetters(bool Lock) const;
  std::int32_t LineSettlementNo(std::int32_t Line) const;
  std::int32_t LineMemberNo(std::int32_t Line) const;
  // Statement of one member as its own document: into PdfFile, or to the
  // printer when PdfFile is empty.
  bool StatementDocument(TAvrekning& Avrekning, std::int32_t SettlementNo,
                         const std::string& Title, const std::string& PdfFile);
  std::string RunMessage(const TMedlemRecord& Member) const;
  // The settlement run's steps (AvreknRun.cpp).
  bool StartRun(TAvrRun& R);
  bool SettleGrower(TAvrRun& R, std::int32_t Line);
  void OutputGrower(TAvrRun& R, TAvrGrower& G);
  void StatementOnPaper(TAvrRun& R, TAvrekning& A, std::int32_t SettlementNo, const std::string& Title,
                        const std::string& MemberName);
  std::string NotPrintedLine(TAvrRun& R, const std::string& MemberName);
  void MailStatement(TAvrRun& R, TAvrGrower& G);
  void PayAndMark(TAvrRun& R, TAvrGrower& G);
  bool ArchiveStatement(TAvrRun& R, TAvrGrower& G, const TPaymentRecord& Pay);
  void FinishRun(TAvrRun& R);
  void FinishReport(TAvrRun& R);
  void OfferUnprinted(TAvrRun& R);

  std::int32_t savedFirstDay_ = 0;
  std::int32_t savedLastDay_ = 0;
  bool laast_ = false;
  bool avregnPaller_ = false;
  bool sortProsentAlt_ = false;
  bool askOnClose_ = false;
  bool noteChanged_ = false;
  std::int32_t trekkFp_ = 0;
  std::int32_t leveringRef_ = 0;
  std::uint8_t prisDeler_[AvreknPrisDeler]{};
  double akontoKrPrKg_ = 0;
  std::string markerCaption_[3];
  std::string closeQuestion_;
  TAvreknSums totals_;
};

void RegisterAvreknVelgScreens();
void RegisterAvreknVelgFormsForLayout();
