/*
 * Holds the program's one set of operations, built empty on first use.
 */
#include "pallets/waybill/WaybillDispatch.h"

TWaybillDispatch& WaybillDispatch() {
  static TWaybillDispatch dispatch;
  return dispatch;
}
