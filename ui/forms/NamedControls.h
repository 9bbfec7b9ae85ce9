#pragma once
// The bare controls of the hand-placed forms, each made with its object name
// (the layout check and the tests find controls by it), in the current
// language and, for edits and dates, at a fixed width; the captions beside
// them, in hand-placed and in laid-out forms; and the read-only fields that
// open a choice when clicked.
//
// Captions are triple-language texts ("¦Bokmål¦English¦Nynorsk¦¦", or one
// text for all three) or the three texts apart; a caption follows the
// language when its form is translated.

#include <functional>
#include <string>

#include "ui/forms/Myedits.h"

class QBoxLayout;
class QGridLayout;
class QWidget;

// An edit of Type; real edits show as many decimals as the value has.
TMyEdit* NamedEdit(QWidget* Parent, const std::string& Name, int Width,
                   FDataTypeItems Type = eString);
// A button captioned in bokmål, English and nynorsk that is never the
// form's default button (Enter stays with the edits).
TMyBitBtn* NamedButton(QWidget* Parent, const std::string& Name, const char* Bokmal,
                       const char* English, const char* Nynorsk);
TMyCheck* NamedCheck(QWidget* Parent, const std::string& Name, const char* Bokmal,
                     const char* English, const char* Nynorsk);
TMyRadio* NamedRadio(QWidget* Parent, const std::string& Name, const char* Bokmal,
                     const char* English, const char* Nynorsk);
TMyDate* NamedDate(QWidget* Parent, const std::string& Name, int Width);

// ---------------------------------------------------------------------------
// Labels and captions

// A label in bokmål, English and nynorsk (an empty nynorsk text shows the
// bokmål one); Name its object name, none when empty.
TMyLabel* NamedLabel(QWidget* Parent, const std::string& Name, const char* Bokmal,
                     const char* English, const char* Nynorsk);
// The same from one triple-language text.
TMyLabel* NamedLabel(QWidget* Parent, const std::string& Name, const std::string& Caption);
// Places a label of a hand-placed form at (X, Y), Width wide (0: as wide as
// its longest language needs) and 17 high; returns it.
TMyLabel* PlaceLabel(TMyLabel* Label, int X, int Y, int Width = 0);

// The caption of Control in a hand-placed form: a label of the control's
// parent whose right edge stands Gap pixels left of the control, centred on
// it from top to bottom and as wide as its longest language needs, so that
// it fits in every language. The label's buddy is the control.
TMyLabel* CaptionBeside(QWidget* Control, const std::string& Caption,
                        const std::string& Name = {}, int Gap = 6);
// The caption above Control in a hand-placed form (over its left edge, 2
// pixels between them).
TMyLabel* CaptionAbove(QWidget* Control, const std::string& Caption,
                       const std::string& Name = {});
// The caption and Control side by side at the end of a row of a laid-out
// form.
TMyLabel* AddCaptioned(QBoxLayout* Row, const std::string& Caption, QWidget* Control,
                       const std::string& Name = {});
// The caption in Column and Control in Column + 1 of a grid's Row.
TMyLabel* AddCaptioned(QGridLayout* Grid, int Row, int Column, const std::string& Caption,
                       QWidget* Control, const std::string& Name = {});

// ---------------------------------------------------------------------------
// Fields that open a choice

// Field becomes a read-only field that runs Choose when it is clicked, or
// when Enter, Space or F4 is pressed while it has the focus (the keyboard
// reaches it with Tab), as long as it is enabled: the member, item or
// price group chosen in a search that Choose opens. Field keeps the
// read-only look and shows a pointing hand.
void ClickToChoose(TMyEdit* Field, std::function<void()> Choose);
