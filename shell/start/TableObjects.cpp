#include "shell/start/TableObjects.h"

#include "archive/MyDoc.h"
#include "codes/MyFK.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyDirekteLev.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "fields/MyFelt.h"
#include "fields/MyFieldTables.h"
#include "fields/MyGrenvakta.h"
#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "fields/MyTeig.h"
#include "foundation/lib/MyString.h"
#include "labels/MyPrintEtikett.h"
#include "members/MyLev.h"
#include "members/MyMedlem.h"
#include "members/MyPerson.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/MyFaktura.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "products/MyBarCodeNo.h"
#include "products/MyKvote.h"
#include "products/MyPO.h"
#include "products/MyPrisGruppe.h"
#include "products/MyResept.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/MyPakkeTrekk.h"
#include "settlement/MyPayment.h"
#include "shell/admin/MyAvdeling.h"
#include "shell/admin/MyTranslation.h"
#include "shell/users/UserTables.h"
#include "sorting/MyKontrollVege.h"
#include "sorting/MyProve.h"
#include "sorting/MySortering.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "staff/MyWork.h"
#include "ui/forms/MyText.h"
#include "ui/output/Melding.h"

namespace {

// Creates a table object of class T and hands it to the tables.
template <typename T>
T* New(TGlobalTables& Tables, TEntityWindow* Owner) {
  return Tables.Add(std::make_unique<T>(Owner));
}

}  // namespace

TGlobalTables::~TGlobalTables() {
  ClearGlobalTableReferences();
  while (!Items_.empty()) Items_.pop_back();
}

TdbView* TGlobalTables::Get(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)].get();
}

TdbView* TGlobalTables::Find(std::string_view TableName) const {
  const std::string key = UpperText(TableName);
  for (const auto& t : Items_)
    if (UpperText(t->TableName) == key) return t.get();
  return nullptr;
}

std::unique_ptr<TGlobalTables> CreateGlobalTables(TEntityWindow* Owner, bool PickingOnly,
                                                  bool MultiSystem) {
  auto tables = std::make_unique<TGlobalTables>();
  TGlobalTables& t = *tables;

  dBText = New<TdBText>(t, Owner);                                            //  1 TEXT
  New<TdBUser2>(t, Owner);                                                    //  2 USER
  dBFK = New<TdBFK>(t, Owner);                                                //  3 FK
  dBLev = New<TdBLev>(t, Owner);                                              //  4 LEV
  dBPerson = New<TdBPerson>(t, Owner);                                        //  5 Person
  dbDoc = New<TdbDoc>(t, Owner);                                              //  6 DOC
  dbDocIdx = t.Add(std::make_unique<TdbDocIdx>(Owner, dbDoc));                //  7 DOCIDX
  dBMedlem = New<TdBMedlem>(t, Owner);                                        //  8 Medlem
  dBVare = New<TdBVare>(t, Owner);                                            //  9 Vare
  dBVareBookIn = New<TdBVareBookIn>(t, Owner);                                // 10 VareBookIn
  dBVareBookUt = New<TdBVareBookUt>(t, Owner);                                // 11 VareBookUt
  dBMiddel = New<TdBMiddel>(t, Owner);                                        // 12 Middel
  dBJordProve = New<TdBJordProve>(t, Owner);                                  // 13 JordProve
  dBProdKorr = New<TdBProdKorr>(t, Owner);                                    // 14 ProdKorr
  dBTeig = New<TdBTeig>(t, Owner);                                            // 15 Teig
  dBFelt = New<TdBFelt>(t, Owner);                                            // 16 Felt
  dBBestilling = New<TdBBestilling>(t, Owner);                                // 17 Bestilling
  dBFaktura = New<TdBFaktura>(t, Owner);                                      // 18 Faktura
  dBLevering = New<TdBLevering>(t, Owner);                                    // 19 Levering
  dBLevPrivat = New<TdBLevPrivat>(t, Owner);                                  // 20 LevPrivat
  dBLeveringVegd = New<TdBLeveringVegd>(t, Owner);                            // 21 LeveringVegd
  dBVareJustering = New<TdBVareJustering>(t, Owner);                          // 22 VareJustering
  dBPO = New<TdBPO2>(t, Owner);                                               // 23 PO
  dBPOItem = New<TdBPOItem>(t, Owner);                                        // 24 POItem
  dBSproyt = New<TdBSproyt>(t, Owner);                                        // 25 SPROYT
  dBSproytLink = New<TdBSproytLink>(t, Owner);                                // 26 SproytLink
  dBPrisGruppe = New<TdBPrisGruppe>(t, Owner);                                // 27 PrisGruppe
  dBSortering = New<TdBSortering>(t, Owner);                                  // 28 Sortering
  dBFruktUtPris = New<TdBFruktUtPris>(t, Owner);                              // 29 FruktUtPris
  dBPakkeTrekk = New<TdBPakkeTrekk>(t, Owner);                                // 30 PakkeTrekk
  New<TdBUserLog>(t, Owner);                                                  // 31 UserLog
  dBKasseBest = New<TdBKasseBest>(t, Owner);                                  // 32 KasseBest
  if (PickingOnly) {                                                          // 33 Work
    dBWork2 = New<TdBWork2>(t, Owner);
    dBWork = dBWork2;
  } else {
    dBWork = New<TdBWork>(t, Owner);
  }
  if (PickingOnly) {                                                          // 34 Ansatt
    dBAnsatt2 = New<TdBAnsatt2>(t, Owner);
    dBAnsatt = dBAnsatt2;
  } else {
    dBAnsatt = New<TdBAnsatt>(t, Owner);
  }
  dBAnsattSert = New<TdBAnsattSert>(t, Owner);                                // 35 AnsattSert
  dBDocGroup = New<TdBDocGroup>(t, Owner);                                    // 36 DocGroup
  dBDocGroupLink = New<TdBDocGroupLink>(t, Owner);                            // 37 DocGroupLink
  dBAnsattDocLink = New<TdBAnsattDocLink>(t, Owner);                          // 38 AnsattDocLink
  dBAnsattItem = New<TdBAnsattItem>(t, Owner);                                // 39 CrewItem
  dBResept = New<TdBResept>(t, Owner);                                        // 40 Resept
  dBPayment = New<TdBPayment>(t, Owner);                                      // 41 Payment
  dBAvreknExtra = New<TdBAvreknExtra>(t, Owner);                              // 42 AvreknExtra
  New<TdBMelding>(t, Owner);                                                  // 43 Melding
  dBPalle = New<TdBPalle>(t, Owner);                                          // 44 Palle
  dBFraktbrevItem = New<TdBFraktbrevItem>(t, Owner);                          // 45 FraktbrevItem
  dBFraktBrev = New<TdBFraktBrev>(t, Owner);                                  // 46 FraktBrev
  dBProve = New<TdBProve>(t, Owner);                                          // 47 Prove
  dBProveItem = New<TdBProveItem>(t, Owner);                                  // 48 ProveItem
  dBPalleItem = New<TdBPalleItem>(t, Owner);                                  // 49 PalleItem
  dBGrenvakta = New<TdBGrenvakta>(t, Owner);                                  // 50 Grenvakta
  dBBarCodeNo = New<TdBBarCodeNo>(t, Owner);                                  // 51 BarCodeNo
  dBEDI = New<TdBEDI>(t, Owner);                                              // 52 EDI
  dBEDIItem = New<TdBEDIItem>(t, Owner);                                      // 53 EDIItem
  dBPrintEtikett = New<TdBPrintEtikett>(t, Owner);                            // 54 PrintEtikett
  New<TdBTranslation>(t, Owner);                                              // 55 Translation
  dBVatning = New<TdBVatning>(t, Owner);                                      // 56 Vatning
  dBKontrollVege = New<TdBKontrollVege>(t, Owner);                            // 57 KontrollVege
  if (PickingOnly) {
    dBHentingDag = New<TdBHentingDag>(t, Owner);                              // 58 HentingDag
    dBHentingPris = New<TdBHentingPris>(t, Owner);                            // 59 HentingPris
    dBHenting = New<TdBHenting>(t, Owner);                                    // 60 Henting
    dBAnsattUtbetaling = New<TdBAnsattUtbetaling>(t, Owner);    // 61 AnsattUtbetaling
    dBAkkordOverstyring = New<TdBAkkordOverstyring>(t, Owner);  // 62 AkkordOverstyring
  }
  dBKasseVegd = New<TdBKasseVegd>(t, Owner);                                  // 63 KasseVegd
  if (MultiSystem) New<TdBAvdeling>(t, Owner);                                // 64 Avdeling
  dBMiddelIkkeBlande = New<TdBMiddelIkkeBlande>(t, Owner);                    // 65 MiddelIkkeBlande
  dBNotat = New<TdBNotat>(t, Owner);                                          // 66 Notat
  dBKvote = New<TdBKvote>(t, Owner);                                          // 67 Kvote
  dBDirekteLev = New<TdBDirekteLev>(t, Owner);                                // 68 DirekteLev
  dBSilo = New<TdBSilo>(t, Owner);                                            // 69 Silo
  dBSiloInnUt = New<TdBSiloInnUt>(t, Owner);                                  // 70 SiloInnUt
  dBPostOperation = New<TdBPostOperation>(t, Owner);                          // 71 PostOperation
  return tables;
}

void ClearGlobalTableReferences() {
  dBText = nullptr;
  dBFK = nullptr;
  dBLev = nullptr;
  dBPerson = nullptr;
  dbDoc = nullptr;
  dbDocIdx = nullptr;
  dBMedlem = nullptr;
  dBVare = nullptr;
  dBVareBookIn = nullptr;
  dBVareBookUt = nullptr;
  dBMiddel = nullptr;
  dBJordProve = nullptr;
  dBProdKorr = nullptr;
  dBTeig = nullptr;
  dBFelt = nullptr;
  dBBestilling = nullptr;
  dBFaktura = nullptr;
  dBLevering = nullptr;
  dBLevPrivat = nullptr;
  dBLeveringVegd = nullptr;
  dBVareJustering = nullptr;
  dBPO = nullptr;
  dBPOItem = nullptr;
  dBSproyt = nullptr;
  dBSproytLink = nullptr;
  dBPrisGruppe = nullptr;
  dBSortering = nullptr;
  dBFruktUtPris = nullptr;
  dBPakkeTrekk = nullptr;
  dBKasseBest = nullptr;
  dBWork = nullptr;
  dBWork2 = nullptr;
  dBAnsatt = nullptr;
  dBAnsatt2 = nullptr;
  dBAnsattSert = nullptr;
  dBDocGroup = nullptr;
  dBDocGroupLink = nullptr;
  dBAnsattDocLink = nullptr;
  dBAnsattItem = nullptr;
  dBResept = nullptr;
  dBPayment = nullptr;
  dBAvreknExtra = nullptr;
  dBPalle = nullptr;
  dBFraktbrevItem = nullptr;
  dBFraktBrev = nullptr;
  dBProve = nullptr;
  dBProveItem = nullptr;
  dBPalleItem = nullptr;
  dBGrenvakta = nullptr;
  dBBarCodeNo = nullptr;
  dBEDI = nullptr;
  dBEDIItem = nullptr;
  dBVatning = nullptr;
  dBKontrollVege = nullptr;
  dBHentingDag = nullptr;
  dBHentingPris = nullptr;
  dBHenting = nullptr;
  dBAnsattUtbetaling = nullptr;
  dBAkkordOverstyring = nullptr;
  dBKasseVegd = nullptr;
  dBMiddelIkkeBlande = nullptr;
  dBNotat = nullptr;
  dBKvote = nullptr;
  dBDirekteLev = nullptr;
  dBSilo = nullptr;
  dBSiloInnUt = nullptr;
  dBPostOperation = nullptr;
}
