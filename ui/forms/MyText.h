#pragma once
// The extra-text page of a record: any record of a table that has a text key
// can carry one free text, kept as a record of its own in the server table
// "TEXT" and addressed by the owning table's text key and the owning
// record's fp.
//
//   TdBText    the table object of "TEXT" (one global instance, created with
//              the other table objects): reads a text record, deletes a text
//   TEditText  the dialog in which a text is read and edited: OK saves,
//              "Slett" deletes, "Lukk" closes (asking about a changed text)
//
// The attached-text operation of the table objects drives the two: it reads
// the text record with lock, shows the dialog modally and, by its result
// (OK, No, Cancel), writes, deletes or unlocks.
//
// A text record is the 49-byte record header followed by the text in
// Windows-1252, NUL-terminated, in 2,097 bytes; a text therefore holds at
// most 2,047 bytes on the server, a line break (CR LF) counting two.

#include <QPlainTextEdit>

#include <cstdint>
#include <string>

#include "foundation/entity/dBView.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"
#include "records/ui/TextRecord.h"

// The longest text a text record holds, in bytes of Windows-1252 (CR LF
// counting two).
inline constexpr std::int32_t kMaxRecordTextLength = TextRecordSize - RecordHeaderSize - 1;

// The read modes of a text record (request 42).
inline constexpr std::int16_t kTextReadPlain = 0;  // the text print
inline constexpr std::int16_t kTextReadLock = 1;   // the text dialog

// ---------------------------------------------------------------------------
// TdBText

class TdBText : public TdbView {
 public:
  explicit TdBText(TEntityWindow* Owner = nullptr);

  // Request 42: the text record of the record Fp of the table with
  // TextKey, read with lock when Mode is 1. Buffer gets the whole reply
  // (the text record), Size its length. False when the exchange failed.
  bool ReadText(std::int32_t TextKey, std::int32_t Fp, std::int16_t Mode, std::string& Buffer,
                std::int32_t& Size);
  // Deletes a text: the text record (Record, whose header names it) is
  // written with an empty text (request 41), then its RecNo becomes 0. The
  // result of the write.
  bool DeleteRecordBuffer(void* Record, std::uint8_t FlagB, std::uint8_t Force) override;
  // Texts have no edit form of their own (they are edited in TEditText).
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;

  // The text of a text record as read (from offset 49 up to its NUL),
  // UTF-8; empty for a buffer shorter than the header.
  static std::string RecordTextOf(const std::string& Buffer);
};

// The program's text table (created with the other table objects; null
// until then).
extern TdBText* dBText;

// ---------------------------------------------------------------------------
// TEditText

class TEditText : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TEditText(QWidget* Owner = nullptr);

  QPlainTextEdit* MText;
  TMyBitBtn* BtnOK;      // "OK", modal result OK
  TMyBitBtn* BtnDelete;  // "Slett" / "Delete", modal result No
  TMyBitBtn* BtnClose;   // "Lukk" / "Close", modal result Cancel (OK after a
                         // changed text the user wants saved)

  bool ReadOnly() const { return readOnly_; }
  // Read-only: OK and Delete disabled for good (user level -11), the memo
  // read-only and painted cream.
  void SetReadOnly();

  // The memo's text with CR LF line breaks; SetText takes CR LF, LF or CR
  // and leaves the memo unmodified. The text is cut to what a text record
  // holds.
  std::string Text() const;
  void SetText(const std::string& Text);
  // Whether the user changed the text since it was set.
  bool Modified() const;

  // True when the memo was modified and the user answers Yes to "Do you
  // want to save".
  bool AskSave();

  // Escape: OK when AskSave; otherwise the form's own handling (close).
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  void BtnCloseClick();

  // The length of a text as a text record stores it (Windows-1252 bytes,
  // a line break counting two).
  static std::int32_t StoredLength(const QString& Text);

 private:
  // Cuts what was just typed or pasted when the text grew past what a text
  // record holds.
  void LimitLength(int Position, int Added);

  bool readOnly_ = false;
  bool limiting_ = false;
  int lastPosition_ = 0;
  int lastAdded_ = 0;
};

// Registers the text dialog ("TEditText", and "TEditText.ReadOnly") in the
// form registry of the developer tool. Calling it again changes nothing.
void RegisterTextPageForms();
