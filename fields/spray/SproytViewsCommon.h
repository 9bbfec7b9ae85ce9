#pragma once
// What the spraying journal's list screens share: the grower chosen in the
// member box, the year's first and last day, and the small widget helpers.
// Used by the spraying views' own files only.

#include <QComboBox>
#include <QEvent>
#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/lib/CodeLists.h"

struct TMedlemRecord;
class TFilterRow;
class QWidget;
class TFKLookup;
class TMyEdit;
class TMyLabel;

// The member box of a filter row, after its caption "Produsent": shows
// the grower, read-only (pressing it opens the member search).
TMyEdit* SproytBarMemberBox(TFilterRow& Bar);
// A combo named Name added to the filter row after its caption.
QComboBox* SproytBarCombo(TFilterRow& Bar, const char* Name, const char* Nb, const char* En,
                          const char* Nn);
// A code lookup (category Category) named Name added to the filter row
// after its caption.
TFKLookup* SproytBarLookup(TFilterRow& Bar, const char* Name, const char* Category, const char* Nb,
                           const char* En, const char* Nn);

// A grower as the lists show him.
struct TSproytGrower {
  std::int32_t MedlemsNr = 0;
  std::int32_t MedlemFp = 0;
  std::string Navn;  // first name, a blank and the name
  // "number name" as the member box shows it.
  std::string Text() const;
};

// Reads the member record Fp: number and name into Grower (and the record
// into Record when given). False, Grower untouched, when it cannot be read.
bool SproytReadGrower(std::int32_t Fp, TSproytGrower& Grower, TMedlemRecord* Record = nullptr);
// The logged-in member as a grower (number, fp and name from the login).
TSproytGrower SproytLoginGrower();
// The member search for the grower of a list (RecNo in: the current grower,
// out: the chosen one); the dialog's result.
std::int32_t SproytSearchGrower(QWidget* Owner, std::int32_t& RecNo);
// The current year (from today's day number).
int SproytCurrentYear();
// The year a combo shows; an unreadable year counts as the current one.
int SproytComboYear(const QComboBox* Combo);
// 1 January and 31 December of Year as day numbers.
std::int32_t SproytFirstDay(int Year);
std::int32_t SproytLastDay(int Year);
// The spraying groups of FillSprayGroupCombo into a combo; Count above 0
// keeps only the first Count of them.
void SproytFillGroupCombo(QComboBox* Combo, int Count = 0);

// Runs Action when the watched control is pressed with the mouse.
class TSproytPressFilter : public QObject {
 public:
  TSproytPressFilter(QObject* Parent, std::function<void()> Action)
      : QObject(Parent), action_(std::move(Action)) {}

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::MouseButtonPress && action_) {
      action_();
      return true;
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  std::function<void()> action_;
};
