#pragma once
// The small dialogs of the delivery overview's store actions: how the
// in-store date of the selected deliveries is set ("Inn på lager") and the
// store room and position they get ("LagerPos"). Each is an OK/Cancel
// dialog; the caller shows it modally and reads its controls after OK.

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TMyDate;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TMyRadio;

// How the in-store date is to be set.
enum class TInnPaLagerValg {
  DeliveryDate,  // the delivery note's date
  SelectedDate,  // the date of EDato
  NoDate,        // no date: not in store
};

class TLeveringInnPaLagerDato : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TLeveringInnPaLagerDato(QWidget* Owner = nullptr);

  TMyGroup* GDato;         // "Dato inn på lager settes til" / "Set date into store"
  TMyRadio* RDateCreated;  // "Følgebrevs dato" / "Delivery date", checked at start
  TMyRadio* RDateSelected; // "Valgt dato" / "Selected date": enables EDato
  TMyRadio* RDateZero;     // "Ingen dato (ikke på lager)" / "No date (not into store)"
  TMyDate* EDato;          // today at creation

  // The radio button checked.
  TInnPaLagerValg Valg() const;
  // The day number of EDato.
  std::int32_t SelectedDay() const;
  // OK with "Valgt dato" and a date that is not valid shows the date's
  // message and keeps the dialog open with the focus in the date.
  void BtnOKClick();

 private:
  void RadioChanged();
};

class TLeverEditRom : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TLeverEditRom(QWidget* Owner = nullptr);

  TMyLabel* LRom1;    // "Rom" / "Room"
  TFKLookup* FKRom1;  // store rooms (category "RM"), tag 1
  TMyLabel* LPos1;    // "Posisjon" / "Position"
  TMyEdit* EPos1;     // a whole number, tag 1

  // The room code (12 characters) and the position.
  std::string RoomCode() const;
  std::int32_t Position() const;
  // OK with a position that is not a whole number (blank is 0) says so and
  // keeps the dialog open with the focus in the position.
  void BtnOKClick();
};

// Registers the delivery dialogs (these two and the price-group dialog) in
// the form registry, for the layout check. Calling it again changes nothing.
void RegisterDeliveryDialogFormsForLayout();
