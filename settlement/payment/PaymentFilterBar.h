#pragma once
// What the filter rows of the payment lists share: the year's first day
// they start from, the member field's text while no member is chosen, the
// member's name and the member search behind the member field.

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

class TdbView;
struct TMedlemRecord;

// The first day of the year of today.
std::int32_t PaymentFirstOfYear();

// The member's name as its table writes it (its name fields when the table
// gives none), at most 60 characters.
std::string PaymentMemberName(TdbView* Members, const TMedlemRecord& Member);

// The member field's text while no member is chosen.
extern const char* const kPaymentNoMemberText;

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
