// xlsx through libxlsxwriter in its constant-memory mode: each row goes to the library's
// temporary file as soon as the next one starts, with its strings inline.
#include <xlsxwriter.h>

#include <string>

#include "files/card_record.hh"
#include "files/scratch_file.hh"
#include "cli/cli_error.hh"
#include "cli/columns.hh"
#include "cli/workbook_writer.hh"

namespace bukiva::cli {
namespace {

class XlsxWriter : public WorkbookWriter {
 public:
  XlsxWriter() : scratch_("bukiva-xlsx") {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    workbook_ = workbook_new_opt(scratch_.name().c_str(), &options);
    if (workbook_ == nullptr) throw CliError("xlsx: Arbeitsmappe nicht angelegt");
    sheet_ = workbook_add_worksheet(workbook_, kSheetName);
    // "@" is the text format: what the user types into a cell later stays text as well.
    text_ = workbook_add_format(workbook_);
    format_set_num_format(text_, "@");
    lxw_format* bold = workbook_add_format(workbook_);
    format_set_num_format(bold, "@");
    format_set_bold(bold);
    for (int column = 0; column < kColumnCount; ++column) {
      const auto c = static_cast<lxw_col_t>(column);
      const bool number = column == kNumberColumn || column == kMarkColumn;
      Check(worksheet_set_column(sheet_, c, c, ColumnWidth(column) + 1, number ? nullptr : text_));
    }
    worksheet_freeze_panes(sheet_, 1, 0);
    const auto& names = ColumnNames();
    for (int column = 0; column < kColumnCount; ++column) {
      const std::string name(names[column]);
      Check(worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(column), name.c_str(), bold));
    }
  }

  ~XlsxWriter() override {
    // Not finished: the library still owns its temporary files; closing frees them.
    if (workbook_ != nullptr) workbook_close(workbook_);
  }

  void Row(const CardView& card) override {
    ++row_;
    Check(worksheet_write_number(sheet_, row_, kNumberColumn, card.number, nullptr));
    Check(worksheet_write_number(sheet_, row_, kMarkColumn, card.marked ? 1 : 0, nullptr));
    for (int field = 0; field < kFieldCount; ++field) {
      const std::string_view text = FieldInSlot(card.slot, field);
      if (text.empty()) continue;  // an empty cell costs nothing
      value_.clear();
      AppendAsUtf8(value_, text);
      Check(worksheet_write_string(sheet_, row_, static_cast<lxw_col_t>(ColumnOfField(field)),
                                   value_.c_str(), text_));
    }
  }

  void Finish(BlockOutput& out) override {
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;
    Check(workbook_close(workbook));
    scratch_.ReadInBlocks(1 << 20, [&out](std::string_view block) { out.Put(block); });
    out.Flush();
  }

 private:
  void Check(lxw_error error) const {
    if (error == LXW_NO_ERROR) return;
    if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) {
      throw CliError("xlsx: mehr Karten, als ein Tabellenblatt Zeilen hat (1.048.575)");
    }
    throw CliError(std::string("xlsx: ") + lxw_strerror(error));
  }

  ScratchFile scratch_;
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* text_ = nullptr;
  lxw_row_t row_ = 0;
  std::string value_;
};

}  // namespace

std::unique_ptr<WorkbookWriter> MakeXlsxWriter() { return std::make_unique<XlsxWriter>(); }

}  // namespace bukiva::cli
