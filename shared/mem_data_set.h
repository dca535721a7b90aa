// The in-memory data set that crosses between the program and the data-exchange
// library: the interface `IMemDataSet` and the class `MemDataSet` behind it.
//
// The side that asks creates, defines, opens and frees a data set; the other side
// only appends rows and reads or writes fields through IMemDataSet. Texts are
// UTF-8; the width of a text field counts GBK bytes, and a longer text is cut to
// it at a whole character. Errors are raised as std::runtime_error.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvex {

// Field types of a data set.
enum class FieldType : std::int32_t {
  kInteger = 1,  // 32-bit signed integer
  kFloat = 2,    // 64-bit floating-point number
  kText = 3,     // text of at most `size` GBK bytes
  kMemo = 4,     // text without a width limit
  kBoolean = 5,
};

class IMemDataSet {
 public:
  // True while the data set is open.
  virtual bool Active() = 0;

  virtual std::int32_t FieldCount() = 0;
  // The field's name; the pointer stays valid as long as the data set.
  virtual const char* FieldName(std::int32_t field) = 0;
  virtual FieldType FieldKind(std::int32_t field) = 0;
  // The width of a text field in GBK bytes; 0 for other fields.
  virtual std::int32_t FieldSize(std::int32_t field) = 0;
  // The index of the field named `name` (ASCII letters compared without case),
  // or -1 when there is none.
  virtual std::int32_t FindField(const char* name) = 0;

  virtual std::int32_t RecordCount() = 0;

  // Appends an empty row at the end and makes it the row being edited (a row
  // still being edited is posted first). Raises when the data set is not open.
  virtual void Append() = 0;
  // Ends the editing of the current row. Raises when no row is being edited.
  virtual void Post() = 0;

  // Set a field of the row being edited. A value the field cannot take (a text
  // that is not a whole number for an integer field, say) raises and leaves the
  // field unchanged. An empty text makes a number or Boolean field empty.
  virtual void SetNull(std::int32_t field) = 0;
  virtual void SetInteger(std::int32_t field, std::int32_t value) = 0;
  virtual void SetFloat(std::int32_t field, double value) = 0;
  virtual void SetText(std::int32_t field, const char* utf8) = 0;
  virtual void SetBoolean(std::int32_t field, bool value) = 0;

  // Read a field of a row (0 to RecordCount() - 1). An empty field reads as 0,
  // false or "". A text pointer stays valid until the next call on the data set.
  virtual bool IsNull(std::int32_t row, std::int32_t field) = 0;
  virtual std::int32_t GetInteger(std::int32_t row, std::int32_t field) = 0;
  virtual double GetFloat(std::int32_t row, std::int32_t field) = 0;
  virtual const char* GetText(std::int32_t row, std::int32_t field) = 0;
  virtual bool GetBoolean(std::int32_t row, std::int32_t field) = 0;

 protected:
  ~IMemDataSet() = default;
};

// The index of the field named `name` in `dataSet`; raises std::runtime_error
// when there is none.
std::int32_t FieldIndexOrThrow(IMemDataSet& dataSet, const char* name);

// The data set itself: fields are defined while it is closed; opening makes it
// empty; rows are kept per field (columns), in the order they were appended.
class MemDataSet final : public IMemDataSet {
 public:
  MemDataSet();
  ~MemDataSet();
  MemDataSet(const MemDataSet&) = delete;
  MemDataSet& operator=(const MemDataSet&) = delete;

  // Adds a field definition; raises while the data set is open or when a field
  // of that name exists. `size` is the width of a text field in GBK bytes.
  void AddField(std::string_view name, FieldType type, std::int32_t size = 0);
  // Removes every field definition (closing the data set).
  void ClearFields();
  // Opens the data set empty. Raises when no field is defined.
  void Open();
  // Closes the data set and drops its rows.
  void Close();
  // Drops the rows and keeps the data set open.
  void EmptyRows();

  // The text of a field as std::string (conversions as GetText).
  std::string Text(std::int32_t row, std::int32_t field);

  bool Active() override;
  std::int32_t FieldCount() override;
  const char* FieldName(std::int32_t field) override;
  FieldType FieldKind(std::int32_t field) override;
  std::int32_t FieldSize(std::int32_t field) override;
  std::int32_t FindField(const char* name) override;
  std::int32_t RecordCount() override;
  void Append() override;
  void Post() override;
  void SetNull(std::int32_t field) override;
  void SetInteger(std::int32_t field, std::int32_t value) override;
  void SetFloat(std::int32_t field, double value) override;
  void SetText(std::int32_t field, const char* utf8) override;
  void SetBoolean(std::int32_t field, bool value) override;
  bool IsNull(std::int32_t row, std::int32_t field) override;
  std::int32_t GetInteger(std::int32_t row, std::int32_t field) override;
  double GetFloat(std::int32_t row, std::int32_t field) override;
  const char* GetText(std::int32_t row, std::int32_t field) override;
  bool GetBoolean(std::int32_t row, std::int32_t field) override;

 private:
  struct Column;
  Column& EditColumn(std::int32_t field);
  Column& ReadColumn(std::int32_t row, std::int32_t field);

  std::vector<std::unique_ptr<Column>> columns_;
  bool active_ = false;
  bool editing_ = false;
  std::int32_t rows_ = 0;
  std::string scratch_;
};

}  // namespace morvex
