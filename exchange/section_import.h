// Reading the 18 sections of an exchange file into the temporary database,
// keeping the open project's row keys where a file row matches a project row.
#pragma once

#include <memory>
#include <string>

#include "exchange/exchange_file.h"
#include "exchange/temp_database.h"
#include "shared/data_exchange.h"

namespace morvex::exchange {

class RowWriter;

class TXMLUnionData {
 public:
  // Keeps the database and one reference to the provider and loads the exchange
  // file at once; throws morvex::Error when the file cannot be loaded.
  TXMLUnionData(TDataBaseFile& database, const std::string& fileName, IDataProvider* provider);
  // The same over a file already loaded (the fuzz target and tests use it).
  TXMLUnionData(TDataBaseFile& database, std::unique_ptr<TMXFileRW> file,
                IDataProvider* provider);
  ~TXMLUnionData();

  // Runs the 18 section importers in their fixed order inside one transaction.
  // The first error of an importer is logged as "Union: " + its message, the rows
  // inserted before it are kept, and morvex::Error is thrown with that message. A row
  // the database refuses is such an error; its message names the table, the row's
  // position among that table's rows of the file (from 1) and the column.
  void ImportAll();

  // The section importers, in ImportAll order.
  void ImportBasicInfo();
  void ImportBillItems();
  void ImportOtherItems();
  void ImportSporadicItems();
  void ImportCostSummary();
  void ImportPrimaryMaterials();
  void ImportResourceSummary();
  void ImportSuppliedMaterials();
  void ImportSuppliedMachines();
  void ImportConcreteMixes();
  void ImportConcreteMaterials();
  void ImportMachineShifts();
  void ImportMachineMaterials();
  void ImportWindPrices();
  void ImportWaterPrices();
  void ImportPowerPrices();
  void ImportBallastPrices();
  void ImportBallastProcesses();

 private:
  struct Lookups;
  TDataBaseFile& database_;
  RefPtr<IDataProvider> provider_;
  std::unique_ptr<TMXFileRW> file_;
  std::unique_ptr<Lookups> lookups_;
  std::unique_ptr<RowWriter> writer_;
};

}  // namespace morvex::exchange
