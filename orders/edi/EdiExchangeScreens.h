#pragma once
// The EDI file exchange and the buyers' web-service login as the later
// modules use them (the despatch advice of a waybill): plain functions over
// the exchange form and the login, so that a caller needs no form header.
// User-interface thread only.

#include <string>

class QWidget;

// Tests the connection of an exchange profile with a hidden exchange form
// that is freed again. For a sub-packer login the form is the fixed one
// whose profile 1 the COOP exchange fills when CoopSalesOrg is "COOP" (and
// profile 1 is tested); otherwise the profiles kept on the server and
// ProfileNo. True when the connection worked.
bool TestEdiExchangeProfile(int ProfileNo, const std::string& CoopSalesOrg);

// The outcome of sending one file through the exchange.
enum class TEdiSendOutcome { Sent, NotSaved, Failed };

// Saves Text as FileName into the profile's out folder (chosen as for
// TestEdiExchangeProfile) and uploads it. Sent: the form was freed. NotSaved:
// the file could not be written (the form was freed). Failed: the upload
// did not end done; Error holds the form's last error text and the form
// stays open over Owner, showing its log, until the user closes it.
TEdiSendOutcome SendEdiExchangeFile(QWidget* Owner, int ProfileNo, const std::string& CoopSalesOrg,
                                    const std::string& Text, const std::string& FileName,
                                    std::string& Error);

// Reads the web-service user and password of this login from where it
// keeps them (the sub-packer's user record, else the server's
// "GHLevering.CFG"); false, both empty, when they could not be read. The
// texts are never logged nor shown.
bool ReadWebServiceLogin(std::string& User, std::string& Password);
// Loads them as the login of this run (WebServiceCredentials.h).
bool LoadWebServiceLoginOfRun();
