#pragma once
// The field exports' screens: the research body's CSV files (TNilfEksport)
// and the field and tree data for the fruit-plan service (TFeltEksportDlg).

void RegisterFieldExports();
