// The library's entry `Exterior` and its reader object over "IOTemp.mdb".
#pragma once

#include <string>

#include "shared/data_exchange.h"

namespace morvex::exchange {

// Runs the whole of Exterior: recreates "IOTemp.mdb" in the program folder with
// its 30 tables, asks `push` for the provider, reads the exchange file into the
// database and returns a new reader (one reference, owned by the caller) over it.
// Throws morvex::Error when the old database cannot be removed, the database
// cannot be opened, the provider cannot be had, the file cannot be read, or a
// section fails; nothing is returned then.
IUnknownLike* RunExterior(IDataPush* push, const std::string& fileName);

// Opens a reader over an existing database file. Its last Release deletes the file.
IUnknownLike* OpenExteriorReader(const std::string& databaseFile);

}  // namespace morvex::exchange
