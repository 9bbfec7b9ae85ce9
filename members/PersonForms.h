#pragma once
// The contact-person screens: the overview of one firm's persons
// (TPersonOversikt), the edit form of a person (TPersonEdit) and the dialog
// that sets the titles of the definable fields (TPersonSetupDefFields).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/members/PersonRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyCheck;
class TMyDateTime;
class TMyEdit;
class TMyLabel;
class TMyMemo;
class TViewForm;
struct TScreenArgs;

class TPersonEdit : public TBuiltEdit<TPersonRecord> {
 public:
  TPersonEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);

  TMyEdit* EFornavn;
  TMyEdit* EEtternavn;
  QPlainTextEdit* MAdresse;
  TFKLookup* FKLand;
  QPlainTextEdit* MNotat;
  TMyEdit* ETelefon;
  TMyEdit* EEMail;
  TMyEdit* EStilling;
  TMyEdit* EFirmaTelefon;
  TMyEdit* EFirma;        // read-only: the firm's name
  TMyBitBtn* BtnFirma;    // chooses the firm
  TMyEdit* EFirmaEMail;
  TMyEdit* EMobil;
  TMyEdit* EKinName;
  QComboBox* CForhold;
  TMyEdit* EKinTelefon;
  TFKLookup* FKDef1;
  TMyEdit* EDef2;
  TMyEdit* EDef3;
  TMyEdit* EDef4;
  TMyDateTime* EDef5;
  TMyEdit* EDef6;
  std::array<TMyLabel*, 6> LDef{};
  std::array<TMyCheck*, 3> CDef{};
  TMyBitBtn* BtnOppsett;

  void AfterFormCreate() override;
  // The titles of the table object shown as the captions.
  void ShowTitles();
  // "Oppsett": the titles dialog; true when new titles were saved.
  bool SetupTitles();
  // Sets the person's firm (record number and name).
  void SetFirm(std::int32_t RecNo, const std::string& Name);
  // The firm's record number the form holds.
  std::int32_t FirmRecNo() const { return firmRecNo_; }

 protected:
  void RecordLoaded(void* Record) override;
  void AfterFill(const TPersonRecord& Record) override;
  void AfterRead(TPersonRecord& Record) override;

 private:
  std::int32_t firmRecNo_ = 0;
};

// The nine titles of the definable fields in nine edits; OK/Cancel.
class TPersonSetupDefFields : public TMyLanForm2 {
 public:
  TPersonSetupDefFields(QWidget* Owner,
                        const std::array<std::string, PersonDefFieldCount>& Titles);
  std::array<TMyEdit*, PersonDefFieldCount> ETitle{};
  std::array<std::string, PersonDefFieldCount> Titles() const;
};

class TPersonOversikt : public TdBForm {
 public:
  static constexpr int TagFirm = 2001;
  static constexpr int TagEmail = 2002;

  TPersonOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                  std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                  const std::string& Text);
  // The overview of the screen "TPersonOversikt": the table and view values
  // of the arguments (view 1 when none is given). The registry applies the
  // standard options (ScreenRegistry.h).
  TPersonOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* ESeek;
  TMyBitBtn* BtnFirma;
  TMyBitBtn* BtnEmail;

  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;
  // "Leveran&dør": the firm of the selected person in its edit form.
  TRecordEditForm* ShowFirm();
  std::string MarkedEmails();
};

// The contact persons of a firm: the overview with view type 1, view number
// 1 and the firm's record number as first parameter, its grid carrying the
// firm for persons added there, sorted by its first column; shown at Left,
// Top. Null when there is no person table.
TPersonOversikt* OpenContactPersons(QWidget* Owner, std::int32_t FirmRecNo,
                                    const std::string& FirmName, int Left, int Top);

// A search field "Søk" / "Seek" in an overview's top panel: typing brings
// the first line holding the text to the top.
TMyEdit* AddSeekField(TViewForm* Form);

// The fps of the marked lines of an overview's grid.
std::vector<std::int32_t> MarkedFps(TViewForm* Form);

// Hands the addresses to the mail program as blind-copy recipients, with a
// subject and a body of one blank, shown for editing first. Nothing for an
// empty list.
bool MailToRecipients(const std::string& Recipients);
