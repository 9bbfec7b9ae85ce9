#pragma once
// Making a form fit the screen it opens on.
//
// A form taller or wider than the room its screen gives it keeps its
// buttons along its bottom edge and gets its other controls into a scroll
// area above them, so that the user scrolls the fields instead of a window
// that reaches beyond the screen. The form itself stays one window.

#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

// The frame the window system draws around a top-level window: the one it
// has when the window system has told it, but at least a common title bar
// and border (a window not yet shown has no known frame).
QMargins WindowFrameMargins(const QWidget* Window);

// The room the client part of Window may take inside Area (a screen's
// work area): Area less the window's frame.
QRect ClientRoomIn(const QWidget* Window, const QRect& Area);

// When Form is larger than MaxClient (width or height), its controls other
// than the bottom buttons go into a scroll area that fills the form above
// the buttons, and the form is made to fit MaxClient. The bottom buttons
// are, for a form laid out by a layout, the row of buttons at the end of
// its main layout; for a form laid out by position, the buttons anchored to
// the bottom edge or lying below every other control. True when the
// content was put into a scroll area (once per form).
bool FitContentIntoScrollArea(QWidget* Form, const QSize& MaxClient);

// Centres Window's frame in Area (a screen's work area).
void CentreFrameInArea(QWidget* Window, const QRect& Area);

// Puts the client area of Window at TopLeft (screen coordinates; a window
// opened beside another), then moves it back, and makes it smaller where
// it must, so that its frame lies inside the work area of the screen that
// holds it.
void MoveInsideScreen(QWidget* Window, const QPoint& TopLeft);

// Widens the captions, buttons, check boxes, radio buttons and group boxes
// of Form placed by position (not by a layout) whose text is cut in the
// current language to the width their text takes; a caption aligned right
// keeps its right edge. Controls placed by a layout get the room from it.
void WidenCutCaptions(QWidget* Form);
