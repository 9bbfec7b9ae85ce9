#pragma once
// What the code forms of the delivery units and number series ask of the
// products module: the price groups of a main group and the purchase-order
// number format. Called once from the module's registration.
void RegisterCodeFormChoosers();
