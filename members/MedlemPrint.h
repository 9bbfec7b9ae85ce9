#pragma once
// The member printouts: the member card (the full printout of one member
// record) through the print framework.

class TdbView;
class TEntityPrint;
class TEntityWindow;
struct TMedlemRecord;

// The member card on Print (a TPrintbase): the title row with the name,
// then number, address, route, farm and holding, contact data, codes, the
// EurepGAP and premium boxes, account, sprayers, fertiliser plan and the
// remark; the record's attached text when IncludeText. False when Print is
// no print page.
bool PrintMedlemCard(TdbView& Table, TEntityWindow* Form, TEntityPrint* Print,
                     const TMedlemRecord& Medlem, bool IncludeText);
