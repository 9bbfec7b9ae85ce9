#pragma once
// The crop graphs' and yield lists' screens: "TFruktAlderGraf",
// "TFruktProdPlan", "TMedlemStatistikkKgPrAreal" and
// "TMedlemStatistikkSortKgPrAreal"; part of RegisterFields().

void RegisterFieldGraphs();
