#pragma once
// Screen routines of the general library that need the window system:
// the work area of the monitor that holds a form, fitting a form into an
// area, and turning a picture a quarter turn.

class QWidget;
class QImage;

// The work area (screen minus panels) of the monitor that holds the centre
// of Form (the centre clamped to 0 or more; a monitor holds it when it lies
// within its bounds, edges included). False when no monitor does.
bool GetFormMonitorArea(const QWidget* Form, int& Left, int& Top, int& Width, int& Height);

// Keeps Form inside the area: narrowed to Width when wider, moved right to
// Left or left so that it ends at Left + Width; when ContentHeight (0: the
// form's height) exceeds Height, the form gets Height, is widened by 12
// pixels for the scroll bar and, when it is a scroll area, scrolls over
// ContentHeight; finally moved down to Top or up to end at Top + Height.
void FitFormToArea(QWidget* Form, int Left, int Top, int Width, int Height, int ContentHeight);

// A quarter turn counter-clockwise or clockwise, with the hourglass shown
// meanwhile.
void RotateBitmapLeft(QImage& Bitmap);
void RotateBitmapRight(QImage& Bitmap);
