#pragma once
// The filter row above the payment lists: a bar in the form's top panel
// holding, left to right, captioned choices (the member, codes, the period)
// and the buttons; and the member search the lists share.

#include <cstdint>
#include <functional>
#include <string>

class QHBoxLayout;
class QObject;
class QWidget;
class TFKLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TdbView;
struct TMedlemRecord;

// The first day of the year of today.
std::int32_t PaymentFirstOfYear();

// The member's name as its table writes it (its name fields when the table
// gives none), at most 60 characters.
std::string PaymentMemberName(TdbView* Members, const TMedlemRecord& Member);

// The member field's text while no member is chosen.
extern const char* const kPaymentNoMemberText;

class TPaymentFilterBar {
 public:
  // The bar ("FilterBar") in the form's TopPanel, its row without side margins.
  explicit TPaymentFilterBar(QWidget* TopPanel);

  QWidget* Bar() const { return bar_; }
  QHBoxLayout* Row() const { return row_; }

  // A caption in the current language.
  TMyLabel* Label(const char* Nb, const char* En, const char* Nn);
  // The read-only member field ("EMedlem"): a click on it reaches Filter's
  // event filter.
  TMyEdit* MemberField(QObject* Filter, int Width);
  // A code choice of the category (e.g. "F1" main group).
  TFKLookup* Code(const char* Name, const char* Category, int MinWidth);
  // A date field showing Day.
  TMyDate* Date(const char* Name, std::int32_t Day);
  // A button captioned in the current language.
  TMyBitBtn* Button(const char* Name, const char* Nb, const char* En, const char* Nn);
  // Fills the rest of the row and places the bar under the panel's buttons.
  void Finish(int Width);

 private:
  QWidget* topPanel_;
  QWidget* bar_;
  QHBoxLayout* row_;
};

// The member search ("VP") from a member field. Chosen (record number above
// 0) or Cleared ("no member" answered): OnChoice gets the record number (0 when
// cleared) and says whether the choice took. False when nothing changed.
bool PaymentSearchMember(QWidget* Parent, TdbView* Members, std::int32_t CurrentFp,
                         const std::function<bool(std::int32_t)>& OnChoice);

// The same search for a list that keeps the member's record: SetMember gets
// the chosen member (null when cleared). False when nothing changed or the
// chosen member could not be read.
bool PaymentSearchMemberRecord(QWidget* Parent, TdbView* Members, std::int32_t CurrentFp,
                               const std::function<void(const TMedlemRecord*)>& SetMember);
