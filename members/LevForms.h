#pragma once
// The supplier screens: the edit form of a firm (TLevEdit) and the
// overview of the firms (TLevOversikt) with its contact-person and e-mail
// buttons.

#include <cstdint>
#include <string>

#include "records/members/LevRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/udBForm.h"

class TMyEdit;
class TMyMemo;
class TMyCheck;
class TMyBitBtn;
struct TScreenArgs;

class TLevEdit : public TBuiltEdit<TLevRecord> {
 public:
  // The user level from which a firm may be marked as approved.
  static constexpr std::int32_t ApproveLevel = 8;

  TLevEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
           const void* Record, const std::string& Caption);

  TMyEdit* EName;
  QPlainTextEdit* MAddr;
  TMyEdit* EForetaksNr;
  TMyEdit* EKundeNr;
  TMyEdit* ETlf;
  TMyEdit* EMobil;
  TMyEdit* EEMail;
  TMyEdit* EWEB;
  TMyBitBtn* BtnWeb;
  TMyCheck* CGodkjent;
  TMyCheck* CMiljo;
  TMyCheck* CKunde;
  TMyCheck* CLeverandor;
  TMyCheck* CDrivstoff;
  QPlainTextEdit* MProdukt;
  QPlainTextEdit* MAnmerk;
  TMyBitBtn* BtnKontakter;

  void AfterFormCreate() override;
  // Leaving the name: a firm of the same name that is not this one is
  // reported (not refused), and the focus returns to the name.
  void ENameExit();
  // "&KontaktPersoner": a new firm is stored first; then the contact
  // persons of the firm. Returns the overview (null when the firm could
  // not be stored).
  QWidget* ShowContacts();
  // The name the record was loaded with.
  const std::string& LoadedName() const { return loadedName_; }
  // A changed name sets the name-change bit of the header's control byte.
  void MarkChangedFields(void* Record) override;

 protected:
  void AfterFill(const TLevRecord& Record) override;

 private:
  void UpdateFuel();
  std::string loadedName_;
};

class TLevOversikt : public TdBForm {
 public:
  static constexpr int TagContacts = 2001;
  static constexpr int TagEmail = 2002;

  TLevOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
               std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
               const std::string& Text);
  // The overview of the screen "TLevOversikt": the table and view values of
  // the arguments (view 1 when none is given). The registry applies the
  // standard options (ScreenRegistry.h).
  TLevOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* ESeek;
  TMyBitBtn* BtnKontakter;
  TMyBitBtn* BtnEmail;

  void FormMessage(TViewButtonMsg& Msg) override;
  void ListClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void FormShow() override;
  // The contact persons of the selected firm (null without exactly one).
  QWidget* ShowContacts();
  // The e-mail recipients of the marked firms (empty: none marked).
  std::string MarkedEmails();
};

// The supplier screens of the menu map ("TLevOversikt", "TPersonOversikt").
void RegisterLevScreens();
