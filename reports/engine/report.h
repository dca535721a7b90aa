// A report: a template, the data sets and variables bound to it, the functions its
// expressions may call, and the pages prepared from them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QSize>

#include "reports/engine/display_list.h"
#include "reports/engine/expr.h"
#include "reports/engine/report_data_set.h"
#include "reports/engine/template_model.h"

namespace rpt {

class Report {
 public:
  Report();
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // ---- Template
  // Loads a template file. A missing file gives the empty report (one blank A4
  // portrait page) without error; any other failure throws TemplateError and leaves
  // the empty report. The file name becomes the report's file name either way.
  // Prepared pages are discarded.
  void loadFromFile(const std::string& path);
  // Loads template bytes; `name` names them in error messages. Fails as loadFromFile.
  void loadFromBytes(std::string_view bytes, const std::string& name);
  // The template as the last load read it, before any run-time content (pictures,
  // documents, texts set by the run) went into model(): the empty template after a
  // missing or unreadable file.
  const TemplateModel& loadedTemplate() const { return loaded_; }
  // Writes the template to `path` (all or nothing).
  void saveToFile(const std::string& path) const;
  // The file a new template will be saved under.
  void setFileName(std::string path) { fileName_ = std::move(path); }
  const std::string& fileName() const { return fileName_; }
  TemplateModel& model() { return model_; }
  const TemplateModel& model() const { return model_; }

  // The size of page `index` of the template in 96-dpi pixels, each side
  // round(mm × 96 / 25.4): (794, 1123) for A4 portrait.
  QSize pageSizePx(int index = 0) const;

  // ---- Data
  // Binds a data set under a name (without ASCII case; a later binding of the same
  // name replaces it). The report borrows it; null removes the binding.
  void bindDataSet(const std::string& name, ReportDataSet* dataSet);
  ReportDataSet* dataSet(const std::string& name) const;
  const std::vector<std::pair<std::string, ReportDataSet*>>& dataSets() const { return dataSets_; }

  // Sets a variable, adding it when the template does not declare it. The value is a
  // value: it is never evaluated.
  void setVariable(const std::string& name, Value value);
  // A variable's value: set, else declared by the template (as text), else nothing.
  std::optional<Value> variable(const std::string& name) const;
  // The variables set by setVariable, in the order first set.
  const std::vector<std::pair<std::string, Value>>& variables() const { return variables_; }

  // Registers a user function. The name and the number of parameters come from
  // `declaration` ("function RMB(Value:Double):string;"). A later registration of the
  // same name (without ASCII case) replaces an earlier one. Throws ReportError for a
  // declaration that cannot be read.
  void addFunction(const std::string& declaration, const std::string& category,
                   const std::string& description,
                   std::function<Value(const std::vector<Value>&)> call);
  const std::vector<FunctionDef>& functions() const { return functions_; }

  // ---- Objects of the template, by name (first match in page and band order).
  ReportObject* findObject(const std::string& name);
  TextObject* findText(const std::string& name);
  PictureObject* findPicture(const std::string& name);
  RichTextObject* findRichText(const std::string& name);

  // ---- Options
  // Whether printing asks for the printer. The template's printDialog "yes" or "no"
  // wins over this setting; "auto" follows it.
  void setPrintDialog(bool on) { printDialog_ = on; }
  bool printDialog() const;

  // ---- Preparing
  // Lays the report out anew, discarding earlier pages. Throws ReportError (with
  // TemplateError and ExprError) naming the object for unknown names, wrong
  // arguments, a division by zero and the like.
  void prepare();
  const PreparedReport& prepared() const { return prepared_; }
  bool isPrepared() const { return isPrepared_; }
  void clearPrepared();

 private:
  // Reads the model through `read` under the file name `name`; on failure the report
  // holds the empty template and the error goes on.
  void load(const std::string& name, const std::function<TemplateModel()>& read);

  TemplateModel model_ = TemplateModel::Empty();
  TemplateModel loaded_ = TemplateModel::Empty();
  std::string fileName_;
  std::vector<std::pair<std::string, ReportDataSet*>> dataSets_;
  std::vector<std::pair<std::string, Value>> variables_;
  std::unordered_map<std::string, std::size_t> variableIndex_;  // ASCII-folded name → variables_
  std::vector<FunctionDef> functions_;
  bool printDialog_ = true;
  PreparedReport prepared_;
  bool isPrepared_ = false;
};

}  // namespace rpt
