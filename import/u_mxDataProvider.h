// The program's side of the data-exchange boundary: the data push handed to the
// library's Exterior and ExportL, and the data provider over the open project that
// fills the library's data sets with the project's rows.
#pragma once

#include "shared/data_exchange.h"

namespace morvex {

class TMXDataBase;

// Creates a push over `project` (not owned; it must outlive the push and every
// provider made from it) and returns it with one reference owned by the caller.
// Each GetProvider saves the project (SaveAll without progress) and returns a new
// provider with one reference owned by the caller.
IDataPush* NewDataPush(TMXDataBase& project);

// A provider over `project` without saving it, with one reference owned by the caller.
IDataProvider* NewDataProvider(TMXDataBase& project);

}  // namespace morvex
