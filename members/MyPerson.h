#pragma once
// The contact-person table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/members/PersonRecord.h"

// The settings file on the server that holds the titles of the definable
// fields, and how long titles read from it are trusted (days).
inline constexpr const char* PersonConfigFile = "Person.cfg";
inline constexpr double PersonTitlesMaxAge = 2.0 / (24 * 60);

// Contact persons of table "Person"; the contact-person edit form
// (TPersonEdit) comes from RegisterMembers.
class TdBPerson : public TTableEditForm<TdBPerson, "TdBPerson"> {
 public:
  explicit TdBPerson(TEntityWindow* Owner = nullptr);

  // The titles of the nine definable fields (six fields, three check
  // boxes), at most 255 characters each.
  std::array<std::string, PersonDefFieldCount> DefFieldTitles;
  // When the titles were last read or saved (0: never).
  double TitlesTime = 0;
  // How many times the titles were read from the server (for the log).
  std::int32_t TitleReads = 0;

  // Last name, a blank and first name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // Title first and last name, body the address.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The base initialisation; added in an overview whose grid carries a
  // firm, the firm's record number and name.
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The text search of the records (the search dialog, then an overview of
  // the records found).
  void Search(TEntityWindow* Owner, std::int32_t Left, std::int32_t Top,
              const std::string& DepartmentText, bool WithDepartment,
              std::int32_t Department) override;
  // Reads "Person.cfg" unless the titles were read less than two minutes
  // ago; a missing key (or file) gives "Def " and the number.
  void LoadDefFieldTitles();
  // Writes the nine titles to "Person.cfg" on the server; true when stored.
  bool SaveDefFieldTitles();
  // The default title of a definable field (1-9).
  static std::string DefaultTitle(int Number);
  // The settings text of the titles, and the titles of a settings text.
  static std::string TitlesText(const std::array<std::string, PersonDefFieldCount>& Titles);
  static std::array<std::string, PersonDefFieldCount> TitlesOf(const std::string& Text);

  // The e-mail recipients of the persons: the firm e-mail, or the private
  // one when that is blank, each followed by ";"; persons with neither
  // (or that cannot be read) are left out.
  std::string EmailRecipients(const std::vector<std::int32_t>& Fps);
  // The address a person's mail goes to (blank: none).
  static std::string EmailOf(const TPersonRecord& Person);

  // Function 2003 after the titles were saved; the reply is not used.
  void TitlesSaved();
};

// The firm an overview's grid carries for persons added there (set by the
// supplier screens): the grid's user values.
void SetGridFirm(TLinkView* View, std::int32_t FirmRecNo, const std::string& FirmName);
bool GridFirm(TLinkView* View, std::int32_t& FirmRecNo, std::string& FirmName);

// The program's table objects.
extern TdBPerson* dBPerson;
