#pragma once
// What the field overviews share: picking the grower to list and opening
// the spraying journal of the chosen field.

#include <cstdint>

class QWidget;
class TEntityWindow;
class TView;

// The member search dialog (producers only); the chosen member's record
// number, 0 when cancelled or when there is no member table.
std::int32_t ChooseFieldGrower(TEntityWindow* Owner);

// The spraying journal of the one field selected in View for Year (a
// message titled with Owner's caption when not exactly one line is
// selected); the opened screen, nullptr when none.
QWidget* OpenFieldSpraying(QWidget* Owner, TView* View, std::int32_t Year);
