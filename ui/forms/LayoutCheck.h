#pragma once
// The layout check of a form, as the user sees it on a screen: what a
// person would find at once and an offscreen test otherwise would not.
//
// On a shown form, in the current language (CurrentLan), and on every page
// of its tab controls:
//   - every visible button, field, caption and group lies inside its parent
//     (so inside the window; a control on the page of a scroll area only
//     inside that page) and the window's frame inside the screen's work
//     area;
//   - no two sibling controls that show text overlap (a caption counts with
//     the room its text takes, a group box with its title);
//   - no caption is cut: the width of its text by the control's font fits
//     the control (captions, buttons, check boxes, radio buttons, group
//     titles).
// Each fault names the form, the control and the language.

#include <QRect>

#include <string>
#include <vector>

class QWidget;

struct TLayoutFault {
  std::string Form;      // the name the form was checked under
  std::string Control;   // the control: its object name, else its class and text
  int Language = 0;      // 1 bokmål, 2 English, 3 nynorsk
  std::string What;      // what is wrong, with the measures
  // "Form / Control [language]: What"
  std::string Text() const;
};

// Checks a shown top-level form against the work area Area (a screen's
// available geometry).
std::vector<TLayoutFault> CheckFormLayout(QWidget* Form, const std::string& FormName,
                                          const QRect& Area);

// Whether the caption of a caption, button, check box, radio button or
// group box is cut: Needed is the width its text takes by its font (with
// the control's own margins and marks), Has the width it has.
bool CaptionCut(const QWidget* Control, int& Needed, int& Has);

// How a control is named in a fault: its object name, else its class and
// text.
std::string LayoutControlName(const QWidget* Control);

// For a program that checks or draws forms offscreen: makes the offscreen
// platform's one screen Width x Height. Called before the QApplication is
// made; does nothing when another platform than "offscreen" was chosen.
void UseOffscreenScreenSize(int Width, int Height);
