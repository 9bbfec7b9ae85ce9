#pragma once
// A scale whose readings a module above deliveries takes itself (the check
// weighing of the sorting module), without Qt: the base weighing form on
// the scale of a settings file, every reading handed on with its stable
// flag. The form is a window of the caller's, freed by the caller.

#include <functional>
#include <string>

class QWidget;

using TScaleReading = std::function<void(double Weight, bool Stable)>;

// The base weighing form on the scale of SettingsFile (its port opened),
// not shown; each reading goes to OnReading.
QWidget* MakeReadingScale(const std::string& SettingsFile, TScaleReading OnReading);
// Shows the form with its top left at Left, Top and a caption (a
// triple-language text) it keeps whatever it shows of its readings; its
// close and OK buttons disabled, so that it stays while it is needed.
void ShowReadingScale(QWidget* Scale, int Left, int Top, const std::string& TripleCaption);
