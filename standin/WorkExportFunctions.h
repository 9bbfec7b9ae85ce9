#pragma once
// The work periods' list (type 1002) in its alternative views other than
// the first: the approval and export views of the work overview, the
// rotation view, and the day tables of the timesheets.

struct TListRequest;
struct TBuiltList;
class TFunctionContext;

bool ListWorkPeriodsInView(TFunctionContext& C, const TListRequest& R, TBuiltList& List);
