#pragma once
// SMS from the order screens (the picking list, the sub-packer forms): the
// SMS form shown modally with the recipients gathered by the screen, and a
// message that went out logged in the message table.

#include <string>

class QWidget;
class TTlfNrList;
class TView;

// Shows the SMS form over Owner (object name FormName) with Recipients and
// the message prefilled with Text; View is the screen's grid that the form
// marks the recipients' lines in. After a successful send the message is
// logged (recipients' numbers, message, sender, counts and the gateway's
// result) when the message table is there. True when the message went.
bool SendOrderSms(QWidget* Owner, TView* View, TTlfNrList& Recipients, const std::string& Text,
                  const char* FormName);
