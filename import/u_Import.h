// The import of an exchange file ("*.招标清单" in tender mode, "*.组价文件" in bid mode)
// into the open project, through the data-exchange library MORVEX.so.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shared/data_exchange.h"

namespace morvex {

class TMXDataBase;

class TImportXML {
 public:
  // Runs one import of `fileName` into `project`: loads g_AppPath + "MORVEX.so" by that
  // absolute path, has its Exterior read the file into the library's temporary
  // database against the project's row keys (the library's request for the provider
  // saves the project), runs the 21 import steps, releases every interface the library
  // handed out (the push, the untyped result, the reader), unloads the library and, on
  // success, deletes g_AppPath + "IOTemp.mdb".
  //
  // True when every step ran to its end. False with a reason in `reason` (Chinese, for
  // the user; also written to the program's log) when the library is missing or lacks
  // Exterior, gives no reader, or any error occurs on the way. Once a step has begun, a
  // failure reloads all 22 lists of `project` (the same object) from its container file
  // and puts the project's SoftCode back, so the project is exactly as saved before
  // the import. The progress window is shown from the library's load to its unload
  // (not when the library cannot be loaded); while it is up, the event pumps deliver no
  // user input. Shows no message.
  static bool ImportFromFile(TMXDataBase& project, const std::string& fileName,
                             std::string& reason);
};

// One run of the import steps over a project and the library's reader.
class TImport {
 public:
  // Keeps the project (not owned) and takes its own reference to the reader, released
  // when the object goes.
  TImport(TMXDataBase& project, I_Exterior& reader);
  TImport(const TImport&) = delete;
  TImport& operator=(const TImport&) = delete;

  // Runs the 21 steps in their fixed order; each prepares its list for the mode and
  // merges the matching exchange table into it. An error leaves at once; the steps
  // not yet run do not run.
  void RunImport();

  // The project lists of the steps, in the order they run.
  static std::span<const std::string_view> StepLists();

 private:
  TMXDataBase& project_;
  RefPtr<I_Exterior> reader_;
};

}  // namespace morvex
