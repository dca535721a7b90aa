// Extracting every entry of an archive into a folder, safely.
//
// No entry is ever written outside the destination folder: unsafe names, links and
// devices are refused, and stored folders are walked without following symbolic
// links. Each file is decoded into a temporary file beside its target and renamed
// over the target only once its size and CRC-32 match the directory, so a damaged
// entry or a wrong password never replaces a good file. Files get the default
// permissions and the entry's modification time; stored attributes are ignored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/zip_reader.h"

namespace morvex {

struct ZipExtractOptions {
  // Every file lands directly in the destination folder under the last component
  // of its name; folder entries are refused and no folder is created.
  bool flatten = false;
};

struct ZipExtractFailure {
  std::string name;  // the entry's UTF-8 name
  ZipEntryError error;
};

struct ZipExtractResult {
  std::size_t entries = 0;    // entries in the archive
  std::size_t extracted = 0;  // files written, folders that exist or were made
  std::vector<ZipExtractFailure> failures;

  bool AllExtracted() const { return extracted == entries; }
};

// Extracts every entry of `reader` into `destFolder`, in directory order; a later
// entry of the same name replaces an earlier one, and existing files are replaced.
// The destination folder (and its parents) is created when missing, but only once
// an entry has something to write. A failing entry does not stop the others.
ZipExtractResult ExtractZipEntries(const ZipReader& reader, const std::string& destFolder,
                                   std::string_view password,
                                   const ZipExtractOptions& options = {});

}  // namespace morvex
