#pragma once
// The system settings form TSystemConfig: the dialog in which an
// administrator edits the system settings record (SystemConfigRecord.h).
//
// On creation it reads a fresh copy of the record from the server and shows
// it on twelve tab pages; OK copies the controls back into the record and
// stores it whole on the server; Cancel closes without saving. A few buttons
// act at once (the privacy document, the maker's SMS account, the lot-number
// counter on OK, the recalculation of work records).
//
// The controls are described by one table of fields (object name, tab and
// group, caption, kind of control, place in the record and conversion), from
// which the pages are built, filled and read back; every control can be
// found by its object name (Control<T>). A field of the record that no
// control edits is carried unchanged, byte for byte.
//
// Saving needs the right to change the system settings (access area
// "System oppsett" or the administrator level), which the server checks: a
// refusal is shown with the server's reason, the form stays open with every
// value the user typed, and the in-memory settings stay as they were.
//
// User-interface thread only.

#include <QFrame>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/UMyLanForm.h"

class QButtonGroup;
class QComboBox;
class QTabWidget;
class TMyTabSheet;
class TSettingsLayout;

// ---------------------------------------------------------------------------
// Settings of the form that are not kept in the record

// The pallet pool's default account, which the form does not show (a user
// name or password equal to it is shown blank). Kept in the server's
// settings file of the pool (pallets/waybill/WaybillSend.h, keys
// DefaultUser, DefaultPassword), which the server hands only to the logins
// that report pallets; empty when the file or a key is missing or refused,
// and an empty value is never blanked.
struct TPalletPoolDefaults {
  std::string UserName;
  std::string Password;
};
TPalletPoolDefaults ReadPalletPoolDefaults();

// Stores Rec on the server as the system settings (server function 2013).
// True when the server stored it: SystemConfig then holds the record the
// server returned and the apply steps have run. False when the server
// refused it or the exchange failed: Reason then says why (a triple-language
// text or the server's text) and SystemConfig is unchanged.
bool StoreSystemConfig(const TSystemConfigRecord& Rec, std::string& Reason);

// ---------------------------------------------------------------------------
// A colour shape: a small framed square showing a Windows RGB colour; a
// click lets the user choose another colour.

class TColourShape : public QFrame {
 public:
  explicit TColourShape(QWidget* Parent = nullptr);
  std::int32_t Colour() const { return colour_; }
  void SetColour(std::int32_t Rgb);
  // Called on a left click (the form opens the colour dialog).
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  std::int32_t colour_ = 0;
};

// ---------------------------------------------------------------------------
// TSystemConfig

class TSystemConfig : public TMyLanForm2 {
  Q_OBJECT
 public:
  // Loads the record from the server and fills the controls.
  explicit TSystemConfig(QWidget* Owner = nullptr);
  ~TSystemConfig() override;

  // What one entry of the table that builds the form is.
  enum class TKind : std::uint8_t {
    Tab, Group, EndGroup, Column,  // layout: a page, a group box, a column
    Row,         // a row caption; the entries marked SameRow follow on it
    Special,     // a part the form builds itself (named by Name)
    Text,        // ShortStr of Size characters in a one-line edit
    Password,    // the same, shown masked
    Shown,       // the same, read-only and never saved
    ReadOnly,    // the same, read-only, saved from what it shows
    Memo,        // ShortStr of Size characters, lines separated by CR LF
    Combo,       // ShortStr of Size characters in an editable list
    Int,         // int32; a text that is not a number gives 0
    IntShown,    // int32 shown; stored by the form's own step
    Int64Text,   // int64 shown as decimal digits
    Float,       // double through the number setter; not a number gives 0
    IntAsFloat,  // int32 shown through the number setter
    Check,       // flag (one byte)
    RadioFlag,   // flag (one byte) set when this radio is selected
    RadioNot,    // shows the negation of a flag (saved by its partner)
    RadioCode,   // selects value Size of a code of Width bytes (1 or 4)
    Colour,      // int32 RGB colour in a colour shape
    SalaryText,  // ShortStr of the salary set-up shown (offset in the set-up)
    SalaryFloat, // double of the salary set-up shown
    SalaryTime,  // time-of-day double of the salary set-up shown
  };
  enum TFlags : std::uint8_t { SameRow = 1, Hidden = 2 };
  struct TField {
    TKind Kind;
    std::string Name;     // object name of the control ("EEMail")
    std::string Caption;  // triple-language caption ("¦Bokmål¦English¦¦")
    std::size_t Offset;   // place in the record (in the set-up for Salary...)
    int Size;             // characters of a text; value of a RadioCode; tag
    int Width;            // field width in characters; bytes of a RadioCode
    std::uint8_t Flags;
  };
  // The table, in the order of the pages.
  static const std::vector<TField>& Fields();

  // The pages, in order.
  QTabWidget* PageControl = nullptr;
  std::vector<TMyTabSheet*> Tabs;

  // Any control of the form by its object name (null when there is none).
  template <class T>
  T* Control(const std::string& Name) const {
    return findChild<T*>(QString::fromStdString(Name));
  }

  // Controls the form's own steps work with.
  TMyGroup* GParts = nullptr;
  QComboBox* CBSalaryNr = nullptr;
  TMyDate* DUpdate1 = nullptr;
  TMyDate* DUpdate2 = nullptr;
  TMyBitBtn* BtnSalaryUpdate = nullptr;
  TMyBitBtn* BtnFTPSetup = nullptr;  // opens the EDI file exchange, profiles editable
  TMyBitBtn* BtnShowGDPRDoc = nullptr;
  TMyBitBtn* BtnDocGDPRRef = nullptr;
  TMyBitBtn* BtnDelGDPRDoc = nullptr;
  TMyEdit* ESorteringNextBatchNo = nullptr;
  TMyCheck* CUseSaltbergSms = nullptr;
  // The production plan service's password: never shown; a text typed
  // here replaces the stored one when the form is saved.
  TMyEdit* EPlanPassword = nullptr;
  TMyLabel* LSMS_SaltbergSmsEnabledBy = nullptr;

  // The record as the form holds it (loaded at creation, changed by the
  // immediate actions, the salary set-ups as last stored from the controls).
  const TSystemConfigRecord& Record() const { return rec_; }
  // The salary set-up shown (1-6).
  int SalaryShown() const { return salaryShown_; }

  // Fills every control from the form's record.
  void FillControls();
  // Takes the controls into Rec (the steps of OK without the server).
  void StoreControls(TSystemConfigRecord& Rec);
  // OK: the lot counter to the server, the record stored, the form closed;
  // a refused save keeps the form open (see the file comment).
  void BtnOKClick();
  void BtnCancelClick();

  // The immediate actions.
  void SalaryNrChanged(int Index);
  void BtnSalaryUpdateClick();
  void ItemNameClick(TMyEdit* Edit);
  void BtnShowGDPRDocClick();
  void BtnDocGDPRRefClick();
  void BtnDelGDPRDocClick();
  void PalleNrRadioClick(int Mode);
  void RekVismaBusinessClick();
  void UseSaltbergSmsClick();
  void ColourShapeClick(TColourShape* Shape);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildPages();
  void BuildSpecial(const std::string& Name, TSettingsLayout& Layout);
  void ShowSalary(int SetupNo);
  void StoreSalary(int SetupNo, TSystemConfigRecord& Rec);
  void SetGdprButtons();
  void Message(const std::string& Text);

  // The controls bound to entries of the table.
  std::vector<std::pair<const TField*, QWidget*>> bound_;
  std::vector<QButtonGroup*> radioGroups_;
  TSystemConfigRecord rec_{};
  int salaryShown_ = 1;
  std::uint8_t palleNrModeLoaded_ = 0;
};

// Registers the screen "TSystemConfig": created non-modally, owned by the
// opener's window.
void RegisterSettingsScreens();
