#pragma once
// The bare controls of the hand-placed forms, each made with its object name
// (the layout check and the tests find controls by it), in the current
// language and, for edits and dates, at a fixed width.

#include <string>

#include "ui/forms/Myedits.h"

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
