#pragma once
// The certificate screens: the edit form of a certificate, the overview and
// the chart, registered with the staff module.

void RegisterCertificates();
