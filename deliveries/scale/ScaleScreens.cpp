// The screens of the scale forms.

#include "deliveries/scale/ScaleScreens.h"

#include "deliveries/scale/SerialPortSelect.h"
#include "deliveries/scale/VektFormBase.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterScaleScreens() {
  // The basic scale form on its own: the settings file comes with the
  // command ("CONFIG\" + its plain name); without one the port is chosen
  // with the set-up button and not remembered.
  RegisterScreen("TVektForm", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return new TVektFormBase(Owner, TrimText(a.Text));
  });
}

void RegisterScaleFormsForLayout() {
  RegisterForm(
      "TVektFormBase", [](QWidget* Owner) -> QWidget* { return new TVektFormBase(Owner); },
      "The basic scale form");
  RegisterForm(
      "TSerialPortSelect", [](QWidget* Owner) -> QWidget* { return new TSerialPortSelect(Owner); },
      "Choosing the serial port of a scale");
}
